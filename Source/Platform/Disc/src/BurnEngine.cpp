// Layout checks and the burn thread. The producer is called on the burn thread only, under one flag a
// caller of DRBurnAbort waits on: an abort marks the burn, wakes a device waiting for its pace, and
// returns once the burn thread has made its last call of any producer.
#include "BurnEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "LibburnBackend.h"
#include "NotificationCenter.h"

namespace platform::disc {

// What the burn thread and an aborting thread share. It is held by shared_ptr, so a caller waiting
// in AbortBurn keeps it alive even if the burn object goes meanwhile. The mutex guards the other
// fields, and changed is signalled when callsOver or ended is set.
struct BurnControl {
  std::mutex mutex;
  std::condition_variable changed;
  bool aborted = false;
  bool callsOver = false;  // the burn thread makes no more producer calls
  bool ended = false;      // Done or Failed was posted
  // Lets AbortBurn notice that it was called from within a producer call.
  std::thread::id thread;
  Backend* backend = nullptr;  // while the thread runs
};

namespace {

// The most a CD's times can express: 99:59:74.
constexpr uint64_t kMaximumBlocks = 100ull * 60 * 75 - 1;

// Keeps a missing property apart from a malformed one: optional keys fall back to a default when
// Absent, while Bad refuses the layout.
enum class Read { Absent, Ok, Bad };

// Accepts a null dictionary, whose keys all count as Absent. outValue is written only on Ok.
Read ReadInteger(CFDictionaryRef inDict, CFStringRef inKey, int64_t& outValue) {
  CFTypeRef value = inDict != nullptr ? CFDictionaryGetValue(inDict, inKey) : nullptr;
  if (value == nullptr) return Read::Absent;
  if (CFGetTypeID(value) != CFNumberGetTypeID()) return Read::Bad;
  SInt64 v = 0;
  if (!CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &v)) return Read::Bad;
  outValue = v;
  return Read::Ok;
}

// Needs a dictionary that is not null; PlanTrack has already read the block size through
// ReadInteger by then, which refuses a track without properties. Infinity and NaN are Bad, since a
// NaN would pass the caller's test for speed <= 0.
Read ReadFloat(CFDictionaryRef inDict, CFStringRef inKey, double& outValue) {
  CFTypeRef value = CFDictionaryGetValue(inDict, inKey);
  if (value == nullptr) return Read::Absent;
  if (CFGetTypeID(value) != CFNumberGetTypeID()) return Read::Bad;
  Float64 v = 0;
  if (!CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &v) || !std::isfinite(v)) {
    return Read::Bad;
  }
  outValue = v;
  return Read::Ok;
}

// The bytes of a CFData whose every byte passes the test, or false.
bool ReadCode(CFTypeRef inValue, size_t inLength, bool (*inAllowed)(char), std::string& outCode) {
  // The length must match exactly. outCode is filled before the characters are tested, so after
  // false it can hold a rejected code.
  if (inValue == nullptr || CFGetTypeID(inValue) != CFDataGetTypeID()) return false;
  CFDataRef data = static_cast<CFDataRef>(inValue);
  if (static_cast<size_t>(CFDataGetLength(data)) != inLength) return false;
  outCode.assign(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), inLength);
  return std::all_of(outCode.begin(), outCode.end(), inAllowed);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCodeCharacter(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }

