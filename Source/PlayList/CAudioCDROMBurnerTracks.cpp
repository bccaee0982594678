// The burner's tracks: the images opened for a burn, the Disc layer's tracks laid out on whole sectors,
// and the producer that reads their audio on the burn thread.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CXDataUtilities.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Files.h"
#include "PlayList/CAudioCDROMBurner.h"

namespace {

constexpr SInt16 kNil = Code16(err_NilPointer);
constexpr SInt32 kLittleEndianOrder = 1;

// A link to a regular file passes, since stat follows links; a path that cannot be examined counts
// as not regular.
bool IsRegularFile(const std::string& inPath) {
  struct stat info {};
  return ::stat(inPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The dictionaries here are made with the CF type callbacks, so they retain the number and the
// local reference is released at once.
void SetNumber(CFMutableDictionaryRef ioDictionary, CFStringRef inKey, SInt32 inValue) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &inValue);
  CFDictionarySetValue(ioDictionary, inKey, number);
  CFRelease(number);
}

}  // namespace

// Fills mImages with one opened file per burn record, at the same index. It stops at the first
// record that fails; files opened before it stay in the table until ReleaseAudioFiles, which also
// runs at the start of the next call.
SInt16 CAudioCDROMBurner::InitAudioFiles() {
  ReleaseAudioFiles();
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr) return kNil;
  mImages.assign(mBurnList.size(), OpenedImage{});
  for (size_t i = 0; i < mBurnList.size(); ++i) {
    const CCDBurnRecord& record = mBurnList[i];
    // Regular files only: a folder, a FIFO or a device is never opened as an image.
    if (!IsRegularFile(record.imagePath)) return kResultRefused;
    FSRef ref{};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(record.imagePath.c_str()), &ref, nullptr) != noErr)
      return kResultRefused;
    CAudioFile* file = nullptr;
    const SInt16 err = factory->GetAudioFileFromFile(&file, &ref, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr);
    if (err != noErr || file == nullptr) return err != noErr ? err : SInt16(kResultRefused);
    // The file enters the table before its rate and channels are checked, so that a refused image
    // is still released with the others.
    mImages[i].file = file;
    mImages[i].frames = file->GetNumOfFrames();
    mImages[i].channels = file->GetNumOfChannels();
    // CD audio is 44100 Hz: an image at another rate is refused, not burned at the wrong pitch.
    if (file->GetSamplingFreq() != static_cast<float>(kCDFramesPerSecond) || mImages[i].channels == 0)
      return kResultRefused;
  }
  return noErr;
}

// The producer uses these files without a reference of its own, so this must not run while it can
// still be called. The spans go too, as they were computed from these images' lengths. An empty
// table is fine.
void CAudioCDROMBurner::ReleaseAudioFiles() {
  for (OpenedImage& image : mImages) {
    if (image.file != nullptr) image.file->Release(this);
    image.file = nullptr;
  }
  mImages.clear();
  mSpans.clear();
}

// Returns a new dictionary that the caller releases, or null. The length and pregap are in
// sectors, not in frames or bytes.
CFDictionaryRef CAudioCDROMBurner::CreateAudioTrackProperties(UInt32 inLength, UInt32 inPregap, UInt8 inPregapFlag,
                                                              const std::string& inISRC, UInt8 inPreEmphasis,
                                                              UInt8 inCopyProtected) {
  CFMutableDictionaryRef properties =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (properties == nullptr) return nullptr;
  SetNumber(properties, kDRBlockSizeKey, static_cast<SInt32>(kCDBytesPerSector));
  SetNumber(properties, kDRBlockTypeKey, 0);
  SetNumber(properties, kDRDataFormKey, 0);
  SetNumber(properties, kDRSessionFormatKey, 0);
  SetNumber(properties, kDRTrackModeKey, 0);
  SetNumber(properties, kDRTrackLengthKey, static_cast<SInt32>(inLength));
  // Speed 0 leaves the key out, so no limit is set for the track. Otherwise the multiple is scaled
  // by the 1x rate: a speed of 8 stores eight times that constant.
  if (mBurnSpeed != 0) {
    const float kBs = static_cast<float>(mBurnSpeed) * kDRDeviceBurnSpeedCD1x;
    CFNumberRef speed = CFNumberCreate(nullptr, kCFNumberFloatType, &kBs);
    CFDictionarySetValue(properties, kDRMaxBurnSpeedKey, speed);
    CFRelease(speed);
  }
  // With the flag on, a pregap of 0 is stored as an explicit 0; with it off the key is absent.
  if (inPregapFlag) SetNumber(properties, kDRPreGapLengthKey, static_cast<SInt32>(inPregap));
  // The ISRC goes in as raw bytes without a terminator, cut at kISRCLength and not padded when
  // shorter.
  if (!inISRC.empty()) {
    CFDataRef isrc = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(inISRC.data()),
                                  static_cast<CFIndex>(std::min<size_t>(inISRC.size(), kISRCLength)));
    CFDictionarySetValue(properties, kDRTrackISRCKey, isrc);
    CFRelease(isrc);
  }
  if (inPreEmphasis) CFDictionarySetValue(properties, kDRAudioPreEmphasisKey, kCFBooleanTrue);
  if (!inCopyProtected) CFDictionarySetValue(properties, kDRSerialCopyManagementStateKey, kDRSCMSCopyrightFree);
  return properties;
}

