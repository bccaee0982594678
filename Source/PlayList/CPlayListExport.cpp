// The PlayList rendered into a file: an export as an audio file or a CD image, the resampling of a
// temporary image to the file's rate, and the burn of the PlayList as an audio CD.
//
// An export renders what playback renders (every region with its sends, fades and gain, then the
// PlayList's sends), never the master bus: from frame 0 to the PlayList's end in blocks of 8192 frames
// read synchronously, while the PlayList is locked (the audio thread skips it meanwhile). A file at
// another rate than the PlayList's first takes the render at the PlayList's rate in a temporary 32-bit
// float image, which the converter then brings to the file's rate; the CD-track positions of a burn are
// converted the same way, to the image's frames.
//
// A CD image keeps its CD tracks as markers: a CD index marker at each track's start and, for a track with
// a pause, a CD pause marker where that pause begins, each under its type's default name ("CD Index
// Marker", "CD Pause Marker"), since a file keeps a marker's name and position only. A burn of the image
// file finds its tracks by these names again.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CAudioFileSave.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Streams/CXStream.h"
#include "PlayList/CAudioCDROMBurnList.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CBurnListStream.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListValues.h"
#include "Core/Text/CXString.h"

using namespace playlist;

namespace {

constexpr UInt32 kExportBlockFrames = 8192;
constexpr float kCDRate = 44100.0f;

template <class Object>
struct Released {
  Object* object = nullptr;
  explicit Released(Object* inObject) : object(inObject) {}
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (object) object->Release(nullptr);
  }
};

// The filter of a quality: the stop-band attenuation in dB and the transition width at 44100 Hz.
void FilterOf(SInt32 inQuality, float* outAttenuation, float* outWidth) {
  switch (inQuality) {
    case 1:
    case 2:
      *outAttenuation = 50.0f, *outWidth = 1500.0f / 44100.0f;
      return;
    case 3:
      *outAttenuation = 60.0f, *outWidth = 1000.0f / 44100.0f;
      return;
    case 4:
      *outAttenuation = 70.0f, *outWidth = 500.0f / 44100.0f;
      return;
    default:
      *outAttenuation = 90.0f, *outWidth = 500.0f / 44100.0f;
      return;
  }
}

void SetFrames(CAudioFile* ioFile, UInt32 inFrames) {
  Released<CAudioFilePrms> prms(ioFile->GetAudioFilePrms());
  ThrowIfNil_(prms.object);
  prms.object->SetNumOfFrames(inFrames);
  ThrowIfOSErr_(ioFile->SetAudioFilePrms(prms.object));
}

// A frame of the PlayList as a frame of an image at another rate.
UInt32 ImageFrame(UInt32 inFrame, double inRatio) {
  return inRatio == 1.0 ? inFrame : ClampFrames(SInt64(std::llround(double(inFrame) * inRatio)));
}

}  // namespace

SInt16 CPlayList::SaveCDTrackMarkers(CAudioFile* ioFile, double inImageRate) {
  const double rate = GetCurrentSampleRate();
  const double ratio = rate > 0.0 ? inImageRate / rate : 1.0;
  CAppSpecificChunk chunk(1);
  const auto add = [&](UInt32 inType, SInt32 inID, UInt32 inFrame) {
    const MarkerPositionParams marker{inID, 2, ImageFrame(inFrame, ratio), CAudioMarker::GetDefaultName(inType),
                                      nullptr};
    ThrowIfOSErr_(chunk.AddMarkerData(marker));
  };
  return CatchAsResult([&]() -> SInt16 {
    for (UInt32 index = 1; index <= GetCDTracksCount(); ++index) {
      const SInt32 id = CDIndexToCDTrackID(SInt32(index));
      const UInt32 start = GetCDTrackStart(id);
      const UInt32 pause = GetCDTrackPause(id);
      // A pause is a stretch of the image before the start; one reaching before the image's first frame
      // (the first track's lead-in) has no place to be marked.
      if (pause > 0 && pause <= start) add(kMarkerCDPause, id, start - pause);
      add(kMarkerCDIndex, id, start);
    }
    const SInt16 err = ioFile->SaveAppChunk(&chunk);
    // A format without markers keeps the samples only.
    return err == kResultNotImplemented ? SInt16(0) : err;
  });
}

