// The CF classes of the layer's objects, the constants, devices, tracks and reference values.
#include "Objects.h"

#include <cstdio>

#include "CoreFoundation/CFBundle.h"
#include "DiscWorker.h"
#include "LibburnBackend.h"
#include "NotificationCenter.h"

// Makes the CF objects for devices, tracks and burns and answers the calls on them. A call on an
// object first narrows its reference with AsDevice, AsBurn, AsTrack or AsObject, so null or a
// wrong class ends in null, false, an error or no effect. Reservation and eject calls return at
// once: they retain the device and queue work on the Worker, which drops that reference when done
// and reports changes through Post. Locks are let go before posts, handlers and releases of
// replaced values. Create and Copy calls give the caller a reference, Get calls only lend one.
#define TPH_DR_STRING(name) const CFStringRef k##name = CFSTR(#name)

// The macro puts the k on the constant only: the text of kDRDeviceVendorNameKey is
// "DRDeviceVendorNameKey".
TPH_DR_STRING(DRDeviceVendorNameKey);
TPH_DR_STRING(DRDeviceProductNameKey);
TPH_DR_STRING(DRDeviceMediaStateKey);
TPH_DR_STRING(DRDeviceMediaStateMediaPresent);
TPH_DR_STRING(DRDeviceMediaStateInTransition);
TPH_DR_STRING(DRDeviceMediaStateNone);
TPH_DR_STRING(DRDeviceMediaInfoKey);
TPH_DR_STRING(DRDeviceMediaIsBlankKey);
TPH_DR_STRING(DRDeviceMediaIsReservedKey);
TPH_DR_STRING(DRDeviceMaximumWriteSpeedKey);
TPH_DR_STRING(DRMediaCatalogNumberKey);
TPH_DR_STRING(DRBlockSizeKey);
TPH_DR_STRING(DRBlockTypeKey);
TPH_DR_STRING(DRDataFormKey);
TPH_DR_STRING(DRSessionFormatKey);
TPH_DR_STRING(DRTrackModeKey);
TPH_DR_STRING(DRTrackLengthKey);
TPH_DR_STRING(DRPreGapLengthKey);
TPH_DR_STRING(DRMaxBurnSpeedKey);
TPH_DR_STRING(DRTrackISRCKey);
TPH_DR_STRING(DRAudioPreEmphasisKey);
TPH_DR_STRING(DRSerialCopyManagementStateKey);
TPH_DR_STRING(DRSCMSCopyrightFree);
TPH_DR_STRING(DRStatusStateKey);
TPH_DR_STRING(DRStatusStatePreparing);
TPH_DR_STRING(DRStatusStateVerifying);
TPH_DR_STRING(DRStatusStateErasing);
TPH_DR_STRING(DRStatusStateTrackWrite);
TPH_DR_STRING(DRStatusStateTrackClose);
TPH_DR_STRING(DRStatusStateSessionClose);
TPH_DR_STRING(DRStatusStateDone);
TPH_DR_STRING(DRStatusStateFailed);
TPH_DR_STRING(DRStatusPercentCompleteKey);
TPH_DR_STRING(DRStatusCurrentTrackKey);
TPH_DR_STRING(DRErrorStatusKey);
TPH_DR_STRING(DRErrorStatusErrorKey);
TPH_DR_STRING(DRErrorStatusErrorStringKey);
TPH_DR_STRING(DRBurnStatusChangedNotification);
TPH_DR_STRING(DRDeviceStatusChangedNotification);
TPH_DR_STRING(DRDeviceDisappearedNotification);

