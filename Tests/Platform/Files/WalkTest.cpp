// Aliases (symbolic links), folder iteration and FSRef URLs.
#include <unistd.h>

#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Files/Aliases.h"
#include "Files/FSRefURL.h"
#include "Files/MoreFilesX.h"
#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

// These tests treat symbolic links as aliases, walk folder trees and turn file references into
// URLs and back. Each test builds its own tree in the sandbox, makes an FSRef from a path, calls
// the layer and compares the result with a path or a list of names. The walks share Collect, which
// writes what it is shown into the Seen that the test passes as the data pointer and can end the
// walk through its return value.
class WalkTest : public FilesSandbox {};

TEST_F(WalkTest, AliasesResolveOneLinkOrTheWholeChain) {
  MakeFile("target", "t");
  ::symlink("target", Path("one").c_str());
  ::symlink(Path("one").c_str(), Path("two").c_str());
  ::symlink("missing", Path("dangling").c_str());
  ::symlink("loopB", Path("loopA").c_str());
  ::symlink("loopA", Path("loopB").c_str());
  // With chains false one link is followed: "two" points at "one", so the answer is "one" although
  // that is a link itself. With chains true the same start ends at "target". A missing target and
  // a loop give the same fnfErr.
  struct Case {
    const char* name;
    bool chains;
    OSErr result;
    const char* resolved;
    bool aliased;
  } cases[] = {
      {"target", true, noErr, "target", false}, {"one", true, noErr, "target", true},
      {"two", true, noErr, "target", true},     {"two", false, noErr, "one", true},
      {"dangling", true, fnfErr, nullptr, false}, {"loopA", true, fnfErr, nullptr, false},
  };
  for (const auto& c : cases) {
    FSRef ref = RefOf(Path(c.name));
    // Both start with the value opposite to what a plain file or a resolved link must give, so a
    // call that leaves them unwritten fails the checks.
    Boolean isFolder = true, wasAliased = false;
    EXPECT_EQ(FSResolveAliasFile(&ref, c.chains, &isFolder, &wasAliased), c.result) << c.name;
    // The failing rows have a null resolved, which must not reach Path.
    if (c.result != noErr) continue;
    EXPECT_EQ(PathOf(ref), Path(c.resolved)) << c.name;
    EXPECT_EQ(wasAliased, c.aliased) << c.name;
    EXPECT_FALSE(isFolder);
  }
  FSSpec spec;
  FSRef two = RefOf(Path("two"));
  FSRefMakeFSSpec(&two, &spec);
  Boolean isFolder, wasAliased;
  ASSERT_EQ(ResolveAliasFile(&spec, true, &isFolder, &wasAliased), noErr);
  // The name is a Pascal string: its first byte holds the length, 6 for "target", and the text
  // follows without a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]), "target");
}

// One entry for each call of Collect, in the order of the walk. A stopAfter of 0 lets the walk run
// to its end.
struct Seen {
  std::vector<std::pair<ItemCount, std::u16string>> items;
  size_t stopAfter = 0;
};

// Returning true ends the walk. With stopAfter 3 the first two calls return false and the third
// true, so exactly three items are kept.
Boolean Collect(Boolean, ItemCount level, const FSCatalogInfo* info, const FSRef* ref, const FSSpec*,
                const HFSUniStr255* name, void* data) {
  auto* seen = static_cast<Seen*>(data);
  EXPECT_NE(info, nullptr);
  EXPECT_NE(ref, nullptr);
  seen->items.emplace_back(level, FromUni(*name));
  return seen->stopAfter != 0 && seen->items.size() >= seen->stopAfter;
}

