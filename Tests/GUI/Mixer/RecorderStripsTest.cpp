// The recorder windows' strips over a scripted recorder in the input recorder's window of the nib
// "AudioInputOutput": the record transport's pause and record rules, the recording status's format line,
// its times (a rate of 0 leaving them, a stop resetting the partial time's reference), the disk asked at
// most every 120 ticks and at once for the file information, a failing disk query, the buttons' commands;
// the recorder windows binding their strips ("thrown" and "ignored" bindings, an input without input
// manager refused), the master recorder's "ok  " and close box, and no strip left on a model after its
// window went; the window recording drawn light and dark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioMasterOutRec.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CTransportUser.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Objects/CCommandHandler.h"
#include "GUI/Mixer/CXAudioGeneratorRecCtrlGUI.h"
#include "GUI/Mixer/CXAudioInputGUI.h"
#include "GUI/Mixer/CXAudioRecorderGUI.h"
#include "GUI/Mixer/CXAudioRecorderWnds.h"
#include "GUI/Mixer/CXAudioRoutingGUI.h"
#include "GUI/Mixer/CXDocWindowParts.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "MixerTestSupport.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace mixer_test {
namespace {

// A recorder whose file, rate and disk the test sets; it keeps every command and does nothing else, so
// that the GUIs hear each command as the model would tell it.
class ScriptedRecorder : public CAudioRecorder {
public:
  using CAudioRecorder::GetFullPathName;
  // The getters answer straight from the public fields below, so a test changes a field and then
  // tells the strips to look again.
  SInt16 GetAudioFormatID() override { return format; }
  UInt16 GetNumOfChannels() override { return channels; }
  UInt16 GetNumOfBitsPerSample() override { return bits; }
  // Bytes for one channel's sample: 24 bits give 3. With bits at 0 this is 0, which a test uses
  // for a file that takes no space.
  UInt32 GetNumOfBytesPerSample() override { return bits / 8; }
  Boolean GetAre32BitsFloats() override { return floats; }
  float GetSamplingFreq() override { return rate; }
  UInt32 GetNumOfFrames() override { return frames; }
  UInt32 GetCurrentWritingPosition() override { return writing; }
  // Every call makes a new string and keeps no reference to it; an empty path is answered with
  // null.
  CFStringRef GetFullPathName() override {
    return path.empty() ? nullptr : CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
  }
  SInt16 GetCurrentHDFreeSpace(UInt64* outFree, UInt64* outTotal) override {
    // Counted before the result is looked at, so a failing query counts too. On failure the two
    // outputs are left unwritten.
    ++diskQueries;
    if (diskResult != 0) return diskResult;
    *outFree = freeBytes;
    *outTotal = freeBytes;
    return 0;
  }
  // Only notes which window asked, so no file dialog opens in a test.
  SInt16 DoNewFile(void* inWindow) override {
    newFileWindows.push_back(inWindow);
    return 0;
  }
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    commands.push_back(inCommand);
    // The monitor value is copied at once, as the pointer belongs to the sender and may not
    // outlive the call.
    if (inCommand == kRecorderCmd_SetMonitorOn && ioParam != nullptr) monitor.push_back(*static_cast<UInt8*>(ioParam));
    return 0;
  }

  // The defaults describe stereo 24-bit AIFF at 44100 Hz, which is 44100 * 2 * 3 = 264600 bytes a
  // second. The free-space sums in the tests rest on that figure.
  SInt16 format = 1;
  UInt16 channels = 2;
  UInt16 bits = 24;
  bool floats = false;
  float rate = 44100.0f;
  UInt32 frames = 0;
  UInt32 writing = 0;
  std::string path = "/home/user/Recordings/Take 1.aif";
  SInt16 diskResult = 0;
  UInt64 freeBytes = 0;
  int diskQueries = 0;
  std::vector<SInt32> commands;
  std::vector<UInt8> monitor;
  std::vector<void*> newFileWindows;
};

std::string TextOf(CXView* inView) { return effects_test::TextOf(inView); }

// The command ID is four characters, so the two trailing spaces belong to it.
HICommandExtended OKCommand() {
  HICommandExtended command{};
  command.commandID = 'ok  ';
  return command;
}

