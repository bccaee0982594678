// Drags over the program's windows, drag tracking of views, and files dropped from outside.
#include "Toolbox/Qt/Drag/TBDragTracking.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "Toolbox/AppleEvents.h"
#include "Toolbox/Core/TBDragRecord.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace platform::toolbox {
namespace {

// What the drag in progress is over. The drag itself isn't retained; DropAt or EndDragOver clears
// it. view is null when nothing that tracks drags is under the pointer, and liked has a meaning
// just while view is set.
struct DragOver {
  DragRef drag = nullptr;
  ControlRef view = nullptr;  // retained while the drag is over it
  bool liked = false;
};

DragOver& Over() {
  static DragOver sOver;
  return sOver;
}

// The root view never takes part. Another view does through its own flag or, if mProgramView is
// set, through the automatic flag of its window.
bool Tracks(ControlRef inView) {
  if (inView == nullptr || inView->mRoot) return false;
  if (inView->mDragTracking) return true;
  return inView->mProgramView && inView->mOwner != nullptr && inView->mOwner->mAutoDragTracking;
}

// The deepest view under the point with drag tracking, or one of its superviews that has it.
ControlRef TrackingViewAt(WindowRef inWindow, const HIPoint& inRootPoint) {
  if (inWindow == nullptr || inWindow->mDisposed) return nullptr;
  ControlRef root = HIViewGetRoot(inWindow);
  ControlRef hit = nullptr;
  HIPoint point = inRootPoint;
  if (HIViewGetSubviewHit(root, &point, true, &hit) != noErr) return nullptr;
  for (ControlRef view = hit; view != nullptr; view = HIViewGetSuperview(view)) {
    if (Tracks(view)) return view;
  }
  return nullptr;
}

OSStatus SendDragEvent(ControlRef inView, UInt32 inKind, DragRef inDrag, bool* outLikes) {
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassControl, inKind, 0, kEventAttributeUserEvent, &event);
  if (status != noErr) return status;
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof(ControlRef), &inView);
  SetEventParameter(event, kEventParamDragRef, typeDragRef, sizeof(DragRef), &inDrag);
  status = SendEventToEventTarget(event, GetControlEventTarget(inView));
  // The answer is yes if the event was handled and the handler set the parameter to true. Leaving
  // it unset means no, and the view then gets no within, leave or receive event.
  if (outLikes != nullptr) {
    Boolean likes = false;
    *outLikes = status == noErr && GetEventParameter(event, kEventParamControlLikesDrag, typeBoolean, nullptr,
                                                     sizeof(likes), nullptr, &likes) == noErr && likes;
  }
  ReleaseEvent(event);
  return status;
}

// Ends the stay over the current view but keeps over.drag. The record is emptied before the event
// goes out, so a handler that gets back in here finds nothing to leave and can't release the view
// twice.
void Leave() {
  DragOver& over = Over();
  ControlRef view = over.view;
  const bool liked = over.liked;
  over.view = nullptr;
  over.liked = false;
  if (view == nullptr) return;
  // Only a view that took the drag is told, and not once the drag has ended or the view has lost
  // its widget; the release below happens either way.
  if (liked && IsLiveDrag(over.drag) && view->mWidget) SendDragEvent(view, kEventControlDragLeave, over.drag, nullptr);
  CFRelease(view);
}

void SetMouse(DragRef inDrag, WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers) {
  const HIPoint global = GlobalOfRoot(inWindow, inRootPoint);
  // Point is vertical first: a global position of x 100.6, y 20.4 becomes v 20, h 101.
  inDrag->mMouse = Point{static_cast<SInt16>(std::lround(global.y)), static_cast<SInt16>(std::lround(global.x))};
  inDrag->mModifiers = inModifiers;
}

}  // namespace

void DragMovedTo(DragRef inDrag, WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers) {
  if (!IsLiveDrag(inDrag)) return;
  DragOver& over = Over();
  if (over.drag != inDrag) {
    Leave();
    over.drag = inDrag;
  }
  if (inWindow != nullptr) SetMouse(inDrag, inWindow, inRootPoint, inModifiers);
  ControlRef view = TrackingViewAt(inWindow, inRootPoint);
  if (view != over.view) {
    Leave();
    if (view == nullptr) return;
    CFRetain(view);
    over.view = view;
    SendDragEvent(view, kEventControlDragEnter, inDrag, &over.liked);
  } else if (view != nullptr && over.liked) {
    SendDragEvent(view, kEventControlDragWithin, inDrag, nullptr);
  }
}

