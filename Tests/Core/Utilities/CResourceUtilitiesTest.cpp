/*
 * Exercises the resource, system, SIMD and internet helpers through their static calls, with the
 * toolbox beneath them steered and read back by testing hooks. A test first sets up what the
 * helper will find, such as a resource folder, a Gestalt answer or captured URL launches, then
 * compares the return code, the output argument and what the hook recorded. Later checks within a
 * test often build on state left by earlier ones (the current cursor, a filled string buffer, the
 * count of launches), so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Utilities/CInternetUtilities.h"
#include "Core/Utilities/CMacOSUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Utilities/CSIMDUtilities.h"
#include "Core/Text/CXString.h"
#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// A Pascal string holds its length in byte 0 and its text from byte 1, without a terminator: {7,
// 'D', ... 't'} gives the seven letters "Default", and a length of 0 gives an empty string.
std::string P(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string Utf8(CFStringRef s) {
  char buffer[512] = "";
  // A null string leaves the zeroed buffer as it is and yields "", so a failed lookup shows up as
  // a mismatch instead of a crash. The 512 bytes include the terminator.
  if (s) CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}

// Takes the place of a window in LoadWindowTitle, which accepts the window's type as a template
// argument. The call count tells a title that was left alone from one that was set again to the
// same text.
struct FakeWindow {
  std::string mTitle;
  int mCalls = 0;
  void SetDescriptor(const unsigned char* inTitle) {
    mTitle = P(inTitle);
    ++mCalls;
  }
};

}  // namespace

TEST(CResourceUtilities, StringListItemsKeepTheDefaultWhenMissing) {
  ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
  Str255 text;
  // Asserted, because the buffer is uninitialised until a lookup has filled it.
  ASSERT_EQ(CResourceUtilities::GetStringByID(12000, 1, text), 0);
  EXPECT_FALSE(P(text).empty());

  const unsigned char kDefault[] = {7, 'D', 'e', 'f', 'a', 'u', 'l', 't'};
  // Eight bytes: the length and seven letters. The failed lookups below must leave these
  // untouched, whether the item (999) or the list itself (31999) is missing.
  std::copy(kDefault, kDefault + 8, text);
  EXPECT_EQ(CResourceUtilities::GetStringByID(12000, 999, text), -192);
  EXPECT_EQ(P(text), "Default");
  EXPECT_EQ(CResourceUtilities::GetStringByID(31999, 1, text), -192);
  EXPECT_EQ(P(text), "Default");
}

TEST(CResourceUtilities, LocalizedStringsFallBackToTheKey) {
  CFStringRef text = CResourceUtilities::GetStringByID(CFSTR("AppErrors"), CFSTR("Some English text"));
  EXPECT_EQ(Utf8(text), "Some English text");
  // The caller owns the returned string, also when it is merely the key handed back.
  CFRelease(text);

  CXString into;
  EXPECT_EQ(CResourceUtilities::GetStringByID(CFSTR("NoSuchTable"), CFSTR("Key"), &into), 0);
  EXPECT_EQ(Utf8(into.GetStringRef()), "Key");
  // A null output is reported by code. The multi-character constant is an int, hence the cast to
  // the return type.
  EXPECT_EQ(CResourceUtilities::GetStringByID(CFSTR("AppErrors"), CFSTR("Key"), nullptr), static_cast<SInt32>('nilP'));

  // Without a bundle at all the key still comes back.
  CFTesting::SetMainBundleRoot("");
  text = CResourceUtilities::GetStringByID(CFSTR("AppErrors"), CFSTR("No bundle"));
  EXPECT_EQ(Utf8(text), "No bundle");
  // CFRelease must not be given null, while the comparison above tolerates it.
  if (text) CFRelease(text);
}

TEST(CResourceUtilities, CursorsAndWindowTitles) {
  CResourceUtilities::SetWatchCursor();
  EXPECT_EQ(TBTest::CursorID(), 7);
  CResourceUtilities::SetDragCursor();
  EXPECT_EQ(TBTest::CursorID(), 1000);
  EXPECT_TRUE(TBTest::CursorIsColour());
  CResourceUtilities::SetLensCursor();
  EXPECT_EQ(TBTest::CursorID(), 1001);
  EXPECT_EQ(CResourceUtilities::SetCursor(4321), 0);  // no such cursor: unchanged
  EXPECT_EQ(TBTest::CursorID(), 1001);
  EXPECT_EQ(CResourceUtilities::SetCursor(0), 0);
  EXPECT_EQ(TBTest::CursorID(), 0);

  ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
  FakeWindow window;
  EXPECT_EQ(CResourceUtilities::LoadWindowTitle(&window, 12000, 1), 0);
  EXPECT_EQ(window.mCalls, 1);
  EXPECT_FALSE(window.mTitle.empty());
  // Unlike GetStringByID, which returns -192 for this item, a missing title counts as success. The
  // unchanged count proves that SetDescriptor was not called.
  EXPECT_EQ(CResourceUtilities::LoadWindowTitle(&window, 12000, 999), 0);  // missing item: title kept
  EXPECT_EQ(window.mCalls, 1);
  // The type is spelled out because none can be deduced from nullptr.
  EXPECT_EQ(CResourceUtilities::LoadWindowTitle<FakeWindow>(nullptr, 12000, 1), static_cast<SInt32>('nilP'));

  CResourceUtilities::SetAppResFileNum(1);
  EXPECT_EQ(CResourceUtilities::GetAppResFileNum(), 1);
}

TEST(CMacOSUtilities, SystemVersionChecks) {
  struct Case {
    SInt32 version;
    SInt16 system;
    bool carbonX, panther;
  };
  // The version is binary-coded decimal: 0x1039 is 10.3.9 and gives 5, 0x1028 is 10.2.8 and gives
  // 4. 10.4.9 gives 5 as well, so that number covers Panther and the release after it.
  for (const Case& c : {Case{0x1039, 5, true, true}, Case{0x1028, 4, true, false}, Case{0x1015, 3, true, false},
                        Case{0x1049, 5, true, true}}) {
    SystemTesting::SetGestalt('sysv', c.version);
    EXPECT_EQ(CMacOSUtilities::GetRunningSystem(), c.system) << std::hex << c.version;
    EXPECT_EQ(bool(CMacOSUtilities::RunningOnCarbonX()), c.carbonX);
    EXPECT_EQ(bool(CMacOSUtilities::GetRunningOnPantherOrNewer()), c.panther);
  }
  // For a 9.2.2 system the 'bbox' answer decides: present gives 2, an error gives 1. When 'sysv'
  // itself fails the result is 0, which also counts as not running on Carbon X.
  SystemTesting::SetGestalt('sysv', 0x0922);
  SystemTesting::SetGestalt('bbox', 1);
  EXPECT_EQ(CMacOSUtilities::GetRunningSystem(), 2);
  SystemTesting::SetGestalt('bbox', 0, -5551);
  EXPECT_EQ(CMacOSUtilities::GetRunningSystem(), 1);
  SystemTesting::SetGestalt('sysv', 0, -5551);
  EXPECT_EQ(CMacOSUtilities::GetRunningSystem(), 0);
  EXPECT_FALSE(CMacOSUtilities::RunningOnCarbonX());

  EXPECT_FALSE(CMacOSUtilities::InitIsAltiVecAvailable());
  CSIMDUtilities::Initialize();
  EXPECT_FALSE(CSIMDUtilities::AltivecAvailable());

  ComponentDescription a{'aumu', 'inst', 'Tph+', 1, 2};
  ComponentDescription b = a;
  b.componentFlags = 9;
  // The last argument says whether the flags take part: 1 against 9 matters only when it is true.
  // A different subtype fails the comparison even without them.
  EXPECT_TRUE(CMacOSUtilities::CompareComponentDescription(a, b, false));
  EXPECT_FALSE(CMacOSUtilities::CompareComponentDescription(a, b, true));
  b.componentSubType = 'effe';
  EXPECT_FALSE(CMacOSUtilities::CompareComponentDescription(a, b, false));
}

TEST(CInternetUtilities, LaunchesOnlyWebAddresses) {
  // Capturing comes first, so that the launches are recorded for the checks below.
  SystemTesting::CaptureURLLaunches(true);
  const std::string site = "https://tessaphon.example/";
  Str255 url;
  url[0] = static_cast<unsigned char>(site.size());
  std::copy(site.begin(), site.end(), url + 1);
  EXPECT_EQ(CInternetUtilities::LaunchURL(url), noErr);
  // Asserted, since the next line indexes the first entry.
  ASSERT_EQ(SystemTesting::CapturedURLs().size(), 1u);
  EXPECT_EQ(SystemTesting::CapturedURLs()[0], site);

  const std::string script = "file:///etc/passwd";
  // The new length of 18 hides the tail of the longer address (26 characters) still in the buffer.
  url[0] = static_cast<unsigned char>(script.size());
  std::copy(script.begin(), script.end(), url + 1);
  EXPECT_EQ(CInternetUtilities::LaunchURL(url), paramErr);
  // Still one entry: the refused address never reached the launcher.
  EXPECT_EQ(SystemTesting::CapturedURLs().size(), 1u);
}

// In a sandbox: an FSSpec's folder numbers are kept in the user's state folder.
class CMacOSUtilitiesOnFiles : public tph::test::FilesSandbox {};

TEST_F(CMacOSUtilitiesOnFiles, BundleFromAFileSpecification) {
  const std::string folder = Path("Echo.vst");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/Echo.so") << "";  // a plug-in bundle holds its shared object
  FSRef ref;
  // The folder has to exist by now, as an FSRef can only be made for an existing item. The path
  // then goes to an FSRef and from there to the FSSpec under test.
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &ref, nullptr), noErr);
  FSSpec spec;
  ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
  CFBundleRef bundle = nullptr;
  EXPECT_EQ(CMacOSUtilities::CreateBundleFromFSSpec(&spec, &bundle), 0);
  ASSERT_NE(bundle, nullptr);
  CFRelease(bundle);
  // This call returns 16 bits, so the expected code is cut down the same way: 'nilP' is 0x6E696C50
  // and its low half 0x6C50 remains.
  EXPECT_EQ(CMacOSUtilities::CreateBundleFromFSSpec(nullptr, &bundle), static_cast<SInt16>('nilP'));
  EXPECT_EQ(CMacOSUtilities::CreateBundleFromFSSpec(&spec, nullptr), static_cast<SInt16>('nilP'));
}
