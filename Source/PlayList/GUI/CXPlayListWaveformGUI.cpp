/*
 * Shows a PlayList as a two-lane timeline: a child view for each region, thin marker panes for
 * playback and CD tracks, and marker heads in a separate time ruler. Gestures in those children
 * arrive as controller messages and leave as PlayList commands; the display itself mostly changes
 * when the PlayList's notifications come back. Scrolls, zooms and length changes all end in a
 * common layout pass, which caches region spans and the indices of the views in sight, so a change
 * to the list of views or to the regions has to mark that cache stale. Marker frames are cached in
 * the same way. Most work runs inside CXReportFailures, so helpers that throw are to be called
 * from such a body.
 */
#include "PlayList/GUI/CXPlayListWaveformGUI.h"

#include <algorithm>
#include <cmath>

#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CPLTrackDragTask.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Drag/CXDroppedFile.h"
#include "PlayList/GUI/CXPlayListDragItems.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Views/CXMarkerPane.h"
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Views/CXUpdateArea.h"
#include "PlayList/GUI/CXPlayListRefusals.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPLTrackWaveformGUI.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/Events.h"

namespace {

// Tested against the modifiers that come with a marker drag or a region move: Command alone is
// 0x0100, Shift and Command together 0x0300.
constexpr SInt32 kCommandKey = 0x0100;
enum : SInt32 { kAppCmdOpenAudioFile = 1203 };
constexpr SInt32 kShiftKey = 0x0200;
// Wider than any marker head (9 px at most), so that a head whose pane is out of sight is out of the ruler's
// sight too; no wider, since every marker within it is moved at each scroll and zoom.
constexpr double kMarkerSightMargin = 16;

// The notifications after which the views are rebuilt from the PlayList.
bool RebuildsAll(SInt32 inMessage) { return inMessage == 113 || inMessage == 227 || inMessage == 244; }
// These messages keep the set and order of the regions, so the timeline takes a new image width
// and layout without matching its views to the PlayList again.
bool ChangesLength(SInt32 inMessage) {
  return inMessage == 185 || inMessage == 186 || inMessage == 187 || inMessage == 213 || inMessage == 216;
}
// After these nothing has to be placed again; a repaint is enough.
bool RedrawsTimeline(SInt32 inMessage) { return inMessage == 177 || inMessage == 178 || inMessage == 180 || inMessage == 243; }

// Packs a command's arguments. What the two values mean depends on the command: an offset, a gain,
// a frame or an on/off flag as 1.0 and 0.0.
CPlayList::TrackValueParams Record(SInt32 inID, double inValue, double inSecond = 0.0) {
  CPlayList::TrackValueParams record;
  record.id = inID;
  record.value = inValue;
  record.value2 = inSecond;
  return record;
}

}  // namespace

// The zoom is a shared object because the track views hold it too: a hidden view can catch up with
// the current zoom without being visited at each zoom.
CXPlayListWaveformGUI::CXPlayListWaveformGUI(HIViewRef inView)
    : CXWaveformGUI(inView), mZoom(std::make_shared<CXPLTimelineZoom>()) {}

// The splitter image and the playback marker are owned here. The CD tracks' markers belong to the
// PlayList, so only their panes are this view's concern.
CXPlayListWaveformGUI::~CXPlayListWaveformGUI() {
  if (mSplitterImage != nullptr) CGImageRelease(mSplitterImage);
  if (mPlaybackMarker != nullptr) mPlaybackMarker->Release(this);  // the panes drop theirs with them
}

// The ID is built once, at the first call, and the same string is returned from then on.
CFStringRef CXPlayListWaveformGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXPlayListWaveformGUI");
  return sID;
}

OSStatus CXPlayListWaveformGUI::RegisterClass() { return RegisterViewClass<CXPlayListWaveformGUI>(GetClassID()); }

// The returned code is that of the view's creation alone. A splitter image that fails to load
// leaves a working view, which draws two plain lines instead. The outObject pointer is written
// after a failure as well, so callers go by the code.
SInt32 CXPlayListWaveformGUI::Create(HIViewRef* outView, const CXPlayListWaveformGUIPrms* inPrms, const HIRect& inFrame,
                                     HIViewRef inParent, CXPlayListWaveformGUI** outObject, HIViewRef inPlaceholder) {
  CXPlayListWaveformGUI* view = nullptr;
  const SInt32 err =
      CXViewCreator<CXPlayListWaveformGUI>::Create(outView, GetClassID(), nullptr, inFrame, inParent, &view, inPlaceholder);
  // The name is a Pascal string whose first byte is its length, so a length of zero means that no
  // splitter was asked for.
  if (err == 0 && view != nullptr && inPrms != nullptr && inPrms->mSplitterName[0] > 0) {
    view->SetTrackSplitterGraphics(inPrms->mSplitterName, inPrms->mSplitterKind);
  }
  if (outObject != nullptr) *outObject = view;
  return err;
}

// The base class finishes before the view features are changed. Subviews have to be allowed
// because the track views and the marker panes are embedded in this view.
SInt32 CXPlayListWaveformGUI::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXPlayListWaveformGUI::FinishCreate", [&]() -> SInt32 {
    ThrowIfOSStatus_(SetControlDragTrackingEnabled(GetViewRef(), true));
    ThrowIfOSStatus_(CXScrollableView::FinishCreate(inPlaceholder));
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    // Every paint fills the columns it is asked for over the whole height: nothing under the view shows,
    // so the window's pass paints none of what lies beneath (a moving marker's columns included).
    SetPaintsWholeBounds(true);
    // It keeps its drawing: the column a playback marker leaves is given back, not drawn again. What
    // shows through its regions' views is its own drawing, drawn again where they change.
    ThrowIfOSStatus_(
        HIViewChangeFeatures(GetViewRef(), kHIViewFeatureKeepsDrawing | kHIViewFeatureDrawsUnderSubviews, 0));
    ActivateInterface('drag');
    return 0;
  });
}

// Null without a manager and also for a manager of another class. Callers test the result, and
// many turn null into a thrown failure.
CPlayList* CXPlayListWaveformGUI::GetPlayList() const { return dynamic_cast<CPlayList*>(GetManager()); }

// Binds the view to its PlayList. The manager is set first because the markers and the length are
// read from it. The last step lays out the track views that exist already; it makes none.
SInt32 CXPlayListWaveformGUI::Initialize(CPlayList* inPlayList) {
  return CXReportFailures("CXPlayListWaveformGUI::Initialize", [&]() -> SInt32 {
    ThrowIfNil_(inPlayList);
    ThrowIfOSStatus_(SetManager(inPlayList));
    if (WindowRef window = GetControlOwner(GetViewRef()); window != nullptr) {
      SetAutomaticControlDragTrackingEnabledForWindow(window, true);
    }
    ThrowIfOSStatus_(InitMarkers());
    return RefreshWaveformLength(1);
  });
}

// Covers a ruler that was given before the PlayList: it is bound here. A ruler that comes later is
// bound in SetTimeRuler, so the two calls may come in either order.
SInt16 CXPlayListWaveformGUI::SetManagerSelf() {
  return CXFitCode16(CXReportFailures("CXPlayListWaveformGUI::SetManagerSelf", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    if (mTimeRuler != nullptr) ThrowIfOSStatus_(mTimeRuler->Initialize(this, GetPlayList()));
    return 0;
  }), kResultBadValue);
}

// A ruler can be set once: with one in place a further call is refused with kResultBadValue, even
// to set null. The ruler takes this view's colours, so that both look like one surface.
SInt32 CXPlayListWaveformGUI::SetTimeRuler(CXPLTimeRulerView* inRuler) {
  if (mTimeRuler != nullptr) return kResultBadValue;
  mTimeRuler = inRuler;
  if (inRuler == nullptr) return 0;
  RGBColor back{}, axis{};
  GetBackPlaneColor(&back);
  GetXAxeColor(&axis);
  inRuler->SetBackgroundColor(back, 1);
  inRuler->SetForegroundColor(axis, 1);
  // The ruler is stored before this call, so after a failure here it stays set and a second
  // SetTimeRuler is refused.
  if (SInt32 err = inRuler->Initialize(this, GetPlayList()); err != 0) return err;
  // A ruler given after the binding: the markers' heads are made in it now.
  return GetPlayList() != nullptr ? InitMarkers() : 0;
}

// Unlike the ruler, the frame window may be replaced or taken away with null. It is given the
// present zoom and image width at once, so that its frame fits before the next zoom.
SInt32 CXPlayListWaveformGUI::SetFrameWindowView(CXFrameWindowView* inFrameView) {
  mFrameWindowView = inFrameView;
  if (inFrameView == nullptr) return 0;
  RGBColor back{}, axis{};
  GetBackPlaneColor(&back);
  GetXAxeColor(&axis);
  inFrameView->AudioFramesPerPixChanged(float(GetAudioFramesPerPix()), float(ImageSize().width), false);
  inFrameView->SetBackgroundColor(back, false);
  inFrameView->SetFrameColor(axis, false);
  return 0;
}

// The old image is let go before the new one is loaded, so a failed load ends with no image. A
// null name returns paramErr but still removes the image, which brings back the two plain lines.
SInt32 CXPlayListWaveformGUI::SetTrackSplitterGraphics(CFStringRef inName, SInt32 inKind) {
  if (mSplitterImage != nullptr) {
    CGImageRelease(mSplitterImage);
    mSplitterImage = nullptr;
  }
  SInt32 err = paramErr;
  if (inName != nullptr) err = LoadCGImageFromMainBundle(inName, &mSplitterImage, inKind);
  if (err != 0 && mSplitterImage != nullptr) {
    CGImageRelease(mSplitterImage);
    mSplitterImage = nullptr;
  }
  // The lanes begin and end at the splitter's edges, so another image height moves and resizes the
  // track views.
  UpdateTrackWaveformGUIList();
  Invalidate();
  return err;
}

// Turns the Pascal name into a CFString for the other overload. An empty name goes on as null and
// so clears the image. The string made here is released here, after the load.
SInt32 CXPlayListWaveformGUI::SetTrackSplitterGraphics(ConstStr255Param inName, SInt32 inKind) {
  if (inName == nullptr || inName[0] == 0) return SetTrackSplitterGraphics(CFStringRef(nullptr), inKind);
  CFStringRef name = CFStringCreateWithPascalString(nullptr, inName, kCFStringEncodingMacRoman);
  const SInt32 err = SetTrackSplitterGraphics(name, inKind);
  if (name != nullptr) CFRelease(name);
  return err;
}

