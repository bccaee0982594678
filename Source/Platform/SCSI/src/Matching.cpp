// The master port, matching services by their dictionary, and the handle objects' references.
#include <cstring>

#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"
#include "Interfaces.h"
#include "Registry.h"
#include "SCSI/IOKitLib.h"
#include "SCSI/SCSITaskLib.h"

using namespace platform::scsi;

namespace {

// Whether the value is the string: the program's constant string itself (the usual case, no text
// compared) or one of the same text.
bool IsString(CFTypeRef inValue, CFStringRef inConstant, const char* inText) {
  if (inValue != nullptr && inValue == inConstant) return true;
  // Null and values of another type are turned away before the cast, because CFStringGetCString
  // needs a real string.
  if (inValue == nullptr || CFGetTypeID(inValue) != CFStringGetTypeID()) return false;
  // A text of more than 63 UTF-8 bytes does not fit, the conversion fails and the value counts as
  // different.
  char text[64];
  return CFStringGetCString(static_cast<CFStringRef>(inValue), text, sizeof(text), kCFStringEncodingUTF8) &&
         std::strcmp(text, inText) == 0;
}

// The peripheral device type the dictionary asks for, or -1 when it has another shape:
// { IOPropertyMatch: { SCSITaskDeviceCategory: SCSITaskUserClientDevice, Peripheral Device Type: n } }
// or { IOPropertyMatch: { SCSITaskDeviceCategory: SCSITaskAuthoringDevice } } (type 5).
int MatchedType(CFDictionaryRef inMatching) {
  static const CFStringRef kMatchKey = CFSTR(kIOPropertyMatchKey);
  static const CFStringRef kCategory = CFSTR(kIOPropertySCSITaskDeviceCategory);
  static const CFStringRef kAuthoring = CFSTR(kIOPropertySCSITaskAuthoringDevice);
  static const CFStringRef kUserClient = CFSTR(kIOPropertySCSITaskUserClientDevice);
  static const CFStringRef kDeviceType = CFSTR(kIOPropertySCSIPeripheralDeviceType);
  if (inMatching == nullptr || CFGetTypeID(inMatching) != CFDictionaryGetTypeID()) return -1;
  // The count of one, with the lookup below, proves that the match key is the sole entry, so a
  // dictionary with further conditions is refused instead of having them ignored.
  if (CFDictionaryGetCount(inMatching) != 1) return -1;
  const void* inner = CFDictionaryGetValue(inMatching, kMatchKey);
  if (inner == nullptr || CFGetTypeID(inner) != CFDictionaryGetTypeID()) return -1;
  CFDictionaryRef properties = static_cast<CFDictionaryRef>(inner);
  const void* category = CFDictionaryGetValue(properties, kCategory);
  const bool userClient = category == kUserClient;  // the usual dictionary, told without its text
  // An authoring request must hold the category alone: with a device type beside it the count is 2
  // and the answer -1, not 5.
  if (!userClient && IsString(category, kAuthoring, kIOPropertySCSITaskAuthoringDevice))
    return CFDictionaryGetCount(properties) == 1 ? 5 : -1;
  // A missing category is null, fails both comparisons and ends here. The count of 2 leaves room
  // for the category and the device type only.
  if (!(userClient || IsString(category, kUserClient, kIOPropertySCSITaskUserClientDevice)) ||
      CFDictionaryGetCount(properties) != 2)
    return -1;
  const void* type = CFDictionaryGetValue(properties, kDeviceType);
  if (type == nullptr || CFGetTypeID(type) != CFNumberGetTypeID()) return -1;
  CFNumberRef number = static_cast<CFNumberRef>(type);
  // A float such as 3.0 is refused, not truncated to 3.
  if (CFNumberIsFloatType(number)) return -1;
  SInt64 value = -1;
  CFNumberGetValue(number, kCFNumberSInt64Type, &value);
  // Device types fill five bits, so 3 is answered as 3, while 32 or a negative number gives -1.
  return value >= 0 && value <= 31 ? static_cast<int>(value) : -1;
}

// Drops one reference, with the layer's mutex held by the caller. An iterator that goes also gives
// back its reference to each of its services, whether IOIteratorNext handed them out or not; the
// recursion ends there, as services are made with an empty list. An unknown handle is ignored.
void ReleaseLocked(Layer& ioLayer, io_object_t inObject) {
  auto found = ioLayer.objects.find(inObject);
  if (found == ioLayer.objects.end()) return;
  if (--found->second.references > 0) return;
  // The list is moved out first, because erasing the entry destroys it and the recursion then
  // changes the same map.
  const std::vector<io_object_t> services = std::move(found->second.services);
  ioLayer.objects.erase(found);
  for (io_object_t service : services) ReleaseLocked(ioLayer, service);
}

}  // namespace

