// Dictionaries: entries grouped by the keys' hash codes, keys compared with the key callbacks.
#include "CoreFoundation/CFDictionary.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"

using namespace platform::cf;

namespace {

// Stores key and value pointers in a multimap filed under each key's hash code, with hashing,
// comparison, retaining and releasing left to the callback tables copied in at creation. Public
// functions first pass their argument through Dict or MutDict, which report a wrong object and
// yield null, and then work through Find, Lookup or Store. The map itself owns nothing: references
// are taken as an entry goes in and dropped as it leaves, so code that adds or erases entries must
// pair the two. An immutable dictionary is filled during creation and refused by MutDict
// afterwards.
const void* RetainCF(CFAllocatorRef, const void* value) { return value != nullptr ? CFRetain(value) : nullptr; }
void ReleaseCF(CFAllocatorRef, const void* value) {
  if (value != nullptr) CFRelease(value);
}
// A string key is stored as an immutable copy, so later edits to a caller's mutable string cannot
// change the hash its entry is filed under. Other objects are just retained, and null stays null.
// Either way the result carries one reference, which ReleaseCF drops.
const void* CopyString(CFAllocatorRef, const void* value) {
  if (value == nullptr) return nullptr;
  if (IsType(value, CFStringGetTypeID())) return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(value));
  return CFRetain(value);
}
// Two nulls are equal and a null never equals an object; both cases are settled before CFEqual is
// called.
Boolean EqualCF(const void* a, const void* b) { return a == b || (a != nullptr && b != nullptr && CFEqual(a, b)); }
// Null hashes to 0, which together with EqualCF makes null a usable key under these callbacks.
CFHashCode HashCF(const void* value) { return value != nullptr ? CFHash(value) : 0; }

}  // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, RetainCF, ReleaseCF, CFCopyDescription, EqualCF,
                                                                 HashCF};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {0, CopyString, ReleaseCF, CFCopyDescription,
                                                                       EqualCF, HashCF};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, RetainCF, ReleaseCF, CFCopyDescription,
                                                                     EqualCF};

struct __CFDictionary : CFRuntimeBase {
  // Bare pointers: destroying an Entry releases nothing, so whoever erases one must call
  // ReleaseKey and ReleaseValue itself.
  struct Entry {
    const void* key;
    const void* value;
  };
  // A multimap because unequal keys may share a hash code. Store looks for an equal key first, so
  // there is at most one entry for each distinct key.
  std::unordered_multimap<CFHashCode, Entry> mEntries;
  // Value-initialised, so every callback starts null. A dictionary created without callbacks
  // therefore compares pointers and neither retains nor releases.
  CFDictionaryKeyCallBacks mKeys{};
  CFDictionaryValueCallBacks mValues{};
  bool mMutable = false;

  // Without a hash callback the address is the hash, shifted right by 3: the key 0x1008 is filed
  // under 0x201. Keys that the equal callback calls equal must hash alike, or Find looks among the
  // wrong entries.
  CFHashCode Hash(const void* key) const {
    return mKeys.hash != nullptr ? mKeys.hash(key) : static_cast<CFHashCode>(reinterpret_cast<uintptr_t>(key) >> 3);
  }
  bool KeysEqual(const void* a, const void* b) const { return mKeys.equal != nullptr ? mKeys.equal(a, b) : a == b; }
  bool ValuesEqual(const void* a, const void* b) const {
    return mValues.equal != nullptr ? mValues.equal(a, b) : a == b;
  }
  const void* RetainKey(const void* key) const { return mKeys.retain != nullptr ? mKeys.retain(nullptr, key) : key; }
  const void* RetainValue(const void* value) const {
    return mValues.retain != nullptr ? mValues.retain(nullptr, value) : value;
  }
  void ReleaseKey(const void* key) const {
    if (mKeys.release != nullptr) mKeys.release(nullptr, key);
  }
  void ReleaseValue(const void* value) const {
    if (mValues.release != nullptr) mValues.release(nullptr, value);
  }

