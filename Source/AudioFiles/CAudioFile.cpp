/*
 * Implements the handle through which the editor works on an audio file. Several handles may view
 * one shared physical file: Initialize attaches the handle to it with a reference and as a
 * receiver of its messages, and ReleasePhysicalFile undoes both. Questions about the format,
 * saving and data conversion are forwarded to that file, with a neutral answer or an error code
 * when none is attached. The cycle and the processor belong to the handle itself and exist only
 * after Initialize. Zero crossing search, faded reading and undo are built here on top of the
 * reading calls and the physical file.
 */
#include "AudioFiles/CAudioFile.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CPhEditableFile.h"
#include "AudioFiles/CPhysicalFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Files/MoreFilesX.h"

using tph::audiofiles::kNilResult;

namespace {

// Settings shared by all handles of the program. They are atomic, so threads may read and set them
// without a lock; relaxed order is enough because each value stands alone and announces no other
// data.
std::atomic<bool> sTempFileUseSameBitResolution{true};
std::atomic<SInt32> sTempFileBitResolutionCode{5};
std::atomic<bool> sDitherApplyOnSave{false};
std::atomic<bool> sDitherDoNotApplyOn24BitFiles{true};
std::atomic<bool> sDitherApplyOnTempFile{false};
constexpr auto kRelaxed = std::memory_order_relaxed;

// -10245 as an unsigned number: the byte and frame conversions without a physical file.
constexpr UInt32 kNoFileConversion = UInt32(SInt32(kResultMissingObject));

// Lets a unique_ptr hold a reference counted object: at the end of the scope it drops the
// reference and does not delete the object directly.
struct ReleaseObject {
  void operator()(CReferenceable* inObject) const { inObject->Release(nullptr); }
};

}  // namespace

bool CAudioFile::GetEnableSingleChannelCutPaste() { return true; }

bool CAudioFile::GetTempFileUseSameBitResolution() { return sTempFileUseSameBitResolution.load(kRelaxed); }
void CAudioFile::SetTempFileUseSameBitResolution(bool inValue) { sTempFileUseSameBitResolution.store(inValue, kRelaxed); }

SInt32 CAudioFile::GetTempFileBitResolutionCode() { return sTempFileBitResolutionCode.load(kRelaxed); }
void CAudioFile::SetTempFileBitResolutionCode(SInt32 inValue) { sTempFileBitResolutionCode.store(inValue, kRelaxed); }

bool CAudioFile::GetDitherApplyOnSave() { return sDitherApplyOnSave.load(kRelaxed); }
void CAudioFile::SetDitherApplyOnSave(bool inValue) { sDitherApplyOnSave.store(inValue, kRelaxed); }

bool CAudioFile::GetDitherDoNotApplyOn24BitFiles() { return sDitherDoNotApplyOn24BitFiles.load(kRelaxed); }
void CAudioFile::SetDitherDoNotApplyOn24BitFiles(bool inValue) { sDitherDoNotApplyOn24BitFiles.store(inValue, kRelaxed); }

bool CAudioFile::GetDitherApplyOnTempFile() { return sDitherApplyOnTempFile.load(kRelaxed); }
void CAudioFile::SetDitherApplyOnTempFile(bool inValue) { sDitherApplyOnTempFile.store(inValue, kRelaxed); }

// ---------------------------------------------------------------------------------------------------
// Making handles

SInt16 CAudioFile::CreateAudioFile(CAudioFile** outFile, const FSRef* inFile, UInt8 inWithOverview,
                                   UInt16 inProperties, UInt8 inRaw, CAudioFilePrms* inRawPrms) {
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (outFile == nullptr || inFile == nullptr || factory == nullptr) return kNilResult;
  // The factory may resolve the reference it is given; the caller's stays as it is.
  FSRef file = *inFile;
  return factory->GetAudioFileFromFile(outFile, &file, inWithOverview, inProperties, 1, 1, inRaw, inRawPrms);
}

