// The recorder on recording files of the audio file factory in a sandbox: what the render side writes
// and when, the mono/stereo codes, takes closed on the poll after a stop (also from a pause), record
// markers turned into the file's generic markers, letting go of the file (a recording with audio stays,
// one an editor holds stays), the next file under a unique name, the driver's stop, a disk that fills in
// the middle of a take, the project part, and a render thread writing while the main thread polls.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "RecorderTestSupport.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/AllocationCounter.h"
#include "Support/CaseName.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// A recorder of float WAVE files (two channels, or one for another stereo/mono setting), switched on.
class RecorderTest : public RecordingSandbox {
protected:
  void TearDown() override {
    mRecorder.reset();
    RecordingSandbox::TearDown();
  }

  CAudioRecorder& Make(SInt16 inStereoMono = 1) {
    CAudioRecorder::SetNewRecStereoMonoID(inStereoMono);
    mRecorder = std::make_unique<CAudioRecorder>();
    EXPECT_EQ(mRecorder->Initialize(0, 8192, 0), 0);
    mRecorder->DoSetMonoStereoFormat(inStereoMono);
    TurnOn(*mRecorder);
    return *mRecorder;
  }
  // Left k + 1, right -(k + 1), in 1/1024 steps, from the frame on.
  static void Fill(StereoBlock& ioBlock, UInt32 inFrom) {
    for (size_t k = 0; k < ioBlock.left.size(); ++k) {
      ioBlock.left[k] = float(inFrom + k + 1) / 1024.0f;
      ioBlock.right[k] = -float(inFrom + k + 1) / 1024.0f;
    }
  }
  UInt32 Write(UInt32 inFrames, UInt32 inFrom = 0, UInt16 inChannels = 2) {
    StereoBlock block(inFrames);
    Fill(block, inFrom);
    UInt32 written = 0;
    EXPECT_EQ(mRecorder->FillAudioBuffToWrite(block.Pair(), inChannels, inFrames, &written, 44100.0f), 0);
    return written;
  }
  void Stop() { mRecorder->DoCommand(kTransportCmd_Stop, nullptr); }
  void Record() { ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_Record, nullptr), 0); }
  std::vector<float> ReadBack(UInt16 inChannel, UInt32 inFrames) {
    std::vector<float> left(inFrames), right(inFrames);
    float* pair[2] = {left.data(), right.data()};
    UInt32 read = 0;
    EXPECT_EQ(mRecorder->ReadSync(pair, mRecorder->GetNumOfChannels(), inFrames, &read, 0, 0, 1), 0);
    EXPECT_EQ(read, inFrames);
    return inChannel == 0 ? left : right;
  }
  std::string FilePath() {
    CFStringRef path = mRecorder->GetFullPathName();
    char text[1024] = {};
    if (path != nullptr) {
      CFStringGetCString(path, text, sizeof text, kCFStringEncodingUTF8);
      CFRelease(path);
    }
    return text;
  }

  std::unique_ptr<CAudioRecorder> mRecorder;
};

