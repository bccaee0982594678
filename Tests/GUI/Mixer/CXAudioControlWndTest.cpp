// The audio control window over a master bus: its buttons' commands, the master section's on/off and mono
// followed by every master view, the gain strip bound to the bus, the close box hiding it, its project
// record byte for byte and the records it refuses, a nib window without the master section, and the
// window drawn light and dark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "GUI/Mixer/CXAudioControlWnd.h"
#include "GUI/Mixer/CXAudioManagerGUI.h"
#include "GUI/Mixer/CXMixerWindows.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "MixerTestSupport.h"
#include "Toolbox/HIFramework/TApplication.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"
#include "Support/TestMemoryStream.h"

namespace mixer_test {
namespace {

using tph::test::TestMemoryStream;

// The commands that reached the application.
class CommandsApplication final : public TApplication {
public:
  CommandsApplication() : TApplication(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
  // Returning true reports the command as handled, so a command sent here stops at this object and
  // the test only has to look at the list.
  Boolean HandleCommand(const HICommandExtended& inCommand) override {
    commands.push_back(inCommand.commandID);
    return true;
  }
  std::vector<UInt32> commands;
};

// The fixture owns up to two windows over one bus: mWindow, made at the first call of Window(),
// and mOther, which a test makes itself when it needs a second view of the same bus.
class CXAudioControlWndTest : public BusMixerTest {
protected:
  // Deleting a null pointer does nothing, so this also serves tests that made no window or have
  // already deleted theirs and set the pointer to null.
  void ReleaseObjects() override {
    delete mWindow;
    mWindow = nullptr;
    delete mOther;
    mOther = nullptr;
    CAppSeams::Reset();
  }
  // The caller owns the result. A failed Initialize is recorded as a test failure but the window
  // is still returned; null comes back when CreateWindow gave none.
  CXAudioControlWnd* NewWindow() {
    CXAudioControlWnd* window = CXAudioControlWnd::CreateWindow();
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
      EXPECT_EQ(window->Initialize(&mBus, &mOutputs), 0);
    }
    return window;
  }
  // Later calls give the same window. A test that deletes mWindow must set it to null, or the next
  // call returns a dangling reference.
  CXAudioControlWnd& Window() {
    if (mWindow == nullptr) mWindow = NewWindow();
    return *mWindow;
  }
  static bool Visible(CXAudioControlWnd& inWindow) { return IsWindowVisible(inWindow.GetWindowRef()); }
  // The marker is put back to the start, which is why a test can pass the same stream to
  // ReadProjectData straight after looking at its bytes.
  static std::vector<UInt8> Bytes(TestMemoryStream& inStream) {
    inStream.SetMarker(0, streamFrom_Start);
    return inStream.Bytes();
  }