// Needs InitAudioFiles to have succeeded, since each record must have its opened image. It also
// fills mSpans, which the producer later reads by track number. The caller owns the returned
// array.
CFArrayRef CAudioCDROMBurner::AIFFFileInfo2DRTrackCFArray(SInt16* outError) {
  SInt16 ignored = noErr;
  SInt16& error = outError != nullptr ? *outError : ignored;
  error = noErr;
  if (mBurnList.empty()) {
    error = Code16(err_AssertFailed);
    return nullptr;
  }
  std::vector<UInt64> frames;
  for (size_t i = 0; i < mBurnList.size(); ++i) {
    if (i >= mImages.size() || mImages[i].file == nullptr) {
      error = kResultRefused;
      return nullptr;
    }
    frames.push_back(mImages[i].frames);
  }
  if ((error = CAudioCDROMBurnLayout::Build(mBurnList, frames, mSpans)) != noErr) return nullptr;
  CFMutableArrayRef layout = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  if (layout == nullptr) {
    error = kNil;
    return nullptr;
  }
  // The destructor ties each TrackRefCon to its track, so nothing here has to delete them.
  static const DRRefConCallbacks kRefConCallbacks{0, nullptr, &TrackRefConDestructor};
  for (size_t i = 0; i < mBurnList.size(); ++i) {
    const CCDBurnRecord& record = mBurnList[i];
    CFDictionaryRef properties = CreateAudioTrackProperties(mSpans[i].lengthBlocks, mSpans[i].pregapBlocks, 1,
                                                            record.isrc, record.preEmphasis, record.copyProtected);
    // A failed dictionary also gives a null track, so both failures leave through the one exit
    // below.
    DRTrackRef track = properties ? DRTrackCreate(properties, &SampleTrackProducerCallback) : nullptr;
    if (properties) CFRelease(properties);
    if (track == nullptr) {
      CFRelease(layout);
      error = kNil;
      return nullptr;
    }
    // Track numbers count from 1, so record 0 becomes track 1, and FillAudioBuffers subtracts the
    // 1 again. The burner is a plain pointer and must outlive the production of these tracks.
    DRSetRefCon(track, new TrackRefCon{static_cast<UInt32>(i + 1), this}, &kRefConCallbacks);
    CFArrayAppendValue(layout, track);
    // The array holds its own reference, so releasing the array on a later failure also lets go of
    // the tracks already added.
    CFRelease(track);
  }
  // CFArrayAppendValue returns nothing, so the count is the only sign that an append failed.
  if (static_cast<size_t>(CFArrayGetCount(layout)) != mBurnList.size()) {
    CFRelease(layout);
    error = Code16(err_AssertFailed);
    return nullptr;
  }
  return layout;
}

void CAudioCDROMBurner::TrackRefConDestructor(void* inRefCon) { delete static_cast<TrackRefCon*>(inRefCon); }

