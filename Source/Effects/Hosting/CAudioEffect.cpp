/*
 * Common base for audio effects: it routes commands to overridable Do methods and moves the
 * effect's state to and from presets, banks and project data. Saving fills a CAudioEffectPrg or
 * CAudioEffectBnk record from the effect and writes it to a stream, followed by the subclass's own
 * part. Loading reads the record, checks its effect ID, reads that part, and only then applies the
 * values through DoCommand. The file forms open a stream and call the stream forms, while the
 * project methods place a bank behind the parent class's data. The audio buffers are separate from
 * this and change under the object's lock.
 */
#include "Effects/Hosting/CAudioEffect.h"

#include <algorithm>
#include <new>

#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CUtilities.h"
#include "Effects/Hosting/CAudioEffectBnk.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "Files/FSRefURL.h"

namespace {

constexpr SInt32 kEffectMessagesList = 12011;
constexpr SInt32 kEmptyProgramItem = 2;
constexpr UInt32 kUnknownEffectID = 'xxxx';

// Turns a non-zero result into a throw, so callers run inside a CatchAsResult body that makes it a
// return value again.
void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

// The alert of a program or bank that holds nothing the effect could take.
SInt16 EmptyProgramRefused() {
  DoErrorByID(kEffectMessagesList, kEmptyProgramItem, kResultEffectNoData, false);
  return kResultEffectNoData;
}

// Reads a record whole: the record, then, when it is the effect's own, what the subclass adds after it; so
// another effect's record is refused before its subclass's part could change anything.
template <class Record>
SInt16 ReadRecord(CAudioEffect& ioEffect, CXStream& inStream, Record& outRecord,
                  SInt16 (CAudioEffect::*inReadSelf)(CXStream*)) {
  if (const SInt16 result = outRecord.Load(&inStream); result != 0) return result;
  if (outRecord.GetEffUniqueID() != ioEffect.GetEffUniqueID()) return kResultOtherEffect;
  return (ioEffect.*inReadSelf)(&inStream);
}

// The stream forms of loading: the record read whole, then applied.
template <class Record, class Apply>
SInt16 LoadWhole(CAudioEffect& ioEffect, CXStream* inStream, Record& outRecord,
                 SInt16 (CAudioEffect::*inReadSelf)(CXStream*), Apply&& inApply) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfResult(ReadRecord(ioEffect, *inStream, outRecord, inReadSelf));
    return inApply();
  });
}

// A program's values into the current program (130 each), then its name (131).
void ApplyValuesAndName(CAudioEffect& ioEffect, const CAudioEffectPrg& inProgram) {
  // The caller has to select the target program beforehand. The results of the commands are not
  // looked at, so a parameter the effect refuses does not stop the others or the name.
  for (SInt32 p = 0; p < inProgram.GetNumOfPrms(); ++p) {
    CAudioEffect::SetParameterMsg message{p, inProgram.GetParameter(p)};
    ioEffect.DoCommand(kAudioEffectCmd_SetParameter, &message);
  }
  Str255 name;
  inProgram.GetProgramName(name);
  ioEffect.DoCommand(kAudioEffectCmd_SetProgramName, name);
}

// A chunk into the effect (SetChunk, then 138); an empty one is refused after the alert.
SInt16 ApplyChunk(CAudioEffect& ioEffect, const void* inChunk, SInt32 inLength, Boolean inIsPreset) {
  // A refused SetChunk throws, so this has to be called inside CatchAsResult, as both callers do,
  // and the message goes out only after the effect has taken the chunk. inIsPreset is true for a
  // single program and false for a whole bank.
  if (inLength <= 0 || inChunk == nullptr) return EmptyProgramRefused();
  ThrowIfResult(ioEffect.SetChunk(inChunk, inIsPreset, inLength));
  ioEffect.DoCommand(kAudioEffectMsg_ChunkLoaded, nullptr);
  return 0;
}

}  // namespace

CAudioEffect::CAudioEffect() { mIDCode = kAudioEffectTypeCode; }

