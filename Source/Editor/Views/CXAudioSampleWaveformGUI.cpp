/*
 * Draws an audio sample as a waveform and keeps marker panes, a selection and rulers in step with
 * it. FinishCreate builds the rulers and the corner beside the view; Initialize then binds a
 * sample, which picks the zoom, and creates the marker panes. Changes in the sample arrive as
 * numbered messages in ListenFromManager, which refreshes cached state, moves panes or invalidates
 * the view. Draw fetches overview data pass by pass into one shared COverviewBuffer and paints it
 * split at the selection. Positions depend on the frames per pixel and the image origin, so
 * scrolling or resizing the image places the panes anew.
 */
#include "Editor/Views/CXAudioSampleWaveformGUI.h"

#include <algorithm>
#include <cmath>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Document/CSelectionCopy.h"
#include "Editor/Views/CXLevelRulerView.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/HIView.h"

namespace {

// Message numbers that ListenFromManager compares as raw values, next to the kCmd ones, so they
// must match what the sender uses and stay distinct from one another. First and Last bound a range
// in which each number is treated alike.
enum : SInt32 {
  kMsgDataRestored = 113,
  kMsgOverviewChanged = 117,
  kMsgColorsChanged = 118,
  kMsgPlaybackPosition = 144,
  kMsgSelection = 152,
  kMsgNumOfFrames = 172,
  kMsgVZoomIn = 183,
  kMsgVZoomOut = 184,
  kMsgVFullZoomOut = 185,
  kMsgRegionFirst = 2501,
  kMsgRegionLast = 2507,
  kMsgRegionMoved = 2520,
  kMsgRegionStart = 2521,
  kMsgRegionEnd = 2522,
};

// FinishCreate looks up each placeholder by one of these signatures together with its control ID,
// so the same ID number can serve for a ruler and for the corner.
constexpr OSType kTimeRulerSignature = 'asTR';
constexpr OSType kLevelRulerSignature = 'asLR';
constexpr OSType kCornerSignature = 'asCR';


}  // namespace

CXAudioSampleWaveformGUI::CXAudioSampleWaveformGUI(HIViewRef inView) : CXWaveformGUI(inView) {}

CXAudioSampleWaveformGUI::~CXAudioSampleWaveformGUI() = default;

CFStringRef CXAudioSampleWaveformGUI::GetClassID() {
  // The static makes the string on the first call and hands out the same reference afterwards.
  static const CFStringRef sID = MakeClassID("CXAudioSampleWaveformGUI");
  return sID;
}

OSStatus CXAudioSampleWaveformGUI::RegisterClass() { return RegisterViewClass<CXAudioSampleWaveformGUI>(GetClassID()); }

// Packs the three control IDs into the creation event under the tags that
// Initialize(TCarbonEvent&) reads back. The first failure ends the packing and is returned, so a
// tag added here needs its counterpart there.
SInt32 CXAudioSampleWaveformGUI::PrepareInitialize(TCarbonEvent& ioEvent, CXAudioSampleWaveformGUIPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  if (SInt32 err = ioEvent.SetParameter(kCXAudioSampleWaveformTimeRulerTag, typeSInt32, inPrms.mTimeRulerID); err != 0)
    return err;
  if (SInt32 err = ioEvent.SetParameter(kCXAudioSampleWaveformLevelRulerTag, typeSInt32, inPrms.mLevelRulerID); err != 0)
    return err;
  return ioEvent.SetParameter(kCXAudioSampleWaveformCornerTag, typeSInt32, inPrms.mCornerID);
}

SInt32 CXAudioSampleWaveformGUI::GetProperties(ControlRef inPlaceholder, CXAudioSampleWaveformGUIPrms* ioPrms) {
  if (ioPrms == nullptr) return err_NilPointer;
  if (SInt32 err = CXView::GetProperties(inPlaceholder, ioPrms); err != 0) return err;
  // A missing property keeps its default; one of another size is traced and keeps it too.
  const OSType tags[] = {kCXAudioSampleWaveformTimeRulerTag, kCXAudioSampleWaveformLevelRulerTag,
                         kCXAudioSampleWaveformCornerTag};
  // Paired with tags by index: entry i receives the property tags[i]. Both arrays must keep the
  // same order, and the loop bound must grow with them.
  SInt32* fields[] = {&ioPrms->mTimeRulerID, &ioPrms->mLevelRulerID, &ioPrms->mCornerID};
  for (size_t i = 0; i < 3; ++i) {
    if (OSStatus err = CXReadFixedProperty(inPlaceholder, kCXAudioSampleWaveformCreator, tags[i], fields[i]); err != noErr)
      DoErrorDebug("CXAudioSampleWaveformGUI::GetProperties()", err);
  }
  return 0;
}

OSStatus CXAudioSampleWaveformGUI::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXWaveformGUI::Initialize(inEvent); err != noErr) return err;
  // The results are ignored on purpose of control flow: an absent ID does not fail the creation.
  // FinishCreate takes an ID of 0 to mean that the ruler or corner is not wanted.
  inEvent.GetParameter(kCXAudioSampleWaveformTimeRulerTag, typeSInt32, &mTimeRulerID);
  inEvent.GetParameter(kCXAudioSampleWaveformLevelRulerTag, typeSInt32, &mLevelRulerID);
  inEvent.GetParameter(kCXAudioSampleWaveformCornerTag, typeSInt32, &mRulerCornerID);
  return noErr;
}

