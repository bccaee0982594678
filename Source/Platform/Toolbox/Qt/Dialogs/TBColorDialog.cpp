/*
 * Converts between the Toolbox's RGBColor and QColor through QRgba64, so no component is cut to 8
 * bits, and builds a colour dialog that starts at the given colour.
 */
#include "Toolbox/Qt/Dialogs/TBColorDialog.h"

#include <QRgba64>

namespace platform::toolbox {

QColor QtColorOf(const RGBColor& inColor) {
  // Alpha 0xFFFF is fully opaque; RGBColor carries none.
  return QColor(QRgba64::fromRgba64(inColor.red, inColor.green, inColor.blue, 0xFFFF));
}

RGBColor RGBColorOf(const QColor& inColor) {
  const QRgba64 rgba = inColor.rgba64();
  return RGBColor{rgba.red(), rgba.green(), rgba.blue()};
}

std::unique_ptr<QColorDialog> MakeColorDialog(const std::string& inPrompt, const RGBColor& inColor) {
  auto dialog = std::make_unique<QColorDialog>(QtColorOf(inColor));
  dialog->setOption(QColorDialog::DontUseNativeDialog, true);
  if (!inPrompt.empty()) dialog->setWindowTitle(QString::fromStdString(inPrompt));
  return dialog;
}

}  // namespace platform::toolbox