CAudioEffect::~CAudioEffect() {
  Lock();
  DeallocateAudioBuffers();
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CAudioEffect::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The command fixes what ioParam is: a pointer to a UInt32 for the program number, to a
  // SetParameterMsg for a parameter, the Pascal string itself for a name, and the CFURLRef itself
  // for the file commands. Null is an error for the first three but makes the file commands return
  // 0 without doing anything; idle and the default bank ignore it.
  switch (inCommand) {
    case kAudioEffectCmd_SetProgram:
    case kAudioEffectCmd_SetParameter:
    case kAudioEffectCmd_SetProgramName:
      if (ioParam == nullptr) {
        DoErrorDebug("Error: invalid parameter in CAudioEffect::DoCommandSelf()!", kResultBadValue);
        return kResultBadValue;
      }
      if (inCommand == kAudioEffectCmd_SetProgram) return DoSetCurrentProgram(*static_cast<const UInt32*>(ioParam));
      if (inCommand == kAudioEffectCmd_SetParameter) {
        const auto* message = static_cast<const SetParameterMsg*>(ioParam);
        return DoSetParameterValue(message->index, message->value);
      }
      return DoSetProgramName(static_cast<ConstStr255Param>(ioParam));
    case kAudioEffectCmd_LoadDefaultBank:
      return DoLoadDefaultBank();
    case kAudioEffectCmd_LoadPreset:
      return ioParam != nullptr ? DoLoadPreset(static_cast<CFURLRef>(ioParam)) : 0;
    case kAudioEffectCmd_SavePreset:
      return ioParam != nullptr ? DoSavePreset(static_cast<CFURLRef>(ioParam)) : 0;
    case kAudioEffectCmd_LoadBank:
      return ioParam != nullptr ? DoLoadBank(static_cast<CFURLRef>(ioParam)) : 0;
    case kAudioEffectCmd_SaveBank:
      return ioParam != nullptr ? DoSaveBank(static_cast<CFURLRef>(ioParam)) : 0;
    case kAudioEffectCmd_Idle:
      return DoEffectIdle();
    default:
      return CAudioIOProcessor::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CAudioEffect::DoSetSampleRate(UInt32 inSampleRate) {
  const float rate = static_cast<float>(inSampleRate);
  if (rate == mSampleRate.load(std::memory_order_relaxed)) return 0;
  // The new rate and the cleared history are one step under the lock, so code holding the lock
  // cannot meet the new rate with history from the old one. An unchanged rate has returned already
  // and keeps its history.
  const LockGuard lock(*this);
  mSampleRate.store(rate, std::memory_order_relaxed);
  DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// What the base answers

SInt16 CAudioEffect::GetEffectName(StringPtr) { return kResultNotImplemented; }
// Presets and banks are matched to effects by this ID alone, so a subclass that saves anything has
// to override it: two classes left on the default would accept each other's records.
UInt32 CAudioEffect::GetEffUniqueID() { return kUnknownEffectID; }
float CAudioEffect::GetEffVersion() { return 1.0f; }
SInt16 CAudioEffect::GetEffectType() { return static_cast<SInt16>(mEffectType); }
SInt32 CAudioEffect::GetRAMMemoryNeeded() { return mRAMMemoryNeeded; }
SInt32 CAudioEffect::GetNumOfInputs() { return 0; }
SInt32 CAudioEffect::GetNumOfOutputs() { return 0; }
Boolean CAudioEffect::GetIfFeatureNeeded(SInt16) { return false; }
Boolean CAudioEffect::UseDefaultBankFile() { return false; }
SInt16 CAudioEffect::GetDefaultBankFileFSRef(FSRef*) { return kResultNotImplemented; }
SInt32 CAudioEffect::GetNumOfPrograms() { return 0; }

// Names are added in program order from 0, each as a full Str255 so that the items have one size.
// The first failing GetProgramName ends the loop and its code is returned, with the earlier names
// left in the list. An effect without programs gives an empty list and 0.
SInt16 CAudioEffect::GetProgramNamesList(LArray* outList) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(outList);
    outList->RemoveAllItems();
    const SInt32 count = GetNumOfPrograms();
    for (SInt32 index = 0; index < count; ++index) {
      Str255 name;
      name[0] = 0;
      if (const SInt16 result = GetProgramName(index, name); result != 0) return result;
      outList->AddItem(name, sizeof(Str255));
    }
    return 0;
  });
}

