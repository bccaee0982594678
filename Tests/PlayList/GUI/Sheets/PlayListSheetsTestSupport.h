// What the suites of the PlayList's sheets share: a real PlayList of regions over WAVE files of the
// sandbox, with an undo history, that logs every command it is sent (with its value or text record), shown
// on an editor-sized document window with a recording document handler; the editor sheets' helpers (the
// sheet shown, a button pressed, the view over a placeholder and its text, screenshots).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Core/Undo/CUndoRedoAction.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/SheetTestSupport.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/PlayListTestSupport.h"

namespace tph::test {

// One command the PlayList was sent: its values or its text.
struct SentCommand {
  SInt32 command = 0;
  SInt32 id = 0;
  double value = 0, value2 = 0;
  std::string text;
  bool operator==(const SentCommand&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SentCommand& c) {
  return out << "{" << c.command << ", " << c.id << ", " << c.value << ", " << c.value2 << ", \"" << c.text << "\"}";
}

// The commands sent as expected: the same commands, IDs and texts, the values within 1e-4.
inline void ExpectSent(const std::vector<SentCommand>& inSent, const std::vector<SentCommand>& inExpected) {
  ASSERT_EQ(inSent.size(), inExpected.size()) << "its own filling raises nothing more";
  for (size_t i = 0; i < inSent.size(); ++i) {
    EXPECT_EQ(inSent[i].command, inExpected[i].command);
    EXPECT_EQ(inSent[i].id, inExpected[i].id);
    EXPECT_NEAR(inSent[i].value, inExpected[i].value, 1e-4);
    EXPECT_NEAR(inSent[i].value2, inExpected[i].value2, 1e-4);
    EXPECT_EQ(inSent[i].text, inExpected[i].text);
  }
}

// The commands whose record is a name record; every other command with a record is read as values.
inline bool IsNameCommand(SInt32 inCommand) {
  return inCommand == kPlayListCmd_SetRegionName || inCommand == kPlayListCmd_SetRegionComment || inCommand == 166 ||
         inCommand == kPlayListCmd_SetCDTrackComment || inCommand == kPlayListCmd_SetCDTrackISRC;
}

// The commands of a sheet: those that take a value or name record, and the sheets' own notices.
inline bool IsSheetCommand(SInt32 inCommand) {
  return (inCommand >= 164 && inCommand <= 172) || (inCommand >= 186 && inCommand <= 210);
}

class CLoggedPlayList : public CPlayList {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    if (mLogging && IsSheetCommand(inCommand)) {
      SentCommand sent;
      sent.command = inCommand;
      if (ioParam != nullptr && IsNameCommand(inCommand)) {
        const auto* name = static_cast<const CPlayList::TrackNameParams*>(ioParam);
        sent.id = name->id;
        sent.text = cftest::UTF8(name->text);
      } else if (ioParam != nullptr) {
        const auto* values = static_cast<const CPlayList::TrackValueParams*>(ioParam);
        sent = {inCommand, values->id, values->value, values->value2, {}};
      }
      mSent.push_back(sent);
    }
    return CPlayList::DoCommandSelf(inCommand, ioParam);
  }
  std::vector<SentCommand> mSent;
  bool mLogging = true;
};

// The editor sheets' helpers, reached from another fixture.
class SheetHelpers : public editor_test::SheetTest {
public:
  using SheetTest::ExpectSheetLayout;
  using SheetTest::Press;
  using SheetTest::SaveScreenshots;
  using SheetTest::SetUp;
  using SheetTest::Shown;
  using SheetTest::TearDown;
  using SheetTest::TextOf;
  using SheetTest::ViewOver;
  WindowRef Parent() const { return mParent; }
  editor_test::CRecordingHandler& Handler() { return mHandler; }
  void TestBody() override {}
};

class PlayListSheetTest : public PlayListSandbox {
protected:
  void SetUp() override {
    PlayListSandbox::SetUp();
    TBTest::Reset();
    ASSERT_EQ(mPlayList.Initialize(0, 8192, 1), 0);
    ASSERT_EQ(mHistory.AddUndoRedoClient(&mPlayList), 0);
    mSheets.SetUp();
  }
  void TearDown() override {
    mSheets.TearDown();
    mHistory.DoClearUndoRedoHistory();
    mHistory.RemoveUndoRedoClient(&mPlayList);
    mPlayList.mLogging = false;
    Empty(mPlayList, mPlayers);
    PlayListSandbox::TearDown();
  }
  // A region of a new file of that many frames, appended; its ID.
  SInt32 Region(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100) {
    FSRef ref = MakeWave("home/" + inName + ".wav", inFrames, inRate);
    auto* player = new CAudioTrackItem();
    EXPECT_EQ(player->Initialize(&ref, 0, 1024), 0);
    mPlayers.push_back(player);
    CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(mPlayList.DoAddPlayListTrack(&request), 0);
    return request.GetTrackRef() ? request.GetTrackRef()->GetAudioTrackItemID() : -1;
  }
  std::string StepName(UInt32 inIndex) {
    CUndoRedoAction* step = mHistory.GetUndoRedoAction(inIndex);
    if (!step) return "(none)";
    ConstStringPtr name = step->GetUndoName();
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  // What the sheet sent since the last look.
  std::vector<SentCommand> Sent() { return std::exchange(mPlayList.mSent, {}); }
  std::vector<SInt32> SentCommands() {
    std::vector<SInt32> out;
    for (const SentCommand& c : Sent()) out.push_back(c.command);
    return out;
  }
  std::string Text(CXWindow& inSheet, SInt32 inID) { return SheetHelpers::TextOf(inSheet, inID); }
  // The user types into a field: the field takes the text (or the value) and tells its receivers.
  static void TypeText(CXView* inField, const std::string& inText) {
    ASSERT_NE(inField, nullptr);
    CFStringRef text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inText.data()),
                                               CFIndex(inText.size()), kCFStringEncodingUTF8, false);
    if (text == nullptr)  // bytes that are no UTF-8 arrive as the desktop decodes them, each a Latin-1 letter
      text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inText.data()), CFIndex(inText.size()),
                                     kCFStringEncodingISOLatin1, false);
    inField->SetDescriptor(text);
    if (text) CFRelease(text);
    inField->BroadcastValueMessage();
  }
  // A decimal field tells its receivers of a change itself; the others are told as the user's entry does.
  static void TypeValue(CXEditNumCntrl* inField, double inValue) {
    ASSERT_NE(inField, nullptr);
    inField->SetValue(inValue, 0);
    if (dynamic_cast<CXFloatEditCntrl*>(inField) == nullptr) inField->BroadcastValueMessage();
    TBTest::RunUntilIdle();
  }
  // The view of the field in front of its placeholder, as its class.
  template <class TView>
  static TView* Field(CXWindow& inSheet, SInt32 inID, OSType inSignature = 'TxCT') {
    return dynamic_cast<TView*>(SheetHelpers::ViewOver(inSheet, inSignature, inID));
  }
  // A wrapped control of the sheet clicked (a check box toggles, a button presses).
  static void Click(CXWindow& inSheet, SInt32 inID, OSType inSignature = 'plTk') {
    ControlRef control = inSheet.FindControlByID(inSignature, inID);
    ASSERT_NE(control, nullptr) << inID;
    TBTest::Advance(1.0);  // apart from the click before: not a double click
    TBTest::Click(control);
    TBTest::RunUntilIdle();
  }
  static bool Enabled(CXWindow& inSheet, SInt32 inID, OSType inSignature = 'plTk') {
    ControlRef control = inSheet.FindControlByID(inSignature, inID);
    return control != nullptr && IsControlEnabled(control);
  }
  static SInt32 ValueOf(CXWindow& inSheet, SInt32 inID, OSType inSignature = 'plTk') {
    ControlRef control = inSheet.FindControlByID(inSignature, inID);
    return control != nullptr ? GetControl32BitValue(control) : -1;
  }
  static std::string StaticText(CXWindow& inSheet, SInt32 inID) {
    ControlRef control = inSheet.FindControlByID('plTk', inID);
    if (control == nullptr) return "<none>";
    CXStaticTextWrapper text(control);
    CFStringRef shown = text.GetDescriptor();
    std::string utf8 = cftest::UTF8(shown);
    if (shown) CFRelease(shown);
    return utf8;
  }

  CLoggedPlayList mPlayList;
  CUndoRedoManager mHistory;
  std::vector<CAudioTrackItem*> mPlayers;
  SheetHelpers mSheets;
};

}  // namespace tph::test
