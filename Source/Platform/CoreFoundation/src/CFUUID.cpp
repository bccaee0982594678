// UUIDs: one immortal object per distinct 16 bytes.
#include "CoreFoundation/CFUUID.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"

using namespace platform::cf;

// Gives each distinct 16-byte value a single object, so equal UUIDs obtained here are the same
// pointer. Constant, copied and random UUIDs all go through Intern, which looks the bytes up in a
// locked map and adds an object only when they are new. Objects are never removed, so a returned
// pointer stays good for the life of the process.
struct __CFUUID : CFRuntimeBase {
  CFUUIDBytes mBytes;
};

namespace {

using Key = std::array<UInt8, 16>;

struct Interned {
  std::mutex mutex;
  std::map<Key, __CFUUID*> uuids;
};

Interned& TheInterned() {
  static Interned* interned = new Interned;  // immortal, like the UUIDs
  return *interned;
}

// The array gives the map the ordering it needs, which the plain struct of bytes does not offer.
Key KeyOf(const CFUUIDBytes& bytes) {
  Key key;
  std::memcpy(key.data(), &bytes, 16);
  return key;
}

CFUUIDRef Intern(const CFUUIDBytes& bytes) {
  Interned& interned = TheInterned();
  // Held over both the search and the insertion; otherwise two threads could each make an object
  // for the same bytes.
  std::lock_guard<std::mutex> lock(interned.mutex);
  Key key = KeyOf(bytes);
  auto found = interned.uuids.find(key);
  if (found != interned.uuids.end()) return found->second;
  auto* uuid = new __CFUUID;
  InitImmortalBase(uuid, kUUIDTypeID);
  uuid->mBytes = bytes;
  interned.uuids.emplace(key, uuid);
  return uuid;
}

std::string Text(const CFUUIDBytes& b) {
  // 32 hex digits, 4 hyphens and the terminator take 37 bytes.
  char text[40];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b.byte0,
                b.byte1, b.byte2, b.byte3, b.byte4, b.byte5, b.byte6, b.byte7, b.byte8, b.byte9, b.byte10, b.byte11,
                b.byte12, b.byte13, b.byte14, b.byte15);
  return text;
}

Boolean EqualUUIDs(CFTypeRef a, CFTypeRef b) {
  return std::memcmp(&static_cast<const __CFUUID*>(a)->mBytes, &static_cast<const __CFUUID*>(b)->mBytes, 16) == 0;
}
CFHashCode HashUUID(CFTypeRef cf) {
  CFHashCode hash = 2166136261u;
  Key key = KeyOf(static_cast<const __CFUUID*>(cf)->mBytes);
  // Covers the same 16 bytes that EqualUUIDs compares, so equal UUIDs hash alike.
  for (UInt8 b : key) hash = (hash ^ b) * 16777619u;
  return hash;
}
CFStringRef DescribeUUID(CFTypeRef cf) {
  return CreateStringFromText(DecodeProgramText(Text(static_cast<const __CFUUID*>(cf)->mBytes)));
}

}  // namespace

// There is no finalizer because the objects are immortal.
const ClassSpec platform::cf::kUUIDClass = {"CFUUID", nullptr, EqualUUIDs, HashUUID, DescribeUUID};

CFTypeID CFUUIDGetTypeID() { return kUUIDTypeID; }

CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, UInt8 byte0, UInt8 byte1, UInt8 byte2, UInt8 byte3,
                                         UInt8 byte4, UInt8 byte5, UInt8 byte6, UInt8 byte7, UInt8 byte8,
                                         UInt8 byte9, UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13,
                                         UInt8 byte14, UInt8 byte15) {
  return Intern(CFUUIDBytes{byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7, byte8, byte9, byte10, byte11,
                            byte12, byte13, byte14, byte15});
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes) { return Intern(bytes); }

CFUUIDRef CFUUIDCreate(CFAllocatorRef) {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  CFUUIDBytes bytes;
  {
    // The generator changes its state with each number and is shared by all threads. The lock ends
    // before Intern takes its own, so the two are never held together.
    std::lock_guard<std::mutex> lock(mutex);
    UInt64 high = generator(), low = generator();
    std::memcpy(&bytes, &high, 8);
    std::memcpy(reinterpret_cast<UInt8*>(&bytes) + 8, &low, 8);
  }
  bytes.byte6 = static_cast<UInt8>((bytes.byte6 & 0x0F) | 0x40);  // version 4
  bytes.byte8 = static_cast<UInt8>((bytes.byte8 & 0x3F) | 0x80);  // the standard variant
  return Intern(bytes);
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) {
  if (uuid == nullptr || !IsType(uuid, kUUIDTypeID)) {
    ReportAssertion("CFUUIDGetUUIDBytes of no UUID");
    // The caller gets 16 zero bytes, since a struct result cannot be null.
    return CFUUIDBytes{};
  }
  return uuid->mBytes;
}

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid) {
  if (uuid == nullptr || !IsType(uuid, kUUIDTypeID)) {
    ReportAssertion("CFUUIDCreateString of no UUID");
    return nullptr;
  }
  return CreateStringFromText(DecodeProgramText(Text(uuid->mBytes)));
}