SInt16 CAudioEffect::GetProgramName(SInt32, StringPtr) { return kResultNotImplemented; }
SInt16 CAudioEffect::GetProgramName(StringPtr) { return kResultNotImplemented; }
SInt32 CAudioEffect::GetCurrentProgram() { return 0; }
SInt32 CAudioEffect::GetNumOfParameters() { return 0; }
float CAudioEffect::GetParameterValue(SInt32) { return 0.0f; }
SInt16 CAudioEffect::GetParameterLabel(SInt32, StringPtr) { return kResultNotImplemented; }
SInt16 CAudioEffect::GetParameterDisplay(SInt32, StringPtr) { return kResultNotImplemented; }
SInt16 CAudioEffect::GetParameterName(SInt32, StringPtr) { return kResultNotImplemented; }

SInt16 CAudioEffect::GetIOBufferSize(UInt32* outFirst, UInt32* outInFrames, UInt32* outOutFrames, UInt32* outFourth) {
  if (outFirst != nullptr) *outFirst = 0;
  if (outInFrames != nullptr) *outInFrames = GetIOFrames();
  if (outOutFrames != nullptr) *outOutFrames = GetIOFrames();
  if (outFourth != nullptr) *outFourth = 1;
  return 0;
}

// These three belong together: once AcceptsProgramChunks answers true, DoLoadPreset takes only the
// chunk form, so SetChunk has to be overridden too or preset loads fail with its code.
Boolean CAudioEffect::AcceptsProgramChunks() { return false; }
SInt16 CAudioEffect::GetChunk(void**, Boolean, SInt32*) { return kResultNotImplemented; }
SInt16 CAudioEffect::SetChunk(const void*, Boolean, SInt32) { return kResultNotImplemented; }

Boolean CAudioEffect::HasCustomEditor() { return false; }
Boolean CAudioEffect::IsNeedingEditorIdle() { return mEditorOpen.load(std::memory_order_relaxed) != 0; }
Boolean CAudioEffect::IsEditorOpen() { return false; }
SInt16 CAudioEffect::GetEditorRect(Rect*) { return 0; }
SInt16 CAudioEffect::GetEditorRect(Rect**) { return 0; }
SInt16 CAudioEffect::EditorOpen(WindowRef) { return 0; }
SInt16 CAudioEffect::EditorOpen(WindowRef, ControlRef) { return 0; }
SInt16 CAudioEffect::EditorClose() { return 0; }
SInt16 CAudioEffect::EditorIdle() { return 0; }
SInt16 CAudioEffect::EditorDraw(const Rect&) { return 0; }
SInt16 CAudioEffect::EditorActivate() { return 0; }
SInt16 CAudioEffect::EditorDeactivate() { return 0; }
SInt16 CAudioEffect::EditorMouseClick(Point) { return 0; }
SInt16 CAudioEffect::EditorKeyDownEvent(SInt32, UInt8, UInt8) { return 0; }
SInt16 CAudioEffect::EditorKeyUpEvent(SInt32, UInt8, UInt8) { return 0; }
Boolean CAudioEffect::ItIsLoopCompatible() { return true; }
Boolean CAudioEffect::NeedsKeyStroke() { return false; }

// Read without the lock; the atomic gives a whole value, but relaxed order promises nothing about
// other fields changed along with it.
float CAudioEffect::GetSampleRate() { return mSampleRate.load(std::memory_order_relaxed); }

SInt16 CAudioEffect::DoSetCurrentProgram(UInt32) { return kResultNotImplemented; }
SInt16 CAudioEffect::DoSetProgramName(ConstStr255Param) { return kResultNotImplemented; }
SInt16 CAudioEffect::DoSetParameterValue(SInt32, float) { return kResultNotImplemented; }
// Hooks for data that follows the record in the stream. Whatever a save hook writes, its load hook
// has to read back in full, since ReadProjectData reports the stream's position as the length
// consumed.
SInt16 CAudioEffect::DoSaveBankSelf(CXStream*) { return 0; }
SInt16 CAudioEffect::DoLoadBankSelf(CXStream*) { return 0; }
SInt16 CAudioEffect::DoSavePresetSelf(CXStream*) { return 0; }
SInt16 CAudioEffect::DoLoadPresetSelf(CXStream*) { return 0; }
SInt16 CAudioEffect::DoEffectIdle() { return 0; }