  // Walks only the entries that share the key's hash code and lets KeysEqual pick the match;
  // mEntries.end() means absent. The iterator form is what Store and removal need to change or
  // erase the entry.
  std::unordered_multimap<CFHashCode, Entry>::iterator Find(const void* key) {
    auto [begin, end] = mEntries.equal_range(Hash(key));
    for (auto it = begin; it != end; ++it) {
      if (KeysEqual(it->second.key, key)) return it;
    }
    return mEntries.end();
  }
  // The read-only twin of Find. The returned pointer survives rehashing, since the map's nodes do
  // not move, but not the erasure of its entry.
  const Entry* Lookup(const void* key) const {
    auto [begin, end] = mEntries.equal_range(Hash(key));
    for (auto it = begin; it != end; ++it) {
      if (KeysEqual(it->second.key, key)) return &it->second;
    }
    return nullptr;
  }

  enum class Mode { Set, Add, Replace };
  // Adds or changes one entry. For an absent key, Set and Add insert while Replace does nothing;
  // for a present key, Set and Replace change the value while Add does nothing. With {k: 1}
  // stored, Add(k, 2) leaves 1 and Set(k, 2) gives 2. The stored key object is kept when a value
  // changes, even if the caller passed a different but equal one.
  void Store(const void* key, const void* value, Mode mode) {
    auto it = Find(key);
    if (it == mEntries.end()) {
      if (mode == Mode::Replace) return;
      // The hash comes from the caller's key while the entry holds what RetainKey returned, which
      // may be another object, so a retain callback that copies must give back an equal key with
      // the same hash.
      mEntries.emplace(Hash(key), Entry{RetainKey(key), RetainValue(value)});
      return;
    }
    if (mode == Mode::Add) return;
    const void* old = it->second.value;
    // The new value is retained before the old one is released. If both are the same object and
    // the dictionary holds its last reference, the reverse order would destroy it first.
    it->second.value = RetainValue(value);
    ReleaseValue(old);
  }
};

