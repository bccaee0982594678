// The record transport of a recorder document (pause, record, stop, add marker): a transport bar whose
// buttons stand in the recorder windows' nib ("AudioInputOutput") as placeholders:
//
//   'tBtn' 10108  pause       (132)        'cBtn' 10102  stop        (123)
//   'tBtn' 10105  record      (124)        'cBtn' 10106  add marker  (142)
//
// A missing placeholder leaves its button out. Record released while paused resumes the recording (124),
// released otherwise stops (123); pressed while paused it sends nothing. A pause keeps the record button
// lit, so that releasing the pause records on. Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CXTransportUserGUI.h"
#include "Toolbox/Controls.h"

enum : SInt32 {
  kCXRecCtrlPauseID = 10108,
  kCXRecCtrlRecordID = 10105,
  kCXRecCtrlStopID = 10102,
  kCXRecCtrlAddMarkerID = 10106,
};

class CXAudioGeneratorRecCtrlGUI : public CXTransportUserGUI {
public:
  CXAudioGeneratorRecCtrlGUI();
  ~CXAudioGeneratorRecCtrlGUI() override;

  // The buttons made in place of their placeholders below the root, each heard: "nilP" for a null root.
  virtual SInt32 FinishCreate(ControlRef inRoot);
  // 124 as above (nothing without a transport; the sender told); the rest the transport bar's.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Record lit (receiving stopped), then the transport bar's pause.
  SInt16 DoPause() override;

  CXButton* GetAddMarkerButton() const { return mAddMarkerButton; }

private:
  CXButton* mAddMarkerButton = nullptr;  // a subview
};
