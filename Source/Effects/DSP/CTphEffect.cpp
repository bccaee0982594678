/*
 * Carries what the effects have in common: the folder and file of the default bank, the program
 * names, the stored parameter values of each program, and the frame around the audio processing.
 * FinishBuiltInSetUp makes names, bank and buffers before the effect joins the time poller. For
 * each block ProcessAudioBuffers checks the state, lets ProcessStep fill the work buffers from the
 * input, then has FillOutBufferArray build the output and passes the levels to the meters. The
 * bank folder is one global for all effects and has to be set before InitDefaultBankRef can find a
 * file.
 */
#include "Effects/DSP/CTphEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Utilities/CUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Files/FSRefURL.h"
#include "Files/Folders.h"

// All bytes zero means that no folder has been set; IsTphEffectFolderInitialized relies on this.
FSRef gTphEffectFolder{};

namespace {

constexpr const char* kBankFolderName = "Effect Banks";
constexpr const char* kBankExtension = ".bnk";
constexpr const char* kUntitled = "Untitled";
// The characters a Str31 holds besides its length byte.
constexpr SInt16 kStr31Length = 31;

// Releases strings got from Core Foundation's Create functions on every way out, a throw included.
struct CFStringRelease {
  void operator()(CFStringRef inText) const {
    if (inText != nullptr) CFRelease(inText);
  }
};
using StringHolder = std::unique_ptr<const __CFString, CFStringRelease>;

// The folder of that name inside the parent, made when it is missing. A name that is there but is not a
// folder is refused with -120, as a missing folder would be.
SInt16 FolderInside(const FSRef& inParent, CFStringRef inName, FSRef* outFolder) {
  HFSUniStr255 name;
  // A failed conversion throws instead of returning a code, so this has to be called where throws
  // are caught, as in InitTphEffectFolderFSRef.
  ThrowIfOSErr_(CStrUtilities::CFStringRefToHFSUniStr255(inName, &name));
  const OSErr found = FSMakeFSRefUnicode(&inParent, name.length, name.unicode, kTextEncodingUnknown, outFolder);
  if (found == noErr) return CXFileUtilities::FSRefIsFolder(outFolder) ? SInt16(noErr) : SInt16(dirNFErr);
  // Only a missing item leads on to creation; any other error goes back to the caller and nothing
  // is made.
  if (found != fnfErr) return found;
  return FSCreateDirectoryUnicode(&inParent, name.length, name.unicode, kFSCatInfoNone, nullptr, outFolder, nullptr,
                                  nullptr);
}

StringHolder MakeString(const char* inText) {
  return StringHolder(CFStringCreateWithCString(kCFAllocatorDefault, inText, kCFStringEncodingUTF8));
}

// The default program name: list 6188 item 3, "Untitled" without it.
void DefaultProgramName(Str255 outName) {
  // The fallback is written first, so the name is usable even when the list has no such string.
  CStrUtilities::C2PStrCpy(kUntitled, outName, 255);
  CResourceUtilities::GetStringByID(kTphProgramNamesList, kTphUntitledProgramItem, outName);
}

}  // namespace

void CTphEffect::URLRelease::operator()(CFURLRef inURL) const {
  if (inURL != nullptr) CFRelease(inURL);
}

CTphEffect::CTphEffect(ETphEffect inKind) : mIdentity(GetTphEffectIdentity(inKind)) {}

// Kept locked while the members go. The destructors of derived classes have already run by now, so
// a class whose step uses objects of its own has to lock in its own destructor.
CTphEffect::~CTphEffect() { Lock(); }

// ---------------------------------------------------------------------------------------------------
// The bank folder

SInt16 CTphEffect::SetTphEffectFolderFSRef(const FSRef* inFolder) {
  if (inFolder == nullptr) {
    DoErrorDebug("CTphEffect::SetTphEffectFolderFSRef: no folder", kResultBadValue);
    return kResultBadValue;
  }
  gTphEffectFolder = *inFolder;
  return 0;
}