// May run more than once: after the binding, and again when a ruler comes later. The playback
// marker, its pane and its head are made only where they are still missing, while the CD tracks'
// markers are all made again.
SInt32 CXPlayListWaveformGUI::InitMarkers() {
  return CXReportFailures("CXPlayListWaveformGUI::InitMarkers", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    // The PlayList keeps its playback position as a frame: the timeline's own playback marker follows it.
    if (mPlaybackMarker == nullptr)
      mPlaybackMarker = new CAudioMarker(kMarkerPlayback, playList->GetPlaybackPosition(), 0, 2, nullptr, 1, 0, 0);
    if (mPlaybackPane == nullptr) {
      mPlaybackPane = CreateMarkerPane(mPlaybackMarker, 0);
      ThrowIfNil_(mPlaybackPane);
    }
    // The head lives in the ruler, so without one it is left out and made by the call that follows
    // SetTimeRuler.
    if (mPlaybackHead == nullptr && mTimeRuler != nullptr) {
      mPlaybackHead = CreateMarkerHeadPane(mPlaybackMarker, kPlaybackHeadWidth, 0);
      ThrowIfNil_(mPlaybackHead);
    }
    // Bound again (a second Initialize), the CD tracks' markers are made afresh.
    DoRemoveAllCDTrackMarkers();
    // CD indices and play orders count from 1, so the loop includes the count itself.
    for (UInt32 index = 1; index <= playList->GetCDTracksCount(); ++index) ThrowIfOSStatus_(DoAddCDTrackMarkers(index));
    return 0;
  });
}

// Makes a line one pixel wide over the full height, as a subview. Returns null on a failure, which
// is reported here, so callers must test the result. The alignment is 0 for playback, 1 for a CD
// track's start and 2 for its pause.
CXMarkerPane* CXPlayListWaveformGUI::CreateMarkerPane(CAudioMarker* inMarker, SInt32 inAlignment) {
  CXMarkerPane* pane = nullptr;
  const SInt32 result = CXReportFailures("CXPlayListWaveformGUI::CreateMarkerPane", [&]() -> SInt32 {
    const CGRect frame = CGRectMake(0, 0, 1, GetHeight());
    ThrowIfOSStatus_(CXMarkerPane::Create(nullptr, &frame, GetViewRef(), &pane, nullptr));
    ThrowIfNil_(pane);
    ThrowIfOSStatus_(pane->Initialize(inMarker, this, inAlignment));
    pane->RefreshImagePosition(float(GetAudioFramesPerPix()), ImageOrigin().x);
    return 0;
  });
  // The pane may exist although a later step failed. It is taken out again, so that no
  // half-initialised pane stays in the view.
  if (result != 0 && pane != nullptr) {
    DisposePane(pane);
    pane = nullptr;
  }
  return pane;
}

// The counterpart of CreateMarkerPane in the ruler, with the same result on failure. It throws
// inside its own body when there is no ruler, so callers check for one first.
CXMarkerHeadPane* CXPlayListWaveformGUI::CreateMarkerHeadPane(CAudioMarker* inMarker, float inWidth, SInt32 inAlignment) {
  CXMarkerHeadPane* head = nullptr;
  const SInt32 result = CXReportFailures("CXPlayListWaveformGUI::CreateMarkerHeadPane", [&]() -> SInt32 {
    ThrowIfNil_(mTimeRuler);
    const CGRect frame = CGRectMake(0, 0, inWidth, mTimeRuler->Bounds().Height());
    ThrowIfOSStatus_(CXMarkerHeadPane::Create(nullptr, &frame, mTimeRuler->GetViewRef(), &head, nullptr));
    ThrowIfNil_(head);
    ThrowIfOSStatus_(head->Initialize(inMarker, mTimeRuler, inAlignment));
    // The ruler is the parent, but the zoom and origin are the timeline's own, so the head stands
    // exactly above its pane.
    head->RefreshImagePosition(float(GetAudioFramesPerPix()), ImageOrigin().x);
    mTimeRuler->Invalidate();
    return 0;
  });
  if (result != 0 && head != nullptr) {
    DisposePane(head);
    head = nullptr;
  }
  return head;
}

// Hides a pane, takes it out of its parent and drops a reference to its view. Callers must treat
// the pointer as dead afterwards.
void CXPlayListWaveformGUI::DisposePane(CXControl* inPane) {
  if (inPane == nullptr) return;
  HIViewRef view = inPane->GetViewRef();
  HIViewSetVisible(view, false);
  // The release happens only while the view still has a parent, so a view that was already taken
  // out is not released a second time.
  if (HIViewGetSuperview(view) != nullptr) {
    HIViewRemoveFromSuperview(view);
    CFRelease(view);
  }
}

// Adds the panes of one CD track, found by its 1-based index. The CD track should have no entry
// yet, since no search for its ID is made here.
SInt32 CXPlayListWaveformGUI::DoAddCDTrackMarkers(UInt32 inCDIndex) {
  return CXReportFailures("CXPlayListWaveformGUI::DoAddCDTrackMarkers", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    CXCDTrackMarkersStruct entry;
    // The entry keeps the ID and not the index: indices shift when CD tracks come and go, while
    // the ID still finds the entry.
    entry.mID = playList->CDIndexToCDTrackID(SInt32(inCDIndex));
    CAudioMarker* start = playList->GetCDTrackStartMarkerByCDIndex(SInt32(inCDIndex));
    CAudioMarker* pause = playList->GetCDTrackPauseMarkerByCDIndex(SInt32(inCDIndex));
    ThrowIfNil_(start);
    ThrowIfNil_(pause);
    // Made whole or not at all: what was made is let go on a failure.
    const auto made = [&](auto* inPane) {
      // The entry is a local that is not in the list yet, so what it holds so far has to be
      // disposed of here before the throw, or nothing would point to those panes any more.
      if (inPane == nullptr) {
        DisposeCDTrackMarkersStruct(entry);
        Throw_(err_NilPointer);
      }
      return inPane;
    };
    entry.mStartPane = made(CreateMarkerPane(start, 1));
    entry.mPausePane = made(CreateMarkerPane(pause, 2));
    // A CD track's markers stand still while the playback marker moves every poll.
    entry.mStartPane->SetKeptTransparent(true);
    entry.mPausePane->SetKeptTransparent(true);
    // Without a ruler both heads stay null, which the position, show and dispose code accepts.
    if (mTimeRuler != nullptr) {
      entry.mStartHead = made(CreateMarkerHeadPane(start, kCDTrackHeadWidth, 1));
      entry.mPauseHead = made(CreateMarkerHeadPane(pause, kCDTrackHeadWidth, 2));
      for (CXMarkerHeadPane* head : {entry.mStartHead, entry.mPauseHead}) {
        head->SetDoubleClickMessage(kPLTimelineMsg_CDHeadDoubleClick);
        // A double click on a head comes back to ListenToMessageFromController, which asks the
        // PlayList to turn the automatic pause on.
        head->AddReceiver(this);
      }
    }
    // Added only when complete. The cached marker frames run parallel to this list, so they are
    // marked stale, and the visibility of all entries is set again because the new CD track may
    // have become the first.
    mCDTrackMarkers.push_back(entry);
    ForgetMarkerFrames();
    ShowCDTrackMarkersByIndex();
    return 0;
  });
}

// An ID below 1 is an assertion failure, while a valid ID without an entry is no error and returns
// 0.
SInt32 CXPlayListWaveformGUI::DoRemoveCDTrackMarkers(SInt32 inID) {
  return CXReportFailures("CXPlayListWaveformGUI::DoRemoveCDTrackMarkers", [&]() -> SInt32 {
    if (inID < 1) Throw_(err_AssertFailed);
    const auto found = std::find_if(mCDTrackMarkers.begin(), mCDTrackMarkers.end(),
                                    [&](const CXCDTrackMarkersStruct& inEntry) { return inEntry.mID == inID; });
    if (found == mCDTrackMarkers.end()) return 0;
    // Disposed of before the erase, since the erase destroys the only pointers to the panes.
    DisposeCDTrackMarkersStruct(*found);
    mCDTrackMarkers.erase(found);
    ForgetMarkerFrames();
    // When the first CD track goes, the next one takes its place and its markers have to
    // disappear.
    ShowCDTrackMarkersByIndex();
    if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
    return 0;
  });
}

// The pointers are cleared after the disposal, so a second call on the same entry does nothing.
void CXPlayListWaveformGUI::DisposeCDTrackMarkersStruct(CXCDTrackMarkersStruct& ioEntry) {
  DisposePane(ioEntry.mStartPane);
  DisposePane(ioEntry.mStartHead);
  DisposePane(ioEntry.mPausePane);
  DisposePane(ioEntry.mPauseHead);
  ioEntry.mStartPane = nullptr;
  ioEntry.mStartHead = nullptr;
  ioEntry.mPausePane = nullptr;
  ioEntry.mPauseHead = nullptr;
}

// Matches the entries with the PlayList's CD tracks by ID, keeping the panes that can be kept.
// With entries 3 and 5 and CD tracks 5 and 7, entry 3 is disposed of, 5 is pointed at its current
// markers and 7 is added.
SInt32 CXPlayListWaveformGUI::UpdateCDTracMarkesListByPlayList() {
  return CXReportFailures("CXPlayListWaveformGUI::UpdateCDTracMarkesListByPlayList", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    ForgetMarkerFrames();
    // The entries of CD tracks that are gone.
    for (auto entry = mCDTrackMarkers.begin(); entry != mCDTrackMarkers.end();) {
      // Index 0 means that the PlayList no longer knows the ID.
      if (playList->CDTrackIDToCDIndex(entry->mID) == 0) {
        DisposeCDTrackMarkersStruct(*entry);
        entry = mCDTrackMarkers.erase(entry);
      } else {
        ++entry;
      }
    }
    for (UInt32 index = 1; index <= playList->GetCDTracksCount(); ++index) {
      CPlayListCDTrackPrms* track = nullptr;
      if (!playList->GetCDTrackPrmsByCDIndex(SInt32(index), &track)) Throw_(err_AssertFailed);
      ThrowIfNil_(track);
      const SInt32 id = track->GetCDTrackItemID();
      const auto found = std::find_if(mCDTrackMarkers.begin(), mCDTrackMarkers.end(),
                                      [&](const CXCDTrackMarkersStruct& inEntry) { return inEntry.mID == id; });
      if (found == mCDTrackMarkers.end()) {
        // Adding may reallocate the list, which makes the found iterator invalid. The loop goes on
        // to the next CD track without touching it.
        ThrowIfOSStatus_(DoAddCDTrackMarkers(index));
        continue;
      }
      // The record's markers may be new ones (an undo restores copies): the panes show them.
      ThrowIfNil_(found->mStartPane);
      ThrowIfNil_(found->mPausePane);
      // Once there is a ruler, an entry without heads counts as a failure; the entries are
      // expected to have been made again when the ruler was set.
      if (mTimeRuler != nullptr) {
        ThrowIfNil_(found->mStartHead);
        ThrowIfNil_(found->mPauseHead);
      }
      found->mStartPane->SetAudioMarkerRef(track->GetCDTrackStartMarker());
      found->mPausePane->SetAudioMarkerRef(track->GetCDTrackPauseMarker());
      if (found->mStartHead != nullptr) found->mStartHead->SetAudioMarkerRef(track->GetCDTrackStartMarker());
      if (found->mPauseHead != nullptr) found->mPauseHead->SetAudioMarkerRef(track->GetCDTrackPauseMarker());
    }
    ShowCDTrackMarkersByIndex();
    // The panes may now show markers at other frames, so all positions are read and placed again
    // after the visibility is set.
    return UpdateAllMarkersPosition(1);
  });
}

