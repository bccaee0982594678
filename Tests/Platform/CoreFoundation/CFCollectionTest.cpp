// Arrays, dictionaries, numbers, booleans and data, with the retain counts their callbacks keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/CFTestSupport.h"

using cftest::Make;
using cftest::Own;
using cftest::UTF8;

namespace {

// Each slot in an array holds one reference of its own, so an object stored twice is retained
// twice. The contents go from a,b to b,a,b, back to a,b and then to a,a. The counts include the
// one reference the test itself holds.
TEST(Arrays, TypeCallbacksRetainWhatTheArrayHolds) {
  SInt32 live = CFTesting::LiveObjectCount();
  CFStringRef a = Make("a");
  CFStringRef b = Make("b");
  {
    auto array = Own(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(array.get(), a);
    CFArrayAppendValue(array.get(), b);
    EXPECT_EQ(CFGetRetainCount(a), 2);
    CFArrayInsertValueAtIndex(array.get(), 0, b);
    // One reference from the test and one for each of two slots.
    EXPECT_EQ(CFGetRetainCount(b), 3);
    EXPECT_EQ(CFArrayGetCount(array.get()), 3);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 0), b);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 1), a);
    CFArrayRemoveValueAtIndex(array.get(), 0);
    EXPECT_EQ(CFGetRetainCount(b), 2);
    // Replacing retains the new value and releases the old: a rises to 3 and b falls back to the
    // test's own 1.
    CFArraySetValueAtIndex(array.get(), 1, a);
    EXPECT_EQ(CFGetRetainCount(a), 3);
    EXPECT_EQ(CFGetRetainCount(b), 1);

    auto copy = Own(CFArrayCreateCopy(nullptr, array.get()));
    // The copy retains both of its slots, so a has 1 + 2 + 2 references. Emptying the original
    // later takes two away and leaves 3.
    EXPECT_EQ(CFGetRetainCount(a), 5);
    EXPECT_TRUE(CFEqual(copy.get(), array.get()));
    EXPECT_EQ(CFArrayGetFirstIndexOfValue(copy.get(), CFRangeMake(0, 2), CFSTR("a")), 0) << "found by equality";
    EXPECT_TRUE(CFArrayContainsValue(copy.get(), CFRangeMake(0, 2), a));
    CFArrayRemoveAllValues(array.get());
    EXPECT_EQ(CFArrayGetCount(array.get()), 0);
    EXPECT_EQ(CFGetRetainCount(a), 3);
  }
  EXPECT_EQ(CFGetRetainCount(a), 1);
  CFRelease(a);
  CFRelease(b);
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

TEST(Arrays, NullCallbacksHoldPlainPointers) {
  int x = 1, y = 2;
  const void* values[] = {&x, &y};
  // Null callbacks mean the array neither retains nor releases its values. These are addresses of
  // plain ints, which the type callbacks would treat as objects.
  auto array = Own(CFArrayCreate(nullptr, values, 2, nullptr));
  EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 1), &y);
  auto mutableCopy = Own(CFArrayCreateMutableCopy(nullptr, 0, array.get()));
  CFArrayAppendValue(mutableCopy.get(), &x);
  CFArrayExchangeValuesAtIndices(mutableCopy.get(), 0, 2);
  EXPECT_EQ(CFArrayGetCount(mutableCopy.get()), 3);
  EXPECT_EQ(CFArrayGetCount(array.get()), 2) << "the copy is independent";
}

// Four bad calls raise four assertions and change nothing; reads give null. Inserting at 2 is out
// of range because an empty array accepts only position 0.
TEST(Arrays, OutOfRangeIsAssertedAndHarmless) {
  auto array = Own(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  UInt32 before = CFTesting::AssertionCount();
  EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 0), nullptr);
  EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), -1), nullptr);
  CFArrayRemoveValueAtIndex(array.get(), 3);
  CFArrayInsertValueAtIndex(array.get(), 2, CFSTR("x"));
  EXPECT_EQ(CFArrayGetCount(array.get()), 0);
  EXPECT_EQ(CFTesting::AssertionCount(), before + 4);
  // The cast gets past the compiler only; the object still knows it is immutable, counts a fifth
  // assertion and stays as it was.
  CFArrayAppendValue(const_cast<CFMutableArrayRef>(Own(CFArrayCreate(nullptr, nullptr, 0, nullptr)).get()), nullptr);
  EXPECT_EQ(CFTesting::AssertionCount(), before + 5) << "an immutable array refuses changes";
}