// ---------------------------------------------------------------------------------------------------
// Buffers and the output stage

void CAudioEffect::DeallocateAudioBuffers() {
  // The lock has to be one that nests, as the destructor already holds it when it calls here. Both
  // disposals need the channel count intact, so it is cleared after them.
  const LockGuard lock(*this);
  CUtilities::DisposeBufferArray(&mInputBuffers, mIOChannels);
  CUtilities::DisposeBufferArray(&mOutputBuffers, mIOChannels);
  mIOChannels = 0;
  mIOFrames = 0;
}

// The old buffers go first, so a failure, including a zero size, leaves the effect with none and
// with both counts at 0.
SInt16 CAudioEffect::AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels) {
  DeallocateAudioBuffers();
  const LockGuard lock(*this);
  if (inFrames == 0 || inChannels == 0) {
    DoErrorDebug("ERROR: TRYING to allocate array with zero length", kResultSetUpFailed);
    return kResultSetUpFailed;
  }
  SInt32 result = CUtilities::AllocateBufferArray(&mInputBuffers, inChannels, inFrames);
  if (result == 0) result = CUtilities::AllocateBufferArray(&mOutputBuffers, inChannels, inFrames);
  if (result != 0) {
    // inChannels is passed because mIOChannels is still 0 here; DeallocateAudioBuffers would pass
    // that 0 as the number of channels to dispose.
    CUtilities::DisposeBufferArray(&mInputBuffers, inChannels);
    CUtilities::DisposeBufferArray(&mOutputBuffers, inChannels);
    DoErrorDebug("CAudioEffect::AllocateAudioBuffers FAILED", result);
    if (result == memFullErr) DoMemError(false);
    return static_cast<SInt16>(result);
  }
  mIOChannels = inChannels;
  mIOFrames = inFrames;
  return 0;
}

