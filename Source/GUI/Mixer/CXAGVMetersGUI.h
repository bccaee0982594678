// The meters of one mixer strip: the left and right level bars, their peak readouts and clip lights,
// found under the strip's view in place of their placeholders (each optional):
//   'Vmtr' 10150 / 10151  the bars   'VmpV' 10156 / 10157  the readouts   'VmtP' 10160 / 10161  the lights
// Not a view: a GUI of the generator whose levels it shows (a slot of a chain, bound by the chain's
// SetAEControlToManagerGUI), which publishes them on the time poll. The readouts and lights are bound to
// the same generator, so that a click on one sends its reset (119) to that generator alone. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "Toolbox/Controls.h"

enum : SInt32 {
  kCXAGVMetersLeftBar = 10150,
  kCXAGVMetersRightBar = 10151,
  kCXAGVMetersLeftReadout = 10156,
  kCXAGVMetersRightReadout = 10157,
  kCXAGVMetersLeftLight = 10160,
  kCXAGVMetersRightLight = 10161,
};

class CXAGVMetersGUI : public CAudioGeneratorGUI {
public:
  CXAGVMetersGUI();
  ~CXAGVMetersGUI() override;

  // The controls under the root, with the strips' decibel table and both bars at 0: "nilP" for a null
  // root, the creator's code when a control cannot be made; else 0.
  virtual SInt32 FinishCreate(ControlRef inRoot);
  // The readouts and lights bound to the same generator (or let go with it). Its code when one refuses.
  SInt16 SetManagerSelf() override;
};
