// File URLs: path bytes, normalisation, components.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Support/CFTestSupport.h"

using cftest::Make;
using cftest::Own;
using cftest::UTF8;

namespace {

// Builds file URLs from paths and checks the path bytes, names and URL strings they give back.
// Most tests create a URL with FromPath, pass it through a CFURL call and read the result with
// PathOf, which returns the raw bytes, or with UTF8 for string results. PathOf answers "<too
// long>" when the path does not fit its buffer, so that failure shows up as a text mismatch.
std::string PathOf(CFURLRef url) {
  UInt8 buffer[4096];
  if (!CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer)) return "<too long>";
  return reinterpret_cast<const char*>(buffer);
}

// The caller owns the result and wraps it in Own, unless null is expected, as for an empty path.
// The path string is released on return, so the URL cannot rely on the caller to keep it alive.
CFURLRef FromPath(const char* path, bool isDirectory = false) {
  auto s = Own(Make(path));
  return CFURLCreateWithFileSystemPath(nullptr, s.get(), kCFURLPOSIXPathStyle, isDirectory);
}

TEST(URLs, PathsAreAbsoluteAndNormalised) {
  // A ".." removes the name before it and stops at the root, so "/../.." is "/". A trailing slash
  // is dropped from the path.
  const struct {
    const char* path;
    const char* normalised;
  } cases[] = {
      {"/a/b/c.wav", "/a/b/c.wav"}, {"/a//b/./c", "/a/b/c"}, {"/a/b/../c", "/a/c"},
      {"/../..", "/"},               {"/a/b/", "/a/b"},       {"/", "/"},
  };
  for (const auto& c : cases) {
    auto url = Own(FromPath(c.path));
    ASSERT_NE(url.get(), nullptr) << c.path;
    EXPECT_EQ(PathOf(url.get()), c.normalised) << c.path;
  }
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A relative path is resolved against the current directory, so the expected text is built from
  // getcwd.
  EXPECT_EQ(PathOf(Own(FromPath("x/y")).get()), std::string(cwd) + "/x/y");
  EXPECT_EQ(FromPath(""), nullptr);
  auto s = Own(Make("/a"));
  EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, s.get(), kCFURLHFSPathStyle, false), nullptr);
}

TEST(URLs, BytesThatAreNotUTF8Survive) {
  const UInt8 path[] = "/music/caf\x8E.aif";
  // The length leaves out the terminating zero of the literal.
  auto url = Own(CFURLCreateFromFileSystemRepresentation(nullptr, path, sizeof path - 1, false));
  EXPECT_EQ(PathOf(url.get()), "/music/caf\x8E.aif");
  EXPECT_EQ(UTF8(Own(CFURLCopyLastPathComponent(url.get())).get()), "caf\xC3\xA9.aif") << "shown as Mac OS Roman";
}

TEST(URLs, RepresentationMustFit) {
  auto url = Own(FromPath("/abc/def"));
  // "/abc/def" is 8 bytes and its terminating zero makes 9, so 9 is the smallest size that fits.
  UInt8 buffer[9];
  EXPECT_TRUE(CFURLGetFileSystemRepresentation(url.get(), true, buffer, 9));
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(url.get(), true, buffer, 8));
}

TEST(URLs, Components) {
  auto url = Own(FromPath("/Users/me/Take 1.wav"));
  EXPECT_EQ(UTF8(Own(CFURLCopyLastPathComponent(url.get())).get()), "Take 1.wav");
  EXPECT_EQ(UTF8(Own(CFURLCopyPathExtension(url.get())).get()), "wav");
  EXPECT_EQ(UTF8(Own(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle)).get()), "/Users/me/Take 1.wav");
  EXPECT_EQ(UTF8(CFURLGetString(url.get())), "file:///Users/me/Take%201.wav");
  EXPECT_FALSE(CFURLHasDirectoryPath(url.get()));

  auto parent = Own(CFURLCreateCopyDeletingLastPathComponent(nullptr, url.get()));
  EXPECT_EQ(PathOf(parent.get()), "/Users/me");
  EXPECT_TRUE(CFURLHasDirectoryPath(parent.get()));
  // The directory flag shows as a final slash in the URL string, while the path has none.
  EXPECT_EQ(UTF8(CFURLGetString(parent.get())), "file:///Users/me/");
  auto root = Own(FromPath("/"));
  // The root is its own parent.
  EXPECT_EQ(PathOf(Own(CFURLCreateCopyDeletingLastPathComponent(nullptr, root.get())).get()), "/");
  EXPECT_EQ(UTF8(Own(CFURLCopyLastPathComponent(root.get())).get()), "/");

  auto child = Own(CFURLCreateCopyAppendingPathComponent(nullptr, parent.get(), CFSTR("Other.aif"), false));
  EXPECT_EQ(PathOf(child.get()), "/Users/me/Other.aif");
  EXPECT_EQ(CFURLCreateCopyAppendingPathComponent(nullptr, parent.get(), CFSTR("a/b"), false), nullptr);
  EXPECT_EQ(CFURLCreateCopyAppendingPathComponent(nullptr, parent.get(), CFSTR(""), false), nullptr);
  // As a C path this name would end at the zero and become "a", so it is refused, like an empty
  // name or one with a slash.
  const UniChar withZero[] = {'a', 0, 'b'};
  auto zeroName = Own(CFStringCreateWithCharacters(nullptr, withZero, 3));
  EXPECT_EQ(CFURLCreateCopyAppendingPathComponent(nullptr, parent.get(), zeroName.get(), false), nullptr);

  auto noExtension = Own(CFURLCreateCopyDeletingPathExtension(nullptr, url.get()));
  EXPECT_EQ(PathOf(noExtension.get()), "/Users/me/Take 1");
  EXPECT_EQ(CFURLCopyPathExtension(noExtension.get()), nullptr);
  // The leading dot of a hidden file does not start an extension; the answer is null, not an empty
  // string.
  EXPECT_EQ(CFURLCopyPathExtension(Own(FromPath("/a/.hidden")).get()), nullptr);
  auto aiff = Own(CFURLCreateCopyAppendingPathExtension(nullptr, noExtension.get(), CFSTR("aiff")));
  EXPECT_EQ(PathOf(aiff.get()), "/Users/me/Take 1.aiff");
}

TEST(URLs, EqualityAndDirectoryFlag) {
  auto a = Own(FromPath("/x/y"));
  auto b = Own(FromPath("/x/./y"));
  auto folder = Own(FromPath("/x/y", true));
  EXPECT_TRUE(CFEqual(a.get(), b.get()));
  EXPECT_EQ(CFHash(a.get()), CFHash(b.get()));
  // The same path with a different directory flag is a different URL.
  EXPECT_FALSE(CFEqual(a.get(), folder.get()));
  // The trailing slash sets the flag although FromPath passes false.
  EXPECT_TRUE(CFURLHasDirectoryPath(Own(FromPath("/x/y/")).get()));
}

}  // namespace