// A folder passed in is taken as it is. Without one the path is built step by step, application
// support, then the application's name, then the bank folder, each made when it is missing.
SInt16 CTphEffect::InitTphEffectFolderFSRef(const FSRef* inFolder) {
  if (inFolder != nullptr) return SetTphEffectFolderFSRef(inFolder);
  const SInt16 result = CatchAsResult([]() -> SInt16 {
    // The program's own folder is not writable once installed: the banks live with the user's data.
    FSRef support;
    ThrowIfOSErr_(FSFindFolder(kUserDomain, kApplicationSupportFolderType, kCreateFolder, &support));
    Str255 application;
    CUtilities::GetApplicationName(application);
    StringHolder applicationName(
        CFStringCreateWithPascalString(kCFAllocatorDefault, application, kCFStringEncodingUTF8));
    ThrowIfNil_(applicationName);
    FSRef own;
    ThrowIfOSErr_(FolderInside(support, applicationName.get(), &own));
    StringHolder banksName = MakeString(kBankFolderName);
    ThrowIfNil_(banksName);
    FSRef banks;
    ThrowIfOSErr_(FolderInside(own, banksName.get(), &banks));
    // Stored only after every step has succeeded, so a failure keeps the folder set before.
    gTphEffectFolder = banks;
    return 0;
  });
  if (result != 0) DoErrorDebug("CTphEffect::InitTphEffectFolderFSRef FAILED", result);
  return result;
}

Boolean CTphEffect::IsTphEffectFolderInitialized() {
  static const FSRef kNone{};
  if (std::memcmp(&gTphEffectFolder, &kNone, sizeof(FSRef)) == 0) return false;
  // The disk is asked at each call, so a folder removed after the set-up counts as not
  // initialized.
  return CXFileUtilities::ExistsOnDisk(&gTphEffectFolder);
}

// ---------------------------------------------------------------------------------------------------
// Identity

SInt16 CTphEffect::GetEffectName(StringPtr outName) { return GetTphEffectName(mIdentity, mNameVariant, outName); }

UInt32 CTphEffect::GetEffUniqueID() { return mIdentity.uniqueID; }

SInt32 CTphEffect::GetNumOfParameters() { return mIdentity.parameters; }