// Walks one entry through set, add, replace and remove. Set overwrites, add acts only on an absent
// key and replace only on a present one, so "absent" never gets in.
TEST(Dictionaries, TypeCallbacksRetainKeysAndValues) {
  SInt32 live = CFTesting::LiveObjectCount();
  CFStringRef key = Make("key");
  CFStringRef value = Make("value");
  CFStringRef other = Make("other");
  {
    auto dict = Own(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                              &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(dict.get(), key, value);
    EXPECT_EQ(CFGetRetainCount(key), 2);
    EXPECT_EQ(CFGetRetainCount(value), 2);
    EXPECT_EQ(CFDictionaryGetValue(dict.get(), CFSTR("key")), value) << "keys compare by equality";
    CFDictionarySetValue(dict.get(), CFSTR("key"), other);
    EXPECT_EQ(CFDictionaryGetCount(dict.get()), 1);
    EXPECT_EQ(CFGetRetainCount(value), 1) << "the replaced value is released";
    CFDictionaryAddValue(dict.get(), key, value);
    EXPECT_EQ(CFDictionaryGetValue(dict.get(), key), other) << "AddValue leaves a present key alone";
    CFDictionaryReplaceValue(dict.get(), CFSTR("absent"), value);
    EXPECT_FALSE(CFDictionaryContainsKey(dict.get(), CFSTR("absent")));
    const void* found = nullptr;
    EXPECT_TRUE(CFDictionaryGetValueIfPresent(dict.get(), key, &found));
    EXPECT_EQ(found, other);
    EXPECT_EQ(CFDictionaryGetValue(dict.get(), CFSTR("missing")), nullptr);

    // The copy holds its own references, so removing the entry from the original leaves the copy
    // with one.
    auto copy = Own(CFDictionaryCreateCopy(nullptr, dict.get()));
    EXPECT_TRUE(CFEqual(copy.get(), dict.get()));
    CFDictionaryRemoveValue(dict.get(), key);
    EXPECT_EQ(CFDictionaryGetCount(dict.get()), 0);
    EXPECT_EQ(CFDictionaryGetCount(copy.get()), 1);
  }
  EXPECT_EQ(CFGetRetainCount(key), 1);
  EXPECT_EQ(CFGetRetainCount(other), 1);
  CFRelease(key);
  CFRelease(value);
  CFRelease(other);
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

TEST(Dictionaries, CreateWithManyEntriesAndReadThemBack) {
  const int count = 200;
  std::vector<CFNumberRef> keys;
  std::vector<CFStringRef> values;
  for (int i = 0; i < count; ++i) {
    // The number takes the value of i and not its address, so the keys stay distinct as the loop
    // goes on.
    keys.push_back(CFNumberCreate(nullptr, kCFNumberIntType, &i));
    values.push_back(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("v%d"), i));
  }
  auto dict = Own(CFDictionaryCreate(nullptr, reinterpret_cast<const void**>(keys.data()),
                                     reinterpret_cast<const void**>(values.data()), count,
                                     &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  // The dictionary retained everything on creation, so the test drops its own references now and
  // the entries must survive on the dictionary's alone.
  for (CFNumberRef k : keys) CFRelease(k);
  for (CFStringRef v : values) CFRelease(v);
  ASSERT_EQ(CFDictionaryGetCount(dict.get()), count);
  // Finding an integer key through a double needs equal hashes as well as equality between the two
  // number types.
  double lookup = 150.0;  // a float key equal to the integer key finds it
  auto key = Own(CFNumberCreate(nullptr, kCFNumberDoubleType, &lookup));
  EXPECT_EQ(UTF8(static_cast<CFStringRef>(CFDictionaryGetValue(dict.get(), key.get()))), "v150");
  std::vector<const void*> allKeys(count), allValues(count);
  // Keys and values come out in an unspecified order, but the two arrays run in parallel. Each
  // pair is therefore checked by looking its key up again, adding one for every match.
  CFDictionaryGetKeysAndValues(dict.get(), allKeys.data(), allValues.data());
  int matched = 0;
  for (int i = 0; i < count; ++i) matched += CFDictionaryGetValue(dict.get(), allKeys[i]) == allValues[i];
  EXPECT_EQ(matched, count);
}

// A false result means the value did not fit exactly, yet the output is still written with the
// nearest usable value. 100000 exceeds the 16-bit maximum and gives 32767; 2.5 as an integer gives
// 2.
TEST(Numbers, ConversionsAreExactOrReported) {
  SInt32 big = 100000;
  auto n = Own(CFNumberCreate(nullptr, kCFNumberSInt32Type, &big));
  SInt16 small = 0;
  EXPECT_FALSE(CFNumberGetValue(n.get(), kCFNumberSInt16Type, &small));
  EXPECT_EQ(small, INT16_MAX) << "clamped";
  SInt64 wide = 0;
  EXPECT_TRUE(CFNumberGetValue(n.get(), kCFNumberSInt64Type, &wide));
  EXPECT_EQ(wide, 100000);
  Float32 f = 0;
  EXPECT_TRUE(CFNumberGetValue(n.get(), kCFNumberFloat32Type, &f));
  EXPECT_EQ(f, 100000.0f);
  // The output is a 32-bit variable, so a long type that wrote eight bytes would run past it.
  SInt32 viaLong = 0;
  EXPECT_TRUE(CFNumberGetValue(n.get(), kCFNumberLongType, &viaLong)) << "long is 32 bits";
  EXPECT_EQ(viaLong, 100000);
  EXPECT_EQ(CFNumberGetByteSize(n.get()), 4);
  EXPECT_FALSE(CFNumberIsFloatType(n.get()));

  Float64 fraction = 2.5;
  auto d = Own(CFNumberCreate(nullptr, kCFNumberFloat64Type, &fraction));
  SInt32 truncated = 0;
  EXPECT_FALSE(CFNumberGetValue(d.get(), kCFNumberSInt32Type, &truncated));
  EXPECT_EQ(truncated, 2);
  Float32 asFloat = 0;
  EXPECT_TRUE(CFNumberGetValue(d.get(), kCFNumberFloat32Type, &asFloat));
  Float64 third = 1.0 / 3.0;
  auto t = Own(CFNumberCreate(nullptr, kCFNumberDoubleType, &third));
  // One third as a double needs more bits than a float has, while 2.5 above converts exactly and
  // succeeds.
  EXPECT_FALSE(CFNumberGetValue(t.get(), kCFNumberFloatType, &asFloat)) << "precision lost";

  // A double has 53 significant bits, so 2^53 + 1 is the first whole number it cannot hold; it
  // would round to 2^53, and the conversion has to report that.
  SInt64 huge = (SInt64(1) << 53) + 1;
  auto h = Own(CFNumberCreate(nullptr, kCFNumberSInt64Type, &huge));
  Float64 asDouble = 0;
  EXPECT_FALSE(CFNumberGetValue(h.get(), kCFNumberFloat64Type, &asDouble));
  Float64 nan = std::numeric_limits<double>::quiet_NaN();
  auto nn = Own(CFNumberCreate(nullptr, kCFNumberFloat64Type, &nan));
  // Starts at 7 to show that the failed conversion really writes 0 and does not leave the variable
  // untouched.
  SInt32 fromNaN = 7;
  EXPECT_FALSE(CFNumberGetValue(nn.get(), kCFNumberSInt32Type, &fromNaN));
  EXPECT_EQ(fromNaN, 0);

  // An unknown number type or a null value pointer creates no object.
  EXPECT_EQ(CFNumberCreate(nullptr, 99, &big), nullptr);
  EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberSInt32Type, nullptr), nullptr);
}

// The integer 3 and the double 3.0 count as equal, so their hashes must agree as well, or hashed
// lookups would miss one by the other.
TEST(Numbers, CompareEqualityAndDescription) {
  SInt32 three = 3;
  Float64 threeF = 3.0, pi = 3.14159;
  auto a = Own(CFNumberCreate(nullptr, kCFNumberSInt32Type, &three));
  auto b = Own(CFNumberCreate(nullptr, kCFNumberFloat64Type, &threeF));
  auto c = Own(CFNumberCreate(nullptr, kCFNumberFloat64Type, &pi));
  EXPECT_TRUE(CFEqual(a.get(), b.get()));
  EXPECT_EQ(CFHash(a.get()), CFHash(b.get()));
  EXPECT_EQ(CFNumberCompare(a.get(), c.get(), nullptr), kCFCompareLessThan);
  EXPECT_EQ(UTF8(Own(CFCopyDescription(a.get())).get()), "3");
  EXPECT_EQ(UTF8(Own(CFCopyDescription(c.get())).get()), "3.14159");
  Float64 inf = 0;
  EXPECT_TRUE(CFNumberGetValue(kCFNumberPositiveInfinity, kCFNumberFloat64Type, &inf));
  EXPECT_TRUE(std::isinf(inf));
}

TEST(Booleans, AreTwoImmortalObjects) {
  SInt32 live = CFTesting::LiveObjectCount();
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
  EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
  EXPECT_FALSE(CFEqual(kCFBooleanTrue, kCFBooleanFalse));
  // The count is only compared with itself, since the number reported for an immortal object has
  // no meaning. An extra release must not change it.
  CFIndex count = CFGetRetainCount(kCFBooleanTrue);
  CFRelease(kCFBooleanTrue);
  EXPECT_EQ(CFGetRetainCount(kCFBooleanTrue), count);
  EXPECT_EQ(UTF8(Own(CFCopyDescription(kCFBooleanFalse)).get()), "false");
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);

  auto dict = Own(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                            &kCFTypeDictionaryValueCallBacks));
  CFDictionarySetValue(dict.get(), CFSTR("flag"), kCFBooleanTrue);
  EXPECT_EQ(CFDictionaryGetValue(dict.get(), CFSTR("flag")), kCFBooleanTrue);
}

