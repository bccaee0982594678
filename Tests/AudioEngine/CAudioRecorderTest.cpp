// The recorder on recording files of the audio file factory in a sandbox: what the render side writes
// and when, the mono/stereo codes, takes closed on the poll after a stop (also from a pause), record
// markers turned into the file's generic markers, letting go of the file (a recording with audio stays,
// one an editor holds stays), the next file under a unique name, the driver's stop, a disk that fills in
// the middle of a take, the recordings folder moved away or deleted in the middle of one (a deleted take
// saved again whole), the project part, and a render thread writing while the main thread polls.
#include <gtest/gtest.h>

#include <algorithm>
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
  RecordingMeterGUI heard;
  ASSERT_EQ(heard.SetManager(&recorder), 0);
  Record();
  Write(64);
  ASSERT_EQ(recorder.DoCommand(kRecorderCmd_NextFile, nullptr), 0);
  EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording - 002.wav");
  EXPECT_EQ(std::count(heard.mHeard.begin(), heard.mHeard.end(), kRecorderMsg_FileChanged), 1)
      << "the GUIs are told of the new file";
  heard.SetManager(nullptr);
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

// The recordings folder moved away while a take runs (as into the trash): the take keeps its name there,
// nothing is copied, and the next file goes into the recordings folder made again.
TEST_F(RecorderTest, TheRecordingsFolderMovedAwayMidTakeKeepsTheTakeThereAndTheNextFileFindsAFolder) {
  CAudioRecorder& recorder = Make();
  Record();
  EXPECT_EQ(Write(512), 512u);
  const std::string moved = Path("Trash");
  std::error_code error;
  std::filesystem::rename(RecordingsFolder(), moved, error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(Write(512, 512), 512u);
  Stop();
  recorder.DoTimePoll(nullptr);
  ASSERT_EQ(recorder.GetNumOfFrames(), 1024u);
  EXPECT_EQ(ReadBack(0, 1024)[1023], 1.0f);
  ASSERT_EQ(recorder.DoNextFile(nullptr), 0);
  EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording.wav");
  Record();
  EXPECT_EQ(Write(256), 256u);
  Stop();
  recorder.DoTimePoll(nullptr);
  EXPECT_EQ(recorder.GetNumOfFrames(), 256u) << "the next take goes into the new file";
  mRecorder.reset();
  EXPECT_GE(std::filesystem::file_size(moved + "/New Recording.wav", error), 1024u * 8u);
}

// The recordings folder deleted while a take runs: the take lives only in the open file. When the take
// ends it is saved again, whole, under a free name of the recordings folder (made again when it is
// gone), and the user is told where; after a stop the copy is the recorder's file, markers and all.
TEST_F(RecorderTest, ATakeWhoseFolderIsDeletedIsSavedAgainWholeWhenItEnds) {
  enum class End { Stop, NextFile, Disposal };
  struct Row {
    const char* name;
    End end;
    bool nameTaken;  // another program made the folder again and took the recorder's name in it
  };
  for (const Row& row : {Row{"stop", End::Stop, false}, Row{"next file", End::NextFile, true},
                         Row{"disposal", End::Disposal, false}}) {
    SCOPED_TRACE(row.name);
    ResetFolders();
    CAudioRecorder& recorder = Make();
    Record();
    EXPECT_EQ(Write(512), 512u);
    ASSERT_EQ(recorder.DoAddRecMarker(nullptr), 0);
    std::error_code error;
    std::filesystem::remove_all(RecordingsFolder(), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(Write(512, 512), 512u);
    if (row.nameTaken) {
      ASSERT_TRUE(std::filesystem::create_directories(RecordingsFolder()));
      SandboxHome::WriteFile(RecordingsFolder() + "/New Recording.wav", "not a recording");
    }
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(1);
    switch (row.end) {
      case End::Stop:
        Stop();
        recorder.DoTimePoll(nullptr);
        break;
      case End::NextFile:
        EXPECT_EQ(recorder.DoNextFile(nullptr), 0);
        break;
      case End::Disposal:
        mRecorder.reset();
        break;
    }
    const std::string saved = RecordingsFolder() + (row.nameTaken ? "/New Recording - 002.wav" : "/New Recording.wav");
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1) << "the user hears of it";
    EXPECT_EQ(TBTest::AlertLog().back().message,
              "The file of this recording was deleted from the disk while the recorder held it. The recording "
              "has been saved again in the recordings folder:");
    EXPECT_EQ(TBTest::AlertLog().back().explanation, saved + "\n");
    if (row.nameTaken) {
      EXPECT_EQ(SandboxHome::ReadFile(RecordingsFolder() + "/New Recording.wav"), "not a recording");
    }
    if (row.end == End::Stop) {
      EXPECT_EQ(FilePath(), saved);
      EXPECT_EQ(recorder.GetNumOfFrames(), 1024u);
      EXPECT_EQ(recorder.GetNumOfGenericMarkers(), 1u);
      EXPECT_NE(recorder.GetGenericMarkerAt(512), nullptr);
    }
    if (row.end == End::NextFile) {
      EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording - 003.wav");
    }
    FSRef ref = RefOf(saved);
    CAudioFile* copy = nullptr;
    ASSERT_EQ(CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(&copy, &ref, 0,
                                                                              CAudioFile::kSyncReading, 0, 0, 0,
                                                                              nullptr),
              0);
    ASSERT_EQ(copy->GetNumOfFrames(), 1024u);
    StereoBlock read(1024), expected(1024);
    Fill(expected, 0);
    UInt32 frames = 0;
    EXPECT_EQ(copy->ReadSync(read.Pair(), 2, 1024, &frames, 0, 0, 1), 0);
    EXPECT_EQ(frames, 1024u);
    EXPECT_EQ(read.left, expected.left);
    EXPECT_EQ(read.right, expected.right);
    copy->Release(nullptr);
  }
}

// When no folder can be made for it, a deleted take stays the recorder's open file: each attempt says
// so, a next file and letting go are refused, and once a folder can be made again it is saved; a
// recorder that goes first says the take is lost.
TEST_F(RecorderTest, ADeletedTakeWithNoFolderToSaveItInIsKeptUntilTheRecorderGoes) {
  for (const bool folderComesBack : {true, false}) {
    SCOPED_TRACE(folderComesBack ? "the folder can be made again" : "the recorder goes first");
    ResetFolders();
    CAudioRecorder& recorder = Make();
    Record();
    EXPECT_EQ(Write(512), 512u);
    std::error_code error;
    std::filesystem::remove_all(RecordingsFolder(), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(Write(512, 512), 512u);
    FilesTesting::InjectFault({.pathPattern = "Recordings", .op = FilesTesting::Op::Mkdir, .nthCall = 0,
                               .error = EACCES});
    const size_t alerts = TBTest::AlertLog().size();
    for (int answer = 0; answer < 3; ++answer) TBTest::Alert(1);
    Stop();
    recorder.DoTimePoll(nullptr);
    EXPECT_EQ(recorder.DoNextFile(nullptr), SInt16(dirNFErr));
    EXPECT_EQ(recorder.ReleaseAudioFile(0), SInt16(dirNFErr));
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 3) << "every attempt is told";
    for (size_t k = alerts; k < alerts + 3; ++k) {
      EXPECT_EQ(TBTest::AlertLog()[k].message.rfind("The file of this recording was deleted", 0), 0u);
      EXPECT_NE(TBTest::AlertLog()[k].message.find("The recorder keeps it"), std::string::npos);
      EXPECT_NE(TBTest::AlertLog()[k].explanation.find("-120"), std::string::npos);
    }
    ASSERT_NE(recorder.GetAudioFile(), nullptr);
    ASSERT_EQ(recorder.GetNumOfFrames(), 1024u);
    EXPECT_EQ(ReadBack(0, 1024)[1023], 1.0f) << "the take is still readable";
    TBTest::Alert(1);
    if (folderComesBack) {
      FilesTesting::ClearFaults();
      ASSERT_EQ(recorder.DoNextFile(nullptr), 0);
      EXPECT_EQ(TBTest::AlertLog().back().explanation, RecordingsFolder() + "/New Recording.wav\n");
      EXPECT_EQ(FilePath(), RecordingsFolder() + "/New Recording - 002.wav");
      EXPECT_GE(std::filesystem::file_size(RecordingsFolder() + "/New Recording.wav", error), 1024u * 8u);
    } else {
      mRecorder.reset();
      EXPECT_NE(TBTest::AlertLog().back().message.find("It is lost"), std::string::npos);
      FilesTesting::ClearFaults();
    }
    EXPECT_EQ(TBTest::AlertLog().size(), alerts + 4);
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
