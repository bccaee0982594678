// The colour picker's call: the host shows the picker (the desktop's colour dialog, or a test's script).
#include "Toolbox/ColorPicker.h"

#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Qt/TBQtText.h"

Boolean GetColor(Point, ConstStr255Param inPrompt, const RGBColor* inColor, RGBColor* outColor) {
  if (inColor == nullptr || outColor == nullptr) return false;
  const std::string prompt = platform::toolbox::TextOfPascal(inPrompt).toStdString();
  RGBColor chosen = *inColor;
  if (!platform::toolbox::Host().PickColor(prompt, *inColor, &chosen)) return false;
  *outColor = chosen;
  return true;
}
