// What every pane of the preferences dialog shares: a view of the dialog bound to one preference record
// (a GUI of that record), whose controls are found inside the pane by (signature, ID). Standard controls
// are wrapped (the wrappers are the pane's), the nib's placeholders of the program's own views are
// replaced by those views (they belong to the view hierarchy), and the pane listens to every control
// that reports edits. A control reports a user change as the message equal to its ID; the pane reads
// the control and sends its record one command.
//
// The pane is made in place of its nib placeholder: it takes over the placeholder's ControlID and the
// controls the nib put inside it. Its controls are built once, at the first FinishCreate. Loading a
// record (SetManagerSelf) sets every control that exists from the record's data with receiving stopped,
// so that the values set do not come back as edits; a control the nib lacks is skipped. Without a
// record the messages go to the time-poll receiver's handler. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Core/Files/CXFileNavigationClient.h"
#include "Core/Projects/CPrefManagerGUI.h"
#include "Files/Files.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Views/CXView.h"

class CXEditNumCntrl;

class CXPrefPaneView : public CPrefManagerGUI, public CXView {
public:
  ~CXPrefPaneView() override;

  // The pane's signature as both signature and kind.
  ControlKind GetKind() override { return ControlKind{mSignature, mSignature}; }
  // With the placeholder the pane was made in place of: its ControlID and the views inside it become the
  // pane's. Then, once, the pane's controls are built; a failure is the result (the controls built so far
  // are dropped, and the next call builds again).
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // Without a record CodeWithoutRecord(); then FinishCreate, the record's data ("nilP" without), the
  // controls loaded.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  virtual SInt16 Initialize() { return 0; }

  // The stopped-receiving state while the record is loaded.
  class LoadingScope {
  public:
    LoadingScope(CXPrefPaneView& inPane, bool inStop);
    ~LoadingScope();
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

  private:
    CXPrefPaneView& mPane;
    bool mStopped;
  };

protected:
  CXPrefPaneView(HIViewRef inView, OSType inSignature);
  using CXView::Initialize;

  // The pane's own parts: its controls found and made, the record's data, the controls set from it, and
  // the messages of its table (false: not one of them, the base handler takes it).
  virtual SInt32 BuildControls() = 0;
  virtual bool HasRecordData() = 0;
  virtual void LoadControls() = 0;
  virtual bool HandleMessage(SInt32 inMessage, void* ioParam) = 0;
  // What SetManagerSelf answers without a record ("nilP"), and whether loading stops receiving (yes).
  virtual SInt16 CodeWithoutRecord() const;
  virtual bool StopsReceivingWhileLoading() const { return true; }

  // The control (signature, ID) inside the pane; null when there is none.
  ControlRef FindInPane(OSType inSignature, SInt32 inID);
  // A standard control of the pane's signature wrapped as W, owned by the pane and listened to unless
  // told otherwise; null when the nib has no such control.
  template <class W = CXControlWrapper>
  W* Wrap(SInt32 inID, bool inListen = true) {
    ControlRef control = FindInPane(mSignature, inID);
    if (control == nullptr) return nullptr;
    auto wrapper = std::make_unique<W>(control);
    W* result = wrapper.get();
    if (inListen) result->AddReceiver(this);
    mWrappers.push_back(std::move(wrapper));
    return result;
  }
  // The program's view made in place of the placeholder (signature, ID), with its ControlID and a value
  // message equal to the ID, listened to; null when the nib has no such placeholder; a view that cannot
  // be made throws its code.
  template <class T, class TPrms>
  T* ReplacePlaceholder(OSType inSignature, SInt32 inID) {
    ControlRef placeholder = FindInPane(inSignature, inID);
    if (placeholder == nullptr) return nullptr;
    T* view = static_cast<T*>(MakeInPlaceOf(placeholder, [](ControlRef inPlaceholder, SInt32* outErr) -> CXView* {
      return CXViewCreatorFor<T, TPrms>(inPlaceholder, outErr);
    }));
    view->AddReceiver(this);
    return view;
  }
  // A numeric field in place of the "TxCT" placeholder of that ID, with its range, value 0 and the
  // little arrows ("larr", same ID) attached when the nib has them.
  CXEditNumCntrl* ReplaceNumericField(SInt32 inID, SInt32 inMinimum, SInt32 inMaximum);

