// The generator documents' windows on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to
// light and to dark): the three windows of the nib "AudioInputOutput" as they are made, and two audio input
// documents, the second cascaded on the first and titled with its number, into <build>/Screenshots.
// Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Application/Documents/CXDocWindow.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Progress/CTimePoller.h"
#include "CoreFoundation/CFString.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace {

int sArgc = 1;
char sName[] = "GeneratorDocsDesktopTests";
char* sArgv[] = {sName, nullptr};

std::string Shot(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/" + inName + "-" + suffix + ".png";
}

std::string TitleOf(CDocument& inDocument) {
  CFStringRef title = inDocument.GetDescriptor();
  if (title == nullptr) return {};
  char text[256] = {0};
  CFStringGetCString(title, text, sizeof text, kCFStringEncodingUTF8);
  CFRelease(title);
  return text;
}

TEST(GeneratorDocsDesktopScreenshots, TheNibsWindowsAndTwoInputDocumentsCascaded) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  TBSetNibRoot("");  // the bundle's nibs
  for (const char* window : {"CAudioInputDoc", "CAudioInputRecorderDoc", "CAudioMasterOutRecDoc"}) {
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, window, kCFStringEncodingUTF8);
    {
      CXDocWindow plain(name, CFSTR("AudioInputOutput"), nullptr);
      ASSERT_NE(plain.GetWindowRef(), nullptr) << window;
      plain.Show();
      TBDesktopTest::RunFor(0.2);
      EXPECT_TRUE(TBDesktopTest::SaveWindow(plain.GetWindowRef(), Shot(std::string("AudioInputOutputDesktop-") + window)))
          << window;
    }
    CFRelease(name);
  }

  // Two live inputs on a master bus (the router without a device): the second cascaded and numbered.
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(512, 0, nullptr), 0);
  gAudioManager = &bus;
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
  ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  {
    CAudioInputDoc first;
    ASSERT_EQ(first.Initialize(4), noErr);
    CAudioInputDoc second;
    ASSERT_EQ(second.Initialize(4), noErr);
    TBDesktopTest::RunFor(0.3);
    Rect a{};
    Rect b{};
    first.GetDocWindow()->GetGlobalBounds(a);
    second.GetDocWindow()->GetGlobalBounds(b);
    EXPECT_TRUE(b.top > a.top && b.left > a.left);
    EXPECT_EQ(TitleOf(first), "Audio Input");
    EXPECT_EQ(TitleOf(second), "Audio Input 2");
    EXPECT_TRUE(TBDesktopTest::SaveWindow(first.GetWindow(), Shot("AudioInputDocumentsDesktop-first")));
    EXPECT_TRUE(TBDesktopTest::SaveWindow(second.GetWindow(), Shot("AudioInputDocumentsDesktop-second")));
  }
  CTimePoller::DisposeTimePollerStaticInstance();
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  gAudioManager = nullptr;
  TBShutDown();
}

}  // namespace
