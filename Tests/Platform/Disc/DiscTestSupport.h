// Helpers of the Disc layer's suites: the fixture that resets the layer around every test, track
// properties as the burner makes them, a scriptable producer, and a log of the notifications heard on
// the main run loop.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CoreFoundation/CFRunLoop.h"
#include "Disc/DiscLayer.h"
#include "Disc/DiscRecording.h"
#include "Disc/Testing/DiscTestDrive.h"

namespace tph::test {

namespace fs = std::filesystem;

inline constexpr uint32_t kSector = 2352;

// A table's row prints as its name (its test's name), the same on every run.
template <typename Row, typename = decltype(Row::name)>
std::ostream& operator<<(std::ostream& os, const Row& inRow) {
  return os << inRow.name;
}

// A CFNumber of a 32-bit value (caller releases).
inline CFNumberRef Int32Number(SInt32 inValue) { return CFNumberCreate(nullptr, kCFNumberSInt32Type, &inValue); }

struct TrackSpec {
  SInt32 length = 100;
  std::optional<SInt32> pregap = {};
  std::string isrc = {};
  bool preEmphasis = false;
  bool copyPermitted = false;
  float maxSpeed = 0;
};

// Track properties as the burner lays them out (CD-DA, 2352-byte blocks).
inline CFMutableDictionaryRef TrackProperties(const TrackSpec& inSpec) {
  CFMutableDictionaryRef props =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  const auto set = [&](CFStringRef inKey, CFTypeRef inValue) {
    CFDictionarySetValue(props, inKey, inValue);
    CFRelease(inValue);
  };
  set(kDRBlockSizeKey, Int32Number(2352));
  for (CFStringRef key : {kDRBlockTypeKey, kDRDataFormKey, kDRSessionFormatKey, kDRTrackModeKey}) {
    set(key, Int32Number(0));
  }
  set(kDRTrackLengthKey, Int32Number(inSpec.length));
  if (inSpec.pregap) set(kDRPreGapLengthKey, Int32Number(*inSpec.pregap));
  if (!inSpec.isrc.empty()) {
    set(kDRTrackISRCKey, CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(inSpec.isrc.data()),
                                      static_cast<CFIndex>(inSpec.isrc.size())));
  }
  if (inSpec.preEmphasis) CFDictionarySetValue(props, kDRAudioPreEmphasisKey, kCFBooleanTrue);
  if (inSpec.copyPermitted) CFDictionarySetValue(props, kDRSerialCopyManagementStateKey, kDRSCMSCopyrightFree);
  if (inSpec.maxSpeed > 0) set(kDRMaxBurnSpeedKey, CFNumberCreate(nullptr, kCFNumberFloat32Type, &inSpec.maxSpeed));
  return props;
}

// The byte a producer writes at a position of a track part: the track, the part and the position
// show in every sample, so a byte out of place is seen.
inline uint8_t PatternByte(uint32_t inTrack, bool inPregap, uint64_t inAt) {
  return static_cast<uint8_t>((inAt * 7 + inTrack * 31 + (inPregap ? 101 : 0) + (inAt >> 11)) & 0xFF);
}

// A scripted producer for the tracks of one burn. Its log records every message in order.
struct Producer {
  struct Call {
    uint32_t track;  // 1-based
    DRTrackMessage message;
    uint32_t reqCount;
    uint64_t requestedAddress;
    std::thread::id thread;
  };
  std::mutex mutex;
  std::vector<Call> log;
  // Per track (1-based): what the producer answers. declinePregap: 'prpr' answers 0x80020067.
  std::function<OSStatus(uint32_t track, DRTrackMessage, DRTrackProductionInfo*)> answer;
  bool declinePregap = false;
  uint32_t maxBytesPerCall = 0;        // 0: fills what is asked; else gives at most this many
  std::chrono::milliseconds sleepInCall{0};
  std::atomic<int> inCall{0};
  std::atomic<bool> overlapped{false};
  std::atomic<int> calls{0};

  static OSStatus Callback(DRTrackRef inTrack, DRTrackMessage inMessage, void* ioParam);

  std::vector<Call> Log() {
    std::lock_guard lock(mutex);
    return log;
  }
  size_t Count(DRTrackMessage inMessage) {
    std::lock_guard lock(mutex);
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const Call& c) { return c.message == inMessage; }));
  }
};

