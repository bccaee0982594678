// The editor document's runs of the edit selection through an insert chain: the sample's own chain and a
// processor handed in (the master bus's chain), in place as one undo step, and into a new file that is
// saved where the dialog says and opened while the file edited stays as it was; their menu state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Editor/EditorCommandsTestSupport.h"
#include "Files/FSRefURL.h"
#include "Support/InvertingSlot.h"

namespace {

namespace fs = std::filesystem;
using editor_test::EditorCommandsTest;

using tph::test::InvertingSlot;

// A processor that is no chain: it doubles what it passes, as many frames as it is asked for.
class DoublingProcessor : public CAudioIOProcessor {
public:
  ~DoublingProcessor() override { Lock(); }
  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                             UInt32* outDelivered, UInt8, float, UInt8) override {
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < inFrames; ++i) outBuffers[c][i] = inBuffers[c][i] * 2.0f;
    *outDelivered = inFrames;
    return 0;
  }
};

// The application's commands the document sent, with the path of a file handed to 1203.
struct SentToApp {
  SInt32 command;
  std::string path;
};
std::vector<SentToApp> gSentToApp;
SInt32 RecordingProcessor(SInt32 inCommand, void* ioParam) {
  std::string path;
  if (inCommand == 1203 && ioParam != nullptr) path = tph::test::PathOf(*static_cast<FSRef*>(ioParam));
  gSentToApp.push_back({inCommand, path});
  return noErr;
}

// Both channels of a file as 16-bit values.
struct Frames {
  std::vector<SInt32> left, right;
};
Frames ReadFrames(CAudioFile* inFile) {
  const UInt32 frames = inFile->GetNumOfFrames();
  std::vector<float> left(frames), right(frames);
  float* buffers[2] = {left.data(), right.data()};
  UInt32 read = 0;
  EXPECT_EQ(inFile->ReadSync(buffers, inFile->GetNumOfChannels(), frames, &read, 0, 0, 1), 0);
  Frames values;
  for (UInt32 i = 0; i < frames; ++i) {
    values.left.push_back(SInt32(std::lround(left[i] * 32768.0f)));
    values.right.push_back(SInt32(std::lround(right[i] * 32768.0f)));
  }
  return values;
}

