// The row of transport controls of a window that plays one generator (the editor window on the file's
// player, the PlayList window, the preview of an offline effect): the transport bar of the toolkit
// bound to the buttons it finds in the window's nib, a playback-rate fader and the cycle state shown on
// the cycle button. Every control is optional; a placeholder the nib lacks gives no control.
//
//   'tBtn' 10110 scrub (130)            'cBtn' 10101 previous marker (137)   'tBtn' 10103 reverse play (122)
//   'cBtn' 10104 stop (123)             'cBtn' 10107 next marker (136)       'tBtn' 10105 play (121)
//   'pBtn' 10102 fast backward (127 at the press, 128 at the release inside)
//   'pBtn' 10106 fast forward (125, 126)                                     'tBtn' 10111 cycle (131)
//   'PctS' 10113 the rate fader (message 10113; elastic, springing back to the middle)
//
// The rate fader asks the generator for the rate 2 x its position (command 148, the middle is 1.0), and
// follows every 148 the generator broadcasts (position = rate x 0.5, no message). Only a file player
// reads 148 as its rate: bound to any other generator the fader is hidden and sends nothing.
//
// Made by its window after the window's views: the constructor, FinishCreate with the window's root
// view, then SetManager with the generator. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CXTransportUserGUI.h"
#include "Toolbox/Controls.h"

class CAudioFilePlayer;
class CXPictureSlider;

enum : SInt32 { kPlayCtrlRateFaderMsg = 10113, kPlayCtrlRateCmd = 148 };

class CXAudioGeneratorPlayCtrlGUI : public CXTransportUserGUI {
public:
  CXAudioGeneratorPlayCtrlGUI();
  ~CXAudioGeneratorPlayCtrlGUI() override;

  // The controls of the table under the root: "nilP" for a null root, the creator's code when a control
  // cannot be made (traced as " CXAudioGeneratorPlayCtrlGUI::FinishCreate() FAILED"); else 0.
  virtual SInt32 FinishCreate(HIViewRef inRoot);

  // 10113 (the fader's SliderValueMsg*, its first field the position): 148 with 2 x the position to a
  // bound file player, the GUIs told, this one too; 0. Other messages go to the transport bar.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 148 (float* rate) from a file player: the fader shows rate x 0.5. Others go to the transport bar.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The cycle button shows the flag without sending 131 back.
  SInt16 DoTurnCycleON(UInt8 inOn) override;
  // The transport bar's binding; the fader shown only on a file player (at the player's rate).
  SInt16 SetManagerSelf() override;

  CXPictureSlider* GetRateSlider() const { return mRateSlider; }

private:
  // The bound generator when it is a file player.
  CAudioFilePlayer* GetFilePlayer() const;

  CXPictureSlider* mRateSlider = nullptr;
};