SInt16 CPlayList::DoExportPlayList(CAudioFile* inFile, UInt8 inCDImage, void*) {
  if (!inFile) return kNil;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    Released<CAudioFilePrms> target(inFile->GetAudioFilePrms());
    ThrowIfNil_(target.object);
    const float rate = GetCurrentSampleRate();
    if (!(rate > 0.0f)) Throw_(kResultBadValue);
    const UInt8 dither = GetPLDitherOnCDImage() ? 1 : 0;
    if (target.object->GetSamplingFreq() != rate) {
      // At the PlayList's rate into a temporary image first, then converted into the file.
      CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
      ThrowIfNil_(factory);
      CAudioFilePrms image(*target.object);
      image.SetSamplingFreq(rate);
      image.SetFileType('WAVE');
      image.SetBitPerSample(32);
      image.Set32BitsAreFloats(1);
      image.SetNumOfFrames(0);
      // The image is a file of its own in the temporary folder, written whole, read by the converter and
      // removed again.
      CFURLRef tempURL = factory->GetTempFileCFURL(0);
      ThrowIfNil_(tempURL);
      CAudioFileSave tempSave;
      SInt16 err = tempSave.Begin(tempURL, &image, nullptr);
      CFRelease(tempURL);
      if (err == 0) err = RenderInto(tempSave.GetAudioFile(), 0);
      if (err == 0) err = tempSave.Commit();
      ThrowIfOSErr_(err);
      FSRef tempRef = tempSave.GetPlace();
      CAudioFile* temp = nullptr;
      err = CAudioFile::CreateAudioFile(&temp, &tempRef, 0, CAudioFile::kSyncReading, 0, nullptr);
      if (err == 0 && temp != nullptr) {
        err = DoResampleTempImage(temp, inFile, 0);
        temp->Release(nullptr);
      }
      FSDeleteObject(&tempRef);
      if (err == 0 && inCDImage) err = SaveCDTrackMarkers(inFile, target.object->GetSamplingFreq());
      return err;
    }
    SInt16 err = RenderInto(inFile, dither);
    if (err == 0 && inCDImage) err = SaveCDTrackMarkers(inFile, rate);
    return err;
  });
  if (result != 0) DoErrorDebug("CPlayList::DoExportPlayList FAILED", result);
  return result;
}

SInt16 CPlayList::RenderInto(CAudioFile* ioFile, UInt8 inDither) {
  return CatchAsResult([&]() -> SInt16 {
    Released<CAudioFilePrms> prms(ioFile->GetAudioFilePrms());
    ThrowIfNil_(prms.object);
    const UInt16 channels = std::clamp<UInt16>(prms.object->GetNumOfChannels(), 1, 2);
    const LockGuard lock(*this);
    if (!mInitialized || !GetAudioBufferSet(0) || !GetAudioBufferSet(1)) Throw_(kResultBuffersNotAllocated);
    std::vector<float> left(kExportBlockFrames), right(kExportBlockFrames);
    float* out[2] = {left.data(), right.data()};
    const UInt32 total = mTotalLength;
    const float rate = GetCurrentSampleRate();
    for (UInt32 position = 0; position < total;) {
      const UInt32 n = std::min(kExportBlockFrames, total - position);
      std::fill(left.begin(), left.begin() + n, 0.0f);
      std::fill(right.begin(), right.begin() + n, 0.0f);
      RenderSpan(position, n, out, 0, n, channels, 0, 1.0, rate, 0);
      UInt32 written = 0;
      ThrowIfOSErr_(ioFile->SaveOrigSync(out, channels, n, &written, position, inDither));
      if (written != n) Throw_(ioErr);
      position += n;
    }
    SetFrames(ioFile, total);
    return 0;
  });
}

