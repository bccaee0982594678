// One Core Graphics call as a view made it, for tests that check what is drawn without depending on the
// rasteriser or the fonts: the call's name (without the CGContext prefix: "FillRect", "ShowText",
// "SetRGBFillColor" ...), its numeric arguments in order, and its text (the text drawn as UTF-8, the font
// selected).
#pragma once

#include <string>
#include <vector>

struct TBDrawingCall {
  std::string call;
  std::vector<double> args;
  std::string text;
};
