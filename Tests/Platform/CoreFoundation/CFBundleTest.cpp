// The main bundle over a fixture folder: string tables with the key as default, Info.txt, resources;
// plug-in bundles loaded from shared objects; the tables and Info.txt the fuzzers keep.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/CFTestSupport.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

// Defined ahead of the include below so that a check written with it becomes a gtest expectation,
// which reports the condition's text and lets the test go on.
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/CoreFoundation/Fuzz/FuzzEntries.h"

namespace fs = std::filesystem;
using cftest::Own;
using cftest::UTF8;

namespace {

std::string PathOf(CFURLRef url) {
  UInt8 buffer[4096];
  if (url == nullptr || !CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer)) return "<none>";
  return reinterpret_cast<const char*>(buffer);
}

// Missing parent folders are created, so a test can name a new subfolder directly. The stream is a
// temporary that closes at the end of its statement, so the bytes are written out before any
// lookup follows.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A temporary bundle folder made the main bundle for the test.
class BundleFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string,
    // and afterwards it holds the name of the folder really created.
    std::string pattern = (fs::temp_directory_path() / "cfbundle-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mRoot = pattern;
    // The layout is uneven on purpose: a comment, an empty line, an indented key and trailing
    // blanks. The key ends at the first blank and the rest, trimmed, is the value, so "Fixture
    // App" keeps its inner space and the version reads "3.0".
    WriteFile(Resources() / "Info.txt",
              "# comment line\nCFBundleName Fixture App\nCFBundleSignature Tph+\n\n  CFBundleShortVersionString   3.0  \n");
    WriteFile(Strings() / "Localizable.strings", "\"Hello\" = \"Hallo\";\n");
    // One entry for each form the parser accepts: both comment styles, escapes, an unquoted key
    // and value, a key without a value, and raw UTF-8. The file name has an underscore where the
    // tests ask for a space.
    WriteFile(Strings() / "Audio_Editor.strings",
              "/* The editor's texts */\n"
              "\"Cut\" = \"Ausschneiden\";\n"
              "// a line comment\n"
              "\"Lines\" = \"one\\ntwo\\t\\\"quoted\\\"\";\n"
              "\"Accent\" = \"caf\\u00e9 \\U00E9\";\n"
              "\"Octal\" = \"\\101\";\n"
              "Unquoted = word.value;\n"
              "\"SameAsKey\";\n"
              "\"Empty\" = \"\";\n"
              "\"UTF8\" = \"Gr\xC3\xB6\xC3\x9F" "e\";\n");
    // Set last, when the files the lookups need are already in place.
    CFTesting::SetMainBundleRoot(mRoot.string());
  }
  // The root is global state, so it is cleared before the folder goes; later tests expect the
  // default bundle. Passing an error code keeps remove_all from throwing out of the teardown on a
  // file system error.
  void TearDown() override {
    CFTesting::ClearMainBundleRoot();
    std::error_code error;
    fs::remove_all(mRoot, error);
  }

  fs::path Resources() const { return mRoot / "Resources"; }
  fs::path Strings() const { return Resources() / "Strings"; }

  // The copied string is owned here and released once its text has been converted. The bundle
  // comes from a Get function and is not released.
  static std::string Lookup(CFStringRef key, CFStringRef value, CFStringRef table) {
    return UTF8(Own(CFBundleCopyLocalizedString(CFBundleGetMainBundle(), key, value, table)).get());
  }

  fs::path mRoot;
};

