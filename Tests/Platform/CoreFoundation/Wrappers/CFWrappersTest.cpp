// The Core Foundation holders: ownership modes, release on destruction, the string operations.
#include <gtest/gtest.h>

#include <string>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "CoreFoundation/Wrappers/TMutableString.h"
#include "CoreFoundation/Wrappers/TString.h"
#include "Support/TestEnvironment.h"

namespace {

// Watches the retain counts and contents of Core Foundation strings while TCFType, TString and
// TMutableString take them by adopting, retaining or copying. The tests put holders in inner
// blocks, so that their destructors run before the counts are read again. The fixture compares the
// number of live objects before and after each test, so a test must release by hand just those
// references no holder took over. This line registers the reset of the CFTesting state while
// static objects are initialised, before main.
const bool sReset = tph::test::RegisterReset([] { CFTesting::Reset(); });

std::string UTF8(CFStringRef s) {
  // Null and over-long strings come back as marker texts, so a comparison fails with a readable
  // value instead of reading through a null pointer.
  if (s == nullptr) return "<null>";
  char buffer[1024];
  return CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<too long>";
}

// The caller owns the returned reference and must release it or let a holder adopt it. The 0 sets
// no maximum length.
CFMutableStringRef NewMutable(const char* text) {
  CFMutableStringRef s = CFStringCreateMutable(nullptr, 0);
  CFStringAppendCString(s, text, kCFStringEncodingUTF8);
  return s;
}

// Every test ends with as many live objects as it began with.
class Wrappers : public ::testing::Test {
protected:
  void SetUp() override { mLive = CFTesting::LiveObjectCount(); }
  // Runs after the test body has returned, when the holders declared there are already destroyed
  // and their releases counted.
  void TearDown() override { EXPECT_EQ(CFTesting::LiveObjectCount(), mLive) << "objects leaked or freed twice"; }
  SInt32 mLive = 0;
};

TEST_F(Wrappers, AdoptTakesOverTheCallersReference) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "adopted", kCFStringEncodingUTF8);
  CFRetain(s);  // a second reference lets the test watch the count after the wrapper is gone
  {
    // The count stays at 2: one reference from the creation, now the wrapper's, and one from
    // CFRetain.
    TString wrapper(s, kCFOwnershipAdopt);
    EXPECT_EQ(wrapper.GetStringRef(), s);
    EXPECT_EQ(CFGetRetainCount(s), 2) << "no retain";
  }
  EXPECT_EQ(CFGetRetainCount(s), 1) << "released on destruction";
  CFRelease(s);
}

TEST_F(Wrappers, RetainLeavesTheCallersReference) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "retained", kCFStringEncodingUTF8);
  {
    // The count goes from 1 to 2, because the wrapper takes a reference of its own; the test still
    // has to release the first one.
    TString wrapper(s, kCFOwnershipRetain);
    EXPECT_EQ(CFGetRetainCount(s), 2);
    EXPECT_EQ(wrapper.GetRetainCount(), 2);
  }
  EXPECT_EQ(CFGetRetainCount(s), 1);
  EXPECT_EQ(UTF8(s), "retained");
  CFRelease(s);
}

TEST_F(Wrappers, CopyIsIndependentOfLaterChanges) {
  CFMutableStringRef source = NewMutable("original");
  {
    TString immutableCopy(source, kCFOwnershipCopy);
    // The arguments are the source, the maximum length (0 for none) and the ownership mode.
    TMutableString mutableCopy(source, 0, kCFOwnershipCopy);
    EXPECT_EQ(CFGetRetainCount(source), 1) << "the source is not retained";
    CFStringAppendCString(source, " changed", kCFStringEncodingUTF8);
    EXPECT_EQ(UTF8(immutableCopy), "original");
    EXPECT_EQ(UTF8(mutableCopy), "original");
    // Checks the other direction too: an edit of the copy must not reach the source.
    mutableCopy.Append(CFSTR("!"));
    EXPECT_EQ(UTF8(source), "original changed");
    EXPECT_FALSE(platform::cf::IsMutableString(immutableCopy.GetStringRef()));
    EXPECT_TRUE(platform::cf::IsMutableString(mutableCopy.GetStringRef()));
  }
  CFRelease(source);
}

TEST_F(Wrappers, MutableCopyTakesTheMaximumLength) {
  // The limit cuts the ten characters to the first four. The string is then full, so appending "x"
  // leaves the length at 4.
  TMutableString limited(CFSTR("0123456789"), 4, kCFOwnershipCopy);
  EXPECT_EQ(UTF8(limited), "0123");
  limited.Append(CFSTR("x"));
  EXPECT_EQ(limited.GetLength(), 4);
  TMutableString unlimited(0);
  for (int i = 0; i < 1000; ++i) unlimited.Append("abcdefghij", kCFStringEncodingUTF8);
  EXPECT_EQ(unlimited.GetLength(), 10000) << "maximum length 0 grows without limit";
}