SInt16 CAudioFile::CreateAudioFile(CAudioFile** outFile, CAudioFile* inOther, UInt8 inWithOverview,
                                   UInt16 inProperties, UInt8 inRaw, CAudioFilePrms* inRawPrms) {
  if (inOther == nullptr) return kNilResult;
  FSRef file;
  // The new handle is made from the other's file on disk, so the other must have a physical file
  // that can name it; otherwise its error is returned and outFile is not touched.
  if (const SInt16 err = inOther->GetSpecifier(&file); err != noErr) return err;
  return CreateAudioFile(outFile, &file, inWithOverview, inProperties, inRaw, inRawPrms);
}

// ---------------------------------------------------------------------------------------------------
// Life

CAudioFile::CAudioFile() : CReceiver(nullptr) {}

CAudioFile::~CAudioFile() {
  // Goes first, while the handle is still whole, because it takes the handle off the file's list
  // of receivers. Without a file it only returns a code, which does not matter here.
  ReleasePhysicalFile();
  delete mCycle;
  delete mProcessor;
}

SInt16 CAudioFile::ListenToMessageFromController(SInt32 inMessage, void*) {
  // The message reaches the handle because Initialize made it a receiver of the physical file.
  // When an edit ends, the sync buffers are reset, since they may hold samples from before the
  // edit.
  if (inMessage == CPhEditableFile::kMsgEditEnded && mPhysicalFile != nullptr) ResetSyncAudioBuffers(true);
  return noErr;
}

// May be called again on a handle in use. If the cycle or the processor cannot be allocated, the
// result is an error but the physical file stays attached, until the destructor or another call
// lets it go.
SInt16 CAudioFile::Initialize(CPhysicalFile* inFile, UInt16 inProperties) {
  if (inFile == nullptr) return kNilResult;
  mProperties = inProperties & kPropertiesMask;
  // Only a different file is let go of. For the same file the block below is skipped too, so that
  // the handle never holds two references or is listed twice as a receiver.
  if (mPhysicalFile != nullptr && mPhysicalFile != inFile) ReleasePhysicalFile();
  if (mPhysicalFile == nullptr) {
    mPhysicalFile = inFile;
    AddRefToPhysicalFile();
    mPhysicalFile->AddReceiver(this);
  }
  // Both are made anew on every call, so a cycle set before is lost even when the file stays the
  // same.
  delete mCycle;
  mCycle = new (std::nothrow) CAudioLoop;
  delete mProcessor;
  mProcessor = tph::MakeAudioFileProcessor();
  if (mCycle == nullptr || mProcessor == nullptr) return kNilResult;
  return noErr;
}

SInt16 CAudioFile::AddRefToPhysicalFile() {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  mPhysicalFile->AddRef(this);
  return noErr;
}

SInt16 CAudioFile::ReleasePhysicalFile() {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  CPhysicalFile* file = mPhysicalFile;
  // Cleared before the file is released, so that anything called back on the way finds a handle
  // without a file, and a second call returns kResultMissingObject instead of releasing twice.
  mPhysicalFile = nullptr;
  // The inner handle's reference does not count: the physical file is going, not being let go of.
  const bool counted = static_cast<CAudioFile*>(file->GetInnerHandle()) != this;
  // Detached first: the release may delete the file.
  file->RemoveReceiver(this);
  file->Release(this);
  // The factory drops its listed reference once no other handle views the file (its answer is no
  // failure of the handle's).
  if (counted && CAudioFileFactory::GetAudioFileFactory() != nullptr)
    CAudioFileFactory::GetAudioFileFactory()->ReleasePhysicalFile(file);
  return noErr;
}

SInt16 CAudioFile::DeleteFile(const FSSpec* inFile) {
  if (CAudioFileFactory::GetAudioFileFactory() == nullptr) return kNilResult;
  return CAudioFileFactory::DeleteFile(inFile);
}

// ---------------------------------------------------------------------------------------------------
// Forwarded to the physical file

Boolean CAudioFile::CanSave() { return mPhysicalFile != nullptr && mPhysicalFile->CanSave(); }
Boolean CAudioFile::CanSaveIntoOriginal() { return mPhysicalFile != nullptr && mPhysicalFile->CanSaveIntoOriginal(); }
// Resets at once; this version does not wait for any transfer.
void CAudioFile::ResetAudioBuffersWhenTransfersEnd() { ResetAudioBuffers(true); }

// ---------------------------------------------------------------------------------------------------
// Saving