// Works from the CD track that is first at this moment, so it is called after each change of the
// entry list. With no CD tracks, the first ID is 0.
void CXPlayListWaveformGUI::ShowCDTrackMarkersByIndex() {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) return;
  // The first CD track's markers are never shown: its start does not move and its pause is the lead-in.
  const SInt32 first = playList->GetCDTracksCount() > 0 ? playList->CDIndexToCDTrackID(1) : 0;
  for (const CXCDTrackMarkersStruct& entry : mCDTrackMarkers) ShowCDTrackMarkers(entry, entry.mID != first);
}

// Two conditions have to hold: the CD track is not the first one, and its markers are not far
// outside the visible columns. The second is kept in the entry by UpdateAllMarkersPosition, so a
// call made for the first reason does not bring back panes hidden for the other.
void CXPlayListWaveformGUI::ShowCDTrackMarkers(const CXCDTrackMarkersStruct& inEntry, bool inShown) {
  const bool shown = inShown && !inEntry.mOutOfSight;
  for (CXControl* pane : {static_cast<CXControl*>(inEntry.mStartPane), static_cast<CXControl*>(inEntry.mStartHead),
                          static_cast<CXControl*>(inEntry.mPausePane), static_cast<CXControl*>(inEntry.mPauseHead)}) {
    if (pane != nullptr) HIViewSetVisible(pane->GetViewRef(), shown);
  }
}

// --- Track views ---

SInt32 CXPlayListWaveformGUI::DoAddPlayListTrack(CPLNewTrackPrms* inRequest) {
  // The request must already carry the new track when it arrives here, since the view is built
  // from that track.
  return CXReportFailures("CXPlayListWaveformGUI::DoAddPlayListTrack", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    ThrowIfNil_(inRequest);
    CPlayListTrack* track = inRequest->GetTrackRef();
    ThrowIfNil_(track);
    // The position counts from 1 and is limited to the end of the list. With three views, position
    // 2 gives index 1, position 9 gives 3, and 0 or a negative value appends at 3.
    const size_t index = inRequest->mPosition >= 1 ? std::min(size_t(inRequest->mPosition - 1), mTrackViews.size())
                                                   : mTrackViews.size();
    MakeTrackView(track, index);
    return RefreshWaveformLength(1);
  });
}

// Makes and inserts the view of one region. It throws instead of returning a code, so it has to be
// called inside a CXReportFailures body. The caller lays out afterwards.
CXPLTrackWaveformGUI* CXPlayListWaveformGUI::MakeTrackView(CPlayListTrack* inTrack, size_t inIndex) {
  // The width of 200 is provisional: the layout gives the view its real place, width and lane.
  const HIRect frame = CGRectMake(0, 0, 200, GetHeight());
  CXPLTrackWaveformGUI* view = nullptr;
  ThrowIfOSStatus_(CXPLTrackWaveformGUI::Create(nullptr, frame, GetViewRef(), &view, nullptr));
  ThrowIfNil_(view);
  // Goes to the bottom of the stacking order, so the marker panes stay above the regions, even
  // above one that is added later.
  HIViewSetZOrder(view->GetViewRef(), kHIViewZOrderBelow, nullptr);
  // The view is not in the list yet, so after a failure it is taken out of the parent and released
  // here, before the code is thrown on.
  if (SInt32 err = view->Initialize(inTrack); err != 0) {
    HIViewRemoveFromSuperview(view->GetViewRef());
    CFRelease(view->GetViewRef());
    Throw_(err);
  }
  view->AddReceiver(this);
  // Before the first zoom there is no valid frames-per-pixel value to hand on.
  if (GetAudioFramesPerPix() > 0) view->SetAudioFramesPerPix(GetAudioFramesPerPix(), true);
  view->ShareTimelineZoom(mZoom);
  view->ShowHideEnvCurve(mShowEnvelopes);
  // The list stands in play order, and a view's index decides its lane, so an insertion also moves
  // the later regions to the other lane.
  mTrackViews.insert(mTrackViews.begin() + SInt64(std::min(inIndex, mTrackViews.size())), view);
  // The cached spans and the indices in sight refer to places in the list, so each insertion,
  // removal or move has to drop them.
  ForgetRegionSpans();
  return view;
}

// The caller must have taken the view out of mTrackViews first, since the pointer is not to be
// used after this call.
void CXPlayListWaveformGUI::DisposeTrackView(CXPLTrackWaveformGUI* inView) {
  ForgetRegionSpans();
  HIViewSetVisible(inView->GetViewRef(), false);
  // Cut off from this view and from its track before the release, so that neither is reached
  // through a view that is going away.
  inView->RemoveReceiver(this);
  inView->SetManager(nullptr);
  HIViewRemoveFromSuperview(inView->GetViewRef());
  CFRelease(inView->GetViewRef());
}

// Brings the views in line with the PlayList while reusing those whose track still exists. With
// views A, B, C and the play order C, A, D, the views C and A are kept, D is made and B is
// disposed of.
SInt32 CXPlayListWaveformGUI::SyncTrackViewsWithPlayList() {
  return CXReportFailures("CXPlayListWaveformGUI::SyncTrackViewsWithPlayList", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    ForgetRegionSpans();
    std::vector<CXPLTrackWaveformGUI*> kept;
    // The list is emptied and built up again in play order. The clear after the move makes sure it
    // is empty, which a moved-from vector is not required to be.
    std::vector<CXPLTrackWaveformGUI*> old = std::move(mTrackViews);
    mTrackViews.clear();
    for (UInt32 order = 1; order <= playList->GetTracksCount(); ++order) {
      CPlayListTrack* track = playList->GetTrackByPlayOrder(order);
      if (track == nullptr) continue;
      const auto it = std::find_if(old.begin(), old.end(),
                                   [&](CXPLTrackWaveformGUI* inView) { return inView->GetPlayListTrack() == track; });
      if (it != old.end()) {
        // A view that is taken over leaves the old list, so that whatever remains there at the end
        // belongs to tracks that are gone.
        mTrackViews.push_back(*it);
        old.erase(it);
      } else {
        MakeTrackView(track, mTrackViews.size());
      }
    }
    for (CXPLTrackWaveformGUI* view : old) DisposeTrackView(view);
    return RefreshWaveformLength(1);
  });
}

// Removes every view with this ID. An ID without a view is no error: it returns 0 and spares the
// layout.
SInt32 CXPlayListWaveformGUI::DoRemovePlayListTrack(SInt32 inTrackID) {
  bool removed = false;
  for (auto it = mTrackViews.begin(); it != mTrackViews.end();) {
    CXPLTrackWaveformGUI* view = *it;
    if (view->GetPlayListTrackID(1) != inTrackID) {
      ++it;
      continue;
    }
    // Erased first, so that the list holds no pointer to a view being disposed of. The erase also
    // returns the place at which the loop goes on.
    it = mTrackViews.erase(it);
    DisposeTrackView(view);
    removed = true;
  }
  return removed ? RefreshWaveformLength(1) : 0;
}

// The position is the 1-based place the region has after the move. An unknown ID changes nothing
// and returns 0.
SInt32 CXPlayListWaveformGUI::DoMoveTrackToPosition(SInt32 inTrackID, UInt32 inPosition) {
  const auto it = std::find_if(mTrackViews.begin(), mTrackViews.end(),
                               [&](CXPLTrackWaveformGUI* inView) { return inView->GetPlayListTrackID(1) == inTrackID; });
  if (it == mTrackViews.end()) return 0;
  CXPLTrackWaveformGUI* view = *it;
  mTrackViews.erase(it);
  ForgetRegionSpans();
  // Counted in the list without the moved view: moving A in A, B, C, D to position 3 leaves B, C,
  // D, gives index 2 and ends as B, C, A, D. Position 0 puts it in front, unlike
  // DoAddPlayListTrack, where it appends.
  const size_t index = inPosition >= 1 ? std::min(size_t(inPosition - 1), mTrackViews.size()) : 0;
  mTrackViews.insert(mTrackViews.begin() + SInt64(index), view);
  return RefreshWaveformLength(1);
}

// Only sorts the views that exist. A PlayList with more or fewer regions is an assertion failure
// here and is the task of SyncTrackViewsWithPlayList.
SInt32 CXPlayListWaveformGUI::UpdateGUIListOrderByPlayListPlayOrder() {
  return CXReportFailures("CXPlayListWaveformGUI::UpdateGUIListOrderByPlayListPlayOrder", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    ForgetRegionSpans();
    const UInt32 count = playList->GetTracksCount();
    if (count != mTrackViews.size()) Throw_(err_AssertFailed);
    for (UInt32 order = 1; order <= count; ++order) {
      const SInt32 id = playList->PlayOrderToTrackID(order);
      // The places before this order are settled already, so the search starts at the current one.
      const auto it = std::find_if(mTrackViews.begin() + (order - 1), mTrackViews.end(),
                                   [&](CXPLTrackWaveformGUI* inView) { return inView->GetPlayListTrackID(1) == id; });
      if (it == mTrackViews.end()) Throw_(err_AssertFailed);
      // Brings the found view to its place and shifts those between by one, keeping their order:
      // for D first, A, B, C, D becomes D, A, B, C.
      std::rotate(mTrackViews.begin() + (order - 1), it, it + 1);
    }
    return UpdateTrackWaveformGUIList();
  });
}