// Static because the Disc layer takes a plain function; the track's refcon leads back to the
// burner and the track number.
OSStatus CAudioCDROMBurner::SampleTrackProducerCallback(DRTrackRef inTrack, DRTrackMessage inMessage,
                                                        void* ioParam) {
  switch (inMessage) {
    // Nothing to prepare or close here: the images are opened before the tracks are made and
    // released outside this callback.
    case kDRTrackMessagePreBurn:
    case kDRTrackMessagePostBurn:
      return noErr;
    case kDRTrackMessageProduceData:
    case kDRTrackMessageProducePreGap: {
      const auto* refCon = inTrack != nullptr ? static_cast<const TrackRefCon*>(DRGetRefCon(inTrack)) : nullptr;
      if (refCon == nullptr || refCon->burner == nullptr) return kDRDataProductionErr;
      return refCon->burner->FillAudioBuffers(refCon->track, static_cast<DRTrackProductionInfo*>(ioParam),
                                              inMessage == kDRTrackMessageProducePreGap);
    }
    default:
      return kDRFunctionNotSupportedErr;
  }
}

// Answers one request by reading float samples, padding them with silence and interleaving them as
// 16-bit stereo, 4 bytes a frame.
OSStatus CAudioCDROMBurner::FillAudioBuffers(UInt32 inTrack, DRTrackProductionInfo* ioInfo, Boolean inPregap) {
  // Track 0 has to be refused before the subtraction below, which would wrap to a huge index.
  if (ioInfo == nullptr || ioInfo->buffer == nullptr || inTrack == 0) return kDRDataProductionErr;
  const size_t index = inTrack - 1;
  if (index >= mBurnList.size() || index >= mImages.size() || index >= mSpans.size() || mImages[index].file == nullptr)
    return kDRDataProductionErr;
  // The first pregap is silence the writer makes itself.
  if (inPregap && index == 0) return kDRFunctionNotSupportedErr;
  try {
    const OpenedImage& image = mImages[index];
    const CCDTrackSpan& span = mSpans[index];
    // Counts and addresses arrive in bytes. A request for 2352 bytes at address 4704 means 588
    // frames, starting 1176 frames after the start of the track or its pregap.
    const UInt32 frames = ioInfo->reqCount / 4;
    const UInt64 position = (inPregap ? span.pregapStartFrame : span.startFrame) + ioInfo->requestedAddress / 4;
    // Testing the position first keeps the unsigned subtraction from wrapping. With an image of
    // 1000 frames, a request for 588 at position 588 reads 412 and leaves 176 for silence.
    const UInt32 readable =
        position < image.frames ? static_cast<UInt32>(std::min<UInt64>(frames, image.frames - position)) : 0;
    // The buffers only grow, so requests of the same size or smaller allocate nothing and may
    // leave old samples beyond their own frames.
    if (mProduceLeft.size() < frames) {
      mProduceLeft.resize(frames);
      mProduceRight.resize(frames);
    }
    float* buffers[2] = {mProduceLeft.data(), mProduceRight.data()};
    const UInt16 channels = image.channels >= 2 ? 2 : 1;
    if (readable > 0) {
      UInt32 read = 0;
      const SInt16 err = image.file->ReadSync(buffers, channels, readable, &read, static_cast<UInt32>(position), 0, 1);
      // The request was already cut at the image's end, so fewer frames mean a failed read and not
      // the end of the audio.
      if (err != noErr || read < readable) {
        DoErrorDebug("CAudioCDROMBurner::FillAudioBuffers: short read", err != noErr ? err : SInt16(kResultFewerFrames));
        return kDRDataProductionErr;
      }
      // A mono image sounds on both sides.
      if (channels == 1) std::memcpy(buffers[1], buffers[0], readable * sizeof(float));
    }
    // Past the image's end (the last sector's rest): silence.
    std::fill(buffers[0] + readable, buffers[0] + frames, 0.0f);
    std::fill(buffers[1] + readable, buffers[1] + frames, 0.0f);
    CXDataUtilities::FloatToInt16Interleaved2(buffers[0], buffers[1], frames, static_cast<char*>(ioInfo->buffer),
                                              kLittleEndianOrder);
    ioInfo->actCount = frames * 4;
    return noErr;
  } catch (...) {
    // Growing the buffers can throw, and no exception may leave through the Disc layer's callback,
    // so it becomes a production error.
    DoErrorDebug("CAudioCDROMBurner::FillAudioBuffers failed", kResultFewerFrames);
    return kDRDataProductionErr;
  }
}