// Puts the transport and the status strip, both members, into one plain window. Tests of the real
// recorder windows make those themselves, and ReleaseObjects clears up whichever exist.
class RecorderStripsTest : public BusMixerTest {
protected:
  void SetUp() override {
    BusMixerTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow = new CXDocWindow(CFSTR("CAudioInputRecorderDoc"), CFSTR("AudioInputOutput"), nullptr);
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    CXPutBackgroundImage(*mWindow);  // the recorder windows' surface
    // The strips only look up their controls here. Binding waits for Bind, so that a test can
    // first set the file, rate and disk the strips will read.
    ASSERT_EQ(mTransport.FinishCreate(mWindow->GetRootControl()), 0);
    ASSERT_EQ(mStatus.FinishCreate(mWindow->GetRootControl()), 0);
    mWindow->Show();
    TBTest::RunUntilIdle();
  }
  void ReleaseObjects() override {
    // The two strips are members and live longer than the recorder, which is deleted a few lines
    // below, so they must be unbound first.
    mTransport.SetManager(nullptr);
    mStatus.SetManager(nullptr);
    CXDocWindow::Dispose(mWindow);
    mWindow = nullptr;
    // The windows go before the models, because their strips are still bound to them.
    CXDocWindow::Dispose(mInputWindow);
    mInputWindow = nullptr;
    CXDocWindow::Dispose(mMasterWindow);
    mMasterWindow = nullptr;
    mRecorder.reset();
    // These recorders are given up through Release, unlike the scripted one, which its unique_ptr
    // deletes. Tests that made none leave the pointers null.
    if (mInputRecorder != nullptr) mInputRecorder->Release(nullptr);
    if (mMaster != nullptr) mMaster->Release(nullptr);
    mInputRecorder = nullptr;
    mMaster = nullptr;
  }
  void Bind() {
    ASSERT_EQ(mTransport.SetManager(mRecorder.get()), 0);
    mStatus.SetManager(mRecorder.get());
    // Whatever binding itself may have sent is dropped, so the list holds only what the test
    // causes.
    mRecorder->commands.clear();
  }
  // The model's notice to every strip.
  void Tell(SInt32 inMessage, void* inParam = nullptr) {
    // Goes to the strips without passing through DoCommandSelf, so a notice adds nothing to
    // commands. Whatever is found there afterwards was sent by a strip in answer.
    mRecorder->BroadcastMessageToGUI(inMessage, inParam, 0, true);
  }
  // An absent control gives -1, which cannot be mistaken for a button that is off (0) or a time of
  // 0.
  static SInt32 ValueOf(CXControl* inControl) { return inControl != nullptr ? inControl->GetValue() : -1; }

  std::unique_ptr<ScriptedRecorder> mRecorder = std::make_unique<ScriptedRecorder>();
  CXDocWindow* mWindow = nullptr;
  CXAudioGeneratorRecCtrlGUI mTransport;
  CXAudioRecorderGUI mStatus;
  NotedDocument mDocument;
  CAudioInputRecorder* mInputRecorder = nullptr;
  CAudioMasterOutRec* mMaster = nullptr;
  CXAudioInputRecDocWnd* mInputWindow = nullptr;
  CXAudioMasterOutRecDocWnd* mMasterWindow = nullptr;
};

TEST_F(RecorderStripsTest, TheTransportFindsItsButtonsAndWantsARoot) {
  EXPECT_NE(mTransport.GetPauseButton(), nullptr);
  EXPECT_NE(mTransport.GetRecordButton(), nullptr);
  EXPECT_NE(mTransport.GetStopButton(), nullptr);
  EXPECT_NE(mTransport.GetAddMarkerButton(), nullptr);
  // This window has no play button; the strip works with whichever buttons it finds.
  EXPECT_EQ(mTransport.GetPlayButton(), nullptr);
  CXAudioGeneratorRecCtrlGUI bare;
  EXPECT_EQ(bare.FinishCreate(nullptr), err_NilPointer);
  CXAudioRecorderGUI status;
  EXPECT_EQ(status.FinishCreate(nullptr), err_NilPointer);
  // A window without the views: every control absent, nothing fails, nothing is sent.
  CXDocWindow* other = new CXDocWindow(CFSTR("CXAudioSendsHMixerWnd"), CFSTR("Effx"), nullptr);
  // The same strip that was refused a null root can still be set up with a proper one.
  EXPECT_EQ(bare.FinishCreate(other->GetRootControl()), 0);
  EXPECT_EQ(status.FinishCreate(other->GetRootControl()), 0);
  EXPECT_EQ(bare.GetRecordButton(), nullptr);
  EXPECT_EQ(status.GetInfoText(), nullptr);
  // Binding succeeds although every control is absent, so each update has to cope with missing
  // views.
  ASSERT_EQ(status.SetManager(mRecorder.get()), 0);
  EXPECT_EQ(mRecorder->diskQueries, 0) << "no remaining-time field, no question to the disk";
  // This strip is local while the recorder belongs to the fixture, so it is unbound before its
  // window goes.
  status.SetManager(nullptr);
  CXDocWindow::Dispose(other);
}