// The top and bottom of a lane, 0 above the splitter and 1 below it; any other lane is empty. A
// height of 201 with a splitter of 9 gives 0 to 95 and 105 to 201. The result is held at 0 or
// more, since in a very low view the upper lane's bottom would be negative.
CXPlayListWaveformGUI::LaneEdges CXPlayListWaveformGUI::GetTrackViewHeight(UInt32 inLane) {
  const SInt32 height = SInt32(std::trunc(GetHeight()));
  const SInt32 splitter = mSplitterImage != nullptr ? SInt32(CGImageGetHeight(mSplitterImage)) : SInt32(kDefaultSplitterHeight);
  LaneEdges edges{0, 0};
  if (inLane == 0) edges = LaneEdges{0, float(height / 2 - splitter / 2 - 1)};
  if (inLane == 1) edges = LaneEdges{float(height / 2 - splitter / 2 + splitter), float(height)};
  edges.top = std::max(0.0f, edges.top);
  edges.bottom = std::max(0.0f, edges.bottom);
  return edges;
}

// The full layout: the views also take the current zoom. Needed after a change of zoom, length,
// lane height or region order.
SInt32 CXPlayListWaveformGUI::UpdateTrackWaveformGUIList() {
  return CXReportFailures("CXPlayListWaveformGUI::UpdateTrackWaveformGUIList",
                          [&]() -> SInt32 { return LayOutTrackViews(true); });
}

// The layout for a scroll, where the zoom is the same as before and only the places change.
SInt32 CXPlayListWaveformGUI::UpdateAllTrackWaveformGUIPosition() {
  return CXReportFailures("CXPlayListWaveformGUI::UpdateAllTrackWaveformGUIPosition",
                          [&]() -> SInt32 { return LayOutTrackViews(false); });
}

// Every region's place follows from the PlayList; only the views that touch the visible columns are shown
// and placed, the others wait hidden with their last frame until a scroll or a zoom brings them in, so that
// a zoom or a scroll costs the regions in view rather than all of them. After a change the layout reads
// every view, entry and region and keeps each region's span; until the next change a layout finds the
// regions in sight from those spans and visits only them and the ones that were in sight, the views
// waiting hidden following the zoom through the share they hold (CXPLTimelineZoom).
SInt32 CXPlayListWaveformGUI::LayOutTrackViews(bool inZoom) {
  // Throws without a PlayList, so it is to be called through the two wrappers above, which report
  // the failure.
  CPlayList* playList = GetPlayList();
  ThrowIfNil_(playList);
  const SInt64 fpp = GetAudioFramesPerPix();
  // Without a zoom there is no pixel to place a region at: the views stay where they are.
  if (fpp > 0) {
    const double originX = ImageOrigin().x;
    const double visible = ViewSize().width;
    const LaneEdges lanes[2] = {GetTrackViewHeight(0), GetTrackViewHeight(1)};
    // Compared in the form the track views themselves use, so that a view already at this zoom is
    // not zoomed again because of the rounding.
    const SInt32 viewFpp = CXPLTrackWaveformGUI::RoundTrackFramesPerPix(SInt32(fpp));
    // Set before any view is placed: the hidden views that this pass does not visit read the zoom
    // from here when they return.
    if (inZoom) mZoom->mFramesPerPixel = viewFpp;
    // One view placed from its region's span; whether it is in sight.
    const auto place = [&](size_t inIndex, const RegionSpan& inSpan) {
      // Relies on the index being valid in both the views and the spans. As an example, at 441
      // frames per pixel and an origin of -900, a region at frame 441000 with 88200 frames is
      // placed at x 100 and is 200 wide.
      CXPLTrackWaveformGUI* view = mTrackViews[inIndex];
      const SInt64 offset = SInt64(inSpan.offset) / fpp;
      // A region narrower than one pixel is still shown one pixel wide.
      const SInt64 width = std::max<SInt64>(1, SInt64(inSpan.length) / fpp);
      // Neighbours in play order take turns between the lanes, so two regions that overlap in time
      // do not cover each other.
      const LaneEdges& lane = lanes[inIndex % 2];
      const HIRect frame = CGRectMake(CGFloat(std::trunc(double(offset) + originX)), lane.top, CGFloat(width),
                                      lane.bottom - lane.top);
      // Both edges are inclusive, so a region that just touches the visible area counts as in
      // sight.
      const bool inSight = frame.origin.x + frame.size.width >= 0 && frame.origin.x <= visible;
      const bool zoomed = inZoom && view->GetAudioFramesPerPix() != viewFpp;
      if (!inSight && view->IsOutOfSight()) {
        // Hidden and staying so: the zoom is noted (its handles' placing waits for the view's return).
        if (zoomed) view->SetAudioFramesPerPix(SInt32(fpp), true);
        // A hidden view that stays hidden costs no new frame. It only notes the shared zoom, so
        // that it is up to date when it appears.
        view->FollowTimelineZoom();
        return false;
      }
      // The handles are placed once, after the zoom and the frame; a view coming into sight places them
      // before it shows.
      view->HoldHandlePlacement(true);
      if (zoomed) view->SetAudioFramesPerPix(SInt32(fpp), true);
      // A view out of sight keeps its old frame and is merely hidden. One coming into sight gets
      // its frame while still hidden and is shown last, after its handles are released, so it does
      // not appear at its former place.
      if (inSight) view->SetFrame(frame);
      if (!inSight) view->SetOutOfSight(true);
      view->HoldHandlePlacement(false);
      if (inSight) view->SetOutOfSight(false);
      return inSight;
    };
    // Filled in rising index order in both branches below. The merge of the next pass depends on
    // that order.
    mNextInSight.clear();
    // A change the timeline has not heard of yet shows in the PlayList's count or length.
    if (mSpansStale || mSpans.size() != mTrackViews.size() || mSpans.size() != playList->GetTracksCount() ||
        mSpansTotal != playList->GetTotalLength() || mZoom->mStrays != mZoomStrays) {
      // A view that strays during this layout (out of sight with a zoom of its own) makes the next one full.
      mZoomStrays = mZoom->mStrays;
      // A span that gets no value stays unplaced, so a view whose track cannot be found is
      // recognised in later passes.
      mSpans.assign(mTrackViews.size(), RegionSpan{});
      for (size_t i = 0; i < mTrackViews.size(); ++i) {
        CXPLTrackWaveformGUI* view = mTrackViews[i];
        // The views stand in play order: the entry at the view's index is the region's (found without asking
        // the view, which would cast its manager), but for a moment between a change and its notification.
        const UInt32 order = UInt32(i + 1);
        CPlayListTrack* track = playList->GetTrackByPlayOrder(order);
        UInt32 offsetFrames = 0;
        // Usually the view at index i shows the region with play order i + 1, and its offset comes
        // from the order. During a change the two can differ for a moment; the view is then asked
        // for its own track and the offset is looked up by ID.
        if (track != nullptr && view->GetManager() == static_cast<CManager*>(track)) {
          offsetFrames = playList->GetTrackOffsetByPlayOrder(order);
        } else {
          track = view->GetPlayListTrack();
          // A view without a track stays where it is. Its unplaced span also switches off the
          // binary search below.
          if (track == nullptr) continue;
          offsetFrames = playList->GetTrackOffsetByID(track->GetAudioTrackItemID());
        }
        mSpans[i] = RegionSpan{offsetFrames, track->GetAudioTrackItemLength(), true};
        if (place(i, mSpans[i])) mNextInSight.push_back(UInt32(i));
      }
      // In play order the regions' starts and ends usually both rise: the ones near the view are then a
      // run found by two binary searches.
      mSpansInOrder = true;
      for (size_t i = 0; i < mSpans.size() && mSpansInOrder; ++i) {
        const RegionSpan& span = mSpans[i];
        // Both the starts and the ends must rise. A region at 0 with 1000 frames followed by one
        // at 400 with 300 ends at 1000 and then 700, so the order fails and the short pass tests
        // every span instead. The sums are 64-bit because offset plus length can pass the 32-bit
        // range.
        mSpansInOrder = span.placed && (i == 0 || (span.offset >= mSpans[i - 1].offset &&
                                                   UInt64(span.offset) + span.length >=
                                                       UInt64(mSpans[i - 1].offset) + mSpans[i - 1].length));
      }
      mSpansStale = false;
      // Kept for comparison: a PlayList whose total length differs at the next layout forces a
      // full pass, even if no notification has arrived yet.
      mSpansTotal = playList->GetTotalLength();
    } else {
      // The views that may be in sight now (a few pixels' slack over place()'s exact test) and those in
      // sight before, in play order.
      constexpr double kSlack = 4;
      // Computed without the truncation that the real placing uses. The slack of a few pixels
      // covers that difference, so no region that place() would show is left out.
      const double scale = 1.0 / double(fpp);
      const auto isNear = [&](const RegionSpan& inSpan) {
        const double x = double(inSpan.offset) * scale + originX;
        const double right = x + std::max(1.0, double(inSpan.length) * scale);
        return inSpan.placed && right >= -kSlack && x <= visible + kSlack;
      };
      // If the spans are not in order, this range stays the whole list and each span is tested on
      // its own.
      UInt32 first = 0, last = UInt32(mSpans.size());
      if (mSpansInOrder) {
        // Near needs the end (+ 1 px) at or right of the left edge and the start at or left of the right one.
        first = UInt32(std::partition_point(mSpans.begin(), mSpans.end(), [&](const RegionSpan& inSpan) {
                         return (double(inSpan.offset) + double(inSpan.length)) * scale + 1 + originX < -kSlack;
                       }) - mSpans.begin());
        // Starts at the first bound, so the last index cannot fall below it, and an empty run is
        // possible, for instance in a gap between regions.
        last = UInt32(std::partition_point(mSpans.begin() + first, mSpans.end(), [&](const RegionSpan& inSpan) {
                        return double(inSpan.offset) * scale + originX <= visible + kSlack;
                      }) - mSpans.begin());
      }
      mVisit.clear();
      size_t before = 0;
      // Adds the views that were in sight before and lie outside the new run, because they have to
      // be visited once more to be hidden. With 2, 3, 4 in sight before and a run from 4 up to 7,
      // the visits are 2 and 3 to hide, then 4 and those of 5 and 6 that are near.
      const auto visitBefore = [&](UInt32 inUpTo) {
        for (; before < mInSight.size() && mInSight[before] < inUpTo; ++before) mVisit.push_back(mInSight[before]);
      };
      visitBefore(first);
      for (UInt32 i = first; i < last; ++i) {
        const bool was = before < mInSight.size() && mInSight[before] == i;
        // Steps past an index that occurs in both lists, so that it is visited only once.
        if (was) ++before;
        if (was || isNear(mSpans[i])) mVisit.push_back(i);
      }
      visitBefore(UInt32(mSpans.size()));
      for (const UInt32 i : mVisit) {
        if (place(i, mSpans[i])) mNextInSight.push_back(i);
      }
    }
    // The swap keeps the memory of both lists for the next pass, so that scrolling does not
    // allocate each time.
    mInSight.swap(mNextInSight);
  }
  Invalidate();
  return 0;
}