  CAudioOutputManager mOutputs;
  CXAudioControlWnd* mWindow = nullptr;
  CXAudioControlWnd* mOther = nullptr;
};

// The bus's only source: every channel at one level, through its gains and meters.
class LevelSource final : public CAudioGenerator {
public:
  // Lock is called while the object is still a LevelSource: once this body ends, a virtual call no
  // longer reaches FillAudioBuffersSelf below.
  ~LevelSource() override { Lock(); }
  float level = 0;

private:
  // Fills whole buffers with the constant level and reports the full frame count as delivered, so
  // a cycle never falls short.
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8, float) override {
    for (UInt16 c = 0; c < inChannels; ++c) std::fill(ioBuffers[c], ioBuffers[c] + inFrames, level);
    ApplyChannelGains(ioBuffers, inChannels, inFrames);
    // Comes after the gains, so the meter levels are taken from the samples as the gains left
    // them.
    SetLastVMeterLevels(ioBuffers, inChannels, inFrames);
    *outDelivered = inFrames;
    return 0;
  }
};

// While the bus plays, the window's bars follow its level at each poll: drawn otherwise than in silence.
TEST_F(CXAudioControlWndTest, TheWindowsBarsFollowTheBusWhileItPlays) {
  CXAudioControlWnd& window = Window();
  window.Show();
  UInt8 on = 1;
  mBus.DoCommand(kAudioGenCmd_TurnOn, &on);
  LevelSource source;
  source.DoCommand(kAudioGenCmd_TurnOn, &on);
  ASSERT_EQ(mBus.AttachAudioGenerator(&source, 0), 0);
  std::vector<float> left(512), right(512);
  float* out[] = {left.data(), right.data()};
  EventRecord poll{};
  // Plays four cycles of 512 frames, 2048 frames or about 46 ms at 44.1 kHz. In each cycle the bus
  // is filled first, then polled, then the window is polled, so the window's poll comes after the
  // bus has had the new level. The ticks are advanced by hand because no real time needs to pass
  // in the test.
  auto play = [&](float inLevel) {
    source.level = inLevel;
    for (int i = 0; i < 4; ++i) {
      UInt32 delivered = 0;
      mBus.FillAudioBuffers(0, out, 2, 512, &delivered, 0, 44100.0f);
      TBTest::AdvanceTicks(2);
      mBus.DoTimePoll(&poll);
      window.DoTimePoll(&poll);
      TBTest::RunUntilIdle();
    }
  };
  CXVMeter* bar = window.GetGainStrip()->GetLeftVMeter();
  ASSERT_NE(bar, nullptr);
  play(0.0f);
  // Recorded before any level above zero has been played, so nothing of a louder cycle can be in
  // the reference.
  const auto silent = TBTest::RecordDrawing(bar->GetViewRef());
  play(0.5f);
  EXPECT_GT(bar->GetVMeterValue(), 0.0f) << "the bar shows the bus's level";
  const auto playing = TBTest::RecordDrawing(bar->GetViewRef());
  // Keeps just the numeric arguments of each drawing call. Two recordings differ when a number
  // differs or when the count of calls does.
  auto args = [](const std::vector<TBDrawingCall>& inCalls) {
    std::vector<std::vector<double>> all;
    for (const TBDrawingCall& call : inCalls) all.push_back(call.args);
    return all;
  };
  EXPECT_NE(args(playing), args(silent)) << "the bar is drawn lit while the bus plays";
  // The source is a local that dies with this test, while the bus belongs to the fixture and
  // outlives it, so the bus must let go of it here.
  mBus.DetachAudioGenerator(&source, 0);
}

TEST_F(CXAudioControlWndTest, TheButtonsPostTheirCommandsAndTheSpareButtonNothing) {
  CommandsApplication application;
  CXAudioControlWnd& window = Window();
  window.Show();
  TBTest::RunUntilIdle();
  struct Case {
    SInt32 button;
    UInt32 command;
  };
  for (const Case& c : {Case{1210, 5000}, Case{1211, 4016}, Case{1213, 4015}, Case{1214, 4014}}) {
    SCOPED_TRACE(c.button);
    // Emptied for each button, so the comparison with a one-element list also catches a command
    // posted twice or left from the button before.
    application.commands.clear();
    ASSERT_NE(window.GetButton(c.button), nullptr);
    effects_test::Click(window.GetButton(c.button)->GetViewRef());
    EXPECT_EQ(application.commands, std::vector<UInt32>{c.command});
  }
  application.commands.clear();
  SInt32 pressed = 1;
  EXPECT_EQ(window.ListenToMessageFromController(kCXAudioControlSpareButton, &pressed), 0);
  // The loop is run before looking, so that a command posted to the queue would have arrived and
  // been recorded.
  TBTest::RunUntilIdle();
  EXPECT_TRUE(application.commands.empty());
  // The master effects have their own window: nothing of the sends here.
  EXPECT_FALSE(window.IsSendsMgrGUIVisible());
  EXPECT_FALSE(window.IsSendsMgrGUISelected());
  window.ShowHideSendsWnd();
  EXPECT_FALSE(window.IsSendsMgrGUIVisible());
}

TEST_F(CXAudioControlWndTest, OnOffAndMonoFollowInEveryMasterViewAndReachTheBus) {
  CXAudioControlWnd& window = Window();
  mOther = NewWindow();
  ASSERT_NE(mOther, nullptr);
  window.Show();
  TBTest::RunUntilIdle();
  CXAudioManagerGUI& mine = *window.GetManagerGUI();
  CXAudioManagerGUI& other = *mOther->GetManagerGUI();
  UInt8 on = 1;
  // The bus is turned on first, so the later click on the on/off button is the one that turns it
  // off.
  ASSERT_EQ(mBus.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  EXPECT_EQ(mine.GetOnOffButton()->GetValue(), 1);

  effects_test::Click(mine.GetMonoButton()->GetViewRef());
  EXPECT_TRUE(mBus.IsMonoOn());
  EXPECT_EQ(mine.GetMonoButton()->GetValue(), 1);
  EXPECT_EQ(other.GetMonoButton()->GetValue(), 1);
  effects_test::Click(mine.GetOnOffButton()->GetViewRef());
  EXPECT_FALSE(mBus.IsAudioGeneratorOn());
  EXPECT_EQ(other.GetOnOffButton()->GetValue(), 0);
  effects_test::Click(mine.GetMonoButton()->GetViewRef());
  EXPECT_FALSE(mBus.IsMonoOn());
  EXPECT_EQ(other.GetMonoButton()->GetValue(), 0);
  // From the bus itself (a project read): both views, and no command back.
  UInt32 mono = 1;
  // The click before left mono off, so this is a real change from 0 to 1 and not a repeat that the
  // views could miss unnoticed.
  ASSERT_EQ(mBus.DoCommand(kAudioManagerCmd_SetMono, &mono), 0);
  EXPECT_EQ(mine.GetMonoButton()->GetValue(), 1);
  EXPECT_EQ(other.GetMonoButton()->GetValue(), 1);
  EXPECT_TRUE(mBus.IsMonoOn());
}

TEST_F(CXAudioControlWndTest, TheGainStripIsTheBussAndDeletingTheWindowLeavesTheBusWithoutGUIs) {
  CXAudioControlWnd& window = Window();
  CXAudioGeneratorGainCtrlGUI* strip = window.GetGainStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetManager(), &mBus);
  EXPECT_EQ(window.GetManagerGUI()->GetManager(), &mBus);
  EXPECT_GT(mBus.CountGUIs(), 0u);
  delete mWindow;
  // Set to null so that ReleaseObjects does not delete the window again. The references window and
  // strip are dangling from here on.
  mWindow = nullptr;
  EXPECT_EQ(mBus.CountGUIs(), 0u);
}

TEST_F(CXAudioControlWndTest, InitializeWantsTheBusTheOutputsAndTheMasterSection) {
  // Made directly and not through NewWindow, which expects Initialize to succeed.
  CXAudioControlWnd* window = CXAudioControlWnd::CreateWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Initialize(nullptr, &mOutputs), err_NilPointer);
  EXPECT_EQ(window->Initialize(&mBus, nullptr), err_NilPointer);
  delete window;
  // A window of the nib without the master section (the sends mixer's) refuses.
  CXAudioControlWnd bare(CFSTR("CXAudioSendsHMixerWnd"), CFSTR("Effx"));
  // The nib window itself must exist, so that the refusal below comes from the absent master
  // section and not from a failed load.
  ASSERT_NE(bare.GetWindowRef(), nullptr);
  EXPECT_EQ(bare.Initialize(&mBus, &mOutputs), err_NilPointer);
  EXPECT_EQ(bare.GetManagerGUI(), nullptr);
}

