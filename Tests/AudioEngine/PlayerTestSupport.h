// What the player's suites share: a sandbox with the string lists and the Files layer reset, WAVE files of
// known samples written as the program records them, a player initialised on one of them (the file opened as the factory opens it), GUIs and
// receivers that record what the player tells them, and the steps of an undo history.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Objects/CReceiver.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Files/Resources/Resources.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {

// Hears every command and message of the player's GUIs.
class PlayerGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    heard.push_back(inMessage);
    return 0;
  }
  size_t Count(SInt32 inMessage) const { return size_t(std::count(heard.begin(), heard.end(), inMessage)); }
  std::vector<SInt32> heard;
};

// Hears the player's broadcasts; answers 165 with refusal.
class PlayerReceiver : public CReceiver {
public:
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    heard.push_back(inMessage);
    if (inMessage == kPlayerMsg_RegionBoundaryDragged || inMessage == kPlayerMsg_RegionRemoved)
      regionIDs.push_back(static_cast<PlayerRegionMsg*>(ioParam)->regionID);
    return inMessage == kPlayerMsg_AskPermissionToDispose ? refusal : 0;
  }
  size_t Count(SInt32 inMessage) const { return size_t(std::count(heard.begin(), heard.end(), inMessage)); }
  std::vector<SInt32> heard;
  std::vector<SInt32> regionIDs;
  SInt16 refusal = 0;
};

// A player whose render-side writes a test makes itself.
class TestPlayer : public CAudioFilePlayer {
public:
  using CAudioFilePlayer::SetCurrentSamplePosition;
};

// A square wave: +half for frames [0, period), -half for [period, 2 period) and so on, so that the zero
// crossings lie at the multiples of the period.
inline std::vector<SInt16> Square(size_t inFrames, size_t inPeriod) {
  std::vector<SInt16> samples(inFrames);
  for (size_t i = 0; i < inFrames; ++i) samples[i] = (i / inPeriod) % 2 == 0 ? 8000 : -8000;
  return samples;
}

// A 16-bit WAVE of the samples written as the program records one: an empty file of its own layout, then
// the streamed write of its handle in blocks of 128 frames and the end of the take.
inline void RecordWAVE16(const std::string& inPath, const std::vector<std::vector<SInt16>>& inChannels) {
  const UInt16 channels = UInt16(inChannels.size());
  WriteEmptyAudioFile(inPath, 'WAVE', SamplePrms(channels, 16));
  OpenAudioFile open(inPath, CAudioFile::kSyncReading | CAudioFile::kSyncWriting | CAudioFile::kASyncWriting,
                     nullptr, fsRdWrPerm);
  ASSERT_TRUE(open.Ready());
  const UInt32 frames = UInt32(inChannels[0].size());
  std::vector<std::vector<float>> samples(channels, std::vector<float>(frames));
  for (UInt16 c = 0; c < channels; ++c)
    for (UInt32 i = 0; i < frames; ++i) samples[c][i] = float(inChannels[c][i]) / 32768.0f;
  for (UInt32 at = 0; at < frames; at += 128) {
    float* from[] = {samples[0].data() + at, samples[channels - 1].data() + at};
    UInt32 written = 0;
    ASSERT_EQ(open.handle->SaveOrigASync(from, channels, std::min<UInt32>(128, frames - at), &written, 0), noErr);
    ASSERT_EQ(open.handle->WaitForIOASyncCompletition(300), noErr);
  }
  ASSERT_EQ(open.handle->EndSaveOrigASync(), noErr);
}

class PlayerSandbox : public ProjectSandboxTest {
public:
  static constexpr UInt32 kFrames = 100;
  static constexpr UInt16 kReadProperties = CAudioFile::kSyncReading | CAudioFile::kASyncReading;

  void SetUp() override {
    ProjectSandboxTest::SetUp();
    const std::vector<std::vector<SInt16>> ramps = Ramps(kFrames);
    RecordWAVE16(Path("stereo.wav"), ramps);
    RecordWAVE16(Path("mono.wav"), {ramps[0]});
  }
  void TearDown() override {
    mPlayer.reset();
    mFile.reset();
    ProjectSandboxTest::TearDown();
  }