// The image coordinate at which the last region ends; it is also the image width that
// RefreshWaveformLength sets. 0 without a PlayList.
float CXPlayListWaveformGUI::GetEndWaveImagePoint() {
  CPlayList* playList = GetPlayList();
  return playList != nullptr ? SampleFrameToImage(float(playList->GetTotalLength())) : 0.0f;
}

// The same end in the view's own coordinates, which move with the scroll position.
float CXPlayListWaveformGUI::GetEndWaveLocalPoint() { return ImageToFrameX(GetEndWaveImagePoint()); }

// To be called after any change of the total length or of the views. The image is resized before
// the layout, since the layout reads the image's origin. The height stays as it is. The returned
// code is that of the layout.
SInt32 CXPlayListWaveformGUI::RefreshWaveformLength(UInt8 inRedraw) {
  ResizeImageTo(GetEndWaveImagePoint(), float(ImageSize().height), false);
  const SInt32 err = UpdateTrackWaveformGUIList();
  if (inRedraw != 0) Invalidate();
  return err;
}

// This view holds no waveform data of its own, so new data only asks for a repaint.
SInt32 CXPlayListWaveformGUI::RefreshWaveformData() {
  Invalidate();
  return 0;
}

// --- Drawing ---

void CXPlayListWaveformGUI::Draw(RgnHandle inRegion, CGContextRef inContext) {
  if (inContext == nullptr) return;
  // Limits the painting to the columns that need it. All drawing below uses this area, so a moving
  // playback marker costs a few columns and not the whole view.
  const Rect area = CXUpdateColumns(Bounds(), inRegion);
  RGBColor back{}, axis{};
  GetBackPlaneColor(&back);
  GetXAxeColor(&axis);
  const auto fill = [&](const RGBColor& inColor) {
    // The Toolbox colour components run from 0 to 65535, those of Core Graphics from 0 to 1.
    CGContextSetRGBFillColor(inContext, inColor.red / 65535.0, inColor.green / 65535.0, inColor.blue / 65535.0, 1);
  };
  const auto line = [&](CGFloat inY) {
    CGContextFillRect(inContext, CGRectMake(area.left, inY, area.right - area.left, 1));
  };
  CGContextSaveGState(inContext);
  // Keeps the lines one pixel high with hard edges. The state is restored at the end, so that the
  // caller's context is unchanged.
  CGContextSetShouldAntialias(inContext, false);
  fill(back);
  CGContextFillRect(inContext, CGRectMake(area.left, area.top, area.right - area.left, area.bottom - area.top));
  fill(axis);
  const SInt32 half = SInt32(std::trunc(GetHeight())) / 2;
  if (mSplitterImage == nullptr) {
    // Two lines with a gap of one pixel between them: a height of 201 gives a half of 100 and
    // lines at 99 and 101.
    if (half > 0 && half + 1 <= area.bottom) {
      line(half - 1);
      line(half + 1);
    }
  } else {
    const SInt32 imageHeight = SInt32(CGImageGetHeight(mSplitterImage));
    // An image more than twice as high as half the view would not fit around the middle and is
    // left out. Otherwise it is drawn across just the redrawn columns, so a partial repaint looks
    // like a full one if the image's columns are all alike.
    if (imageHeight / 2 <= half) {
      const HIRect box = CGRectMake(area.left, half - imageHeight / 2, area.right - area.left, imageHeight);
      HIViewDrawCGImage(inContext, &box, mSplitterImage);
    }
  }
  // The zero line in the middle of each lane, at 47 and 153 for lanes of 0 to 95 and 105 to 201.
  // It is drawn before the regions so that the waveforms lie over it.
  for (UInt32 lane = 0; lane < 2; ++lane) {
    const LaneEdges edges = GetTrackViewHeight(lane);
    line(std::trunc(edges.top + (edges.bottom - edges.top) / 2));
  }
  // Turns a column into a timeline frame and holds it in the 32-bit range, since converting a
  // negative or too large value to an unsigned integer would be undefined.
  const auto frameAt = [&](SInt16 inX) {
    const double frame = std::round(double(ImageToSampleFrame(FrameToImageX(inX))));
    return UInt32(std::clamp(frame, 0.0, 4294967295.0));
  };
  for (CXPLTrackWaveformGUI* view : mTrackViews) {
    if (view->IsOutOfSight()) continue;
    // A view none of whose whole columns lies in the redrawn ones draws nothing: a poll's column or two
    // leaves the other regions untouched.
    const TRect frame = view->Frame();
    // The region's edges are rounded inward to whole columns. A region from 100 to 300 and a
    // redrawn area from 300 to 302 give 300 on both sides, so the region is skipped.
    if (std::max<double>(area.left, std::ceil(frame.MinX())) >= std::min<double>(area.right, std::floor(frame.MaxX())))
      continue;
    view->DrawWaveform(inContext, &area, frameAt(area.left), frameAt(area.right));
  }
  CGContextRestoreGState(inContext);
}

// --- Markers ---

void CXPlayListWaveformGUI::UpdateMarkerPosition(CXMarkerPane* inPane, CXMarkerHeadPane* inHead) {
  // Pane and head get the same zoom and origin, which keeps them in line. A missing pane skips the
  // head too; a missing head is allowed.
  if (inPane == nullptr) return;
  const float fpp = float(GetAudioFramesPerPix());
  const float originX = ImageOrigin().x;
  inPane->RefreshImagePosition(fpp, originX);
  if (inHead != nullptr) inHead->RefreshImagePosition(fpp, originX);
}

SInt32 CXPlayListWaveformGUI::UpdatePlaybackPosition(UInt32 inFrame) {
  // An unchanged frame is not set again, but the pane is still placed below, because a scroll or a
  // zoom moves it on the screen at the same frame.
  if (mPlaybackMarker != nullptr && mPlaybackMarker->GetPosition() != inFrame) mPlaybackMarker->SetPosition(inFrame, nullptr);
  // The ruler's own pixels do not follow the position: its head's move repaints the two places alone.
  UpdateMarkerPosition(mPlaybackPane, mPlaybackHead);
  return 0;
}

// Places the playback marker and the CD tracks' markers, after a scroll, a zoom or a change of
// their frames. Markers near the visible columns are moved; the others are hidden and keep their
// old place.
SInt32 CXPlayListWaveformGUI::UpdateAllMarkersPosition(UInt8 /*inFlag*/) {
  CPlayList* playList = GetPlayList();
  UpdatePlaybackPosition(playList != nullptr ? playList->GetPlaybackPosition() : 0);
  // A CD track's markers far from the visible columns wait hidden where they stood: a scroll or zoom then
  // moves the markers near the view, not all of them (and the window's repaint weighs only those).
  const float fpp = float(GetAudioFramesPerPix());
  const double originX = std::trunc(double(ImageOrigin().x));
  const double visible = ViewSize().width;
  // A missing marker counts as far away, so that it does not keep its partner in view. With 800
  // visible pixels a marker is far below -16 or above 816.
  const auto farOutside = [&](bool inHas, UInt32 inFrame) {
    if (!inHas) return true;
    const double x = double(inFrame) / fpp + originX;
    return x < -kMarkerSightMargin || x > visible + kMarkerSightMargin;
  };
  const std::uint64_t changes = CAudioMarker::PositionChanges();
  // Reading the frames from the markers is spared while nothing moved. They are read again when
  // the list was marked stale, when the marker class counts a new position change, or when the
  // sizes differ.
  if (mMarkerFramesStale || changes != mMarkerFramesChanges || mMarkerFrames.size() != mCDTrackMarkers.size()) {
    mMarkerFrames.resize(mCDTrackMarkers.size());
    const auto read = [](CXMarkerPane* inPane, bool& outHas, UInt32& outFrame) {
      CAudioMarker* marker = inPane != nullptr ? inPane->GetAudioMarkerRef() : nullptr;
      outHas = marker != nullptr;
      outFrame = marker != nullptr ? marker->GetPosition() : 0;
    };
    for (size_t i = 0; i < mCDTrackMarkers.size(); ++i) {
      read(mCDTrackMarkers[i].mStartPane, mMarkerFrames[i].hasStart, mMarkerFrames[i].start);
      read(mCDTrackMarkers[i].mPausePane, mMarkerFrames[i].hasPause, mMarkerFrames[i].pause);
    }
    mMarkerFramesChanges = changes;
    mMarkerFramesStale = false;
  }
  const SInt32 first = playList != nullptr && playList->GetCDTracksCount() > 0 ? playList->CDIndexToCDTrackID(1) : 0;
  for (size_t i = 0; i < mCDTrackMarkers.size(); ++i) {
    CXCDTrackMarkersStruct& entry = mCDTrackMarkers[i];
    const MarkerFrames& frames = mMarkerFrames[i];
    // The start and the pause are hidden together, and only if both are far outside. Without a
    // zoom no pixel position can be computed, and the markers count as in sight.
    const bool outOfSight =
        fpp > 0 && farOutside(frames.hasStart, frames.start) && farOutside(frames.hasPause, frames.pause);
    const bool changed = outOfSight != entry.mOutOfSight;
    entry.mOutOfSight = outOfSight;
    // Moved before the visibility changes below, so that markers coming back into view do not
    // flash at their former place.
    if (!outOfSight) {
      UpdateMarkerPosition(entry.mStartPane, entry.mStartHead);
      UpdateMarkerPosition(entry.mPausePane, entry.mPauseHead);
    }
    if (changed && playList != nullptr) ShowCDTrackMarkers(entry, entry.mID != first);
  }
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
  return 0;
}

// The panes are disposed of before the entries go, since the entries hold the only pointers to
// them.
void CXPlayListWaveformGUI::DoRemoveAllCDTrackMarkers() {
  for (CXCDTrackMarkersStruct& entry : mCDTrackMarkers) DisposeCDTrackMarkersStruct(entry);
  mCDTrackMarkers.clear();
  ForgetMarkerFrames();
}

// Turns a point in window coordinates into a timeline frame, with the scroll position included.
// Points left of the timeline's start give 0, as does a value that is not a number, and large
// values are held at the 32-bit limit.
UInt32 CXPlayListWaveformGUI::FrameAtWindowPoint(const CGPoint& inWindowPoint) {
  CGRect window{};
  HIViewGetFrame(GetViewRef(), &window);
  CGPoint local = inWindowPoint;
  HIViewConvertPoint(&local, nullptr, GetViewRef());
  const double imageX = FrameToImageX(float(local.x));
  if (!(imageX > 0)) return 0;
  return UInt32(std::clamp(std::trunc(double(ImageToSampleFrame(float(imageX)))), 0.0, 4294967295.0));
}