SInt16 CAudioFile::DoSave(CAppSpecificChunk* inChunk) {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  const SInt16 err = mPhysicalFile->DoSave(inChunk);
  FSRef ref;
  // The creator is set only after a good save. The type argument 0 leaves the file type alone, and
  // a failure here is traced but does not turn the saved file into a failed save.
  if (err == noErr && mPhysicalFile->GetOrgFileSpecifier(&ref) == noErr) {
    const OSErr creator = FSChangeCreatorType(&ref, CAudioFileFactory::kProgramCreator, 0);
    if (creator != noErr) DoErrorDebug("CAudioFile::DoSave: the creator could not be set", creator);
  }
  // Done after a failed save as well, unlike in DoSaveAs, where a failed save returns before the
  // reset.
  ResetAudioBuffers(true);
  return err;
}

SInt16 CAudioFile::DoSaveAs(CFURLRef inURL, CAudioFilePrms* inPrms, CAppSpecificChunk* inChunk) {
  if (inURL == nullptr || inPrms == nullptr) return kNilResult;
  if (mPhysicalFile == nullptr) {
    ResetAudioBuffers(true);
    return kResultMissingObject;
  }
  const SInt16 err = mPhysicalFile->DoSaveAs(inURL, inPrms, inChunk);
  if (err != noErr) return err;
  ResetAudioBuffers(true);
  return noErr;
}

// Writes another file while the handle keeps viewing its own, so no buffers are reset here.
SInt16 CAudioFile::DoSaveACopyAs(CFURLRef inURL, CAudioFilePrms* inPrms, UInt8 inMix, CAppSpecificChunk* inChunk) {
  if (inURL == nullptr) return kNilResult;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  return mPhysicalFile->DoSaveACopyAs(inURL, inPrms, inMix, inChunk);
}

SInt16 CAudioFile::DoSaveACopyAs(CFURLRef inURL, CAppSpecificChunk* inChunk) {
  if (inURL == nullptr) return kNilResult;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // GetAudioFilePrms hands over an object that the caller must release; the unique_ptr does so on
  // every way out. The copy thus gets the file's own format, without a mix.
  std::unique_ptr<CAudioFilePrms, ReleaseObject> prms(GetAudioFilePrms());
  if (!prms) return kNilResult;
  return DoSaveACopyAs(inURL, prms.get(), 0, inChunk);
}

SInt16 CAudioFile::DoSaveAudioSelectionAs(CFURLRef inURL, CAudioSelection* inRange, CAudioFilePrms* inPrms,
                                          UInt32 inChannelMode, CAppSpecificChunk* inChunk) {
  if (inURL == nullptr || inRange == nullptr || mPhysicalFile == nullptr) return kNilResult;
  // The channel count is changed below, so the work is done on a copy and the caller's parameters
  // stay as they were. Without parameters the file's own are taken, and either object is released
  // in the same way.
  std::unique_ptr<CAudioFilePrms, ReleaseObject> prms(inPrms != nullptr ? new (std::nothrow) CAudioFilePrms(*inPrms)
                                                                        : GetAudioFilePrms());
  if (!prms) return kNilResult;
  UInt8 mix = 0;
  // Mode 1 or 2 asks for a mix to that many channels: mode 2 gives two channels with mix 1. Any
  // other mode does not mix: a selection on channel 0 or 1 is saved as one channel, and a
  // selection with channel 2 or more keeps the count of the parameters.
  if (inChannelMode == 1 || inChannelMode == 2) {
    prms->SetNumOfChannels(UInt16(inChannelMode));
    mix = 1;
  } else if (inRange->GetChannel() < 2) {
    prms->SetNumOfChannels(1);  // the selected channel itself
  }
  return mPhysicalFile->DoSaveAudioSelectionAs(inURL, prms.get(), inRange, mix, inChunk);
}

SInt16 CAudioFile::DoExportRegionList(unsigned char*, CRegionManager*) { return noErr; }

Boolean CAudioFile::IsDirty() { return mPhysicalFile != nullptr && mPhysicalFile->IsDirty(); }

void CAudioFile::SetDirty(Boolean inFlag) {
  if (mPhysicalFile != nullptr) mPhysicalFile->SetDirty(inFlag);
}

