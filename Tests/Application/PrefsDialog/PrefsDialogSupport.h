// What the preferences dialog's tests share: the five real records, each logging the commands it is
// sent with their form; the dialog built from the bundle's nib and bound to them (shown, not run); and
// the user's hands: clicks, pop-up choices, typing into the program's fields through their input
// dialogs, colour picks and folder sheets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Preferences/CGeneralTphPref.h"
#include "Application/Preferences/CTphAudioPref.h"
#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/PrefsDialog/CXGeneralTphPrefGUI.h"
#include "Application/PrefsDialog/CXPreferencesDLG.h"
#include "Application/PrefsDialog/CXTphAudioPrefGUI.h"
#include "Application/PrefsDialog/CXTphEditorPrefGUI.h"
#include "Application/PrefsDialog/CXTphNetworkPrefGUI.h"
#include "Application/PrefsDialog/CXTphPlugInsPrefGUI.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "PrefRecordSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

// A port chooser the panes' tests make in place of the sampler exchange's, counting those alive.
struct CountedChooser : CAppPortChooser {
  explicit CountedChooser(int& ioAlive) : alive(ioAlive) { ++alive; }
  ~CountedChooser() override { --alive; }
  int& alive;
};

// A record's port from a MIDI client's maker, on no device.
struct IdleMIDIPort : CAppMIDIPort {
  SInt16 SelectDevice(UInt16) override { return 0; }
  UInt32 GetSelectedDevice() const override { return 0; }
};

// How a command reached its record: the notify-all form, or the GUI-ID form telling the other GUIs or
// all of them.
enum class Form { All, Others, AllByID, Unnotified };

struct Sent {
  SInt32 command;
  Form form;
  SInt16 result;
  bool operator==(const Sent&) const = default;
};
inline void PrintTo(const Sent& inSent, std::ostream* outStream) {
  static const char* const kForms[] = {"all", "others", "all by ID", "unnotified"};
  *outStream << inSent.command << " (" << kForms[static_cast<int>(inSent.form)] << ", " << inSent.result << ")";
}

template <class Record>
class Logged : public Record {
public:
  SInt16 DoCommand(SInt32 inCommand, void* ioParam) override {
    const SInt16 result = Record::DoCommand(inCommand, ioParam);
    mSent.push_back({inCommand, Form::All, result});
    return result;
  }
  SInt16 DoCommand(UInt32 inSenderID, SInt32 inCommand, void* ioParam, Boolean inNotify,
                   Boolean inIncludeSender) override {
    const SInt16 result = Record::DoCommand(inSenderID, inCommand, ioParam, inNotify, inIncludeSender);
    mSent.push_back({inCommand, !inNotify ? Form::Unnotified : inIncludeSender ? Form::AllByID : Form::Others, result});
    return result;
  }
  // The commands since the last call.
  std::vector<Sent> Take() {
    std::vector<Sent> sent;
    sent.swap(mSent);
    return sent;
  }
  std::vector<Sent> mSent;
};

class PrefsDialogTest : public PrefRecordTest {
protected:
  void SetUp() override {
    PrefRecordTest::SetUp();
    gDefaultPanelID = 1;
    gLastTabIndex = 1;
    ASSERT_EQ(CXTessaphonPrefDLG::RegisterPaneClasses(), noErr);
    mGeneral = std::make_unique<Logged<CGeneralTphPref>>();
    mNetwork = std::make_unique<Logged<CTphNetworkPref>>();
    mEditor = std::make_unique<Logged<CTphEditorPref>>();
    mPlugIns = std::make_unique<Logged<CTphPlugInsPref>>();
    mAudio = std::make_unique<Logged<CTphAudioPref>>();
    // What the preferences manager does before the dialog opens.
    for (CAppPreference* record : Records()) record->CollectData();
  }
  void TearDown() override {
    mDialog.reset();
    mGeneral.reset();
    mNetwork.reset();
    mEditor.reset();
    mPlugIns.reset();
    mAudio.reset();
    PrefRecordTest::TearDown();
  }

