/*
 * Copies a selection of an audio file into a temporary clip file block by block and keeps the one
 * shared instance that holds the clip. FillClipboardWith checks the channels, has
 * CreateNewClipboardFile replace the old clip, then loops over reading the source and writing the
 * clip. The length and the markers follow once the frames are written. Failures inside the copy
 * are thrown and come back as result codes through CatchAsResult, so cleanup rests on destructors.
 */
#include "AudioEngine/CAudioFileClipboard.h"

#include <memory>
#include <new>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CPhysicalFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"

CAudioFileClipboard* gAudioFileClipboard = nullptr;

namespace {

std::atomic<UInt8> sUsesAlsoMarkerData{1};

// The progress bar's texts: string list 6009.
constexpr SInt16 kCopyTitleItem = 5;
constexpr SInt16 kCopyTextItem = 6;
constexpr SInt32 kProgressDelayTicks = 20;
constexpr UInt16 kClipProperties = CAudioFile::kSyncReading | CAudioFile::kASyncReading | CAudioFile::kSyncWriting;

// Parameters are given back through Release instead of delete; unique_ptr skips the call for null.
struct PrmsRelease {
  void operator()(CAudioFilePrms* inPrms) const { inPrms->Release(nullptr); }
};
using HeldPrms = std::unique_ptr<CAudioFilePrms, PrmsRelease>;

// The progress bar of one copy, ended on every exit.
class CopyProgress {
public:
  CopyProgress(CProgressBarUser& inUser, SInt32 inTotal) : mUser(inUser) {
    mUser.ProgressInitialize(inTotal, kProgressDelayTicks, kCopyTitleItem, kCopyTextItem, 0, 1);
    mUser.ProgressStart(0);
  }
  ~CopyProgress() { mUser.ProgressEnd(); }
  CopyProgress(const CopyProgress&) = delete;
  CopyProgress& operator=(const CopyProgress&) = delete;

private:
  CProgressBarUser& mUser;
};

}  // namespace

SInt16 CAudioFileClipboard::CreateAudioFileClipStaticInstance() {
  DisposeAudioFileClipStaticInstance();
  gAudioFileClipboard = new (std::nothrow) CAudioFileClipboard;
  if (gAudioFileClipboard == nullptr) return static_cast<SInt16>(err_NilPointer);
  tph::SetAudioFileClipboard(gAudioFileClipboard);
  return 0;
}

// Both global pointers are cleared before the release, so neither still names the instance while
// its destructor runs. The registered clipboard is cleared only if it is this instance.
void CAudioFileClipboard::DisposeAudioFileClipStaticInstance() {
  if (gAudioFileClipboard == nullptr) return;
  if (tph::GetAudioFileClipboard() == gAudioFileClipboard) tph::SetAudioFileClipboard(nullptr);
  CAudioFileClipboard* instance = gAudioFileClipboard;
  gAudioFileClipboard = nullptr;
  instance->Release(nullptr);
}

CAudioFileClipboard* CAudioFileClipboard::GetAudioFileClipboard() { return gAudioFileClipboard; }

void CAudioFileClipboard::SetClipboardUsesAlsoMarkerData(UInt8 inFlag) { sUsesAlsoMarkerData.store(inFlag); }
UInt8 CAudioFileClipboard::GetClipboardUsesAlsoMarkerData() { return sUsesAlsoMarkerData.load(); }

CAudioFileClipboard::CAudioFileClipboard() = default;

CAudioFileClipboard::~CAudioFileClipboard() {
  if (tph::GetAudioFileClipboard() == this) tph::SetAudioFileClipboard(nullptr);
  ReleaseAllMarkers();
  // The player lets go of its handle before the physical file beneath it is released.
  SetAudioFile(nullptr);
  if (mPhysicalFile != nullptr) mPhysicalFile->Release(this);
  mPhysicalFile = nullptr;
}

UInt32 CAudioFileClipboard::GetClipboardLength() { return GetAudioFile() != nullptr ? GetNumOfFrames() : 0; }

Boolean CAudioFileClipboard::IsClipboardEmpty() { return GetClipboardLength() == 0; }

// The old clip goes before the arguments are checked, so even a call answering err_NilPointer
// leaves the clipboard empty.
SInt16 CAudioFileClipboard::CreateNewClipboardFile(CAudioFilePrms* inPrms) {
  SetAudioFile(nullptr);
  if (mPhysicalFile != nullptr) mPhysicalFile->Release(this);
  mPhysicalFile = nullptr;
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr || inPrms == nullptr) return static_cast<SInt16>(err_NilPointer);
  return CatchAsResult([&]() -> SInt16 {
    // The frame count is zeroed on a copy, leaving the caller's parameters as they were;
    // FillClipboardWith goes on using its own for the final length.
    HeldPrms prms(new CAudioFilePrms(*inPrms));
    prms->SetNumOfFrames(0);
    CPhysicalFile* file = nullptr;
    ThrowIfOSErr_(factory->GetTempPhysicalFile(&file, prms.get(), 0, 0, 0, 0));
    ThrowIfNil_(file);
    // Stored before the handle is made: if that step fails, the next call or the destructor still
    // releases the file.
    mPhysicalFile = file;
    CAudioFile* handle = nullptr;
    ThrowIfOSErr_(factory->GetAudioFileFromPhFile(&handle, mPhysicalFile, kClipProperties));
    ThrowIfNil_(handle);
    SetAudioFile(handle);
    handle->Release(nullptr);
    return 0;
  });
}

