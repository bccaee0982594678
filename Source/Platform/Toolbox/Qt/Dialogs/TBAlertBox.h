// The Qt presentation of a standard alert or sheet: a QMessageBox with the kind's icon (48 px), the
// message in bold 13 px, the explanation as the informative text in 11 px, the buttons with their roles
// (item 1 accept, 2 reject, 3 destructive, ordered by the layer's style), Return on the default button,
// Escape on the cancel button, not resizable, 448 px wide.
#pragma once

#include <QMessageBox>
#include <memory>

#include "Toolbox/Dialogs.h"
#include "Toolbox/TBHost.h"

namespace platform::toolbox {

std::unique_ptr<QMessageBox> MakeAlertBox(const TBAlertInfo& inInfo, QWidget* inParent);
// The item (1-3) of a button of a box made by MakeAlertBox; 0 for none.
DialogItemIndex AlertItemOfButton(const QMessageBox& inBox, const QAbstractButton* inButton);

}  // namespace platform::toolbox