// Clicks on the record and pause buttons from the state the model last told.
TEST_F(RecorderStripsTest, RecordAndPauseFollowTheRecordersRules) {
  Bind();
  struct Case {
    const char* name;
    SInt32 toldBefore;  // 0: stopped; 124 recording; 132 paused while recording
    const char* click;  // "record" or "pause"
    std::vector<SInt32> sent;
  };
  // A click first flips the button, and the strip then decides from the state of both. With record
  // and pause lit, letting go of record sends Record, which resumes; with only record lit, the
  // same click sends Stop.
  const std::vector<Case> cases = {
      {"record from stop", kTransportCmd_Stop, "record", {kTransportCmd_Record}},
      {"record released while recording stops", kTransportCmd_Record, "record", {kTransportCmd_Stop}},
      {"record released while paused resumes", kTransportCmd_Pause, "record", {kTransportCmd_Record}},
      {"pause while recording", kTransportCmd_Record, "pause", {kTransportCmd_Pause}},
      {"pause released with record lit resumes", kTransportCmd_Pause, "pause", {kTransportCmd_Record}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stop clears both buttons, so no case inherits the state left by the one before.
    Tell(kTransportCmd_Stop);
    // A pause is told on top of a recording, so that record is lit as well. Told alone after a
    // stop, it would leave out the state these cases are about.
    if (c.toldBefore == kTransportCmd_Pause) Tell(kTransportCmd_Record);
    if (c.toldBefore != kTransportCmd_Stop) Tell(c.toldBefore);
    mRecorder->commands.clear();
    CXToggleButton* button =
        std::string(c.click) == "record" ? mTransport.GetRecordButton() : mTransport.GetPauseButton();
    // A real click, so that the button's own toggling is part of what is tested.
    effects_test::Click(button->GetViewRef());
    EXPECT_EQ(mRecorder->commands, c.sent);
  }
  // Pressing record while paused sends nothing: pause on, record lit, the user lets go of record and
  // presses it again.
  Tell(kTransportCmd_Stop);
  Tell(kTransportCmd_Record);
  Tell(kTransportCmd_Pause);
  mRecorder->commands.clear();
  // The message is sent by hand with the value 1, since a click on the lit record button would
  // release it and send 0.
  SInt32 pressed = 1;
  EXPECT_EQ(mTransport.ListenToMessageFromController(kTransportCmd_Record, &pressed), 0);
  EXPECT_TRUE(mRecorder->commands.empty());
}

TEST_F(RecorderStripsTest, APauseKeepsRecordLitAndAStopClearsEverything) {
  Bind();
  Tell(kTransportCmd_Record);
  EXPECT_EQ(ValueOf(mTransport.GetRecordButton()), 1);
  Tell(kTransportCmd_Pause);
  // Pause lights its own button and leaves record alone; the rules for resuming depend on seeing
  // both lit.
  EXPECT_EQ(ValueOf(mTransport.GetRecordButton()), 1);
  EXPECT_EQ(ValueOf(mTransport.GetPauseButton()), 1);
  Tell(kTransportCmd_Stop);
  EXPECT_EQ(ValueOf(mTransport.GetRecordButton()), 0);
  EXPECT_EQ(ValueOf(mTransport.GetPauseButton()), 0);
  EXPECT_TRUE(mRecorder->commands.empty()) << "showing the model's state sends nothing";
  // Stop and add marker.
  effects_test::Click(mTransport.GetStopButton()->GetViewRef());
  // Neither of these buttons depends on the recording state: the recorder was just told to have
  // stopped, and both commands are still sent.
  effects_test::Click(mTransport.GetAddMarkerButton()->GetViewRef());
  EXPECT_EQ(mRecorder->commands, (std::vector<SInt32>{kTransportCmd_Stop, kCmdAddPositionMarker}));
}

TEST_F(RecorderStripsTest, TheFormatLineNamesFormatChannelsBitsAndRate) {
  struct Case {
    SInt16 format;
    UInt16 channels;
    SInt16 stereoMono;
    UInt16 bits;
    bool floats;
    double rate;
    const char* line;
  };
  // The left, right or mean choice names a single channel, two channels read "Stereo", and any
  // other number is printed as a count. "(float)" needs 32 bits: the last row has floats set at 8
  // bits and does not show it. The rate is cut to whole Hz, not rounded: 88200.7 gives 88200.
  const Case cases[] = {
      {1, 2, 1, 24, false, 44100, "AIFF - Stereo - 24 Bits - 44100 Hz"},
      {2, 1, kRecorderMonoStereo_Right, 16, false, 48000, "WAVE - Mono R - 16 Bits - 48000 Hz"},
      {3, 1, kRecorderMonoStereo_Left, 16, false, 44100, "SDII - Mono L - 16 Bits - 44100 Hz"},
      {2, 1, kRecorderMonoStereo_Mean, 32, true, 96000, "WAVE - Mono - 32 Bits (float) - 96000 Hz"},
      {1, 2, 1, 32, false, 88200.7, "AIFF - Stereo - 32 Bits - 88200 Hz"},
      {7, 6, 1, 8, true, 22050, "Unknown Format -6channels - 8 Bits - 22050 Hz"},
  };
  for (const Case& c : cases) {
    // The line comes back with a reference that the test owns, so it is copied into a buffer and
    // then released.
    CFStringRef line = CXCopyRecordingFormatLine(c.format, c.channels, c.stereoMono, c.bits, c.floats, c.rate);
    ASSERT_NE(line, nullptr);
    char text[256] = {};
    CFStringGetCString(line, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(line);
    EXPECT_STREQ(text, c.line);
  }
  // Through the strip: the file's path and its line once bound.
  mRecorder->format = 2;
  mRecorder->channels = 1;
  mRecorder->bits = 32;
  mRecorder->floats = true;
  // This setting is static and shared by all recorders. It is changed only around the binding,
  // which reads it, and put back before the checks so that it cannot leak into another test even
  // if they fail.
  CAudioRecorder::SetNewRecStereoMonoID(kRecorderMonoStereo_Right);
  Bind();
  CAudioRecorder::SetNewRecStereoMonoID(kRecorderMonoStereo_Stereo);
  EXPECT_EQ(TextOf(mStatus.GetInfoText()), "WAVE - Mono R - 32 Bits (float) - 44100 Hz");
  EXPECT_EQ(TextOf(mStatus.GetPathText()), mRecorder->path);
}

TEST_F(RecorderStripsTest, TheTimesRunAtTheFilesRateAndARateOfZeroLeavesThem) {
  // 15876000 bytes at 264600 bytes a second last 60 s. The fields hold milliseconds, hence the
  // 60000 below.
  mRecorder->freeBytes = 44100ull * 2 * 3 * 60;  // a minute of stereo 24-bit audio
  Bind();
  EXPECT_EQ(ValueOf(mStatus.GetRemainingTimeField()), 60000);
  UInt32 recorded = 66150;  // 1.5 s
  // The two times have different sources: the total comes with the message, the partial is worked
  // out from the recorder's writing position. Both are set to 66150 frames, and 66150 / 44100
  // gives 1500 ms.
  mRecorder->writing = recorded;
  Tell(kRecorderGUIMsg_TotalTime, &recorded);
  Tell(kRecorderGUIMsg_PartialTime);
  EXPECT_EQ(ValueOf(mStatus.GetTotalTimeField()), 1500);
  EXPECT_EQ(ValueOf(mStatus.GetPartialTimeField()), 1500);
  // A marker at 1 s: the partial time counts from it; a stop puts it back to the start of the file.
  MarkerPositionParams marker{0, 0, 44100, nullptr, nullptr};
  // The marker at frame 44100 becomes the reference: (66150 - 44100) / 44100 is 0.5 s, so 500.
  Tell(kCmdAddPositionMarker, &marker);
  Tell(kRecorderGUIMsg_PartialTime);
  EXPECT_EQ(ValueOf(mStatus.GetPartialTimeField()), 500);
  // The position now lies 22050 frames before the reference. Positions are unsigned, so a plain
  // subtraction would wrap to a huge time; the field shows 0 instead.
  mRecorder->writing = 22050;  // before the marker: not positive
  Tell(kRecorderGUIMsg_PartialTime);
  EXPECT_EQ(ValueOf(mStatus.GetPartialTimeField()), 0);
  Tell(kTransportCmd_Stop);
  EXPECT_EQ(mStatus.GetLastMarkerPosition(), 0u);
  Tell(kRecorderGUIMsg_PartialTime);
  // The same position of 22050, counted from frame 0 again, is 500 ms.
  EXPECT_EQ(ValueOf(mStatus.GetPartialTimeField()), 500);
  // At a rate of 0 nothing changes, and the disk is not asked.
  mRecorder->rate = 0;
  const int queries = mRecorder->diskQueries;
  // At 44100 Hz this would be 10000 ms, so any update that slipped through would be visible.
  recorded = 441000;
  mRecorder->writing = recorded;
  // Well past the 120 ticks, so the wait between disk queries cannot be what keeps the disk from
  // being asked.
  TBTest::AdvanceTicks(600);
  Tell(kRecorderGUIMsg_TotalTime, &recorded);
  Tell(kRecorderGUIMsg_PartialTime);
  // File information normally asks the disk at once; with a rate of 0 even this message must not.
  Tell(kRecorderGUIMsg_FileInfo);
  EXPECT_EQ(ValueOf(mStatus.GetTotalTimeField()), 1500);
  EXPECT_EQ(ValueOf(mStatus.GetPartialTimeField()), 500);
  EXPECT_EQ(ValueOf(mStatus.GetRemainingTimeField()), 60000);
  EXPECT_EQ(mRecorder->diskQueries, queries);
}

TEST_F(RecorderStripsTest, TheDiskIsAskedAtMostEvery120TicksAndAtOnceForTheFileInformation) {
  // Enough for 10 s, so the remaining time starts at 10000.
  mRecorder->freeBytes = 44100ull * 2 * 3 * 10;
  Bind();
  EXPECT_EQ(mRecorder->diskQueries, 1) << "binding reads the file information once";
  UInt32 recorded = 4410;
  // Seven rounds of 17 ticks end at 119, one tick short of the limit, with the last report sent at
  // tick 102.
  for (int poll = 0; poll < 7; ++poll) {  // 30 reports a second for 119 ticks
    Tell(kRecorderGUIMsg_TotalTime, &recorded);
    Tell(kRecorderGUIMsg_FreeSpace);
    TBTest::AdvanceTicks(17);
  }
  EXPECT_EQ(mRecorder->diskQueries, 1);
  // The 120th tick since the query made on binding, so the next report may ask again.
  TBTest::AdvanceTicks(1);
  Tell(kRecorderGUIMsg_FreeSpace);
  EXPECT_EQ(mRecorder->diskQueries, 2);
  // No tick has passed since the query before, so only the kind of message can explain this one.
  Tell(kRecorderGUIMsg_FileInfo);
  EXPECT_EQ(mRecorder->diskQueries, 3) << "191 asks at once";
  // A failing question leaves the time and waits its 120 ticks like any other.
  mRecorder->diskResult = -35;
  // If the error were ignored and this value used, the field would drop to 0. That it still shows
  // 10000 below proves the failed answer was not taken.
  mRecorder->freeBytes = 0;
  TBTest::AdvanceTicks(120);
  Tell(kRecorderGUIMsg_FreeSpace);
  EXPECT_EQ(mRecorder->diskQueries, 4);
  EXPECT_EQ(ValueOf(mStatus.GetRemainingTimeField()), 10000);
  // Only half the wait since the failed query. A failure does not lead to a quicker retry, so a
  // disk in trouble is not asked on every report.
  TBTest::AdvanceTicks(60);
  Tell(kRecorderGUIMsg_FreeSpace);
  EXPECT_EQ(mRecorder->diskQueries, 4);
  // A file of no bytes per second shows 0.
  mRecorder->diskResult = 0;
  // With 0 bits a sample has 0 bytes, and so has a second of audio. The remaining time cannot be
  // divided out and is shown as 0.
  mRecorder->bits = 0;
  Tell(kRecorderGUIMsg_FileInfo);
  EXPECT_EQ(ValueOf(mStatus.GetRemainingTimeField()), 0);
}

TEST_F(RecorderStripsTest, TheStatusButtonsAskANewFileTheNextFileAndTheMonitor) {
  Bind();
  effects_test::Click(mStatus.GetNewFileButton()->GetViewRef());
  // The strip passes on the window it sits in, and the request goes through DoNewFile, not as a
  // command.
  EXPECT_EQ(mRecorder->newFileWindows, std::vector<void*>{mWindow->GetWindowRef()});
  effects_test::Click(mStatus.GetNextFileButton()->GetViewRef());
  // The running file is stopped before the next one is asked for, in that order.
  EXPECT_EQ(mRecorder->commands, (std::vector<SInt32>{kTransportCmd_Stop, kRecorderCmd_NextFile}));
  mRecorder->commands.clear();
  effects_test::Click(mStatus.GetMonitorButton()->GetViewRef());
  EXPECT_EQ(mRecorder->commands, std::vector<SInt32>{kRecorderCmd_SetMonitorOn});
  // The button was off, so the click sends its new state, 1, as a single byte.
  EXPECT_EQ(mRecorder->monitor, std::vector<UInt8>{1});
  // The model's 197 from elsewhere sets the button, sending nothing.
  mRecorder->commands.clear();
  // The notice carries a UInt8, the same type the recorder reads when the button sends this
  // command.
  UInt8 off = 0;
  Tell(kRecorderCmd_SetMonitorOn, &off);
  EXPECT_EQ(ValueOf(mStatus.GetMonitorButton()), 0);
  EXPECT_TRUE(mRecorder->commands.empty());
  // Unbound, nothing goes anywhere.
  mStatus.SetManager(nullptr);
  // The method returns 16 bits, so the error constant is narrowed the same way before the two are
  // compared.
  EXPECT_EQ(mStatus.DoUpdateFileInfo(), static_cast<SInt16>(err_NilPointer));
  effects_test::Click(mStatus.GetNextFileButton()->GetViewRef());
  EXPECT_TRUE(mRecorder->commands.empty());
}

// The input recorder's window while it records: record lit, the times running, the file's path and line.
TEST_F(RecorderStripsTest, TheInputRecorderRecordingLightAndDark) {
  // Room for an hour of the default format, so the remaining-time field has a plausible value in
  // the pictures.
  mRecorder->freeBytes = 44100ull * 2 * 3 * 3600;
  Bind();
  Tell(kTransportCmd_Record);
  // 75 s plus 2205 frames, and 2205 / 44100 is 0.05 s, which makes the 75050 ms checked below.
  UInt32 recorded = 44100 * 75 + 2205;
  mRecorder->writing = recorded;
  Tell(kRecorderGUIMsg_TotalTime, &recorded);
  Tell(kRecorderGUIMsg_PartialTime);
  EXPECT_EQ(ValueOf(mTransport.GetRecordButton()), 1);
  EXPECT_EQ(ValueOf(mStatus.GetTotalTimeField()), 75050);
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    // The redraw after the change of colours has to be finished before the window is saved.
    TBTest::RunUntilIdle();
    const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
    EXPECT_TRUE(TBTest::SaveRender(mWindow->GetWindowRef(), folder + "InputRecorderRecording-" + suffix + ".png"));
  }
  // Put back for the tests that follow, as the scheme is not reset with the window.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

// Uses a real recorder and its own input instead of the scripted one. Three strips are bound to
// the recorder, the switch to the input and the chooser to the input's manager.
TEST_F(RecorderStripsTest, TheInputRecordersWindowBindsItsFiveStrips) {
  mInputRecorder = new CAudioInputRecorder();
  ASSERT_EQ(mInputRecorder->Initialize(0, 8192), 0);
  CAudioInput* input = mInputRecorder->GetAudioInput();
  ASSERT_NE(input, nullptr);
  mInputWindow = new CXAudioInputRecDocWnd(CFSTR("CAudioInputRecorderDoc"), CFSTR("AudioInputOutput"), &mDocument);
  ASSERT_NE(mInputWindow->GetWindowRef(), nullptr);
  const SInt32 result = mInputWindow->Initialize(mInputRecorder);
  // Whether there is an input manager depends on the machine's audio driver, so both outcomes are
  // accepted, each with its own checks.
  if (input->GetAudioInputManager() == nullptr) {
    EXPECT_EQ(result, err_NilPointer) << "an input without input manager gives no window";
    EXPECT_EQ(mInputWindow->GetInputChooser(), nullptr);
  } else {
    ASSERT_EQ(result, 0);
    EXPECT_EQ(mInputWindow->GetInputChooser()->GetManager(), input->GetAudioInputManager());
  }
  // These hold in both cases: a refusal comes only at the chooser, after the other four strips
  // have been bound.
  EXPECT_EQ(mInputWindow->GetGainStrip()->GetManager(), mInputRecorder);
  EXPECT_EQ(mInputWindow->GetRecordTransport()->GetManager(), mInputRecorder);
  EXPECT_EQ(mInputWindow->GetRecordingStatus()->GetManager(), mInputRecorder);
  EXPECT_EQ(mInputWindow->GetInputSwitch()->GetManager(), input);
  EXPECT_TRUE(mInputWindow->HandleCommand(OKCommand()));
  EXPECT_EQ(mDocument.commands, std::vector<SInt32>{201});
  CXDocWindow::Dispose(mInputWindow);
  mInputWindow = nullptr;
  // The strips were spread over two models, so both are counted. A strip left on either would be
  // told of changes after its window had gone.
  EXPECT_EQ(mInputRecorder->CountGUIs(), 0u);
  EXPECT_EQ(input->CountGUIs(), 0u);
}

TEST_F(RecorderStripsTest, AnInputRecordersWindowWithoutInputIsRefused) {
  mInputWindow = new CXAudioInputRecDocWnd(CFSTR("CAudioInputRecorderDoc"), CFSTR("AudioInputOutput"), &mDocument);
  EXPECT_EQ(mInputWindow->Initialize(nullptr), err_NilPointer);
  mInputRecorder = new CAudioInputRecorder();  // never initialised: no live input
  ASSERT_EQ(mInputRecorder->GetAudioInput(), nullptr);
  EXPECT_EQ(mInputWindow->Initialize(mInputRecorder), err_NilPointer);
  // The refusal comes before the switch is made, since the switch needs the input that is absent.
  EXPECT_EQ(mInputWindow->GetInputSwitch(), nullptr);
  CXDocWindow::Dispose(mInputWindow);
  mInputWindow = nullptr;
  // The recorder was still given strips before the refusal, and disposing of the window has to
  // unbind them.
  EXPECT_EQ(mInputRecorder->CountGUIs(), 0u) << "the strips made went with the window";
}

TEST_F(RecorderStripsTest, TheMasterRecordersOKAndCloseBoxFinishTheFileAndHide) {
  mMaster = new CAudioMasterOutRec();
  // The master recorder sits on the fixture's bus, where the input recorder brings its own input.
  ASSERT_EQ(mMaster->Initialize(&mBus, 0, 8192), 0);
  mMasterWindow = new CXAudioMasterOutRecDocWnd(CFSTR("CAudioMasterOutRecDoc"), CFSTR("AudioInputOutput"), &mDocument);
  ASSERT_NE(mMasterWindow->GetWindowRef(), nullptr);
  ASSERT_EQ(mMasterWindow->Initialize(mMaster), 0);
  EXPECT_EQ(mMasterWindow->GetRecordTransport()->GetManager(), mMaster);
  EXPECT_EQ(mMasterWindow->GetRecordingStatus()->GetManager(), mMaster);
  EXPECT_EQ(mMasterWindow->GetRecorderSwitch()->GetManager(), mMaster);
  EXPECT_TRUE(mMasterWindow->HandleCommand(OKCommand()));
  // "ok  " hands the document two commands in this order. The close box below hands it only the
  // first, 1241, and the window hides itself.
  EXPECT_EQ(mDocument.commands, (std::vector<SInt32>{1241, 1240}));
  mDocument.commands.clear();
  // Shown first, so that being invisible afterwards is the work of Close.
  mMasterWindow->Show();
  mMasterWindow->Close();
  EXPECT_EQ(mDocument.commands, std::vector<SInt32>{1241});
  EXPECT_FALSE(IsWindowVisible(mMasterWindow->GetWindowRef())) << "hidden, never closed";
  // Close only hid the window and its strips are still bound, so it has to be disposed of before
  // the count can reach 0.
  CXDocWindow::Dispose(mMasterWindow);
  mMasterWindow = nullptr;
  EXPECT_EQ(mMaster->CountGUIs(), 0u);
}

}  // namespace
}  // namespace mixer_test
