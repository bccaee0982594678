// The Qt presentation of Navigation dialogs: a non-native QFileDialog for the file and folder dialogs
// (it asks the replace question itself), a QMessageBox for the save-changes and discard-changes
// questions with the platform's buttons.
#pragma once

#include <QDialog>
#include <memory>

#include "Toolbox/TBHost.h"

namespace platform::toolbox {

std::unique_ptr<QDialog> MakeNavDialog(const TBNavRequest& inRequest, QWidget* inParent);
// The answer of a dialog made by MakeNavDialog once it finished with that result; a custom area shown in
// the dialog goes back to its own window.
TBNavAnswer NavAnswerOf(const TBNavRequest& inRequest, QDialog& inDialog, int inResult);

}  // namespace platform::toolbox
