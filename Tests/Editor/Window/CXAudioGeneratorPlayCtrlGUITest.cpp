// The transport panel on the test nib bound to a sample: the controls made from the placeholders with
// their messages, clicks and the fast-forward press reaching the sample, the rate fader's commands, its
// spring back and its echo on every panel, the cycle shown without a command back, a generator that is
// no file player (the fader hidden and silent), and a nib that lacks placeholders.
#include <gtest/gtest.h>

#include "Editor/TransportTestSupport.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"

namespace {

using editor_test::NotingSample;

class CXAudioGeneratorPlayCtrlGUITest : public editor_test::TransportWindowTest {
protected:
  void SetUp() override {
    TransportWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mSample = Noting("t.wav", 88200);
    ASSERT_EQ(mPanel.FinishCreate(TransportPane()), 0);
    ASSERT_EQ(mPanel.SetManager(mSample), 0);
    mSample->sent.clear();
  }
  void TearDown() override {
    mPanel.SetManager(nullptr);
    TransportWindowTest::TearDown();
  }
  static HIPoint Centre(CXView* inView) {
    const HIRect frame = editor_test::FrameOf(inView);
    return HIPoint{frame.size.width / 2, frame.size.height / 2};
  }

  NotingSample* mSample = nullptr;
  CXAudioGeneratorPlayCtrlGUI mPanel;
};

TEST_F(CXAudioGeneratorPlayCtrlGUITest, EveryPlaceholderBecomesItsControlWithItsMessages) {
  struct Row {
    CXButton* button;
    OSType kind;
    SInt32 id, value, first;
  };
  const Row rows[] = {
      {mPanel.GetScrubButton(), 'tBtn', 10110, 130, 0},
      {mPanel.GetPrevMarkerButton(), 'cBtn', 10101, 137, 0},
      {mPanel.GetReversePlayButton(), 'tBtn', 10103, 122, 0},
      {mPanel.GetStopButton(), 'cBtn', 10104, 123, 0},
      {mPanel.GetNextMarkerButton(), 'cBtn', 10107, 136, 0},
      {mPanel.GetPlayButton(), 'tBtn', 10105, 121, 0},
      {mPanel.GetFastBackwardButton(), 'pBtn', 10102, 128, 127},
      {mPanel.GetFastForwardButton(), 'pBtn', 10106, 126, 125},
      {mPanel.GetCycleButton(), 'tBtn', 10111, 131, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_NE(r.button, nullptr);
    EXPECT_EQ(r.button->GetKind().signature, r.kind);
    EXPECT_EQ(r.button->GetValueMessage(), r.value);
    EXPECT_EQ(r.button->GetFirstMessage(), r.first);
    EXPECT_TRUE(r.button->HasReceiver(&mPanel, false));
    const HIRect placeholder = editor_test::FrameOf(r.button);
    EXPECT_EQ(placeholder.size.width, 28);
    EXPECT_EQ(placeholder.size.height, 24);
  }
  EXPECT_EQ(mPanel.GetRecordButton(), nullptr);
  EXPECT_EQ(mPanel.GetPauseButton(), nullptr);
  CXPictureSlider* rate = mPanel.GetRateSlider();
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->GetValueMessage(), 10113);
  EXPECT_EQ(rate->GetSliderNormValue(), 0.5);
  EXPECT_TRUE(rate->IsElastic());
  EXPECT_TRUE(HIViewIsVisible(rate->GetViewRef())) << "bound to a file player";
}

TEST_F(CXAudioGeneratorPlayCtrlGUITest, ClicksPlayAndWindTheSample) {
  TBTest::ClickAt(mPanel.GetPlayButton()->GetViewRef(), Centre(mPanel.GetPlayButton()));
  TBTest::RunInput();
  EXPECT_EQ(mSample->GetPlayingState(), kTransportPlaying);
  EXPECT_EQ(mPanel.GetPlayButton()->GetValue(), 1);
  // Fast forward: 125 at the press, 126 at the release inside, neither told back to the panel; winding
  // ends where it began, playing.
  CXPressButton* forward = mPanel.GetFastForwardButton();
  TBTest::Press(forward->GetViewRef(), Centre(forward));
  TBTest::Hold(0.1);
  TBTest::Release();
  TBTest::RunInput();
  EXPECT_EQ(mSample->GetPlayingState(), kTransportPlaying) << "back to playing after winding";
  EXPECT_EQ(mSample->sent,
            (std::vector<NotingSample::Sent>{{121, true}, {125, false}, {126, false}}));
  // The play button released pauses (the editor's sample pauses by stopping where it is); stop stops.
  TBTest::ClickAt(mPanel.GetPlayButton()->GetViewRef(), Centre(mPanel.GetPlayButton()));
  TBTest::RunInput();
  EXPECT_EQ(mSample->sent.back(), (NotingSample::Sent{132, true}));
  EXPECT_EQ(mSample->GetPlayingState(), kTransportStopped);
  EXPECT_EQ(mPanel.GetPlayButton()->GetValue(), 0);
  TBTest::ClickAt(mPanel.GetStopButton()->GetViewRef(), Centre(mPanel.GetStopButton()));
  TBTest::RunInput();
  EXPECT_EQ(mSample->GetPlayingState(), kTransportStopped);
  EXPECT_EQ(mSample->sent.back(), (NotingSample::Sent{123, true}));
}

TEST_F(CXAudioGeneratorPlayCtrlGUITest, TheRateFaderAsksTwiceItsPositionAndSpringsBack) {
  const UInt8 savedFlag = CXMessageSlider::GetModKeyFlag();
  CXMessageSlider::SetModKeyFlag(1);
  CXPictureSlider* rate = mPanel.GetRateSlider();
  CXAudioGeneratorPlayCtrlGUI other;
  ASSERT_EQ(other.SetManager(mSample), 0);
  rate->StartMoving(0);
  rate->MoveSlider(1.0);
  EXPECT_EQ(mSample->GetTune(), 2.0f);
  EXPECT_EQ(rate->GetSliderNormValue(), 1.0) << "the fader follows the sample's echo";
  rate->StopMoving(0);
  EXPECT_EQ(mSample->rates, (std::vector<float>{2.0f, 1.0f}));
  EXPECT_EQ(mSample->GetTune(), 1.0f);
  EXPECT_EQ(rate->GetSliderNormValue(), 0.5);
  // Another panel's rate reaches this fader without a message from it.
  mSample->rates.clear();
  float slow = 0.5f;
  mSample->DoCommand(other.GetGUIID(), 148, &slow, true, false);
  EXPECT_EQ(rate->GetSliderNormValue(), 0.25);
  EXPECT_EQ(mSample->rates, (std::vector<float>{0.5f}));
  // A null parameter is no rate.
  EXPECT_EQ(mPanel.ListenToMessageFromController(10113, nullptr), 0);
  EXPECT_EQ(mPanel.ListenFromManager(148, nullptr), 0);
  other.SetManager(nullptr);
  CXMessageSlider::SetModKeyFlag(savedFlag);
}

TEST_F(CXAudioGeneratorPlayCtrlGUITest, ACycleFromElsewhereLightsTheButtonWithoutACommandBack) {
  ASSERT_EQ(mSample->DoSetCycleON(), 0);
  EXPECT_EQ(mPanel.GetCycleButton()->GetValue(), 1);
  EXPECT_TRUE(mSample->sent.empty());
  EXPECT_TRUE(mPanel.IsReceiving());
  ASSERT_EQ(mSample->DoSetCycleOFF(), 0);
  EXPECT_EQ(mPanel.GetCycleButton()->GetValue(), 0);
  // The button's own click sends 131 once, not told back.
  TBTest::ClickAt(mPanel.GetCycleButton()->GetViewRef(), Centre(mPanel.GetCycleButton()));
  TBTest::RunInput();
  EXPECT_TRUE(mSample->IsCycleON());
  EXPECT_EQ(mSample->sent, (std::vector<NotingSample::Sent>{{131, false}}));
  // Bound afresh, the button shows the sample's cycle.
  CXAudioGeneratorPlayCtrlGUI panel;
  CXWindow window(CFSTR("EditorTests"), CFSTR("Transport Window"));
  ASSERT_EQ(panel.FinishCreate(window.FindControlByID('tPan', 1)), 0);
  ASSERT_EQ(panel.SetManager(mSample), 0);
  EXPECT_EQ(panel.GetCycleButton()->GetValue(), 1);
  panel.SetManager(nullptr);
}

TEST_F(CXAudioGeneratorPlayCtrlGUITest, AGeneratorThatIsNoFilePlayerHasNoRateFader) {
  // A transport that reads 148 as something else: the fader is hidden, sends nothing, follows nothing.
  CTransportUser transport;
  CXAudioGeneratorPlayCtrlGUI panel;
  CXWindow window(CFSTR("EditorTests"), CFSTR("Transport Window"));
  ASSERT_EQ(panel.FinishCreate(window.FindControlByID('tPan', 1)), 0);
  ASSERT_NE(panel.GetRateSlider(), nullptr);
  EXPECT_FALSE(HIViewIsVisible(panel.GetRateSlider()->GetViewRef())) << "hidden until bound";
  ASSERT_EQ(panel.SetManager(&transport), 0);
  EXPECT_FALSE(HIViewIsVisible(panel.GetRateSlider()->GetViewRef()));
  SliderValueMsg fast{1.0, 1.0, 0};
  EXPECT_EQ(panel.ListenToMessageFromController(10113, &fast), 0);
  SInt32 insertion = 7;
  panel.ListenFromManager(148, &insertion);
  EXPECT_EQ(panel.GetRateSlider()->GetSliderNormValue(), 0.5);
  // The buttons still drive it.
  SInt32 on = 1;
  panel.ListenToMessageFromController(121, &on);
  EXPECT_EQ(transport.GetPlayingState(), kTransportPlaying);
  // Bound to the sample afterwards, the fader shows.
  ASSERT_EQ(panel.SetManager(mSample), 0);
  EXPECT_TRUE(HIViewIsVisible(panel.GetRateSlider()->GetViewRef()));
  panel.SetManager(nullptr);
}

TEST_F(CXAudioGeneratorPlayCtrlGUITest, ANibWithoutPlaceholdersGivesAPanelWithoutThoseControls) {
  CXWindow sparse(CFSTR("EditorTests"), CFSTR("Sparse Transport Window"));
  ASSERT_NE(sparse.GetWindowRef(), nullptr);
  CXAudioGeneratorPlayCtrlGUI panel;
  ASSERT_EQ(panel.FinishCreate(sparse.FindControlByID('tPan', 1)), 0);
  EXPECT_NE(panel.GetPlayButton(), nullptr);
  EXPECT_NE(panel.GetStopButton(), nullptr);
  EXPECT_EQ(panel.GetCycleButton(), nullptr);
  EXPECT_EQ(panel.GetFastForwardButton(), nullptr);
  EXPECT_EQ(panel.GetRateSlider(), nullptr);
  ASSERT_EQ(panel.SetManager(mSample), 0);
  float fast = 2.0f;
  EXPECT_EQ(panel.ListenFromManager(148, &fast), 0);
  SliderValueMsg asked{1.0, 1.0, 0};
  EXPECT_EQ(panel.ListenToMessageFromController(10113, &asked), 0);
  EXPECT_TRUE(mSample->rates.empty());
  EXPECT_EQ(mSample->DoSetCycleON(), 0);
  panel.SetManager(nullptr);
  EXPECT_EQ(panel.FinishCreate(nullptr), err_NilPointer);
}

}  // namespace
