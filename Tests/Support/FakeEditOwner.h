// A small owner of a marker manager and a region manager for the tests, in the way the file player and
// the PlayList own them: its command entry (CManager::DoCommand) maps the marker and region commands to
// the managers' operations and tells its GUIs; the managers' follow-up commands come back through
// IssueCommand. It logs every command that passes the entry, with its result.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Objects/CManager.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Objects/CReceiver.h"
#include "Core/EditModel/CRegionManager.h"

namespace tph::test {

class FakeEditOwner : public CManager, public CMarkerManager, public CRegionManager {
public:
  explicit FakeEditOwner(UInt32 inFrames = 10000, UInt32 inPlayPosition = 0)
      : mFrames(inFrames), mPlayPosition(inPlayPosition) {}

  using CManager::DoCommand;

  SInt16 IssueCommand(SInt32 inCommand, void* ioParam) override { return DoCommand(inCommand, ioParam); }
  UInt32 GetNumOfFrames() override { return mFrames; }
  UInt32 GetCurrentRelativePosition() override { return mPlayPosition; }
  SInt16 LoopMarkers2AudioLoop() override {
    ++mLoopCopies;
    return 0;
  }

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    SInt16 result = 0;
    if (!DoMarkerCommand(inCommand, ioParam, &result) && !DoRegionCommand(inCommand, ioParam, &result))
      result = CManager::DoCommandSelf(inCommand, ioParam);
    mLog.emplace_back(inCommand, result);
    return result;
  }

  // The commands that ran, in the order they finished.
  std::vector<SInt32> Commands() const {
    std::vector<SInt32> commands;
    for (const auto& entry : mLog) commands.push_back(entry.first);
    return commands;
  }
  int Count(SInt32 inCommand) const {
    int count = 0;
    for (const auto& entry : mLog) count += entry.first == inCommand;
    return count;
  }
  void ClearLog() { mLog.clear(); }

  UInt32 mFrames;
  UInt32 mPlayPosition;
  int mLoopCopies = 0;
  std::vector<std::pair<SInt32, SInt16>> mLog;
};

// A GUI of the owner: hears the commands that the entry carried out (result 0 or 2398).
class RecordingGUI : public CManagerGUI {
public:
  SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
    mHeard.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> mHeard;
};

// A view of one marker: counts the change messages and checks they name the marker.
class MarkerWatcher : public CReceiver {
public:
  explicit MarkerWatcher(CAudioMarker* inMarker) : CReceiver(inMarker), mMarker(inMarker) {}
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    if (inMessage == kMarkerChangedMessage && ioParam == static_cast<void*>(mMarker)) ++mChanges;
    else ++mOthers;
    return 0;
  }
  CAudioMarker* mMarker;
  int mChanges = 0;
  int mOthers = 0;
};

inline std::string Name(const unsigned char* inText) {
  return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]);
}

}  // namespace tph::test