// Scrolls when a drag leaves the view sideways, faster the further out the pointer is, and
// corrects the point's x so that the drag goes on from there. If the timeline cannot scroll
// further, the point is left as it was and the result is false.
Boolean CXPlayListWaveformGUI::ScrollByMoveMarker(CGPoint& ioWindowPoint) {
  CGPoint local = ioWindowPoint;
  HIViewConvertPoint(&local, nullptr, GetViewRef());
  const double width = GetWidth();
  const double factor = mDragScrollFactor;
  Boolean scrolled = false;
  if (local.x > width) {
    const double d = local.x - width;
    scrolled = ScrollBy(CGPoint{CGFloat(-d * factor), 0}, true);
    // With a width of 800, a factor of 0.5 and the pointer at 820, the distance is 20, the scroll
    // is 10 pixels and x becomes 800.
    if (scrolled) local.x = CGFloat(local.x - 2 * factor * d);
  } else if (local.x < 0) {
    const double d = -local.x;
    scrolled = ScrollBy(CGPoint{CGFloat(d * factor), 0}, true);
    // On the left, with a factor of 0.5 and the pointer at -20, the scroll is 10 pixels and x
    // becomes 10, inside the view again.
    if (scrolled) local.x = CGFloat(d * factor);
  }
  if (scrolled) {
    HIViewConvertPoint(&local, GetViewRef(), nullptr);
    ioWindowPoint.x = local.x;
  }
  return scrolled;
}

// Opens a marker drag; MoveMarkerToPortPoint and EndMarkerDrag follow. The result is 1 when the
// drag has begun. Playback markers need no command here.
SInt32 CXPlayListWaveformGUI::StartMarkerDrag(CAudioMarker* inMarker, SInt32 inModifiers, CGPoint& ioWindowPoint) {
  return CXReportFailures("CXPlayListWaveformGUI::StartMarkerDrag", [&]() -> SInt32 {
    ThrowIfNil_(inMarker);
    ThrowIfNil_(GetPlayList());
    mDragInProgress = 1;
    const UInt32 type = inMarker->GetMarkerType();
    if (type >= kMarkerCDIndex && type <= kMarkerCDSubIndex) {
      SInt32 id = inMarker->GetMarkerID();
      // Without Shift or Command the marker's CD track becomes the only selected one; with either
      // key it is added to the selection.
      if ((inModifiers & (kShiftKey | kCommandKey)) == 0) SendCommand(kPLTimelineCmd_DeselectCDTracks, nullptr);
      SendCommand(kPLTimelineCmd_SelectCDTrack, &id);
      // The automatic pause is turned off before the drag begins, because the drag sets the values
      // by hand. A double click on the marker's head turns it on again.
      CPlayList::TrackValueParams off = Record(id, 0.0);
      SendCommand(kPLTimelineCmd_PauseAutoMode, &off);
      SendCommand(kPLTimelineCmd_CDMarkerDragBegins, inMarker);
    } else if (type != kMarkerPlayback) {
      DoErrorDebug("CXPlayListWaveformGUI::StartMarkerDrag() a marker of another type", SInt32(type));
    }
    mDragStartPoint = ioWindowPoint;
    return mDragInProgress;
  });
}

// One step of the drag. Moves no pane itself: the PlayList gets the new frame as a command, and
// the panes follow its notification.
SInt32 CXPlayListWaveformGUI::MoveMarkerToPortPoint(CAudioMarker* inMarker, CGPoint& ioWindowPoint) {
  return CXReportFailures("CXPlayListWaveformGUI::MoveMarkerToPortPoint", [&]() -> SInt32 {
    ThrowIfNil_(inMarker);
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    const UInt32 type = inMarker->GetMarkerType();
    if (type == kMarkerCDSubIndex) return 0;  // sub-index markers do not move
    if (type != kMarkerPlayback && type != kMarkerCDIndex && type != kMarkerCDPause) {
      DoErrorDebug("CXPlayListWaveformGUI::MoveMarkerToPortPoint() a marker of another type", SInt32(type));
      return 0;
    }
    // Comes first because it may scroll the timeline and correct the point; the frame has to be
    // taken from the result of both.
    ScrollByMoveMarker(ioWindowPoint);
    UInt32 frame = FrameAtWindowPoint(ioWindowPoint);
    SInt16 err = 0;
    if (type == kMarkerPlayback) {
      err = SendCommandAsSender(kPLTimelineCmd_Locate, &frame);
    } else if (type == kMarkerCDIndex) {
      CPlayList::TrackValueParams start = Record(inMarker->GetMarkerID(), frame);
      err = SendCommandAsSender(kPLTimelineCmd_SetCDTrackStart, &start);
    } else {
      // The pause runs from the marker to the CD track's start.
      const UInt32 trackStart = playList->GetCDTrackStart(inMarker->GetMarkerID());
      // With the start at frame 441000 and the marker at 352800 the pause is 88200 frames. A
      // marker dragged to the start or past it gives a pause of 0, where the unsigned subtraction
      // would otherwise wrap around.
      CPlayList::TrackValueParams pause = Record(inMarker->GetMarkerID(), frame < trackStart ? double(trackStart - frame) : 0.0);
      err = SendCommandAsSender(kPLTimelineCmd_SetCDTrackPause, &pause);
    }
    if (type != kMarkerPlayback && mTimeRuler != nullptr) mTimeRuler->Invalidate();
    return err;
  });
}

// Closes the drag that StartMarkerDrag opened, also for the playback marker. The end is announced
// before anything is removed.
SInt32 CXPlayListWaveformGUI::EndMarkerDrag(CAudioMarker* inMarker, CGPoint& ioWindowPoint) {
  return CXReportFailures("CXPlayListWaveformGUI::EndMarkerDrag", [&]() -> SInt32 {
    ThrowIfNil_(inMarker);
    ThrowIfNil_(GetPlayList());
    SendCommand(kPLTimelineCmd_CDMarkerDragEnds, inMarker);
    mDragInProgress = 0;
    if (inMarker->GetMarkerType() == kMarkerGeneric) {
      WindowRef window = GetControlOwner(GetViewRef());
      Rect bounds{};
      if (window != nullptr) GetWindowBounds(window, kWindowContentRgn, &bounds);
      // The point is relative to the window's content, so it is compared with the content's size
      // and not with its place on the screen. A generic marker dropped outside is removed.
      const bool outside = ioWindowPoint.x < 0 || ioWindowPoint.y < 0 || ioWindowPoint.x > bounds.right - bounds.left ||
                           ioWindowPoint.y > bounds.bottom - bounds.top;
      if (outside) {
        SInt32 id = inMarker->GetMarkerID();
        SendCommandAsSender(kPLTimelineCmd_RemoveMarker, &id);
      }
    }
    return 0;
  });
}

// The scroll runs against the sign of the given pixels. A distance of zero returns false without
// touching the view.
Boolean CXPlayListWaveformGUI::DragTimeRulerBy(float inPixels) {
  if (inPixels == 0) return 0;
  return ScrollBy(CGPoint{CGFloat(-inPixels), 0}, true);
}

// --- Scrolling and zoom ---

Boolean CXPlayListWaveformGUI::ScrollTo(const CGPoint& inPosition, bool inRedraw) {
  // The base class does the scrolling; markers and regions are placed again only if it really
  // moved. The other two scroll methods follow the same pattern, so a change here usually belongs
  // in all three.
  const Boolean moved = CXWaveformGUI::ScrollTo(inPosition, inRedraw);
  if (moved) {
    UpdateAllMarkersPosition(1);
    UpdateAllTrackWaveformGUIPosition();
  }
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
  return moved;
}

Boolean CXPlayListWaveformGUI::ScrollBy(const CGPoint& inDelta, bool inRedraw) {
  const Boolean moved = CXWaveformGUI::ScrollBy(inDelta, inRedraw);
  if (moved) {
    UpdateAllMarkersPosition(1);
    UpdateAllTrackWaveformGUIPosition();
  }
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
  return moved;
}

Boolean CXPlayListWaveformGUI::ScrollToImageX(double inImageX, bool inRedraw) {
  const Boolean moved = CXWaveformGUI::ScrollToImageX(inImageX, inRedraw);
  if (moved) {
    UpdateAllMarkersPosition(1);
    UpdateAllTrackWaveformGUIPosition();
  }
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
  return moved;
}

// The image's width depends on the zoom, so the regions get the full layout here, which hands the
// zoom on, and not the one for a scroll.
void CXPlayListWaveformGUI::ResizeImageBy(CGSize& inDelta, bool inRedraw) {
  CXWaveformGUI::ResizeImageBy(inDelta, inRedraw);
  UpdateAllMarkersPosition(1);
  UpdateTrackWaveformGUIList();
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
}

void CXPlayListWaveformGUI::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  CXWaveformGUI::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  // The lanes follow the view's height and the regions in sight follow its width. Before the
  // binding there is nothing to lay out, and the layout would report a failure.
  if (GetPlayList() != nullptr) UpdateTrackWaveformGUIList();
}

// The vertical zoom goes to this view and to all track views, the hidden ones included. A failure
// does not stop the loop, so the regions stay at a common scale as far as possible, and the first
// code is returned. DoVZoomOut and DoSetVZoomTo work alike.
SInt32 CXPlayListWaveformGUI::DoVZoomIn(UInt32 inFactor) {
  SInt32 result = CXWaveformGUI::DoVZoomIn(inFactor);
  for (CXPLTrackWaveformGUI* view : mTrackViews) {
    const SInt32 err = view->DoVZoomIn(inFactor);
    if (result == 0) result = err;
  }
  return result;
}

SInt32 CXPlayListWaveformGUI::DoVZoomOut(UInt32 inFactor) {
  SInt32 result = CXWaveformGUI::DoVZoomOut(inFactor);
  for (CXPLTrackWaveformGUI* view : mTrackViews) {
    const SInt32 err = view->DoVZoomOut(inFactor);
    if (result == 0) result = err;
  }
  return result;
}

SInt32 CXPlayListWaveformGUI::DoSetVZoomTo(float inFactor) {
  SInt32 result = CXWaveformGUI::DoSetVZoomTo(inFactor);
  for (CXPLTrackWaveformGUI* view : mTrackViews) {
    const SInt32 err = view->DoSetVZoomTo(inFactor);
    if (result == 0) result = err;
  }
  return result;
}