// Mixes wet and dry into the outputs after the channel gain, which is applied in place, so a gain
// other than 1 changes the caller's inWet. inBalance is the wet share: at 0.25, a wet sample of
// 0.8 and a dry one of 0.4 give 0.25 * 0.8 + 0.75 * 0.4 = 0.5. With inAccumulate that is added to
// what the output holds, otherwise it replaces it.
SInt16 CAudioEffect::FillOutBufferArray(float** inDry, float** inWet, float** outBuffers,
                                        UInt16 inChannels, UInt32 inFrames, Boolean inAccumulate, float inBalance) {
  if (inDry == nullptr || inWet == nullptr || outBuffers == nullptr) return kResultMissingObject;
  for (UInt16 c = 0; c < inChannels; ++c) {
    if (inDry[c] == nullptr || inWet[c] == nullptr || outBuffers[c] == nullptr) return kResultMissingObject;
  }
  if (inChannels == 0) return 0;
  // unity gains leave the wet signal as it is (and do not write to it)
  if (inChannels == 1) {
    if (GetChannelGain(0) != 1.0f) CNumericalUtilities::ApplyGainToMonoBuffer(inWet[0], inFrames, GetChannelGain(0));
  } else if (GetChannelGain(0) != 1.0f || GetChannelGain(1) != 1.0f) {
    CNumericalUtilities::ApplyGainToStereoBuffer(inWet[0], inWet[1], inFrames, GetChannelGain(0), GetChannelGain(1));
  }
  // Full wet needs no mixing and becomes a plain copy; a balance above 1 counts as 1, which keeps
  // the dry share below from going negative.
  if (inBalance >= 1.0f) {
    CNumericalUtilities::CopyBufferArray(inWet, outBuffers, inChannels, inFrames, inAccumulate);
    return 0;
  }
  const float wet = inBalance > 0.0f ? inBalance : 0.0f;  // below 0, or not a number: all dry
  const float dry = 1.0f - wet;
  for (UInt16 c = 0; c < inChannels; ++c) {
    const float* w = inWet[c];
    const float* d = inDry[c];
    float* out = outBuffers[c];
    if (inAccumulate) {
      for (UInt32 i = 0; i < inFrames; ++i) out[i] += wet * w[i] + dry * d[i];
    } else {
      for (UInt32 i = 0; i < inFrames; ++i) out[i] = wet * w[i] + dry * d[i];
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Banks

SInt16 CAudioEffect::DoSaveBank(CFURLRef inURL) {
  if (inURL == nullptr) return static_cast<SInt16>(err_NilPointer);
  return SaveDumpFile(inURL, kEffectBankFileType);
}

SInt16 CAudioEffect::DoSaveBank(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    CAudioEffectBnk bank;
    ThrowIfResult(bank.Initialize(this));
    ThrowIfResult(bank.Save(inStream));
    return DoSaveBankSelf(inStream);
  });
}

SInt16 CAudioEffect::DoLoadDefaultBank() {
  // A default bank is optional: an effect that uses none, or cannot name its file, returns 0. Only
  // a file that was named can lead to an error.
  if (!UseDefaultBankFile()) return 0;
  FSRef ref;
  if (GetDefaultBankFileFSRef(&ref) != 0) return 0;
  CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
  if (url == nullptr) return fnfErr;
  const SInt16 result = DoLoadBank(url);
  CFRelease(url);
  return result;
}

SInt16 CAudioEffect::DoLoadBank(CFURLRef inURL) { return LoadDumpFile(inURL, kEffectBankFileType); }

SInt16 CAudioEffect::DoLoadBank(CXStream* inStream) {
  CAudioEffectBnk bank;
  return LoadWhole(*this, inStream, bank, &CAudioEffect::DoLoadBankSelf, [&] { return DoLoadBank(&bank); });
}

// The ID is checked here too, because this overload can be called with a record that did not come
// through ReadRecord. For a bank the record decides between chunk and values, whereas for a preset
// the effect does.
SInt16 CAudioEffect::DoLoadBank(CAudioEffectBnk* inBank) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inBank);
    if (inBank->GetEffUniqueID() != GetEffUniqueID()) return kResultOtherEffect;
    if (inBank->IsUsingChunk()) return ApplyChunk(*this, inBank->GetChunk(), inBank->GetChunkLength(), false);
    if (inBank->GetNumOfPrograms() <= 0) return kResultEffectNoData;
    // Values go into the current program only, so the loop has to select each program in turn; the
    // one in use is remembered here and selected again at the end.
    const UInt32 current = static_cast<UInt32>(GetCurrentProgram());
    // the programs the effect has: a longer bank would write its extra programs over the current one
    const SInt32 count = std::min(inBank->GetNumOfPrograms(), GetNumOfPrograms());
    for (SInt32 i = 0; i < count; ++i) {
      UInt32 index = static_cast<UInt32>(i);
      DoCommand(kAudioEffectCmd_SetProgram, &index);
      CAudioEffectPrg* program = nullptr;
      // Program numbers start at 0 in the effect and at 1 in the bank, so program 0 takes record
      // 1.
      ThrowIfResult(inBank->GetAudioEffectPrgAt(i + 1, &program));
      ThrowIfNil_(program);
      ApplyValuesAndName(*this, *program);
    }
    UInt32 previous = current;
    DoCommand(kAudioEffectCmd_SetProgram, &previous);
    DoCommand(kAudioEffectMsg_ProgramsLoaded, nullptr);
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Presets

SInt16 CAudioEffect::DoSavePreset(CFURLRef inURL) {
  if (inURL == nullptr) return static_cast<SInt16>(err_NilPointer);
  return SaveDumpFile(inURL, kEffectPresetFileType);
}

SInt16 CAudioEffect::DoSavePreset(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    CAudioEffectPrg program;
    ThrowIfResult(program.Initialize(this, GetCurrentProgram()));
    ThrowIfResult(program.Save(inStream));
    return DoSavePresetSelf(inStream);
  });
}

SInt16 CAudioEffect::DoLoadPreset(CFURLRef inURL) {
  if (inURL == nullptr) return static_cast<SInt16>(err_NilPointer);
  return LoadDumpFile(inURL, kEffectPresetFileType);
}