namespace {

// Gives back the references held by the entries before the object is deleted, because the map's
// destructor knows nothing of the callbacks.
void FinalizeDictionary(CFTypeRef cf) {
  auto* dict = static_cast<const __CFDictionary*>(cf);
  for (const auto& [hash, entry] : dict->mEntries) {
    dict->ReleaseKey(entry.key);
    dict->ReleaseValue(entry.value);
  }
  delete dict;
}

// Keys are looked up through y's callbacks and values compared through x's. When both sides use
// the same key callbacks, equal counts and unique keys make one direction enough: y has no room
// for an extra entry. Iteration order plays no part.
Boolean EqualDictionaries(CFTypeRef a, CFTypeRef b) {
  auto* x = static_cast<const __CFDictionary*>(a);
  auto* y = static_cast<const __CFDictionary*>(b);
  if (x->mEntries.size() != y->mEntries.size()) return false;
  for (const auto& [hash, entry] : x->mEntries) {
    const __CFDictionary::Entry* other = y->Lookup(entry.key);
    if (other == nullptr || !x->ValuesEqual(entry.value, other->value)) return false;
  }
  return true;
}

// Equal dictionaries have equal counts, so the count is a valid hash, though all dictionaries of
// one size collide. It also avoids calling the value callbacks, which include no hash.
CFHashCode HashDictionary(CFTypeRef cf) {
  return static_cast<CFHashCode>(static_cast<const __CFDictionary*>(cf)->mEntries.size());
}

// Falls back to the address as a decimal number when there is no callback or no object, so a null
// value prints as 0.
std::u16string Describe(const void* object, CFDictionaryCopyDescriptionCallBack describe) {
  if (describe == nullptr || object == nullptr) {
    return DecodeProgramText(std::to_string(reinterpret_cast<uintptr_t>(object)));
  }
  CFStringRef description = describe(object);
  std::u16string text = StringText(description);
  // The callback hands over a reference of its own, dropped here once the text has been copied
  // out.
  if (description != nullptr) CFRelease(description);
  return text;
}

CFStringRef DescribeDictionary(CFTypeRef cf) {
  auto* dict = static_cast<const __CFDictionary*>(cf);
  std::u16string text = u"{";
  bool first = true;
  // Entries appear in the map's order, which is unspecified, so the text is not suited to
  // comparing dictionaries.
  for (const auto& [hash, entry] : dict->mEntries) {
    if (!first) text += u"; ";
    first = false;
    text += Describe(entry.key, dict->mKeys.copyDescription);
    text += u" = ";
    text += Describe(entry.value, dict->mValues.copyDescription);
  }
  text += u"}";
  return CreateStringFromText(std::move(text));
}

// The callback tables are copied by value, so the caller's structs need not outlive the call. A
// null table leaves the all-null defaults in place. The caller receives the one reference of the
// new object.
__CFDictionary* NewDictionary(const CFDictionaryKeyCallBacks* keys, const CFDictionaryValueCallBacks* values,
                              bool isMutable) {
  auto* dict = new __CFDictionary;
  InitRuntimeBase(dict, CFDictionaryGetTypeID());
  if (keys != nullptr) dict->mKeys = *keys;
  if (values != nullptr) dict->mValues = *values;
  dict->mMutable = isMutable;
  return dict;
}

// Gate for the reading functions: a null or foreign object is reported with the caller's message
// and comes back as null, which each caller turns into its own empty result.
const __CFDictionary* Dict(CFDictionaryRef d, const char* what) {
  if (d == nullptr || !IsType(d, CFDictionaryGetTypeID())) {
    ReportAssertion(what);
    return nullptr;
  }
  return d;
}

// As Dict, but an immutable dictionary is refused as well, so a setter called on one reports and
// changes nothing.
__CFDictionary* MutDict(CFMutableDictionaryRef d, const char* what) {
  if (d == nullptr || !IsType(d, CFDictionaryGetTypeID()) || !d->mMutable) {
    ReportAssertion(what);
    return nullptr;
  }
  return d;
}

// Takes the stored hash codes over instead of computing them again, which holds only because both
// callers create the target with the source's key callbacks. Each key and value gets a reference
// of its own from the target, and the target must start empty, since no duplicates are looked for.
void CopyEntries(const __CFDictionary* from, __CFDictionary* to) {
  for (const auto& [hash, entry] : from->mEntries) {
    to->mEntries.emplace(hash, __CFDictionary::Entry{to->RetainKey(entry.key), to->RetainValue(entry.value)});
  }
}

}  // namespace

const ClassSpec platform::cf::kDictionaryClass = {"CFDictionary", FinalizeDictionary, EqualDictionaries,
                                                   HashDictionary, DescribeDictionary};

CFTypeID CFDictionaryGetTypeID() { return kDictionaryTypeID; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  // Null arrays are accepted only for a count of 0, which gives an empty dictionary.
  if (numValues < 0 || (numValues > 0 && (keys == nullptr || values == nullptr))) return nullptr;
  __CFDictionary* dict = NewDictionary(keyCallBacks, valueCallBacks, false);
  // Store is called directly, as MutDict would refuse this immutable object. For equal keys the
  // last value wins but the first key object stays: keys {a, a} with values {1, 2} give one entry,
  // a = 2.
  for (CFIndex i = 0; i < numValues; ++i) dict->Store(keys[i], values[i], __CFDictionary::Mode::Set);
  return dict;
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef theDict) {
  const __CFDictionary* source = Dict(theDict, "CFDictionaryCreateCopy of no dictionary");
  if (source == nullptr) return nullptr;
  // An immutable source cannot change, so another reference to it serves as the copy. The caller
  // owes one release in either case.
  if (!source->mMutable) return static_cast<CFDictionaryRef>(CFRetain(source));
  __CFDictionary* dict = NewDictionary(&source->mKeys, &source->mValues, false);
  CopyEntries(source, dict);
  return dict;
}