TEST_F(RecorderTest, FramesAreWrittenOnlyWhileRecordingAndATakeClosesAtThePollAfterTheStop) {
  CAudioRecorder& recorder = Make();
  EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording.wav");
  EXPECT_EQ(recorder.GetAudioFormatID(), 2);
  EXPECT_EQ(recorder.GetRecSampleRate(), 44100.0) << "no driver";
  EXPECT_EQ(Write(64), 0u) << "stopped";
  Record();
  EXPECT_EQ(Write(300), 300u);
  EXPECT_EQ(Write(212, 300), 212u);
  recorder.DoTimePoll(nullptr);
  EXPECT_EQ(recorder.GetCurrentWritingPosition(), 512u);
  Stop();
  EXPECT_TRUE(recorder.IsEndOfRecordingPending());
  EXPECT_EQ(Write(64), 0u) << "stopped again";
  recorder.DoTimePoll(nullptr);
  EXPECT_FALSE(recorder.IsEndOfRecordingPending());
  EXPECT_EQ(recorder.GetNumOfFrames(), 512u);
  EXPECT_EQ(recorder.GetCurrentWritingPosition(), 0u);
  const std::vector<float> left = ReadBack(0, 512), right = ReadBack(1, 512);
  for (UInt32 k = 0; k < 512; k += 37) {
    ASSERT_EQ(left[k], float(k + 1) / 1024.0f) << k;
    ASSERT_EQ(right[k], -float(k + 1) / 1024.0f) << k;
  }
  // A recorder that is off or locked is given nothing.
  Record();
  UInt8 off = 0;
  recorder.DoCommand(kAudioGenCmd_TurnOn, &off);
  EXPECT_EQ(Write(64), 0u);
  TurnOn(recorder);
  recorder.Lock();
  StereoBlock block(16);
  UInt32 written = 9;
  EXPECT_EQ(recorder.FillAudioBuffToWrite(block.Pair(), 2, 16, &written, 44100.0f), kResultLockedSkipped);
  EXPECT_EQ(written, 0u);
  recorder.Unlock();
}

struct MonoStereoRow {
  const char* name;
  SInt16 code;
  UInt16 channels;  // of the block handed over
  float expected;   // the file's sample of frame k, as a factor of k + 1 (1/1024 steps)
  float leftAfter;  // the caller's left buffer afterwards, the same way
};

void PrintTo(const MonoStereoRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class RecorderMonoStereo : public RecorderTest, public ::testing::WithParamInterface<MonoStereoRow> {};

TEST_P(RecorderMonoStereo, OneChannelIsWrittenAsTheCodeSays) {
  const MonoStereoRow& row = GetParam();
  CAudioRecorder& recorder = Make(row.code);
  ASSERT_EQ(recorder.GetNumOfChannels(), 1u);
  Record();
  StereoBlock block(128);
  Fill(block, 0);
  // Left (k + 1), right 3 (k + 1): the mean is 2 (k + 1).
  for (size_t k = 0; k < block.right.size(); ++k) block.right[k] = float(k + 1) * 3.0f / 1024.0f;
  UInt32 written = 0;
  ASSERT_EQ(recorder.FillAudioBuffToWrite(block.Pair(), row.channels, 128, &written, 44100.0f), 0);
  EXPECT_EQ(written, 128u);
  EXPECT_EQ(block.left[9], 10.0f * row.leftAfter / 1024.0f);
  Stop();
  recorder.DoTimePoll(nullptr);
  ASSERT_EQ(recorder.GetNumOfFrames(), 128u);
  const std::vector<float> file = ReadBack(0, 128);
  EXPECT_EQ(file[9], 10.0f * row.expected / 1024.0f);
  EXPECT_EQ(file[127], 128.0f * row.expected / 1024.0f);
}

INSTANTIATE_TEST_SUITE_P(Codes, RecorderMonoStereo,
                         ::testing::Values(MonoStereoRow{"mean of both", 2, 2, 2.0f, 2.0f},
                                           MonoStereoRow{"left alone", 3, 2, 1.0f, 1.0f},
                                           MonoStereoRow{"right alone", 4, 2, 3.0f, 1.0f},
                                           MonoStereoRow{"one channel block unchanged", 4, 1, 1.0f, 1.0f}),
                         [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(RecorderTest, AStopWhilePausedFromRecordingClosesTheTakeAtTheNextPoll) {
  CAudioRecorder& recorder = Make();
  Record();
  EXPECT_EQ(Write(100), 100u);
  ASSERT_EQ(recorder.DoCommand(kTransportCmd_Pause, nullptr), 0);
  ASSERT_EQ(recorder.GetPlayingState(), kTransportPaused);
  EXPECT_EQ(Write(50), 0u) << "paused";
  Stop();
  EXPECT_TRUE(recorder.IsEndOfRecordingPending());
  TBTest::Advance(0.05);
  recorder.DoTimePoll(nullptr);
  EXPECT_FALSE(recorder.IsEndOfRecordingPending());
  EXPECT_EQ(recorder.GetNumOfFrames(), 100u);
}

TEST_F(RecorderTest, RecordMarkersBecomeTheFilesGenericMarkersAndTheEarlierOnesGo) {
  CAudioRecorder& recorder = Make();
  Record();
  Write(400);
  Stop();
  recorder.DoTimePoll(nullptr);
  MarkerPositionParams earlier{0, 2, 20, nullptr, nullptr};
  ASSERT_EQ(recorder.DoCommand(kCmdAddGenericMarker, &earlier), 0);
  const UInt32 counter = recorder.GetGenericMarkerCounter();

  Record();
  Write(100);
  MarkerPositionParams first{0, 2, 0, nullptr, nullptr};
  EXPECT_EQ(recorder.DoCommand(kCmdAddPositionMarker, &first), 0);
  EXPECT_EQ(first.position, 100u);
  Write(50, 100);
  EXPECT_EQ(recorder.DoCommand(kCmdAddPositionMarker, nullptr), 0);
  EXPECT_EQ(recorder.GetLastRecMarkerPosition(), 150u);
  Stop();
  recorder.DoTimePoll(nullptr);
  EXPECT_EQ(recorder.CountRecMarkers(), 0u);
  ASSERT_EQ(recorder.GetNumOfGenericMarkers(), 2u);
  EXPECT_EQ(recorder.GetGenericMarkerAt(20), nullptr);
  struct Expected {
    UInt32 frame;
    UInt32 number;
  };
  for (const Expected& e : {Expected{100, counter + 1}, Expected{150, counter + 2}}) {
    const CAudioMarker* marker = recorder.GetGenericMarkerAt(e.frame);
    ASSERT_NE(marker, nullptr) << e.frame;
    const unsigned char* name = marker->GetMarkerName();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]),
              "GenericMarker - " + std::to_string(e.number));
  }
  // A take without record markers removes them, and the marker step answers 2399.
  EXPECT_EQ(recorder.DoRecMrksToGenericMrkrs(), kResultUnchanged);
  EXPECT_EQ(recorder.GetNumOfGenericMarkers(), 0u);
}