kern_return_t IOMasterPort(mach_port_t, mach_port_t* masterPort) {
  if (masterPort != nullptr) *masterPort = kIOMasterPortDefault;
  return KERN_SUCCESS;
}

mach_port_t mach_task_self() { return 1; }

// IOMasterPort hands out a constant and allocates nothing, so there is nothing to give back here.
kern_return_t mach_port_deallocate(mach_port_t, mach_port_t) { return KERN_SUCCESS; }

kern_return_t IOServiceGetMatchingServices(mach_port_t, CFDictionaryRef matching, io_iterator_t* existing) {
  const int type = MatchedType(matching);
  // The call consumes the caller's reference to the dictionary on every path, a refused one
  // included, so this stands before the argument check and after MatchedType has read it.
  // CFRelease must not be given null.
  if (matching != nullptr) CFRelease(matching);
  if (existing == nullptr || type < 0) return kIOReturnBadArgument;
  *existing = 0;
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  std::vector<io_object_t> services;
  // The mutex stays held from the listing to the last emplace. The list comes sorted by address,
  // so the iterator yields the devices in that order.
  for (Listed& listed : ListLocked(layer)) {
    if (listed.device.type != type) continue;
    const io_object_t handle = layer.nextHandle++;
    HandleObject service;
    service.kind = HandleObject::Kind::Service;
    service.listed = std::move(listed);
    layer.objects.emplace(handle, std::move(service));
    services.push_back(handle);
  }
  // No match is a success with a zero iterator, and no object is made that the caller would have
  // to release.
  if (services.empty()) return KERN_SUCCESS;
  const io_object_t handle = layer.nextHandle++;
  HandleObject iterator;
  iterator.kind = HandleObject::Kind::Iterator;
  // The iterator takes over the references the services were made with, so none is added here.
  iterator.services = std::move(services);
  layer.objects.emplace(handle, std::move(iterator));
  *existing = handle;
  return KERN_SUCCESS;
}

// Answers 0 at the end of the list, and also for an unknown handle or one that is a service. The
// position only moves forward.
io_object_t IOIteratorNext(io_iterator_t iterator) {
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  auto found = layer.objects.find(iterator);
  if (found == layer.objects.end() || found->second.kind != HandleObject::Kind::Iterator) return 0;
  HandleObject& it = found->second;
  if (it.next >= it.services.size()) return 0;
  const io_object_t service = it.services[it.next++];
  // The caller gets a reference of its own, to be given back with IOObjectRelease, so the service
  // can outlive the iterator.
  ++layer.objects.at(service).references;
  return service;
}

kern_return_t IOObjectRelease(io_object_t object) {
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  // ReleaseLocked is silent about unknown handles, so they are told apart here to answer an error.
  if (layer.objects.find(object) == layer.objects.end()) return kIOReturnBadArgument;
  ReleaseLocked(layer, object);
  return KERN_SUCCESS;
}

// Only the target identifier can be asked for; another key, or an entry that is no service, gives
// null. The caller owns the number and must release it.
CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key, CFAllocatorRef, IOOptionBits) {
  static const CFStringRef kTarget = CFSTR(kIOPropertySCSITargetIdentifier);
  if (!IsString(key, kTarget, kIOPropertySCSITargetIdentifier)) return nullptr;
  Listed listed;
  if (!ServiceDevice(entry, &listed)) return nullptr;
  const int target = listed.device.target;
  return CFNumberCreate(nullptr, kCFNumberIntType, &target);
}

namespace platform::scsi {

// The service's device, when the handle is a service.
bool ServiceDevice(io_service_t inService, Listed* outListed) {
  // Takes the mutex itself, so call it without holding it. The device is copied out, which keeps
  // the result usable after the handle is released.
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  auto found = layer.objects.find(inService);
  if (found == layer.objects.end() || found->second.kind != HandleObject::Kind::Service) return false;
  *outListed = found->second.listed;
  return true;
}

}  // namespace platform::scsi
