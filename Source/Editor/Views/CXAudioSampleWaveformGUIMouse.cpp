// The mouse of the editor's waveform view: the clicks and drags that select, the hold that drags the
// selection out of the window, the marker drags of the panes and heads, the time ruler's drag and the drops
// of audio files. The view changes nothing itself: every change is a command to its player, which
// broadcasts what it did back to its views.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CTransportUser.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Editor/Document/CSelectionCopy.h"
#include "Editor/Views/CXAudioSampleWaveformGUI.h"
#include "Files/Folders.h"
#include "GUI/Toolkit/Drag/CXDroppedFile.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/Ticks.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Events.h"
#include "Toolbox/MacWindows.h"

namespace {

enum : SInt32 {
  kCmdMouseSelectionBegins = 176,  // broadcast only: the other views hear a mouse selection begin
  kCmdMouseSelectionEnds = 177,
  kAppCmdOpenAudioFile = 1203,     // an FSRef: the file in a new editor
  kAppCmdImportAudioFile = 12220,  // an FSRef: converted to a standard audio file, then opened
};

constexpr UInt32 kHoldToDragTicks = 30;  // a still press this long inside the selection drags it out
// Compared with the straight-line distance, so 3 across and 3 down (about 4.2) counts as a move,
// while 3 across and 2 down (about 3.6) does not.
constexpr double kDragSlop = 4;          // pixels the mouse moves before a drag begins


// A frame to send: at least 0, whole, within 32 bits.
UInt32 SentFrame(double inFrame) {
  // The negated test also turns NaN into 0, since a comparison with NaN is false; converting NaN
  // or a negative double to UInt32 would be undefined.
  if (!(inFrame > 0)) return 0;
  // Clamping comes before the cast to keep the conversion defined: 12.9 becomes 12 and 5e9 becomes
  // 4294967295.
  return UInt32(std::min(std::trunc(inFrame), 4294967295.0));
}

// The window point of a tracking pass: the port point (the content) moved to the structure, the root's
// coordinates.
CGPoint WindowPointOf(WindowRef inWindow, Point inPort) {
  // With a title bar 22 high and no side border, the port point (10, 20) becomes the window point
  // (10, 42).
  Rect widths{};
  GetWindowStructureWidths(inWindow, &widths);
  return CGPoint{CGFloat(inPort.h + widths.left), CGFloat(inPort.v + widths.top)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Points and channels

namespace {

// The local point of a window point of the view.
CGPoint LocalOf(CXView& inView, const CGPoint& inWindowPoint) {
  HIPoint point = inWindowPoint;
  // A null source view means window coordinates. The conversion works in place, hence the local
  // copy of the caller's point.
  HIViewConvertPoint(&point, nullptr, inView.GetViewRef());
  return point;
}

// The inverse of LocalOf, for handing a corrected local point back to a caller that works in
// window coordinates.
CGPoint WindowOf(CXView& inView, const CGPoint& inLocalPoint) {
  CGPoint point = inLocalPoint;
  inView.LocalToWindowCoord(&point);
  return point;
}

}  // namespace

SInt32 CXAudioSampleWaveformGUI::GetChannelSelByYCoord(float inY) {
  CAudioSample* sample = GetAudioSample();
  // A missing player is answered like a mono file, so callers need no check of their own before
  // asking for a channel.
  if (sample == nullptr || sample->GetNumOfChannels() < 2) return 0;
  const TRect bounds = Bounds();
  const double band = bounds.Height() * mChannelBandFraction;
  // In a view 200 high starting at 0, the fraction 0.12 gives bands of 24: y 180 picks 1, y 10
  // picks 0 and y 100 picks 2.
  if (inY > bounds.MaxY() - band) return 1;
  if (inY < bounds.MinY() + band) return 0;
  return 2;
}

// ---------------------------------------------------------------------------------------------------
// Clicks

OSStatus CXAudioSampleWaveformGUI::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  switch (GetClickCount(inEvent)) {
    case 1: return DoSingleClick(inEvent, outPart);
    case 2: return DoDoubleClick(inEvent, outPart);
    case 3: return DoTripleClick(inEvent, outPart);
    default: return 0;
  }
}

namespace {

// The frame under a local x of a waveform view.
double FrameAtLocalX(CXWaveformGUI& inView, double inX) {
  // Two steps: the local x becomes an x in the whole image, which takes in the scroll position,
  // and that becomes a frame. Skipping the first would be wrong in a scrolled view.
  return double(inView.ImageToSampleFrame(inView.FrameToImageX(float(inX))));
}

// The frame moved to the zero crossing the user's setting looks for (forward to the file's end, or back
// to its start); the frame itself when none is found.
UInt32 SnappedToZero(CAudioSample& inSample, UInt32 inFrame) {
  constexpr SInt32 kWholeFile = -1;  // no distance limit: on to the file's end or start
  UInt32 found = inFrame;
  const Boolean ok = CAudioFilePlayer::IsAutoZeroLookingForward() ? inSample.GetNextZeroCrossing(inFrame, &found, kWholeFile)
                                                                 : inSample.GetPrevZeroCrossing(inFrame, &found, kWholeFile);
  // The search reports success apart from the frame it writes, so the written value is used only
  // when it succeeded.
  return ok ? found : inFrame;
}

}  // namespace

// Runs the whole gesture, from press to release, in its own tracking loop. The selection is
// changed in a copy and sent to the player from there. Throughout, a is the end that stays put, c
// the end under the mouse, and s and e the ends found at the press.
SInt32 CXAudioSampleWaveformGUI::DoSingleClick(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  if (outPart != nullptr) *outPart = kControlNoPart;
  CAudioSample* sample = GetAudioSample();
  CSelectionCopy copy;
  // Set only once command 176 is about to go out, so a failure before that point sends no
  // unmatched 177. It lives outside the lambda because the closing step also runs after a failure.
  bool began = false;
  const SInt32 result = CXReportFailures("ERROR into CXAudioSampleWaveformGUI::DoSingleClick()", [&]() -> SInt32 {
    ThrowIfNil_(sample);
    // Read before anything else, so the hold time counts from the moment the press is handled.
    const UInt32 pressTicks = TickCount();
    HIPoint where{0, 0};
    UInt32 modifiers = 0;
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    // The answer is not checked: without the parameter the modifiers stay 0 and the click counts
    // as one without shift.
    inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
    const bool shift = (modifiers & shiftKey) != 0;
    const TRect bounds = Bounds();
    const double band = bounds.Height() * mChannelBandFraction;
    const bool stereo = sample->GetNumOfChannels() >= 2;

    copy.reset(sample->GetAudioSelection());
    CAudioSelection* selection = copy.get();
    ThrowIfNil_(selection);
    const UInt32 s = selection->GetStart(), e = selection->GetEnd();
    const bool hadSelection = s != e;
    UInt32 c = SentFrame(FrameAtLocalX(*this, where.x));
    UInt16 channel = UInt16(GetChannelSelByYCoord(float(where.y)));
    UInt32 a = c;
    bool dragAllowed = false;
    // Chooses the fixed end. With 100 to 200 selected, a shift click at 50 fixes 200 (50 to 200),
    // one at 250 fixes 100 (100 to 250), and one at 130 fixes 200, because 30 is not more than 70
    // (130 to 200). Without shift a stays equal to c and a new selection starts there.
    if (!hadSelection) {
      channel = 2;
      if (shift) {
        // With nothing selected, a shift click selects from the playback position to the click.
        a = sample->GetSamplePosition();
      } else {
        dragAllowed = true;
      }
    } else if (c < s) {
      if (shift) a = e;
    } else if (c > e) {
      if (shift) a = s;
    } else if (shift) {
      a = (c - s <= e - c) ? e : s;
    } else {
      dragAllowed = true;
    }
    // The mouse may cross the fixed end, so the ends are put in order here: a at 500 and c at 300
    // give 300 to 500. The captures are references, so each call uses the current a, c and
    // channel.
    const auto setCopy = [&] { selection->SetAudioSelection(std::min(a, c), std::max(a, c), channel, 0); };
    const auto send = [&](UInt8 inStorePrevious) {
      PlayerSelectionParams params{selection, inStorePrevious};
      sample->DoCommand(GetGUIID(), kPlayerCmd_SetSelection, &params, true, true);
    };
    setCopy();
    // While a hold may still become a drag nothing is sent, because sending would replace the very
    // selection that is to be dragged out.
    if (!dragAllowed) send(1);

    // Stays set for the whole loop and is cleared after the lambda, together with the closing
    // command.
    mTrackingFlag = 1;
    began = true;
    sample->DoCommand(GetGUIID(), kCmdMouseSelectionBegins, nullptr, true, true);

    WindowRef window = GetOwner();
    ThrowIfNil_(window);
    CGPoint local = where;
    MouseTrackingResult tracking = kMouseTrackingMouseDown;
    while (tracking != kMouseTrackingMouseUp) {
      Point port{0, 0};
      // The timeout of 0.1 seconds makes the call return even when the mouse rests. Without it a
      // still press would never reach the hold test, and scrolling would stop whenever the mouse
      // stopped beyond the edge.
      ThrowIfOSStatus_(TrackMouseLocationWithOptions(GetWindowPort(window), 0, 0.1, &port, &modifiers, &tracking));
      CGPoint windowPoint = WindowPointOf(window, port);
      // Must come before the conversion to local coordinates: it can scroll the view and move the
      // window point, and both change the local point.
      const Boolean scrolled = ScrollByMoveMarker(windowPoint);
      const CGPoint next = LocalOf(*this, windowPoint);
      // Tested before any change of the selection, so once the time has passed the hold wins over
      // a movement seen in the same pass. A release found only then ends the gesture without a
      // drag.
      if (dragAllowed && TickCount() - pressTicks > kHoldToDragTicks) {
        if (tracking != kMouseTrackingMouseUp) DragSelectionOut(inEvent, next);
        copy.reset();
        return 0;  // the selection stays as it was
      }
      bool changed = false;
      // After a scroll the frame under the mouse is a different one even if the mouse has not
      // moved, so x alone cannot decide.
      if (scrolled || next.x != local.x) {
        // Points left of the view count as its left edge.
        const double x = std::max(double(next.x), double(bounds.MinX()));
        c = SentFrame(FrameAtLocalX(*this, x));
        setCopy();
        changed = true;
      }
      // Height matters only with two or more channels. The bands are those of
      // GetChannelSelByYCoord, measured once at the press, and only a change of band counts as a
      // change.
      if (stereo && next.y != local.y) {
        UInt16 picked = 2;
        if (next.y > bounds.MaxY() - band) {
          picked = 1;
        } else if (next.y < bounds.MinY() + band) {
          picked = 0;
        }
        if (picked != channel) {
          channel = picked;
          selection->SetChannel(channel);
          changed = true;
        }
      }
      local = next;
      if (changed) {
        send(0);
        // From the first change on the gesture is a selection: the one a hold would have dragged
        // out has just been replaced.
        dragAllowed = false;
      }
    }

    // Snapping waits for the release, so the selection follows the mouse freely during the drag.
    // With shift only the moving end snaps; the other was there before the click and keeps its
    // place.
    if (a != c && CAudioFilePlayer::IsAutoZeroPositionEnabled()) {
      c = SnappedToZero(*sample, c);
      if (!shift) a = SnappedToZero(*sample, a);
    }
    // The ends are ordered again because snapping can carry c past a: with a fixed at 1000, a c of
    // 990 that snaps forward to 1010 gives 1000 to 1010. For a plain click the ends are equal,
    // which clears the selection.
    setCopy();
    send(0);
    if (a != c) {
      // The playback position moves to the start only when it lies outside the new selection; both
      // ends count as inside. For 100 to 200, position 200 stays and position 201 goes to 100.
      const UInt32 position = sample->GetSamplePosition();
      if (position < selection->GetStart() || position > selection->GetEnd()) {
        UInt32 start = selection->GetStart();
        sample->DoCommand(GetGUIID(), kTransportCmd_GoTo, &start, true, true);
      }
    } else if (!hadSelection) {
      // Reached only if nothing was selected before; a click that merely clears a selection leaves
      // the playback position alone.
      UInt32 position = CAudioFilePlayer::IsAutoZeroPositionEnabled() ? SnappedToZero(*sample, a) : a;
      sample->DoCommand(GetGUIID(), kTransportCmd_GoTo, &position, true, true);
      sample->DoCommand(GetGUIID(), kTransportCmd_StoreStartPosition, nullptr, true, false);
    }
    return 0;
  });
  // Runs after success, after a hold and after a failure, so the other views hear an end for each
  // beginning. The player cannot be null here, since it was checked before the flag was set.
  if (began) {
    sample->DoCommand(GetGUIID(), kCmdMouseSelectionEnds, nullptr, true, true);
    mTrackingFlag = 0;
  }
  return result;
}

SInt32 CXAudioSampleWaveformGUI::DoDoubleClick(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  if (outPart != nullptr) *outPart = kControlNoPart;
  return CXReportFailures("ERROR into CXAudioSampleWaveformGUI::DoDoubleClick()", [&]() -> SInt32 {
    CAudioSample* sample = GetAudioSample();
    ThrowIfNil_(sample);
    HIPoint where{0, 0};
    UInt32 modifiers = 0;
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
    const UInt32 c = SentFrame(FrameAtLocalX(*this, where.x));
    CSelectionCopy copy(sample->GetAudioSelection());
    ThrowIfNil_(copy.get());
    UInt32 start = sample->FindPreviousStop(c, 0);
    UInt32 end = sample->FindNextStop(c, 0);
    // Shift keeps the far end and moves the near one to a stop. With 100 to 200 selected, a click
    // at 130 between stops 110 and 150 gives 110 to 200; a click at 250 between stops 240 and 300
    // gives 100 to 300.
    if ((modifiers & shiftKey) != 0) {
      const UInt32 s = copy.get()->GetStart(), e = copy.get()->GetEnd();
      if (c < s || (c <= e && c - s <= e - c)) {
        end = e;
      } else {
        start = s;
      }
    }
    // A reversed pair is refused by the selection: nothing is sent then.
    if (copy.get()->SetAudioSelection(start, end, UInt16(GetChannelSelByYCoord(float(where.y))), 0) != 0) return 0;
    PlayerSelectionParams params{copy.get(), 1};
    sample->DoCommand(GetGUIID(), kPlayerCmd_SetSelection, &params, true, true);
    return 0;
  });
}

SInt32 CXAudioSampleWaveformGUI::DoTripleClick(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  if (outPart != nullptr) *outPart = kControlNoPart;
  return CXReportFailures("ERROR into CXAudioSampleWaveformGUI::DoTripleClick()", [&]() -> SInt32 {
    CAudioSample* sample = GetAudioSample();
    ThrowIfNil_(sample);
    HIPoint where{0, 0};
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    // The end is the frame count, one past the last frame. For an empty file that gives 0 to 0,
    // which the clicks here treat as no selection.
    CAudioSelection all(UInt16(GetChannelSelByYCoord(float(where.y))), 0, sample->GetNumOfFrames());
    PlayerSelectionParams params{&all, 1};
    sample->DoCommand(GetGUIID(), kPlayerCmd_SetSelection, &params, true, true);
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Marker drags

Boolean CXAudioSampleWaveformGUI::AllowMarkerDrag() { return true; }

// Settles what is selected first, then notes where the drag began and tells the player to start
// positioning. Success answers the tracking flag, not 0 as the move and end methods do; a null
// marker or player is refused before the flag is touched.
SInt32 CXAudioSampleWaveformGUI::StartMarkerDrag(CAudioMarker* inMarker, SInt32 inModifiers, CGPoint& ioWindowPoint) {
  CAudioSample* sample = GetAudioSample();
  if (inMarker == nullptr || sample == nullptr) return err_NilPointer;
  mTrackingFlag = 1;
  const bool shift = (UInt32(inModifiers) & shiftKey) != 0;
  const auto send = [&](SInt32 inCommand, void* ioParam) {
    sample->DoCommand(GetGUIID(), inCommand, ioParam, true, true);
  };
  const UInt32 type = inMarker->GetMarkerType();
  // A range test that depends on the numeric order of the marker type constants; reordering them
  // would send types down another branch.
  if (type >= kMarkerPlayback && type <= kMarkerGeneric) {
    MarkerStatusParams status{type, inMarker->GetMarkerID(), 1, nullptr};
    if (!shift) {
      send(kCmdSelectMarker, &status);
      // Without shift the marker becomes the selection, so any selected end of the selected region
      // is released as well and does not stay selected beside it.
      if (CAudioRegion* region = sample->GetSelectedAudioRegion()) {
        SInt16 id = region->GetRegionID();
        if (region->IsStartSelected() != 0) send(kCmdDeselectRegionStart, &id);
        if (region->IsEndSelected() != 0) send(kCmdDeselectRegionEnd, &id);
      }
    } else if (inMarker->IsSelected() == 0) {
      // A marker that is already selected is left alone, since switching it would deselect the one
      // about to be dragged.
      send(kCmdSwitchMarkerSelection, &status);
    }
  } else if (type == kMarkerRegionStart || type == kMarkerRegionEnd) {
    CAudioRegion* region = sample->GetSelectedAudioRegion();
    if (region == nullptr) {
      DoErrorDebug("Warning: no selected region in CXAudioSampleWaveformGUI::StartMarkerDrag()", kResultRefused);
    } else {
      SInt16 id = region->GetRegionID();
      const bool start = type == kMarkerRegionStart;
      if (shift) {
        send(start ? kCmdSelectRegionStart : kCmdSelectRegionEnd, &id);
      } else {
        const bool selected = (start ? region->IsStartSelected() : region->IsEndSelected()) != 0;
        if (start) {
          send(selected ? kCmdDeselectRegionStart : kCmdSelectRegionStart, &id);
          send(kCmdDeselectRegionEnd, &id);
        } else {
          send(selected ? kCmdDeselectRegionEnd : kCmdSelectRegionEnd, &id);
          send(kCmdDeselectRegionStart, &id);
        }
        // Without shift the region's end replaces the selected markers. The shift branch leaves
        // this out, so there the end joins them.
        send(kCmdDeselectAllMarkers, nullptr);
      }
    }
  } else {
    DoErrorDebug("Warning: Marker type mismatch in CXAudioSampleWaveformGUI::StartMarkerDrag()", kResultBadValue);
  }
  // Reached from every branch, including the two that only trace a warning.
  mDragStartPoint = ioWindowPoint;
  send(kPlayerCmd_StartMarkerPositioning, inMarker);
  return mTrackingFlag;
}

namespace {

// The frame a marker moves to for a window point: 0 at or left of the image's start.
UInt32 MarkerFrameAt(CXAudioSampleWaveformGUI& inView, const CGPoint& inWindowPoint) {
  const CGPoint local = LocalOf(inView, inWindowPoint);
  const float x = inView.FrameToImageX(float(local.x));
  // Written as a negation so that NaN also gives frame 0.
  if (!(x > 0)) return 0;
  return SentFrame(inView.ImageToSampleFrame(x));
}

}  // namespace

SInt32 CXAudioSampleWaveformGUI::MoveMarkerToPortPoint(CAudioMarker* inMarker, CGPoint& ioWindowPoint) {
  if (inMarker == nullptr || GetAudioSample() == nullptr) return err_NilPointer;
  // Scrolls first, because the frame is worked out from the point and the scroll position, and
  // this call may change both.
  ScrollByMoveMarker(ioWindowPoint);
  switch (inMarker->GetMarkerType()) {
    case kMarkerPlayback: return MovePlaybackMarker(ioWindowPoint);
    case kMarkerEdit: return MoveEditMarker(ioWindowPoint);
    case kMarkerLoopStart:
    case kMarkerLoopEnd: return MoveLoopMarker(ioWindowPoint, UInt16(inMarker->GetMarkerType()));
    case kMarkerGeneric: return MoveGenericMarker(ioWindowPoint, inMarker->GetMarkerID());
    case kMarkerRegionStart: return MoveRegionStartMarker(ioWindowPoint);
    case kMarkerRegionEnd: return MoveRegionEndMarker(ioWindowPoint);
    default:
      DoErrorDebug("Warning: Marker type mismatch in CXAudioSampleWaveformGUI::MoveMarkerToPortPoint()",
                   kResultBadValue);
      return 0;
  }
}

SInt32 CXAudioSampleWaveformGUI::MovePlaybackMarker(CGPoint& ioWindowPoint) {
  UInt32 frame = MarkerFrameAt(*this, ioWindowPoint);
  if (CAudioSample* sample = GetAudioSample()) sample->DoCommand(GetGUIID(), kTransportCmd_GoTo, &frame, true, true);
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::MoveLoopMarker(CGPoint& ioWindowPoint, UInt16 inType) {
  UInt32 frame = MarkerFrameAt(*this, ioWindowPoint);
  // Any type other than the loop start is taken as the loop end; MoveMarkerToPortPoint passes only
  // these two.
  const SInt32 command = inType == kMarkerLoopStart ? kCmdSetLoopStartMarker : kCmdSetLoopEndMarker;
  if (CAudioSample* sample = GetAudioSample()) sample->DoCommand(GetGUIID(), command, &frame, true, true);
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::MoveEditMarker(CGPoint& ioWindowPoint) {
  UInt32 frame = MarkerFrameAt(*this, ioWindowPoint);
  if (CAudioSample* sample = GetAudioSample()) sample->DoCommand(GetGUIID(), kCmdSetEditPosition, &frame, true, true);
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::MoveGenericMarker(CGPoint& ioWindowPoint, SInt32 inMarkerID) {
  // Unlike the playback and edit markers there can be many of these, so the ID travels with the
  // frame.
  MarkerPositionParams params{inMarkerID, 2, MarkerFrameAt(*this, ioWindowPoint), nullptr, nullptr};
  if (CAudioSample* sample = GetAudioSample())
    sample->DoCommand(GetGUIID(), kCmdSetGenericMarkerPosition, &params, true, true);
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::MoveRegionStartMarker(CGPoint& ioWindowPoint) {
  // The start's frame goes in the second field and, in MoveRegionEndMarker, the end's goes in the
  // third; the command says which edge is meant.
  AudioRegionParams params{0, MarkerFrameAt(*this, ioWindowPoint), 0, nullptr, nullptr};
  if (CAudioSample* sample = GetAudioSample()) sample->DoCommand(GetGUIID(), kCmdSetRegionStart, &params, true, true);
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::MoveRegionEndMarker(CGPoint& ioWindowPoint) {
  AudioRegionParams params{0, 0, MarkerFrameAt(*this, ioWindowPoint), nullptr, nullptr};
  if (CAudioSample* sample = GetAudioSample()) sample->DoCommand(GetGUIID(), kCmdSetRegionEnd, &params, true, true);
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::EndMarkerDrag(CAudioMarker* inMarker, CGPoint& ioWindowPoint) {
  CAudioSample* sample = GetAudioSample();
  if (inMarker == nullptr || sample == nullptr) {
    // Cleared on this path too, or the view would go on claiming that a drag is under way.
    mTrackingFlag = 0;
    return err_NilPointer;
  }
  // Positioning is closed before a possible removal, so the player gets this command while the
  // marker still exists.
  sample->DoCommand(GetGUIID(), kPlayerCmd_EndMarkerPositioning, inMarker, true, true);
  mTrackingFlag = 0;
  if (inMarker->GetMarkerType() == kMarkerGeneric) {
    Rect structure{};
    WindowRef window = GetOwner();
    if (window != nullptr && GetWindowBounds(window, kWindowStructureRgn, &structure) == noErr) {
      // The window point is measured from the corner of the window's structure, so only the size
      // matters. In a window of 800 by 600, (799, 599) is inside and (800, 10) is outside.
      const double width = structure.right - structure.left, height = structure.bottom - structure.top;
      const double x = ioWindowPoint.x, y = ioWindowPoint.y;
      if (!(x >= 0 && y >= 0 && x < width && y < height)) {
        // A copy of the ID, so the command's parameter does not point into the marker being
        // removed.
        SInt32 id = inMarker->GetMarkerID();
        sample->DoCommand(GetGUIID(), kCmdRemoveGenericMarker, &id, true, true);
      }
    }
  }
  return 0;
}

// Shared by the selecting drag and the marker drags. Each call scrolls at most once, so scrolling
// goes on only as long as the caller's tracking keeps calling.
Boolean CXAudioSampleWaveformGUI::ScrollByMoveMarker(CGPoint& ioWindowPoint) {
  // The view's own coordinates are its frame's, in its superview.
  CGPoint point = ioWindowPoint;
  if (ControlRef parent = GetSuperview()) HIViewConvertPoint(&point, nullptr, parent);
  const TRect frame = Frame();
  const double k = mAutoScrollFactor;
  const double x = point.x;
  if (x >= frame.MaxX()) {
    const double beyond = x - frame.MaxX();
    // With the right edge at 500, a point at 510 and a factor of 1, this scrolls by -10. Exactly
    // on the edge the distance is 0 and nothing happens; if the view could not scroll, the
    // caller's point stays unchanged.
    if (beyond <= 0 || !ScrollBy(CGPoint{CGFloat(-beyond * k), 0}, true)) return false;
    // Converted again after the scroll, since a local point found earlier would belong to the old
    // scroll position.
    const CGPoint local = LocalOf(*this, ioWindowPoint);
    ioWindowPoint = WindowOf(*this, CGPoint{CGFloat(local.x - 2 * k * beyond), local.y});
    return true;
  }
  if (x <= frame.MinX()) {
    const double beyond = x - frame.MinX();
    // The mirror case: with the left edge at 100, a point at 90 gives -10 beyond and a scroll by
    // 10.
    if (beyond >= 0 || !ScrollBy(CGPoint{CGFloat(-beyond * k), 0}, true)) return false;
    const CGPoint local = LocalOf(*this, ioWindowPoint);
    ioWindowPoint = WindowOf(*this, CGPoint{CGFloat(-beyond * k), local.y});
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The time ruler

Boolean CXAudioSampleWaveformGUI::StartTimeRulerDrag() { return true; }

Boolean CXAudioSampleWaveformGUI::DragTimeRulerBy(float inPixels) {
  // NaN and infinity are refused here so that they never reach the scroll position.
  if (inPixels == 0 || !std::isfinite(inPixels)) return false;
  // The sign turns round: a drag of 5 pixels asks for a scroll by -5.
  return ScrollBy(CGPoint{CGFloat(-inPixels), 0}, true);
}

// Nothing to finish: each drag step is a complete scroll and the start keeps no state.
void CXAudioSampleWaveformGUI::EndTimeRulerDrag() {}

// ---------------------------------------------------------------------------------------------------
// Drops

Boolean CXAudioSampleWaveformGUI::ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) {
  FSRef file{};
  if (!CXGetDroppedFile(inDrag, inItem, &file)) return false;
  // These are the two tests ReceiveDragItem makes. Keep them in step, or the view would show that
  // it takes a file which it then refuses on the drop.
  return CAudioFileFactory::IsAudioFileFormatSupported(&file) || CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file);
}

SInt32 CXAudioSampleWaveformGUI::ReceiveDragItem(DragRef inDrag, DragItemRef inItem) {
  FSRef file{};
  if (!CXGetDroppedFile(inDrag, inItem, &file)) return dragNotAcceptedErr;
  // Tested before the import, so a file that passes both tests opens directly, without the
  // conversion question.
  if (CAudioFileFactory::IsAudioFileFormatSupported(&file)) return tph::ProcessCommandByApp(kAppCmdOpenAudioFile, &file);
  if (CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file)) {
    const SInt16 answer = DoWarningConfirmByID(
        CFSTR("AudioFileFactory"),
        CFSTR("This audio file needs to be converted to a standard audio file to work with it. Do you wish to proceed?"),
        0, nullptr, kStandardButtonCFText, kStandardButtonCFText, nullptr);
    if (answer == kAlertStdAlertOKButton) tph::ProcessCommandByApp(kAppCmdImportAudioFile, &file);
  }
  return dragNotAcceptedErr;
}

bool CXAudioSampleWaveformGUI::DragWithin(DragRef) { return false; }
bool CXAudioSampleWaveformGUI::DragLeave(DragRef) { return false; }

// ---------------------------------------------------------------------------------------------------
// Dragging the selection out

void CXAudioSampleWaveformGUI::DragSelectionOut(TCarbonEvent& inEvent, const CGPoint& inLocalMouse) {
  // Stays until the I-beam is restored at the end, which happens whether or not a drag followed.
  SetThemeCursor(kThemeOpenHandCursor);
  HIPoint where{0, 0};
  inEvent.GetParameter(kEventParamMouseLocation, &where);
  // The pass that found the hold may have brought the move already; else wait for one.
  bool moved = std::hypot(inLocalMouse.x - where.x, inLocalMouse.y - where.y) >= kDragSlop;
  if (!moved) {
    CGPoint global = inLocalMouse;
    LocalToGlobalCoord(&global);
    // Blocks until the mouse leaves this point (true) or the button is released (false). Point
    // lists the vertical coordinate first, hence y before x.
    moved = WaitMouseMoved(Point{SInt16(std::lround(global.y)), SInt16(std::lround(global.x))});
  }
  if (moved) {
    TRect outline = Bounds();
    float left = 0, right = 0;
    SInt32 channel = 2;
    if (GetLocalSelection(left, right, channel)) {
      // Both edges are truncated and the width is taken from the results: 10.7 to 50.2 gives x 10
      // and width 40.
      outline.origin.x = std::trunc(left);
      outline.size.width = std::trunc(right) - std::trunc(left);
    }
    CAudioSample* sample = GetAudioSample();
    const UInt16 selected = sample != nullptr ? sample->GetAudioSelectionChannel() : 2;
    const CGFloat half = outline.size.height / 2;
    // One selected channel outlines only its half. With a height of 200 starting at 0, channel 1
    // gives 100 to 200, channel 0 gives 0 to 100, and channel 2 keeps the whole height.
    if (selected == 1) {
      outline.origin.y += half;
      outline.size.height -= half;
    } else if (selected == 0) {
      outline.size.height -= half;
    }
    DoSelectionDrag(inEvent, outline);
  }
  SetThemeCursor(kThemeIBeamCursor);
}

SInt16 CXAudioSampleWaveformGUI::DoSelectionDrag(TCarbonEvent& inEvent, const CGRect& inOutline) {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return SInt16(err_NilPointer);
  CGRect global = inOutline;
  LocalToGlobalCoord(&global);
  // The edges are rounded, not the size: a top of 10.4 with a height of 20.4 gives 10 and 31. Rect
  // lists top, left, bottom, right.
  const Rect outline{SInt16(std::lround(global.origin.y)), SInt16(std::lround(global.origin.x)),
                     SInt16(std::lround(global.origin.y + global.size.height)),
                     SInt16(std::lround(global.origin.x + global.size.width))};
  UInt32 modifiers = 0;
  inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  // The drag task takes a classic event record, so one is built here with the outline's top left
  // corner as its place and the present time.
  const EventRecord press{mouseDown, 0, TickCount(), Point{outline.top, outline.left}, EventModifiers(modifiers)};
  const SInt32 result = CXReportFailures("ERROR into CXAudioSampleWaveformGUI::DoSelectionDrag()", [&]() -> SInt32 {
    CSelectionDragTask task(press, outline, sample);
    // Must be set before DoDrag, because the promised file is asked for through this procedure.
    // The cast to CXView comes before the pointer loses its type; a pointer to the derived class
    // might not have the same address.
    ThrowIfOSErr_(SetDragSendProc(task.GetDragReference(), NewDragSendDataUPP(&CXView::HandleDragSendData),
                                     static_cast<CXView*>(this)));  // the procedure takes a CXView
    const SInt16 answer = task.DoDrag();
    return answer == userCanceledErr ? 0 : answer;
  });
  return SInt16(result);
}

namespace {

// The extension a file of the type is named with.
const char* ExtensionOf(OSType inType) {
  switch (inType) {
    case 'AIFF': return ".aif";
    case 'WAVE': return ".wav";
    case 'Sd2f': return ".sd2";
    // Other types get no extension; the suffix length is then 0, which mkstemps accepts.
    default: return "";
  }
}

}  // namespace

// Writes the promised file when the receiver asks for it, then answers with its location. Refusals
// leave as exceptions.
void CXAudioSampleWaveformGUI::DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) {
  if (inFlavor != kSelectionPromisedFlavor) Throw_(badDragFlavorErr);
  CAudioSample* sample = GetAudioSample();
  ThrowIfNil_(sample);
  // Never where the receiver says: a fresh name in our private temporary folder, made at once so that no
  // other file can take it.
  FSRef folder{};
  ThrowIfOSErr_(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &folder));
  UInt8 folderPath[4096] = {};
  ThrowIfOSErr_(FSRefMakePath(&folder, folderPath, sizeof(folderPath)));
  const std::string extension = ExtensionOf(sample->GetAudioFileType());
  std::string path = std::string(reinterpret_cast<const char*>(folderPath)) + "/Selection-XXXXXX" + extension;
  // Fills in the six X characters in place and creates the file in the same step. The suffix
  // length, 4 for .aif, tells it where the X characters end.
  const int file = mkstemps(path.data(), int(extension.size()));
  if (file < 0) Throw_(ioErr);
  // Only the reserved name is needed; the save works from the URL, not from this descriptor.
  close(file);
  CSelectionCopy selection(sample->GetAudioSelection());
  // The deleter releases the parameters on every way out, including the throws below.
  std::unique_ptr<CAudioFilePrms, void (*)(CAudioFilePrms*)> prms(sample->GetAudioFilePrms(), [](CAudioFilePrms* inPrms) {
    if (inPrms != nullptr) inPrms->Release(nullptr);
  });
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                         CFIndex(path.size()), false);
  SInt16 saved = url != nullptr && selection != nullptr ? 0 : SInt16(err_NilPointer);
  if (saved == 0) saved = sample->DoSaveAudioSelectionAs(url, selection.get(), prms.get(), 2);
  if (url != nullptr) CFRelease(url);
  FSRef written{};
  HFSFlavor promised{};
  // The flavor carries an FSSpec, which is reached from the path by way of an FSRef. If either
  // step fails the result counts as a failure, even though the save succeeded.
  if (saved == 0 && FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &written, nullptr) == noErr &&
      FSRefMakeFSSpec(&written, &promised.fileSpec) == noErr) {
    promised.fileType = sample->GetAudioFileType();
    ThrowIfOSErr_(SetFlavorData(inDrag, inItem, inFlavor, &promised, sizeof(promised), 0));
    // The file stays on disk, because the receiver has been given only its location.
    return;
  }
  // Removes the file that reserved the name, along with anything the save wrote into it.
  unlink(path.c_str());
  // The save's own error comes first; ioErr stands for a file that was saved but could not be
  // referred to.
  Throw_(saved != 0 ? saved : SInt16(ioErr));
}