namespace platform::disc {
namespace {

// The reference value is dropped first, while the object is still whole. delete then runs the
// destructors of the C++ members, which CF knows nothing about.
void FinalizeDevice(CFTypeRef inRef) {
  auto* device = static_cast<DeviceObject*>(const_cast<void*>(inRef));
  DropRefCon(device);
  delete device;
}

void FinalizeTrack(CFTypeRef inRef) {
  auto* track = static_cast<TrackObject*>(const_cast<void*>(inRef));
  DropRefCon(track);
  // Null when the dictionary could not be copied at creation.
  if (track->properties != nullptr) CFRelease(track->properties);
  delete track;
}

void FinalizeBurn(CFTypeRef inRef) {
  auto* burn = static_cast<BurnObject*>(const_cast<void*>(inRef));
  DropRefCon(burn);
  if (burn->properties != nullptr) CFRelease(burn->properties);
  // Gives back the reference taken in DRBurnCreate, which may be the device's last one.
  CFRelease(&burn->device->base);
  delete burn;
}

CFTypeID Register(const char* inName, void (*inFinalize)(CFTypeRef)) {
  return platform::cf::RegisterClass({inName, inFinalize, nullptr, nullptr, nullptr});
}

// The dictionary retains its keys and values, so callers release their own references afterwards.
// No value may be null, as the CF callbacks would retain it.
CFDictionaryRef MakeDictionary(const std::vector<std::pair<CFStringRef, CFTypeRef>>& inPairs) {
  std::vector<const void*> keys, values;
  for (const auto& [key, value] : inPairs) {
    keys.push_back(key);
    values.push_back(value);
  }
  return CFDictionaryCreate(nullptr, keys.data(), values.data(), static_cast<CFIndex>(keys.size()),
                            &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

// The class is registered on first use, and a local static makes that happen once even when
// threads race for it.
CFTypeID DeviceTypeID() {
  static const CFTypeID id = Register("DRDevice", &FinalizeDevice);
  return id;
}
CFTypeID BurnTypeID() {
  static const CFTypeID id = Register("DRBurn", &FinalizeBurn);
  return id;
}
CFTypeID TrackTypeID() {
  static const CFTypeID id = Register("DRTrack", &FinalizeTrack);
  return id;
}

DeviceObject* AsDevice(CFTypeRef inRef) {
  return inRef != nullptr && CFGetTypeID(inRef) == DeviceTypeID()
             ? static_cast<DeviceObject*>(const_cast<void*>(inRef)) : nullptr;
}
BurnObject* AsBurn(CFTypeRef inRef) {
  return inRef != nullptr && CFGetTypeID(inRef) == BurnTypeID()
             ? static_cast<BurnObject*>(const_cast<void*>(inRef)) : nullptr;
}
TrackObject* AsTrack(CFTypeRef inRef) {
  return inRef != nullptr && CFGetTypeID(inRef) == TrackTypeID()
             ? static_cast<TrackObject*>(const_cast<void*>(inRef)) : nullptr;
}
// For the calls that accept all three classes. The upcast from the proven class finds the shared
// Object part.
Object* AsObject(CFTypeRef inRef) {
  if (DeviceObject* d = AsDevice(inRef)) return d;
  if (BurnObject* b = AsBurn(inRef)) return b;
  if (TrackObject* t = AsTrack(inRef)) return t;
  return nullptr;
}

// The caller owns the one reference. No lock is needed for the fields, since nobody else has the
// device yet.
DeviceObject* NewDevice(DeviceKind inKind, const std::string& inVendor, const std::string& inProduct,
                        float inMaxSpeedKBs) {
  auto* device = new DeviceObject;
  platform::cf::InitRuntimeBase(&device->base, DeviceTypeID());
  device->kind = inKind;
  device->vendor = inVendor;
  device->product = inProduct;
  device->maxSpeedKBs = inMaxSpeedKBs;
  return device;
}

// Takes the value out under the lock and releases it outside, so that the callback may call
// DRGetRefCon or DRSetRefCon itself. A second call finds null and does nothing.
void DropRefCon(Object* inObject) {
  void* refCon;
  DRRefConCallbacks callbacks;
  {
    std::lock_guard lock(inObject->refConMutex);
    refCon = inObject->refCon;
    callbacks = inObject->refConCallbacks;
    inObject->refCon = nullptr;
    inObject->refConCallbacks = {0, nullptr, nullptr};
  }
  if (refCon != nullptr && callbacks.release != nullptr) callbacks.release(refCon);
}

CFStringRef MakeString(const std::string& inText) {
  CFStringRef s = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inText.data()),
                                          static_cast<CFIndex>(inText.size()), kCFStringEncodingUTF8, false);
  // Bytes that are not valid UTF-8 give an empty string instead of null, which MakeDictionary
  // could not take.
  return s != nullptr ? s : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
}

// Falls back to the key: the lookup returns it when the table has no entry, and out starts with it
// in case there is no text or its conversion fails.
std::string Localized(const char* inKey) {
  CFStringRef key = CFStringCreateWithCString(nullptr, inKey, kCFStringEncodingUTF8);
  CFStringRef text = CFCopyLocalizedStringFromTable(key, CFSTR("Disc"), nullptr);
  CFRelease(key);
  std::string out = inKey;
  if (text != nullptr) {
    // The maximum size does not count the terminator, hence the 1 more.
    std::vector<char> buffer(CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1);
    if (CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()), kCFStringEncodingUTF8)) {
      out = buffer.data();
    }
    CFRelease(text);
  }
  return out;
}

