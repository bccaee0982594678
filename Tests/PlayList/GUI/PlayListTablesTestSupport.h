// What the PlayList tables' tests share: a real PlayList over WAVE files of the sandbox that notes every
// command it is sent, a document window holding a table bound to it, the program's time display setter,
// and the application's commands recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/PlayListTestSupport.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

// One command as the PlayList heard it: its number, the ID or value a pointer parameter pointed to, the
// values of a record.
struct HeardCommand {
  SInt32 command = 0;
  SInt64 value = 0;
  double first = 0.0;
  bool operator==(const HeardCommand& inOther) const {
    return command == inOther.command && value == inOther.value && first == inOther.first;
  }
};

inline void PrintTo(const HeardCommand& inCommand, std::ostream* outStream) {
  *outStream << "{" << inCommand.command << ", " << inCommand.value << ", " << inCommand.first << "}";
}

class CNotingPlayList : public CPlayList {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    HeardCommand heard{inCommand, 0, 0.0};
    switch (inCommand) {
      case 148: case 154: case 173: case 176: case 177: case 180:
        if (ioParam != nullptr) heard.value = *static_cast<SInt32*>(ioParam);
        break;
      case 228:
        if (ioParam != nullptr) heard.value = *static_cast<UInt32*>(ioParam);
        break;
      case 171: case 188: case 189: case 203: case 204:
        if (ioParam != nullptr) {
          heard.value = static_cast<TrackValueParams*>(ioParam)->id;
          heard.first = static_cast<TrackValueParams*>(ioParam)->value;
        }
        break;
      case 153:
        if (ioParam != nullptr) heard.value = static_cast<CPLNewTrackPrms*>(ioParam)->mPosition;
        break;
      default: break;
    }
    mHeard.push_back(heard);
    // The selection commands the model does not carry out yet: done here, as the PlayList will.
    if (inCommand == 177 || inCommand == 179 || inCommand == 180) {
      for (UInt32 order = 1; order <= GetTracksCount(); ++order) {
        CPlayListTrack* track = GetTrackByPlayOrder(order);
        const bool isIt = ioParam != nullptr && track->GetAudioTrackItemID() == *static_cast<SInt32*>(ioParam);
        if (inCommand == 179) track->SetItemSelected(0);
        if (inCommand == 177 && isIt) track->SetItemSelected(1);
        if (inCommand == 180 && isIt) track->SetItemSelected(track->IsItemSelected() ? 0 : 1);
      }
      return 0;
    }
    if (inCommand == 203 || inCommand == 204 || inCommand == 228) return 0;
    return CPlayList::DoCommandSelf(inCommand, ioParam);
  }
  std::vector<HeardCommand> mHeard;
};

inline std::vector<std::pair<SInt32, std::string>> gTableAppCommands;
inline std::vector<SInt64> gTableAppValues;
inline SInt32 gTableAppAnswer = 0;

class PlayListTableTest : public PlayListSandbox {
protected:
  void SetUp() override {
    TBTest::Reset();
    PlayListSandbox::SetUp();
    if (HasFatalFailure()) return;
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayFrames);
    ASSERT_EQ(mPlayList.Initialize(0, 8192, 1), 0);
    const Rect content{60, 60, 60 + 420, 60 + 1000};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &mWindow), noErr);
    ShowWindow(mWindow);
    gTableAppCommands.clear();
    gTableAppValues.clear();
    gTableAppAnswer = 0;
    mPreviousProcessor = tph::SetAppCommandProcessor(&RecordAppCommand);
  }
  void TearDown() override {
    tph::SetAppCommandProcessor(mPreviousProcessor);
    if (mWindow != nullptr) DisposeWindow(mWindow);  // the tables go with it, leaving the PlayList
    mPlayList.Lock();
    while (mPlayList.GetTracksCount() > 0) mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 1);
    mPlayList.Unlock();
    for (CAudioTrackItem* player : mPlayers) {
      player->Dispose();
      player->Release(nullptr);
    }
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    PlayListSandbox::TearDown();
  }
  // The application: each command with the path of the file it names (FSRef commands) and the value an
  // ID pointer points to.
  static SInt32 RecordAppCommand(SInt32 inCommand, void* ioParam) {
    std::string path;
    SInt64 value = 0;
    if (ioParam != nullptr && (inCommand == 12220 || inCommand == 1713)) {
      UInt8 buffer[4096] = {};
      FSRefMakePath(static_cast<FSRef*>(ioParam), buffer, sizeof(buffer));  // the request opens with its file
      path = reinterpret_cast<const char*>(buffer);
    } else if (ioParam != nullptr) {
      value = *static_cast<SInt32*>(ioParam);
    }
    gTableAppCommands.emplace_back(inCommand, path);
    gTableAppValues.push_back(value);
    return gTableAppAnswer;
  }
  // A player over a new WAVE file of that many frames.
  CAudioFilePlayer* Player(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100) {
    FSRef ref = MakeWave("home/" + inName + ".wav", inFrames, inRate);
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    return player;
  }
  // A region of the whole file appended through the PlayList's command (the tables hear it); its ID.
  SInt32 AddRegion(const std::string& inName, UInt32 inFrames, SInt32 inPosition = kPLPositionAppend) {
    CPLNewTrackPrms request(inPosition, Player(inName, inFrames), 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(mPlayList.DoCommand(153, &request), 0);
    return request.GetTrackRef() != nullptr ? request.GetTrackRef()->GetAudioTrackItemID() : -1;
  }
  std::vector<SInt32> ModelIDs() {
    std::vector<SInt32> ids;
    for (UInt32 order = 1; order <= mPlayList.GetTracksCount(); ++order) ids.push_back(mPlayList.PlayOrderToTrackID(order));
    return ids;
  }
  std::vector<SInt32> CommandsHeard() const {
    std::vector<SInt32> commands;
    for (const HeardCommand& heard : mPlayList.mHeard) commands.push_back(heard.command);
    return commands;
  }

public:  // for the application doubles the tests install
  CNotingPlayList mPlayList;
  WindowRef mWindow = nullptr;
  std::vector<CAudioTrackItem*> mPlayers;
  tph::AppCommandProcessor mPreviousProcessor = nullptr;
};

}  // namespace tph::test
