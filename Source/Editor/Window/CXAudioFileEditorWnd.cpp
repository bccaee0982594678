/*
 * Builds an editor window by putting live controls in place of nib placeholders and binding them
 * to one sample, then routes what the user does with them. Initialize does the building in a fixed
 * order, because the tool buttons are embedded in the wave view made earlier. Button messages are
 * turned into command numbers for the handler, while HI commands are handled here or passed to the
 * base window. A width change recentres a group of controls from their current frames. The strip,
 * transport and display are owned here through unique_ptr; the wave view and buttons are held as
 * plain pointers.
 */
#include "Editor/Window/CXAudioFileEditorWnd.h"

#include <cmath>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Editor/Window/CXPlaybackPositionGUI.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXAudioFileEditorWnd::CXAudioFileEditorWnd(CFStringRef inWindowName, CFStringRef inNibName,
                                           CCommandHandler* inHandler)
    : CXDocWindow(inWindowName, inNibName, inHandler) {}

CXAudioFileEditorWnd::~CXAudioFileEditorWnd() {
  // The resets run before the base destructor, so these three let go while the window still
  // exists. Left to the members' own destruction, the order would be the reverse of their
  // declaration, with the gain strip first.
  mTransport.reset();
  mPosition.reset();
  mGain.reset();
}

SInt32 CXAudioFileEditorWnd::Initialize(CAudioSample* inSample) {
  // A step that throws skips all the steps after it, and the code returned here decides the
  // clean-up below.
  const SInt32 result = CXReportFailures(" CXAudioFileEditorWnd::Initialize() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inSample);
    ThrowIfNil_(GetWindowRef());
    for (UInt32 interface : {UInt32('drag'), UInt32('BndC'), UInt32('adjM')}) {
      ThrowIfOSStatus_(ActivateInterface(interface));
    }
    // Each image goes below all its siblings as it is made, so a later id ends up behind an
    // earlier one and 1007 lies at the very back.
    for (SInt32 id = kFirstImageID; id <= kLastImageID; ++id) {
      ControlRef placeholder = FindControlByID(kCXImageKind, id);
      if (placeholder == nullptr) continue;
      SInt32 error = 0;
      CXImage* image = CXViewCreator<CXImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(image);
      ThrowIfOSStatus_(HIViewSetZOrder(image->GetViewRef(), kHIViewZOrderBelow, nullptr));
    }
    ControlRef area = FindControlByID(CXWaveEditorView::kKind, kAudioAreaID);
    ThrowIfNil_(area);
    SInt32 error = 0;
    mWaveEditorView = CXViewCreator<CXWaveEditorView>::Create(area, nullptr, 1, &error);
    // The creator's own code is kept when it gives one; the nil code only fills in when the view
    // is null and the error is still 0.
    if (mWaveEditorView == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    ThrowIfOSStatus_(mWaveEditorView->Initialize(inSample, this));

    ControlRef root = GetRootControl();
    // The three panels follow one pattern: FinishCreate finds their controls under the root, and
    // only then does SetManager bind them, since binding writes the sample's state into those
    // controls.
    mGain = std::make_unique<CXAudioGeneratorGainCtrlGUI>();
    ThrowIfOSStatus_(mGain->FinishCreate(root));
    ThrowIfOSStatus_(mGain->SetManager(inSample));
    mTransport = std::make_unique<CXAudioGeneratorPlayCtrlGUI>();
    ThrowIfOSStatus_(mTransport->FinishCreate(root));
    ThrowIfOSStatus_(mTransport->SetManager(inSample));
    mPosition = std::make_unique<CXPlaybackPositionGUI>();
    ThrowIfOSStatus_(mPosition->FinishCreate(root));
    ThrowIfOSStatus_(mPosition->SetManager(inSample));

    for (size_t i = 0; i < 3; ++i) {
      // The id serves as placeholder id and as value message, so i = 1 gives 6001, which
      // ListenToMessageFromController maps to the undo history. The three ids must stay
      // consecutive.
      const SInt32 id = kMarkersButtonID + static_cast<SInt32>(i);
      ControlRef placeholder = FindControlByID(kCXButtonKind, id);
      ThrowIfNil_(placeholder);
      CXButton* button =
          CXViewCreator<CXButton, CXButtonPrms>::Create(placeholder, mWaveEditorView->GetViewRef(), 1, &error);
      ThrowIfNil_(button);
      button->SetValueMessage(id);
      button->AddReceiver(this);
      mToolButtons[i] = button;
    }
    // Set last, so that after a failed first call DoUpdateAudioFileInfo still reports a missing
    // object.
    mSample = inSample;
    return 0;
  });
  // A late failure needs this: if button 6002 is missing, all three panels are already bound to
  // the sample.
  if (result != 0) {
    // Nothing half bound stays on the sample.
    mTransport.reset();
    mPosition.reset();
    mGain.reset();
  }
  return result;
}

