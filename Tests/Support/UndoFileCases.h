// The undo history's step files, as one set of cases that runs wherever the program makes them: one file
// per step and one for the redo snapshot, of type and creator 'trsh', in the folder the setting names,
// deleted from the disk when their step goes. A suite includes this header in one file and instantiates
// UndoFileCases with its settings (UndoFileSettingName names the rows).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Files/Folders.h"
#include "Support/CaseName.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {

// Where the step files come from: what is installed once the sandbox is in place (and removed before it
// goes), and the folder the files then lie in (null: the temporary items folder).
struct UndoFileSetting {
  std::string name;
  std::function<void()> install;
  std::function<void()> uninstall;
  std::function<std::string()> folder;
};
inline void PrintTo(const UndoFileSetting& inSetting, std::ostream* outStream) { *outStream << inSetting.name; }

inline std::string UndoFileSettingName(const ::testing::TestParamInfo<UndoFileSetting>& inInfo) {
  return CaseName(inInfo.param.name);
}

class UndoByteClient : public CUndoRedoClient {
public:
  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override {
    CXStream* stream = inAction->GetDataStream();
    const UInt32 position = static_cast<UInt32>(stream->GetMarker());
    *stream << static_cast<SInt32>(0);
    stream->WriteBlock(mState.data(), static_cast<SInt32>(mState.size()));
    return UpdateBlockLength(stream, position);
  }
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override {
    CXStream* stream = inAction->GetDataStream();
    stream->SetMarker(-4, streamFrom_Marker);
    SInt32 length = 0;
    *stream >> length;
    mState.assign(static_cast<size_t>(length), '\0');
    stream->ReadBlock(mState.data(), length);
    return 0;
  }
  std::string mState;
};

class UndoFileCases : public ProjectSandboxTest, public ::testing::WithParamInterface<UndoFileSetting> {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    if (GetParam().install) GetParam().install();
  }
  void TearDown() override {
    if (GetParam().uninstall) GetParam().uninstall();
    ProjectSandboxTest::TearDown();
  }
  std::string TempFolder() { return GetParam().folder ? GetParam().folder() : FolderPath(kTemporaryFolderType); }
  size_t UndoFiles() {
    size_t count = 0;
    for (const std::string& name : Names(TempFolder())) {
      const FileInfo finder = FinderInfoOf(TempFolder() + "/" + name);
      if (finder.fileType == 'trsh' && finder.fileCreator == 'trsh') ++count;
    }
    return count;
  }
  void Change(CUndoRedoManager& ioHistory, UndoByteClient& ioClient, const std::string& inState) {
    CUndoRedoAction* action = nullptr;
    ASSERT_EQ(ioHistory.PrepareUndo(&action, CFSTR("Change")), 0);
    ioClient.mState = inState;
    UndoRedoActionRecord record;
    record.action = action;
    ASSERT_EQ(ioHistory.DoCommand(kUndoRedoCmd_AddAction, &record), 0);
  }
};


TEST_P(UndoFileCases, EveryStepHasAFileThatGoesWithIt) {
  {
    CUndoRedoManager history;
    UndoByteClient client;
    history.AddUndoRedoClient(&client);
    client.mState = std::string(100000, 'a');  // the state lives on disk, not in memory
    Change(history, client, "b");
    Change(history, client, "c");
    Change(history, client, "d");
    EXPECT_EQ(UndoFiles(), 3u);
    ASSERT_EQ(history.DoUndo(), 0);
    ASSERT_EQ(history.DoUndo(), 0);
    EXPECT_EQ(client.mState, "b");
    EXPECT_EQ(UndoFiles(), 4u);  // the redo snapshot too
    ASSERT_EQ(history.DoRedo(), 0);
    EXPECT_EQ(client.mState, "c");

    // A new step drops the redo tail and the snapshot, and their files.
    Change(history, client, "e");
    EXPECT_EQ(history.CountUndoRedoActions(), 3u);
    EXPECT_EQ(UndoFiles(), 3u);
    ASSERT_EQ(history.DoMultiLevelUndoRedo(0), 0);
    EXPECT_EQ(client.mState, std::string(100000, 'a'));

    // A failed change's step goes at once.
    CUndoRedoAction* action = nullptr;
    ASSERT_EQ(history.PrepareUndo(&action, static_cast<SInt16>(1)), 0);
    EXPECT_EQ(UndoFiles(), 5u);
    ASSERT_EQ(history.DisposeUndoRedoAction(&action), 0);
    EXPECT_EQ(UndoFiles(), 4u);

    ASSERT_EQ(history.DoClearUndoRedoHistory(), 0);
    EXPECT_EQ(UndoFiles(), 0u);
    Change(history, client, "f");
    EXPECT_EQ(UndoFiles(), 1u);
  }
  // The history goes with its files.
  EXPECT_EQ(UndoFiles(), 0u);
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_P(UndoFileCases, ADiskThatCannotTakeTheStepAsksTheUser) {
  CUndoRedoManager history;
  UndoByteClient client;
  history.AddUndoRedoClient(&client);
  client.mState = std::string(70000, 'x');
  FilesTesting::Fault fault;
  fault.op = FilesTesting::Op::Write;
  fault.error = ENOSPC;
  fault.nthCall = 0;  // every write
  FilesTesting::InjectFault(fault);
  TBTest::Alert(2);  // Cancel: the change is abandoned
  CUndoRedoAction* action = nullptr;
  EXPECT_EQ(history.PrepareUndo(&action, CFSTR("Change")), dskFulErr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(action, nullptr);
  EXPECT_EQ(UndoFiles(), 0u);
}

TEST_P(UndoFileCases, WaitingStepsKeepNoFileOpen) {
  // More steps than a process may usually hold files open: the history is bounded by the disk only.
  CUndoRedoManager history;
  UndoByteClient client;
  history.AddUndoRedoClient(&client);
  client.mState = "0";
  constexpr int kSteps = 1200;
  for (int i = 1; i <= kSteps; ++i) Change(history, client, std::to_string(i));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
  EXPECT_EQ(UndoFiles(), static_cast<size_t>(kSteps));

  ASSERT_EQ(history.DoUndo(), 0);
  EXPECT_EQ(client.mState, std::to_string(kSteps - 1));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);  // the redo snapshot waits closed too
  ASSERT_EQ(history.DoMultiLevelUndoRedo(2), 0);
  EXPECT_EQ(client.mState, "2");
  ASSERT_EQ(history.DoMultiLevelUndoRedo(kSteps), 0);
  EXPECT_EQ(client.mState, std::to_string(kSteps));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);

  // A step being recorded stays open until it joins the history.
  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Change")), 0);
  EXPECT_TRUE(action->IsDataStreamOpen());
  EXPECT_EQ(FilesTesting::OpenForkCount(), 1u);
  UndoRedoActionRecord record;
  record.action = action;
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &record), 0);
  EXPECT_FALSE(action->IsDataStreamOpen());
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

}  // namespace tph::test