class EditorProcessorTest : public EditorCommandsTest {
protected:
  void SetUp() override {
    EditorCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    gSentToApp.clear();
    mBefore = tph::SetAppCommandProcessor(&RecordingProcessor);
  }
  void TearDown() override {
    tph::SetAppCommandProcessor(mBefore);
    EditorCommandsTest::TearDown();
  }
  // An inverting slot at the end of the chain.
  static void AddInverter(CAudioSendsMgr* ioChain) {
    ASSERT_NE(ioChain, nullptr);
    auto* slot = new InvertingSlot;
    ASSERT_EQ(slot->Initialize(0, ioChain->GetBufferFrames()), 0);
    ASSERT_EQ(ioChain->AttachAudioEffect(slot), 0);
  }
  Frames Now() { return ReadFrames(Sample().GetAudioFile()); }
  // The frames of the file as it was opened: the left channel counts from 1, the right from -1 down.
  static Frames Opened(UInt32 inFrames) {
    Frames f;
    for (UInt32 i = 0; i < inFrames; ++i) {
      f.left.push_back(SInt32(i + 1));
      f.right.push_back(-SInt32(i + 1));
    }
    return f;
  }
  // The files of the temporary folder now, but the waveform overviews kept there (an "afOh" chunk first).
  static std::set<std::string> TemporaryFiles() {
    std::set<std::string> names;
    CFURLRef probe = CAudioFileFactory::GetAudioFileFactory()->GetTempFileCFURL(0);
    if (probe == nullptr) return names;
    CFStringRef path = CFURLCopyFileSystemPath(probe, kCFURLPOSIXPathStyle);
    char text[2048] = "";
    CFStringGetCString(path, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(path);
    CFRelease(probe);
    for (const auto& entry : fs::directory_iterator(fs::path(text).parent_path())) {
      std::ifstream in(entry.path(), std::ios::binary);
      char head[4] = {};
      in.read(head, 4);
      if (std::string(head, 4) != "afOh") names.insert(entry.path().filename().string());
    }
    return names;
  }
  bool Enabled(SInt32 inCommand) {
    Boolean enabled = false, marked = false;
    Str255 text = {0};
    EXPECT_TRUE(mDoc->AskForCommandStatus(inCommand, enabled, marked, text));
    return enabled;
  }

  tph::AppCommandProcessor mBefore = nullptr;
};

// Through the sample's own chain, exactly the selected frames of the selected channels change, as one
// undo step that gives them back.
TEST_F(EditorProcessorTest, TheOwnChainChangesExactlyTheSelectionAsOneStep) {
  struct Case {
    const char* what;
    UInt16 channel;
    bool left, right;  // the channels turned upside down
  };
  for (const Case& c : {Case{"both channels", 2, true, true}, Case{"the left alone", 0, true, false},
                        Case{"the right alone", 1, false, true}}) {
    SCOPED_TRACE(c.what);
    Open(kFrames);
    AddInverter(Sample().GetAudioSendsManager());
    Select(100, 5100, c.channel);
    EXPECT_TRUE(mDoc->ObeyCommand(2266, nullptr));
    EXPECT_EQ(Sample().edits, (std::vector<editor_test::SentEdit>{{kOpCodeProcessEffx, 100, 5100, c.channel}}));
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(LastUndoName(), "Process Insert Efx");
    Frames expected = Opened(kFrames);
    for (UInt32 i = 100; i < 5100; ++i) {
      if (c.left) expected.left[i] = -expected.left[i];
      if (c.right) expected.right[i] = -expected.right[i];
    }
    const Frames now = Now();
    EXPECT_EQ(now.left, expected.left);
    EXPECT_EQ(now.right, expected.right);
    EXPECT_EQ(Selection(), std::make_pair(100u, 5100u));

    EXPECT_TRUE(mDoc->ObeyCommand('undo', nullptr));
    const Frames undone = Now();
    EXPECT_EQ(undone.left, Opened(kFrames).left);
    EXPECT_EQ(undone.right, Opened(kFrames).right);
  }
}

// A processor handed in runs the selection the same way: a chain of buffers smaller than the record's
// blocks (the master bus's) in blocks it can take, a processor that is no chain in the record's own; none
// does nothing.
TEST_F(EditorProcessorTest, AProcessorHandedInRunsTheSelectionInBlocksItCanTake) {
  CAudioSendsMgr* busChain = mBus.GetAudioSendsManager();
  ASSERT_NE(busChain, nullptr);
  ASSERT_LT(busChain->GetBufferFrames(), CEPrmsProcessEffx::GetDefaultBufferLength());
  AddInverter(busChain);
  std::vector<UInt32> blocks;
  Sample().inspect = [&](CEditParameters* inPrms) {
    const auto* record = dynamic_cast<CEPrmsProcessEffx*>(inPrms);
    blocks.push_back(record != nullptr ? record->mBufferLength : 0);
  };
  Select(0, 7000);
  EXPECT_TRUE(mDoc->ObeyCommand(2276, busChain));
  ASSERT_EQ(Sample().edits.size(), 1u);
  EXPECT_EQ(blocks, std::vector<UInt32>{busChain->GetBufferFrames()});
  Frames expected = Opened(kFrames);
  for (UInt32 i = 0; i < 7000; ++i) expected.left[i] = -expected.left[i];
  EXPECT_EQ(Now().left, expected.left);

  DoublingProcessor doubling;
  Select(8000, 8100);
  EXPECT_TRUE(mDoc->ObeyCommand(2276, &doubling));
  ASSERT_EQ(Sample().edits.size(), 2u);
  EXPECT_EQ(blocks.back(), CEPrmsProcessEffx::GetDefaultBufferLength());
  for (UInt32 i = 8000; i < 8100; ++i) expected.left[i] *= 2;
  EXPECT_EQ(Now().left, expected.left);
  EXPECT_EQ(Steps(), 2u);

  EXPECT_TRUE(mDoc->ObeyCommand(2276, nullptr));
  EXPECT_TRUE(mDoc->ObeyCommand(2275, nullptr));
  EXPECT_EQ(Sample().edits.size(), 2u);
  EXPECT_EQ(Steps(), 2u);
  EXPECT_TRUE(gSentToApp.empty());
  Sample().inspect = nullptr;
}

// A file the user may not write refuses the runs in place with the code and keeps every frame.
TEST_F(EditorProcessorTest, AReadOnlyFileRefusesTheRunsInPlace) {
  AddInverter(Sample().GetAudioSendsManager());
  DoublingProcessor doubling;
  Sample().readOnly = true;
  Select(100, 200);
  for (const auto& [command, processor] : {std::pair<SInt32, void*>{2266, nullptr}, {2276, &doubling}}) {
    SCOPED_TRACE(command);
    const size_t alerts = Alerts();
    TBTest::Alert(1);
    EXPECT_TRUE(mDoc->ObeyCommand(command, processor));
    EXPECT_EQ(Alerts(), alerts + 1);
    EXPECT_NE(LastAlertText().find("2410"), std::string::npos) << LastAlertText();
  }
  EXPECT_TRUE(Sample().edits.empty());
  EXPECT_EQ(Steps(), 0u);
  EXPECT_EQ(Now().left, Opened(kFrames).left);
}

// Into a new file: the processed selection is saved where the dialog says and opened in an editor of its
// own; the file edited, its history and the temporary folder stay as they were; a cancelled dialog
// writes nothing and leaves no temporary file.
TEST_F(EditorProcessorTest, IntoANewFileTheSelectionIsSavedAndOpenedAndTheSourceIsUntouched) {
  AddInverter(Sample().GetAudioSendsManager());
  const std::set<std::string> temporary = TemporaryFiles();
  const std::string out = Path("processed");
  fs::create_directories(out);

  Select(300, 800, 2);
  TBTest::Nav().SaveAs(out, "inverted.wav");
  EXPECT_TRUE(mDoc->ObeyCommand(2265, nullptr));
  TBTest::RunUntilIdle();
  EXPECT_EQ(TemporaryFiles(), temporary);
  ASSERT_EQ(gSentToApp.size(), 1u);
  EXPECT_EQ(gSentToApp[0].command, 1203);
  EXPECT_EQ(fs::path(gSentToApp[0].path), fs::path(out) / "inverted.wav");
  {
    CAudioSample opened;
    FSRef ref = tph::test::RefOf(out + "/inverted.wav");
    ASSERT_EQ(opened.Initialize(&ref, 0, 7, 0, 8192, 0, nullptr), 0);
    const Frames made = ReadFrames(opened.GetAudioFile());
    std::vector<SInt32> left, right;
    for (UInt32 i = 300; i < 800; ++i) {
      left.push_back(-SInt32(i + 1));
      right.push_back(SInt32(i + 1));
    }
    EXPECT_EQ(made.left, left);
    EXPECT_EQ(made.right, right);
  }
  EXPECT_TRUE(Sample().edits.empty()) << "no edit of the file itself";
  EXPECT_EQ(Now().left, Opened(kFrames).left);
  EXPECT_EQ(Steps(), 0u);
  EXPECT_FALSE(mDoc->IsModified());

  // The processor handed in, and a dialog cancelled.
  DoublingProcessor doubling;
  TBTest::Nav().Cancel();
  EXPECT_TRUE(mDoc->ObeyCommand(2275, &doubling));
  TBTest::RunUntilIdle();
  EXPECT_EQ(gSentToApp.size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << "nothing written";
  EXPECT_EQ(TemporaryFiles(), temporary);
}

// 2266 is offered for a file that can be edited at the driver's rate only (44.1 kHz without a device);
// 2265 for a file that can be edited.
TEST_F(EditorProcessorTest, TheOwnChainIsOfferedOnlyAtTheDriversRate) {
  ASSERT_EQ(CAudioDriverRouter::sGetAudioDriverOutSampleRate(), 44100.0);
  EXPECT_TRUE(Enabled(2266));
  EXPECT_TRUE(Enabled(2265));
  Sample().readOnly = true;
  EXPECT_FALSE(Enabled(2266));
  EXPECT_FALSE(Enabled(2265));
  Open(1000, 2, 48000);
  EXPECT_FALSE(Enabled(2266));
  EXPECT_TRUE(Enabled(2265));
}

}  // namespace