SInt32 CXAudioSampleWaveformGUI::FinishCreate(ControlRef inPlaceholder) {
  // A failing step throws out of the lambda, so the steps after it are skipped; CXReportFailures
  // wraps the whole sequence and supplies the result.
  return CXReportFailures(" CXAudioSampleWaveformGUI::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(SetControlDragTrackingEnabled(GetViewRef(), true));
    ThrowIfOSStatus_(ActivateInterface('drag'));
    ThrowIfOSStatus_(CXScrollableView::FinishCreate(inPlaceholder));
    // CreateMarkerPane puts its panes inside this view, so the view must allow subviews before a
    // sample is bound.
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    // The rulers and the corner are created in the superview and so become siblings of this view,
    // not subviews that would scroll or be clipped with it.
    HIViewRef parent = HIViewGetSuperview(GetViewRef());
    if (mLevelRulerID != 0) {
      SInt32 err = 0;
      HIViewRef placeholder = FindControlByID(kLevelRulerSignature, mLevelRulerID, 0);
      auto* ruler = CXViewCreator<CXLevelRulerView, CXRulerViewPrms>::Create(placeholder, parent, 1, &err);
      // Success is judged by the returned pointer; err only satisfies the call and is not looked
      // at.
      ThrowIfNil_(ruler);
      SetLevelRuler(ruler);
    }
    if (mTimeRulerID != 0) {
      SInt32 err = 0;
      HIViewRef placeholder = FindControlByID(kTimeRulerSignature, mTimeRulerID, 0);
      auto* ruler = CXViewCreator<CXTimeRulerView, CXRulerViewPrms>::Create(placeholder, parent, 1, &err);
      ThrowIfNil_(ruler);
      SetTimeRuler(ruler);
    }
    if (mRulerCornerID != 0) {
      SInt32 err = 0;
      HIViewRef placeholder = FindControlByID(kCornerSignature, mRulerCornerID, 0);
      // Unlike the rulers, the corner has no setter: it is stored directly, and its background and
      // its link to this view are set here.
      mRulerCorner = CXViewCreator<CXRulerCornerView, CXRulerViewPrms>::Create(placeholder, parent, 1, &err);
      ThrowIfNil_(mRulerCorner);
      RGBColor back{};
      GetBackPlaneColor(&back);
      mRulerCorner->SetBackgroundColor(back, 1);
      mRulerCorner->Initialize(static_cast<CXWaveformGUI*>(this));
    }
    return RegisterAdjustMouse();
  });
}

// Accepts a ruler once; a later call is refused and leaves the first in place. Marker heads are
// made through this ruler when a sample is bound, and none are added afterwards for existing
// markers, so the ruler has to be set before Initialize(CAudioSample*).
SInt32 CXAudioSampleWaveformGUI::SetTimeRuler(CXTimeRulerView* inRuler) {
  if (mTimeRuler != nullptr) {
    DoErrorDebug("Error: cannot re-assign timeRuler in CXAudioSampleWaveformGUI::SetTimeRuler()", kResultBadValue);
    return kResultBadValue;
  }
  mTimeRuler = inRuler;
  if (mTimeRuler != nullptr) {
    RGBColor back{}, axis{};
    GetBackPlaneColor(&back);
    GetXAxeColor(&axis);
    mTimeRuler->SetBackgroundColor(back, 1);
    mTimeRuler->SetForegroundColor(axis, 1);
    mTimeRuler->Initialize(static_cast<CXWaveformGUI*>(this));
  }
  return 0;
}