// Checks one track's properties and fills its part of the plan. ioSpeed runs through the tracks of
// a layout and ends as the lowest speed asked for, with 0 meaning that none has asked yet.
OSStatus PlanTrack(TrackObject* inTrack, PlannedTrack& outTrack, double& ioSpeed) {
  CFDictionaryRef props = inTrack->properties;
  int64_t value = 0;
  if (ReadInteger(props, kDRBlockSizeKey, value) != Read::Ok || value != kSectorBytes) return kDRBadLayoutErr;
  // These four may be missing, but if present they must be the number 0.
  for (CFStringRef key : {kDRBlockTypeKey, kDRDataFormKey, kDRSessionFormatKey, kDRTrackModeKey}) {
    const Read read = ReadInteger(props, key, value);
    if (read == Read::Bad || (read == Read::Ok && value != 0)) return kDRBadLayoutErr;
  }
  // The length is required and must lie between 1 and kMaximumBlocks, 449999.
  if (ReadInteger(props, kDRTrackLengthKey, value) != Read::Ok || value <= 0 ||
      static_cast<uint64_t>(value) > kMaximumBlocks) {
    return kDRBadLayoutErr;
  }
  outTrack.lengthBlocks = static_cast<uint64_t>(value);
  switch (ReadInteger(props, kDRPreGapLengthKey, value)) {
    case Read::Bad: return kDRBadLayoutErr;
    case Read::Ok:
      if (value < 0 || static_cast<uint64_t>(value) > kMaximumBlocks) return kDRBadLayoutErr;
      outTrack.pregapBlocks = static_cast<uint32_t>(value);
      break;
    case Read::Absent: outTrack.pregapBlocks = 0; break;
  }
  double speed = 0;
  switch (ReadFloat(props, kDRMaxBurnSpeedKey, speed)) {
    case Read::Bad: return kDRBadLayoutErr;
    case Read::Ok:
      if (speed <= 0) return kDRBadLayoutErr;
      // Requests of 705.6, 352.8 and 705.6 leave 705.6, then 352.8, then 352.8.
      ioSpeed = ioSpeed == 0 ? speed : std::min(ioSpeed, speed);
      break;
    case Read::Absent: break;
  }
  if (CFTypeRef isrc = CFDictionaryGetValue(props, kDRTrackISRCKey)) {
    if (!ReadCode(isrc, 12, &IsCodeCharacter, outTrack.isrc)) return kDRBadLayoutErr;
  }
  if (CFTypeRef emphasis = CFDictionaryGetValue(props, kDRAudioPreEmphasisKey)) {
    if (CFGetTypeID(emphasis) != CFBooleanGetTypeID()) return kDRBadLayoutErr;
    outTrack.preEmphasis = CFBooleanGetValue(static_cast<CFBooleanRef>(emphasis));
  }
  if (CFTypeRef scms = CFDictionaryGetValue(props, kDRSerialCopyManagementStateKey)) {
    if (CFGetTypeID(scms) != CFStringGetTypeID()) return kDRBadLayoutErr;
    // Any other string is accepted too and leaves copying not permitted.
    outTrack.copyPermitted = CFEqual(scms, kDRSCMSCopyrightFree);
  }
  return noErr;
}

// Turns a layout into a checked plan without starting anything. The plan's track pointers are not
// retained here; StartBurn does that once the burn is certain to go ahead, so the caller's layout
// must stay alive until then.
OSStatus MakePlan(BurnObject* inBurn, CFTypeRef inLayout, Plan& outPlan) {
  std::vector<TrackObject*> tracks;
  if (TrackObject* one = AsTrack(inLayout)) {
    tracks.push_back(one);
  } else if (inLayout != nullptr && CFGetTypeID(inLayout) == CFArrayGetTypeID()) {
    CFArrayRef array = static_cast<CFArrayRef>(inLayout);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      TrackObject* track = AsTrack(CFArrayGetValueAtIndex(array, i));
      if (track == nullptr) return kDRBadLayoutErr;
      tracks.push_back(track);
    }
  }
  // A layout that is neither a track nor an array also ends here, with no tracks collected.
  if (tracks.empty() || tracks.size() > 99) return kDRBadLayoutErr;
  double speed = 0;
  uint64_t blocks = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    PlannedTrack planned;
    planned.track = tracks[i];
    if (OSStatus status = PlanTrack(tracks[i], planned, speed)) return status;
    // The disc limit counts the first pregap but totalBytes does not, because the engine writes
    // that silence itself and progress measures what producers supply. Two tracks of 1000 blocks
    // with pregaps 0 and 150 take 1150 + 1150 = 2300 blocks, of which 2150 count towards progress.
    blocks += planned.lengthBlocks + (i == 0 ? FirstPregapBlocks(planned) : planned.pregapBlocks);
    if (blocks > kMaximumBlocks) return kDRBadLayoutErr;
    outPlan.totalBytes += (planned.lengthBlocks + (i == 0 ? 0 : planned.pregapBlocks)) * kSectorBytes;
    outPlan.tracks.push_back(std::move(planned));
  }
  CFDictionaryRef props;
  {
    std::lock_guard lock(inBurn->mutex);
    // Retained under the lock, so the dictionary stays alive while it is read even if the burn's
    // properties are replaced meanwhile.
    props = inBurn->properties != nullptr ? static_cast<CFDictionaryRef>(CFRetain(inBurn->properties)) : nullptr;
  }
  OSStatus status = noErr;
  if (props != nullptr) {
    if (CFTypeRef mcn = CFDictionaryGetValue(props, kDRMediaCatalogNumberKey)) {
      if (!ReadCode(mcn, 13, &IsDigit, outPlan.mcn)) status = kDRBadLayoutErr;
    }
    CFRelease(props);
  }
  // Stays 0 when no track named a speed; StartBurn then puts in the drive's maximum.
  outPlan.speedKBs = static_cast<float>(speed);
  return status;
}

