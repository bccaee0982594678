// Resource names that would lead out of the bundle's resources (a path in the name or type, a parent
// folder) are refused, never joined; plain names and subfolders are found.
#include <gtest/gtest.h>

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"

namespace {

TEST(BundleResourceNames, PathsAndParentFoldersAreRefused) {
  CFBundleRef bundle = CFBundleGetMainBundle();
  ASSERT_NE(bundle, nullptr);
  struct Case {
    const char* what;
    CFStringRef name;
    CFStringRef type;
    CFStringRef folder;
    bool found;
  };
  const Case cases[] = {
      {"a plain name", CFSTR("Info.txt"), nullptr, nullptr, true},
      {"a name in a subfolder", CFSTR("ApplicationDLGs"), nullptr, CFSTR("Nibs"), true},
      {"a path in the name", CFSTR("Nibs/ApplicationDLGs"), nullptr, nullptr, false},
      {"a parent folder in the name", CFSTR("../Resources/Info.txt"), nullptr, nullptr, false},
      {"a parent folder as the name", CFSTR(".."), nullptr, nullptr, false},
      {"a path in the type", CFSTR("Info"), CFSTR("txt/../../x"), nullptr, false},
      {"a parent folder as the subfolder", CFSTR("Info.txt"), nullptr, CFSTR("Nibs/.."), false},
      {"an absolute subfolder", CFSTR("passwd"), nullptr, CFSTR("/etc"), false},
  };
  for (const Case& c : cases) {
    CFURLRef url = CFBundleCopyResourceURL(bundle, c.name, c.type, c.folder);
    EXPECT_EQ(url != nullptr, c.found) << c.what;
    if (url != nullptr) CFRelease(url);
  }
}

}  // namespace