// The reference value of a track: its number and its producer.
struct TrackRef {
  uint32_t number;
  Producer* producer;
};

inline OSStatus Producer::Callback(DRTrackRef inTrack, DRTrackMessage inMessage, void* ioParam) {
  auto* ref = static_cast<TrackRef*>(DRGetRefCon(inTrack));
  Producer& p = *ref->producer;
  if (p.inCall.fetch_add(1) != 0) p.overlapped.store(true);
  p.calls.fetch_add(1);
  auto* info = static_cast<DRTrackProductionInfo*>(ioParam);
  {
    std::lock_guard lock(p.mutex);
    p.log.push_back({ref->number, inMessage, info != nullptr ? info->reqCount : 0,
                     info != nullptr ? info->requestedAddress : 0, std::this_thread::get_id()});
  }
  if (p.sleepInCall.count() > 0) std::this_thread::sleep_for(p.sleepInCall);
  OSStatus result = noErr;
  if (p.answer) {
    result = p.answer(ref->number, inMessage, info);
  } else if (inMessage == kDRTrackMessageProducePreGap && p.declinePregap) {
    result = kDRFunctionNotSupportedErr;
  } else if (info != nullptr) {
    const uint32_t n = p.maxBytesPerCall == 0 ? info->reqCount : std::min(info->reqCount, p.maxBytesPerCall);
    auto* bytes = static_cast<uint8_t*>(info->buffer);
    for (uint32_t i = 0; i < n; ++i) {
      bytes[i] = PatternByte(ref->number, inMessage == kDRTrackMessageProducePreGap, info->requestedAddress + i);
    }
    info->actCount = n;
  }
  p.inCall.fetch_sub(1);
  return result;
}

// The bytes the default producer gives for a part of a track.
inline std::vector<uint8_t> Pattern(uint32_t inTrack, bool inPregap, uint64_t inBlocks) {
  std::vector<uint8_t> out(inBlocks * kSector);
  for (uint64_t i = 0; i < out.size(); ++i) out[i] = PatternByte(inTrack, inPregap, i);
  return out;
}

// A layout of tracks with a producer; owns its references.
class Layout {
 public:
  Layout(Producer& inProducer, const std::vector<TrackSpec>& inSpecs) {
    mArray = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (size_t i = 0; i < inSpecs.size(); ++i) {
      CFMutableDictionaryRef props = TrackProperties(inSpecs[i]);
      DRTrackRef track = DRTrackCreate(props, &Producer::Callback);
      CFRelease(props);
      auto* ref = new TrackRef{static_cast<uint32_t>(i + 1), &inProducer};
      static const DRRefConCallbacks callbacks{0, nullptr, [](void* r) { delete static_cast<TrackRef*>(r); }};
      DRSetRefCon(track, ref, &callbacks);
      CFArrayAppendValue(mArray, track);
      CFRelease(track);
    }
  }
  ~Layout() { CFRelease(mArray); }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  CFArrayRef Array() const { return mArray; }
  DRTrackRef Track(size_t inIndex) const {
    return static_cast<DRTrackRef>(const_cast<void*>(CFArrayGetValueAtIndex(mArray, static_cast<CFIndex>(inIndex))));
  }

 private:
  CFMutableArrayRef mArray;
};

// What a burn's observers heard, on the main run loop.
struct BurnLog {
  struct Status {
    std::string state;
    uint32_t track = 0;
    float fraction = 0;
    SInt32 error = 0;
    std::string errorText;
    bool onMain = true;
    size_t producerCallsBefore = 0;  // producer calls made when it arrived
  };
  std::vector<Status> statuses;
  Producer* producer = nullptr;
  std::thread::id main = std::this_thread::get_id();

  bool Ended() const {
    return !statuses.empty() && (statuses.back().state == "DRStatusStateDone" || statuses.back().state == "DRStatusStateFailed");
  }
  const Status& Last() const { return statuses.back(); }
  size_t CountOf(const std::string& inState) const {
    return static_cast<size_t>(std::count_if(statuses.begin(), statuses.end(), [&](const Status& s) { return s.state == inState; }));
  }
};

