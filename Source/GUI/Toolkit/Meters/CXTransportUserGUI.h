// The transport button bar of a source that plays (a file player, the editor's sample, a recorder, the
// PlayList): a strip controller whose generator is a CTransportUser. It turns its buttons' messages into
// the transport's commands and shows the transport's state on its buttons. It owns none of the buttons;
// its subclasses find them in a nib, give each its message and hand them over with the setters.
//
// Button messages (ListenToMessageFromController, the parameter points to the button's 32-bit value;
// without a transport bound nothing is sent and the answer is 0):
//   121 / 122 play forward / backward: nothing while a pause button is on, else the same command when
//             the button went on and pause (132) when it went off; the sender is told
//   123 stop   124 record (nothing while paused; off sends stop)   130 scrub (off sends stop)
//   125 to 128 the fast winds, 136 / 137 the next / previous marker: the same number, the sender not told
//             (137 twice while playing when DoDoubleMessage says so)
//   131 cycle: 131 with one byte, 1 when the button went on; the sender not told
//   132 pause: on sends 132; off resumes what the lit button says (play, reverse play, record) or stops
//   142 add marker: 2004 with an empty marker record, then the base receiver's answer
// Every other message goes to the base receiver.
//
// Notifications (ListenFromManager): 121 to 128, 130, 131 (one byte) and 132 set the buttons, with the
// strip's receiving stopped so that showing a state sends nothing; every other message goes to the strip
// controller (meters, gains, on/off). Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"

class CTransportUser;
class CXButton;
class CXPressButton;
class CXToggleButton;

enum : SInt32 { kTransportGUIMsg_AddMarker = 142 };

class CXTransportUserGUI : public CAudioGeneratorGUI {
public:
  CXTransportUserGUI();
  ~CXTransportUserGUI() override;

  // 0 is forward, 1 backward: that play button on and the other off; then record and scrub off (pause as
  // it is). Any other value only turns record and scrub off.
  virtual SInt16 DoPlay(SInt32 inDirection);
  // Play, reverse play, scrub, record and pause off.
  virtual SInt16 DoStop();
  // Record on; play, reverse play, scrub and pause off.
  virtual SInt16 DoRec();
  // Scrub on; play, reverse play, record and pause off.
  virtual SInt16 DoAudioScrub();
  // Pause on; scrub, play and reverse play off (record as it is).
  virtual SInt16 DoPause();
  // The wind buttons shown pressed or released.
  virtual SInt16 DoStartFastForward();
  virtual SInt16 DoStopFastForward();
  virtual SInt16 DoStartFastBackward();
  virtual SInt16 DoStopFastBackward();
  // The transport's cycle changed; nothing here (a subclass shows it).
  virtual SInt16 DoTurnCycleON(UInt8 inOn);
  // Whether "previous marker" is sent twice while playing, so that it leaves a marker just passed; false.
  virtual Boolean DoDoubleMessage();

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // "nilP" without a transport; else the cycle button shows the transport's cycle (receiving stopped).
  SInt16 SetManagerSelf() override;

  // The bound transport; null when none is bound (or the manager has no transport).
  CTransportUser* GetTransportUser() const;

  // The buttons a subclass found (each may be null).
  void SetPlayButton(CXToggleButton* inButton) { mPlayButton = inButton; }
  void SetStopButton(CXButton* inButton) { mStopButton = inButton; }
  void SetReversePlayButton(CXToggleButton* inButton) { mReversePlayButton = inButton; }
  void SetFastForwardButton(CXPressButton* inButton) { mFastForwardButton = inButton; }
  void SetFastBackwardButton(CXPressButton* inButton) { mFastBackwardButton = inButton; }
  void SetNextMarkerButton(CXButton* inButton) { mNextMarkerButton = inButton; }
  void SetPrevMarkerButton(CXButton* inButton) { mPrevMarkerButton = inButton; }
  void SetScrubButton(CXToggleButton* inButton) { mScrubButton = inButton; }
  void SetCycleButton(CXToggleButton* inButton) { mCycleButton = inButton; }
  void SetRecordButton(CXToggleButton* inButton) { mRecordButton = inButton; }
  void SetPauseButton(CXToggleButton* inButton) { mPauseButton = inButton; }

  CXToggleButton* GetPlayButton() const { return mPlayButton; }
  CXButton* GetStopButton() const { return mStopButton; }
  CXToggleButton* GetReversePlayButton() const { return mReversePlayButton; }
  CXPressButton* GetFastForwardButton() const { return mFastForwardButton; }
  CXPressButton* GetFastBackwardButton() const { return mFastBackwardButton; }
  CXButton* GetNextMarkerButton() const { return mNextMarkerButton; }
  CXButton* GetPrevMarkerButton() const { return mPrevMarkerButton; }
  CXToggleButton* GetScrubButton() const { return mScrubButton; }
  CXToggleButton* GetCycleButton() const { return mCycleButton; }
  CXToggleButton* GetRecordButton() const { return mRecordButton; }
  CXToggleButton* GetPauseButton() const { return mPauseButton; }

protected:
  // The command through the transport with the strip's ID, the GUIs told; its answer (0 without one).
  SInt16 SendCommand(SInt32 inCommand, void* ioParam, Boolean inIncludeSender);
  // A present button's value, set while the strip does not receive.
  static void Show(CXButton* inButton, SInt32 inValue);
  static Boolean IsOn(CXButton* inButton);

  // Stops the strip's receiving for its life and restores it after.
  class QuietScope {
  public:
    explicit QuietScope(CReceiver& ioReceiver);
    ~QuietScope();
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

  private:
    CReceiver& mReceiver;
    Boolean mWasReceiving;
  };

  CXToggleButton* mPlayButton = nullptr;
  CXButton* mStopButton = nullptr;
  CXToggleButton* mReversePlayButton = nullptr;
  CXPressButton* mFastForwardButton = nullptr;
  CXPressButton* mFastBackwardButton = nullptr;
  CXButton* mNextMarkerButton = nullptr;
  CXButton* mPrevMarkerButton = nullptr;
  CXToggleButton* mScrubButton = nullptr;
  CXToggleButton* mCycleButton = nullptr;
  CXToggleButton* mRecordButton = nullptr;
  CXToggleButton* mPauseButton = nullptr;
};
