// Data: a byte vector.
#include "CoreFoundation/CFData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"

using namespace platform::cf;

// mMutable is set at creation. Functions that change the bytes go through MutDat, which tests it.
struct __CFData : CFRuntimeBase {
  std::vector<UInt8> mBytes;
  bool mMutable = false;
};

namespace {

void FinalizeData(CFTypeRef cf) { delete static_cast<const __CFData*>(cf); }
// Only the bytes count, so mutable and immutable data with the same content are equal.
Boolean EqualData(CFTypeRef a, CFTypeRef b) {
  return static_cast<const __CFData*>(a)->mBytes == static_cast<const __CFData*>(b)->mBytes;
}
// Mixes in at most the first 80 bytes and then the length, which bounds the cost for large data.
// Blocks of one length that differ only after byte 80 share a hash; equal data still hashes
// equally.
CFHashCode HashData(CFTypeRef cf) {
  CFHashCode hash = 2166136261u;
  const auto& bytes = static_cast<const __CFData*>(cf)->mBytes;
  for (size_t i = 0; i < std::min<size_t>(bytes.size(), 80); ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash ^ static_cast<CFHashCode>(bytes.size());
}
// Shows the size and up to 16 bytes in hex: the bytes 1 and 255 give "<CFData 2 bytes 01ff>".
// Longer data ends in "...>".
CFStringRef DescribeData(CFTypeRef cf) {
  const auto& bytes = static_cast<const __CFData*>(cf)->mBytes;
  std::string text = "<CFData " + std::to_string(bytes.size()) + " bytes";
  for (size_t i = 0; i < std::min<size_t>(bytes.size(), 16); ++i) {
    // Exactly enough for the first byte's form: a space, two digits and the terminator.
    char hex[4];
    std::snprintf(hex, sizeof hex, i == 0 ? " %02x" : "%02x", bytes[i]);
    text += hex;
  }
  text += bytes.size() > 16 ? "...>" : ">";
  return CreateStringFromText(DecodeProgramText(text));
}

__CFData* NewData(bool isMutable) {
  auto* data = new __CFData;
  InitRuntimeBase(data, kDataTypeID);
  data->mMutable = isMutable;
  return data;
}

const __CFData* Dat(CFDataRef d, const char* what) {
  if (d == nullptr || !IsType(d, kDataTypeID)) {
    ReportAssertion(what);
    return nullptr;
  }
  return d;
}

// Refuses immutable data as well, which CFDataCreateCopy depends on when it shares it.
__CFData* MutDat(CFMutableDataRef d, const char* what) {
  if (d == nullptr || !IsType(d, kDataTypeID) || !d->mMutable) {
    ReportAssertion(what);
    return nullptr;
  }
  return d;
}

}  // namespace

const ClassSpec platform::cf::kDataClass = {"CFData", FinalizeData, EqualData, HashData, DescribeData};

CFTypeID CFDataGetTypeID() { return kDataTypeID; }

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
  // Null bytes are accepted only with length 0, which creates empty data.
  if (length < 0 || (bytes == nullptr && length > 0)) return nullptr;
  __CFData* data = NewData(false);
  data->mBytes.assign(bytes, bytes + length);
  return data;
}

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef theData) {
  const __CFData* source = Dat(theData, "CFDataCreateCopy of no data");
  if (source == nullptr) return nullptr;
  // Immutable data is shared by retaining it, so the copy may be the same pointer; the caller
  // still owes one release.
  if (!source->mMutable) return static_cast<CFDataRef>(CFRetain(source));
  __CFData* data = NewData(false);
  data->mBytes = source->mBytes;
  return data;
}

// The capacity argument is ignored; the data starts empty and grows as bytes are added.
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex) { return NewData(true); }

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef theData) {
  const __CFData* source = Dat(theData, "CFDataCreateMutableCopy of no data");
  if (source == nullptr) return nullptr;
  __CFData* data = NewData(true);
  data->mBytes = source->mBytes;
  return data;
}

