// Screenshots of the editor window (light and dark palette, into <build>/Screenshots for a reviewer): at
// 900 x 640 on a stereo file with markers of every type, a selected region, a selection of one channel, both
// rulers, the overview and its bar, the transport playing and the clock display; and on a mono file at one
// frame per pixel; in the program's text styles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Editor/EditorWindowTestSupport.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Views/CXButton.h"

namespace {

class CXAudioFileEditorWndScreenshotTest : public editor_test::EditorWindowFixture {
protected:
  // The program's text styles, so that the rulers and readouts show what a user sees.
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
  }
  // The window on the sample, in the clock display.
  CXAudioFileEditorWnd* Show(CAudioSample* inSample) {
    CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayClock);
    mEditor = MakeEditor();
    EXPECT_EQ(mEditor->Initialize(inSample), 0);
    mEditor->Show();
    return mEditor.get();
  }
  void Save(const std::string& inName, const char* inScheme) {
    const TBTest::Image image = TBTest::Render(mEditor->GetWindowRef());
    EXPECT_EQ(image.width, 900);
    EXPECT_EQ(image.height, 640);
    EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/" + inName + "-" + inScheme + ".png"));
  }
};

TEST_F(CXAudioFileEditorWndScreenshotTest, TheWindowPlayingAStereoFileAndAMonoFileAtOneFramePerPixel) {
  for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(scheme.second);
    TBTest::SetColorScheme(scheme.first);
    CAudioSample* music = Music();
    Show(music);
    Dress(music, mEditor->GetWaveEditorView()->GetScrollingGUI());
    CXToggleButton* play = mEditor->GetTransport()->GetPlayButton();
    ASSERT_NE(play, nullptr);
    SInt32 on = 1;
    mEditor->GetTransport()->ListenToMessageFromController(kTransportCmd_PlayForward, &on);
    EXPECT_EQ(play->GetValue(), 1) << "the transport shows it plays";
    Save("EditorWindow", scheme.second);
    music->DoCommand(kTransportCmd_Stop, nullptr);
    mEditor.reset();

    std::vector<SInt16> ramp(20000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = SInt16((i % 200) * 300 - 30000);
    CAudioSample* mono = Sample(std::string("mono-") + scheme.second + ".wav", {ramp});
    Show(mono);
    CXAudioSampleScrollingGUI* scrolling = mEditor->GetWaveEditorView()->GetScrollingGUI();
    ASSERT_EQ(scrolling->SetAudioFramesPerPix(1, true), 0);
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1);
    Save("EditorWindowMono1fpp", scheme.second);
    mEditor.reset();
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

// The time display in both schemes: the fields' texts in the middle of their height, clear of the top
// border, and the caption a label on the window (no field behind it) in a colour that shows there.
TEST_F(CXAudioFileEditorWndScreenshotTest, TheTimeFieldsCentreTheirTextsAndTheCaptionIsALabel) {
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    SCOPED_TRACE(static_cast<int>(scheme));
    TBTest::SetColorScheme(scheme);
    Show(Music());
    const TBTest::Image image = TBTest::Render(mEditor->GetWindowRef());
    // The rows of a rectangle (content coordinates) holding a pixel other than its first one's.
    auto inkRows = [&](int inLeft, int inTop, int inRight, int inBottom) {
      const UInt32 ground = image.Pixel(inLeft, inTop);
      std::vector<int> rows;
      for (int y = inTop; y < inBottom; ++y) {
        for (int x = inLeft; x < inRight; ++x) {
          if (image.Pixel(x, y) != ground) {
            rows.push_back(y);
            break;
          }
        }
      }
      return rows;
    };
    // The main field, 138, 44, 112 x 24: inside its frame and the frame's shading.
    const std::vector<int> field = inkRows(142, 48, 246, 65);
    ASSERT_FALSE(field.empty());
    const int above = field.front() - 44;
    const int below = 68 - 1 - field.back();
    EXPECT_GE(above, 6);
    EXPECT_LE(std::abs(above - below), 2) << above << " " << below;
    // The caption, 12, 44, 120 x 24: the window's colour behind it, its text inside.
    const UInt32 window = image.Pixel(4, 56);
    EXPECT_EQ(image.Pixel(14, 46), window);
    EXPECT_EQ(image.Pixel(14, 56), window);
    EXPECT_FALSE(inkRows(12, 44, 132, 68).empty());
    mEditor.reset();
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
