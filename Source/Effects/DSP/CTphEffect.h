// The base of every built-in effect (the CEfx classes). On the effect base it adds what all built-ins
// share: their identity (a row of the table in TphEffectIdentity.h: unique ID, name, parameter count, the
// features the offline-effect sheet asks about), a table of program names, the current program, and a
// default bank file per effect in the one bank folder, "Effect Banks".
//
// The bank folder lies in the application support folder ($XDG_DATA_HOME/Tessaphon), where the user may
// write: InitTphEffectFolderFSRef (null) finds it there or makes it at start-up. The default bank of an
// effect is the file of its name followed by ".bnk" in that folder ("/" in a localized name becomes "-",
// so the name never leaves the folder); it is read when the effect is put into a slot or prepared for
// offline use (command 132), never written by the program itself: a bank the user saves there under that
// name is the one loaded next time. A missing default bank leaves the effect's own programs.
//
// Program names are Str31 entries: a name set is cut to 31 bytes at a character boundary. A new table
// names every program "Untitled" (string list 6188 item 3). GetProgramName first writes string list 6003
// item 12 into the name, so a refused index still leaves a text there.
//
// The processing frame every built-in shares (ProcessAudioBuffers): out-count 0; 0 frames -9380; then,
// each check over the earlier ones: 3290 when locked (the render cycle is entered as in the processor's
// entry, so a direct call is covered too), -10245 without work buffers, -9379 for more channels (at most
// 2) than they hold, the member's answer for its own objects, -9382 when switched off. With an input and
// no failure the call is processed in pieces of at most the work buffers' frames (8192), each through the
// member's step (or, bypassed, the input copied, after the step for a member that runs while bypassed)
// into the work buffers and then the output stage (CAudioEffect::FillOutBufferArray with the processor's
// dry/wet balance) and the meters; out-count is the frames asked. A null output writes nothing and leaves the result in the work buffers. A failure sets the
// meters to 0. A member allocates its work buffers (kProcessFrames, kProcessChannels) in Initialize.
//
// Threads: the current program is read by the render thread (the delay family mixes by the current
// program's values); everything else runs on the main thread.
#pragma once

#include <atomic>
#include <memory>

#include "CoreFoundation/CFURL.h"
#include "Effects/DSP/TphEffectIdentity.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

// The bank folder shared by every built-in effect; all zero until it is initialised.
extern FSRef gTphEffectFolder;

enum : SInt16 {
  kTphProgramNamesList = 6188,
  kTphUntitledProgramItem = 3,
  kTphEffectsList = 6003,
  kTphProgramNameFillItem = 12
};

class CTphEffect : public CAudioEffect {
public:
  static constexpr UInt32 kProcessFrames = 8192;
  static constexpr UInt32 kProcessChannels = 2;

  // A band gain in dB the equalisers take: within -144 to +144 dB, the range of a 24-bit signal, so that
  // no band drives a block past what a float holds (NaN refused).
  static bool IsGainInDB(float inValue) { return inValue >= -kMaxGainDB && inValue <= kMaxGainDB; }
  static constexpr float kMaxGainDB = 144.0f;
  // An output gain (linear, either sign) the effects take: finite and within +144 dB, so that a gain read
  // from a file cannot drive a block past what a float holds.
  static bool IsOutputGain(float inValue) { return inValue >= -kMaxOutputGain && inValue <= kMaxOutputGain; }
  static constexpr float kMaxOutputGain = 15848932.0f;  // 10^(144 / 20)

  explicit CTphEffect(ETphEffect inKind);
  ~CTphEffect() override;

  using CAudioEffect::DoCommand;
  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;

  // The folder. Set: 2397 for null, else 0. Init with a folder sets it; with null finds or makes "Effect
  // Banks" in the application support folder (0, or the file system's code: the folder then stays as it
  // was). Initialized: the folder names an object on disk.
  static SInt16 SetTphEffectFolderFSRef(const FSRef* inFolder);
  static SInt16 InitTphEffectFolderFSRef(const FSRef* inFolder);
  static Boolean IsTphEffectFolderInitialized();

  // Identity from the table.
  SInt16 GetEffectName(StringPtr outName) override;
  UInt32 GetEffUniqueID() override;
  SInt32 GetNumOfParameters() override;
  // 1: the row's balance feature; 2: the row's program feature when the row has programs; else false.
  Boolean GetIfFeatureNeeded(SInt16 inFeature) override;
  const TphEffectIdentity& GetIdentity() const { return mIdentity; }

  Boolean UseDefaultBankFile() override;
  // 0 with the file when the reference is formed and the file exists; 2394 otherwise; "nilP" for null.
  SInt16 GetDefaultBankFileFSRef(FSRef* outRef) override;
  SInt32 GetNumOfPrograms() override;
  // Both first write list 6003 item 12 into the name; 2394 without a table, 2407 for an index not below
  // the count (compared unsigned).
  SInt16 GetProgramName(SInt32 inIndex, StringPtr outName) override;
  SInt16 GetProgramName(StringPtr outName) override;
  SInt32 GetCurrentProgram() override;
  // 2394 without a table; else at most 31 bytes of the name into the current program's entry.
  SInt16 DoSetProgramName(ConstStr255Param inName) override;