SInt16 CPlayList::DoResampleTempImage(CAudioFile* inSource, CAudioFile* inDestination, SInt32 inQuality) {
  if (!inSource || !inDestination) return kNil;
  return CatchAsResult([&]() -> SInt16 {
    Released<CAudioFilePrms> destination(inDestination->GetAudioFilePrms());
    ThrowIfNil_(destination.object);
    auto* selection = new CAudioSelection(2, 0, inSource->GetNumOfFrames());
    auto* edit = new CEPrmsResample();
    Released<CEPrmsResample> heldEdit(edit);
    edit->mAudioSelection = selection;
    edit->mNewRate = destination.object->GetSamplingFreq();
    edit->mLinear = 0;
    FilterOf(inQuality, &edit->mAttenuation, &edit->mTransitionWidth);
    edit->mDither = GetPLDitherOnCDImage() ? 1 : 0;
    edit->mWriteDirect = 1;
    CAFProcessorOpPrms op;
    CAudioFile* source = inSource;
    CAudioFile* target = inDestination;
    SInt16 err = op.Initialize(edit, &source, 1, &target, 1);
    UInt32 frames = 0;
    if (err == 0) {
      CAudioFileProcessor* processor = tph::MakeAudioFileProcessor();
      ThrowIfNil_(processor);
      err = processor->DoProcess(kOpCodeResample, &op, &frames);
      delete processor;
    }
    op.Dispose();
    edit->mAudioSelection = nullptr;
    selection->Release(nullptr);
    ThrowIfOSErr_(err);
    SetFrames(inDestination, frames);
    return 0;
  });
}

// --- The burn ---

SInt16 CPlayList::WriteBurnList(CXStream* inStream, const FSRef& inImage, double inImageRate) {
  if (!inStream) return kNil;
  return CatchAsResult([&]() -> SInt16 {
    UInt8 path[4096] = {0};
    ThrowIfOSErr_(FSRefMakePath(&inImage, path, sizeof path));
    const double rate = GetCurrentSampleRate();
    const double ratio = rate > 0.0 ? inImageRate / rate : 1.0;
    std::vector<CCDBurnRecord> records;
    for (UInt32 index = 1; index <= GetCDTracksCount(); ++index) {
      const SInt32 id = CDIndexToCDTrackID(SInt32(index));
      CCDBurnRecord record;
      record.imagePath = reinterpret_cast<const char*>(path);
      record.pauseFrames = ImageFrame(GetCDTrackPause(id), ratio);
      record.firstFrame = ImageFrame(GetCDTrackStart(id), ratio);
      record.endFrame = ImageFrame(GetCDTrackEnd(id), ratio);
      CXString isrc;
      if (GetCDTrackISRCCode(id, &isrc) == 0) {
        char text[64] = {0};
        if (CFStringGetCString(isrc.GetStringRef(), text, sizeof text, kCFStringEncodingASCII))
          record.isrc = std::string(text).substr(0, kISRCLength);
      }
      if (record.isrc.size() != kISRCLength) record.isrc.clear();
      record.preEmphasis = GetCDTrackPreemphasis(id);
      record.copyProtected = IsCDTrackCopyProtected(id);
      records.push_back(record);
    }
    return CAudioCDROMBurnList::Write(*inStream, records);
  });
}

SInt16 CPlayList::DoBurnAudioCDROM(CFURLRef inURL, CAudioCDROMBurner* inBurner) {
  if (!inURL || !inBurner) return kNil;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    CAudioFilePrms prms;
    prms.SetFileType('AIFF');
    prms.SetBitPerSample(16);
    prms.SetNumOfChannels(2);
    prms.SetSamplingFreq(kCDRate);
    prms.SetNumOfFrames(0);
    CAudioFileSave save;
    ThrowIfOSErr_(save.Begin(inURL, &prms, nullptr));
    ThrowIfOSErr_(DoExportPlayList(save.GetAudioFile(), 1, nullptr));
    ThrowIfOSErr_(save.Commit());
    CBurnListStream list;
    ThrowIfOSErr_(WriteBurnList(&list, save.GetPlace(), kCDRate));
    ThrowIfOSErr_(list.SetMarker(0, streamFrom_Start));
    return inBurner->DoBurn(&list);
  });
  if (result != 0) DoErrorDebug("CPlayList::DoBurnAudioCDROM FAILED", result);
  return result;
}