CFIndex CFDataGetLength(CFDataRef theData) {
  const __CFData* data = Dat(theData, "CFDataGetLength of no data");
  return data != nullptr ? static_cast<CFIndex>(data->mBytes.size()) : 0;
}

// Null for empty data as well as for a bad reference. The pointer goes stale when the data changes
// size, since the vector may move its bytes.
const UInt8* CFDataGetBytePtr(CFDataRef theData) {
  const __CFData* data = Dat(theData, "CFDataGetBytePtr of no data");
  return data != nullptr && !data->mBytes.empty() ? data->mBytes.data() : nullptr;
}

UInt8* CFDataGetMutableBytePtr(CFMutableDataRef theData) {
  __CFData* data = MutDat(theData, "CFDataGetMutableBytePtr of no mutable data");
  return data != nullptr && !data->mBytes.empty() ? data->mBytes.data() : nullptr;
}

void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer) {
  const __CFData* data = Dat(theData, "CFDataGetBytes of no data");
  if (data == nullptr || buffer == nullptr) return;
  ClampRange(range, data->mBytes.size());
  // The length test keeps memcpy from getting the possibly null pointer of an empty vector.
  if (range.length > 0) std::memcpy(buffer, data->mBytes.data() + range.location, static_cast<size_t>(range.length));
}

// Shortening cuts the tail and lengthening adds zero bytes. A negative length is ignored without a
// report.
void CFDataSetLength(CFMutableDataRef theData, CFIndex length) {
  __CFData* data = MutDat(theData, "CFDataSetLength of no mutable data");
  if (data == nullptr || length < 0) return;
  data->mBytes.resize(static_cast<size_t>(length), 0);
}

void CFDataIncreaseLength(CFMutableDataRef theData, CFIndex extraLength) {
  __CFData* data = MutDat(theData, "CFDataIncreaseLength of no mutable data");
  if (data == nullptr || extraLength < 0) return;
  // Adds in 64 bits so the sum cannot wrap before the comparison: 2147483000 + 1000 gives
  // 2147484000, which is above INT32_MAX and is reported.
  if (static_cast<SInt64>(data->mBytes.size()) + extraLength > INT32_MAX) {
    ReportAssertion("CFDataIncreaseLength beyond the largest length");
    return;
  }
  data->mBytes.resize(data->mBytes.size() + static_cast<size_t>(extraLength), 0);
}

void CFDataAppendBytes(CFMutableDataRef theData, const UInt8* bytes, CFIndex length) {
  __CFData* data = MutDat(theData, "CFDataAppendBytes to no mutable data");
  if (data == nullptr || bytes == nullptr || length <= 0) return;
  std::vector<UInt8> copy(bytes, bytes + length);  // the bytes may come from this data
  data->mBytes.insert(data->mBytes.end(), copy.begin(), copy.end());
}

// The new bytes may be more or fewer than those replaced: putting {9} over range {1, 2} of {1, 2,
// 3, 4} gives {1, 9, 4}. An empty range inserts.
void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8* newBytes, CFIndex newLength) {
  __CFData* data = MutDat(theData, "CFDataReplaceBytes of no mutable data");
  if (data == nullptr || newLength < 0 || (newBytes == nullptr && newLength > 0)) return;
  ClampRange(range, data->mBytes.size());
  // Taken before the erase, because newBytes may point into this same data.
  std::vector<UInt8> copy(newBytes, newBytes + newLength);
  auto begin = data->mBytes.begin() + range.location;
  data->mBytes.erase(begin, begin + range.length);
  // The position is computed again, since erase invalidated the iterator in begin.
  data->mBytes.insert(data->mBytes.begin() + range.location, copy.begin(), copy.end());
}

// Null with length 0 passes the argument check above, so the range is erased and nothing is
// inserted.
void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range) { CFDataReplaceBytes(theData, range, nullptr, 0); }