Boolean CAudioFile::AreAudioFilePrmsDirty() {
  return mPhysicalFile != nullptr && mPhysicalFile->AreAudioFilePrmsDirty() != 0;
}

Boolean CAudioFile::AreAudioFileSamplesDirty() {
  return mPhysicalFile != nullptr && mPhysicalFile->AreAudioFileSamplesDirty() != 0;
}

SInt16 CAudioFile::SetAudioFilePrms(CAudioFilePrms* inPrms) {
  return mPhysicalFile != nullptr ? mPhysicalFile->SetAudioFilePrms(inPrms) : SInt16(kResultMissingObject);
}

// The caller has to release the result, as the methods of this class do, and must expect null from
// a handle without a file.
CAudioFilePrms* CAudioFile::GetAudioFilePrms() {
  return mPhysicalFile != nullptr ? mPhysicalFile->GetAudioFilePrms() : nullptr;
}

// Without a file the answer is the code '****', not 0.
OSType CAudioFile::GetAudioFileType() { return mPhysicalFile != nullptr ? mPhysicalFile->GetAudioFileType() : '****'; }

UInt32 CAudioFile::GetSampleDataFileOffset() {
  return mPhysicalFile != nullptr ? mPhysicalFile->GetSampleDataFileOffset() : 0;
}

UInt16 CAudioFile::GetNumOfBitsPerSample() {
  return mPhysicalFile != nullptr ? mPhysicalFile->GetNumOfBitsPerSample() : 0;
}

UInt32 CAudioFile::GetNumOfBytesPerSample() {
  return mPhysicalFile != nullptr ? mPhysicalFile->GetNumOfBytesPerSample() : 0;
}

Boolean CAudioFile::GetAre32BitsFloats() { return mPhysicalFile != nullptr && mPhysicalFile->GetAre32BitsFloats(); }
UInt16 CAudioFile::GetNumOfChannels() { return mPhysicalFile != nullptr ? mPhysicalFile->GetNumOfChannels() : 0; }
UInt32 CAudioFile::GetNumOfFrames() { return mPhysicalFile != nullptr ? mPhysicalFile->GetNumOfFrames() : 0; }
float CAudioFile::GetSamplingFreq() { return mPhysicalFile != nullptr ? mPhysicalFile->GetSamplingFreq() : 0.0f; }

void CAudioFile::SetSamplingFreq(float inRate) {
  if (mPhysicalFile != nullptr) mPhysicalFile->SetSamplingFreq(inRate);
}

SInt32 CAudioFile::GetByteOrder() { return mPhysicalFile != nullptr ? mPhysicalFile->GetByteOrder() : 0; }

SInt16 CAudioFile::SetBPMTempo(float inTempo) {
  return mPhysicalFile != nullptr ? mPhysicalFile->SetBPMTempo(inTempo) : SInt16(kResultMissingObject);
}

float CAudioFile::GetBPMTempo() { return mPhysicalFile != nullptr ? mPhysicalFile->GetBPMTempo() : 0.0f; }

SInt16 CAudioFile::GetAudioLoop(CAudioLoop* outLoop) {
  return mPhysicalFile != nullptr ? mPhysicalFile->GetAudioLoop(outLoop) : SInt16(kResultMissingObject);
}

SInt16 CAudioFile::SetAudioLoop(CAudioLoop* inLoop) {
  return mPhysicalFile != nullptr ? mPhysicalFile->SetAudioLoop(inLoop) : SInt16(kResultMissingObject);
}

SInt16 CAudioFile::LoadAudioFileHeader() {
  return mPhysicalFile != nullptr ? mPhysicalFile->LoadAudioFileHeader() : SInt16(kResultMissingObject);
}

SInt16 CAudioFile::SaveAudioFileHeader() {
  return mPhysicalFile != nullptr ? mPhysicalFile->SaveAudioFileHeader() : SInt16(kResultMissingObject);
}

SInt16 CAudioFile::SaveAppChunk(CAppSpecificChunk* inChunk) {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // The result goes to DoErrorByCode whether it is good or bad, and is then returned, so the
  // caller still decides what follows.
  const SInt16 err = mPhysicalFile->SaveAppChunk(inChunk);
  DoErrorByCode(err, false);
  return err;
}

