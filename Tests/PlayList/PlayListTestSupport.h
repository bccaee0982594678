// What the PlayList model's tests share: a sandbox with the audio file factory, and 16-bit WAVE files of
// a rate and length written into it, each sample its frame number (mod 32768) on every channel; a
// PlayList over such files (PlayListModel), initialised for 8192 frames, emptied at the end; the same with
// an undo history and a recording view (PlayListWithHistory).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "Support/CFTestSupport.h"
#include "Toolbox/Testing/TBTest.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FakeEditOwner.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"

namespace tph::test {

class PlayListSandbox : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
  }
  void TearDown() override {
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    FilesSandbox::TearDown();
  }
  // Every region of the PlayList removed, then the players a test made disposed and released.
  static void Empty(CPlayList& ioPlayList, std::vector<CAudioTrackItem*>& ioPlayers) {
    ioPlayList.Lock();
    while (ioPlayList.GetTracksCount() > 0) ioPlayList.DoRemovePlayListTrack(ioPlayList.PlayOrderToTrackID(1), 1);
    ioPlayList.Unlock();
    ReleaseAll(ioPlayers);
  }
  // The players disposed of and released.
  static void ReleaseAll(std::vector<CAudioTrackItem*>& ioPlayers) {
    for (CAudioTrackItem* player : ioPlayers) {
      player->Dispose();
      player->Release(nullptr);
    }
    ioPlayers.clear();
  }
  // A WAVE file in the sandbox's home; its reference.
  FSRef MakeWave(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100, UInt16 inChannels = 2) {
    ByteString samples;
    samples.reserve(size_t(inFrames) * inChannels * 2);
    for (UInt32 f = 0; f < inFrames; ++f)
      for (UInt16 c = 0; c < inChannels; ++c) {
        const ByteString s = LE16(f & 0x7FFF);
        samples.insert(samples.end(), s.begin(), s.end());
      }
    const ByteString file = Riff('RIFF', {Fmt(1, inChannels, inRate, 16), ChunkLE('data', samples)});
    MakeFile(inName, std::string(file.begin(), file.end()));
    return Ref(inName);
  }
  // A player over a new file of that many frames (the file's name without extension names its regions).
  CAudioFilePlayer* Player(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100) {
    FSRef ref = MakeWave("home/" + inName + ".wav", inFrames, inRate);
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    return player;
  }
  // The players made, disposed of and released.
  void ReleasePlayers() { ReleaseAll(mPlayers); }
  std::vector<CAudioTrackItem*> mPlayers;
};

class PlayListModel : public PlayListSandbox {
protected:
  void SetUp() override {
    PlayListSandbox::SetUp();
    TBTest::Reset();
    ASSERT_EQ(mPlayList.Initialize(0, 8192, 1), 0);
  }
  void TearDown() override {
    CPlayList::SetPLUseDefaultPauseValue(false);
    CPlayList::SetPLDefaultPauseValue(2000);
    Empty(mPlayList, mPlayers);
    PlayListSandbox::TearDown();
  }
  // Adds the whole file; the answer, the new region's ID in outID (-1 without one).
  SInt16 Add(CAudioFilePlayer* inPlayer, SInt32 inPosition, SInt32 inPause, SInt32& outID) {
    CPLNewTrackPrms request(inPosition, inPlayer, 1, 0, 0, inPause, 0, 0);
    const SInt16 result = mPlayList.DoAddPlayListTrack(&request);
    outID = request.GetTrackRef() ? request.GetTrackRef()->GetAudioTrackItemID() : -1;
    if (result == 0) {
      EXPECT_EQ(UInt32(request.mPosition), mPlayList.TrackIDToPlayOrder(outID));
    }
    return result;
  }
  std::vector<UInt32> Offsets() {
    std::vector<UInt32> out;
    for (UInt32 i = 1; i <= mPlayList.GetTracksCount(); ++i) out.push_back(mPlayList.GetTrackOffsetByPlayOrder(i));
    return out;
  }
  std::string NameAt(UInt32 inPlayOrder) {
    CFStringRef name = mPlayList.GetTrackByPlayOrder(inPlayOrder)->GetAudioTrackItemName();
    std::string text = cftest::UTF8(name);
    CFRelease(name);
    return text;
  }
  CPlayList mPlayList;
};

// The same PlayList with an undo history and a view that records what it hears.
class PlayListWithHistory : public PlayListModel {
protected:
  void SetUp() override {
    PlayListModel::SetUp();
    ASSERT_EQ(mHistory.AddUndoRedoClient(&mPlayList), 0);
    mGUI.SetManager(&mPlayList);
  }
  void TearDown() override {
    mGUI.SetManager(nullptr);
    mHistory.DoClearUndoRedoHistory();  // the steps let the players they hold go
    mHistory.RemoveUndoRedoClient(&mPlayList);
    PlayListModel::TearDown();
  }
  // The name of the step at a 1-based place in the history.
  std::string StepName(UInt32 inIndex) {
    CUndoRedoAction* step = mHistory.GetUndoRedoAction(inIndex);
    if (!step) return "(none)";
    ConstStringPtr name = step->GetUndoName();
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  CUndoRedoManager mHistory;
  RecordingGUI mGUI;
};

}  // namespace tph::test