void Diagnose(const std::string& inLine) {
  if (Debugging()) std::fprintf(stderr, "[disc] %s\n", inLine.c_str());
}

// Carries no info: an observer asks DRDeviceCopyStatus for the present state. That is why merging
// several pending posts for one device loses nothing.
void PostDeviceStatus(DeviceObject* inDevice) {
  Post(kDRDeviceStatusChangedNotification, inDevice, nullptr);
}

// Only the first call gets past the check of valid, so a device's disappearance is posted once
// from here.
void MarkGone(DeviceObject* inDevice) {
  {
    std::lock_guard lock(inDevice->mutex);
    if (!inDevice->valid) return;
    inDevice->valid = false;
    inDevice->media = DiscMedia::None;
    inDevice->reserved = false;
  }
  // Wakes the threads waiting on the device so that they see it is no longer valid; the mutex is
  // already free for them.
  inDevice->changed.notify_all();
  Post(kDRDeviceDisappearedNotification, inDevice, nullptr);
}

}  // namespace platform::disc

using namespace platform::disc;

CFTypeID DRDeviceGetTypeID() { return DeviceTypeID(); }
CFTypeID DRBurnGetTypeID() { return BurnTypeID(); }
CFTypeID DRTrackGetTypeID() { return TrackTypeID(); }

CFArrayRef DRCopyDeviceArray() {
  // Comes before the lists are read, and before the layer's mutex is taken.
  EnsureStarted();
  Layer& layer = TheLayer();
  std::vector<const void*> devices;
  {
    // The layer's mutex is taken first and a device's inside it; the opposite order elsewhere
    // could deadlock.
    std::lock_guard lock(layer.mutex);
    for (DeviceObject* drive : layer.systemDrives) {
      std::lock_guard deviceLock(drive->mutex);
      if (drive->valid) devices.push_back(&drive->base);
    }
    // Unlike the drives, the image device is listed without a look at valid.
    if (layer.image != nullptr) devices.push_back(&layer.image->base);
    for (DeviceObject* drive : layer.testDrives) {
      std::lock_guard deviceLock(drive->mutex);
      if (drive->valid) devices.push_back(&drive->base);
    }
  }
  // The array retains its devices. With none there it is empty, not null.
  return CFArrayCreate(nullptr, devices.data(), static_cast<CFIndex>(devices.size()), &kCFTypeArrayCallBacks);
}

CFDictionaryRef DRDeviceCopyInfo(DRDeviceRef inDevice) {
  DeviceObject* device = AsDevice(inDevice);
  if (device == nullptr) return nullptr;
  CFStringRef vendor = MakeString(device->vendor);
  CFStringRef product = MakeString(device->product);
  CFDictionaryRef info = MakeDictionary({{kDRDeviceVendorNameKey, vendor}, {kDRDeviceProductNameKey, product}});
  CFRelease(vendor);
  CFRelease(product);
  return info;
}

CFDictionaryRef DRDeviceCopyStatus(DRDeviceRef inDevice) {
  DeviceObject* device = AsDevice(inDevice);
  if (device == nullptr) return nullptr;
  DiscMedia media;
  bool reserved;
  float speed;
  {
    std::lock_guard lock(device->mutex);
    // A grab still under way hides the medium: a blank disc with one pending grab reads
    // InTransition, and its media info is left out. A device that is gone shows its stored media,
    // which MarkGone set to None.
    media = device->pendingGrabs > 0 && device->valid ? DiscMedia::InTransition : device->media;
    // A reservation does not show while the drive is busy elsewhere, even if the flag is set.
    reserved = device->reserved && !device->busyElsewhere;
    speed = device->maxSpeedKBs;  // a system drive's follows its medium
  }
  CFNumberRef speedNumber = CFNumberCreate(nullptr, kCFNumberFloat32Type, &speed);
  // Whatever is neither None nor InTransition counts as present, but only Blank and NonBlank get
  // the info dictionary below.
  CFStringRef state = media == DiscMedia::None           ? kDRDeviceMediaStateNone
                      : media == DiscMedia::InTransition ? kDRDeviceMediaStateInTransition
                                                         : kDRDeviceMediaStateMediaPresent;
  CFDictionaryRef status;
  if (media == DiscMedia::Blank || media == DiscMedia::NonBlank) {
    CFDictionaryRef mediaInfo =
        MakeDictionary({{kDRDeviceMediaIsBlankKey, media == DiscMedia::Blank ? kCFBooleanTrue : kCFBooleanFalse},
                        {kDRDeviceMediaIsReservedKey, reserved ? kCFBooleanTrue : kCFBooleanFalse}});
    status = MakeDictionary({{kDRDeviceMediaStateKey, state}, {kDRDeviceMediaInfoKey, mediaInfo},
                             {kDRDeviceMaximumWriteSpeedKey, speedNumber}});
    CFRelease(mediaInfo);
  } else {
    status = MakeDictionary({{kDRDeviceMediaStateKey, state}, {kDRDeviceMaximumWriteSpeedKey, speedNumber}});
  }
  CFRelease(speedNumber);
  return status;
}