// The caller releases the result. The error dictionary is added only for a code other than noErr,
// so its presence tells an observer that the burn failed.
CFDictionaryRef StatusDictionary(CFStringRef inState, uint32_t inTrack, float inFraction, OSStatus inError,
                                 const std::string& inText) {
  CFMutableDictionaryRef status =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(status, kDRStatusStateKey, inState);
  CFNumberRef fraction = CFNumberCreate(nullptr, kCFNumberFloat32Type, &inFraction);
  const SInt32 track = static_cast<SInt32>(inTrack);
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &track);
  // A fraction from 0 to 1, not a number up to 100.
  CFDictionarySetValue(status, kDRStatusPercentCompleteKey, fraction);
  CFDictionarySetValue(status, kDRStatusCurrentTrackKey, number);
  // The dictionary's callbacks retain its values, so the references made here are given back.
  CFRelease(fraction);
  CFRelease(number);
  if (inError != noErr) {
    CFMutableDictionaryRef error =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const SInt32 code = inError;
    CFNumberRef codeNumber = CFNumberCreate(nullptr, kCFNumberSInt32Type, &code);
    CFStringRef text = MakeString(inText);
    CFDictionarySetValue(error, kDRErrorStatusErrorKey, codeNumber);
    CFDictionarySetValue(error, kDRErrorStatusErrorStringKey, text);
    CFDictionarySetValue(status, kDRErrorStatusKey, error);
    CFRelease(codeNumber);
    CFRelease(text);
    CFRelease(error);
  }
  return status;
}

std::string TrackText(uint32_t inTrack) {
  std::string text = Localized("The audio of track ^0 could not be produced.");
  const size_t at = text.find("^0");
  // A localized text without the placeholder is returned as it is.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(inTrack));
  return text;
}

// The burn thread's body. It owns the plan and the backend and is moved into the thread. Burn does
// all the work that involves producers, then Finish frees the drive, posts the final state and
// gives up the references StartBurn took.
class Run {
 public:
  Run(BurnObject* inBurn, Plan inPlan, std::unique_ptr<Backend> inBackend)
      : mBurn(inBurn), mControl(inBurn->control), mPlan(std::move(inPlan)), mBackend(std::move(inBackend)) {}

  void operator()() {
    {
      std::lock_guard lock(mControl->mutex);
      mControl->backend = mBackend.get();
      // An abort that came before the backend was published could not wake it, so that is made up
      // for here.
      if (mControl->aborted) mBackend->WakeForAbort();
    }
    // Set only now because it captures this, and the object has reached its final place once the
    // thread runs it.
    mBackend->report = [this](CFStringRef inState, uint32_t inTrack) { PostStatus(inState, inTrack); };
    Burn();
    {
      std::lock_guard lock(mControl->mutex);
      // AbortBurn calls the backend under this mutex, so it must be withdrawn before it is
      // destroyed below.
      mControl->backend = nullptr;
    }
    // Goes before Finish marks the drive free, so the next burn on that drive cannot begin while
    // this backend still exists.
    mBackend.reset();
    Finish();
  }

