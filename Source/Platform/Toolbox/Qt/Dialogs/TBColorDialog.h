// The colour picker's dialog, as the desktop shows it (the test host renders the same dialog for its
// screenshots): Qt's colour dialog, not the window system's, titled with the prompt.
#pragma once

#include <QColor>
#include <QColorDialog>
#include <memory>
#include <string>

#include "Toolbox/QuickDraw.h"

namespace platform::toolbox {

QColor QtColorOf(const RGBColor& inColor);
RGBColor RGBColorOf(const QColor& inColor);  // 16-bit components
std::unique_ptr<QColorDialog> MakeColorDialog(const std::string& inPrompt, const RGBColor& inColor);

}  // namespace platform::toolbox
