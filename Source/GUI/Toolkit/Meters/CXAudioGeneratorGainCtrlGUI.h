// The gain strip of a generator: the strip controller bound to the controls it finds in a nib under a
// root view, in place of their placeholders (each optional):
//   "PctS" 10152 / 10153   the left / right gain fader, with its value field "flEc" 10154 / 10155
//   "Vmtr" 10150 / 10151   the level bars        "VmpV" 10156 / 10157   their peak readouts
//   "VmtP" 10160 / 10161   the clip lights
// The faders and bars share the decibel table of the strips; a fader at its bottom shows "-INF" and
// returns to 0 dB when the user resets it.
//
// A fader's move becomes the generator's gain command (104 left, 105 right, the strip told too, so that
// the fader takes its position from the echo): the bottom is silence (gain 0). When the other channel is
// to follow (the link flag, inverted by Shift), the other fader moves by the same ratio (to the table's
// -96 dB at most at its bottom), or with Option takes exactly the same gain. A drag's start and end (102
// / 103, 106 / 107) open and close the gain gesture of the channel dragged. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"

class CXAudioGeneratorGainCtrlGUI : public CAudioGeneratorGUI {
public:
  CXAudioGeneratorGainCtrlGUI();
  ~CXAudioGeneratorGainCtrlGUI() override;

  // The controls made under the root, in place of those of its placeholders that are there: "nilP" for
  // a null root, the creator's code when a control cannot be made; else 0.
  virtual SInt32 FinishCreate(HIViewRef inRoot);
  // "nilP" without a generator; else the readouts and clip lights bound to it too, and each fader shows
  // its channel's gain.
  SInt16 SetManagerSelf() override;
  // 102 / 103 and 106 / 107 the gesture's commands, 104 / 105 (SliderValueMsg*) the gain commands: the
  // answer of the last command sent, 0 when none was. Other messages go to the base receiver.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

private:
  SInt16 MoveGain(UInt16 inChannel, const void* inSliderMsg);
};

// The placeholders' IDs.
enum : SInt32 {
  kGainStripLeftFaderID = 10152,
  kGainStripRightFaderID = 10153,
  kGainStripLeftFieldID = 10154,
  kGainStripRightFieldID = 10155,
  kGainStripLeftBarID = 10150,
  kGainStripRightBarID = 10151,
  kGainStripLeftReadoutID = 10156,
  kGainStripRightReadoutID = 10157,
  kGainStripLeftLightID = 10160,
  kGainStripRightLightID = 10161
};
