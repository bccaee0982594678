/*
 * Builds the preferences dialog, binds its panes to their records and runs it modally.
 * ExecuteDialog sets the order: pane classes registered, window and tab handler made, panes bound
 * by Initialize, and only then the window shown. Failures thrown as LException end in FinishCreate
 * or Initialize, which log them and return the code, so ExecuteDialog needs only to test results.
 * The dialog object lives for one run; gDefaultPanelID carries the shown tab over to the next.
 */
#include "Application/PrefsDialog/CXPreferencesDLG.h"

#include <new>

#include "Application/Preferences/CAppPreference.h"
#include "Application/PrefsDialog/CXGeneralTphPrefGUI.h"
#include "Application/PrefsDialog/CXTphAudioPrefGUI.h"
#include "Application/PrefsDialog/CXTphEditorPrefGUI.h"
#include "Application/PrefsDialog/CXTphNetworkPrefGUI.h"
#include "Application/PrefsDialog/CXTphPlugInsPrefGUI.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Toolbox/Controls.h"
#include "Toolbox/MacWindows.h"

SInt16 gDefaultPanelID = 1;

namespace {

// Length-prefixed, as CXTabHandler::Initialize expects: element 0 is the count and element n the
// container of tab n. Another tab needs its ID appended and the 6 raised to 7.
const SInt32 kPaneContainers[] = {6, 2001, 2002, 2003, 2004, 2005, 2006};

// The pane of that class in the window: the view there, or one made in place of the nib's placeholder.
template <class T>
CManagerGUI* PaneInWindow(ControlRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (inRoot == nullptr || HIViewFindByID(inRoot, HIViewID{inSignature, inID}, &found) != noErr || found == nullptr) {
    return nullptr;
  }
  CXView* view = CXView::GetXViewRef(found);
  if (view == nullptr) {
    SInt32 err = 0;
    view = CXViewCreator<T>::Create(found, nullptr, 1, &err);
    // A null view may come with err still 0; err_NilPointer then takes its place, so that the
    // throw carries a failure code.
    if (view == nullptr) Throw_(err != 0 ? err : SInt32(err_NilPointer));
  }
  // Null when the view found there is of another class; Initialize turns that null into an error
  // with ThrowIfNil_.
  return dynamic_cast<T*>(view);
}

}  // namespace

CXPreferencesDLG::CXPreferencesDLG(CFStringRef inWindowName) : CXDialog(inWindowName, CFSTR("ApplicationDLGs")) {}

CXPreferencesDLG::~CXPreferencesDLG() = default;

OSStatus CXPreferencesDLG::FinishCreate() {
  try {
    const OSStatus err = CXDialog::FinishCreate();
    if (err != noErr) return err;
    ControlRef tabs = FindControlByID(kCXPreferencesDLGSignature, kCXPreferencesTabControlID);
    ThrowIfNil_(tabs);
    // The nothrow form gives null when memory runs out, which the next line turns into the same
    // LException path as a missing tab control.
    mTabHandler.reset(new (std::nothrow) CXTabHandler(tabs));
    ThrowIfNil_(mTabHandler);
    return noErr;
  } catch (const LException& error) {
    DoErrorDebug("CXPreferencesDLG::FinishCreate FAILED", error.GetErrorCode());
    return error.GetErrorCode();
  }
}

CXTessaphonPrefDLG::CXTessaphonPrefDLG() : CXPreferencesDLG(CFSTR("CXPreferencesDLG")) {}

CXTessaphonPrefDLG::~CXTessaphonPrefDLG() {
  // Runs for OK, Cancel and failed openings alike. The handler is a base class member and so still
  // exists here; it is null when the base FinishCreate did not get that far, and the remembered
  // tab then stays as it was.
  if (mTabHandler != nullptr) gDefaultPanelID = static_cast<SInt16>(mTabHandler->GetValue());
}