TEST(Data, BytesAreCopiedAndGrow) {
  const UInt8 bytes[] = {1, 2, 3, 4};
  auto data = Own(CFDataCreate(nullptr, bytes, 4));
  EXPECT_EQ(CFDataGetLength(data.get()), 4);
  EXPECT_NE(CFDataGetBytePtr(data.get()), bytes);
  EXPECT_EQ(CFDataGetBytePtr(data.get())[3], 4);
  auto m = Own(CFDataCreateMutableCopy(nullptr, 0, data.get()));
  // The source lies in the very buffer that grows, so the append must not read through a pointer
  // left stale by a reallocation. The bytes become 1,2,3,4,1,2.
  CFDataAppendBytes(m.get(), CFDataGetBytePtr(m.get()), 2);
  EXPECT_EQ(CFDataGetLength(m.get()), 6);
  EXPECT_EQ(CFDataGetBytePtr(m.get())[5], 2);
  // Growing by length fills the new bytes with zeros.
  CFDataSetLength(m.get(), 8);
  EXPECT_EQ(CFDataGetBytePtr(m.get())[7], 0);
  UInt8 out[3] = {};
  // Asks for ten bytes from position 6 of an eight-byte object, while out has room for three. The
  // range has to be cut to the two bytes that exist.
  CFDataGetBytes(m.get(), CFRangeMake(6, 10), out);
  EXPECT_EQ(out[0], 0);
  // Removing the first four bytes moves the rest down, leaving 1,2,0,0.
  CFDataDeleteBytes(m.get(), CFRangeMake(0, 4));
  EXPECT_EQ(CFDataGetLength(m.get()), 4);
  EXPECT_EQ(CFDataGetBytePtr(m.get())[0], 1);
  EXPECT_FALSE(CFEqual(m.get(), data.get()));
  // A positive length without bytes is refused with null.
  EXPECT_EQ(CFDataCreate(nullptr, nullptr, 3), nullptr);
}

}  // namespace

