/*
 * Runs a short-lived modal dialog: ExecuteDialog creates the object, builds its views, loops until
 * the dialog ends and deletes it on return.
 */
#include "Application/StartUp/CXTestDLG.h"

#include <memory>
#include <new>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

CXTestDLG::CXTestDLG() : CXDialog(CFSTR("CXTestDLG"), CFSTR("Main DLGs")) {}

bool CXTestDLG::ExecuteDialog() {
  std::unique_ptr<CXTestDLG> dialog(new (std::nothrow) CXTestDLG);
  // Checked in this order so that FinishCreate never works on a window that was not loaded.
  if (dialog == nullptr || dialog->GetWindowRef() == nullptr || dialog->Initialize() != 0) return false;
  dialog->Show();
  RunAppModalLoopForWindow(dialog->GetWindowRef());
  dialog->Hide();
  return dialog->GetResult() == 1;
}

OSStatus CXTestDLG::Initialize() { return FinishCreate(); }

OSStatus CXTestDLG::FinishCreate() {
  return CXReportFailures(" CXTestDLG::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDialog::FinishCreate());
    // Turned on before the toggle is made, since the new view needs a parent that accepts
    // subviews.
    ThrowIfOSStatus_(HIViewChangeFeatures(GetRootControl(), kHIViewFeatureAllowsSubviews, 0));
    SInt32 error = 0;
    ControlRef placeholder = FindControlByID(kCXToggleButtonKind, kTestDialogToggleID);
    CXToggleButton* toggle = CXViewCreator<CXToggleButton, CXToggleButtonPrms>::Create(placeholder, nullptr, 1, &error);
    // A null view with a code of 0 would otherwise count as success.
    if (toggle == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    return 0;
  });
}
