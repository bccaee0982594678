// The object runtime: class registration, atomic retain counts, the generic operations on any object.
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "CFInternal.h"

// The default allocator is the null reference, as code compares against it; the null allocator is a
// distinct marker that nothing inspects.
const CFAllocatorRef kCFAllocatorDefault = nullptr;
const CFAllocatorRef kCFAllocatorNull = reinterpret_cast<CFAllocatorRef>(static_cast<uintptr_t>(1));

namespace platform::cf {
namespace {

// spec.name points into name of the same record, so a record must stay where it was built: a
// copied or moved one would leave the pointer aimed at the old string.
struct ClassRecord {
  ClassSpec spec;
  std::string name;
};

struct Registry {
  std::mutex mutex;
  std::deque<ClassRecord> classes;  // element addresses stay valid as the deque grows
};

// The caller holds the registry mutex or, as in MakeRegistry, is still the only one that knows the
// registry. The record is placed in the deque before c_str() is taken, because the pointer has to
// refer to the string at its final address.
void AddClass(Registry& registry, const ClassSpec& spec) {
  ClassRecord& record = registry.classes.emplace_back();
  record.spec = spec;
  record.name = spec.name != nullptr ? spec.name : "CFType";
  record.spec.name = record.name.c_str();
}

Registry* MakeRegistry() {
  auto* registry = new Registry;
  // The position in this list decides the type ID: kStringClass gets 1 and kUUIDClass 9, so new
  // entries belong at the end. AddClass is called directly, since RegisterClass would re-enter
  // TheRegistry while its static is still being initialised.
  for (const ClassSpec* spec : {&kStringClass, &kArrayClass, &kDictionaryClass, &kNumberClass, &kBooleanClass,
                                &kDataClass, &kURLClass, &kBundleClass, &kUUIDClass}) {
    AddClass(*registry, *spec);
  }
  return registry;
}

Registry& TheRegistry() {
  static Registry* registry = MakeRegistry();  // never destroyed: objects may be released during exit
  return *registry;
}

// Counts the objects set up by InitRuntimeBase that still have references. Immortal ones are left
// out on both sides: InitImmortalBase does not add them and CFRelease returns before subtracting.
std::atomic<SInt32> sLiveObjects{0};
std::atomic<UInt32> sAssertions{0};

SInt32 LoadRC(const CFRuntimeBase* base) { return __atomic_load_n(&base->mRC, __ATOMIC_RELAXED); }

}  // namespace

// The count goes up in release builds too, while the message is printed only without NDEBUG.
// Control returns to the caller, which must still handle the bad argument itself.
void ReportAssertion(const char* message) {
  sAssertions.fetch_add(1, std::memory_order_relaxed);
#ifndef NDEBUG
  std::fprintf(stderr, "CoreFoundation assertion: %s\n", message);
#else
  (void)message;
#endif
}

UInt32 AssertionCount() { return sAssertions.load(std::memory_order_relaxed); }
void ResetAssertionCount() { sAssertions.store(0, std::memory_order_relaxed); }

void DebugTrace(const std::string& text) {
#ifndef NDEBUG
  std::fprintf(stderr, "CoreFoundation: %s\n", text.c_str());
#else
  (void)text;
#endif
}

CFTypeID RegisterClass(const ClassSpec& spec) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  AddClass(registry, spec);
  // Read under the same lock as the insertion, so it names the record just added: the first class
  // registered after the nine built-in ones gets 10. Registering one spec twice yields two IDs.
  return static_cast<CFTypeID>(registry.classes.size());  // IDs start at 1; 0 is no type
}

static const ClassRecord* RecordOf(CFTypeID typeID) {
  Registry& registry = TheRegistry();
  // Another thread's registration may rearrange the deque's bookkeeping during the lookup, hence
  // the lock. The returned pointer may outlive it because records are never removed.
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (typeID == 0 || typeID > registry.classes.size()) return nullptr;
  return &registry.classes[typeID - 1];
}