  std::vector<CAppPreference*> Records() const {
    return {mGeneral.get(), mNetwork.get(), mEditor.get(), mPlugIns.get(), mAudio.get()};
  }
  CTphPrefManagerGUI::TphPrefManagerData Data() {
    return {mGeneral.get(), mNetwork.get(), mEditor.get(), mPlugIns.get(), mAudio.get()};
  }

  // The dialog bound to the records and shown, on that tab; not run.
  void Open(SInt16 inTab = 1) {
    mDialog = std::make_unique<CXTessaphonPrefDLG>();
    ASSERT_NE(mDialog->GetWindowRef(), nullptr);
    ASSERT_EQ(mDialog->FinishCreate(), noErr);
    CTphPrefManagerGUI::TphPrefManagerData data = Data();
    ASSERT_EQ(mDialog->Initialize(&data), 0);
    mDialog->Show();
    ShowTab(inTab);
  }
  void ShowTab(SInt16 inTab) {
    mDialog->GetTabHandler()->SetValue(inTab);
    mDialog->GetTabHandler()->SelectItemOfTabControl();
  }

  ControlRef Control(OSType inSignature, SInt32 inID) const {
    return mDialog != nullptr ? mDialog->FindControlByID(inSignature, inID) : nullptr;
  }
  SInt32 Value(OSType inSignature, SInt32 inID) const { return GetControl32BitValue(Control(inSignature, inID)); }
  template <class T>
  T* View(OSType inSignature, SInt32 inID) const {
    return dynamic_cast<T*>(CXView::GetXViewRef(Control(inSignature, inID)));
  }
  std::string Text(OSType inSignature, SInt32 inID) const { return TBTest::ControlText(Control(inSignature, inID)); }

  // The user's clicks and choices, handled by the loop as they would be.
  void Click(OSType inSignature, SInt32 inID) {
    ControlRef control = Control(inSignature, inID);
    ASSERT_NE(control, nullptr) << inID;
    TBTest::Click(control);
    TBTest::RunUntilIdle();
  }
  void Choose(OSType inSignature, SInt32 inID, MenuItemIndex inItem) {
    TBTest::Popup(inItem);
    Click(inSignature, inID);
  }
  // Typed into the program's field through the input dialog its double click opens, then confirmed.
  void TypeInto(OSType inSignature, SInt32 inID, const std::string& inText) {
    ControlRef field = Control(inSignature, inID);
    ASSERT_NE(field, nullptr) << inID;
    HIRect frame{};
    HIViewGetBounds(field, &frame);
    TBTest::Advance(1);  // not a third click of an earlier double click
    toolkit_test::WhenModal user([&](WindowRef) {
      TBTest::PressKey(TBTest::Key::kEnd);
      for (size_t i = 0; i < 40; ++i) TBTest::PressKey(TBTest::Key::kBackspace);
      TBTest::Type(inText);
      TBTest::PressKey(TBTest::Key::kReturn);
    });
    TBTest::DoubleClick(field, HIPoint{frame.size.width / 2, frame.size.height / 2});
    TBTest::RunInput();
    TBTest::RunUntilIdle();
    EXPECT_EQ(user.runs, 1) << "no input dialog at " << inID;
  }

  // Every record's commands since the last call, in the order general, network, editor, plug-ins, audio.
  std::vector<Sent> TakeAll() {
    std::vector<Sent> all;
    for (auto* log : {&mGeneral->mSent, &mNetwork->mSent, &mEditor->mSent, &mPlugIns->mSent, &mAudio->mSent}) {
      all.insert(all.end(), log->begin(), log->end());
      log->clear();
    }
    return all;
  }

  std::unique_ptr<Logged<CGeneralTphPref>> mGeneral;
  std::unique_ptr<Logged<CTphNetworkPref>> mNetwork;
  std::unique_ptr<Logged<CTphEditorPref>> mEditor;
  std::unique_ptr<Logged<CTphPlugInsPref>> mPlugIns;
  std::unique_ptr<Logged<CTphAudioPref>> mAudio;
  std::unique_ptr<CXTessaphonPrefDLG> mDialog;
};

}  // namespace tph::test