Boolean CXAudioFileEditorWnd::IsScrollerViewCollapsed() { return false; }
// Goes through the two virtuals, so an override of either takes effect. With the versions here it
// asks for a collapse each time and returns 0.
SInt16 CXAudioFileEditorWnd::DoSwitchScrollerView() { return DoCollapseScrollerView(!IsScrollerViewCollapsed()); }
SInt16 CXAudioFileEditorWnd::DoCollapseScrollerView(Boolean) { return 0; }
SInt16 CXAudioFileEditorWnd::SwitchWaveControlSize() { return 0; }
SInt32 CXAudioFileEditorWnd::GetScrollerViewOffset() { return 0; }
SInt32 CXAudioFileEditorWnd::GetControlViewOffset() { return 0; }
SInt16 CXAudioFileEditorWnd::ResetWindowSizes() { return 0; }

SInt16 CXAudioFileEditorWnd::DoUpdateAudioFileInfo() {
  if (mWaveEditorView == nullptr || mSample == nullptr) return kResultMissingObject;
  return mWaveEditorView->DoUpdateAudioFileInfo(mSample);
}

SInt16 CXAudioFileEditorWnd::ListenToMessageFromController(SInt32 inMessage, void*) {
  SInt32 command = 0;
  switch (inMessage) {
    case kMarkersButtonID: command = kCmdShowMarkers; break;
    case kUndoButtonID: command = kCmdShowUndoHistory; break;
    case kSendsButtonID: command = kCmdShowSends; break;
    // Leaves before the handler is fetched, so command 0 is not sent for an unknown message.
    default: return 0;
  }
  if (CCommandHandler* handler = GetCommandHandler()) handler->ObeyCommand(command, nullptr);
  return 0;
}

Boolean CXAudioFileEditorWnd::HandleCommand(const HICommandExtended& inCommand) {
  switch (inCommand.commandID) {
    case kCmdCollapseScroller: DoCollapseScrollerView(true); return true;
    case kCmdExpandScroller: DoCollapseScrollerView(false); return true;
    // The result is dropped: the command counts as handled even when there is no view or sample to
    // refresh.
    case kCmdUpdateFileInfo: DoUpdateAudioFileInfo(); return true;
    default: return CXDocWindow::HandleCommand(inCommand);
  }
}

// Truncation keeps the shift whole. For a window of 801 and a group from 100 to 400, the width is
// 300, half the rest is 250.5, cut to 250, and the shift is 150. A group wider than the window
// gets a negative margin and overhangs on both sides.
float CXAudioFileEditorWnd::CentringShift(float inWindowWidth, float inLeft, float inRight) {
  const float width = std::trunc(inRight - inLeft);
  return std::trunc(std::trunc((inWindowWidth - width) * 0.5f) - inLeft);
}

SInt16 CXAudioFileEditorWnd::CenterGroup(float inWindowWidth) {
  HIViewRef members[kLastGroupID - kFirstGroupID + 1] = {};
  HIRect frames[kLastGroupID - kFirstGroupID + 1] = {};
  // All members are looked up before one is moved, so a missing member leaves the group where it
  // was.
  for (SInt32 id = kFirstGroupID; id <= kLastGroupID; ++id) {
    HIViewRef member = FindControlByID(kGroupSignature, id);
    if (member == nullptr) return static_cast<SInt16>(err_NilPointer);
    members[id - kFirstGroupID] = member;
    HIViewGetFrame(member, &frames[id - kFirstGroupID]);
  }
  // The span runs from the left edge of the first id to the right edge of the last, so those two
  // must be the outer members. The middle one only moves along.
  const float left = frames[0].origin.x;
  const float right = frames[kLastGroupID - kFirstGroupID].origin.x + frames[kLastGroupID - kFirstGroupID].size.width;
  // The shift comes from the present frames, so a second call at the same width gives 0 and errors
  // do not build up.
  const float dx = CentringShift(inWindowWidth, left, right);
  for (size_t i = 0; i < std::size(members); ++i) {
    if (const OSStatus err = HIViewMoveBy(members[i], dx, 0); err != noErr) return static_cast<SInt16>(err);
  }
  return 0;
}

void CXAudioFileEditorWnd::BoundsChanged(UInt32 inAttributes, const CGRect& inOriginal, const CGRect& inCurrent) {
  CXDocWindow::BoundsChanged(inAttributes, inOriginal, inCurrent);
  // Moves and height changes leave the horizontal centring as it is.
  if (inOriginal.size.width == inCurrent.size.width) return;
  if (const SInt16 err = CenterGroup(inCurrent.size.width); err != 0) {
    DoErrorDebug("CXAudioFileEditorWnd::BoundsChanged()", err);
  }
}
