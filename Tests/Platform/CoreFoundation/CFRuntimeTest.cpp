// The object runtime: retain counts, constant strings, registered classes, equality and hashing.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/CFTestSupport.h"

using cftest::Make;
using cftest::Own;
using cftest::UTF8;

namespace {

// Exercises the object runtime through strings and through a small class registered here. Several
// tests read a global counter first, of live objects, assertions or finalized widgets, and then
// check the difference, since other tests move these counters too. NewWidget and WidgetTypeID give
// a Widget the base that the generic calls work on, and the registered callbacks then supply its
// equality, hash and disposal.
TEST(Runtime, CreateRuleAndRetainCounts) {
  SInt32 live = CFTesting::LiveObjectCount();
  CFStringRef s = Make("counted");
  EXPECT_EQ(CFTesting::LiveObjectCount(), live + 1);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  EXPECT_EQ(CFRetain(s), s);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  CFRelease(s);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  CFRelease(s);
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

TEST(Runtime, NullArgumentsAreReportedAndIgnored) {
  UInt32 before = CFTesting::AssertionCount();
  CFRelease(nullptr);
  EXPECT_EQ(CFRetain(nullptr), nullptr);
  EXPECT_EQ(CFTesting::AssertionCount(), before + 2);
}

TEST(Runtime, RetainsAndReleasesFromManyThreads) {
  CFStringRef s = Make("shared");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The creator's reference is held throughout, so no release here reaches zero; 80000 balanced
    // pairs must leave exactly 1, which a lost update would miss.
    threads.emplace_back([s] {
      for (int k = 0; k < 10000; ++k) {
        CFRetain(s);
        CFRelease(s);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(CFGetRetainCount(s), 1);
  CFRelease(s);
}

TEST(Runtime, ConstantStringsAreInternedAndImmortal) {
  SInt32 live = CFTesting::LiveObjectCount();
  CFStringRef a = CFSTR("interned text");
  CFStringRef b = CFSTR("interned text");
  EXPECT_EQ(a, b);
  // The number itself is not fixed, so it is compared with a later reading; two releases and one
  // retain would lower an ordinary object's count by one.
  CFIndex count = CFGetRetainCount(a);
  CFRelease(a);
  CFRelease(a);
  CFRetain(a);
  EXPECT_EQ(CFGetRetainCount(a), count);
  EXPECT_EQ(UTF8(a), "interned text");
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
  EXPECT_EQ(UTF8(CFSTR("caf\xC3\xA9")), "caf\xC3\xA9");

  std::vector<std::thread> threads;
  // Sized before the threads start, so each writes its own element and nothing reallocates under
  // them.
  std::vector<CFStringRef> seen(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&seen, t] { seen[t] = CFSTR("raced constant"); });
  }
  for (auto& thread : threads) thread.join();
  for (CFStringRef s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(Runtime, EqualityHashAndDescriptionOfStrings) {
  auto a = Own(Make("same"));
  auto m = Own(CFStringCreateMutableCopy(nullptr, 0, a.get()));
  EXPECT_TRUE(CFEqual(a.get(), m.get()));
  EXPECT_TRUE(CFEqual(a.get(), CFSTR("same")));
  EXPECT_FALSE(CFEqual(a.get(), CFSTR("other")));
  EXPECT_EQ(CFHash(a.get()), CFHash(m.get()));
  EXPECT_EQ(CFGetTypeID(a.get()), CFStringGetTypeID());
  auto description = Own(CFCopyDescription(m.get()));
  EXPECT_EQ(UTF8(description.get()), "same");
}

// A class of another layer, registered with the runtime.
struct Widget : CFRuntimeBase {
  int value;
  static int sFinalized;
};
int Widget::sFinalized = 0;

CFTypeID WidgetTypeID() {
  // The function-local static registers the class once, on the first call, even when threads race;
  // later calls return the same ID.
  static const CFTypeID typeID = platform::cf::RegisterClass(
      {"Widget",
       [](CFTypeRef cf) {
         ++Widget::sFinalized;
         // Matches the plain new in NewWidget; the two must change together.
         delete static_cast<const Widget*>(cf);
       },
       [](CFTypeRef a, CFTypeRef b) -> Boolean {
         // Casts both arguments unchecked, so it relies on being called with two Widgets.
         return static_cast<const Widget*>(a)->value == static_cast<const Widget*>(b)->value;
       },
       [](CFTypeRef cf) -> CFHashCode { return static_cast<CFHashCode>(static_cast<const Widget*>(cf)->value); },
       nullptr});
  return typeID;
}

const Widget* NewWidget(int value) {
  auto* w = new Widget;
  // Must come before any generic call, as it gives the object its type. The new Widget belongs to
  // the caller, whose single release finalizes it.
  platform::cf::InitRuntimeBase(w, WidgetTypeID());
  w->value = value;
  return w;
}

TEST(Runtime, RegisteredClassesWorkWithTheGenericCalls) {
  SInt32 live = CFTesting::LiveObjectCount();
  int finalized = Widget::sFinalized;
  const Widget* a = NewWidget(3);
  const Widget* b = NewWidget(3);
  const Widget* c = NewWidget(4);
  EXPECT_NE(WidgetTypeID(), CFStringGetTypeID());
  EXPECT_EQ(CFGetTypeID(a), WidgetTypeID());
  EXPECT_TRUE(CFEqual(a, b));
  EXPECT_FALSE(CFEqual(a, c));
  EXPECT_FALSE(CFEqual(a, CFSTR("3")));
  EXPECT_EQ(CFHash(a), 3u);
  EXPECT_EQ(CFTesting::LiveObjectCount(), live + 3);
  auto description = Own(CFCopyDescription(a));
  EXPECT_EQ(UTF8(description.get()).rfind("<Widget ", 0), 0u) << UTF8(description.get());
  // Released early so that the description string is not counted in the final live-object check.
  description.reset();
  CFRetain(a);
  CFRelease(a);
  EXPECT_EQ(Widget::sFinalized, finalized);
  CFRelease(a);
  CFRelease(b);
  CFRelease(c);
  EXPECT_EQ(Widget::sFinalized, finalized + 3);
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

}  // namespace