TEST_F(WalkTest, IterationGoesDepthFirstHidesSidecarsAndDoesNotFollowLinks) {
  Sandbox().Make("c/sub/deeper");
  MakeFile("c/sub/deeper/f3", "");
  MakeFile("c/f1", "");
  MakeFile("c/._f1", "");
  MakeFile("c/sub/f2", "");
  ::symlink(Path("c").c_str(), Path("c/sub/loop").c_str());
  FSRef container = RefOf(Path("c"));
  Seen all;
  // A depth of 0 sets no limit: f3, three levels down, is still reached.
  ASSERT_EQ(FSIterateContainer(&container, 0, kFSCatInfoNodeFlags, false, true, Collect, &all), noErr);
  std::vector<std::u16string> names;
  for (auto& [level, name] : all.items) names.push_back(name);
  // The order among siblings is left open, so the names are compared sorted and the order of
  // folder and content is checked apart.
  std::sort(names.begin(), names.end());
  // The link is listed by its own name, once. Following it would lead back into c and list the
  // same names again.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"deeper", u"f1", u"f2", u"f3", u"loop", u"sub"}));
  // each folder comes before what is in it, one level deeper
  auto levelOf = [&](const std::u16string& n) {
    // Gives the position in the walk and the level. A name that was not seen gives level 0, which
    // none of the checks below accept.
    for (size_t i = 0; i < all.items.size(); ++i)
      if (all.items[i].second == n) return std::make_pair(i, all.items[i].first);
    return std::make_pair(size_t(0), ItemCount(0));
  };
  EXPECT_EQ(levelOf(u"sub").second, 1u);
  EXPECT_EQ(levelOf(u"deeper").second, 2u);
  EXPECT_EQ(levelOf(u"f3").second, 3u);
  EXPECT_LT(levelOf(u"sub").first, levelOf(u"f2").first);
  EXPECT_LT(levelOf(u"deeper").first, levelOf(u"f3").first);

  Seen oneLevel;
  ASSERT_EQ(FSIterateContainer(&container, 1, kFSCatInfoNone, false, true, Collect, &oneLevel), noErr);
  EXPECT_EQ(oneLevel.items.size(), 2u);  // f1 and sub
  Seen stopped;
  stopped.stopAfter = 3;
  // A walk ended by the callback is no error; it only leaves the rest of the six items unseen.
  ASSERT_EQ(FSIterateContainer(&container, 0, kFSCatInfoNone, false, true, Collect, &stopped), noErr);
  EXPECT_EQ(stopped.items.size(), 3u);
  FSRef file = RefOf(Path("c/f1"));
  EXPECT_EQ(FSIterateContainer(&file, 0, kFSCatInfoNone, false, true, Collect, &stopped), dirNFErr);
}

TEST_F(WalkTest, UnreadableFoldersAreShownAndSkipped) {
  Sandbox().Make("c/closed");
  MakeFile("c/closed/hidden", "");
  MakeFile("c/open", "");
  ::chmod(Path("").c_str(), 0755);
  ::chmod(Path("c").c_str(), 0755);
  ::chmod(Path("c/closed").c_str(), 0700);
  FSRef container = RefOf(Path("c"));
  Seen seen;
  {
    AsUnprivileged nobody;
    // The closed folder has mode 0700, so another user can list c but not look into closed. The
    // walk must pass over it and still return noErr.
    ASSERT_EQ(FSIterateContainer(&container, 0, kFSCatInfoNone, false, true, Collect, &seen), noErr);
  }
  std::vector<std::u16string> names;
  for (auto& [level, name] : seen.items) names.push_back(name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"closed", u"open"}));
}

TEST_F(WalkTest, URLsOfReferencesAndBack) {
  Sandbox().Make("dir");
  std::string file = MakeFile("dir/Café.aif", "");
  FSRef ref = RefOf(file);
  CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
  ASSERT_NE(url, nullptr);
  EXPECT_FALSE(CFURLHasDirectoryPath(url));
  FSRef back;
  ASSERT_TRUE(CFURLGetFSRef(url, &back));
  EXPECT_EQ(FSCompareFSRefs(&ref, &back), noErr);
  CFRelease(url);
  FSRef dir = RefOf(Path("dir"));
  // This URL is also the base of the two made below, so it is released after them.
  url = CFURLCreateFromFSRef(kCFAllocatorDefault, &dir);
  ASSERT_NE(url, nullptr);
  EXPECT_TRUE(CFURLHasDirectoryPath(url));
  // a name that does not exist gives no reference
  CFURLRef missing = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, url, CFSTR("missing"), false);
  EXPECT_FALSE(CFURLGetFSRef(missing, &back));
  CFRelease(missing);
  // a name made elsewhere in Mac OS Roman is found through its text
  SandboxHome::WriteFile(Path("dir/Caf\x8E.wav"), "");
  // The name on disk has the single byte 8E, which is é in Mac OS Roman, while the URL carries the
  // letter as text. The reference must lead to the name as it is on disk.
  CFURLRef roman = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, url, CFSTR("Café.wav"), false);
  ASSERT_TRUE(CFURLGetFSRef(roman, &back));
  EXPECT_EQ(PathOf(back), Path("dir/Caf\x8E.wav"));
  CFRelease(roman);
  CFRelease(url);
  FSRef zero{};
  EXPECT_EQ(CFURLCreateFromFSRef(kCFAllocatorDefault, &zero), nullptr);
}

}  // namespace
}  // namespace tph::test