TEST_F(BundleFixture, LocalizedStringsFromTheTables) {
  ASSERT_NE(CFBundleGetMainBundle(), nullptr);
  EXPECT_EQ(Lookup(CFSTR("Cut"), CFSTR(""), CFSTR("Audio Editor")), "Ausschneiden") << "spaces map to '_'";
  EXPECT_EQ(Lookup(CFSTR("Lines"), nullptr, CFSTR("Audio Editor")), "one\ntwo\t\"quoted\"");
  EXPECT_EQ(Lookup(CFSTR("Accent"), nullptr, CFSTR("Audio Editor")), "caf\xC3\xA9 \xC3\xA9");
  EXPECT_EQ(Lookup(CFSTR("Octal"), nullptr, CFSTR("Audio Editor")), "A");
  EXPECT_EQ(Lookup(CFSTR("Unquoted"), nullptr, CFSTR("Audio Editor")), "word.value");
  EXPECT_EQ(Lookup(CFSTR("SameAsKey"), nullptr, CFSTR("Audio Editor")), "SameAsKey");
  EXPECT_EQ(Lookup(CFSTR("Empty"), CFSTR("default"), CFSTR("Audio Editor")), "") << "an entry's empty text is kept";
  EXPECT_EQ(Lookup(CFSTR("UTF8"), nullptr, CFSTR("Audio Editor")), "Gr\xC3\xB6\xC3\x9F" "e");
  EXPECT_EQ(Lookup(CFSTR("Hello"), nullptr, nullptr), "Hallo") << "no table name: Localizable";
  EXPECT_EQ(Lookup(CFSTR("Hello"), nullptr, CFSTR("")), "Hallo");
}

// A lookup tries the table first, then the caller's default, then the key. "Paste" is in no table:
// with a null default it comes back as "Paste", with "Insert" as "Insert". A missing table or a
// null bundle takes the same way and still yields a string the caller must release.
TEST_F(BundleFixture, MissingKeysAndTablesGiveTheDefault) {
  EXPECT_EQ(Lookup(CFSTR("Paste"), CFSTR(""), CFSTR("Audio Editor")), "Paste") << "the key itself";
  EXPECT_EQ(Lookup(CFSTR("Paste"), nullptr, CFSTR("Audio Editor")), "Paste");
  EXPECT_EQ(Lookup(CFSTR("Paste"), CFSTR("Insert"), CFSTR("Audio Editor")), "Insert") << "the given value";
  EXPECT_EQ(Lookup(CFSTR("Cut"), CFSTR(""), CFSTR("No Such Table")), "Cut");
  auto fromNoBundle = Own(CFBundleCopyLocalizedString(nullptr, CFSTR("Cut"), CFSTR(""), CFSTR("Audio Editor")));
  EXPECT_EQ(UTF8(fromNoBundle.get()), "Cut");
  EXPECT_EQ(CFGetRetainCount(fromNoBundle.get()) >= 1, true);
}

// The key is mutable and is changed after the lookup. Had the call only retained and returned it,
// the text would now read "Mutable key changed".
TEST_F(BundleFixture, DefaultsAreReturnedAsNewReferences) {
  auto key = Own(CFStringCreateMutable(nullptr, 0));
  CFStringAppendCString(key.get(), "Mutable key", kCFStringEncodingUTF8);
  auto text = Own(CFBundleCopyLocalizedString(CFBundleGetMainBundle(), key.get(), nullptr, CFSTR("Edit")));
  CFStringAppendCString(key.get(), " changed", kCFStringEncodingUTF8);
  EXPECT_EQ(UTF8(text.get()), "Mutable key") << "the caller owns an independent text";
}

