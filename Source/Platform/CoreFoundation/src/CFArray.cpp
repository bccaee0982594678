// Arrays: a vector of values with the callbacks given at creation.
#include "CoreFoundation/CFArray.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"

using namespace platform::cf;

namespace {

// Null elements are allowed in an array, so they are kept away from CFRetain here and from
// CFRelease below.
const void* RetainCF(CFAllocatorRef, const void* value) { return value != nullptr ? CFRetain(value) : nullptr; }
void ReleaseCF(CFAllocatorRef, const void* value) {
  if (value != nullptr) CFRelease(value);
}
// Identity comes first, so two nulls match; a null against a value is unequal, and CFEqual sees
// only non-null values.
Boolean EqualCF(const void* a, const void* b) { return a == b || (a != nullptr && b != nullptr && CFEqual(a, b)); }

}  // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, RetainCF, ReleaseCF, CFCopyDescription, EqualCF};

// Each entry in mValues is what Retained returned and is balanced by one Release when it leaves
// the array. The callbacks are a copy, so the caller's structure need not outlive the creation
// call. A null callback means plain pointers: stored as they are, not released, compared by
// address.
struct __CFArray : CFRuntimeBase {
  std::vector<const void*> mValues;
  CFArrayCallBacks mCallBacks{};
  bool mMutable = false;

  // The result must be stored in place of the argument, because a retain callback may return a
  // different pointer.
  const void* Retained(const void* value) const {
    return mCallBacks.retain != nullptr ? mCallBacks.retain(nullptr, value) : value;
  }
  void Release(const void* value) const {
    if (mCallBacks.release != nullptr) mCallBacks.release(nullptr, value);
  }
  bool Equal(const void* a, const void* b) const {
    return mCallBacks.equal != nullptr ? mCallBacks.equal(a, b) : a == b;
  }
};

namespace {

// The values go first, since the release callback is read from the array that is about to be
// deleted.
void FinalizeArray(CFTypeRef cf) {
  auto* array = static_cast<const __CFArray*>(cf);
  for (const void* value : array->mValues) array->Release(value);
  delete array;
}

// Compares pairwise in order, so (1, 2) and (2, 1) differ. The size test also keeps the index
// valid for both vectors.
Boolean EqualArrays(CFTypeRef a, CFTypeRef b) {
  auto* x = static_cast<const __CFArray*>(a);
  auto* y = static_cast<const __CFArray*>(b);
  if (x->mValues.size() != y->mValues.size()) return false;
  for (size_t i = 0; i < x->mValues.size(); ++i) {
    if (!x->Equal(x->mValues[i], y->mValues[i])) return false;
  }
  return true;
}

// Equal arrays have equal counts, which is all a hash must respect; the callbacks offer no way to
// hash a value. All arrays of three values therefore hash to 3.
CFHashCode HashArray(CFTypeRef cf) { return static_cast<CFHashCode>(static_cast<const __CFArray*>(cf)->mValues.size()); }

// Joins the element descriptions as "(a, b)". A null value, or any value when there is no
// description callback, is written as its address in decimal, so two nulls give "(0, 0)".
CFStringRef DescribeArray(CFTypeRef cf) {
  auto* array = static_cast<const __CFArray*>(cf);
  std::u16string text = u"(";
  for (size_t i = 0; i < array->mValues.size(); ++i) {
    if (i > 0) text += u", ";
    const void* value = array->mValues[i];
    if (array->mCallBacks.copyDescription != nullptr && value != nullptr) {
      CFStringRef description = array->mCallBacks.copyDescription(value);
      text += StringText(description);
      // The callback hands over a copy, so it is released once its text has been taken.
      if (description != nullptr) CFRelease(description);
    } else {
      text += DecodeProgramText(std::to_string(reinterpret_cast<uintptr_t>(value)));
    }
  }
  text += u")";
  return CreateStringFromText(std::move(text));
}

// Null callBacks leave the zeroed defaults, which makes an array of plain pointers that are
// neither retained nor released.
__CFArray* NewArray(const CFArrayCallBacks* callBacks, bool isMutable) {
  auto* array = new __CFArray;
  InitRuntimeBase(array, CFArrayGetTypeID());
  if (callBacks != nullptr) array->mCallBacks = *callBacks;
  array->mMutable = isMutable;
  return array;
}

// Checks the argument for the reading functions. On null or a foreign type it reports and returns
// null, and the caller then gives its neutral answer, such as 0 or kCFNotFound.
const __CFArray* Arr(CFArrayRef a, const char* what) {
  if (a == nullptr || !IsType(a, CFArrayGetTypeID())) {
    ReportAssertion(what);
    return nullptr;
  }
  return a;
}

// Also tests the flag, so an immutable array cast to the mutable type is reported and left alone.
// CFArrayCreateCopy relies on this when it shares immutable arrays.
__CFArray* MutArr(CFMutableArrayRef a, const char* what) {
  if (a == nullptr || !IsType(a, CFArrayGetTypeID()) || !a->mMutable) {
    ReportAssertion(what);
    return nullptr;
  }
  return a;
}

}  // namespace

