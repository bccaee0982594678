// Helpers of the Audio layer's suites: the fixture that resets the layer around every test, typed
// property reads, and a log of the listener calls.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioHardware.h"
#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "CoreFoundation/CFString.h"

namespace tph::test {

// The layer as before its first use at the start and at the end of every test (so that no device
// runs a procedure of a finished test).
class AudioFixture : public ::testing::Test {
protected:
  void SetUp() override { AudioTest::ResetForTests(); }
  void TearDown() override { AudioTest::ResetForTests(); }
  // The layer without PortAudio; the null device listed unless hidden.
  static void UseInProcessDevices(bool inNullDevice = true) {
    AudioLayer::Options options;
    options.portAudio = false;
    options.listNullDevice = inNullDevice;
    AudioLayer::Configure(options);
  }
};

// Rows of a table of cases carry a name: it names the test and is what gtest prints of the row.
struct CaseName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& inInfo) const {
    return inInfo.param.name;
  }
};
template <typename Row, typename = decltype(Row::name)>
std::ostream& operator<<(std::ostream& os, const Row& inRow) {
  return os << inRow.name;
}

inline std::string FourCC(UInt32 inCode) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((inCode >> (24 - 8 * i)) & 0xFF);
  return "'" + text + "'";
}

// A fixed-size device value; the status must be 0 and the size the value's.
template <typename T>
T DeviceValue(AudioDeviceID inDevice, AudioDevicePropertyID inProperty, bool isInput = false, UInt32 inChannel = 0) {
  T value{};
  UInt32 size = sizeof(T);
  EXPECT_EQ(AudioDeviceGetProperty(inDevice, inChannel, isInput, inProperty, &size, &value), noErr)
      << FourCC(inProperty);
  EXPECT_EQ(size, sizeof(T)) << FourCC(inProperty);
  return value;
}

template <typename T>
T StreamValue(AudioStreamID inStream, AudioDevicePropertyID inProperty) {
  T value{};
  UInt32 size = sizeof(T);
  EXPECT_EQ(AudioStreamGetProperty(inStream, 0, inProperty, &size, &value), noErr) << FourCC(inProperty);
  return value;
}

template <typename T>
std::vector<T> DeviceArray(AudioDeviceID inDevice, AudioDevicePropertyID inProperty, bool isInput = false) {
  UInt32 size = 0;
  EXPECT_EQ(AudioDeviceGetPropertyInfo(inDevice, 0, isInput, inProperty, &size, nullptr), noErr);
  std::vector<T> items(size / sizeof(T));
  EXPECT_EQ(AudioDeviceGetProperty(inDevice, 0, isInput, inProperty, &size, items.data()), noErr);
  items.resize(size / sizeof(T));
  return items;
}

inline std::vector<AudioDeviceID> ListedDevices() {
  UInt32 size = 0;
  EXPECT_EQ(AudioHardwareGetPropertyInfo(kAudioHardwarePropertyDevices, &size, nullptr), noErr);
  std::vector<AudioDeviceID> ids(size / sizeof(AudioDeviceID));
  EXPECT_EQ(AudioHardwareGetProperty(kAudioHardwarePropertyDevices, &size, ids.data()), noErr);
  ids.resize(size / sizeof(AudioDeviceID));
  return ids;
}

inline AudioDeviceID HardwareDevice(AudioHardwarePropertyID inProperty) {
  AudioDeviceID id = kAudioDeviceUnknown;
  UInt32 size = sizeof(id);
  EXPECT_EQ(AudioHardwareGetProperty(inProperty, &size, &id), noErr);
  return id;
}

