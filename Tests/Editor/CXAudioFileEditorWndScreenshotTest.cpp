// Screenshots of the editor window (light and dark palette, into <build>/Screenshots for a reviewer): at
// 900 x 640 on a stereo file with markers of every type, a selected region, a selection of one channel, both
// rulers, the overview and its bar, the transport playing and the clock display; and on a mono file at one
// frame per pixel; in the program's text styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Editor/CXAudioGeneratorPlayCtrlGUI.h"
#include "Editor/CXAudioSampleScrollingGUI.h"
#include "Editor/CXWaveEditorView.h"
#include "EditorWindowTestSupport.h"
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

}  // namespace