TEST_F(Wrappers, SetCFRefReleasesThePreviousReference) {
  CFStringRef first = CFStringCreateWithCString(nullptr, "first", kCFStringEncodingUTF8);
  CFStringRef second = CFStringCreateWithCString(nullptr, "second", kCFStringEncodingUTF8);
  TCFType holder;
  holder.SetCFRef(first, kCFOwnershipRetain);
  EXPECT_EQ(CFGetRetainCount(first), 2);
  holder.SetCFRef(second, kCFOwnershipRetain);
  EXPECT_EQ(CFGetRetainCount(first), 1);
  EXPECT_EQ(CFGetRetainCount(second), 2);
  // Setting null is how a holder is emptied: the count of second drops from 2 to 1, the reference
  // the test still owns.
  holder.SetCFRef(nullptr, kCFOwnershipRetain);
  EXPECT_EQ(holder.GetCFRef(), nullptr) << "a null reference leaves the holder empty";
  EXPECT_EQ(CFGetRetainCount(second), 1);
  holder.SetCFRef(first, kCFOwnershipAdopt);  // takes over the test's reference
  EXPECT_EQ(CFGetRetainCount(first), 1);
  // Only second is released here. The reference to first now belongs to the holder, whose
  // destructor drops it, so a CFRelease(first) would be one too many.
  CFRelease(second);
}

TEST_F(Wrappers, HandingTheHolderItsOwnObjectIsSafe) {
  TCFType holder;
  // The reference from the creation goes straight to the holder, so this test has nothing to
  // release.
  holder.SetCFRef(CFStringCreateWithCString(nullptr, "only reference", kCFStringEncodingUTF8), kCFOwnershipAdopt);
  CFTypeRef same = holder.GetCFRef();
  // The new reference has to be taken before the old one is dropped: 1, 2, then 1. In the other
  // order the count would reach 0 and the object would be freed while still needed.
  holder.SetCFRef(same, kCFOwnershipRetain);  // the holder's reference is the only one
  ASSERT_EQ(holder.GetCFRef(), same);
  EXPECT_EQ(CFGetRetainCount(same), 1);
  EXPECT_EQ(UTF8(static_cast<CFStringRef>(same)), "only reference");
}

TEST_F(Wrappers, CopyModeInSetCFRefIsTreatedAsRetain) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "kept", kCFStringEncodingUTF8);
  {
    TCFType holder;
    // The holder keeps the same object, not a duplicate, and its count rises to 2 as with
    // kCFOwnershipRetain.
    holder.SetCFRef(s, kCFOwnershipCopy);
    EXPECT_EQ(holder.GetCFRef(), s);
    EXPECT_EQ(CFGetRetainCount(s), 2);
  }
  EXPECT_EQ(CFGetRetainCount(s), 1);
  CFRelease(s);
}

TEST_F(Wrappers, RetainAndReleaseBalance) {
  TMutableString text("abc", 0, kCFStringEncodingUTF8);
  EXPECT_EQ(text.GetRetainCount(), 1);
  EXPECT_EQ(text.Retain(), text.GetCFRef());
  EXPECT_EQ(text.GetRetainCount(), 2);
  // Balances the Retain() above; the destructor drops the holder's own reference later.
  text.Release();
  EXPECT_EQ(text.GetRetainCount(), 1) << "the holder keeps its own reference";
  CFStringRef description = text.CopyDescription();
  EXPECT_EQ(UTF8(description), "abc");
  CFRelease(description);
}

TEST_F(Wrappers, EmptyHoldersReleaseNothing) {
  // The counter is compared after the block ends, so that the destructors of the empty holders are
  // covered as well.
  UInt32 assertions = CFTesting::AssertionCount();
  {
    TCFType holder;
    TString string;
    TString fromNull(static_cast<CFStringRef>(nullptr), kCFOwnershipCopy);
    TMutableString mutableFromNull(static_cast<CFStringRef>(nullptr), 0, kCFOwnershipRetain);
    EXPECT_EQ(holder.GetCFRef(), nullptr);
    EXPECT_EQ(string.GetLength(), 0);
    EXPECT_EQ(holder.GetRetainCount(), 0);
    EXPECT_EQ(holder.CopyDescription(), nullptr);
    // The first byte starts as 3, a stale Pascal length. Finding 0 there shows that a failing
    // GetString still leaves an empty string behind.
    unsigned char buffer[8] = {3};
    EXPECT_FALSE(string.GetString(buffer, sizeof buffer, kCFStringEncodingMacRoman));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_FALSE(string.HasSuffix(CFSTR("x")));
    mutableFromNull.Append(CFSTR("ignored"));
  }
  EXPECT_EQ(CFTesting::AssertionCount(), assertions) << "no CFRelease(NULL) and no call on a null string";
}