SInt16 CAudioEffect::DoLoadPreset(CXStream* inStream) {
  CAudioEffectPrg program;
  return LoadWhole(*this, inStream, program, &CAudioEffect::DoLoadPresetSelf, [&] { return DoLoadPreset(&program); });
}

SInt16 CAudioEffect::DoLoadPreset(CAudioEffectPrg* inProgram) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inProgram);
    if (inProgram->GetEffUniqueID() != GetEffUniqueID()) return kResultOtherEffect;
    // the effect decides the form, whatever the file holds
    if (AcceptsProgramChunks()) return ApplyChunk(*this, inProgram->GetChunk(), inProgram->GetChunkLength(), true);
    if (inProgram->GetNumOfPrms() <= 0) return EmptyProgramRefused();
    ApplyValuesAndName(*this, *inProgram);
    UInt32 current = static_cast<UInt32>(GetCurrentProgram());
    DoCommand(kAudioEffectCmd_SetProgram, &current);  // the same program again: the GUIs refresh
    DoCommand(kAudioEffectMsg_ProgramsLoaded, nullptr);
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Files

SInt16 CAudioEffect::PrepareDumpFileToSave(CSaveFile** outFile, CFURLRef inURL, UInt32 inFileType,
                                           Boolean* outCreated) {
  // On success the caller owns *outFile, with BeginSave already done, and has to commit and
  // release it. A failure after this test leaves *outFile null and deletes a file made by this
  // call, but not one that was there before.
  if (outFile == nullptr || inURL == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outFile = nullptr;
  if (outCreated != nullptr) *outCreated = false;
  FSRef ref;
  bool created = false;
  // An FSRef can only name a file that exists, so a failure here is taken to mean that the file
  // has to be made first; created remembers this for the clean-up.
  if (!CFURLGetFSRef(inURL, &ref)) {
    const SInt16 made = CFile::CreateFileUsingCFURL(&ref, inURL, inFileType, kEffectFileCreator, false);
    if (made != noErr) return made;
    created = true;
  }
  CSaveFile* file = new (std::nothrow) CSaveFile(&ref);
  SInt16 result = file != nullptr ? SInt16(noErr) : static_cast<SInt16>(err_NilPointer);
  if (result == noErr) {
    const FSCatalogInfo info = CFile::FinderCatalogInfo(inFileType, kEffectFileCreator);
    result = file->BeginSave(kFSCatInfoFinderInfo, &info, false);
  }
  if (result != noErr) {
    if (file != nullptr) file->Release(this);
    if (created) FSDeleteObject(&ref);
    return result;
  }
  *outFile = file;
  if (outCreated != nullptr) *outCreated = created;
  return 0;
}

SInt16 CAudioEffect::PrepareDumpFileToLoad(CXStream** outStream, const FSRef* inRef) {
  // On success the caller owns the stream, open for reading, and gives it up with Release as
  // LoadDumpFile does. Failures after this test leave *outStream null.
  if (outStream == nullptr || inRef == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outStream = nullptr;
  CFile* file = new (std::nothrow) CFile(inRef);
  if (file == nullptr) return static_cast<SInt16>(err_NilPointer);
  SInt16 result = file->ExistsOnDisk() ? SInt16(noErr) : static_cast<SInt16>(err_AssertFailed);
  if (result == noErr) result = file->OpenDataFork(fsRdPerm);
  if (result != noErr) {
    file->Release(this);
    return result;
  }
  *outStream = file;
  return 0;
}

SInt16 CAudioEffect::SaveDumpFile(CFURLRef inURL, UInt32 inFileType) {
  CSaveFile* file = nullptr;
  Boolean created = false;
  SInt16 result = PrepareDumpFileToSave(&file, inURL, inFileType, &created);
  if (result != 0) {
    DoErrorDebug("CAudioEffect: the file could not be prepared for saving", result);
    return result;
  }
  FSRef target;
  // The location is fetched now because the file object may be gone after Release, when target is
  // needed to delete a newly made file.
  file->GetSpecifier(&target);
  result = inFileType == kEffectPresetFileType ? DoSavePreset(static_cast<CXStream*>(file))
                                               : DoSaveBank(static_cast<CXStream*>(file));
  // Skipped after a failed write; a commit that fails is cleaned up in the same way as a write
  // that fails.
  if (result == 0) result = file->CommitSave();
  file->Release(this);  // a save that did not end takes its new file with it: the old file stays
  if (result != 0) {
    DoErrorDebug("CAudioEffect: the preset or bank could not be saved", result);
    if (created) FSDeleteObject(&target);  // nothing of the user's was there before
  }
  return result;
}

SInt16 CAudioEffect::LoadDumpFile(CFURLRef inURL, UInt32 inFileType) {
  FSRef ref;
  if (inURL == nullptr || !CFURLGetFSRef(inURL, &ref)) return static_cast<SInt16>(err_AssertFailed);
  CXStream* stream = nullptr;
  SInt16 result = PrepareDumpFileToLoad(&stream, &ref);
  if (result != 0) return result;
  // Both overloads turn throws into codes, so the Release below is reached after a failed load
  // too.
  result = inFileType == kEffectPresetFileType ? DoLoadPreset(stream) : DoLoadBank(stream);
  stream->Release(this);
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Project data

SInt16 CAudioEffect::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  // The layout is the parent class's data, a part header, the current program number, then a bank
  // with the subclass's part. ReadProjectData takes them in this order, so a change here needs the
  // same change there. The start is marked before the parent writes, so outLength covers its data
  // as well.
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 start = inStream->GetMarker();
    ThrowIfResult(CAudioIOProcessor::WriteProjectData(inStream, nullptr));
    WriteProjectPartHeader(*inStream);
    *inStream << static_cast<SInt32>(GetCurrentProgram());
    // An effect with chunks writes a full bank whatever its counts; without chunks, either count
    // being 0 leads to the empty bank, so 16 programs with 0 parameters are stored as a bank of
    // none.
    if ((GetNumOfPrograms() <= 0 || GetNumOfParameters() <= 0) && !AcceptsProgramChunks()) {
      // nothing to keep but the effect's identity (a bank of such programs cannot be written): a bank of no
      // programs, so that the project keeps the effect
      CAudioEffectBnk empty;
      empty.InitializeEmpty(GetEffUniqueID(), GetEffVersion());
      ThrowIfResult(empty.Save(inStream));
      ThrowIfResult(DoSaveBankSelf(inStream));
    } else {
      ThrowIfResult(DoSaveBank(inStream));
    }
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return 0;
  });
}

