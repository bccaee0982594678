// The layer's objects: the CF classes of devices, burns and tracks, their reference values, and the
// layer's state (the devices offered, the options, the running burns).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Disc/DiscLayer.h"
#include "Disc/DiscRecording.h"
#include "Disc/Testing/DiscTestDrive.h"

namespace platform::disc {

namespace libburn {
class Calls;
}

// The head every object of the layer shares: the CF header and the reference value.
struct Object {
  CFRuntimeBase base;
  std::mutex refConMutex;
  void* refCon = nullptr;
  DRRefConCallbacks refConCallbacks{0, nullptr, nullptr};
};

// Runs the release callback of the object's reference value and clears it (finalizers).
void DropRefCon(Object* inObject);

enum class DeviceKind { Image, Test, System };

struct DeviceObject : Object {
  DeviceKind kind = DeviceKind::Image;
  std::string vendor, product;
  float maxSpeedKBs = kDRDeviceBurnSpeedCD1x;

  mutable std::mutex mutex;
  std::condition_variable changed;
  bool valid = true;
  DiscMedia media = DiscMedia::Blank;
  bool reserved = false;
  int pendingGrabs = 0;  // reservations queued to the worker: the media reads in transition meanwhile
  bool busyElsewhere = false;
  bool burning = false;

  // Test drives only.
  DiscPace pace = DiscPace::FreeRun;
  uint64_t credit = 0;        // sectors the test let through, not yet taken
  bool waitingForCredit = false;
  bool burnActive = false;
  uint64_t sectorsWritten = 0;
  uint64_t failAt = UINT64_MAX;
  std::string failText;
  int ejects = 0;
  std::function<void()> onEject;
  DiscWrittenImage written;

  // System drives only (libburn): the address, the calls, the drive while grabbed (worker and burn
  // thread only; never while the mutex is held).
  std::string address;
  std::shared_ptr<libburn::Calls> calls;
  void* drive = nullptr;
  std::mutex driveMutex;  // a media poll on the worker and the start of a burn take turns with the drive
};

struct TrackObject : Object {
  CFDictionaryRef properties = nullptr;  // a copy
  DRTrackCallbackProc callback = nullptr;
};

struct BurnControl;

struct BurnObject : Object {
  DeviceObject* device = nullptr;  // retained
  std::mutex mutex;
  CFDictionaryRef properties = nullptr;
  bool started = false;
  std::shared_ptr<BurnControl> control;
};

CFTypeID DeviceTypeID();
CFTypeID BurnTypeID();
CFTypeID TrackTypeID();

DeviceObject* AsDevice(CFTypeRef inRef);  // null unless a device
BurnObject* AsBurn(CFTypeRef inRef);
TrackObject* AsTrack(CFTypeRef inRef);
Object* AsObject(CFTypeRef inRef);  // any object of the layer

DeviceObject* NewDevice(DeviceKind inKind, const std::string& inVendor, const std::string& inProduct,
                        float inMaxSpeedKBs);

// The layer's state.
struct Layer {
  std::mutex mutex;
  bool started = false;
  DiscLayer::Options options;
  bool configured = false;
  std::vector<DeviceObject*> systemDrives;  // retained, in the scan's order
  DeviceObject* image = nullptr;         // retained while the layer runs
  std::vector<DeviceObject*> testDrives;  // retained, in creation order
  std::filesystem::path imageBase;
  DiscTest::WriteFunction imageWriter;

  std::mutex burnsMutex;
  std::condition_variable burnsChanged;
  std::vector<BurnObject*> burns;  // running, retained by their threads
};

Layer& TheLayer();
// Starts the layer when it has not started (options, the image device).
void EnsureStarted();
bool Debugging();
void Diagnose(const std::string& inLine);  // one "[disc] ..." line on stderr when debugging

// Device work shared by the kinds.
void PostDeviceStatus(DeviceObject* inDevice);
void MarkGone(DeviceObject* inDevice);  // invalid, no media, disappearance notice (once)

// A CFString of UTF-8 text (caller releases).
CFStringRef MakeString(const std::string& inText);
// The text of the "Disc" string table for an English key.
std::string Localized(const char* inKey);

}  // namespace platform::disc
