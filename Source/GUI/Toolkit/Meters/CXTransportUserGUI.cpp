/*
 * Sits between a row of buttons and a transport. A button message becomes a transport command in
 * ListenToMessageFromController, which sets no button itself; the state comes back through
 * ListenFromManager, whose Do methods set the buttons. Those methods hold a QuietScope while they
 * do so, since a button changed by code could otherwise send its message and start another
 * command. The transport is looked up from the bound manager at each use, and with none bound no
 * command is sent.
 */
#include "GUI/Toolkit/Meters/CXTransportUserGUI.h"

#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CMarkerManager.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Views/CXButton.h"

namespace {

// A missing parameter reads as 0, the same as a button that went off.
SInt32 ValueOf(const void* inParam) { return inParam != nullptr ? *static_cast<const SInt32*>(inParam) : 0; }

}  // namespace

// Remembers whether the receiver was receiving, so scopes can nest: an inner one finds it stopped
// and leaves it stopped, and only the outermost starts it again.
CXTransportUserGUI::QuietScope::QuietScope(CReceiver& ioReceiver)
    : mReceiver(ioReceiver), mWasReceiving(ioReceiver.IsReceiving()) {
  mReceiver.StopReceiving();
}

CXTransportUserGUI::QuietScope::~QuietScope() {
  if (mWasReceiving) mReceiver.StartReceiving();
}

CXTransportUserGUI::CXTransportUserGUI() = default;

CXTransportUserGUI::~CXTransportUserGUI() = default;

// Null both when no manager is bound and when the bound one is of another type, so callers test
// for null before use.
CTransportUser* CXTransportUserGUI::GetTransportUser() const { return dynamic_cast<CTransportUser*>(mManager); }

// Does not stop the receiving itself; the caller has to hold a QuietScope around it.
void CXTransportUserGUI::Show(CXButton* inButton, SInt32 inValue) {
  if (inButton != nullptr) inButton->SetValue(inValue, 0);
}

Boolean CXTransportUserGUI::IsOn(CXButton* inButton) { return inButton != nullptr && inButton->GetValue() != 0; }

// Passes the strip's own ID as the sender, which inIncludeSender then includes in or leaves out of
// the notification. An answer of 0 can also mean that there was no transport.
SInt16 CXTransportUserGUI::SendCommand(SInt32 inCommand, void* ioParam, Boolean inIncludeSender) {
  CTransportUser* transport = GetTransportUser();
  if (transport == nullptr) return 0;
  return transport->DoCommand(mGUIID, inCommand, ioParam, true, inIncludeSender);
}

SInt16 CXTransportUserGUI::DoPlay(SInt32 inDirection) {
  const QuietScope quiet(*this);
  if (inDirection == 0 || inDirection == 1) {
    Show(mPlayButton, inDirection == 0 ? 1 : 0);
    Show(mReversePlayButton, inDirection == 1 ? 1 : 0);
  }
  Show(mRecordButton, 0);
  Show(mScrubButton, 0);
  return 0;
}

// The wind buttons are not touched here; they go off through their own stop notifications.
SInt16 CXTransportUserGUI::DoStop() {
  const QuietScope quiet(*this);
  for (CXButton* button : {static_cast<CXButton*>(mPlayButton), static_cast<CXButton*>(mReversePlayButton),
                           static_cast<CXButton*>(mScrubButton), static_cast<CXButton*>(mRecordButton),
                           static_cast<CXButton*>(mPauseButton)}) {
    Show(button, 0);
  }
  return 0;
}

SInt16 CXTransportUserGUI::DoRec() {
  const QuietScope quiet(*this);
  Show(mReversePlayButton, 0);
  Show(mPlayButton, 0);
  Show(mScrubButton, 0);
  Show(mPauseButton, 0);
  Show(mRecordButton, 1);
  return 0;
}

SInt16 CXTransportUserGUI::DoAudioScrub() {
  const QuietScope quiet(*this);
  Show(mPlayButton, 0);
  Show(mReversePlayButton, 0);
  Show(mRecordButton, 0);
  Show(mPauseButton, 0);
  Show(mScrubButton, 1);
  return 0;
}

// Record stays lit through a pause, and this is how releasing the pause button later finds that it
// has to send record again.
SInt16 CXTransportUserGUI::DoPause() {
  const QuietScope quiet(*this);
  Show(mScrubButton, 0);
  Show(mPauseButton, 1);
  Show(mPlayButton, 0);
  Show(mReversePlayButton, 0);
  return 0;
}

SInt16 CXTransportUserGUI::DoStartFastForward() {
  const QuietScope quiet(*this);
  Show(mFastForwardButton, 1);
  return 0;
}

SInt16 CXTransportUserGUI::DoStopFastForward() {
  const QuietScope quiet(*this);
  Show(mFastForwardButton, 0);
  return 0;
}

SInt16 CXTransportUserGUI::DoStartFastBackward() {
  const QuietScope quiet(*this);
  Show(mFastBackwardButton, 1);
  return 0;
}

SInt16 CXTransportUserGUI::DoStopFastBackward() {
  const QuietScope quiet(*this);
  Show(mFastBackwardButton, 0);
  return 0;
}

SInt16 CXTransportUserGUI::DoTurnCycleON(UInt8) { return 0; }

Boolean CXTransportUserGUI::DoDoubleMessage() { return false; }