const ClassSpec platform::cf::kArrayClass = {"CFArray", FinalizeArray, EqualArrays, HashArray, DescribeArray};

CFTypeID CFArrayGetTypeID() { return kArrayTypeID; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues, const CFArrayCallBacks* callBacks) {
  // Null values are accepted only together with a count of zero, which creates an empty array.
  if (numValues < 0 || (values == nullptr && numValues > 0)) return nullptr;
  __CFArray* array = NewArray(callBacks, false);
  array->mValues.reserve(static_cast<size_t>(numValues));
  for (CFIndex i = 0; i < numValues; ++i) array->mValues.push_back(array->Retained(values[i]));
  return array;
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray) {
  const __CFArray* source = Arr(theArray, "CFArrayCreateCopy of no array");
  if (source == nullptr) return nullptr;
  // An immutable array cannot change, so another reference serves as the copy. The result may be
  // the same pointer as the argument, and the caller still owes one release.
  if (!source->mMutable) return static_cast<CFArrayRef>(CFRetain(source));
  __CFArray* array = NewArray(&source->mCallBacks, false);
  for (const void* value : source->mValues) array->mValues.push_back(array->Retained(value));
  return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks) {
  __CFArray* array = NewArray(callBacks, true);
  // The capacity is only a hint and not a limit. At most 65536 slots are reserved ahead, so a
  // request for 1000000 reserves 65536 and the vector grows later as needed.
  if (capacity > 0) array->mValues.reserve(static_cast<size_t>(std::min<CFIndex>(capacity, 1 << 16)));
  return array;
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFArrayRef theArray) {
  const __CFArray* source = Arr(theArray, "CFArrayCreateMutableCopy of no array");
  if (source == nullptr) return nullptr;
  __CFArray* array = NewArray(&source->mCallBacks, true);
  // Reserves room for the source at least: 200 values with capacity 100 reserve 200, while 10
  // values with capacity 100 reserve 100.
  array->mValues.reserve(std::max<size_t>(source->mValues.size(), capacity > 0 ? std::min<CFIndex>(capacity, 1 << 16) : 0));
  for (const void* value : source->mValues) array->mValues.push_back(array->Retained(value));
  return array;
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
  const __CFArray* array = Arr(theArray, "CFArrayGetCount of no array");
  return array != nullptr ? static_cast<CFIndex>(array->mValues.size()) : 0;
}

// The value is returned without a retain, so a caller that needs it beyond the array's own hold on
// it must retain it.
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
  const __CFArray* array = Arr(theArray, "CFArrayGetValueAtIndex of no array");
  if (array == nullptr) return nullptr;
  // The negative test has to come before the cast, which would turn -1 into a huge unsigned
  // number.
  if (idx < 0 || static_cast<size_t>(idx) >= array->mValues.size()) {
    ReportAssertion("CFArrayGetValueAtIndex out of range");
    return nullptr;
  }
  return array->mValues[idx];
}

void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void** values) {
  const __CFArray* array = Arr(theArray, "CFArrayGetValues of no array");
  if (array == nullptr || values == nullptr) return;
  // The range is fitted to the current size before it turns into iterators, because copy_n checks
  // nothing itself. The values are copied out without a retain.
  ClampRange(range, array->mValues.size());
  std::copy_n(array->mValues.begin() + range.location, range.length, values);
}

CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void* value) {
  const __CFArray* array = Arr(theArray, "CFArrayGetFirstIndexOfValue of no array");
  if (array == nullptr) return kCFNotFound;
  ClampRange(range, array->mValues.size());
  for (CFIndex i = range.location; i < range.location + range.length; ++i) {
    // The index counts from the start of the array, not of the range: searching {2, 3} with the
    // match on the second value tried returns 3. With duplicates the lowest index in the range
    // wins.
    if (array->Equal(array->mValues[i], value)) return i;
  }
  return kCFNotFound;
}

Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void* value) {
  return CFArrayGetFirstIndexOfValue(theArray, range, value) != kCFNotFound;
}