TEST_F(BundleFixture, LookupsLeakNothing) {
  // Counted before this test's first lookup, so whatever the lookups leave cached must not raise
  // the number either.
  SInt32 live = CFTesting::LiveObjectCount();
  for (int i = 0; i < 20; ++i) {
    CFRelease(CFBundleCopyLocalizedString(CFBundleGetMainBundle(), CFSTR("Cut"), CFSTR(""), CFSTR("Audio Editor")));
    CFRelease(CFBundleCopyLocalizedString(CFBundleGetMainBundle(), CFSTR("Nope"), CFSTR("x"), CFSTR("Audio Editor")));
    // A Get function: the value stays with the bundle, so there is no release, unlike the two
    // copies above.
    CFBundleGetValueForInfoDictionaryKey(CFBundleGetMainBundle(), CFSTR("CFBundleName"));
  }
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

// Rewriting the file has no effect on a table already read; "Hallo" stays until ReloadTables drops
// it. A test that changes a table after looking it up needs that call.
TEST_F(BundleFixture, TablesAreCachedUntilReloaded) {
  EXPECT_EQ(Lookup(CFSTR("Hello"), nullptr, nullptr), "Hallo");
  WriteFile(Strings() / "Localizable.strings", "\"Hello\" = \"Servus\";\n");
  EXPECT_EQ(Lookup(CFSTR("Hello"), nullptr, nullptr), "Hallo");
  CFTesting::ReloadTables();
  EXPECT_EQ(Lookup(CFSTR("Hello"), nullptr, nullptr), "Servus");
}

TEST_F(BundleFixture, DamagedTablesGiveTheDefaults) {
  // Each text breaks the syntax or the encoding in a different way. The two binary cases pass an
  // explicit length because they contain zero bytes, at which a plain C string would end.
  const std::string damaged[] = {
      "\"Cut\" = \"Ausschneiden\"",           // no ';'
      "\"Cut\" = ",                           // no value
      "\"Cut\" = \"Ausschneiden;\n",          // string not closed
      "/* comment not closed \"Cut\" = \"x\";",
      "\"Cut\" \"Ausschneiden\";",            // no '='
      "= \"x\";",
      "\"Cut\" = \"\\u\";",
      std::string("\xFF\xFE\x22\x00\x43", 5),  // UTF-16 of odd length
      std::string("\x00\x01\x02\x03", 4),
      std::string(5000, '"'),
  };
  for (const std::string& bytes : damaged) {
    WriteFile(Strings() / "Damaged.strings", bytes);
    // All cases share one file name, so without the reload the first result would be served from
    // the cache and the later bytes would never be parsed.
    CFTesting::ReloadTables();
    EXPECT_EQ(Lookup(CFSTR("Cut"), CFSTR(""), CFSTR("Damaged")), "Cut") << testing::PrintToString(bytes);
  }
  fs::create_directories(Strings() / "Folder.strings");
  EXPECT_EQ(Lookup(CFSTR("Cut"), CFSTR(""), CFSTR("Folder")), "Cut") << "a folder in place of a table";
}

// Three ways to recognise an encoding. Byte 8E cannot start a UTF-8 character, so that table is
// read as Mac OS Roman, where it is é; the key is therefore looked up with its UTF-8 form. FF FE
// marks little-endian UTF-16, and EF BB BF is a UTF-8 mark that must not become part of the first
// key.
TEST_F(BundleFixture, TablesInOtherEncodings) {
  WriteFile(Strings() / "Roman.strings", "\"Caf\x8E\" = \"Bistro \x8E\";");  // not UTF-8: Mac OS Roman
  // Two bytes of mark and eight characters of two bytes make 18. The length is given because every
  // second byte after the mark is zero.
  WriteFile(Strings() / "Wide.strings", std::string("\xFF\xFE\"\0K\0\"\0=\0\"\0V\0\"\0;\0", 18));
  WriteFile(Strings() / "Marked.strings", "\xEF\xBB\xBF\"K\" = \"V\";");
  EXPECT_EQ(Lookup(Own(cftest::Make("Caf\xC3\xA9")).get(), nullptr, CFSTR("Roman")), "Bistro \xC3\xA9");
  EXPECT_EQ(Lookup(CFSTR("K"), nullptr, CFSTR("Wide")), "V");
  EXPECT_EQ(Lookup(CFSTR("K"), nullptr, CFSTR("Marked")), "V");
}

TEST_F(BundleFixture, InfoDictionaryValues) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  // The returned value belongs to the bundle, so it is not wrapped in Own.
  auto value = [&](CFStringRef key) {
    return UTF8(static_cast<CFStringRef>(CFBundleGetValueForInfoDictionaryKey(bundle, key)));
  };
  EXPECT_EQ(value(CFSTR("CFBundleName")), "Fixture App");
  EXPECT_EQ(value(CFSTR("CFBundleSignature")), "Tph+");
  EXPECT_EQ(value(CFSTR("CFBundleShortVersionString")), "3.0");
  EXPECT_EQ(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("Missing")), nullptr);
  EXPECT_EQ(CFBundleGetValueForInfoDictionaryKey(nullptr, CFSTR("CFBundleName")), nullptr);
}