SInt16 CAudioFile::SaveAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  const SInt16 err = mPhysicalFile->SaveAdaptecCDInfo(inChunk);
  DoErrorByCode(err, false);
  return err;
}

SInt16 CAudioFile::LoadAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  // A null chunk is refused here with the same code as a missing file, while the two saving calls
  // above pass their chunk on as it is.
  if (mPhysicalFile == nullptr || inChunk == nullptr) return kResultMissingObject;
  const SInt16 err = mPhysicalFile->LoadAdaptecCDInfo(inChunk);
  DoErrorByCode(err, false);
  return err;
}

CAppSpecificChunk* CAudioFile::LoadAppChunk() {
  return mPhysicalFile != nullptr ? mPhysicalFile->LoadAppChunk() : nullptr;
}

UInt64 CAudioFile::Frames2BytesOffset(UInt32 inFrames) {
  if (mPhysicalFile == nullptr) return 0;
  // The position in the file is the start of the sound data plus the size of the frames: with the
  // sound starting at byte 44 and frames that take 400 bytes, it is 444. Without a file the answer
  // is 0, unlike the two conversions below.
  return mPhysicalFile->GetOrgFileSoundStartMarker() + mPhysicalFile->Frames2Bytes(inFrames);
}

UInt64 CAudioFile::Frames2Bytes(UInt32 inFrames) {
  // The error value is made as a 32-bit unsigned number and only then widened, so a caller sees
  // 4294957051 and not a negative number. It has to be compared with that value, as the result
  // type has no room for an error code.
  return mPhysicalFile != nullptr ? mPhysicalFile->Frames2Bytes(inFrames) : kNoFileConversion;
}

UInt32 CAudioFile::Bytes2Frames(UInt64 inBytes) {
  return mPhysicalFile != nullptr ? mPhysicalFile->Bytes2Frames(inBytes) : kNoFileConversion;
}

Boolean CAudioFile::HasGraphicOverview() { return mPhysicalFile != nullptr && mPhysicalFile->HasGraphicOverview(); }

SInt16 CAudioFile::GetOverviews(COverviewBuffer* outOverview, UInt32 inCount) {
  return mPhysicalFile != nullptr ? mPhysicalFile->GetOverviews(outOverview, inCount)
                                  : SInt16(kResultMissingObject);
}

SInt16 CAudioFile::RebuildGraphicOverview(UInt32 inFirstFrame, UInt32 inLastFrame) {
  return mPhysicalFile != nullptr ? mPhysicalFile->RebuildGraphicOverview(inFirstFrame, inLastFrame)
                                  : SInt16(kResultMissingObject);
}

SInt16 CAudioFile::ReadASyncFadedInto(float** ioBuffers, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                                      FadedRead& ioFade) {
  // The frames land in ioBuffers first, which serve as a workspace; they must have room for two
  // channels of inFrames each.
  const SInt16 result = ReadASync(ioBuffers, 2, inFrames, outFramesRead, inPosition, 0, 1);
  // The mix depends on the count that was read and not on the result, so frames that arrived
  // before an error are still mixed. With a null outFramesRead the count is unknown and nothing is
  // mixed.
  const UInt32 read = outFramesRead != nullptr ? *outFramesRead : 0;
  if (read > 0 && ioBuffers != nullptr)
    for (UInt16 c = 0; c < 2; ++c) {
      // With write set the faded samples replace what the mix buffer holds, otherwise they are
      // added to it. The first source of a mix therefore writes and the later ones add.
      const float peak = ioFade.write ? CNumericalUtilities::MultiplyCopySamplesGetMaxAbs(ioFade.gains, ioBuffers[c],
                                                                                         ioFade.mix[c], SInt32(read))
                                      : CNumericalUtilities::MultiplyAddSamplesGetMaxAbs(ioFade.gains, ioBuffers[c],
                                                                                        ioFade.mix[c], SInt32(read));
      // The peak only grows from call to call: 0.5 followed by a block with 0.3 stays 0.5. Whoever
      // starts a new measurement has to reset it.
      ioFade.peaks[c] = std::max(ioFade.peaks[c], peak);
    }
  return result;
}