TEST_F(RecorderTest, LettingGoKeepsEveryRecordingThatHoldsAudioAndOneAnEditorHolds) {
  CAudioRecorder& recorder = Make();
  const std::string empty = FilePath();
  EXPECT_EQ(recorder.ReleaseAudioFile(0), 0);
  EXPECT_FALSE(std::filesystem::exists(empty)) << "a recording of no frame goes";
  EXPECT_EQ(recorder.GetCurrentWritingPosition(), 0u);
  EXPECT_EQ(recorder.DoAddRecMarker(nullptr), kResultMissingObject);

  Make();
  Record();
  Write(64);
  const std::string taken = FilePath();
  EXPECT_EQ(mRecorder->DoCommand(kRecorderCmd_ReleaseFile, nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(taken)) << "the take was closed and stays";
  EXPECT_EQ(mRecorder->GetAudioFile(), nullptr);
  EXPECT_GT(std::filesystem::file_size(taken), 64u * 8u);

  Make();
  const std::string held = FilePath();
  CAudioFile* editor = mRecorder->GetAudioFile();
  editor->AddRef(nullptr);
  EXPECT_EQ(mRecorder->ReleaseAudioFile(0), kRecorderFileStillHeld);
  EXPECT_TRUE(std::filesystem::exists(held));
  editor->Release(nullptr);
  mRecorder.reset();  // a recorder that goes keeps its recording with audio too
  EXPECT_TRUE(std::filesystem::exists(taken));
}

TEST_F(RecorderTest, TheNextFileIsMadeUniqueBesideThePresentOneWhichStays) {
  CAudioRecorder& recorder = Make();
  Record();
  Write(64);
  ASSERT_EQ(recorder.DoCommand(kRecorderCmd_NextFile, nullptr), 0);
  EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording - 002.wav");
  EXPECT_TRUE(std::filesystem::exists(RecordingsFolder() + "/New Recording.wav"));
  EXPECT_EQ(recorder.GetCurrentWritingPosition(), 0u);
  Record();
  EXPECT_EQ(Write(32), 32u) << "the next take goes into the new file";
  Stop();
  recorder.DoTimePoll(nullptr);
  EXPECT_EQ(recorder.GetNumOfFrames(), 32u);
  // A name taken meanwhile gives way to the next counter.
  ASSERT_TRUE(std::filesystem::exists(RecordingsFolder()));
  std::FILE* taken = std::fopen((RecordingsFolder() + "/New Recording - 003.wav").c_str(), "w");
  ASSERT_NE(taken, nullptr);
  std::fclose(taken);
  ASSERT_EQ(recorder.DoNextFile(nullptr), 0);
  EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording - 004.wav");
}

TEST_F(RecorderTest, TheDriversStopEndsTheTake) {
  CAudioRecorder& recorder = Make();
  Record();
  Write(64);
  EXPECT_EQ(recorder.ListenToMessageFromController(kAudioDriverCmd_Stop, nullptr), 0);
  EXPECT_EQ(recorder.GetPlayingState(), kTransportStopped);
  recorder.DoTimePoll(nullptr);
  EXPECT_EQ(recorder.GetNumOfFrames(), 64u);
  Str255 text = {};
  EXPECT_EQ(recorder.GetMonoStereoCodeText(text), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "Stereo");
}

TEST_F(RecorderTest, ADiskThatFillsMidTakeClosesItWithWhatWasWrittenAndShowsTheAlert) {
  CAudioRecorder& recorder = Make();
  const std::string first = FilePath();
  Record();
  FilesTesting::InjectFault({.pathPattern = "New Recording.wav", .op = FilesTesting::Op::Write, .nthCall = 2,
                             .error = ENOSPC});
  for (UInt32 block = 0; block < 64; ++block) Write(1024, block * 1024);
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  Stop();
  recorder.DoTimePoll(nullptr);
  EXPECT_FALSE(recorder.IsEndOfRecordingPending());
  ASSERT_GT(TBTest::AlertLog().size(), alerts) << "the user hears of it";
  EXPECT_EQ(TBTest::AlertLog().back().message, "Error: Disk is full");
  const UInt32 kept = recorder.GetNumOfFrames();
  EXPECT_LT(kept, 64u * 1024u);
  if (kept > 0) {
    EXPECT_EQ(ReadBack(0, kept)[kept - 1], float(kept) / 1024.0f);
  }
  EXPECT_TRUE(std::filesystem::exists(first));
  FilesTesting::ClearFaults();
  ASSERT_EQ(recorder.DoNextFile(nullptr), 0);
  Record();
  EXPECT_EQ(Write(256), 256u);
  Stop();
  recorder.DoTimePoll(nullptr);
  EXPECT_EQ(recorder.GetNumOfFrames(), 256u);
}

// The recordings folder removed while a take runs (moved away, as into the trash, or deleted): the take
// closes with every frame written, and the next file goes into the recordings folder made again; when
// that cannot be made either, the next file fails with its code and alert and the recorder keeps its
// take. Letting go of a take deletes nothing.
TEST_F(RecorderTest, TheRecordingsFolderRemovedMidTakeKeepsTheTakeAndTheNextFileFindsAFolderOrSaysSo) {
  struct Row {
    const char* name;
    bool deleted;
    bool folderCanBeMade;
  };
  for (const Row& row : {Row{"moved away", false, true}, Row{"deleted", true, true},
                         Row{"deleted and not to be made again", true, false}}) {
    SCOPED_TRACE(row.name);
    ResetFolders();
    CAudioRecorder& recorder = Make();
    Record();
    EXPECT_EQ(Write(512), 512u);
    const std::string moved = Path(std::string("Trash ") + row.name);
    std::error_code error;
    if (row.deleted)
      std::filesystem::remove_all(RecordingsFolder(), error);
    else
      std::filesystem::rename(RecordingsFolder(), moved, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(Write(512, 512), 512u);
    Stop();
    recorder.DoTimePoll(nullptr);
    EXPECT_FALSE(recorder.IsEndOfRecordingPending());
    ASSERT_EQ(recorder.GetNumOfFrames(), 1024u);
    EXPECT_EQ(ReadBack(0, 1024)[1023], 1.0f);
    if (row.folderCanBeMade) {
      ASSERT_EQ(recorder.DoNextFile(nullptr), 0);
      EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording.wav");
      Record();
      EXPECT_EQ(Write(256), 256u);
      Stop();
      recorder.DoTimePoll(nullptr);
      EXPECT_EQ(recorder.GetNumOfFrames(), 256u) << "the next take goes into the new file";
    } else {
      FilesTesting::InjectFault({.pathPattern = "Recordings", .op = FilesTesting::Op::Mkdir, .nthCall = 0,
                                 .error = EACCES});
      const size_t alerts = TBTest::AlertLog().size();
      TBTest::Alert(1);
      EXPECT_EQ(recorder.DoNextFile(nullptr), SInt16(dirNFErr));
      ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1) << "the user hears of it";
      EXPECT_EQ(TBTest::AlertLog().back().message, "Error: Directory not found");
      EXPECT_EQ(recorder.GetNumOfFrames(), 1024u) << "the recorder keeps its take";
      FilesTesting::ClearFaults();
    }
    mRecorder.reset();
    if (!row.deleted) {
      EXPECT_GE(std::filesystem::file_size(moved + "/New Recording.wav", error), 1024u * 8u);
    }
  }
}

TEST_F(RecorderTest, ProjectPartHoldsTheMonitorFlag) {
  CAudioRecorder& recorder = Make();
  UInt8 on = 1;
  recorder.DoCommand(kRecorderCmd_SetMonitorOn, &on);
  const std::vector<unsigned char> bytes = Written(recorder);
  const std::vector<unsigned char> own = Hex("61 52 65 63  3F 8C CC CD  00 00 00 01");
  ASSERT_GT(bytes.size(), own.size());
  EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 12, bytes.end()), own);
  on = 0;
  recorder.DoCommand(kRecorderCmd_SetMonitorOn, &on);
  TestMemoryStream in{bytes};
  EXPECT_EQ(recorder.ReadProjectData(&in, nullptr), 0);
  EXPECT_TRUE(recorder.IsAudioMonitorOn());
  std::vector<unsigned char> foreign = bytes;
  PutWord(foreign, foreign.size() - 8, 0x3F800000u);
  TestMemoryStream other{foreign};
  EXPECT_EQ(recorder.ReadProjectData(&other, nullptr), kResultProjectDataNewerVersion);
}