// A CFString property as UTF-8; the reference the layer handed over is released.
inline std::string DeviceText(AudioDeviceID inDevice, AudioDevicePropertyID inProperty) {
  CFStringRef text = nullptr;
  UInt32 size = sizeof(text);
  if (AudioDeviceGetProperty(inDevice, 0, false, inProperty, &size, &text) != noErr || text == nullptr) return "<none>";
  EXPECT_EQ(CFGetRetainCount(text), 1);
  char buffer[512] = {};
  CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

inline AudioDeviceID DeviceForUID(const char* inUID, OSStatus* outStatus = nullptr) {
  CFStringRef uid = CFStringCreateWithCString(nullptr, inUID, kCFStringEncodingUTF8);
  AudioDeviceID id = 0xFFFFFFFF;
  AudioValueTranslation translation{&uid, sizeof(uid), &id, sizeof(id)};
  UInt32 size = sizeof(translation);
  const OSStatus status = AudioHardwareGetProperty(kAudioHardwarePropertyDeviceForUID, &size, &translation);
  if (outStatus != nullptr) *outStatus = status;
  CFRelease(uid);
  return id;
}

inline UInt32 SetFrameSize(AudioDeviceID inDevice, UInt32 inFrames) {
  return static_cast<UInt32>(AudioDeviceSetProperty(inDevice, nullptr, 0, false, kAudioDevicePropertyBufferFrameSize,
                                                    sizeof(inFrames), &inFrames));
}

// Every listener call, in order, with the thread it came on.
class ListenerLog {
public:
  struct Heard {
    UInt32 object = 0;  // 0 for the hardware
    UInt32 channel = 0;
    bool isInput = false;
    UInt32 property = 0;
    std::thread::id thread;
    bool operator==(const Heard& o) const {
      return object == o.object && channel == o.channel && isInput == o.isInput && property == o.property;
    }
  };

  static OSStatus OnDevice(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput, AudioDevicePropertyID inProperty,
                           void* inLog) {
    static_cast<ListenerLog*>(inLog)->Add({inDevice, inChannel, isInput != 0, inProperty, std::this_thread::get_id()});
    return noErr;
  }
  static OSStatus OnStream(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inProperty, void* inLog) {
    static_cast<ListenerLog*>(inLog)->Add({inStream, inChannel, false, inProperty, std::this_thread::get_id()});
    return noErr;
  }
  static OSStatus OnHardware(AudioHardwarePropertyID inProperty, void* inLog) {
    static_cast<ListenerLog*>(inLog)->Add({0, 0, false, inProperty, std::this_thread::get_id()});
    return noErr;
  }

  // Listens on channel 0 of both sides of the device.
  void ListenBothSides(AudioDeviceID inDevice, AudioDevicePropertyID inProperty) {
    for (Boolean side : {Boolean{0}, Boolean{1}}) {
      EXPECT_EQ(AudioDeviceAddPropertyListener(inDevice, 0, side, inProperty, &OnDevice, this), noErr);
    }
  }

  void Add(const Heard& inHeard) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mHeard.push_back(inHeard);
    }
    mChanged.notify_all();
  }
  std::vector<Heard> Take() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<Heard> taken;
    taken.swap(mHeard);
    return taken;
  }
  size_t Count(UInt32 inProperty) {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(
        std::count_if(mHeard.begin(), mHeard.end(), [&](const Heard& h) { return h.property == inProperty; }));
  }
  // Waits (draining the layer's queue) until the property was heard; false after the time.
  bool WaitFor(UInt32 inProperty, std::chrono::milliseconds inLimit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + inLimit;
    while (Count(inProperty) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      AudioTest::DrainNotifications();
      std::unique_lock<std::mutex> lock(mMutex);
      mChanged.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
  }

private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Heard> mHeard;
};

inline ListenerLog::Heard Device(AudioDeviceID inDevice, bool isInput, UInt32 inProperty, UInt32 inChannel = 0) {
  return {inDevice, inChannel, isInput, inProperty, {}};
}
inline ListenerLog::Heard Stream(AudioStreamID inStream, UInt32 inProperty) { return {inStream, 0, false, inProperty, {}}; }
inline ListenerLog::Heard Hardware(UInt32 inProperty) { return {0, 0, false, inProperty, {}}; }

// Collects what the process writes to stderr while it lives.
class StderrCapture {
public:
  StderrCapture() {
    std::fflush(stderr);
    mSaved = dup(STDERR_FILENO);
    mFile = std::tmpfile();
    dup2(fileno(mFile), STDERR_FILENO);
  }
  std::string Finish() {
    std::fflush(stderr);
    dup2(mSaved, STDERR_FILENO);
    close(mSaved);
    std::string text;
    std::rewind(mFile);
    for (int c = std::fgetc(mFile); c != EOF; c = std::fgetc(mFile)) text.push_back(static_cast<char>(c));
    std::fclose(mFile);
    return text;
  }

private:
  int mSaved = -1;
  FILE* mFile = nullptr;
};

inline void PrintTo(const ListenerLog::Heard& inHeard, std::ostream* os) {
  *os << "{" << inHeard.object << " ch " << inHeard.channel << (inHeard.isInput ? " in " : " out ")
      << FourCC(inHeard.property) << "}";
}

}  // namespace tph::test