Boolean CTphEffect::GetIfFeatureNeeded(SInt16 inFeature) {
  if (inFeature == kEffectFeatureRealTimePreview) return mIdentity.balanceFeature;
  // The flag alone is not enough: an effect with no programs has nothing to control.
  if (inFeature == kEffectFeatureProgramControl) return mIdentity.programFeature && mIdentity.programs > 0;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The default bank

SInt16 CTphEffect::InitDefaultBankRef() {
  Str255 name;
  GetEffectName(name);
  // A localized name may hold what a file name cannot: the file stays inside the bank folder.
  for (UInt8 i = 1; i <= name[0]; ++i) {
    // Byte 0 of a Pascal string is its length, so the text starts at 1. "Delay/Echo" gives the
    // file "Delay-Echo.bnk".
    if (name[i] == '/' || name[i] == 0) name[i] = '-';
  }
  Str255 extension;
  CStrUtilities::C2PStrCpy(kBankExtension, extension, 255);
  CStrUtilities::Pstrcat(name, extension, 255);
  // Cleared before the first early return, so every way out without a URL leaves no default bank.
  // That still answers 0; UseDefaultBankFile tells the two outcomes apart.
  mUseDefaultBank = false;
  mDefaultBankURL.reset();
  if (!IsTphEffectFolderInitialized()) return 0;
  StringHolder fileName(CFStringCreateWithPascalString(kCFAllocatorDefault, name, kCFStringEncodingUTF8));
  if (fileName == nullptr) return 0;
  CFURLRef url = CXFileUtilities::GetFullURLFromDirFSRefAndFileName(&gTphEffectFolder, fileName.get());
  if (url != nullptr) {
    // The holder takes over the reference and releases it when the URL is replaced or the effect
    // goes.
    mDefaultBankURL.reset(url);
    mUseDefaultBank = true;
  }
  return 0;
}

Boolean CTphEffect::UseDefaultBankFile() { return mUseDefaultBank; }

SInt16 CTphEffect::GetDefaultBankFileFSRef(FSRef* outRef) {
  if (outRef == nullptr) DoErrorDebug("CTphEffect::GetDefaultBankFileFSRef: no reference to fill", err_NilPointer);
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(outRef);
    FSRef ref;
    // An FSRef can only stand for an item that exists, so a bank file not yet written answers 2394
    // just as a missing URL does, and the caller's reference stays unchanged.
    if (mDefaultBankURL == nullptr || !CFURLGetFSRef(mDefaultBankURL.get(), &ref)) return kResultNotImplemented;
    *outRef = ref;
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Program names

SInt16 CTphEffect::InitializePrgNamesArray(UInt32 inCount) {
  // Names and count are emptied together, so after a failed allocation the count is 0 and no loop
  // touches the null array.
  mProgramNames.reset();
  mNumOfPrograms = 0;
  if (inCount == 0) {
    DoErrorDebug("CTphEffect::InitializePrgNamesArray: no programs asked, one made", 0);
    inCount = 1;
  }
  mProgramNames.reset(new (std::nothrow) Str31[inCount]);
  if (mProgramNames == nullptr) {
    DoErrorDebug("CTphEffect::InitializePrgNamesArray FAILED", memFullErr);
    return memFullErr;
  }
  // The count has to be set before the reset, which fills that many names; the new array holds no
  // valid text until then.
  mNumOfPrograms = inCount;
  ResetProgramNames();
  return 0;
}

void CTphEffect::ResetProgramNames() {
  Str255 name;
  DefaultProgramName(name);
  // A longer default is cut to 31 characters, the room of one entry.
  for (UInt32 i = 0; i < mNumOfPrograms; ++i) CStrUtilities::Pstrcpy(name, mProgramNames[i], kStr31Length);
}

void CTphEffect::ResetProgramNames(SInt16 inItem, const char* inFallback) {
  Str255 name;
  CStrUtilities::C2PStrCpy(inFallback, name, 255);
  CResourceUtilities::GetStringByID(kTphProgramNamesList, inItem, name);
  for (UInt32 i = 0; i < mNumOfPrograms; ++i) CStrUtilities::Pstrcpy(name, mProgramNames[i], kStr31Length);
}

SInt32 CTphEffect::GetNumOfPrograms() { return static_cast<SInt32>(mNumOfPrograms); }

SInt32 CTphEffect::GetCurrentProgram() { return static_cast<SInt32>(CurrentProgramIndex()); }

SInt16 CTphEffect::GetProgramName(SInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  // The placeholder is written before the checks, so the caller has a text to show even when the
  // answer is an error.
  CResourceUtilities::GetStringByID(kTphEffectsList, kTphProgramNameFillItem, outName);
  if (mProgramNames == nullptr) return kResultNotImplemented;
  // The cast lets one comparison refuse negative indexes too: -1 becomes 4294967295.
  if (static_cast<UInt32>(inIndex) >= mNumOfPrograms) {
    DoErrorDebug("CTphEffect::GetProgramName: no such program", kResultIndexOutOfRange);
    return kResultIndexOutOfRange;
  }
  CStrUtilities::Pstrcpy(mProgramNames[static_cast<UInt32>(inIndex)], outName);
  return 0;
}

SInt16 CTphEffect::GetProgramName(StringPtr outName) {
  if (outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  CResourceUtilities::GetStringByID(kTphEffectsList, kTphProgramNameFillItem, outName);
  if (mProgramNames == nullptr) return kResultNotImplemented;
  const UInt32 current = CurrentProgramIndex();
  if (current >= mNumOfPrograms) return kResultIndexOutOfRange;
  CStrUtilities::Pstrcpy(mProgramNames[current], outName);
  return 0;
}

SInt16 CTphEffect::DoSetProgramName(ConstStr255Param inName) {
  if (mProgramNames == nullptr) return kResultNotImplemented;
  if (inName == nullptr) return kResultBadValue;
  const UInt32 current = CurrentProgramIndex();
  if (current >= mNumOfPrograms) return kResultIndexOutOfRange;
  CStrUtilities::Pstrcpy(inName, mProgramNames[current], kStr31Length);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The processing frame (render thread)

void CTphEffect::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  // This step hands the input on unchanged, so the work buffers hold a defined signal for the
  // stage that builds the output.
  CopyChannels(inInput, ioWork, inChannels, inFrames);
}

SInt16 CTphEffect::ProcessingStatus(Boolean inEntered, Boolean inReady, float* const* inBuffers,
                                    float* const* inOutBuffers, UInt16 inChannels, UInt16* outChannels) {
  // The channel count is given back even when the block is refused.
  const UInt16 channels = std::min<UInt16>(inChannels, kProcessChannels);
  *outChannels = channels;
  // This test comes first because the buffers may be in the middle of being replaced when the
  // cycle was not entered. The first failing test decides the answer.
  if (!inEntered) return kResultLockedSkipped;
  // what the checks read is replaced only while the effect is locked
  if (!inReady || mInputBuffers == nullptr || mOutputBuffers == nullptr) return kResultMissingObject;
  if (mIOChannels < channels) return kResultEffectTooManyChannels;
  if (!IsAudioGeneratorOn()) return kResultEffectSwitchedOff;
  // A null input array is no error here and skips the check; a null output array only drops the
  // output half of it.
  for (UInt16 c = 0; inBuffers != nullptr && c < channels; ++c) {
    if (inBuffers[c] == nullptr || (inOutBuffers != nullptr && inOutBuffers[c] == nullptr)) return kResultMissingObject;
  }
  return 0;
}

// A failing step throws, so the caller has to catch. The poller comes last, so that an effect
// whose set-up failed is not added by this call.
void CTphEffect::FinishBuiltInSetUp(UInt32 inPrograms) {
  auto throwIf = [](SInt16 inResult) {
    if (inResult != 0) Throw_(inResult);
  };
  throwIf(InitializePrgNamesArray(inPrograms));
  throwIf(InitializePrgBank());
  throwIf(AllocateAudioBuffers(kProcessFrames, kProcessChannels));
  CTimePoller::AddReceiverToTimePoller(this);  // without a poller the meters wait for one
}

SInt16 CTphEffect::DoOutputGainCommand(SInt32 inCommand, void* ioParam, SInt32 inLeftIndex, Boolean inRecord) {
  if (ioParam == nullptr) return 0;
  const float gain = static_cast<const SetGainMsg*>(ioParam)->gain;
  // Checked before recording, so a refused gain never reaches the parameter values.
  if (!IsOutputGain(gain)) return kResultBadValue;
  if (inRecord) DoSetParameterValue(inCommand == kAudioGenCmd_SetLeftGain ? inLeftIndex : inLeftIndex + 1, gain);
  // The qualified call goes to this class's own handler, past any override, so an override that
  // calls this method is not entered again.
  return CTphEffect::DoCommandSelf(inCommand, ioParam);
}

void CTphEffect::MakeProgramStore(const float* inDefaults, UInt32 inValues) {
  const UInt32 programs = UInt32(std::max<SInt32>(mIdentity.programs, 1));
  // One flat array, program after program: with 10 values each, value 3 of program 2 is entry 23.
  mRecords.reset(new std::atomic<float>[size_t(programs) * inValues]);
  mRecordPrograms = programs;
  mRecordDefaults.reset(new float[inValues]);
  std::copy_n(inDefaults, inValues, mRecordDefaults.get());
  mRecordValues = inValues;
  // The counts have to be set by now, since the reset loops over them to give every entry its
  // first value.
  ResetProgramStore();
  // The reset has just marked the bank as made; that is taken back, because here the store only
  // holds its starting values.
  mBankMade = false;
}

void CTphEffect::ResetProgramStore(const float* inDefaults) {
  // Defaults passed in replace the kept ones and serve later resets too; null goes back to those
  // kept.
  if (inDefaults != nullptr && mRecordDefaults) std::copy_n(inDefaults, mRecordValues, mRecordDefaults.get());
  for (UInt32 p = 0; p < mRecordPrograms; ++p)
    for (UInt32 i = 0; i < mRecordValues; ++i)
      mRecords[size_t(p) * mRecordValues + i].store(mRecordDefaults[i], std::memory_order_relaxed);
  mBankMade = mRecords != nullptr;
}

float CTphEffect::RecordValueOf(UInt32 inProgram, UInt32 inPosition) const {
  // Both counts are 0 until the store is made, so this test also covers a missing store.
  if (inProgram >= mRecordPrograms || inPosition >= mRecordValues) return 0.0f;
  return mRecords[size_t(inProgram) * mRecordValues + inPosition].load(std::memory_order_relaxed);
}

void CTphEffect::StoreRecordValue(UInt32 inPosition, float inValue) {
  // Writes go to the current program only; a position or program outside the store is ignored.
  const UInt32 program = CurrentProgramIndex();
  if (program >= mRecordPrograms || inPosition >= mRecordValues) return;
  mRecords[size_t(program) * mRecordValues + inPosition].store(inValue, std::memory_order_relaxed);
}

UInt32 CTphEffect::TruncatedToUnsigned(float inValue) {
  if (!(inValue > 0.0f)) return 0;
  // Compared as a double with 2 to the power of 32, the first value that no longer fits. 7.9 gives
  // 7; NaN and negative values have already become 0.
  if (double(inValue) >= 4294967296.0) return 0xFFFFFFFFu;
  return UInt32(inValue);
}

void CTphEffect::CopyChannels(float* const* inSource, float* const* outDestination, UInt16 inChannels,
                              UInt32 inFrames) {
  // A channel that is its own destination is skipped, as memcpy must not be given overlapping
  // memory; partly overlapping buffers are not allowed.
  for (UInt16 c = 0; c < inChannels; ++c)
    if (inSource[c] != outDestination[c]) std::memcpy(outDestination[c], inSource[c], size_t(inFrames) * sizeof(float));
}

SInt16 CTphEffect::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                      UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float, UInt8) {
  // Set to 0 before any test, so each early return reports that nothing was delivered.
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  const RenderCycleGuard cycle(*this);
  const UInt16 channels = std::min<UInt16>(inChannels, kProcessChannels);
  SInt16 result = kResultLockedSkipped;
  if (cycle.Entered()) {
    // what the checks read is replaced only while the effect is locked
    if (mInputBuffers == nullptr || mOutputBuffers == nullptr)
      result = kResultMissingObject;
    else if (mIOChannels < channels)
      result = kResultEffectTooManyChannels;
    else
      result = ProcessingObjectsResult();
  }
  // Being switched off replaces any earlier answer, even that of a locked effect; in
  // ProcessingStatus the locked answer wins.
  if (!IsAudioGeneratorOn()) result = kResultEffectSwitchedOff;
  if (result == 0 && inBuffers != nullptr && channels > 0) {
    for (UInt16 c = 0; c < channels; ++c) {
      if (inBuffers[c] == nullptr || (outBuffers != nullptr && outBuffers[c] == nullptr))
        result = kResultMissingObject;
    }
  }
  if (result != 0) {
    // A refused block clears the meters, so they do not stay at the level of the last good one.
    SetLastVMeterLevels(nullptr, 0, 0);
    return result;
  }
  // Without input or channels the call succeeds with 0 frames delivered and leaves the meters
  // alone.
  if (inBuffers == nullptr || channels == 0) return 0;
  // Bypass and balance are read once, so all pieces of a block use the same values even when a
  // control moves meanwhile.
  const bool bypass = IsEffectBypassON();
  const float balance = GetExfBalance();
  float** work = mOutputBuffers;
  for (UInt32 done = 0; done < inFrames;) {
    // The work buffers bound a piece: if GetIOFrames is 4096, then 10000 frames run as 4096, 4096
    // and 1808.
    const UInt32 frames = std::min(inFrames - done, GetIOFrames());
    float* input[kProcessChannels] = {};
    float* output[kProcessChannels] = {};
    for (UInt16 c = 0; c < channels; ++c) {
      input[c] = inBuffers[c] + done;
      if (outBuffers != nullptr) output[c] = outBuffers[c] + done;
    }
    // An effect that asks for it is run even while bypassed, so its inner state follows the
    // stream. The copy has to come after the step, as it replaces the step's result with the
    // input.
    if (!bypass || RunsWhileBypassed()) ProcessStep(input, work, channels, frames);
    if (bypass) CopyChannels(input, work, channels, frames);
    if (outBuffers != nullptr) {
      FillOutBufferArray(input, work, output, channels, frames, inMix, balance);
      SetLastVMeterLevels(output, channels, frames);
    }
    done += frames;
  }
  // Without output buffers the steps have still run and the frames count as delivered, but there
  // is no signal to measure.
  if (outBuffers == nullptr) SetLastVMeterLevels(nullptr, 0, 0);
  if (outFramesDelivered != nullptr) *outFramesDelivered = inFrames;
  return 0;
}
