// The array holders: an immutable array made from values, and a mutable one that copies, adopts or
// retains what it is given, each releasing what it holds.
#include <gtest/gtest.h>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Wrappers/TArray.h"
#include "CoreFoundation/Wrappers/TMutableArray.h"

namespace {

TEST(TArrayTest, ValuesCountAndIndexOutsideTheArray) {
  TArray empty;
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.Get(0), nullptr);
  const void* values[] = {CFSTR(".aif"), CFSTR(".wav")};
  TArray two(values, 2, &kCFTypeArrayCallBacks);
  EXPECT_EQ(two.GetCount(), 2);
  EXPECT_EQ(two.Get(1), values[1]);
  EXPECT_EQ(two.Get(2), nullptr);
  EXPECT_EQ(two.Get(-1), nullptr);
  EXPECT_EQ(static_cast<CFArrayRef>(two), two.GetArrayRef());
}

TEST(TArrayTest, TheMutableHolderCopiesAdoptsOrRetains) {
  const void* values[] = {CFSTR(".aif")};
  CFArrayRef source = CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks);
  {
    TMutableArray copy(source, 0, kCFOwnershipCopy);
    ASSERT_NE(copy.GetArrayRef(), nullptr);
    EXPECT_NE(copy.GetArrayRef(), source);
    CFArrayAppendValue(copy.GetMutableArrayRef(), CFSTR(".wav"));
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(CFArrayGetCount(source), 1);
  }
  EXPECT_EQ(CFGetRetainCount(source), 1);
  CFMutableArrayRef mutableSource = CFArrayCreateMutableCopy(nullptr, 0, source);
  {
    TMutableArray retained(mutableSource, 0, kCFOwnershipRetain);
    EXPECT_EQ(CFGetRetainCount(mutableSource), 2);
  }
  EXPECT_EQ(CFGetRetainCount(mutableSource), 1);
  { TMutableArray adopted(mutableSource, 0, kCFOwnershipAdopt); }  // releases the caller's reference
  TMutableArray none(nullptr, 0, kCFOwnershipCopy);
  EXPECT_EQ(none.GetArrayRef(), nullptr);
  EXPECT_EQ(none.GetCount(), 0);
  CFRelease(source);
}

}  // namespace