 private:
  // Once Fail has recorded an error, the statuses posted from here carry it. Posting also restarts
  // the interval Produce uses to space its progress reports.
  void PostStatus(CFStringRef inState, uint32_t inTrack) {
    const float fraction = mPlan.totalBytes == 0 ? 0.0f : static_cast<float>(
        static_cast<double>(mProduced) / static_cast<double>(mPlan.totalBytes));
    CFDictionaryRef status = StatusDictionary(inState, inTrack, fraction, mError, mErrorText);
    Post(kDRBurnStatusChangedNotification, &mBurn->base, status);
    CFRelease(status);
    mLastProgress = std::chrono::steady_clock::now();
  }

  bool Aborted() {
    std::lock_guard lock(mControl->mutex);
    return mControl->aborted;
  }

  // Keeps the first error only, so a cancellation noticed after a drive error does not hide it. It
  // returns false so that callers can fail and leave in one statement.
  bool Fail(OSStatus inCode, const std::string& inText) {
    if (mError == noErr) {
      mError = inCode;
      mErrorText = inText;
      Diagnose("burn failed: " + inText);
    }
    return false;
  }
  bool Cancel() { return Fail(kDRUserCanceledErr, Localized("The burn was cancelled.")); }

  // One producer call; false when the burn was aborted before it.
  bool Call(TrackObject* inTrack, DRTrackMessage inMessage, DRTrackProductionInfo* ioInfo, OSStatus& outResult) {
    {
      std::lock_guard lock(mControl->mutex);
      // The closing message goes out even after an abort, so that a producer can let go of what it
      // holds.
      if (mControl->aborted && inMessage != kDRTrackMessagePostBurn) return false;
    }
    // Called without the mutex: a producer may call DRBurnAbort from here, which locks it.
    outResult = inTrack->callback(reinterpret_cast<DRTrackRef>(inTrack), inMessage, ioInfo);
    return true;
  }

  bool WriteSectors(const uint8_t* inData, uint32_t inSectors, SectorKind inKind, uint32_t inTrack) {
    std::string text;
    if (OSStatus status = mBackend->Write(inData, inSectors, inKind, inTrack, text)) return Fail(status, text);
    return true;
  }

  // Writes the first track's pregap without asking its producer. mProduced stays as it is, in line
  // with totalBytes. The buffer is cleared once, since nothing else fills it during the loop.
  bool Silence(uint64_t inBlocks, uint32_t inTrack) {
    std::memset(mBuffer.data(), 0, mBuffer.size());
    while (inBlocks > 0) {
      // The backend may admit fewer sectors than offered, which is how it sets the pace; 0 is
      // treated as a cancellation.
      const uint32_t n = mBackend->Admit(static_cast<uint32_t>(std::min<uint64_t>(kSectorsPerCall, inBlocks)));
      if (n == 0 || Aborted()) return Cancel();
      if (!WriteSectors(mBuffer.data(), n, SectorKind::FirstPregap, inTrack)) return false;
      inBlocks -= n;
    }
    return true;
  }