SInt16 CAudioEffect::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfResult(CAudioIOProcessor::ReadProjectData(inStream, nullptr));
    if (const SInt16 header = ReadProjectPartHeader(*inStream); header != 0) return header;
    SInt32 program = 0;
    *inStream >> program;
    // the whole bank is read before the stored program or any of the programs is applied
    CAudioEffectBnk bank;
    ThrowIfResult(ReadRecord(*this, *inStream, bank, &CAudioEffect::DoLoadBankSelf));
    // The stored program is selected before DoLoadBank, because for a bank of values that method
    // returns to whichever program was current when it began. With the effect on 0 and 3 stored,
    // it goes to 3, fills the programs and ends on 3; if the bank is refused, it goes back to 0.
    UInt32 previous = static_cast<UInt32>(GetCurrentProgram());
    UInt32 index = static_cast<UInt32>(program);
    DoCommand(kAudioEffectCmd_SetProgram, &index);
    // Has to come before DoLoadBank, which answers kResultEffectNoData for a bank of no programs
    // and would turn the empty bank from WriteProjectData into a failed load.
    if (!bank.IsUsingChunk() && bank.GetNumOfPrograms() == 0) return 0;  // an effect without programs
    const SInt16 loaded = DoLoadBank(&bank);
    // a bank the effect does not take (a chunk it refuses, an empty one) leaves it on the program it was on
    if (loaded != 0) DoCommand(kAudioEffectCmd_SetProgram, &previous);
    return loaded;
  });
  // Also set after a failure, when it tells how far the stream was read; without a stream it is 0.
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