  // The record's commands: the notify-all form, and the GUI-ID form telling the others, or everyone.
  enum class ENotify { All, Others, AllByID };
  void Send(ENotify inForm, SInt32 inCommand, void* ioValue);
  void SendToAll(SInt32 inCommand, void* ioValue) { Send(ENotify::All, inCommand, ioValue); }
  void SendToOthers(SInt32 inCommand, void* ioValue) { Send(ENotify::Others, inCommand, ioValue); }
  void SendToAllByID(SInt32 inCommand, void* ioValue) { Send(ENotify::AllByID, inCommand, ioValue); }
  // The control's 32-bit value (times the factor) as the command's value; nothing without the control.
  void SendValue(const CXControlWrapper* inControl, SInt32 inCommand, ENotify inForm);
  void SendValue(CXView* inView, SInt32 inCommand, ENotify inForm, SInt32 inFactor = 1);
  // The choose-folder sheet on the pane's window with the pane as client, opening in the folder given
  // (when there is one); the texts are keys of the "Localizable" table. 0 or the dialog's code.
  SInt32 AskForFolder(NavOpenCallback inChoose, const FSRef* inCurrent, CFStringRef inMessageKey,
                      CFStringRef inTitleKey, CXFileNavigationClient* inClient);
  // The folder a sheet's URL names: fnfErr when it names nothing, "asrt" when it is no folder.
  static SInt32 FolderOfURL(CFURLRef inURL, FSRef* outFolder);
  // A check box's value as 0 or 1.
  static SInt32 OnOff(const CXControlWrapper* inControl);
  static SInt32 OnOff(SInt32 inValue) { return inValue != 0 ? 1 : 0; }

  OSType mSignature;

private:
  template <class T, class TPrms>
  static CXView* CXViewCreatorFor(ControlRef inPlaceholder, SInt32* outErr);
  CXView* MakeInPlaceOf(ControlRef inPlaceholder, CXView* (*inMake)(ControlRef, SInt32*));

  std::vector<std::unique_ptr<CXControlWrapper>> mWrappers;
  bool mBuilt = false;
};

// A popup whose item i names the table's value i - 1: the item of a value, the fallback for a value that
// no item names.
template <std::size_t N>
SInt32 ItemOfTableValue(const UInt32 (&inValues)[N], UInt32 inValue, SInt32 inFallback) {
  for (std::size_t at = 0; at < N; ++at)
    if (inValues[at] == inValue) return static_cast<SInt32>(at + 1);
  return inFallback;
}

// A pane of the record class R (which has GetData) and of the concrete class Pane, which names itself
// in kClassName: its view class's ID and registration, and its record.
template <class Pane, class R>
class CXPrefPane : public CXPrefPaneView {
public:
  static CFStringRef GetClassID() { return CXView::MakeClassID(Pane::kClassName); }
  static OSStatus RegisterClass() { return CXView::RegisterViewClass<Pane>(GetClassID()); }

protected:
  CXPrefPane(HIViewRef inView, OSType inSignature) : CXPrefPaneView(inView, inSignature) {}
  R* Record() const { return dynamic_cast<R*>(GetManager()); }
  bool HasRecordData() override { return Record() != nullptr && Record()->GetData() != nullptr; }
};

#include "GUI/Toolkit/Views/CXViewCreator.h"

template <class T, class TPrms>
CXView* CXPrefPaneView::CXViewCreatorFor(ControlRef inPlaceholder, SInt32* outErr) {
  return CXViewCreator<T, TPrms>::Create(inPlaceholder, nullptr, 1, outErr);
}