  // Opens the file and makes the player on it (0 slots, 8192 temporary frames).
  void Open(const std::string& inName, UInt16 inProperties = kReadProperties) {
    mFile = std::make_unique<OpenAudioFile>(Path(inName), inProperties);
    ASSERT_TRUE(mFile->Ready());
    mPlayer.reset(new TestPlayer);
    mPlayer->SetAudioFile(mFile->handle);
    ASSERT_EQ(mPlayer->Initialize(0, 8192, 0), 0);
    mGUI.SetManager(mPlayer.get());
    mPlayer->AddReceiver(&mReceiver);
  }
  TestPlayer& Player() { return *mPlayer; }

  SInt16 Select(UInt32 inStart, UInt32 inEnd, UInt16 inChannel = kChannelBoth, UInt8 inStore = 0) {
    CAudioSelection selection(inChannel, inStart, inEnd);
    PlayerSelectionParams params{&selection, inStore};
    return Player().DoCommand(kPlayerCmd_SetSelection, &params);
  }
  CAudioMarker* AddMarker(UInt32 inFrame) {
    MarkerPositionParams params{0, kChannelBoth, inFrame, nullptr, nullptr};
    EXPECT_EQ(Player().DoCommand(kCmdAddGenericMarker, &params), 0);
    return params.marker;
  }
  CAudioRegion* AddRegion(UInt32 inStart, UInt32 inEnd, const char* inName = nullptr) {
    Str255 name;
    if (inName != nullptr) {
      name[0] = static_cast<unsigned char>(std::strlen(inName));
      std::memcpy(name + 1, inName, name[0]);
    }
    AudioRegionParams params{0, inStart, inEnd, inName != nullptr ? name : nullptr, nullptr};
    EXPECT_EQ(Player().DoCommand(kCmdAddRegion, &params), 0);
    return params.region;
  }
  // The file's loop (as its header holds it) and the loop markers after it.
  void SetFileLoop(UInt32 inStart, UInt32 inEnd, SInt16 inType) {
    CAudioLoop loop(inStart, inEnd, inType);
    ASSERT_EQ(Player().DoCommand(kPlayerCmd_SetAudioLoop, &loop), 0);
  }
  // The history with the player as its client; the steps' names are list 6008's items.
  void AttachHistory() { ASSERT_EQ(mHistory.AddUndoRedoClient(mPlayer.get()), 0); }
  static std::string StepName(SInt16 inItem) {
    Str255 name;
    GetIndString(name, kUndoRedoListID, inItem);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  static std::string NameOf(const CUndoRedoAction* inAction) {
    const unsigned char* name = inAction->GetUndoName();
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  CUndoRedoAction* LastStep() { return mHistory.GetUndoRedoAction(mHistory.CountUndoRedoActions()); }
  std::vector<UInt32> GenericPositions() {
    std::vector<UInt32> positions;
    for (UInt32 i = 1; i <= Player().GetNumOfGenericMarkers(); ++i)
      positions.push_back(Player().GetGenericMarkerAtIndex(SInt32(i))->GetPosition());
    return positions;
  }
  std::vector<std::pair<UInt32, UInt32>> Regions() {
    std::vector<std::pair<UInt32, UInt32>> spans;
    for (UInt32 i = 1; i <= Player().GetNumOfRegions(); ++i) {
      const CAudioRegion* region = Player().GetAudioRegionAtIndex(SInt32(i));
      spans.emplace_back(region->GetRegionStart(), region->GetRegionEnd());
    }
    return spans;
  }

  struct Releaser {
    void operator()(CAudioFilePlayer* inPlayer) const { inPlayer->Release(nullptr); }
  };
  // Declared first, so that the history outlives its client and the file outlives the player.
  CUndoRedoManager mHistory;
  std::unique_ptr<OpenAudioFile> mFile;
  std::unique_ptr<TestPlayer, Releaser> mPlayer;
  PlayerGUI mGUI;
  PlayerReceiver mReceiver;
};

}  // namespace tph::test