inline std::string Text(CFStringRef inString) {
  if (inString == nullptr) return {};
  char buffer[1024];
  return CFStringGetCString(inString, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "";
}

inline void HearStatus(DRNotificationCenterRef, void* inLog, CFStringRef, DRTypeRef, CFDictionaryRef inInfo) {
  auto& log = *static_cast<BurnLog*>(inLog);
  BurnLog::Status s;
  s.state = Text(static_cast<CFStringRef>(CFDictionaryGetValue(inInfo, kDRStatusStateKey)));
  SInt32 track = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(inInfo, kDRStatusCurrentTrackKey)), kCFNumberSInt32Type, &track);
  s.track = static_cast<uint32_t>(track);
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(inInfo, kDRStatusPercentCompleteKey)), kCFNumberFloat32Type,
                   &s.fraction);
  if (auto error = static_cast<CFDictionaryRef>(CFDictionaryGetValue(inInfo, kDRErrorStatusKey))) {
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(error, kDRErrorStatusErrorKey)), kCFNumberSInt32Type,
                     &s.error);
    s.errorText = Text(static_cast<CFStringRef>(CFDictionaryGetValue(error, kDRErrorStatusErrorStringKey)));
  }
  s.onMain = std::this_thread::get_id() == log.main;
  if (log.producer != nullptr) s.producerCallsBefore = static_cast<size_t>(log.producer->calls.load());
  log.statuses.push_back(s);
}

// Until the producer made that many calls (or 20 s passed).
inline bool WaitUntilCalls(const Producer& inProducer, int inCalls) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (inProducer.calls.load() < inCalls) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs the main run loop until the condition holds (or 20 s pass).
inline bool RunLoopUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inLimit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + inLimit;
  while (!inDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
  }
  return true;
}

// A centre on the main run loop; releases both at the end.
class Center {
 public:
  Center() : mCenter(DRNotificationCenterCreate()), mSource(DRNotificationCenterCreateRunLoopSource(mCenter)) {
    CFRunLoopAddSource(CFRunLoopGetMain(), mSource, kCFRunLoopCommonModes);
  }
  ~Center() {
    if (mSource != nullptr) {
      CFRunLoopSourceInvalidate(mSource);
      CFRelease(mSource);
    }
    if (mCenter != nullptr) CFRelease(mCenter);
  }
  Center(const Center&) = delete;
  Center& operator=(const Center&) = delete;
  DRNotificationCenterRef Get() const { return mCenter; }
  void Release() {
    CFRelease(mCenter);
    mCenter = nullptr;
  }

 private:
  DRNotificationCenterRef mCenter;
  CFRunLoopSourceRef mSource;
};

// The layer reset around every test, the image burner and test drives only, and a private folder.
class DiscFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DiscLayer::ResetForTests();
    DiscLayer::Options options;
    options.hardware = false;
    mFolder = fs::temp_directory_path() / ("tph-disc-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    options.imageFolder = mFolder;
    DiscLayer::Configure(options);
  }
  void TearDown() override {
    DiscLayer::ResetForTests();
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    std::error_code ignored;
    fs::permissions(mFolder, fs::perms::owner_all, ignored);
    fs::remove_all(mFolder, ignored);
  }

  // The image device: the first of the array.
  static DRDeviceRef ImageDevice() {
    CFArrayRef devices = DRCopyDeviceArray();
    auto device = static_cast<DRDeviceRef>(const_cast<void*>(CFArrayGetValueAtIndex(devices, 0)));
    CFRelease(devices);
    return device;  // the layer keeps it
  }
  static void Reserve(DRDeviceRef inDevice) {
    DRDeviceAcquireMediaReservation(inDevice);
    DiscTest::WaitForWorker();
  }

  // Starts a burn of the layout on the device with the log listening; the burn is the caller's.
  static DRBurnRef StartBurn(DRDeviceRef inDevice, const Layout& inLayout, Center& inCenter, BurnLog& ioLog,
                             OSStatus* outStatus = nullptr, CFDictionaryRef inBurnProperties = nullptr) {
    DRBurnRef burn = DRBurnCreate(inDevice);
    if (inBurnProperties != nullptr) DRBurnSetProperties(burn, inBurnProperties);
    DRNotificationCenterAddObserver(inCenter.Get(), &ioLog, &HearStatus, kDRBurnStatusChangedNotification, burn);
    const OSStatus status = DRBurnWriteLayout(burn, inLayout.Array());
    if (outStatus != nullptr) *outStatus = status;
    return burn;
  }

  // The files of the folder, by name (temporaries included).
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(mFolder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path mFolder;
};

inline std::vector<uint8_t> ReadBytes(const fs::path& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline std::string ReadText(const fs::path& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tph::test