OSErr DropAt(DragRef inDrag, WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers) {
  if (!IsLiveDrag(inDrag)) return badDragRefErr;
  DragOver& over = Over();
  // Released over the view it is already over: no move more.
  if (over.drag != inDrag || TrackingViewAt(inWindow, inRootPoint) != over.view) {
    DragMovedTo(inDrag, inWindow, inRootPoint, inModifiers);
  } else if (inWindow != nullptr) {
    SetMouse(inDrag, inWindow, inRootPoint, inModifiers);
  }
  inDrag->mUpModifiers = inModifiers;
  ControlRef view = over.view;
  if (view == nullptr || !over.liked) {
    EndDragOver(inDrag);
    return userCanceledErr;
  }
  // Leave gives up the record's reference, and a handler of the leave event may release the view,
  // so a second reference keeps it for the receive event. Leave is sent before receive, and
  // mWidget is tested in between.
  CFRetain(view);
  Leave();
  const OSStatus received = view->mWidget ? SendDragEvent(view, kEventControlDragReceive, inDrag, nullptr)
                                          : OSStatus{dragNotAcceptedErr};
  CFRelease(view);
  over.drag = nullptr;
  return received == noErr ? OSErr{noErr} : OSErr{dragNotAcceptedErr};
}

void EndDragOver(DragRef inDrag) {
  if (Over().drag != inDrag) return;
  Leave();
  Over().drag = nullptr;
}

// The drag made here lives for this call alone. With no items, nothing is sent or opened and
// userCanceledErr is returned. Files that no view took return an error as well, though they have
// been queued for opening.
OSErr DropFilesAt(WindowRef inWindow, const HIPoint& inRootPoint, const std::vector<std::string>& inPaths,
                  UInt32 inModifiers) {
  DragRef drag = NewFileDrag(inPaths);
  if (drag == nullptr) return memFullErr;
  UInt16 count = 0;
  CountDragItems(drag, &count);
  OSErr result = userCanceledErr;
  if (count > 0) {
    DragMovedTo(drag, inWindow, inRootPoint, inModifiers);
    result = DropAt(drag, inWindow, inRootPoint, inModifiers);
    // Files no view takes are opened as the program opens the files it is started with.
    if (result != noErr) TBQueueLaunchEvent(DragFilePaths(drag), 0);
  }
  // Has to come before DisposeDrag, or the shared record could keep a pointer to a disposed drag.
  // It does nothing if DropAt has already cleared the record.
  EndDragOver(drag);
  DisposeDrag(drag);
  return result;
}

namespace {
DragRef sAnsweredDrag = nullptr;
OSErr sAnswer = noErr;
}  // namespace

void NoteDropAnswer(DragRef inDrag, OSErr inAnswer) {
  sAnsweredDrag = inDrag;
  sAnswer = inAnswer;
}

// An answer can be taken once. Asking for another drag returns false and leaves the stored answer
// and *outAnswer alone.
bool TakeDropAnswer(DragRef inDrag, OSErr* outAnswer) {
  if (sAnsweredDrag == nullptr || sAnsweredDrag != inDrag) return false;
  sAnsweredDrag = nullptr;
  *outAnswer = sAnswer;
  return true;
}

std::string NewPromiseFolder(const std::string& inParent) {
  std::error_code error;
  std::string parent = inParent;
  if (parent.empty()) parent = std::filesystem::temp_directory_path(error).string();
  std::string pattern = parent + "/tessaphon-drop-XXXXXX";
  // mkdtemp overwrites the six X's in place, so the buffer must be writable, and creates the
  // folder for this user alone. An empty result reports failure.
  const char* made = mkdtemp(pattern.data());
  return made != nullptr ? std::string(made) : std::string();
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

OSStatus SetControlDragTrackingEnabled(ControlRef inControl, Boolean inTracks) {
  if (inControl == nullptr) return paramErr;
  inControl->mDragTracking = inTracks;
  return noErr;
}

// Reports the control's own flag alone; a view that tracks just through its window's automatic
// setting still answers false.
OSStatus IsControlDragTrackingEnabled(ControlRef inControl, Boolean* outTracks) {
  if (inControl == nullptr || outTracks == nullptr) return paramErr;
  *outTracks = inControl->mDragTracking;
  return noErr;
}

OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean inTracks) {
  if (inWindow == nullptr || inWindow->mDisposed) return paramErr;
  inWindow->mAutoDragTracking = inTracks;
  return noErr;
}

OSStatus IsAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean* outTracks) {
  if (inWindow == nullptr || inWindow->mDisposed || outTracks == nullptr) return paramErr;
  *outTracks = inWindow->mAutoDragTracking;
  return noErr;
}