// Accepts a ruler once, like SetTimeRuler. It may come before or after the sample: if one is
// bound, its channel count is passed on here, otherwise SetManagerSelf does it at binding.
SInt32 CXAudioSampleWaveformGUI::SetLevelRuler(CXLevelRulerView* inRuler) {
  if (mLevelRuler != nullptr) {
    DoErrorDebug("Error: cannot re-assign levelRuler in CXAudioSampleWaveformGUI::SetLevelRuler()", kResultBadValue);
    return kResultBadValue;
  }
  mLevelRuler = inRuler;
  if (mLevelRuler != nullptr) {
    RGBColor back{}, axis{};
    GetBackPlaneColor(&back);
    GetXAxeColor(&axis);
    mLevelRuler->SetBackgroundColor(back, 1);
    mLevelRuler->SetForegroundColor(axis, 1);
    mLevelRuler->Initialize(static_cast<CXWaveformGUI*>(this));
    if (CAudioSample* sample = GetAudioSample()) mLevelRuler->SetNumOfChannels(sample->GetNumOfChannels());
  }
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::SetDrawSampleLines(UInt8 inFlag) {
  // Redraws only on a real change. The flag matters to DrawPass at one frame per pixel, where it
  // makes the pass fetch neighbouring samples as well.
  if (inFlag != mDrawSampleLines) {
    mDrawSampleLines = inFlag;
    Invalidate();
  }
  return 0;
}

UInt8 CXAudioSampleWaveformGUI::GetDrawSampleLines() { return mDrawSampleLines; }

// Gives null both when no manager is bound and when the manager is of another type, so callers
// have to test the result.
CAudioSample* CXAudioSampleWaveformGUI::GetAudioSample() const { return dynamic_cast<CAudioSample*>(GetManager()); }

// ---------------------------------------------------------------------------------------------------
// Binding

SInt16 CXAudioSampleWaveformGUI::Initialize(CAudioSample* inSample) {
  // A view already bound keeps everything: the binding below refuses a second player.
  if (GetManager() == nullptr) {
    // The buffer and the empty pane list must be in place before binding, because SetManagerSelf
    // sets up the buffer and InitMarkers appends to the list.
    mOverview = std::make_unique<COverviewBuffer>();
    mGenericPanes.clear();
  }
  // Each step runs only if the one before succeeded. The marker steps read the markers from the
  // bound sample, so they cannot come first.
  SInt16 result = SetManager(inSample);
  if (result == 0) result = InitMarkers();
  if (result == 0) result = InitRegionPanes();
  // Drops the buffer only if binding itself failed. When a later marker step fails the sample
  // stays bound, and Draw still needs the buffer.
  if (result != 0 && GetManager() == nullptr) mOverview.reset();
  return result;
}

// Decides whether a manager may be bound: 0 allows it, kNoManager refuses. Null is refused, and so
// is a second manager while one is bound, which keeps the existing panes tied to a single sample.
SInt16 CXAudioSampleWaveformGUI::SetupSetManager(CManager* inManager) {
  if (inManager == nullptr) {
    DoError(LStr255("Error: cannot assign nil manager in CXAudioSampleWaveformGUI::SetupSetManager()"), kResultRefused, false);
    return kNoManager;
  }
  if (GetManager() != nullptr) {
    DoErrorDebug("Error: cannot re-assign manager in CXAudioSampleWaveformGUI::SetupSetManager()", kNoManager);
    return kNoManager;
  }
  return 0;
}

// Divides rounding up, so that the last frames still fall inside the width: 1000 frames over 300
// pixels give (1000 + 299) / 300 = 4, and 250 columns are used, while 3 would need 334. A width of
// 0 counts as 1, the result is capped at kMostFramesPerPix, and no frames give 0, meaning no
// scale.
SInt32 CXAudioSampleWaveformGUI::FramesPerPixToFit(UInt64 inFrames, UInt64 inWidth) {
  if (inFrames == 0) return 0;
  const UInt64 width = std::max<UInt64>(inWidth, 1);
  return SInt32(std::min<UInt64>((inFrames + width - 1) / width, UInt64(kMostFramesPerPix)));
}

SInt16 CXAudioSampleWaveformGUI::SetManagerSelf() {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return SInt16(err_NilPointer);
  if (mLevelRuler != nullptr) mLevelRuler->SetNumOfChannels(sample->GetNumOfChannels());
  if (!mOverview) mOverview = std::make_unique<COverviewBuffer>();
  // The buffer is sized by channel count and kOverviewColumns, which limits how many columns a
  // single drawing pass can fetch.
  if (SInt16 err = mOverview->Initialize(sample->GetNumOfChannels(), kOverviewColumns, 0, 0); err != 0) {
    DoError(LStr255("Error: cannot initializing overwiew buffer in CXAudioSampleWaveformGUI::SetManagerSelf()"),
            kResultRefused, false);
    // Without a buffer Draw returns at once, so a half-initialized one is never read.
    mOverview.reset();
    return err;
  }
  // The zoom that fits the whole file into the image.
  const UInt64 frames = sample->GetNumOfFrames();
  // A view with no width yet would make the fit squeeze the whole file into one column, so a
  // non-empty sample then starts at 1 frame per pixel. The scale must be stored before the
  // selection is cached, since SetSelectionCache divides by it.
  const double width = ImageSizeD().width;
  StoreAudioFramesPerPix(frames > 0 && width < 1 ? 1 : FramesPerPixToFit(frames, UInt64(std::max(width, 1.0))));
  // At 0 frames per pixel a selection has no columns to map to; a null one is passed instead and
  // the cache is cleared.
  CSelectionCopy selection(GetAudioFramesPerPix() > 0 ? sample->GetAudioSelection() : nullptr);
  SetSelectionCache(selection.get());
  // Bound, the view paints all of itself (the wave or the back plane) and keeps its drawing, so that a
  // marker line moving over it gives back the columns it leaves from that drawing.
  SetPaintsWholeBounds(true);
  HIViewChangeFeatures(GetViewRef(), kHIViewFeatureKeepsDrawing, 0);
  Invalidate();
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::DetachManagerSelf() {
  // Without its player the view draws nothing: what lies under it shows again.
  SetPaintsWholeBounds(false);
  // Reverses the feature change made by SetManagerSelf; the two must stay a pair.
  HIViewChangeFeatures(GetViewRef(), 0, kHIViewFeatureKeepsDrawing);
  Invalidate();
  return 0;
}

// Turns the selection from frames into image columns, truncating: 1000 to 5000 at 4 frames per
// pixel becomes 250 to 1250. The cache depends on the current scale, so it has to be refilled when
// that changes. With no scale or no selection it holds 0, 0 and channel 2.
void CXAudioSampleWaveformGUI::SetSelectionCache(const CAudioSelection* inSelection) {
  if (GetAudioFramesPerPix() <= 0 || inSelection == nullptr) {
    mSelectionStart = mSelectionEnd = 0;
    mSelectionChannel = 2;
  } else {
    mSelectionStart = SInt32(double(inSelection->GetStart()) / GetAudioFramesPerPix());
    mSelectionEnd = SInt32(double(inSelection->GetEnd()) / GetAudioFramesPerPix());
    mSelectionChannel = inSelection->GetChannel();
  }
  // Compares columns, not frames: a selection lying within one column, such as 1000 to 1003 at 4
  // frames per pixel, gives 250 and 250 and counts as none.
  mHasSelection = mSelectionStart < mSelectionEnd ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// Messages

SInt16 CXAudioSampleWaveformGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // inParam carries no type, so each case casts it to the type its sender must have used. Where a
  // payload is needed, a null one makes the message do nothing and return 0.
  CAudioSample* sample = GetAudioSample();
  switch (inMessage) {
    case kMsgDataRestored:
      if (sample == nullptr) return 0;
      RefreshWaveformLength(0, 0, 1);
      {
        // The inner block ends the copy's life before the markers are updated. It also keeps the
        // later case labels from jumping over an initialization, which C++ does not allow.
        CSelectionCopy selection(sample->GetAudioSelection());
        UpdateAudioSelection(selection.get());
      }
      UpdateAllMarkersPosition(1);
      UpdateRegionState();
      // Marker positions were refreshed above, but whether the loop panes are visible is separate
      // state and has to be taken from the sample again.
      UpdateLoopMarkersState(sample->IsAudioLoopOn() ? 1 : 0);
      return 0;
    case kMsgOverviewChanged: return RefreshWaveformData();
    case kMsgColorsChanged: return SInt16(RefreshWaveformColors());
    case kMsgPlaybackPosition:
      return inParam != nullptr ? UpdatePlaybackPosition(*static_cast<const UInt32*>(inParam)) : 0;
    case kMsgSelection:
      return inParam != nullptr ? UpdateAudioSelection(static_cast<const PlayerSelectionParams*>(inParam)->selection) : 0;
    case kMsgNumOfFrames: return RefreshWaveformLength(1, 1, 1);
    case kMsgVZoomIn: return SInt16(DoVZoomIn(2));
    case kMsgVZoomOut: return SInt16(DoVZoomOut(2));
    case kMsgVFullZoomOut: return SInt16(DoVFullZoomOut());
    case kCmdSetLoopStartMarker: return UpdateLoopStartPosition();
    case kCmdSetLoopEndMarker: return UpdateLoopEndPosition();
    case kCmdSetEditPosition: return UpdateEditPosition();
    // The commands that add a marker come with two payload types: these two carry
    // MarkerPositionParams, while kCmdAddAudioMarker carries MarkerReferenceParams. Both end in
    // AddGenericMarkerPane.
    case kCmdAddPositionMarker:
    case kCmdAddGenericMarker:
      return inParam != nullptr ? AddGenericMarkerPane(static_cast<const MarkerPositionParams*>(inParam)->marker) : 0;
    case kCmdAddAudioMarker:
      return inParam != nullptr ? AddGenericMarkerPane(static_cast<const MarkerReferenceParams*>(inParam)->marker) : 0;
    case kCmdRemoveGenericMarker:
      return inParam != nullptr ? RemoveGenericMarkerPane(*static_cast<const SInt32*>(inParam)) : 0;
    case kCmdRemoveSelectedMarkers: return RemoveSelectedMarkerPanes();
    case kCmdSetGenericMarkerPosition:
      return inParam != nullptr ? UpdateGenericMarkerPosition(static_cast<const MarkerPositionParams*>(inParam)->marker)
                                : 0;
    case kCmdActivateLoopMarkers:
      return inParam != nullptr ? UpdateLoopMarkersState(*static_cast<const UInt32*>(inParam) != 0 ? 1 : 0) : 0;
    case kMsgRegionStart: return UpdateRegionStartPosition();
    case kMsgRegionEnd: return UpdateRegionEndPosition();
    default:
      // 2501 to 2507 and 2520 attach both region panes to their markers again. 2521 and 2522 were
      // handled above and only move one edge. Other numbers are ignored with 0.
      if ((inMessage >= kMsgRegionFirst && inMessage <= kMsgRegionLast) || inMessage == kMsgRegionMoved)
        return UpdateRegionState();
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// Marker panes

CXMarkerPane* CXAudioSampleWaveformGUI::CreateMarkerPane(CAudioMarker* inMarker) {
  // Declared outside the lambda so that a pane created before a later step failed can still be
  // found and removed below.
  CXMarkerPane* pane = nullptr;
  const SInt32 result = CXReportFailures("Cannot create marker pane!", [&]() -> SInt32 {
    // One pixel wide and as tall as the view. Its x of 0 is provisional: RefreshImagePosition
    // places the pane, after Initialize has given it its marker.
    const CGRect frame = CGRectMake(0, 0, 1, Bounds().Height());
    ThrowIfOSStatus_(CXMarkerPane::Create(nullptr, &frame, GetViewRef(), &pane, nullptr));
    ThrowIfNil_(pane);
    pane->SetBindingsKind(1, 2, 0, 0);
    ThrowIfOSStatus_(pane->Initialize(inMarker, this, 0));
    pane->RefreshImagePosition(float(GetAudioFramesPerPix()), float(ImageOriginD().x));
    return 0;
  });
  // A half-built pane is already a subview, so it must be taken out and released. The caller gets
  // null, which the methods handling panes accept.
  if (result != 0 && pane != nullptr) {
    RemovePanes(pane, nullptr);
    pane = nullptr;
  }
  return pane;
}

// Heads live in the time ruler, so without one a marker has only its line in the wave, and the
// head is null.
CXMarkerHeadPane* CXAudioSampleWaveformGUI::CreateHeadPane(CAudioMarker* inMarker) {
  return mTimeRuler != nullptr ? mTimeRuler->CreateMarkerHeadPane(inMarker) : nullptr;
}

void CXAudioSampleWaveformGUI::RemovePanes(CXMarkerPane* inPane, CXMarkerHeadPane* inHead) {
  // Either pointer may be null, so a pane or a head can be removed alone.
  for (CXView* view : {static_cast<CXView*>(inPane), static_cast<CXView*>(inHead)}) {
    if (view == nullptr) continue;
    HIViewRef ref = view->GetViewRef();
    HIViewSetVisible(ref, false);
    // HIView does not release a subview when it is taken out of its parent, so the reference is
    // given up here. The superview test keeps a view that is already detached from being released
    // again. Neither pointer may be used after this.
    if (HIViewGetSuperview(ref) != nullptr) {
      HIViewRemoveFromSuperview(ref);
      CFRelease(ref);
    }
  }
  if (inHead != nullptr && mTimeRuler != nullptr) mTimeRuler->Invalidate();
}

SInt16 CXAudioSampleWaveformGUI::InitMarkers() { return MakeMarkerPanes(true); }

SInt16 CXAudioSampleWaveformGUI::MakeMarkerPanes(bool inLoopMarkers) {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) {
    DoErrorDebug("Error: Invalid manager reference in CXAudioSampleWaveformGUI::InitMarkers()", kNoManager);
    return kNoManager;
  }
  // Pane and head are returned by reference, straight into the members that the Update methods use
  // later. Either may come out null.
  const auto make = [&](CAudioMarker* inMarker, CXMarkerPane*& outPane, CXMarkerHeadPane*& outHead) {
    outPane = CreateMarkerPane(inMarker);
    outHead = CreateHeadPane(inMarker);
  };
  make(sample->GetPlaybackMarker(), mPlaybackPane, mPlaybackHead);
  make(sample->GetEditMarker(), mEditPane, mEditHead);
  // The loop panes are created whether or not the loop is on; UpdateLoopMarkersState shows or
  // hides them.
  if (inLoopMarkers) {
    make(sample->GetLoopStartMarker(), mLoopStartPane, mLoopStartHead);
    make(sample->GetLoopEndMarker(), mLoopEndPane, mLoopEndHead);
  }
  const SInt32 count = SInt32(sample->GetNumOfGenericMarkers());
  // Generic markers are indexed from 1, so the loop runs up to and including count.
  for (SInt32 i = 1; i <= count; ++i) AddGenericMarkerPane(sample->GetGenericMarkerAtIndex(i));
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::InitRegionPanes() {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) {
    DoErrorDebug("Error: Invalid manager reference in CXAudioSampleWaveformGUI::InitRegionPanes()", kNoManager);
    return kNoManager;
  }
  // Both region edges get panes at binding time, and UpdateRegionState later attaches these same
  // panes to the current markers instead of creating new ones.
  CAudioMarker* start = sample->GetAudioRegionStartMarker();
  CAudioMarker* end = sample->GetAudioRegionEndMarker();
  mRegionStartPane = CreateMarkerPane(start);
  mRegionStartHead = CreateHeadPane(start);
  mRegionEndPane = CreateMarkerPane(end);
  mRegionEndHead = CreateHeadPane(end);
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::AddGenericMarkerPane(CAudioMarker* inMarker) {
  if (inMarker == nullptr) return SInt16(err_NilPointer);
  CXMarkerPane* pane = CreateMarkerPane(inMarker);
  CXMarkerHeadPane* head = pane != nullptr ? CreateHeadPane(inMarker) : nullptr;
  // The pair is stored even when the pane could not be made, so entries may hold nulls and each
  // loop over mGenericPanes has to test for them. A pane without a head is valid too.
  mGenericPanes.emplace_back(pane, head);
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::RemoveGenericMarkerPane(SInt32 inMarkerID) {
  // All 32 bits of the ID: two markers 65536 apart are two markers.
  for (auto it = mGenericPanes.begin(); it != mGenericPanes.end(); ++it) {
    if (it->first == nullptr || it->first->GetMarkerID() != inMarkerID) continue;
    RemovePanes(it->first, it->second);
    // Erasing invalidates the iterator, so the search ends here. An ID that is not found is only
    // traced and still returns 0.
    mGenericPanes.erase(it);
    return 0;
  }
  DoErrorDebug("WARNING: markerPane not found in CXAudioSampleWaveformGUI::RemoveGenericMarkerPane()", 0);
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::RemoveSelectedMarkerPanes() {
  for (auto it = mGenericPanes.begin(); it != mGenericPanes.end();) {
    // Selection is read from the marker through its pane, so the markers must still exist when
    // this message is handled.
    CAudioMarker* marker = it->first != nullptr ? it->first->GetAudioMarkerRef() : nullptr;
    if (marker != nullptr && marker->IsSelected() != 0) {
      RemovePanes(it->first, it->second);
      // erase returns the entry after the removed one; advancing as well would skip it, and two
      // selected neighbours would lose only the first.
      it = mGenericPanes.erase(it);
    } else {
      ++it;
    }
  }
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::UpdateMarkerPosition(CXMarkerPane* inPane, CXMarkerHeadPane* inHead) {
  // Without a pane the head is left alone too, since a head is only meant to accompany a line.
  if (inPane == nullptr) return 0;
  const float fpp = float(GetAudioFramesPerPix());
  const float origin = float(ImageOriginD().x);
  inPane->RefreshImagePosition(fpp, origin);
  if (inHead != nullptr) inHead->RefreshImagePosition(fpp, origin);
  return 0;
}

// The position argument is not used: the pane is refreshed from the scale and the origin alone, as
// for the other markers.
SInt16 CXAudioSampleWaveformGUI::UpdatePlaybackPosition(UInt32) { return UpdateMarkerPosition(mPlaybackPane, mPlaybackHead); }
SInt16 CXAudioSampleWaveformGUI::UpdateLoopStartPosition() { return UpdateMarkerPosition(mLoopStartPane, mLoopStartHead); }
SInt16 CXAudioSampleWaveformGUI::UpdateLoopEndPosition() { return UpdateMarkerPosition(mLoopEndPane, mLoopEndHead); }
SInt16 CXAudioSampleWaveformGUI::UpdateEditPosition() { return UpdateMarkerPosition(mEditPane, mEditHead); }
SInt16 CXAudioSampleWaveformGUI::UpdateRegionStartPosition() {
  return UpdateMarkerPosition(mRegionStartPane, mRegionStartHead);
}
SInt16 CXAudioSampleWaveformGUI::UpdateRegionEndPosition() { return UpdateMarkerPosition(mRegionEndPane, mRegionEndHead); }

SInt16 CXAudioSampleWaveformGUI::UpdateGenericMarkerPosition(CAudioMarker* inMarker) {
  if (inMarker == nullptr) return 0;
  for (const auto& [pane, head] : mGenericPanes) {
    // Matched by ID, not by address, so the message may refer to the marker through a different
    // object.
    if (pane != nullptr && pane->GetMarkerID() == inMarker->GetMarkerID()) return UpdateMarkerPosition(pane, head);
  }
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::UpdateAllMarkersPosition(UInt8) {
  if (CAudioSample* sample = GetAudioSample()) UpdatePlaybackPosition(sample->GetSamplePosition());
  UpdateLoopStartPosition();
  UpdateLoopEndPosition();
  UpdateRegionStartPosition();
  UpdateRegionEndPosition();
  UpdateEditPosition();
  for (const auto& [pane, head] : mGenericPanes) UpdateMarkerPosition(pane, head);
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::UpdateLoopMarkersState(UInt8 inOn) {
  // Only visibility changes; the panes stay alive and keep their markers, so switching the loop on
  // again needs no new views.
  for (const auto& [pane, head] : {std::pair{mLoopStartPane, mLoopStartHead}, std::pair{mLoopEndPane, mLoopEndHead}}) {
    if (pane == nullptr) continue;
    HIViewSetVisible(pane->GetViewRef(), inOn != 0);
    if (head != nullptr) HIViewSetVisible(head->GetViewRef(), inOn != 0);
  }
  return 0;
}

void CXAudioSampleWaveformGUI::ReinitializePanes(CXMarkerPane* inPane, CXMarkerHeadPane* inHead, CAudioMarker* inMarker) {
  if (inPane != nullptr) inPane->Initialize(inMarker, this, 0);
  if (inHead != nullptr) {
    // A head whose image cannot be had keeps no ruler (it cannot be dragged); traced, not shown.
    CXReportFailures("CXAudioSampleWaveformGUI::UpdateRegionState()",
                     [&]() -> SInt32 { return inHead->Initialize(inMarker, mTimeRuler, 0); });
  }
  // The marker just attached may lie elsewhere, so line and head are placed anew.
  UpdateMarkerPosition(inPane, inHead);
}

// Attaches both region panes to the sample's current region markers. With no sample bound they are
// initialized with a null marker.
SInt16 CXAudioSampleWaveformGUI::UpdateRegionState() {
  CAudioSample* sample = GetAudioSample();
  ReinitializePanes(mRegionStartPane, mRegionStartHead, sample != nullptr ? sample->GetAudioRegionStartMarker() : nullptr);
  ReinitializePanes(mRegionEndPane, mRegionEndHead, sample != nullptr ? sample->GetAudioRegionEndMarker() : nullptr);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Selection, geometry and zoom

SInt16 CXAudioSampleWaveformGUI::UpdateAudioSelection(const CAudioSelection* inSelection) {
  if (inSelection == nullptr) return 0;
  // A reversed range is refused before the cache is touched, so the previous selection stays on
  // screen.
  if (inSelection->GetEnd() < inSelection->GetStart()) {
    DoErrorDebug("ERROR into CXAudioSampleWaveformGUI::UpdateAudioSelection()", err_AssertFailed);
    return SInt16(err_AssertFailed);
  }
  const SInt32 start = mSelectionStart, end = mSelectionEnd;
  const UInt16 channel = mSelectionChannel;
  SetSelectionCache(inSelection);
  // Compares cached columns, so a change too small to see costs no redraw: at 100 frames per
  // pixel, moving the end from 5010 to 5090 leaves it at column 50.
  if (start != mSelectionStart || end != mSelectionEnd || channel != mSelectionChannel) Invalidate();
  return 0;
}

Boolean CXAudioSampleWaveformGUI::GetImageSelection(float& outStart, float& outEnd, SInt32& outChannel) {
  if (mHasSelection == 0) {
    outStart = outEnd = 0;
    outChannel = 2;
    return false;
  }
  outStart = float(mSelectionStart);
  outEnd = float(mSelectionEnd);
  outChannel = mSelectionChannel;
  return true;
}

// The values are converted even with no selection; they then mark where image x 0 lies in the
// view, so the returned flag must be tested before they are used.
Boolean CXAudioSampleWaveformGUI::GetLocalSelection(float& outStart, float& outEnd, SInt32& outChannel) {
  const Boolean has = GetImageSelection(outStart, outEnd, outChannel);
  outStart = float(ImageToFrameXD(outStart));
  outEnd = float(ImageToFrameXD(outEnd));
  return has;
}

float CXAudioSampleWaveformGUI::GetEndWaveImagePoint() {
  CAudioSample* sample = GetAudioSample();
  return sample != nullptr ? SampleFrameToImage(float(sample->GetNumOfFrames())) : 0.0f;
}

float CXAudioSampleWaveformGUI::GetEndWaveLocalPoint() { return float(ImageToFrameXD(GetEndWaveImagePoint())); }

float CXAudioSampleWaveformGUI::ImageToMSec(float inX) {
  CAudioSample* sample = GetAudioSample();
  if (inX <= 0 || sample == nullptr) return 0;
  const float rate = sample->GetSamplingFreq();
  // Written as a negated comparison so that a NaN rate is caught together with zero and negative
  // ones.
  if (!(rate > 0)) {
    DoErrorDebug("CXAudioSampleWaveformGUI::ImageToMSec() no sampling rate", kResultBadValue);
    return 0;
  }
  // Columns to frames to milliseconds: 441 columns at 100 frames per pixel are 44100 frames, which
  // is 1000 ms at 44100 Hz. The product is formed in double to keep precision for long samples.
  return float(double(inX) * GetAudioFramesPerPix() * 1000.0 / rate);
}

// Leaves the scale and the image as they are and only asks for a redraw; Draw reads the frame
// count anew each time.
SInt16 CXAudioSampleWaveformGUI::RefreshWaveformLength(UInt8, UInt8, UInt8 inRedraw) {
  if (inRedraw != 0) Invalidate();
  return 0;
}

SInt16 CXAudioSampleWaveformGUI::RefreshWaveformData() {
  Invalidate();
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::DoVZoomIn(UInt32 inFactor) {
  const SInt32 result = CXWaveformGUI::DoVZoomIn(inFactor);
  if (result == 0 && mLevelRuler != nullptr) {
    // The ruler takes the factor now in force from GetVZoomFactor instead of deriving it from
    // inFactor, and only when the base class reports success, so ruler and wave show the same
    // scale.
    mLevelRuler->SetVZoomFactor(GetVZoomFactor());
    mLevelRuler->Invalidate();
  }
  return result;
}

SInt32 CXAudioSampleWaveformGUI::DoVZoomOut(UInt32 inFactor) {
  const SInt32 result = CXWaveformGUI::DoVZoomOut(inFactor);
  // As in DoVZoomIn, a failed zoom leaves the ruler untouched.
  if (result == 0 && mLevelRuler != nullptr) {
    mLevelRuler->SetVZoomFactor(GetVZoomFactor());
    mLevelRuler->Invalidate();
  }
  return result;
}

SInt32 CXAudioSampleWaveformGUI::DoSetVZoomTo(float inFactor) {
  const SInt32 result = CXWaveformGUI::DoSetVZoomTo(inFactor);
  if (result == 0 && mLevelRuler != nullptr) {
    mLevelRuler->SetVZoomFactor(GetVZoomFactor());
    mLevelRuler->Invalidate();
  }
  return result;
}

void CXAudioSampleWaveformGUI::AfterScroll(Boolean inMoved) {
  // Panes are placed relative to the image origin, so after a scroll they would stand over the
  // wrong frames. The time ruler is redrawn whether or not the view moved.
  if (inMoved) UpdateAllMarkersPosition(1);
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
}

Boolean CXAudioSampleWaveformGUI::ScrollBy(const CGPoint& inDelta, bool inRedraw) {
  // The base class must scroll first, because AfterScroll places the panes from the new origin.
  const Boolean moved = CXWaveformGUI::ScrollBy(inDelta, inRedraw);
  AfterScroll(moved);
  return moved;
}

Boolean CXAudioSampleWaveformGUI::ScrollTo(const CGPoint& inPosition, bool inRedraw) {
  const Boolean moved = CXWaveformGUI::ScrollTo(inPosition, inRedraw);
  AfterScroll(moved);
  return moved;
}

Boolean CXAudioSampleWaveformGUI::ScrollToImageX(double inImageX, bool inRedraw) {
  const Boolean moved = CXWaveformGUI::ScrollToImageX(inImageX, inRedraw);
  AfterScroll(moved);
  return moved;
}

void CXAudioSampleWaveformGUI::ResizeImageBy(CGSize& inDelta, bool inRedraw) {
  CXWaveformGUI::ResizeImageBy(inDelta, inRedraw);
  // The panes are refreshed after the resize, so they use the scale and origin that it leaves
  // behind.
  UpdateAllMarkersPosition(1);
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
}

SInt32 CXAudioSampleWaveformGUI::YCoordToSampleFrameValue(float, float* outValue, SInt32* outChannel) {
  if (outValue != nullptr) *outValue = 0;
  if (outChannel != nullptr) *outChannel = 0;
  return 0;
}

SInt32 CXAudioSampleWaveformGUI::AdjustMouse(TCarbonEvent&) {
  SetThemeCursor(kThemeIBeamCursor);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

CXWaveformPainter CXAudioSampleWaveformGUI::Painter() {
  CXWaveformColors colors{};
  GetWaveformColor(&colors.waveform);
  GetSelectionColor(&colors.selection);
  GetBackPlaneColor(&colors.backPlane);
  GetSelectionBackColor(&colors.selectionBack);
  GetXAxeColor(&colors.xAxis);
  return CXWaveformPainter(colors, GetVZoomFactor());
}

void CXAudioSampleWaveformGUI::DrawWaveform(CGContextRef inContext, SInt16** inArrays, SInt32& ioIndex, SInt32 inCount,
                                            const Rect& inPiece, UInt8 inSelected, UInt16 inChannel) {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return;
  Painter().DrawWaveform(inContext, inArrays, ioIndex, inCount, inPiece, inSelected != 0, inChannel,
                         sample->GetNumOfChannels(), GetAudioFramesPerPix(), mDrawSampleLines != 0);
}

void CXAudioSampleWaveformGUI::DrawBackPlane(CGContextRef inContext, const Rect& inPiece, UInt8 inSelected,
                                             UInt16 inChannel) {
  CAudioSample* sample = GetAudioSample();
  // Without a sample the plane is painted as for a single channel.
  Painter().DrawBackPlane(inContext, inPiece, inSelected != 0, inChannel, sample != nullptr ? sample->GetNumOfChannels() : 1);
}

void CXAudioSampleWaveformGUI::DrawNoWaveform(CGContextRef inContext, const Rect& inArea) {
  Painter().DrawNoWaveform(inContext, inArea);
}

void CXAudioSampleWaveformGUI::Draw(RgnHandle inRegion, CGContextRef inContext) {
  CAudioSample* sample = GetAudioSample();
  if (inContext == nullptr || sample == nullptr || !mOverview) return;
  const TRect bounds = Bounds();
  Rect update{SInt16(bounds.MinY()), SInt16(bounds.MinX()), SInt16(bounds.MaxY()), SInt16(bounds.MaxX())};
  Rect region{};
  // A missing or empty region falls back to the whole bounds, so such a call repaints the full
  // view.
  if (inRegion != nullptr && GetRegionBounds(inRegion, &region) != nullptr && region.right > region.left) update = region;
  const SInt32 fpp = GetAudioFramesPerPix();
  // The view x where the wave ends, worked out in double. It moves left as the view scrolls right
  // and can be negative.
  const double end = ImageToFrameXD(fpp > 0 ? double(sample->GetNumOfFrames()) / fpp : 0.0);
  if (end <= update.left) {
    DrawNoWaveform(inContext, update);
    return;
  }
  // The end is truncated only when it lies between the two edges of the update area, so the
  // conversion cannot overflow.
  const SInt32 last = update.right <= end ? update.right : SInt32(std::trunc(end));
  // Passes of at most 4094 columns, so that the two samples around a pass still fit the buffer.
  for (SInt32 left = update.left; left <= last; left += SInt32(kColumnsPerPass)) {
    // Both edges are inclusive. Updating 0 to 5000 with the wave ending at 4500.7 makes last 4500
    // and the passes 0 to 4093 and 4094 to 4500; the area from 4500 on is then filled as having no
    // wave.
    const SInt32 right = std::min<SInt32>(last, left + SInt32(kColumnsPerPass) - 1);
    if (!DrawPass(inContext, left, right, update.top, update.bottom)) {
      // Passes already painted stay as they are; the fill covers just the part from the failed
      // pass to the right edge.
      Rect rest = update;
      rest.left = SInt16(left);
      DrawNoWaveform(inContext, rest);
      // Not the wave: drawn again at the next paint rather than kept.
      const HIRect missing = CGRectMake(rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top);
      TBViewForgetKeptDrawing(GetViewRef(), &missing);
      return;
    }
  }
  if (last < update.right) {
    Rect rest = update;
    rest.left = SInt16(last);
    DrawNoWaveform(inContext, rest);
  }
}

bool CXAudioSampleWaveformGUI::DrawPass(CGContextRef inContext, SInt32 inLeft, SInt32 inRight, SInt16 inTop,
                                        SInt16 inBottom) {
  CAudioSample* sample = GetAudioSample();
  const SInt32 fpp = GetAudioFramesPerPix();
  if (sample == nullptr || fpp <= 0) return false;
  const UInt32 frames = sample->GetNumOfFrames();
  const auto frameAt = [&](SInt32 inX) {
    // The product is made in double and clamped to what a UInt32 can hold, since converting a
    // value outside that range is undefined. At 256 frames per pixel, image x 100 gives frame
    // 25600.
    return UInt32(std::clamp(FrameToImageXD(inX) * fpp, 0.0, 4294967295.0));
  };
  UInt32 from = frameAt(inLeft);
  const UInt32 to = frameAt(inRight);
  SInt32 count = inRight - inLeft + 1;
  SInt32 index = 0;
  // At one frame per pixel, lines join neighbouring samples, so the pass also needs the sample
  // just outside each edge. With view x equal to image x, columns 10 to 19 start as from 10 and
  // count 10, and become from 9, index 1 and count 12. At frame 0 there is no sample before, and
  // at the end none after.
  if (fpp == 1 && mDrawSampleLines != 0) {
    if (from != 0) {
      --from;
      index = 1;
      ++count;
    }
    if (to < frames) ++count;
  }
  // Scale and start must be set before GetOverviews, which receives only the buffer and a count.
  // The buffer is shared by all passes, so each one overwrites the data of the one before.
  mOverview->SetFramesPerPixel(fpp);
  mOverview->SetFrom(from);
  if (SInt16 err = sample->GetOverviews(mOverview.get(), UInt32(count)); err != 0) {
    // A skipped fetch because of a lock is not traced. In either case Draw fills the rest and
    // forgets that drawing, so the wave is tried again at a later paint.
    if (err != kResultLockedSkipped) DoErrorDebug("CXAudioSampleWaveformGUI::Draw() no overview for this pass", err);
    return false;
  }
  float start = 0, end = 0;
  SInt32 channel = 2;
  const bool has = GetLocalSelection(start, end, channel);
  const CXWaveformPieces pieces =
      CXSplitBySelection(inLeft, inRight, has, SInt32(std::trunc(start)), SInt32(std::trunc(end)));
  SInt16** arrays = mOverview->GetBufferArray();
  for (int i = 0; i < pieces.count; ++i) {
    const CXWaveformPiece& piece = pieces.pieces[size_t(i)];
    const Rect box{inTop, SInt16(piece.left), inBottom, SInt16(piece.right)};
    // The back plane goes first, since it would cover the wave. The same index is passed by
    // reference to each piece in turn, so the next piece starts reading where the previous one
    // left it; the order of the pieces therefore matters.
    DrawBackPlane(inContext, box, piece.selected ? 1 : 0, UInt16(channel));
    DrawWaveform(inContext, arrays, index, count, box, piece.selected ? 1 : 0, UInt16(channel));
  }
  return true;
}