void InitRuntimeBase(CFRuntimeBase* base, CFTypeID typeID) {
  const ClassRecord* record = RecordOf(typeID);
  CF_ASSERT(record != nullptr, "InitRuntimeBase with an unregistered type");
  base->mISA = record;
  base->mRC = 1;
  base->mTypeID = typeID;
  sLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

void InitImmortalBase(CFRuntimeBase* base, CFTypeID typeID) {
  base->mISA = RecordOf(typeID);
  base->mRC = kImmortalRetainCount;
  base->mTypeID = typeID;
}

const ClassSpec* ClassOf(CFTypeRef cf) {
  if (cf == nullptr) return nullptr;
  const auto* base = static_cast<const CFRuntimeBase*>(cf);
  const auto* record = static_cast<const ClassRecord*>(base->mISA);
  if (record == nullptr) record = RecordOf(base->mTypeID);  // a statically initialised immortal object
  return record != nullptr ? &record->spec : nullptr;
}

}  // namespace platform::cf

using namespace platform::cf;

CFTypeRef CFRetain(CFTypeRef cf) {
  if (cf == nullptr) {
    ReportAssertion("CFRetain(NULL)");
    return nullptr;
  }
  auto* base = const_cast<CFRuntimeBase*>(static_cast<const CFRuntimeBase*>(cf));
  // Relaxed order is enough: the caller already holds a reference, so the object cannot vanish
  // meanwhile.
  if (LoadRC(base) != kImmortalRetainCount) __atomic_fetch_add(&base->mRC, 1, __ATOMIC_RELAXED);
  return cf;
}

void CFRelease(CFTypeRef cf) {
  if (cf == nullptr) {
    ReportAssertion("CFRelease(NULL)");
    return;
  }
  auto* base = const_cast<CFRuntimeBase*>(static_cast<const CFRuntimeBase*>(cf));
  if (LoadRC(base) == kImmortalRetainCount) return;
  // Acquire-release makes the writes of threads that dropped their references earlier visible to
  // the one that finalizes.
  SInt32 remaining = __atomic_sub_fetch(&base->mRC, 1, __ATOMIC_ACQ_REL);
  if (remaining > 0) return;
  if (remaining < 0) {
    ReportAssertion("CFRelease of an object without references");
    return;
  }
  sLiveObjects.fetch_sub(1, std::memory_order_relaxed);
  const ClassSpec* spec = ClassOf(cf);
  // A finalize hook also takes over freeing the memory; without one the raw block is released and
  // no destructor runs.
  if (spec != nullptr && spec->finalize != nullptr) {
    spec->finalize(cf);
  } else {
    ::operator delete(base);
  }
}

CFIndex CFGetRetainCount(CFTypeRef cf) {
  if (cf == nullptr) {
    ReportAssertion("CFGetRetainCount(NULL)");
    return 0;
  }
  return LoadRC(static_cast<const CFRuntimeBase*>(cf));
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
  if (cf == nullptr) {
    ReportAssertion("CFGetTypeID(NULL)");
    return 0;
  }
  return static_cast<const CFRuntimeBase*>(cf)->mTypeID;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  if (a == nullptr || b == nullptr) {
    ReportAssertion("CFEqual with NULL");
    return a == b;
  }
  if (a == b) return true;
  if (CFGetTypeID(a) != CFGetTypeID(b)) return false;
  const ClassSpec* spec = ClassOf(a);
  // Without an equal hook, identity is the only equality, and that was settled above.
  return spec != nullptr && spec->equal != nullptr && spec->equal(a, b);
}

CFHashCode CFHash(CFTypeRef cf) {
  if (cf == nullptr) {
    ReportAssertion("CFHash(NULL)");
    return 0;
  }
  const ClassSpec* spec = ClassOf(cf);
  if (spec != nullptr && spec->hash != nullptr) return spec->hash(cf);
  // Address-based, to match identity equality: 0x1000 gives 0x100 and 0x1010 gives 0x101. A class
  // with an equal hook needs a hash hook too, or equal objects would hash apart.
  return static_cast<CFHashCode>(reinterpret_cast<uintptr_t>(cf) >> 4);
}

CFStringRef CFCopyDescription(CFTypeRef cf) {
  if (cf == nullptr) {
    ReportAssertion("CFCopyDescription(NULL)");
    return nullptr;
  }
  const ClassSpec* spec = ClassOf(cf);
  if (spec != nullptr && spec->copyDescription != nullptr) return spec->copyDescription(cf);
  char text[96];
  std::snprintf(text, sizeof text, "<%s %p>", spec != nullptr ? spec->name : "CFType", cf);
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

namespace CFTesting {
SInt32 LiveObjectCount() { return platform::cf::sLiveObjects.load(std::memory_order_relaxed); }
UInt32 AssertionCount() { return platform::cf::AssertionCount(); }
}  // namespace CFTesting