// Without a subfolder argument the search covers the resources folder and the folders in it, in
// name order, so Shared.txt is found in Banks before Images. Naming Images picks the other one.
// Spaces in the name match underscores on disk, and the extension may come in the type or as part
// of the name.
TEST_F(BundleFixture, ResourceURLs) {
  WriteFile(Resources() / "Images" / "Marker01_L.png", "png");
  WriteFile(Resources() / "Images" / "Shared.txt", "images");
  WriteFile(Resources() / "Banks" / "Shared.txt", "banks");
  WriteFile(Resources() / "Top.txt", "top");
  WriteFile(Resources() / "Nibs" / "Main" / "Window.ui", "ui");
  CFBundleRef bundle = CFBundleGetMainBundle();
  EXPECT_EQ(PathOf(Own(CFBundleCopyResourceURL(bundle, CFSTR("Marker01 L"), CFSTR("png"), nullptr)).get()),
            (Resources() / "Images" / "Marker01_L.png").string());
  EXPECT_EQ(PathOf(Own(CFBundleCopyResourceURL(bundle, CFSTR("Top"), CFSTR("txt"), nullptr)).get()),
            (Resources() / "Top.txt").string());
  EXPECT_EQ(PathOf(Own(CFBundleCopyResourceURL(bundle, CFSTR("Shared.txt"), nullptr, nullptr)).get()),
            (Resources() / "Banks" / "Shared.txt").string())
      << "subfolders in name order";
  EXPECT_EQ(PathOf(Own(CFBundleCopyResourceURL(bundle, CFSTR("Shared"), CFSTR("txt"), CFSTR("Images"))).get()),
            (Resources() / "Images" / "Shared.txt").string());
  // A resource may be a folder. Its URL has to say so, since code joining further names to it
  // relies on the directory flag.
  auto nib = Own(CFBundleCopyResourceURL(bundle, CFSTR("Main"), nullptr, CFSTR("Nibs")));
  EXPECT_EQ(PathOf(nib.get()), (Resources() / "Nibs" / "Main").string());
  EXPECT_TRUE(CFURLHasDirectoryPath(nib.get()));
  EXPECT_EQ(CFBundleCopyResourceURL(bundle, CFSTR("Absent"), CFSTR("png"), nullptr), nullptr);
  EXPECT_EQ(PathOf(Own(CFBundleCopyBundleURL(bundle)).get()), mRoot.string());
  EXPECT_EQ(PathOf(Own(CFBundleCopyResourcesDirectoryURL(bundle)).get()), Resources().string());
}

// With no main bundle the localized lookup still returns a usable string, the key. The root is
// cleared at the end because the next test needs the default one.
TEST(MainBundle, NoneWhenTheRootIsEmpty) {
  CFTesting::SetMainBundleRoot("");
  EXPECT_EQ(CFBundleGetMainBundle(), nullptr);
  EXPECT_EQ(UTF8(Own(CFCopyLocalizedStringFromTable(CFSTR("Cancel"), CFSTR("AppErrors"), "")).get()), "Cancel");
  CFTesting::ClearMainBundleRoot();
}