Boolean DRDeviceIsValid(DRDeviceRef inDevice) {
  DeviceObject* device = AsDevice(inDevice);
  if (device == nullptr) return false;
  // The answer can be out of date as soon as the lock is gone, so a caller must still cope with a
  // device that disappears.
  std::lock_guard lock(device->mutex);
  return device->valid;
}

// Returns before anything is reserved. The result shows in DRDeviceCopyStatus once a later status
// change is posted.
void DRDeviceAcquireMediaReservation(DRDeviceRef inDevice) {
  DeviceObject* device = AsDevice(inDevice);
  if (device == nullptr) return;
  {
    std::lock_guard lock(device->mutex);
    if (!device->valid) return;
    // Counted on the caller's thread, so the status reads InTransition from the moment this call
    // returns. It is a count because several requests may be queued.
    ++device->pendingGrabs;
  }
  // Belongs to the queued work, since the caller may release the device before the Worker gets to
  // it. Each way out of the lambda has to drop it.
  CFRetain(inDevice);
  Worker::Queue([device] {
    if (device->kind == DeviceKind::System) {
      libburn::Grab(device);  // ends the grab and tells of it
      CFRelease(&device->base);
      return;
    }
    {
      std::lock_guard lock(device->mutex);
      // Counted down even if the reservation fails, or the status would stay InTransition.
      --device->pendingGrabs;
      // A flag, not a count: after two acquisitions one release ends the reservation.
      if (device->valid && !device->busyElsewhere) device->reserved = true;
    }
    // Posted even when the reservation was refused, because the end of the transition is itself a
    // change to tell.
    PostDeviceStatus(device);
    CFRelease(&device->base);
  });
}

void DRDeviceReleaseMediaReservation(DRDeviceRef inDevice) {
  DeviceObject* device = AsDevice(inDevice);
  if (device == nullptr) return;
  CFRetain(inDevice);
  Worker::Queue([device] {
    bool changed;
    {
      std::lock_guard lock(device->mutex);
      // Only a reservation that was really held is announced as ended here.
      changed = device->reserved;
      device->reserved = false;
    }
    // Called whatever the flag said, and without the device's mutex held.
    if (device->kind == DeviceKind::System) libburn::Ungrab(device);
    if (changed) PostDeviceStatus(device);
    CFRelease(&device->base);
  });
}

// noErr says that the eject was queued, not that it worked. Only a reference that is not a device
// gives an error.
OSStatus DRDeviceEjectMedia(DRDeviceRef inDevice) {
  DeviceObject* device = AsDevice(inDevice);
  if (device == nullptr) return kDRDeviceAccessErr;
  CFRetain(inDevice);
  Worker::Queue([device] {
    if (device->kind == DeviceKind::System) {
      libburn::Eject(device);
      CFRelease(&device->base);
      return;
    }
    std::function<void()> handler;
    bool changed = false;
    {
      std::lock_guard lock(device->mutex);
      // The image device is neither test nor system, so an eject leaves it as it is.
      if (device->kind == DeviceKind::Test && device->valid) {
        ++device->ejects;
        // Ejecting an empty test drive still counts in ejects and runs the handler, but posts
        // nothing.
        changed = device->media != DiscMedia::None;
        device->media = DiscMedia::None;
        // Copied under the lock and called without it, so the handler may use the device itself.
        handler = device->onEject;
      }
    }
    if (changed) PostDeviceStatus(device);
    if (handler) handler();
    CFRelease(&device->base);
  });
  return noErr;
}