SInt16 CAudioFile::GetData(float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                           const char* inData, UInt32 inDataLength, UInt32 inDataOffset, UInt32* outFramesRead,
                           UInt8 inAdd) {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  return mPhysicalFile->GetData(ioBuffers, inChannels, inFrames, inBufferOffset, inData, inDataLength, inDataOffset,
                                outFramesRead, inAdd);
}

SInt16 CAudioFile::PutData(float** inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                           char* outData, UInt32 inDataOffset, UInt8 inDither) {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  return mPhysicalFile->PutData(inBuffers, inChannels, inFrames, inBufferOffset, outData, inDataOffset, inDither);
}

// ---------------------------------------------------------------------------------------------------
// The file and its names

SInt16 CAudioFile::GetSpecifier(FSSpec& outSpec) {
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  return mPhysicalFile->GetOrgFileSpecifier(outSpec);
}

SInt16 CAudioFile::GetSpecifier(FSRef* outRef) {
  // A null pointer is a wrong argument and gets its own code, before the missing file is looked
  // at.
  if (outRef == nullptr) return kResultBadValue;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  return mPhysicalFile->GetOrgFileSpecifier(outRef);
}

CFStringRef CAudioFile::GetName() {
  FSRef ref;
  if (GetSpecifier(&ref) != noErr) return nullptr;
  return CXFileUtilities::FSRefGetName(&ref);
}

CFStringRef CAudioFile::GetFullPathName() {
  FSRef ref;
  if (GetSpecifier(&ref) != noErr) return nullptr;
  return CXFileUtilities::FSRefGetFullPathName(&ref);
}

SInt16 CAudioFile::GetFullPathName(unsigned char* outPath) {
  if (outPath == nullptr) return kNilResult;
  // Emptied first by its length byte, so that after an error from GetSpecifier the caller holds an
  // empty path and not old bytes.
  outPath[0] = 0;
  FSSpec spec;
  const SInt16 err = GetSpecifier(spec);
  if (err != noErr) return err;
  return CFileUtilities::GetFullFilePathName(&spec, outPath);
}

// ---------------------------------------------------------------------------------------------------
// The handle's own

SInt16 CAudioFile::SetCycle(UInt32 inStart, UInt32 inEnd) {
  if (mCycle == nullptr) {
    DoErrorDebug("CAudioFile::SetCycle failed", kResultMissingObject);
    return kResultMissingObject;
  }
  // The cycle belongs to this handle, so two handles on one file can each have their own; the loop
  // stored in the file is set by SetAudioLoop. The handle needs Initialize first, or there is no
  // cycle to set.
  mCycle->SetLoop(inStart, inEnd, kLoopForward);
  return noErr;
}

SInt16 CAudioFile::GetCycle(UInt32* outStart, UInt32* outEnd) {
  if (mCycle == nullptr) {
    DoErrorDebug("CAudioFile::GetCycle failed", kResultMissingObject);
    return kResultMissingObject;
  }
  // Either pointer may be null when the caller wants only one end.
  if (outStart != nullptr) *outStart = mCycle->GetLoopStart();
  if (outEnd != nullptr) *outEnd = mCycle->GetLoopEnd();
  return noErr;
}

SInt16 CAudioFile::GetAudioMidiPrms(CAudioMidiPrms* outPrms) {
  if (outPrms == nullptr) return kNilResult;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // The values are read from a copy of the file's parameters, which is released again before
  // returning.
  CAudioFilePrms* copy = GetAudioFilePrms();
  if (copy == nullptr) return kNilResult;
  copy->GetAudioMidiPrms(outPrms);
  copy->Release(nullptr);
  return noErr;
}

SInt16 CAudioFile::SetAudioMidiPrms(CAudioMidiPrms* inPrms) {
  if (inPrms == nullptr) return kNilResult;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  CAudioFilePrms* copy = GetAudioFilePrms();
  if (copy == nullptr) return kNilResult;
  copy->SetAudioMidiPrms(inPrms);
  // Changing the copy does not reach the file, so it has to be set back. As the copy started from
  // the current parameters, the rest of them goes back unchanged.
  const SInt16 err = SetAudioFilePrms(copy);
  copy->Release(nullptr);
  return err;
}