TEST_F(CXAudioControlWndTest, TheCloseBoxHidesAndTheRecordStoresVisibleZero) {
  CXAudioControlWnd& window = Window();
  window.Show();
  TBTest::RunUntilIdle();
  window.Close();
  EXPECT_FALSE(Visible(window));
  TestMemoryStream stream;
  UInt32 length = 0;
  // Close has only hidden the window: the object is still there and can write its record.
  ASSERT_EQ(window.WriteProjectData(&stream, &length), 0);
  EXPECT_EQ(length, 32u);
  const std::vector<UInt8> bytes = Bytes(stream);
  ASSERT_EQ(bytes.size(), 32u);
  // The visible field follows 4 bytes of ID, 4 of version and 8 of bounds, so it takes bytes 16 to
  // 19.
  EXPECT_EQ(std::vector<UInt8>(bytes.begin() + 16, bytes.begin() + 20), (std::vector<UInt8>{0, 0, 0, 0}));
  // Shown again, then that record read: hidden.
  window.Show();
  ASSERT_EQ(window.ReadProjectData(&stream, &length), 0);
  EXPECT_EQ(length, 32u);
  EXPECT_FALSE(Visible(window));
}

TEST_F(CXAudioControlWndTest, TheProjectRecordByteForByte) {
  CXAudioControlWnd& window = Window();
  Rect bounds{100, 60, 300, 258};
  window.SetGlobalBounds(bounds);
  window.Show();
  TBTest::RunUntilIdle();
  Rect placed{};
  // The expected record is built from the bounds read back, so the test holds even if the window
  // was placed elsewhere than asked.
  window.GetGlobalBounds(placed);
  TestMemoryStream stream;
  UInt32 length = 0;
  ASSERT_EQ(window.WriteProjectData(&stream, &length), 0);
  // High byte first: 300 is 0x012C and gives 0x01, 0x2C. The cast to UInt16 keeps a negative
  // coordinate from being shifted as a signed value.
  auto be16 = [](SInt16 inValue) { return std::vector<UInt8>{UInt8(UInt16(inValue) >> 8), UInt8(inValue & 0xFF)}; };
  std::vector<UInt8> expected{'?', '?', '?', '?', 0x3F, 0x8C, 0xCC, 0xCD};
  std::vector<UInt8> rect;
  for (SInt16 v : {placed.top, placed.left, placed.bottom, placed.right}) {
    const auto two = be16(v);
    rect.insert(rect.end(), two.begin(), two.end());
  }
  expected.insert(expected.end(), rect.begin(), rect.end());
  // Visible as a four-byte 1, then four zero bytes; the same rectangle follows again at offset 24,
  // which makes 32 bytes in all.
  expected.insert(expected.end(), {0, 0, 0, 1, 0, 0, 0, 0});
  expected.insert(expected.end(), rect.begin(), rect.end());
  EXPECT_EQ(Bytes(stream), expected);
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(window.WriteProjectData(nullptr, &length), kResultBadValue);

  // Read back into a window elsewhere, hidden: placed and shown.
  mOther = NewWindow();
  ASSERT_NE(mOther, nullptr);
  ASSERT_EQ(mOther->ReadProjectData(&stream, &length), 0);
  EXPECT_EQ(length, expected.size());
  EXPECT_TRUE(Visible(*mOther));
  Rect read{};
  mOther->GetGlobalBounds(read);
  // A Rect is four 16-bit fields without padding, so comparing the bytes compares the coordinates.
  EXPECT_EQ(std::memcmp(&read, &placed, sizeof read), 0);
}