// Gives null unless there are both a dictionary and a callback.
DRTrackRef DRTrackCreate(CFDictionaryRef inProperties, DRTrackCallbackProc inCallback) {
  if (inProperties == nullptr || CFGetTypeID(inProperties) != CFDictionaryGetTypeID() || inCallback == nullptr) {
    return nullptr;
  }
  auto* track = new TrackObject;
  platform::cf::InitRuntimeBase(&track->base, TrackTypeID());
  // Changes the caller later makes to a mutable dictionary do not reach the track.
  track->properties = CFDictionaryCreateCopy(nullptr, inProperties);
  track->callback = inCallback;
  return reinterpret_cast<DRTrackRef>(track);
}

CFDictionaryRef DRTrackGetProperties(DRTrackRef inTrack) {
  TrackObject* track = AsTrack(inTrack);
  return track != nullptr ? track->properties : nullptr;
}

// Does not ask whether the device is still valid: a burn can be made for one that has disappeared.
DRBurnRef DRBurnCreate(DRDeviceRef inDevice) {
  DeviceObject* device = AsDevice(inDevice);
  if (device == nullptr) return nullptr;
  auto* burn = new BurnObject;
  platform::cf::InitRuntimeBase(&burn->base, BurnTypeID());
  // Keeps the device alive as long as the burn; FinalizeBurn gives it back.
  CFRetain(inDevice);
  burn->device = device;
  return reinterpret_cast<DRBurnRef>(burn);
}

void DRBurnSetProperties(DRBurnRef inBurn, CFDictionaryRef inProperties) {
  BurnObject* burn = AsBurn(inBurn);
  if (burn == nullptr) return;
  // Null or something other than a dictionary clears the properties. The copy is made before the
  // lock to keep the locked part short.
  CFDictionaryRef copy = inProperties != nullptr && CFGetTypeID(inProperties) == CFDictionaryGetTypeID()
                             ? CFDictionaryCreateCopy(nullptr, inProperties) : nullptr;
  CFDictionaryRef old;
  {
    std::lock_guard lock(burn->mutex);
    old = burn->properties;
    burn->properties = copy;
  }
  // The old dictionary goes after the lock, as its release can free the values in it.
  if (old != nullptr) CFRelease(old);
}

// The dictionary is lent: it stays good until the next DRBurnSetProperties or the end of the burn,
// so a caller who needs it longer retains it.
CFDictionaryRef DRBurnGetProperties(DRBurnRef inBurn) {
  BurnObject* burn = AsBurn(inBurn);
  if (burn == nullptr) return nullptr;
  std::lock_guard lock(burn->mutex);
  return burn->properties;
}

DRDeviceRef DRBurnGetDevice(DRBurnRef inBurn) {
  BurnObject* burn = AsBurn(inBurn);
  return burn != nullptr ? reinterpret_cast<DRDeviceRef>(burn->device) : nullptr;
}

void DRSetRefCon(DRTypeRef inObject, void* inRefCon, const DRRefConCallbacks* inCallbacks) {
  Object* object = AsObject(inObject);
  if (object == nullptr) return;
  // The old value's release may drop the caller's last reference to the object: it stays alive until
  // this call is done with it.
  CFRetain(inObject);
  // Copied by value, so the caller's struct need not outlive the call. Without callbacks the value
  // is stored and never retained or released.
  const DRRefConCallbacks callbacks = inCallbacks != nullptr ? *inCallbacks : DRRefConCallbacks{0, nullptr, nullptr};
  // The new value is retained before the old one is released: setting the same value again then
  // cannot drop its count to zero in between.
  if (inRefCon != nullptr && callbacks.retain != nullptr) callbacks.retain(inRefCon);
  void* old;
  DRRefConCallbacks oldCallbacks;
  {
    // Value and callbacks change together, so each value is later released by the callbacks it
    // came with.
    std::lock_guard lock(object->refConMutex);
    old = object->refCon;
    oldCallbacks = object->refConCallbacks;
    object->refCon = inRefCon;
    object->refConCallbacks = callbacks;
  }
  if (old != nullptr && oldCallbacks.release != nullptr) oldCallbacks.release(old);
  CFRelease(inObject);
}

// The value is handed out as it is, without its retain callback. It can be released as soon as
// another thread sets a new one.
void* DRGetRefCon(DRTypeRef inObject) {
  Object* object = AsObject(inObject);
  if (object == nullptr) return nullptr;
  std::lock_guard lock(object->refConMutex);
  return object->refCon;
}