TEST_F(RecorderTest, ARenderThreadWritesWhileTheMainThreadPollsAndMarks) {
  CAudioRecorder& recorder = Make();
  Record();
  StereoBlock block(128, 0.25f, -0.25f);
  std::atomic<UInt32> total{0};
  ResetCountedAllocations();
  {
    RenderThreadLoop render([&](std::atomic<int>& ioUnexpected) {
      UInt32 written = 0;
      const SInt16 result = recorder.FillAudioBuffToWrite(block.Pair(), 2, 128, &written, 44100.0f);
      if (result != 0 && result != kResultLockedSkipped) ioUnexpected.fetch_add(1);
      total.fetch_add(written, std::memory_order_relaxed);
      // Paced about as a device's cycle is (128 frames are 2.9 ms): unpaced, the loop outruns the disk on a
      // busy machine, and the take then ends as one whose frames were dropped (tested on its own).
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    for (int turn = 0; turn < 30; ++turn) {
      recorder.DoTimePoll(nullptr);
      if (turn % 10 == 5) recorder.DoAddRecMarker(nullptr);
      render.ComeRound();
    }
    Stop();
    render.ComeRound();
    render.StopAndExpectClean();
  }
  recorder.DoTimePoll(nullptr);
  EXPECT_EQ(recorder.GetNumOfFrames(), total.load()) << "every frame taken is in the file";
}

}  // namespace
}  // namespace tph::test