  // Fills one part of a track, pregap or audio, chunk by chunk. A producer may deliver less than
  // asked: if it gives 1000 bytes, the next call asks for the rest of the chunk at an address 1000
  // higher. Only whole chunks of sectors reach the backend.
  bool Produce(const PlannedTrack& inTrack, uint32_t inNumber, DRTrackMessage inMessage, uint64_t inBlocks) {
    const uint64_t total = inBlocks * kSectorBytes;
    uint64_t done = 0;
    bool declined = false;
    while (done < total) {
      const auto want = static_cast<uint32_t>(std::min<uint64_t>(kSectorsPerCall, (total - done) / kSectorBytes));
      const uint32_t n = mBackend->Admit(want);
      if (n == 0 || Aborted()) return Cancel();
      const uint32_t chunk = n * kSectorBytes;
      uint32_t filled = 0;
      while (filled < chunk) {
        // After a refusal the rest of the pregap is silence, in the following chunks too, and the
        // producer is not asked for it again.
        if (declined) {
          std::memset(mBuffer.data() + filled, 0, chunk - filled);
          break;
        }
        // actCount starts at 0, so a producer that returns noErr without setting it is caught
        // below. The address starts over at 0 for each part of a track.
        DRTrackProductionInfo info{mBuffer.data() + filled, chunk - filled, 0, 0, kSectorBytes, done + filled};
        OSStatus result = noErr;
        if (!Call(inTrack.track, inMessage, &info, result)) return Cancel();
        // Only a pregap may be declined; the same result for audio data is a failure.
        if (inMessage == kDRTrackMessageProducePreGap && result == kDRFunctionNotSupportedErr) {
          declined = true;
          continue;
        }
        // An empty answer would repeat this loop forever, and a count above the request would
        // carry filled past the chunk.
        if (result != noErr || info.actCount == 0 || info.actCount > chunk - filled) {
          return Fail(kDRDataProductionErr, TrackText(inNumber));
        }
        filled += info.actCount;
      }
      if (!WriteSectors(mBuffer.data(), n, inMessage == kDRTrackMessageProduceData ? SectorKind::Audio
                                                                                  : SectorKind::Pregap,
                        inNumber)) {
        return false;
      }
      done += chunk;
      mProduced += chunk;
      // Progress is posted about four times a second at most, however small the chunks are.
      if (std::chrono::steady_clock::now() - mLastProgress >= std::chrono::milliseconds(250)) {
        PostStatus(kDRStatusStateTrackWrite, inNumber);
      }
    }
    return true;
  }

  // Runs the burn in order: prepare all producers, begin on the backend, write the tracks, finish
  // or discard, then send the closing messages. ok stops the remaining steps at the first failure,
  // while the closing messages go out in either case.
  void Burn() {
    PostStatus(kDRStatusStatePreparing, 0);
    bool ok = true;
    // All producers are asked before the backend begins, so a track that cannot be prepared stops
    // the burn before its first write.
    for (size_t i = 0; ok && i < mPlan.tracks.size(); ++i) {
      OSStatus result = noErr;
      if (!Call(mPlan.tracks[i].track, kDRTrackMessagePreBurn, nullptr, result)) {
        ok = Cancel();
      } else if (result != noErr) {
        ok = Fail(kDRDataProductionErr, TrackText(static_cast<uint32_t>(i + 1)));
      }
    }
    bool begun = false;
    if (ok) {
      std::string text;
      if (OSStatus status = mBackend->Begin(mPlan, text)) {
        ok = Fail(status, text);
      } else {
        begun = true;
      }
    }
    for (size_t i = 0; ok && i < mPlan.tracks.size(); ++i) {
      const PlannedTrack& track = mPlan.tracks[i];
      const auto number = static_cast<uint32_t>(i + 1);
      PostStatus(kDRStatusStateTrackWrite, number);
      if (i == 0) {
        // Even a first track that asks for no pregap gets 150 blocks here.
        ok = Silence(FirstPregapBlocks(track), number);
      } else if (track.pregapBlocks > 0) {
        ok = Produce(track, number, kDRTrackMessageProducePreGap, track.pregapBlocks);
      }
      ok = ok && Produce(track, number, kDRTrackMessageProduceData, track.lengthBlocks);
    }
    // Catches an abort that came after the last check in Produce, before the session is closed.
    if (ok && Aborted()) ok = Cancel();
    if (ok) {
      // A backend that reports closing by itself posts through report, so posting here as well
      // would announce it twice.
      if (!mBackend->reportsClosing) PostStatus(kDRStatusStateSessionClose, static_cast<uint32_t>(mPlan.tracks.size()));
      std::string text;
      if (OSStatus status = mBackend->Finish(mPlan, text)) ok = Fail(status, text);
    }
    // Also reached when the backend's Finish failed, but not when Begin did, as nothing was begun
    // then.
    if (!ok && begun) mBackend->Discard();
    // Goes to all tracks, including those a failed preparation never reached, so a producer must
    // cope with this message without an earlier one.
    for (const PlannedTrack& track : mPlan.tracks) {
      OSStatus ignored = noErr;
      Call(track.track, kDRTrackMessagePostBurn, nullptr, ignored);
    }
    {
      std::lock_guard lock(mControl->mutex);
      // Set only after the last closing message: once AbortBurn sees it, its caller can rely on no
      // further producer call.
      mControl->callsOver = true;
    }
    mControl->changed.notify_all();
  }