// The capacity argument is ignored; the map grows as needed.
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
  return NewDictionary(keyCallBacks, valueCallBacks, true);
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex, CFDictionaryRef theDict) {
  const __CFDictionary* source = Dict(theDict, "CFDictionaryCreateMutableCopy of no dictionary");
  if (source == nullptr) return nullptr;
  __CFDictionary* dict = NewDictionary(&source->mKeys, &source->mValues, true);
  CopyEntries(source, dict);
  return dict;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
  const __CFDictionary* dict = Dict(theDict, "CFDictionaryGetCount of no dictionary");
  return dict != nullptr ? static_cast<CFIndex>(dict->mEntries.size()) : 0;
}

// The value is handed out without an extra reference, so it is the dictionary's own. When the key
// is absent, *value is left untouched.
Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key, const void** value) {
  const __CFDictionary* dict = Dict(theDict, "CFDictionaryGetValue of no dictionary");
  if (dict == nullptr) return false;
  const __CFDictionary::Entry* entry = dict->Lookup(key);
  if (entry == nullptr) return false;
  if (value != nullptr) *value = entry->value;
  return true;
}

// Null may mean an absent key or a stored null; CFDictionaryGetValueIfPresent tells the two apart.
const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
  const void* value = nullptr;
  return CFDictionaryGetValueIfPresent(theDict, key, &value) ? value : nullptr;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key) {
  return CFDictionaryGetValueIfPresent(theDict, key, nullptr);
}

// Each array given must have room for CFDictionaryGetCount elements, as no size is passed. Either
// may be null, and keys[i] belongs with values[i].
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values) {
  const __CFDictionary* dict = Dict(theDict, "CFDictionaryGetKeysAndValues of no dictionary");
  if (dict == nullptr) return;
  size_t i = 0;
  for (const auto& [hash, entry] : dict->mEntries) {
    if (keys != nullptr) keys[i] = entry.key;
    if (values != nullptr) values[i] = entry.value;
    ++i;
  }
}

void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier, void* context) {
  const __CFDictionary* dict = Dict(theDict, "CFDictionaryApplyFunction of no dictionary");
  if (dict == nullptr || applier == nullptr) return;
  std::vector<__CFDictionary::Entry> entries;
  entries.reserve(dict->mEntries.size());
  // The applier is run over a copied list, because an insertion it makes could rehash mEntries and
  // invalidate an iterator into it.
  for (const auto& [hash, entry] : dict->mEntries) entries.push_back(entry);
  for (const auto& entry : entries) applier(entry.key, entry.value, context);
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
  __CFDictionary* dict = MutDict(theDict, "CFDictionarySetValue of no mutable dictionary");
  if (dict != nullptr) dict->Store(key, value, __CFDictionary::Mode::Set);
}

void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
  __CFDictionary* dict = MutDict(theDict, "CFDictionaryAddValue of no mutable dictionary");
  if (dict != nullptr) dict->Store(key, value, __CFDictionary::Mode::Add);
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
  __CFDictionary* dict = MutDict(theDict, "CFDictionaryReplaceValue of no mutable dictionary");
  if (dict != nullptr) dict->Store(key, value, __CFDictionary::Mode::Replace);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key) {
  __CFDictionary* dict = MutDict(theDict, "CFDictionaryRemoveValue of no mutable dictionary");
  if (dict == nullptr) return;
  auto it = dict->Find(key);
  if (it == dict->mEntries.end()) return;
  // The pointers are copied out first, since erase destroys the entry. Releasing comes last, so a
  // release callback that looks at the dictionary no longer finds the entry.
  __CFDictionary::Entry entry = it->second;
  dict->mEntries.erase(it);
  dict->ReleaseKey(entry.key);
  dict->ReleaseValue(entry.value);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) {
  __CFDictionary* dict = MutDict(theDict, "CFDictionaryRemoveAllValues of no mutable dictionary");
  if (dict == nullptr) return;
  std::unordered_multimap<CFHashCode, __CFDictionary::Entry> old;
  // Emptied by the swap before anything is released, so release callbacks that come back to this
  // dictionary see it empty and cannot disturb the loop over old.
  old.swap(dict->mEntries);
  for (const auto& [hash, entry] : old) {
    dict->ReleaseKey(entry.key);
    dict->ReleaseValue(entry.value);
  }
}
