/*
 * Shared workings of the preference panes: standing in for a placeholder view, filling the
 * controls from a record and sending changes to it. FinishCreate takes over the placeholder's
 * subviews and ID and has the subclass build its controls; SetManagerSelf makes sure of that
 * before it loads them. User actions enter through ListenToMessageFromController, pass to the
 * subclass's HandleMessage and leave through Send. These three entry points run inside
 * CXReportFailures, so the hooks they call may throw and the caller gets a result code.
 */
#include "Application/PrefsDialog/CXPrefPaneView.h"

#include <new>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Objects/CManager.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Files/FSRefURL.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"

CXPrefPaneView::CXPrefPaneView(HIViewRef inView, OSType inSignature) : CXView(inView), mSignature(inSignature) {}

CXPrefPaneView::~CXPrefPaneView() = default;

CXPrefPaneView::LoadingScope::LoadingScope(CXPrefPaneView& inPane, bool inStop) : mPane(inPane), mStopped(inStop) {
  if (mStopped) mPane.StopReceiving();
}

// Runs also when LoadControls throws, so a failed load does not leave the pane deaf.
CXPrefPaneView::LoadingScope::~LoadingScope() {
  if (mStopped) mPane.StartReceiving();
}

SInt32 CXPrefPaneView::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXPrefPaneView::FinishCreate()", [&]() -> SInt32 {
    // SetManagerSelf passes null, which skips the move and only builds. The pane's own view as
    // placeholder is skipped too, since it would end up hidden and without its ID.
    if (inPlaceholder != nullptr && inPlaceholder != GetViewRef()) {
      // The pane stands for its placeholder from now on: the same ControlID, the same controls.
      HIViewID id{};
      ThrowIfOSStatus_(HIViewGetID(inPlaceholder, &id));
      // The controls must move before BuildControls runs, because FindInPane searches only from
      // the pane's view down.
      ThrowIfOSStatus_(AddAllSubviewsFromView(inPlaceholder));
      // The placeholder gives up its ID before the pane takes it, so that no two views share one
      // and a search by ID cannot find the hidden view.
      ThrowIfOSStatus_(HIViewSetID(inPlaceholder, HIViewID{0, 0}));
      ThrowIfOSStatus_(HIViewSetID(GetViewRef(), id));
      HIViewSetVisible(inPlaceholder, false);
    }
    if (mBuilt) return 0;
    const SInt32 err = BuildControls();
    if (err != 0) {
      // Drops what was wrapped before the error; mBuilt stays false, so the next call builds from
      // the start.
      mWrappers.clear();
      return err;
    }
    mBuilt = true;
    return 0;
  });
}

SInt16 CXPrefPaneView::CodeWithoutRecord() const { return static_cast<SInt16>(err_NilPointer); }

SInt16 CXPrefPaneView::SetManagerSelf() {
  if (GetManager() == nullptr) return CodeWithoutRecord();
  const SInt32 result = CXReportFailures("CXPrefPaneView::SetManagerSelf()", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate(nullptr));
    // A manager can be set and still offer no record data. LoadControls in the subclasses relies
    // on this test.
    ThrowIfNot_(HasRecordData(), err_NilPointer);
    LoadingScope loading(*this, StopsReceivingWhileLoading());
    LoadControls();
    return 0;
  });
  return static_cast<SInt16>(result);
}

// The closure's result carries only errors, so whether the message was handled travels in a
// captured variable. A message not handled goes on to the base class; one that failed does not.
SInt16 CXPrefPaneView::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (GetManager() == nullptr) return CPrefManagerGUI::ListenToMessageFromController(inMessage, ioParam);
  bool handled = false;
  const SInt32 result = CXReportFailures("CXPrefPaneView::ListenToMessageFromController()", [&]() -> SInt32 {
    handled = HandleMessage(inMessage, ioParam);
    return 0;
  });
  if (result != 0) return static_cast<SInt16>(result);
  return handled ? SInt16{0} : CPrefManagerGUI::ListenToMessageFromController(inMessage, ioParam);
}

SInt16 CXPrefPaneView::ListenFromManager(SInt32, const void*) { return 0; }