TEST_F(CXAudioControlWndTest, ForeignOtherVersionAndCutRecordsLeaveTheWindowAsItWas) {
  CXAudioControlWnd& window = Window();
  Rect bounds{120, 80, 320, 278};
  window.SetGlobalBounds(bounds);
  Rect before{};
  window.GetGlobalBounds(before);
  // A result of 0 in a case does not mean success: it stands for any error, and the length is then
  // not checked. Otherwise both the code and the bytes read must match: 4 when reading stops at
  // the ID, 8 when it stops at the version.
  struct Case {
    const char* what;
    std::vector<UInt8> bytes;
    SInt16 result;
    UInt32 length;  // read
  };
  // Apart from its version this record asks for other bounds, 10, 10, 90, 90, and for a visible
  // window, so taking it by mistake would show in the checks below.
  const std::vector<UInt8> other{'?', '?', '?', '?', 0x3F, 0x80, 0, 0, 0, 10, 0, 10, 0, 90, 0, 90, 0, 0, 0, 1};
  const Case cases[] = {
      {"a foreign ID", {'a', 'g', 'm', 'W', 0x3F, 0x8C, 0xCC, 0xCD, 0, 10, 0, 10, 0, 90, 0, 90, 0, 0, 0, 1}, 5923, 4},
      {"another version", other, 5925, 8},
      {"cut in the bounds", {'?', '?', '?', '?', 0x3F, 0x8C, 0xCC, 0xCD, 0, 10, 0, 10}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMemoryStream stream(c.bytes);
    // Starts at a value that no case expects, so a length left unwritten is noticed.
    UInt32 length = 99;
    const SInt16 result = window.ReadProjectData(&stream, &length);
    if (c.result != 0) {
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(length, c.length);
    } else {
      EXPECT_NE(result, 0);
    }
    EXPECT_FALSE(Visible(window));
    Rect after{};
    window.GetGlobalBounds(after);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
  }
  UInt32 length = 0;
  EXPECT_EQ(window.ReadProjectData(nullptr, &length), kResultBadValue);
}

TEST_F(CXAudioControlWndTest, TheShellsMakerMakesItOnTheBusAndOwnsIt) {
  InstallMixerWindows();
  std::unique_ptr<CAppMixerWindow> made;
  ASSERT_EQ(CAppSeams::MakeMixerWindow(EAppMixerWindow::AudioControl, &mBus, &mOutputs, nullptr, made), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsVisible());
  made->Show();
  EXPECT_TRUE(made->IsVisible());
  made->Hide();
  EXPECT_FALSE(made->IsVisible());
  EXPECT_FALSE(made->IsSendsWndVisible());
  EXPECT_GT(mBus.CountGUIs(), 0u);
  // The owner's reset deletes the window, and its views leave the bus with it.
  made.reset();
  EXPECT_EQ(mBus.CountGUIs(), 0u);
  EXPECT_NE(CAppSeams::MakeMixerWindow(EAppMixerWindow::AudioControl, nullptr, &mOutputs, nullptr, made), 0);
  EXPECT_EQ(made, nullptr);
}

TEST_F(CXAudioControlWndTest, TheWindowLightAndDark) {
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    // The old window goes after the scheme is set, so that Window() builds a new one under that
    // scheme instead of redrawing one made under the other.
    delete mWindow;
    mWindow = nullptr;
    CXAudioControlWnd& window = Window();
    UInt8 on = 1;
    mBus.DoCommand(kAudioGenCmd_TurnOn, &on);
    window.Show();
    TBTest::RunUntilIdle();
    const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
    EXPECT_TRUE(TBTest::SaveRender(window.GetWindowRef(), folder + "AudioControl-" + suffix + ".png"));
  }
  // The scheme is set outside the fixture's own objects, so it is put back to light for the tests
  // that run after this one.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
}  // namespace mixer_test