  void Finish() {
    DeviceObject* device = mBurn->device;
    {
      std::lock_guard lock(device->mutex);
      // Cleared before the final state is posted, so an observer that starts another burn in
      // response does not find the drive still burning.
      device->burning = false;
    }
    device->changed.notify_all();
    PostStatus(mError == noErr ? kDRStatusStateDone : kDRStatusStateFailed,
               mError == noErr ? static_cast<uint32_t>(mPlan.tracks.size()) : 0);
    {
      std::lock_guard lock(mControl->mutex);
      mControl->ended = true;
    }
    mControl->changed.notify_all();
    BurnObject* burn = mBurn;
    Layer& layer = TheLayer();
    {
      std::lock_guard lock(layer.burnsMutex);
      layer.burns.erase(std::remove(layer.burns.begin(), layer.burns.end(), burn), layer.burns.end());
    }
    // The tracks' and the burn's last references may go here, on the burn thread.
    for (const PlannedTrack& track : mPlan.tracks) CFRelease(&track.track->base);
    // The tracks may be gone after the releases above, so no pointers to them are kept.
    mPlan.tracks.clear();
    // Gives back the reference StartBurn took for the thread.
    CFRelease(&burn->base);
    {
      std::lock_guard lock(layer.burnsMutex);
      // Lowered only after the releases, so whoever waits for zero knows that the threads have let
      // go of their tracks and burns.
      --mRunningCount();
    }
    layer.burnsChanged.notify_all();
  }

 public:
  // The count of burn threads for the whole program. It has no lock of its own: callers hold the
  // layer's burnsMutex.
  static int& mRunningCount() {
    static int count = 0;
    return count;
  }

 private:
  BurnObject* mBurn;
  std::shared_ptr<BurnControl> mControl;
  Plan mPlan;
  std::unique_ptr<Backend> mBackend;
  // Room for the largest chunk, kSectorsPerCall sectors, reused for silence and produced data.
  std::vector<uint8_t> mBuffer = std::vector<uint8_t>(kSectorsPerCall * kSectorBytes);
  // Bytes from producers written so far over all tracks, declined pregaps included; the numerator
  // of the progress fraction.
  uint64_t mProduced = 0;
  OSStatus mError = noErr;
  std::string mErrorText;
  std::chrono::steady_clock::time_point mLastProgress;
};

}  // namespace

// Pregaps of 0 and 150 both give 150, while 225 stays 225.
uint32_t FirstPregapBlocks(const PlannedTrack& inTrack) { return std::max<uint32_t>(inTrack.pregapBlocks, 150); }

// Can still include a burn whose final state was already posted, until its thread has dropped its
// references.
int RunningBurnCount() {
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.burnsMutex);
  return Run::mRunningCount();
}

// A negative bound waits as long as it takes. With a bound it may return while burns still run,
// and the caller is not told which happened.
void WaitForBurns(double inBoundSeconds) {
  Layer& layer = TheLayer();
  std::unique_lock lock(layer.burnsMutex);
  const auto done = [] { return Run::mRunningCount() == 0; };
  if (inBoundSeconds < 0) {
    layer.burnsChanged.wait(lock, done);
  } else {
    layer.burnsChanged.wait_for(lock, std::chrono::duration<double>(inBoundSeconds), done);
  }
}