SInt16 CAudioFile::GetAudioFilePeakStatistic(CAudioSelection* inRange, PeakStatistics* outStatistics) {
  // The processor is missing until Initialize has succeeded; outStatistics is not checked here but
  // passed on to it.
  if (inRange == nullptr || mProcessor == nullptr) {
    DoErrorDebug("CAudioFile::GetAudioFilePeakStatistic failed", kNilResult);
    return kNilResult;
  }
  const SInt16 err = mProcessor->GetAudioFilePeakStatistic(this, inRange, outStatistics);
  if (err != noErr) DoErrorDebug("CAudioFile::GetAudioFilePeakStatistic failed", err);
  return err;
}

// ---------------------------------------------------------------------------------------------------
// Zero crossings

Boolean CAudioFile::GetNextZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inMaxDistance) {
  return FindZeroCrossing(inFrom, outFound, inMaxDistance, 1);
}

Boolean CAudioFile::GetPrevZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inMaxDistance) {
  return FindZeroCrossing(inFrom, outFound, inMaxDistance, -1);
}

// Walks away from inFrom block by block, forward for a positive direction and backward otherwise,
// until a channel crosses zero, the file ends or the distance is used up. outFound starts as
// inFrom and changes only on success, so after a false result it still holds the start.
Boolean CAudioFile::FindZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inMaxDistance, SInt16 inDirection) {
  if (outFound == nullptr) return false;
  *outFound = inFrom;
  const bool forward = inDirection > 0;
  const UInt32 frames = GetNumOfFrames();
  // Kept in 64 bits, so that sums and differences with frame numbers can neither wrap around nor
  // lose their sign.
  SInt64 distance = inMaxDistance;
  if (forward && distance < 0) distance = SInt64(frames) - inFrom;
  // A negative distance means as far as the file goes. Backward, a larger one is cut to inFrom:
  // from frame 300 a distance of 1000 becomes 300, which ends the search at frame 0.
  if (!forward && (distance < 0 || distance > inFrom)) distance = inFrom;
  if (inFrom > frames) return false;
  const UInt16 channels = GetNumOfChannels();
  if (channels > 2) {
    DoErrorDebug("CAudioFile::GetNearestZeroCrossing: more than two channels", kResultRefused);
    return false;
  }
  // At the end going forward, or at frame 0 going backward, there is nothing left to read.
  if (channels == 0 || (forward ? inFrom == frames : inFrom == 0)) return false;

  std::unique_ptr<float[]> storage(new (std::nothrow) float[size_t(channels) * kZeroCrossingBlockFrames]);
  if (!storage) {
    DoErrorDebug("CAudioFile::GetNearestZeroCrossing failed", kNilResult);
    return false;
  }
  // One allocation is split into a block for each channel. For a mono file both pointers are the
  // same, and the second is not used by the loop over the channels.
  float* buffers[2] = {storage.get(), storage.get() + (channels == 2 ? kZeroCrossingBlockFrames : 0)};
  // A short rest of the file shortens the blocks from the start, so the first read never asks for
  // more than there is.
  const UInt32 blockLength = std::min(kZeroCrossingBlockFrames, forward ? frames - inFrom : inFrom);
  SInt64 position = inFrom;
  bool success = false;
  bool stop = false;
  do {
    // The last block reaches the end (or the start) of the file, which counts as a crossing.
    const UInt32 left = forward ? UInt32(frames - position) : UInt32(position);
    UInt32 length = blockLength;
    if (left < blockLength) {
      length = left;
      success = true;
      stop = true;
    }
    UInt32 read = 0;
    const SInt16 err = ReadSync(buffers, channels, length, &read, UInt32(position), 0, inDirection);
    // Fewer frames than asked count as a failure even with a good result code, because the rest of
    // the buffer would hold no samples of this block; such a case is traced as eofErr.
    if (err != noErr || read != length) {
      // A failed read finds nothing: the position found so far is not trusted.
      DoErrorDebug("CAudioFile::GetNearestZeroCrossing failed", err != noErr ? err : SInt16(eofErr));
      return false;
    }
    UInt32 step = length;
    for (UInt16 c = 0; c < channels; ++c) {
      // Starts at the full block, and the smallest index of the channels becomes the step, so the
      // crossing nearest to the start wins. With crossings at 40 and 12 the step is 12: position
      // 1000 becomes 1012 going forward and 988 going backward.
      UInt32 index = length;
      if (CNumericalUtilities::GetZeroCrossing(buffers[c], length, &index)) {
        success = true;
        stop = true;
      }
      step = std::min(step, index);
    }
    // The distance is compared only after a whole block, so it ends the walk between blocks and
    // does not cut a block short. A crossing found in the last block can thus lie a little beyond
    // it.
    position = forward ? position + step : std::max<SInt64>(position - step, 0);
  } while (!stop && (forward ? position < SInt64(inFrom) + distance : position > SInt64(inFrom) - distance));
  if (success) *outFound = UInt32(position);
  return success;
}