void CFArrayApplyFunction(CFArrayRef theArray, CFRange range, CFArrayApplierFunction applier, void* context) {
  const __CFArray* array = Arr(theArray, "CFArrayApplyFunction of no array");
  if (array == nullptr || applier == nullptr) return;
  ClampRange(range, array->mValues.size());
  // Walks a snapshot, so an applier that appends to or removes from this array does not invalidate
  // the iteration. Values added meanwhile are not visited.
  std::vector<const void*> values(array->mValues.begin() + range.location,
                                  array->mValues.begin() + range.location + range.length);
  for (const void* value : values) applier(value, context);
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value) {
  __CFArray* array = MutArr(theArray, "CFArrayAppendValue to no mutable array");
  if (array == nullptr) return;
  array->mValues.push_back(array->Retained(value));
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
  __CFArray* array = MutArr(theArray, "CFArrayInsertValueAtIndex to no mutable array");
  if (array == nullptr) return;
  // An index equal to the count is valid and appends: with three values, 0 to 3 are accepted.
  if (idx < 0 || static_cast<size_t>(idx) > array->mValues.size()) {
    ReportAssertion("CFArrayInsertValueAtIndex out of range");
    return;
  }
  array->mValues.insert(array->mValues.begin() + idx, array->Retained(value));
}

// Replaces the value at idx, or appends when idx equals the count.
void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
  __CFArray* array = MutArr(theArray, "CFArraySetValueAtIndex to no mutable array");
  if (array == nullptr) return;
  if (idx < 0 || static_cast<size_t>(idx) > array->mValues.size()) {
    ReportAssertion("CFArraySetValueAtIndex out of range");
    return;
  }
  // The new value is retained before the old one is released. In the other order, setting the
  // value already stored there could destroy it on its last reference.
  const void* retained = array->Retained(value);
  if (static_cast<size_t>(idx) == array->mValues.size()) {
    array->mValues.push_back(retained);
  } else {
    const void* old = array->mValues[idx];
    array->mValues[idx] = retained;
    array->Release(old);
  }
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) {
  __CFArray* array = MutArr(theArray, "CFArrayRemoveValueAtIndex from no mutable array");
  if (array == nullptr) return;
  if (idx < 0 || static_cast<size_t>(idx) >= array->mValues.size()) {
    ReportAssertion("CFArrayRemoveValueAtIndex out of range");
    return;
  }
  // The entry is erased before its release, since the callback may run arbitrary code and should
  // find the array already consistent.
  const void* old = array->mValues[idx];
  array->mValues.erase(array->mValues.begin() + idx);
  array->Release(old);
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) {
  __CFArray* array = MutArr(theArray, "CFArrayRemoveAllValues of no mutable array");
  if (array == nullptr) return;
  // The values are moved out first, so the array is already empty when the release callbacks run.
  std::vector<const void*> old;
  old.swap(array->mValues);
  for (const void* value : old) array->Release(value);
}

void CFArrayExchangeValuesAtIndices(CFMutableArrayRef theArray, CFIndex idx1, CFIndex idx2) {
  __CFArray* array = MutArr(theArray, "CFArrayExchangeValuesAtIndices of no mutable array");
  if (array == nullptr) return;
  CFIndex n = static_cast<CFIndex>(array->mValues.size());
  if (idx1 < 0 || idx2 < 0 || idx1 >= n || idx2 >= n) {
    ReportAssertion("CFArrayExchangeValuesAtIndices out of range");
    return;
  }
  // Both values stay in the array, so no retain or release is needed; equal indices change
  // nothing.
  std::swap(array->mValues[idx1], array->mValues[idx2]);
}

void CFArrayAppendArray(CFMutableArrayRef theArray, CFArrayRef otherArray, CFRange otherRange) {
  __CFArray* array = MutArr(theArray, "CFArrayAppendArray to no mutable array");
  const __CFArray* other = Arr(otherArray, "CFArrayAppendArray of no array");
  if (array == nullptr || other == nullptr) return;
  ClampRange(otherRange, other->mValues.size());
  // Copied first because otherArray may be theArray, where push_back could reallocate the storage
  // being read. Appending (a, b) to itself gives (a, b, a, b). The values are retained with the
  // receiving array's callbacks.
  std::vector<const void*> values(other->mValues.begin() + otherRange.location,
                                  other->mValues.begin() + otherRange.location + otherRange.length);
  for (const void* value : values) array->mValues.push_back(array->Retained(value));
}