  // The table of inCount names, all "Untitled" (a count of 0 makes one); the current program stays. 0, or
  // -108 when it cannot be made (then there is none).
  virtual SInt16 InitializePrgNamesArray(UInt32 inCount);
  // The URL of the effect's name with ".bnk" in the bank folder, when the folder is initialised; the flag
  // says whether it was formed. 0.
  virtual SInt16 InitDefaultBankRef();

  // The member's programs made anew (the base has none): 0 or the failure's code.
  virtual SInt16 InitializePrgBank() { return 0; }

  // The default name into every entry of the table.
  void ResetProgramNames();
  // List 6188's item (the text given without it) into every entry of the table.
  void ResetProgramNames(SInt16 inItem, const char* inFallback);

protected:
  // The program made current (main thread); the caller checks it against the count.
  void SetCurrentProgramIndex(UInt32 inIndex) { mCurrentProgram.store(inIndex, std::memory_order_relaxed); }
  UInt32 CurrentProgramIndex() const { return mCurrentProgram.load(std::memory_order_relaxed); }
  // Which of the row's names the effect shows (the state-variable filter's type); 0 otherwise.
  void SetNameVariant(UInt32 inVariant) { mNameVariant = inVariant; }

  // Render thread: one piece of at most kProcessFrames from in into work (c channels, 1 or 2); the base
  // copies.
  virtual void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames);
  // Render thread: whether the step still runs while the effect is bypassed (its output then replaced by
  // the input), so that what it holds (a reverb's tail) goes on; false in the base.
  virtual Boolean RunsWhileBypassed() const { return false; }
  // Render thread, inside the cycle: 0 when the objects the step needs are there, else the answer.
  virtual SInt16 ProcessingObjectsResult() const { return 0; }
  // The checks of a member with a processing of its own (inside the render cycle, entered or not), each
  // over the earlier: 3290 not entered, -10245 when its objects are not ready or the work buffers are
  // missing, -9379 for more channels than they hold, -9382 when switched off, -10245 for a missing
  // channel of a given input or output; 0 when it may process. The channels processed: at most 2.
  SInt16 ProcessingStatus(Boolean inEntered, Boolean inReady, float* const* inBuffers, float* const* inOutBuffers,
                          UInt16 inChannels, UInt16* outChannels);
  // The shared end of a member's Initialize: the table of inPrograms names, the programs, the work
  // buffers, the meters on the time poll; a failure is thrown.
  void FinishBuiltInSetUp(UInt32 inPrograms);
  // Commands 104 / 105 (SetGainMsg*): a null message does nothing and answers 0, a gain that is not an
  // output gain (IsOutputGain) 2397; else, when inRecord, it is set as the parameter inLeftIndex (left) or the next one
  // (right), then the generator applies it.
  SInt16 DoOutputGainCommand(SInt32 inCommand, void* ioParam, SInt32 inLeftIndex, Boolean inRecord);
  // The program store of a member whose processing reads its programs: one record of inValues floats
  // per program (the row's count), each a copy of the defaults, made by the member's constructor (nothing
  // reads a record before it). The values are atomics: the render thread reads the current program's.
  void MakeProgramStore(const float* inDefaults, UInt32 inValues);
  // Every record the defaults again (new ones when given, as many as the store's values); from then on the
  // bank is there (the parameters read and take values).
  void ResetProgramStore(const float* inDefaults = nullptr);
  Boolean HasProgramBank() const { return mBankMade; }
  // A value of the current program or of a program (render thread too); 0.0 beyond the store.
  float RecordValue(UInt32 inPosition) const { return RecordValueOf(CurrentProgramIndex(), inPosition); }
  float RecordValueOf(UInt32 inProgram, UInt32 inPosition) const;
  // Into the current program; nothing beyond the store.
  void StoreRecordValue(UInt32 inPosition, float inValue);
  // A record value as an unsigned integer: truncated, negative values and NaN 0, 2^32 and above the
  // largest.
  static UInt32 TruncatedToUnsigned(float inValue);
  static void CopyChannels(float* const* inSource, float* const* outDestination, UInt16 inChannels,
                           UInt32 inFrames);

private:
  struct URLRelease {
    void operator()(CFURLRef inURL) const;
  };

  const TphEffectIdentity& mIdentity;
  UInt32 mNameVariant = 0;
  std::unique_ptr<Str31[]> mProgramNames;
  UInt32 mNumOfPrograms = 0;
  std::atomic<UInt32> mCurrentProgram{0};
  Boolean mUseDefaultBank = false;
  std::unique_ptr<const __CFURL, URLRelease> mDefaultBankURL;
  std::unique_ptr<std::atomic<float>[]> mRecords;
  std::unique_ptr<float[]> mRecordDefaults;
  UInt32 mRecordPrograms = 0;
  UInt32 mRecordValues = 0;
  Boolean mBankMade = false;
};