TEST(MainBundle, TheBuildsBundleBesideTheExecutable) {
  const char* expected = TPH_BUNDLE_DIR;  // where the build copies Resources/, beside bin/
  CFBundleRef bundle = CFBundleGetMainBundle();
  ASSERT_NE(bundle, nullptr);
  // The path from the build may contain parts such as "..", so it is normalised before the
  // comparison.
  EXPECT_EQ(fs::path(PathOf(Own(CFBundleCopyBundleURL(bundle)).get())), fs::path(expected).lexically_normal());
  EXPECT_EQ(UTF8(static_cast<CFStringRef>(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleName")))),
            "Tessaphon");
}

// Plug-in bundles over the small shared object built with these tests.
TEST(PlugInBundles, LoadAndLookUpTheEntryPoint) {
  // Counted outside the inner block, so the URL and bundle held there are released before the
  // count is compared.
  SInt32 live = CFTesting::LiveObjectCount();
  {
    const std::string path = CF_TEST_PLUGIN;
    auto url = Own(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           static_cast<CFIndex>(path.size()), false));
    auto bundle = Own(CFBundleCreate(nullptr, url.get()));
    ASSERT_NE(bundle.get(), nullptr);
    // Creating a bundle does not load its code; loading is a step of its own.
    EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle.get()));
    EXPECT_TRUE(CFBundleLoadExecutable(bundle.get()));
    EXPECT_TRUE(CFBundleIsExecutableLoaded(bundle.get()));
    // The pointers lead into the loaded object, so both functions are called before the unload
    // below; afterwards the addresses must not be used.
    auto entry = reinterpret_cast<int (*)()>(CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("main_macho")));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(), 2400);
    auto answer =
        reinterpret_cast<int (*)()>(CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("TestPlugInAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("NoSuchFunction")), nullptr);
    EXPECT_EQ(UTF8(static_cast<CFStringRef>(CFBundleGetValueForInfoDictionaryKey(bundle.get(), CFSTR("CFBundleName")))),
              "TestPlugIn");
    EXPECT_EQ(CFBundleOpenBundleResourceMap(bundle.get()), -1);
    CFBundleUnloadExecutable(bundle.get());
    EXPECT_FALSE(CFBundleIsExecutableLoaded(bundle.get()));
  }
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

TEST(PlugInBundles, FolderFormsAndFailures) {
  std::string pattern = (fs::temp_directory_path() / "cfplugin-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = fs::path(pattern) / "Echo.vst";
  fs::create_directories(folder);
  fs::copy_file(CF_TEST_PLUGIN, folder / "Echo.so");
  WriteFile(fs::path(pattern) / "Broken.so", "not a shared object");
  // The flag tells the URL whether it names a folder. The owner returned lives to the end of the
  // full expression, so its pointer may be passed straight on as an argument.
  auto urlOf = [](const fs::path& p, bool dir) {
    std::string s = p.string();
    return Own(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(s.data()),
                                                       static_cast<CFIndex>(s.size()), dir));
  };
  {
    auto bundle = Own(CFBundleCreate(nullptr, urlOf(folder, true).get()));
    ASSERT_NE(bundle.get(), nullptr);
    // For a bundle in folder form the executable is the Echo.so inside Echo.vst.
    EXPECT_EQ(PathOf(Own(CFBundleCopyExecutableURL(bundle.get())).get()), (folder / "Echo.so").string());
    // No load call comes first: asking for a function loads the executable.
    EXPECT_NE(CFBundleGetFunctionPointerForName(bundle.get(), CFSTR("VSTPluginMain")), nullptr)
        << "looked up after loading on demand";

    // A file with the wrong contents still yields a bundle. The failure shows only on loading, so
    // callers must check that result, and a later lookup gives null.
    auto broken = Own(CFBundleCreate(nullptr, urlOf(fs::path(pattern) / "Broken.so", false).get()));
    ASSERT_NE(broken.get(), nullptr);
    EXPECT_FALSE(CFBundleLoadExecutable(broken.get()));
    EXPECT_EQ(CFBundleGetFunctionPointerForName(broken.get(), CFSTR("main_macho")), nullptr);

    EXPECT_EQ(CFBundleCreate(nullptr, urlOf(fs::path(pattern) / "Missing.vst", true).get()), nullptr);
    // The folder does contain Broken.so, so the mere presence of some shared object is not enough
    // to make it a bundle.
    EXPECT_EQ(CFBundleCreate(nullptr, urlOf(fs::path(pattern), true).get()), nullptr) << "a folder without its .so";
  }
  std::error_code error;
  fs::remove_all(pattern, error);
}

// Runs the kept inputs through the string table and Info.txt readers. The fixture supplies a
// scratch folder that is removed afterwards.
TEST_F(BundleFixture, KeptFuzzInputsAreReadWithoutFault) {
  tph::test::ReplayFuzzInputs(tph::test::SourceDir() + "/Tests/Platform/CoreFoundation/Fixtures/Fuzz",
                              {{"stringstable", tph::fuzz::ReadStringsTable, tph::test::ResourcesDir() + "/Strings"},
                               {"infotext", tph::fuzz::ReadInfoText}},
                              mRoot.string());
}

}  // namespace