OSStatus CXTessaphonPrefDLG::FinishCreate() {
  try {
    const OSStatus err = CXPreferencesDLG::FinishCreate();
    if (err != noErr) return err;
    if (mTabHandler != nullptr) {
      // Must come before Initialize, which reads the control's value to choose the container: with
      // gDefaultPanelID 3, container 2003 is the one shown.
      mTabHandler->SetValue(gDefaultPanelID);
      const SInt16 tabErr = mTabHandler->Initialize(kPaneContainers, kCXPreferencesDLGSignature);
      if (tabErr != 0) return tabErr;
    }
    return noErr;
  } catch (const LException& error) {
    DoErrorDebug("CXTessaphonPrefDLG::FinishCreate FAILED", error.GetErrorCode());
    return error.GetErrorCode();
  }
}

SInt32 CXTessaphonPrefDLG::Initialize(CTphPrefManagerGUI::TphPrefManagerData* inData) {
  if (inData == nullptr) return err_NilPointer;
  try {
    ControlRef root = GetRootControl();
    struct Pane {
      CManagerGUI* (*find)(ControlRef, OSType, SInt32);
      OSType signature;
      SInt32 id;
      CAppPreference* record;
    };
    // Both editor panes get the same record, and network and plug-ins share the number 6003, so
    // only the signature tells those two apart.
    const Pane panes[] = {
        {PaneInWindow<CXGeneralTphPrefGUI>, kCXGeneralTphPrefSignature, 6001, inData->general},
        {PaneInWindow<CXTphEditorPrefGUI>, kCXTphEditorPrefSignature, 6002, inData->editor},
        {PaneInWindow<CXTphEditor2PrefGUI>, kCXTphEditor2PrefSignature, 6010, inData->editor},
        {PaneInWindow<CXTphNetworkPrefGUI>, kCXTphNetworkPrefSignature, 6003, inData->network},
        {PaneInWindow<CXTphPlugInsPrefGUI>, kCXTphPlugInsPrefSignature, 6003, inData->plugIns},
        {PaneInWindow<CXTphAudioPrefGUI>, kCXTphAudioPrefSignature, 6005, inData->audio},
    };
    for (const Pane& pane : panes) {
      CManagerGUI* gui = pane.find(root, pane.signature, pane.id);
      ThrowIfNil_(gui);
      const SInt16 err = gui->SetManager(pane.record);
      if (err != 0) return err;
    }
    return 0;
  } catch (const LException& error) {
    DoErrorDebug("CXTessaphonPrefDLG::Initialize FAILED", error.GetErrorCode());
    return error.GetErrorCode();
  }
}

OSStatus CXTessaphonPrefDLG::RegisterPaneClasses() {
  // The braced list is evaluated in full before the loop starts, so all six registrations are
  // attempted even if an early one fails; the first error in list order is returned.
  for (OSStatus err : {CXGeneralTphPrefGUI::RegisterClass(), CXTphEditorPrefGUI::RegisterClass(),
                       CXTphEditor2PrefGUI::RegisterClass(), CXTphNetworkPrefGUI::RegisterClass(),
                       CXTphPlugInsPrefGUI::RegisterClass(), CXTphAudioPrefGUI::RegisterClass()}) {
    if (err != noErr) return err;
  }
  return noErr;
}

Boolean CXTessaphonPrefDLG::ExecuteDialog(CTphPrefManagerGUI::TphPrefManagerData* inData) {
  if (RegisterPaneClasses() != noErr) return false;
  std::unique_ptr<CXTessaphonPrefDLG> dialog(new (std::nothrow) CXTessaphonPrefDLG);
  if (dialog == nullptr || dialog->GetWindowRef() == nullptr) return false;
  if (dialog->FinishCreate() != noErr) return false;
  const SInt32 err = dialog->Initialize(inData);
  if (err != 0) {
    DoErrorDebug("CXTessaphonPrefDLG::ExecuteDialog binding the panes FAILED", err);
    return false;
  }
  dialog->Show();
  // Blocks here until the modal loop is ended; the result is read afterwards, while the dialog
  // object still exists.
  const OSStatus loop = RunAppModalLoopForWindow(dialog->GetWindowRef());
  dialog->Hide();
  if (loop != noErr) {
    DoErrorDebug("CXTessaphonPrefDLG::ExecuteDialog FAILED", loop);
    return false;
  }
  return dialog->GetResult() == 1;
}