TEST_F(Wrappers, GetStringIsStrict) {
  TString text(CFSTR("Take 1.wav"), kCFOwnershipRetain);
  Str255 big;
  ASSERT_TRUE(text.GetString(big, sizeof big, kCFStringEncodingMacRoman));
  // A Pascal string keeps its length in byte 0 and its text from byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(big + 1), big[0]), "Take 1.wav");
  // The ten characters need 11 bytes with the length byte, so 8 are too few. The call must fail
  // without leaving a shortened name.
  unsigned char small[8];
  EXPECT_FALSE(text.GetString(small, sizeof small, kCFStringEncodingMacRoman)) << "too small a buffer";
  EXPECT_EQ(small[0], 0);
  // The euro sign does not exist in ASCII but does in Mac OS Roman, so the same string fails in
  // one encoding and converts in the other.
  TString euro(CFSTR("5 \xE2\x82\xAC"), kCFOwnershipRetain);
  EXPECT_FALSE(euro.GetString(big, sizeof big, kCFStringEncodingASCII)) << "does not convert";
  EXPECT_TRUE(euro.GetString(big, sizeof big, kCFStringEncodingMacRoman));
}

TEST_F(Wrappers, StringOperations) {
  // The literal is split because C, a and f are hex digits: joined, they would be read as part of
  // the \x09 escape. The 9 counts the characters after it.
  const unsigned char pascal[] = "\x09" "Caf\x8E.aiff";  // not UTF-8: read as Mac OS Roman
  TString name(pascal, kCFStringEncodingMacRoman);
  EXPECT_EQ(UTF8(name), "Caf\xC3\xA9.aiff");
  EXPECT_EQ(name.GetLength(), 9);
  EXPECT_TRUE(name.HasSuffix(CFSTR(".aiff")));
  EXPECT_FALSE(name.HasSuffix(CFSTR(".AIFF")));
  CFRange found = name.Find(CFSTR("CAF"), kCFCompareCaseInsensitive);
  EXPECT_EQ(found.location, 0);
  EXPECT_EQ(found.length, 3);
  found = name.Find(CFSTR("wav"), 0);
  EXPECT_EQ(found.location, kCFNotFound);
  EXPECT_EQ(found.length, 0);
  UniChar units[3] = {};
  // Reads two units from index 3, counted from 0: the accented letter and the dot.
  name.GetCharacters(3, 2, units);
  EXPECT_EQ(units[0], 0x00E9);
  EXPECT_EQ(units[1], '.');
  CFStringRef plain = name;  // the conversion operator gives the held string
  EXPECT_EQ(plain, name.GetStringRef());
}

TEST_F(Wrappers, MutableStringEditing) {
  const unsigned char pascal[] = "\x05" "Audio";
  TMutableString text(pascal, 0, kCFStringEncodingMacRoman);
  text.Append(" ", kCFStringEncodingMacRoman);
  const unsigned char more[] = "\x04" "File";
  text.Append(more, kCFStringEncodingMacRoman);
  EXPECT_EQ(UTF8(text), "Audio File");
  // Removes the five letters of "Audio" and the space, leaving "File".
  text.Delete(0, 6);
  EXPECT_EQ(UTF8(text), "File");
  text.Replace(CFSTR("  padded  "));
  text.Trim(CFSTR(" "));
  EXPECT_EQ(UTF8(text), "padded");
  text.Replace(CFSTR("--x--"));
  // The marks are taken off both ends, so "--x--" becomes "x".
  text.Trim(CFSTR("--"));
  EXPECT_EQ(UTF8(text), "x");
  EXPECT_EQ(text.GetMutableStringRef(), text.GetStringRef());

  // Only the first three characters fit; what the last two bytes stand for falls beyond the limit.
  TMutableString cString("caf\xC3\xA9", 3, kCFStringEncodingMacRoman);
  EXPECT_EQ(UTF8(cString), "caf") << "the maximum length applies to the first text";
}

TEST_F(Wrappers, MutableStringAdoptsAndRetainsMutableStrings) {
  CFMutableStringRef s = NewMutable("shared");
  {
    TMutableString retained(s, 0, kCFOwnershipRetain);
    // The holder works on the very object s points to, so the change is visible through s.
    retained.Append(CFSTR("!"));
    EXPECT_EQ(UTF8(s), "shared!") << "a retained string is the caller's own";
    EXPECT_EQ(CFGetRetainCount(s), 2);
  }
  EXPECT_EQ(CFGetRetainCount(s), 1);
  // Takes over the reference from NewMutable, which is why no CFRelease(s) follows.
  TMutableString adopted(s, 0, kCFOwnershipAdopt);
  EXPECT_EQ(adopted.GetRetainCount(), 1);
}

}  // namespace