// Checks the layout and the drive, claims the drive, then hands everything to a detached thread.
// Refusals are returned before any reference is taken or thread made; later failures arrive as a
// Failed status.
OSStatus StartBurn(BurnObject* inBurn, CFTypeRef inLayout) {
  Plan plan;
  if (OSStatus status = MakePlan(inBurn, inLayout, plan)) return status;
  DeviceObject* device = inBurn->device;
  {
    std::lock_guard lock(inBurn->mutex);
    // Finish does not clear started, so a burn object whose burn has ended is still refused.
    if (inBurn->started) return kDRDeviceBusyErr;
  }
  {
    // The checks and the claim share one lock, so two burns cannot both take the drive. Their
    // order decides which error is returned: a missing reservation comes before a media problem.
    std::lock_guard lock(device->mutex);
    if (!device->valid || !device->reserved || device->busyElsewhere) return kDRDeviceAccessErr;
    if (device->media == DiscMedia::None || device->media == DiscMedia::InTransition) return kDRMediaNotPresentErr;
    if (device->media != DiscMedia::Blank) return kDRMediaNotBlankErr;
    if (device->burning) return kDRDeviceBusyErr;
    device->burning = true;
    // A request for 8467.2 on a drive whose maximum is 4233.6 becomes 4233.6.
    if (plan.speedKBs == 0 || plan.speedKBs > device->maxSpeedKBs) plan.speedKBs = device->maxSpeedKBs;
  }
  auto control = std::make_shared<BurnControl>();
  {
    std::lock_guard lock(inBurn->mutex);
    inBurn->started = true;
    // Published before the thread exists, so that an abort arriving right after the start finds
    // it.
    inBurn->control = control;
  }
  std::unique_ptr<Backend> backend = device->kind == DeviceKind::Image    ? MakeImageBackend()
                                     : device->kind == DeviceKind::System ? libburn::MakeBackend(device)
                                                                          : MakeTestDriveBackend(device);
  // The caller may release its layout and its burn as soon as this returns; these references keep
  // them alive until Finish.
  for (const PlannedTrack& track : plan.tracks) CFRetain(&track.track->base);
  CFRetain(&inBurn->base);
  Layer& layer = TheLayer();
  {
    std::lock_guard lock(layer.burnsMutex);
    layer.burns.push_back(inBurn);
    // Counted before the thread is made, so WaitForBurns cannot miss a burn that is just starting.
    ++Run::mRunningCount();
  }
  std::lock_guard lock(control->mutex);  // the thread's id is known before it makes a call
  std::thread thread(Run(inBurn, std::move(plan), std::move(backend)));
  control->thread = thread.get_id();
  // The thread is never joined; WaitForBurns uses the running count instead.
  thread.detach();
  return noErr;
}

// Marks the burn aborted, wakes its backend and waits until the last producer call is over. A
// negative bound waits without limit; with a bound it can return while producer calls are still
// possible.
void AbortBurn(BurnObject* inBurn, double inBoundSeconds) {
  std::shared_ptr<BurnControl> control;
  {
    std::lock_guard lock(inBurn->mutex);
    control = inBurn->control;
  }
  if (control == nullptr) return;
  std::unique_lock lock(control->mutex);
  // Too late to cancel: the producers are finished and the outcome is already settled.
  if (control->callsOver) return;
  control->aborted = true;
  if (control->backend != nullptr) control->backend->WakeForAbort();
  // Waiting here would never end, since this same thread has to set callsOver. The burn stops at
  // its next check, after the producer has returned.
  if (std::this_thread::get_id() == control->thread) return;  // from inside a producer call
  const auto over = [&] { return control->callsOver; };
  if (inBoundSeconds < 0) {
    control->changed.wait(lock, over);
  } else {
    control->changed.wait_for(lock, std::chrono::duration<double>(inBoundSeconds), over);
  }
}

}  // namespace platform::disc

using namespace platform::disc;

// Null, or an object that is not a burn, is refused before the layer is started.
OSStatus DRBurnWriteLayout(DRBurnRef inBurn, CFTypeRef inLayout) {
  BurnObject* burn = AsBurn(inBurn);
  if (burn == nullptr) return kDRBadLayoutErr;
  EnsureStarted();
  return StartBurn(burn, inLayout);
}

void DRBurnAbort(DRBurnRef inBurn) {
  if (BurnObject* burn = AsBurn(inBurn)) AbortBurn(burn);
}

namespace DiscTest {
int RunningBurns() { return RunningBurnCount(); }
}  // namespace DiscTest