// Turns one button message into at most two transport commands. Commands sent with the sender
// included come back to this strip as notifications and set its buttons; for the others the
// pressed button already shows its state. The answers of the commands are dropped.
SInt16 CXTransportUserGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CX_ASSERT_MAIN_THREAD();
  const SInt32 value = ValueOf(ioParam);
  switch (inMessage) {
    case kTransportCmd_PlayForward:
    case kTransportCmd_PlayBackward:
      if (IsOn(mPauseButton)) return 0;
      // Only the value 1 counts as on; 0, a null parameter or any other value sends pause.
      SendCommand(value == 1 ? inMessage : SInt32(kTransportCmd_Pause), nullptr, true);
      return 0;
    case kTransportCmd_Stop:
      SendCommand(kTransportCmd_Stop, nullptr, true);
      return 0;
    case kTransportCmd_Record:
      if (IsOn(mPauseButton)) return 0;
      SendCommand(value == 1 ? SInt32(kTransportCmd_Record) : SInt32(kTransportCmd_Stop), nullptr, true);
      return 0;
    case kTransportCmd_StartFastForward:
    case kTransportCmd_StopFastForward:
    case kTransportCmd_StartFastBackward:
    case kTransportCmd_StopFastBackward:
      // The strip is left out of the notification, so its wind buttons are set from
      // ListenFromManager only for winds that others started.
      SendCommand(inMessage, nullptr, false);
      return 0;
    case kTransportCmd_Scrub:
      SendCommand(value == 1 ? SInt32(kTransportCmd_Scrub) : SInt32(kTransportCmd_Stop), nullptr, true);
      return 0;
    case kTransportCmd_SetCycleOnOff: {
      // The transport and every GUI of it read one byte.
      UInt8 on = value == 1 ? 1 : 0;
      // The byte lives on the stack until the end of this case, so a receiver has to read it
      // during the call and not keep the pointer.
      SendCommand(kTransportCmd_SetCycleOnOff, &on, false);
      return 0;
    }
    case kTransportCmd_Pause: {
      SInt32 command = kTransportCmd_Pause;
      // Reached when the button went off, and also with a null parameter. The tests run in a fixed
      // order, so a lit play button wins over a lit record button.
      if (value == 0) {
        command = IsOn(mPlayButton)          ? SInt32(kTransportCmd_PlayForward)
                  : IsOn(mReversePlayButton) ? SInt32(kTransportCmd_PlayBackward)
                  : IsOn(mRecordButton)      ? SInt32(kTransportCmd_Record)
                                             : SInt32(kTransportCmd_Stop);
      }
      SendCommand(command, nullptr, true);
      return 0;
    }
    case kTransportCmd_GoToNextMarker:
      SendCommand(inMessage, nullptr, false);
      return 0;
    case kTransportCmd_GoToPrevMarker: {
      CTransportUser* transport = GetTransportUser();
      // SendCommand copes with a missing transport, but the state is read through this pointer
      // below.
      if (transport == nullptr) return 0;
      SendCommand(inMessage, nullptr, false);
      // Read after the first jump, so the second one is sent only if the transport is still
      // running then. With DoDoubleMessage answering false, one command is sent.
      const SInt16 state = transport->GetPlayingState();
      if (DoDoubleMessage() && state != kTransportStopped && state != kTransportPaused) {
        SendCommand(inMessage, nullptr, false);
      }
      return 0;
    }
    case kTransportGUIMsg_AddMarker: {
      // Without a transport the base receiver is not told either.
      if (GetTransportUser() == nullptr) return 0;
      MarkerPositionParams params{0, 0, 0, nullptr, nullptr};
      SendCommand(kCmdAddPositionMarker, &params, true);
      return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
    }
    default:
      return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

// Each transport notification goes to its own virtual method, so a subclass can change how one
// state is shown without touching this dispatch.
SInt16 CXTransportUserGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  CX_ASSERT_MAIN_THREAD();
  switch (inMessage) {
    case kTransportCmd_PlayForward: return DoPlay(0);
    case kTransportCmd_PlayBackward: return DoPlay(1);
    case kTransportCmd_Stop: return DoStop();
    case kTransportCmd_Record: return DoRec();
    case kTransportCmd_StartFastForward: return DoStartFastForward();
    case kTransportCmd_StopFastForward: return DoStopFastForward();
    case kTransportCmd_StartFastBackward: return DoStartFastBackward();
    case kTransportCmd_StopFastBackward: return DoStopFastBackward();
    case kTransportCmd_Scrub: return DoAudioScrub();
    case kTransportCmd_SetCycleOnOff:
      // A cycle notification without its byte is ignored, not taken as off.
      return inParam != nullptr ? DoTurnCycleON(*static_cast<const UInt8*>(inParam)) : 0;
    case kTransportCmd_Pause: return DoPause();
    default: return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

SInt16 CXTransportUserGUI::SetManagerSelf() {
  // Held over the base call as well, so controls set while binding send no commands.
  const QuietScope quiet(*this);
  CTransportUser* transport = GetTransportUser();
  if (transport == nullptr) return static_cast<SInt16>(err_NilPointer);
  // The transport is tested before the base binds anything, and a base failure returns before the
  // cycle button changes. Play, record and pause are not set here; they follow the notifications.
  if (const SInt16 err = CAudioGeneratorGUI::SetManagerSelf(); err != 0) return err;
  Show(mCycleButton, transport->IsCycleON() ? 1 : 0);
  return 0;
}