ControlRef CXPrefPaneView::FindInPane(OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(GetViewRef(), HIViewID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

CXView* CXPrefPaneView::MakeInPlaceOf(ControlRef inPlaceholder, CXView* (*inMake)(ControlRef, SInt32*)) {
  HIViewID id{};
  ThrowIfOSStatus_(HIViewGetID(inPlaceholder, &id));
  SInt32 err = 0;
  CXView* view = inMake(inPlaceholder, &err);
  // A maker that gives neither a view nor a code still fails with a code other than 0.
  if (view == nullptr) Throw_(err != 0 ? err : SInt32(err_NilPointer));
  // The view answers to the placeholder's ID from now on; the placeholder keeps none.
  ThrowIfOSStatus_(HIViewSetID(inPlaceholder, HIViewID{0, 0}));
  ThrowIfOSStatus_(view->SetHIViewID(id));
  // The view reports its changes under its own control ID: one placed at ID 2000 sends message
  // 2000, which HandleMessage can switch on.
  view->SetValueMessage(id.id);
  return view;
}

CXEditNumCntrl* CXPrefPaneView::ReplaceNumericField(SInt32 inID, SInt32 inMinimum, SInt32 inMaximum) {
  auto* field = ReplacePlaceholder<CXEditNumCntrl, CXEditNumCntrlPrms>(kCXTextControlKind, inID);
  if (field == nullptr) return nullptr;
  field->SetMinMax(inMinimum, inMaximum);
  {
    // Building reports nothing.
    LoadingScope quiet(*this, true);
    field->SetValue(SInt32{0}, 1);
  }
  // The arrows are optional: they are looked up under the field's own ID with signature 'larr',
  // and a field without them works alone.
  if (ControlRef arrows = FindInPane('larr', inID)) ThrowIfOSStatus_(field->SetLittleArrowsControl(arrows));
  return field;
}

void CXPrefPaneView::Send(ENotify inForm, SInt32 inCommand, void* ioValue) {
  CManager* record = GetManager();
  if (record == nullptr) return;
  // The record's answer is its own: a refusal leaves it as it was.
  if (inForm == ENotify::All) {
    record->DoCommand(inCommand, ioValue);
  } else {
    // The pane's GUI ID names the sender; the last argument alone tells AllByID from Others.
    record->DoCommand(GetGUIID(), inCommand, ioValue, true, inForm == ENotify::AllByID);
  }
}

void CXPrefPaneView::SendValue(const CXControlWrapper* inControl, SInt32 inCommand, ENotify inForm) {
  if (inControl == nullptr) return;
  SInt32 value = inControl->GetValue();
  Send(inForm, inCommand, &value);
}

void CXPrefPaneView::SendValue(CXView* inView, SInt32 inCommand, ENotify inForm, SInt32 inFactor) {
  if (inView == nullptr) return;
  // The factor turns the shown unit into the record's: a field at 3 with factor 1000 sends 3000.
  // The product must fit in 32 bits.
  SInt32 value = inView->GetValue() * inFactor;
  Send(inForm, inCommand, &value);
}

// Reduces a control to 0 or 1: a value of 2 also gives 1, and a missing control counts as off.
SInt32 CXPrefPaneView::OnOff(const CXControlWrapper* inControl) {
  return inControl != nullptr && inControl->GetValue() != 0 ? 1 : 0;
}

SInt32 CXPrefPaneView::AskForFolder(NavOpenCallback inChoose, const FSRef* inCurrent, CFStringRef inMessageKey,
                                    CFStringRef inTitleKey, CXFileNavigationClient* inClient) {
  auto* nav = new (std::nothrow) CXNavFileUtilities;
  if (nav == nullptr) return err_NilPointer;
  if (inCurrent != nullptr) {
    // inCurrent is const, so the dialog is handed the address of a copy.
    FSRef folder = *inCurrent;
    nav->SetDefaultLocation(&folder);
  }
  CFStringRef message = CResourceUtilities::GetStringByID(CFSTR("Localizable"), inMessageKey);
  CFStringRef title = CResourceUtilities::GetStringByID(CFSTR("Localizable"), inTitleKey);
  // The dialog owns the object from here on, shown or not.
  const SInt32 err = nav->AskChooseFolder(inChoose, nullptr, nullptr, GetOwner(), inClient, nullptr, message, title);
  // These are this method's own references, released whether or not the dialog came up. CFRelease
  // does not accept null, hence the tests.
  if (message != nullptr) CFRelease(message);
  if (title != nullptr) CFRelease(title);
  return err;
}

// outFolder is already filled when the URL names a file, so callers must go by the result and not
// by the reference.
SInt32 CXPrefPaneView::FolderOfURL(CFURLRef inURL, FSRef* outFolder) {
  if (!CFURLGetFSRef(inURL, outFolder)) return fnfErr;
  if (!CXFileUtilities::FSRefIsFolder(outFolder)) return err_AssertFailed;
  return 0;
}
