/*
 * Sends URLs through a start, launch and stop cycle and checks which are accepted. Accepted ones
 * are captured in a list instead of being opened; refused ones must return paramErr and leave the
 * list empty. The last test turns the capture off to run the real launch path.
 */
#include "System/InternetConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "System/Testing/SystemTesting.h"

namespace {

// Gives each launch its own instance and returns the launch error, checking the start and stop
// itself. With start and end left null, the whole text is the URL.
OSStatus Launch(const std::string& text, SInt32* start = nullptr, SInt32* end = nullptr) {
  ICInstance instance = nullptr;
  EXPECT_EQ(ICStart(&instance, 'Tph+'), noErr);
  static const unsigned char kNoHint[1] = {0};
  const OSStatus err = ICLaunchURL(instance, kNoHint, text.data(), static_cast<SInt32>(text.size()), start, end);
  EXPECT_EQ(ICStop(instance), noErr);
  return err;
}

TEST(InternetConfig, AcceptedURLsAreCapturedInTests) {
  EXPECT_EQ(Launch("https://example.org/tessaphon"), noErr);
  EXPECT_EQ(Launch("HTTP://example.org/a?b=c d"), noErr);
  // The range excludes its end: the URL is 19 characters long and starts at 4, so it ends at 4 +
  // 19 = 23.
  SInt32 start = 4, end = 23;
  EXPECT_EQ(Launch("see http://example.org/ now", &start, &end), noErr);
  EXPECT_EQ(SystemTesting::CapturedURLs(),
            (std::vector<std::string>{"https://example.org/tessaphon", "HTTP://example.org/a?b=c d",
                                      "http://example.org/"}));
}

TEST(InternetConfig, RefusesWhatIsNotAWebAddress) {
  // The entry with a NUL needs its explicit length of 21 (19 characters, the NUL and the x), since
  // a string made from the bare literal would stop at the NUL.
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.org/",
      "http://",
      "-http://example.org",
      "http://example.org/\nsecond line",
      "http://example.org/\x7f",
      std::string("http://example.org/\0x", 21),
      "http://example.org/" + std::string(2048, 'a'),
      "http://example.org/\xC3",  // not UTF-8
  };
  for (const std::string& url : refused) EXPECT_EQ(Launch(url), paramErr) << url;
  EXPECT_TRUE(SystemTesting::CapturedURLs().empty());

  EXPECT_EQ(Launch("http://e.org/" + std::string(kICMaxURLLength - 13, 'a')), noErr);  // exactly 2 KiB
  // First a range that starts after its end, then one that runs past the 19 characters of text.
  SInt32 start = 5, end = 2;
  EXPECT_EQ(Launch("http://example.org/", &start, &end), paramErr);
  end = 99;
  EXPECT_EQ(Launch("http://example.org/", &start, &end), paramErr);
  EXPECT_EQ(ICLaunchURL(nullptr, nullptr, "http://a.b/", 11, nullptr, nullptr), paramErr);
}

}  // namespace

namespace {

TEST(InternetConfig, WithoutXdgOpenTheLaunchFailsWithFileNotFound) {
  // The real launch path, with a PATH where no xdg-open can be found.
  const char* oldPath = std::getenv("PATH");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", "/nonexistent-tph-path", 1);
  SystemTesting::CaptureURLLaunches(false);
  EXPECT_EQ(Launch("https://example.org/"), fnfErr);
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(SystemTesting::CapturedURLs().empty());
}

}  // namespace