#include "CoreFoundation/CFUUID.h"

namespace {

// Equal bytes give the same object, so UUIDs can be compared by pointer. They do not take part in
// the live count, which stays level although the random one is never released.
TEST(UUIDs, AreInternedByTheirBytes) {
  SInt32 live = CFTesting::LiveObjectCount();
  CFUUIDRef a = CFUUIDGetConstantUUIDWithBytes(nullptr, 0x68, 0x75, 0x3A, 0x44, 0x4D, 0x6F, 0x12, 0x26, 0x9C, 0x60,
                                               0x00, 0x50, 0xE4, 0xC0, 0x00, 0x67);
  CFUUIDBytes bytes = CFUUIDGetUUIDBytes(a);
  EXPECT_EQ(bytes.byte0, 0x68);
  EXPECT_EQ(bytes.byte15, 0x67);
  CFUUIDRef b = CFUUIDCreateFromUUIDBytes(nullptr, bytes);
  EXPECT_EQ(a, b);
  CFRelease(b);  // immortal: nothing happens
  EXPECT_EQ(UTF8(Own(CFUUIDCreateString(nullptr, a)).get()), "68753A44-4D6F-1226-9C60-0050E4C00067");
  EXPECT_EQ(CFGetTypeID(a), CFUUIDGetTypeID());
  CFUUIDRef random = CFUUIDCreate(nullptr);
  EXPECT_NE(random, a);
  // The high half of byte 6 carries the UUID version, and 4 marks a random one.
  EXPECT_EQ(CFUUIDGetUUIDBytes(random).byte6 >> 4, 4);
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

}  // namespace