// An image distance in milliseconds: 100 pixels at 441 frames per pixel and 44100 frames per
// second are 1000. Returns 0 for a distance that is not positive, without a PlayList or without a
// sample rate.
float CXPlayListWaveformGUI::ImageToMSec(float inX) {
  CPlayList* playList = GetPlayList();
  if (!(inX > 0) || playList == nullptr) return 0;
  const float rate = playList->GetCurrentSampleRate();
  if (!(rate > 0)) return 0;
  return float(double(inX) * GetAudioFramesPerPix() * 1000.0 / rate);
}

// --- Commands ---

SInt16 CXPlayListWaveformGUI::SendCommand(SInt32 inCommand, void* ioParam) {
  // Returns kResultBadValue without a PlayList, so callers that ignore the result need no check of
  // their own.
  CPlayList* playList = GetPlayList();
  return playList != nullptr ? playList->DoCommand(inCommand, ioParam) : SInt16(kResultBadValue);
}

// Passes this view's ID along as the sender. Used for the commands of a marker drag, while the
// other gestures go through SendCommand.
SInt16 CXPlayListWaveformGUI::SendCommandAsSender(SInt32 inCommand, void* ioParam) {
  CPlayList* playList = GetPlayList();
  return playList != nullptr ? playList->DoCommand(GetGUIID(), inCommand, ioParam, true, true) : SInt16(kResultBadValue);
}

void CXPlayListWaveformGUI::ShowRefusal(const char* inKey) { CXPLShowRefusal(GetControlOwner(GetViewRef()), inKey); }

SInt32 CXPlayListWaveformGUI::DoMovePlayListTrackBy(SInt32 inTrackID, SInt32 inDelta, SInt32 /*inVDelta*/,
                                                    SInt32 inModifiers) {
  return CXReportFailures("CXPlayListWaveformGUI::DoMovePlayListTrackBy", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    if (inDelta == 0) return 0;
    // The second value is 1 for a plain move and 0 with the Command key. The vertical distance is
    // not passed on. A move by zero has returned already, so it sends no command.
    CPlayList::TrackValueParams move = Record(inTrackID, inDelta, (inModifiers & kCommandKey) != 0 ? 0.0 : 1.0);
    ThrowIfOSStatus_(SendCommand(kPLTimelineCmd_MoveBy, &move));
    return 0;
  });
}

// The frame counts from the region's own start. A refused cut shows its message and returns 0,
// since it is not a failure of the call.
SInt32 CXPlayListWaveformGUI::DoCutPlayListTrackBy(SInt32 inTrackID, UInt32 inFrame) {
  return CXReportFailures("CXPlayListWaveformGUI::DoCutPlayListTrackBy", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    // The overlaps with the neighbours, in frames of the region.
    const SInt32 order = SInt32(playList->TrackIDToPlayOrder(inTrackID));
    CPlayListTrack* track = playList->GetTrackByID(inTrackID);
    if (order >= 1 && track != nullptr) {
      const SInt64 before = playList->GetPrevTrackOverlap(order);
      const SInt64 after = playList->GetNextTrackOverlap(order);
      const SInt64 length = track->GetAudioTrackItemLength();
      // With 10000 frames, an overlap of 1500 before and 2000 after, cuts are accepted from 1500
      // to 7999. An overlap of zero or less sets no limit on its side. The values are signed, so
      // that length minus overlap cannot wrap.
      if ((before > 0 && SInt64(inFrame) < before) || (after > 0 && SInt64(inFrame) >= length - after)) {
        ShowRefusal(kPLCutOnOverlapText);
        return 0;
      }
    }
    CPlayList::TrackValueParams cut = Record(inTrackID, inFrame);
    ThrowIfOSStatus_(SendCommand(kPLTimelineCmd_CutRegion, &cut));
    return 0;
  });
}

SInt32 CXPlayListWaveformGUI::DoSplitPlayListTrackBy(SInt32 inTrackID, UInt32 inFrame) {
  return CXReportFailures("CXPlayListWaveformGUI::DoSplitPlayListTrackBy", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    // The click comes relative to the region, while the split needs a timeline frame: an offset of
    // 1000000 plus 5000 gives 1005000. Added in 64 bits and held at the 32-bit limit, since the
    // sum could wrap.
    UInt32 frame = UInt32(std::min<UInt64>(UInt64(playList->GetTrackOffsetByID(inTrackID)) + inFrame, 4294967295ULL));
    // A CD track cannot be split inside its pause or at an existing start, so the user gets a
    // message and no command is sent.
    if (playList->IsItOnCDTrackPause(frame, nullptr) || playList->IsItACDTrackStart(frame)) {
      ShowRefusal(kPLSplitOnPauseOrStartText);
      return 0;
    }
    ThrowIfOSStatus_(SendCommand(kPLTimelineCmd_SplitCDTrack, &frame));
    return 0;
  });
}

SInt32 CXPlayListWaveformGUI::DoSetPlayListTrackGainBy(SInt32 inTrackID, float inGain) {
  return CXReportFailures("CXPlayListWaveformGUI::DoSetPlayListTrackGainBy", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    CPlayList::TrackValueParams gain = Record(inTrackID, inGain);
    ThrowIfOSStatus_(SendCommand(kPLTimelineCmd_SetGain, &gain));
    return 0;
  });
}

// Edge 0 trims the start and edge 1 the end; another edge is refused. A distance of zero returns 0
// first, whatever the edge.
SInt32 CXPlayListWaveformGUI::DoTrimPlayListTrackBy(SInt32 inTrackID, SInt32 inDelta, UInt32 inEdge) {
  return CXReportFailures("CXPlayListWaveformGUI::DoTrimPlayListTrackBy", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    if (inDelta == 0) return 0;
    if (inEdge > 1) Throw_(kResultBadValue);
    CPlayList::TrackValueParams trim = Record(inTrackID, inDelta);
    ThrowIfOSStatus_(SendCommand(inEdge == 0 ? kPLTimelineCmd_TrimStartBy : kPLTimelineCmd_TrimEndBy, &trim));
    return 0;
  });
}

// --- Notifications and messages ---

SInt16 CXPlayListWaveformGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // Whatever the PlayList tells but its position may have moved, lengthened or shortened a region.
  if (inMessage != 144) ForgetRegionSpans();
  // The chain takes the first match, so the messages in the last branch are reached only if none
  // above fits, and only with a parameter. The views come before the markers here, so that the
  // image has its new length when the markers are placed.
  if (inMessage == 188 || inMessage == 189) {
    // A duplicate or a new play order is a new region in the PlayList that no notification names.
    SyncTrackViewsWithPlayList();
    UpdateCDTracMarkesListByPlayList();
  } else if (RebuildsAll(inMessage)) {
    // Expects the same regions in another order; the views are sorted, not made or removed.
    UpdateGUIListOrderByPlayListPlayOrder();
    UpdateCDTracMarkesListByPlayList();
    RefreshWaveformLength(1);
  } else if (ChangesLength(inMessage)) {
    RefreshWaveformLength(1);
  } else if (RedrawsTimeline(inMessage)) {
    Invalidate();
  } else if (inMessage == 240 || inMessage == 241) {
    // Only the ruler is painted again; regions and markers keep their places.
    if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
  } else if (inMessage == kPlayListMsg_CDTracksChanged) {
    // The same CD tracks at other frames need only new positions. The rebuilt message below can
    // bring other CD tracks or new marker objects, so there the entries are matched again.
    UpdateAllMarkersPosition(1);
  } else if (inMessage == kPlayListMsg_CDTracksRebuilt) {
    UpdateCDTracMarkesListByPlayList();
  } else if (inParam != nullptr) {
    // The playback position, which comes often during playback. It is the one message that leaves
    // the region spans valid, so the following layouts stay cheap.
    if (inMessage == 144) UpdatePlaybackPosition(*static_cast<const UInt32*>(inParam));
    if (inMessage == 153) DoAddPlayListTrack(static_cast<CPLNewTrackPrms*>(const_cast<void*>(inParam)));
    if (inMessage == 154) {
      DoRemovePlayListTrack(*static_cast<const SInt32*>(inParam));
      // Removing a region can take CD tracks with it or move them, so the entries are matched as
      // well.
      UpdateCDTracMarkesListByPlayList();
    }
    if (inMessage == kPlayListCmd_AddCDTrack && GetPlayList() != nullptr) {
      const SInt32 id = static_cast<const CPlayListCDTrackPrms*>(inParam)->GetCDTrackItemID();
      // The notification carries the CD track's record, while the markers are added by index.
      // Index 0 means that the PlayList does not hold this CD track, and nothing is added.
      if (const UInt32 index = GetPlayList()->CDTrackIDToCDIndex(id); index != 0) DoAddCDTrackMarkers(index);
    }
    if (inMessage == kPlayListCmd_DeleteCDTrack) DoRemoveCDTrackMarkers(*static_cast<const SInt32*>(inParam));
  }
  return 0;
}