// ---------------------------------------------------------------------------------------------------
// Writing and waiting

SInt16 CAudioFile::SaveEditASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                                 UInt8 inDither) {
  // The edit and the original variants differ only in the flag they pass on: true for edit, false
  // for original. The synchronous pair below also takes the position to write to, which the
  // asynchronous pair has no argument for.
  return SaveASync(inBuffers, inChannels, inFrames, outWritten, true, inDither);
}

SInt16 CAudioFile::SaveOrigASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                                 UInt8 inDither) {
  return SaveASync(inBuffers, inChannels, inFrames, outWritten, false, inDither);
}

SInt16 CAudioFile::SaveEditSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                                UInt32 inPosition, UInt8 inDither) {
  return SaveSync(inBuffers, inChannels, inFrames, outWritten, inPosition, true, inDither);
}

SInt16 CAudioFile::SaveOrigSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                                UInt32 inPosition, UInt8 inDither) {
  return SaveSync(inBuffers, inChannels, inFrames, outWritten, inPosition, false, inDither);
}

// This class keeps no writing position and has nothing to wait for, so these calls answer at once,
// with 0 or with success.
UInt32 CAudioFile::GetCurrentWritingPosition() { return 0; }
void CAudioFile::ResetCurrentWritingPosition() {}
SInt16 CAudioFile::WaitForIOASyncCompletition(UInt32) { return noErr; }

// ---------------------------------------------------------------------------------------------------
// Undo

SInt16 CAudioFile::PrepareUndoSelf(CUndoRedoAction* inAction) {
  // The checks inside throw, and CatchAsResult turns that into the result code, so the failure is
  // traced in one place below.
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(mPhysicalFile);
    ThrowIfNil_(mCycle);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    // The length of the cycle's block is known only after it is written. Its place is remembered
    // here, a 0 is written to hold it, and UpdateBlockLength fills it in later; the physical
    // file's own undo data comes after the block.
    const SInt64 lengthField = stream->GetMarker();
    *stream << UInt32(0);
    UInt32 written = 0;
    ThrowIfOSErr_(mCycle->WriteToStream(stream, &written));
    ThrowIfOSErr_(UpdateBlockLength(stream, UInt32(lengthField)));
    return mPhysicalFile->PrepareUndo(inAction);
  });
  if (err != noErr) DoErrorDebug("CAudioFile::PrepareUndoSelf failed", err);
  return err;
}

SInt16 CAudioFile::DoUndoSelf(CUndoRedoAction* inAction) {
  // Held over the whole undo, so that the cycle and the file change together for others who take
  // the lock. The checks inside report through CatchAsResult, so Unlock below is reached after
  // they fail too.
  Lock();
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(mPhysicalFile);
    ThrowIfNil_(mCycle);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    UInt32 read = 0;
    // The cycle is read before the physical file takes its turn, in the order in which
    // PrepareUndoSelf wrote them. If the file's undo then fails, the cycle has already changed.
    ThrowIfOSErr_(mCycle->ReadFromStream(stream, &read));
    return mPhysicalFile->DoUndo(inAction);
  });
  Unlock();
  if (err != noErr) DoErrorDebug("CAudioFile::DoUndoSelf failed", err);
  return err;
}

SInt16 CAudioFile::DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) {
  // The cycle's part of the undo data lies in the action's stream, so the handle has nothing of
  // its own to free and only the physical file is asked.
  if (inAction == nullptr || mPhysicalFile == nullptr) return kNilResult;
  return mPhysicalFile->DisposeUndoRedoAction(inAction);
}