void CAudioFileClipboard::SetClipLength(CAudioFilePrms* inPrms, UInt32 inFrames) {
  if (GetAudioFile() == nullptr) return;
  inPrms->SetNumOfFrames(inFrames);
  GetAudioFile()->SetAudioFilePrms(inPrms);
}

SInt16 CAudioFileClipboard::FillClipboardWith(CAudioFile* inSource, CAudioSelection* inSelection,
                                              CMarkerManager* inMarkers) {
  if (inSource == nullptr || inSelection == nullptr) return static_cast<SInt16>(err_NilPointer);
  const UInt32 start = inSelection->GetStart();
  const UInt32 end = inSelection->GetEnd();
  // Also keeps the unsigned subtraction below from wrapping. The old clip is untouched up to here.
  if (end <= start) return 0;
  const UInt32 length = end - start;
  return CatchAsResult([&]() -> SInt16 {
    const UInt16 channels = inSource->GetNumOfChannels();
    // A block must hold at least one frame of every channel.
    if (channels == 0 || channels > kBlockSamples) Throw_(err_AssertFailed);
    HeldPrms prms(inSource->GetAudioFilePrms());
    ThrowIfNil_(prms.get());
    const UInt16 code = inSelection->GetChannel();
    if (code == kChannelSecond && channels < 2) Throw_(kClipNoSecondChannel);
    // Any code other than the two single channels copies every channel.
    const bool all = code != kChannelFirst && code != kChannelSecond;
    const UInt16 clipChannels = all ? channels : 1;
    prms->SetNumOfChannels(clipChannels);
    if (prms->GetAudioFileType() != 'AIFF') prms->SetFileType('AIFF');
    prms->SetByteOrder(kByteOrderBigEndian);
    ThrowIfOSErr_(CreateNewClipboardFile(prms.get()));
    // From here on a failure keeps the clip as far as it was written, without the old clip's markers.
    DoCommand(kCmdRemoveAllGenericMrks, nullptr);

    // Samples are shared out over the source's channels, not the clip's: a stereo source gives
    // 12288 / 2 = 6144 frames a block, even when one channel is copied.
    const UInt32 block = kBlockSamples / channels;
    std::vector<std::vector<float>> samples(channels, std::vector<float>(block));
    std::vector<float*> buffers(channels);
    for (UInt16 c = 0; c < channels; ++c) buffers[c] = samples[c].data();
    // Every source channel is read, but a single-channel copy hands on only the buffer that the
    // channel code indexes.
    float** written = all ? buffers.data() : buffers.data() + code;
    UInt32 done = 0;
    SInt16 answer = 0;
    {
      const CopyProgress progress(*this, SInt32(length / block));
      // Holds done by reference, so its destructor sets the length reached at that moment, on a
      // throw as well as at the normal end. Declared after the progress bar, it runs before the
      // bar ends.
      struct LengthOnExit {
        CAudioFileClipboard& clip;
        CAudioFilePrms* prms;
        const UInt32& frames;
        ~LengthOnExit() { clip.SetClipLength(prms, frames); }
      } lengthOnExit{*this, prms.get(), done};
      SInt32 index = 0;
      while (done < length) {
        // The last block may be shorter: 15000 stereo frames go as 6144, 6144 and 2712.
        const UInt32 frames = std::min(block, length - done);
        UInt32 read = 0;
        answer = inSource->ReadSync(buffers.data(), channels, frames, &read, start + done, 0, 1);
        // Thrown before done advances, so a short block is neither written nor counted in the
        // clip's length.
        if (answer != 0 || read < frames) Throw_(kClipSourceReadFailed);
        UInt32 stored = 0;
        ThrowIfOSErr_(GetAudioFile()->SaveOrigSync(written, clipChannels, read, &stored, done, 0));
        done += read;
        ProgressUpdate(++index);
      }
    }
    // Markers come last, with the clip's length already set. The offset moves them to the clip's
    // start: with start 1000, a marker at 1500 lands at 500.
    if (inMarkers != nullptr && GetClipboardUsesAlsoMarkerData() != 0)
      ThrowIfOSErr_(ImportGenericMarkerList(inMarkers, start, end, -SInt32(start)));
    return answer;
  });
}