SInt16 CXPlayListWaveformGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // Messages outside the range of the track views and marker heads are left to the base class.
  if (inMessage < kTrackMsg_Move || inMessage > 2041) return CXWaveformGUI::ListenToMessageFromController(inMessage, ioParam);
  if (ioParam == nullptr || GetPlayList() == nullptr) return 0;
  // Several views of the same memory: which of them may be read depends on the message, so each
  // case below uses just the one that fits it.
  const auto* frameMsg = static_cast<const TrackFrameMsg*>(ioParam);
  const auto* moveMsg = static_cast<const TrackMoveMsg*>(ioParam);
  // A copy, so that a command which writes through its pointer does not change the sender's
  // structure.
  SInt32 id = *static_cast<const SInt32*>(ioParam);  // the messages that carry an ID carry it first
  // The plain commands with a pointer to the ID: message, command.
  static constexpr SInt32 kIDCommands[][2] = {{2009, 177}, {2010, 180}, {2011, 240}, {2017, 221}, {2023, 222},
                                              {2024, 218}, {2025, 220}, {2021, 223}, {2027, 224}, {2022, 225},
                                              {2028, 226}, {2031, 197}, {2032, 202}, {2033, 205}, {2036, 211},
                                              {2039, 212}, {2037, 214}, {2038, 215}};
  // Looked up before the switch, so a message listed in this table does not reach a case below.
  // The commands' codes are not passed back.
  for (const auto& pair : kIDCommands) {
    if (pair[0] == inMessage) {
      SendCommand(pair[1], &id);
      return 0;
    }
  }
  SInt32 err = 0;
  switch (inMessage) {
    case kTrackMsg_Move:
      // Returns its code to the track view, unlike the cases below, which answer 0.
      return CXFitCode16(DoMovePlayListTrackBy(moveMsg->trackID, moveMsg->dx, moveMsg->dy, moveMsg->modifiers), 0);
    case kTrackMsg_Cut:
      DoCutPlayListTrackBy(frameMsg->trackID, frameMsg->frame);
      return 0;
    case kTrackMsg_SplitCDTrack:
      DoSplitPlayListTrackBy(frameMsg->trackID, frameMsg->frame);
      return 0;
    case kTrackMsg_Select:
      // Clears the selection first, so that exactly this region ends up selected. The messages
      // that add to or toggle a selection go through other commands.
      SendCommand(kPLTimelineCmd_DeselectRegions, nullptr);
      SendCommand(kPLTimelineCmd_SelectRegion, &id);
      return 0;
    case kTrackMsg_SetGain: {
      const auto* gain = static_cast<const TrackGainMsg*>(ioParam);
      DoSetPlayListTrackGainBy(gain->trackID, gain->gain);
      return 0;
    }
    case kTrackMsg_SetFadeInLength:
    case kTrackMsg_SetFadeOutLength: {
      const auto* length = static_cast<const TrackLengthMsg*>(ioParam);
      CPlayList::TrackValueParams record = Record(length->trackID, length->length);
      err = SendCommand(inMessage == kTrackMsg_SetFadeInLength ? 194 : 199, &record);
      break;
    }
    case kTrackMsg_MoveFadeInPoint:
    case kTrackMsg_MoveFadeOutPoint: {
      // The horizontal distance changes its sign for the fade-out, which is measured from the
      // region's other end: a drag of 5 to the right is sent as 5 for a fade-in and as -5 for a
      // fade-out.
      const double dx = inMessage == kTrackMsg_MoveFadeInPoint ? moveMsg->dx : -double(moveMsg->dx);
      CPlayList::TrackValueParams record = Record(moveMsg->trackID, dx, moveMsg->dy);
      err = SendCommand(inMessage == kTrackMsg_MoveFadeInPoint ? 196 : 201, &record);
      break;
    }
    case kTrackMsg_FadeInLengthBegins:
    case kTrackMsg_FadeOutLengthBegins: {
      const bool fadeIn = inMessage == kTrackMsg_FadeInLengthBegins;
      // The fade's length is switched to manual before the drag is announced, so that the lengths
      // that follow count as set by hand.
      CPlayList::TrackValueParams manual = Record(id, 1.0);
      SendCommand(fadeIn ? 203 : 204, &manual);
      SendCommand(fadeIn ? 217 : 219, &id);
      return 0;
    }
    case kTrackMsg_MoveBegins:
    case kTrackMsg_MoveEnds: {
      CPlayList::TrackValueParams record = Record(frameMsg->trackID, frameMsg->frame);
      SendCommand(inMessage == kTrackMsg_MoveBegins ? kPLTimelineCmd_MoveBegins : kPLTimelineCmd_MoveEnds, &record);
      return 0;
    }
    case kTrackMsg_FadeInLengthMode:
    case kTrackMsg_FadeOutLengthMode: {
      const bool fadeIn = inMessage == kTrackMsg_FadeInLengthMode;
      CPlayListTrackPrms* entry = nullptr;
      bool manual = false;
      // Turns the present mode around: manual on sends 0, manual off sends 1. If no entry is found
      // the mode counts as off, and 1 is sent.
      if (GetPlayList()->GetTrackPrmsByID(id, &entry) && entry != nullptr) {
        manual = (fadeIn ? entry->GetFadeInLengthManualModeOn() : entry->GetFadeOutLengthManualModeOn()) != 0;
      }
      CPlayList::TrackValueParams record = Record(id, manual ? 0.0 : 1.0);
      err = SendCommand(fadeIn ? 203 : 204, &record);
      break;
    }
    case kTrackMsg_TrimStart:
    case kTrackMsg_TrimEnd:
      DoTrimPlayListTrackBy(moveMsg->trackID, moveMsg->dx, inMessage == kTrackMsg_TrimStart ? 0 : 1);
      return 0;
    case kPLTimelineMsg_CDHeadDoubleClick: {
      // This message carries a structure with the head and not an ID at its beginning, so the CD
      // track is asked from the head and the id read above is not used.
      const CXMarkerHeadPane* head = static_cast<const CXMarkerHeadClick*>(ioParam)->head;
      if (head == nullptr) return 0;
      const SInt32 cdTrack = head->GetMarkerID();
      // Checked beforehand so that the user learns the reason; the command is sent only when the
      // PlayList allows the automatic pause.
      if (!GetPlayList()->CDTrackPauseAutoModeAllowed(cdTrack)) {
        ShowRefusal(kPLPauseAutoConflictText);
        return 0;
      }
      CPlayList::TrackValueParams on = Record(cdTrack, 1.0);
      err = SendCommand(kPLTimelineCmd_PauseAutoMode, &on);
      break;
    }
    default:
      return 0;
  }
  // Codes gathered by the cases that break out of the switch are reported for debugging and not
  // returned to the sender.
  if (err != 0) DoErrorDebug("CXPlayListWaveformGUI::ListenToMessageFromController", err);
  return 0;
}

// --- Drops ---

bool CXPlayListWaveformGUI::DragWithin(DragRef) { return false; }

bool CXPlayListWaveformGUI::DragLeave(DragRef) {
  CResourceUtilities::SetCursor(0);
  return false;
}

void CXPlayListWaveformGUI::DoDragSendData(FlavorType, DragItemRef, DragRef) {}

// Accepts the application's own drags first: a player's region, a sample's selection or a track. A
// file is accepted if it can be opened directly or by import. ReceiveDragItem has to handle what
// is accepted here.
Boolean CXPlayListWaveformGUI::ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) {
  if (CXPLDraggedPlayer(inDrag, inItem) != nullptr) return true;
  if (CSelectionDragTask::GetDraggedSample(inDrag, inItem) != nullptr) return true;
  if (CPLTrackDragTask::GetDraggedTrack(inDrag, inItem) != nullptr) return true;
  FSRef file{};
  if (CXGetDroppedFile(inDrag, inItem, &file)) {
    return CAudioFileFactory::IsAudioFileFormatSupported(&file) || CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file);
  }
  return false;
}

// The 1-based place for a dropped region: right after the region under the pointer. With regions
// at 0 to 999 and 1000 to 1999, frame 1500 gives 3. Where two overlap the earlier one counts, and
// a frame over no region gives 1, the front.
UInt32 CXPlayListWaveformGUI::DropPositionAt(UInt32 inFrame) {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) return 1;
  for (UInt32 order = 1; order <= playList->GetTracksCount(); ++order) {
    CPlayListTrack* track = playList->GetTrackByPlayOrder(order);
    if (track == nullptr) continue;
    const UInt64 offset = playList->GetTrackOffsetByPlayOrder(order);
    // The offset is 64-bit, so the region's end does not wrap near the 32-bit limit. The end
    // itself is exclusive.
    if (inFrame >= offset && inFrame < offset + track->GetAudioTrackItemLength()) return order + 1;
  }
  return 1;
}

SInt32 CXPlayListWaveformGUI::ReceiveDragItem(DragRef inDrag, DragItemRef inItem) {
  if (inDrag == nullptr || inItem == 0) return err_NilPointer;
  // Stays the answer if none of the flavors below is taken, so that the drag is shown as refused.
  SInt32 result = dragNotAcceptedErr;
  result = CXReportFailures("CXPlayListWaveformGUI::ReceiveDragItem", [&]() -> SInt32 {
    Point mouse{}, pinned{};
    UInt32 frame = 0;
    if (GetDragMouse(inDrag, &mouse, &pinned) == noErr) {
      const CGPoint local = GlobalToLocalCoord(mouse, GetViewRef());
      const double imageX = FrameToImageX(float(local.x));
      // A drop left of the timeline's start, or one whose mouse position cannot be read, keeps
      // frame 0.
      if (imageX > 0) frame = UInt32(std::clamp(std::trunc(double(ImageToSampleFrame(float(imageX)))), 0.0, 4294967295.0));
    }
    const UInt32 position = DropPositionAt(frame);
    // The flavors are tested one after another and not as alternatives. If an item carries more
    // than one, each is handled and the last code is returned.
    if (CXPLDragHasFlavor(inDrag, inItem, flavorTypeHFS)) {
      FSRef file{};
      if (CXGetDroppedFile(inDrag, inItem, &file)) {
        if (CAudioFileFactory::IsAudioFileFormatSupported(&file)) {
          result = tph::ProcessCommandByApp(kAppCmdOpenAudioFile, &file);
        } else if (CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file)) {
          result = CXPLAskToImportFile(file);
          if (result == noErr) result = dragNotAcceptedErr;  // converted, not taken as a native file
        }
      }
    }
    if (CXPLDragHasFlavor(inDrag, inItem, kTrackDragFlavor)) {
      auto* track = dynamic_cast<CAudioTrackItem*>(CPLTrackDragTask::GetDraggedTrack(inDrag, inItem));
      ThrowIfNil_(track);
      // The only drop that uses the position under the pointer; regions from players and samples
      // are appended at the end of the PlayList.
      CPlayList::TrackValueParams duplicate = Record(track->GetAudioTrackItemID(), position);
      result = SendCommand(kPlayListCmd_DuplicateRegion, &duplicate);
    }
    if (CXPLDragHasFlavor(inDrag, inItem, kPlayerRegionDragFlavor)) {
      CAudioFilePlayer* player = CXPLDraggedPlayer(inDrag, inItem);
      if (player == nullptr) Throw_(kResultRefused);
      // A player without a selected region adds nothing and leaves the result as it was. The
      // request lives on the stack, so it is valid only during the command.
      if (CAudioRegion* region = player->GetSelectedAudioRegion(); region != nullptr) {
        CPLNewTrackPrms request(kPLPositionAppend, player, 0, region->GetRegionStart(), region->GetRegionEnd(), -1, 1, 0);
        result = SendCommand(kPlayListCmd_AddRegion, &request);
      }
    }
    if (CXPLDragHasFlavor(inDrag, inItem, kSelectionDragFlavor)) {
      CAudioSample* sample = CSelectionDragTask::GetDraggedSample(inDrag, inItem);
      if (sample == nullptr) Throw_(kResultRefused);
      const UInt32 start = sample->GetAudioSelectionStart(), end = sample->GetAudioSelectionEnd();
      // An empty selection, where start and end are equal, stands for the whole sample: frames 0
      // to its length with the flag 1. A selection from 2000 to 5000 is sent as those two frames
      // with the flag 0.
      const bool whole = start == end;
      CPLNewTrackPrms request(kPLPositionAppend, sample, whole ? 1 : 0, whole ? 0 : start, whole ? sample->GetNumOfFrames() : end,
                              -1, 1, 0);
      result = SendCommand(kPlayListCmd_AddRegion, &request);
    }
    return result;
  });
  return result;
}
