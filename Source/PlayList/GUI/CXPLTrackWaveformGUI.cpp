/*
 * Puts one PlayList region on the timeline: it paints the region's background, waveform and
 * envelope into the context it is given, and carries draggable handles for the fades and the gain
 * as subviews. Clicks and handle drags change nothing in the region directly; they go out as
 * messages to the receivers, and the region's own notification then places the handles again.
 * Initialize has to bind a region before the view can draw or place anything. A view out of sight
 * puts off its work: it reads the timeline's zoom from a shared record when asked for its scale
 * and marks its handles stale until it returns.
 */
#include "PlayList/GUI/CXPLTrackWaveformGUI.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Views/CXWaveformPainter.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/GUI/CX_XYController.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/Events.h"

namespace {

// Handles are placed by their top left corner, so taking half a handle off both coordinates
// centres them on the point they stand for.
constexpr float kHalfHandle = CXPLTrackWaveformGUI::kHandleSize / 2;
constexpr double kGainShare = 0.75;       // a gain of 1.0 stands at three quarters of its band
// The gain drag turns its vertical delta into decibels with this: a delta of 10 is 1 dB, a factor
// of 10^(1/20), about 1.122.
constexpr double kDecibelsPerPixel = 0.1;
// Seconds that one wait for the mouse lasts in the drag loop; a wait that runs out only brings a
// step without movement.
constexpr double kDragTimeOut = 0.1;
constexpr float kEdgeZone = 10;
// At 20 or less the two edge zones of 10 would cover the whole view and leave no body to move the
// region by.
constexpr float kNarrowestWithEdges = 20;
// This is 16777215 * 128, the last multiple of 128 that an SInt32 holds; rounding up past it would
// overflow.
constexpr SInt32 kLargestMultipleOf128 = 2147483520;

// The creation order: the curve points last, so that they lie above the other handles.
constexpr UInt32 kCreationOrder[kTrackHandleCount] = {kTrackHandleFadeInLength, kTrackHandleGain,
                                                      kTrackHandleFadeOutLength, kTrackHandleFadeInCurve,
                                                      kTrackHandleFadeOutCurve};

// The begin, end and double-click messages of each handle.
struct HandleMessages {
  SInt32 begins;
  SInt32 ends;
  SInt32 doubleClick;
};
// The rows stand in the order of the handle indexes, not in kCreationOrder: a handle's message
// less its base picks the row. A handle added or moved in the enumeration needs its row at the
// same place.
constexpr HandleMessages kHandleMessages[kTrackHandleCount] = {
    {kTrackMsg_FadeInLengthBegins, kTrackMsg_FadeInLengthEnds, kTrackMsg_FadeInLengthMode},
    {kTrackMsg_FadeInPointBegins, kTrackMsg_FadeInPointEnds, kTrackMsg_ResetFadeInCurve},
    {kTrackMsg_GainBegins, kTrackMsg_GainEnds, kTrackMsg_ResetGain},
    {kTrackMsg_FadeOutLengthBegins, kTrackMsg_FadeOutLengthEnds, kTrackMsg_FadeOutLengthMode},
    {kTrackMsg_FadeOutPointBegins, kTrackMsg_FadeOutPointEnds, kTrackMsg_ResetFadeOutCurve},
};

// The region's notifications after which the handles are placed again.
bool MovesHandles(SInt32 inMessage) {
  // Two of the tests are ranges, so they rely on the message numbers between their ends belonging
  // to fades or gain. A message given a number inside a range will place the handles too.
  return (inMessage >= kItemCmd_SetFade && inMessage <= kItemCmd_ResetFadeLength) || inMessage == kRegionCmd_SetGain ||
         (inMessage >= kRegionCmd_SetFadeInLength && inMessage <= kRegionCmd_SetFadeOutPoints);
}

// The tracked point is measured from the window's content, the event's window location from the
// window's outer corner. Adding the left and top structure widths brings both to the same origin;
// otherwise the first step of a drag would jump by the height of the title bar.
CGPoint WindowPointOf(WindowRef inWindow, Point inPort) {
  Rect widths{};
  GetWindowStructureWidths(inWindow, &widths);
  return CGPoint{CGFloat(inPort.h + widths.left), CGFloat(inPort.v + widths.top)};
}

// The negated test sends NaN to 0 along with zero and negative lengths. A fade of 1000 frames
// shortened by 12 pixels at 128 frames each would be -536 and becomes 0; anything too large stops
// at 2147483647.
SInt32 ClampedLength(double inLength) {
  if (!(inLength > 0)) return 0;
  return SInt32(std::min(std::trunc(inLength), 2147483647.0));
}

}  // namespace

CXPLTrackWaveformGUI::CXPLTrackWaveformGUI(HIViewRef inView) : CXWaveformGUI(inView) {
  SetSelectionColor(kTrackSelectionColor, false);
  SetBackPlaneColor(kTrackBackPlaneColor, false);
  SetSelectionBackColor(kTrackSelectionBackColor, false);
}

CXPLTrackWaveformGUI::~CXPLTrackWaveformGUI() = default;

CFStringRef CXPLTrackWaveformGUI::GetClassID() {
  // Made on the first call and kept, so that registering and creating use the same class ID.
  static const CFStringRef sID = MakeClassID("CXPLTrackWaveformGUI");
  return sID;
}

OSStatus CXPLTrackWaveformGUI::RegisterClass() { return RegisterViewClass<CXPLTrackWaveformGUI>(GetClassID()); }

SInt32 CXPLTrackWaveformGUI::Create(HIViewRef* outView, const HIRect& inFrame, HIViewRef inParent,
                                    CXPLTrackWaveformGUI** outObject, HIViewRef inPlaceholder) {
  // The creator answers "nilP" for a view or object it could not have.
  return CXViewCreator<CXPLTrackWaveformGUI>::Create(outView, GetClassID(), nullptr, inFrame, inParent, outObject, inPlaceholder);
}

// Both channels get their five handles whatever the region has, because ChannelCount may still be
// 0 at this point. Which of them show is settled later by ShowHideEnvCurve, and where they stand
// by PlaceStageCntrls.
SInt32 CXPLTrackWaveformGUI::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXPLTrackWaveformGUI::FinishCreate", [&]() -> SInt32 {
    RegisterAdjustMouse();
    ThrowIfOSStatus_(SetControlDragTrackingEnabled(GetViewRef(), true));
    ThrowIfOSStatus_(CXScrollableView::FinishCreate(inPlaceholder));
    // The timeline draws the region under the view: the view itself draws nothing.
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews | kHIViewFeatureDoesNotDraw, 0));
    // Only the timeline frames a region's view, through SetFrame, which does what the bounds change did: a
    // zoom moves twenty of them, and without a handler for the change no event is built for those moves.
    static constexpr EventTypeSpec kBoundsChanged[] = {{kEventClassControl, kEventControlBoundsChanged}};
    RemoveEventTypes(1, kBoundsChanged);
    const HIRect frame = CGRectMake(0, 0, kHandleSize, kHandleSize);
    for (UInt32 index : kCreationOrder) {
      for (UInt32 channel = 0; channel < 2; ++channel) {
        CX_XYController* handle = nullptr;
        ThrowIfOSStatus_(CX_XYController::Create(nullptr, frame, GetViewRef(), &handle, nullptr));
        ThrowIfNil_(handle);
        // Each kind of message has its own base with the handle index added, and both channels use
        // the same numbers. ListenToMessageFromController gets the index back by subtraction and
        // can't tell the channels apart, nor does it need to, since the fades and gain belong to
        // the whole region.
        handle->SetValueMessage(kTrackHandleValueMsg + SInt32(index));
        handle->SetDoubleClickMessage(kTrackHandleDoubleClickMsg + SInt32(index));
        handle->SetFirstMessage(kTrackHandleFirstMsg + SInt32(index));
        handle->SetLastMessage(kTrackHandleLastMsg + SInt32(index));
        handle->AddReceiver(this);
        // Lengths are dragged sideways only and the gain up and down only, which is why HandleDrag
        // reads a single delta for them; the curve points keep both axes.
        if (index == kTrackHandleFadeInLength || index == kTrackHandleFadeOutLength) handle->SetYEnabled(0);
        if (index == kTrackHandleGain) handle->SetXEnabled(0);
        mHandles[channel][index] = handle;
      }
    }
    // The envelope starts hidden, and while it is, PlaceStageCntrls returns at once. This lets the
    // view be framed and bound to a region before any handle has a place.
    return ShowHideEnvCurve(0);
  });
}

SInt32 CXPLTrackWaveformGUI::Initialize(CPlayListTrack* inTrack) {
  return CXReportFailures("CXPLTrackWaveformGUI::Initialize", [&]() -> SInt32 {
    ThrowIfNil_(inTrack);
    // The buffer has to exist before the region is set, because SetManagerSelf throws without it.
    mOverview = std::make_unique<COverviewBuffer>();
    return SetManager(inTrack);
  });
}

// Null when there is no manager or when it is not a PlayList region, so callers test the result
// before using it.
CPlayListTrack* CXPLTrackWaveformGUI::GetPlayListTrack() const { return dynamic_cast<CPlayListTrack*>(GetManager()); }

CX_XYController* CXPLTrackWaveformGUI::GetHandle(UInt32 inChannel, UInt32 inIndex) const {
  return inChannel < 2 && inIndex < kTrackHandleCount ? mHandles[inChannel][inIndex] : nullptr;
}

// Answers 0 without a region; the placing and the envelope raise that to 1 before they loop over
// channels.
UInt32 CXPLTrackWaveformGUI::ChannelCount() {
  CPlayListTrack* track = GetPlayListTrack();
  return track != nullptr ? track->GetNumOfChannels() : 0;
}

SInt16 CXPLTrackWaveformGUI::SetManagerSelf() {
  return CXFitCode16(CXReportFailures("CXPLTrackWaveformGUI::SetManagerSelf", [&]() -> SInt32 {
    CPlayListTrack* track = GetPlayListTrack();
    ThrowIfNil_(track);
    ThrowIfNil_(mOverview.get());
    if (mOverview->Initialize(track->GetNumOfChannels(), kOverviewPixels, 0, 0) != 0) Throw_(err_NilPointer);
    // Refreshes the stored ID for the new region, so that a later call with a non-zero argument
    // does not answer the previous region's.
    GetPlayListTrackID(0);
    // Provisional until the timeline gives its own: the file over the image's width, by the timeline's rule.
    const double width = ImageSize().width;
    // A file of 1000000 frames over a width of 800 gives 1250, which becomes (1250 / 128 + 1) *
    // 128 = 1280. A value that is already a multiple goes on to the next one, 256 to 384. Without
    // a width the scale stays 1, and an empty file's 0 is raised to 1 below.
    SInt64 fpp = 1;
    if (width > 0) fpp = SInt64(std::ceil(double(track->CAudioFilePlayer::GetNumOfFrames()) / width));
    if (fpp > 128) fpp = std::min<SInt64>((fpp / 128 + 1) * 128, kLargestMultipleOf128);
    StoreAudioFramesPerPix(SInt32(std::max<SInt64>(fpp, 1)));
    return PlaceStageCntrls(1);
  }), SInt16(kResultBadValue));
}

// Zero asks the region and stores its answer; any other value takes the stored ID without a
// lookup. If the region is gone, the last known ID is still answered.
SInt32 CXPLTrackWaveformGUI::GetPlayListTrackID(UInt8 inUseCached) {
  if (inUseCached == 0) {
    if (CPlayListTrack* track = GetPlayListTrack()) mTrackID = track->GetAudioTrackItemID();
  }
  return mTrackID;
}

// Rounds up, in steps that depend on the size: up to 128 to an even number (3 gives 4, 127 gives
// 128), above that to a multiple of 128 (129 gives 256, and 256 stays). Values of 1 or less pass
// unchanged. The sum is made in 64 bits because adding 127 near the top of SInt32 would overflow.
SInt32 CXPLTrackWaveformGUI::RoundTrackFramesPerPix(SInt32 inFramesPerPixel) {
  if (inFramesPerPixel <= 1) return inFramesPerPixel;
  if (inFramesPerPixel <= 128) return (inFramesPerPixel & 1) != 0 ? inFramesPerPixel + 1 : inFramesPerPixel;
  const SInt64 rounded = (SInt64(inFramesPerPixel) + 127) / 128 * 128;
  return SInt32(std::min<SInt64>(rounded, kLargestMultipleOf128));
}

// Call it only while mFollowsZoom is set, which guarantees that mTimelineZoom is not null.
void CXPLTrackWaveformGUI::TakeTimelineZoom() {
  const SInt32 zoom = mTimelineZoom->mFramesPerPixel;
  // The base class is asked for the current value on purpose: this class's own
  // GetAudioFramesPerPix calls TakeTimelineZoom and would recurse.
  if (zoom <= 0 || zoom == CXWaveformGUI::GetAudioFramesPerPix()) return;
  StoreAudioFramesPerPix(zoom);
  PlaceStageCntrls(1);  // out of sight: noted for the view's return
}

// A following view fetches the shared zoom when its scale is first asked for, so a zoom of the
// timeline costs an unseen view nothing until then. Code that calls the base version directly gets
// the stored value, which may be behind.
SInt32 CXPLTrackWaveformGUI::GetAudioFramesPerPix() {
  if (mFollowsZoom) TakeTimelineZoom();
  return CXWaveformGUI::GetAudioFramesPerPix();
}

// The conversions fetch the zoom first as well, so that they never work with a scale older than
// the one GetAudioFramesPerPix answers.
float CXPLTrackWaveformGUI::SampleFrameToImage(float inFrame) {
  if (mFollowsZoom) TakeTimelineZoom();
  return CXWaveformGUI::SampleFrameToImage(inFrame);
}

float CXPLTrackWaveformGUI::ImageToSampleFrame(float inX) {
  if (mFollowsZoom) TakeTimelineZoom();
  return CXWaveformGUI::ImageToSampleFrame(inX);
}

SInt32 CXPLTrackWaveformGUI::SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool inRedraw) {
  if (inFramesPerPixel < 1) {
    DoErrorDebug("CXPLTrackWaveformGUI::SetAudioFramesPerPix", kResultBadValue);
    return kResultBadValue;
  }
  // An unchanged value is kept without rounding: a zoom of 300 taken from the timeline stays 300
  // when set again, while a new 300 would be stored as 384. The comparison also fetches any
  // pending zoom before the new value replaces it.
  if (inFramesPerPixel != GetAudioFramesPerPix()) StoreAudioFramesPerPix(RoundTrackFramesPerPix(inFramesPerPixel));
  if (mFollowsZoom && CXWaveformGUI::GetAudioFramesPerPix() != mTimelineZoom->mFramesPerPixel) {
    // A value of its own: the timeline's next zoom must reach this view as well.
    mFollowsZoom = false;
    ++mTimelineZoom->mStrays;
  }
  PlaceStageCntrls(inRedraw ? 1 : 0);
  return 0;
}

// A zoom still waiting in the previous record is taken before the pointer is replaced, or it would
// be lost. Clearing mFollowsZoom then makes FollowTimelineZoom decide anew, as it returns at once
// for a view already following. A null record simply ends the following.
void CXPLTrackWaveformGUI::ShareTimelineZoom(std::shared_ptr<CXPLTimelineZoom> inZoom) {
  if (mFollowsZoom) TakeTimelineZoom();
  mTimelineZoom = std::move(inZoom);
  mFollowsZoom = false;
  FollowTimelineZoom();
}

// Visible views don't follow and are not counted; they need to be given their zoom directly
// through SetAudioFramesPerPix.
void CXPLTrackWaveformGUI::FollowTimelineZoom() {
  if (!mOutOfSight || mTimelineZoom == nullptr || mFollowsZoom) return;
  // Only a view that has the timeline's zoom follows it; another must be told the next zoom itself.
  if (mTimelineZoom->mFramesPerPixel <= 0 || mTimelineZoom->mFramesPerPixel != CXWaveformGUI::GetAudioFramesPerPix()) {
    // This counts refusals, not views: the same view adds one each time it is turned away. A count
    // above zero therefore says that at least one view may not pick up the next zoom by itself.
    ++mTimelineZoom->mStrays;
    return;
  }
  mFollowsZoom = true;
}

OSStatus CXPLTrackWaveformGUI::SetFrame(const HIRect& inFrame) {
  // The image size and the previous frame are read before the base class sets the new one, since
  // the comparisons below need the values from before the change.
  const CGSize image = ImageSize();
  HIRect previous{};
  HIViewGetFrame(GetViewRef(), &previous);
  const OSStatus status = CXWaveformGUI::SetFrame(inFrame);
  // Set, the frame is the one given (standardized); refused, the one it had.
  const HIRect current = status == noErr ? CGRectStandardize(inFrame) : previous;
  if (!CGRectEqualToRect(previous, current)) {
    // Does the work of the bounds event that FinishCreate removed. The attributes say whether
    // size, position or both changed, and an unchanged frame reports nothing.
    UInt32 attributes = 0;
    if (!CGSizeEqualToSize(previous.size, current.size)) attributes |= kControlBoundsChangeSizeChanged;
    if (!CGPointEqualToPoint(previous.origin, current.origin)) attributes |= kControlBoundsChangePositionChanged;
    BoundsChanged(attributes, previous, current);
  }
  // The handles are subviews: a move alone leaves them where they are in the view.
  if (image.width != float(inFrame.size.width) || image.height != float(inFrame.size.height)) {
    // The image is kept at the size of the frame. The handles' rows come from the height, so they
    // are placed again only after the resize.
    ResizeImageTo(float(inFrame.size.width), float(inFrame.size.height), true);
    PlaceStageCntrls(1);
  }
  return status;
}

// Meant to go around a layout: while held, any number of changes only mark the handles stale, and
// letting go places them once. A view out of sight keeps the mark and places them when it returns.
void CXPLTrackWaveformGUI::HoldHandlePlacement(bool inHold) {
  mHoldHandles = inHold;
  // The layout repaints the whole timeline after it: the view asks for no repaint of its own.
  if (!inHold && !mOutOfSight && mHandlesStale) PlaceStageCntrls(0);
}

void CXPLTrackWaveformGUI::SetOutOfSight(bool inOutOfSight) {
  if (inOutOfSight == mOutOfSight) return;
  // The pending zoom is taken while mOutOfSight is still true, so the placing it asks for only
  // marks the handles stale. They are then placed once, after the flag has changed; with the flag
  // still set that call would do nothing but mark them again.
  if (!inOutOfSight && mFollowsZoom) {
    TakeTimelineZoom();
    mFollowsZoom = false;
  }
  mOutOfSight = inOutOfSight;
  // Coming back, the handles are placed while the view is still hidden: their moves show nothing until the
  // view does.
  if (!inOutOfSight && !mHoldHandles && mHandlesStale) PlaceStageCntrls(0);  // its show repaints it
  HIViewSetVisible(GetViewRef(), !inOutOfSight);
  // Comes after mOutOfSight is set, because FollowTimelineZoom refuses a view that is not out of
  // sight.
  if (inOutOfSight) FollowTimelineZoom();
}

SInt32 CXPLTrackWaveformGUI::RefreshWaveformLength(UInt8 inRefresh) {
  if (inRefresh != 0) Invalidate();
  return 0;
}

// The caller keeps inChannel below 2 and inIndex below kTrackHandleCount; unlike GetHandle,
// nothing checks them.
void CXPLTrackWaveformGUI::ShowHandle(UInt32 inChannel, UInt32 inIndex, bool inShow) {
  CX_XYController* handle = mHandles[inChannel][inIndex];
  if (handle == nullptr) return;
  // Only this view shows and hides its handles: one already so is left alone (a placing at every zoom
  // hides the curve points of fades of length 0 again).
  SInt8& shown = mHandleShown[inChannel][inIndex];
  if (shown == (inShow ? 1 : 0)) return;
  HIViewSetVisible(handle->GetViewRef(), inShow);
  shown = inShow ? 1 : 0;
}

// The flag is stored first because PlaceStageCntrls does nothing without it. The loop shows every
// handle of the region's channels, and the placing that follows hides the curve points of fades of
// length 0 again. While placing is held or the view is out of sight, that part waits too.
SInt32 CXPLTrackWaveformGUI::ShowHideEnvCurve(UInt8 inShow) {
  mEnvelopeVisible = inShow != 0 ? 1 : 0;
  const UInt32 channels = ChannelCount();
  for (UInt32 channel = 0; channel < 2; ++channel) {
    for (UInt32 index = 0; index < kTrackHandleCount; ++index) {
      // A one-channel region keeps its second channel's handles hidden.
      ShowHandle(channel, index, mEnvelopeVisible != 0 && (channel == 0 || channels >= 2));
    }
  }
  return mEnvelopeVisible != 0 ? PlaceStageCntrls(1) : 0;
}

// The frame gives rows in the timeline's coordinates, for drawing into its context; the bounds
// give rows inside the view, for its handles. Mixing the two would shift the result by the view's
// position.
CXPLTrackWaveformGUI::Band CXPLTrackWaveformGUI::ChannelBand(UInt32 inChannel, bool inInFrame) {
  return ChannelBandIn(inInFrame ? Frame() : Bounds(), inChannel, ChannelCount());
}

CXPLTrackWaveformGUI::Band CXPLTrackWaveformGUI::ChannelBandIn(const TRect& inBox, UInt32 inChannel, UInt32 inChannels) {
  // The box's top and height as standardized, read once (asked for every channel of every placing).
  const double height = std::fabs(inBox.size.height);
  const double top = inBox.size.height < 0 ? inBox.origin.y + inBox.size.height : inBox.origin.y;
  const SInt32 y0 = SInt32(std::trunc(top));
  const SInt32 h = SInt32(std::trunc(height));
  // For a two-channel region with top 0 and height 202, the upper band is 0 to 100 and the lower
  // one 101 to 202. The upper band stops one row short of the middle, so the bands never share a
  // row.
  if (inChannel == 0 || inChannels < 2) return Band{y0, y0 + h / 2 - 1};
  return Band{y0 + h / 2, SInt32(std::trunc(top + height))};
}

// Reads the gain, fades and curve points from the region afresh and works out each handle's place
// from them, so it may be called at any time and any number of times. With the envelope hidden it
// does nothing, and ShowHideEnvCurve calls it when the envelope appears.
SInt32 CXPLTrackWaveformGUI::PlaceStageCntrls(UInt8 inRefresh) {
  if (mEnvelopeVisible == 0) return 0;
  if (mHoldHandles || mOutOfSight) {
    // The request is remembered, not dropped: HoldHandlePlacement and SetOutOfSight look at this
    // mark when the reason for waiting ends.
    mHandlesStale = true;
    return 0;
  }
  mHandlesStale = false;
  return CXReportFailures("CXPLTrackWaveformGUI::PlaceStageCntrls", [&]() -> SInt32 {
    CPlayListTrack* track = GetPlayListTrack();
    ThrowIfNil_(track);
    const SInt64 f = GetAudioFramesPerPix();
    if (f == 0) Throw_(err_AssertFailed);
    const double gain = track->GetPlayListItemGain();
    const SInt64 length = track->GetAudioTrackItemLength();
    const SInt64 fadeIn = track->GetItemFadeInLength();
    const SInt64 fadeOut = track->GetItemFadeOutLength();
    CEnvelopeStage::EnvFadeControlPoint inPoint{0, 0.5, 0.5};
    CEnvelopeStage::EnvFadeControlPoint outPoint{0, 0.5, 0.5};
    // A fade of length 0 hides its curve point: its place is not needed.
    if (fadeIn != 0) track->GetItemFadeCntrlPoint(kRegionFadeIn, &inPoint);
    if (fadeOut != 0) track->GetItemFadeCntrlPoint(kRegionFadeOut, &outPoint);
    const UInt32 count = track->GetNumOfChannels();
    // A region that reports no channels still gets the first set of handles placed, and one with
    // more than two gets both sets, as no others exist.
    const UInt32 channels = std::min<UInt32>(std::max<UInt32>(count, 1), 2);
    const TRect bounds = Bounds();
    for (UInt32 channel = 0; channel < channels; ++channel) {
      const Band band = ChannelBandIn(bounds, channel, count);
      const double span = double(band.bottom - band.top);
      const auto place = [&](UInt32 inIndex, double inX, double inY) -> float {
        CX_XYController* handle = mHandles[channel][inIndex];
        ThrowIfNil_(handle);
        // In a band from 0 to 100, a gain of 1.0 gives row 25 and a gain of 2.0 gives -50, which
        // is held at the top row 0. A loud region's handle thus stays within reach at the band's
        // edge.
        const float y = std::clamp(float(inY) - kHalfHandle, float(band.top), float(band.bottom));
        // A handle looks the same wherever it stands: the move alone shows it there. Only this view moves
        // its handles, so one already at its place is left alone (a zoom keeps the fade-in's at 0).
        const CGPoint at{CGFloat(float(inX) - kHalfHandle), CGFloat(y)};
        CGPoint& placed = mHandlePlaces[channel][inIndex];
        if (placed.x != at.x || placed.y != at.y) {
          handle->PlaceInSuperviewAt(float(at.x), y, 0);
          placed = at;
        }
        // The clamped row is handed back so that the other handles on the gain line can take it
        // over.
        return y;
      };
      const auto show = [&](UInt32 inIndex, bool inShow) {
        ShowHandle(channel, inIndex, inShow);
      };
      if (fadeIn == 0) {
        show(kTrackHandleFadeInCurve, false);
      } else {
        // The point is a share of the fade: x 0.5 of a 12800-frame fade at 128 frames per pixel
        // stands at 50. In a band from 0 to 100 with gain 1.0, y 0.5 gives row 62.5, halfway
        // between the bottom and the gain line at 25.
        place(kTrackHandleFadeInCurve, inPoint.x * double(fadeIn) / double(f),
              band.bottom - gain * kGainShare * inPoint.y * span);
        show(kTrackHandleFadeInCurve, true);
      }
      // The fade-in length handle's (clamped) row is the gain line of the gain and fade-out handles.
      const float gainLine =
          place(kTrackHandleFadeInLength, double(fadeIn / f), band.bottom - gain * kGainShare * span) + kHalfHandle;
      // The gain handle stands midway between the fades. With a length of 100000, a fade-in of
      // 20000, a fade-out of 10000 and 1000 frames per pixel, it is at (20000 + 35000) / 1000 =
      // 55, and the fade-out handle at 90. Since gainLine had half a handle added back, place can
      // take it off again and all three share one row.
      place(kTrackHandleGain, double((fadeIn + (length - (fadeOut + fadeIn)) / 2) / f), gainLine);
      place(kTrackHandleFadeOutLength, double((length - fadeOut) / f), gainLine);
      if (fadeOut == 0) {
        show(kTrackHandleFadeOutCurve, false);
      } else {
        // Here x runs from the start of the fade-out to the region's end: in a region of 100000
        // frames with a fade-out of 10000, x 0.5 is frame 95000. The row runs the other way from
        // the fade-in's, with y 0 on the gain line and y 1 at the bottom.
        place(kTrackHandleFadeOutCurve, (double(length) - (1.0 - outPoint.x) * double(fadeOut)) / double(f),
              band.bottom - (1.0 - outPoint.y) * gain * kGainShare * span);
        show(kTrackHandleFadeOutCurve, true);
      }
    }
    if (inRefresh != 0) Invalidate();
    return 0;
  });
}

SInt16 CXPLTrackWaveformGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // This closes the circle of a handle drag: the receivers change the region, the region notifies,
  // and the handles move to what it now holds. A change that was limited or refused therefore
  // shows as it really is.
  if (MovesHandles(inMessage)) PlaceStageCntrls(1);
  return CXWaveformGUI::ListenFromManager(inMessage, inParam);
}

void CXPLTrackWaveformGUI::BroadcastID(SInt32 inMessage) {
  SInt32 id = GetPlayListTrackID(0);
  // The record is a local variable, so receivers may use the pointer only during the broadcast and
  // have to copy what they want to keep. The same holds for the other messages sent from this
  // view.
  BroadcastMessageToReceivers(inMessage, &id);
}

void CXPLTrackWaveformGUI::BroadcastFrame(SInt32 inMessage, UInt32 inFrame) {
  TrackFrameMsg message{GetPlayListTrackID(0), inFrame};
  BroadcastMessageToReceivers(inMessage, &message);
}

// Turns the deltas of one handle step (x first, then y) into a new value or a move for the
// receivers. Each step builds on the region's present value, not on the value at the start of the
// drag, so the deltas must be those since the last message. The caller has made sure there is a
// region.
SInt16 CXPLTrackWaveformGUI::HandleDrag(UInt32 inIndex, const float* inDeltas) {
  CPlayListTrack* track = GetPlayListTrack();
  const double f = GetAudioFramesPerPix();
  const SInt32 id = GetPlayListTrackID(0);
  switch (inIndex) {
    case kTrackHandleFadeInLength: {
      TrackLengthMsg message{id, ClampedLength(double(track->GetItemFadeInLength()) + f * inDeltas[0])};
      return BroadcastMessageToReceiversWErr(kTrackMsg_SetFadeInLength, &message);
    }
    case kTrackHandleFadeOutLength: {
      // The handle stands where the fade-out starts, so a drag to the right shortens it: 12800
      // frames less 10 pixels at 128 frames each leaves 11520.
      TrackLengthMsg message{id, ClampedLength(double(track->GetItemFadeOutLength()) - f * inDeltas[0])};
      return BroadcastMessageToReceiversWErr(kTrackMsg_SetFadeOutLength, &message);
    }
    case kTrackHandleGain: {
      // The delta multiplies the gain, so equal drags are equal steps in decibels: a delta of 60
      // is 6 dB and takes 1.0 to about 1.995.
      const double gain = double(track->GetPlayListItemGain()) * std::pow(10.0, inDeltas[1] * kDecibelsPerPixel / 20.0);
      TrackGainMsg message{float(std::max(gain, 0.0)), id};
      return BroadcastMessageToReceiversWErr(kTrackMsg_SetGain, &message);
    }
    case kTrackHandleFadeInCurve: {
      // Curve points are sent as whole pixels, not frames, with fractions cut towards zero: 2.7
      // goes out as 2 and -0.4 as 0.
      TrackMoveMsg message{SInt32(std::trunc(inDeltas[0])), SInt32(std::trunc(inDeltas[1])), id, 0};
      return BroadcastMessageToReceiversWErr(kTrackMsg_MoveFadeInPoint, &message);
    }
    // Only the fade-out curve point is left, as the caller lets no index beyond the five through.
    // Its two deltas go out with their signs turned round.
    default: {
      TrackMoveMsg message{-SInt32(std::trunc(inDeltas[0])), -SInt32(std::trunc(inDeltas[1])), id, 0};
      return BroadcastMessageToReceiversWErr(kTrackMsg_MoveFadeOutPoint, &message);
    }
  }
}

SInt16 CXPLTrackWaveformGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // Each kind of message takes kTrackHandleCount numbers from its base. The four bases have to lie
  // at least that far apart, or one message would match two kinds.
  const auto within = [&](SInt32 inBase) { return inMessage >= inBase && inMessage < inBase + SInt32(kTrackHandleCount); };
  if (!within(kTrackHandleValueMsg) && !within(kTrackHandleFirstMsg) && !within(kTrackHandleLastMsg) &&
      !within(kTrackHandleDoubleClickMsg))
    return CXWaveformGUI::ListenToMessageFromController(inMessage, ioParam);
  if (GetPlayListTrack() == nullptr) {
    DoErrorDebug("CXPLTrackWaveformGUI::ListenToMessageFromController", err_NilPointer);
    return SInt16(kResultBadValue);
  }
  if (within(kTrackHandleValueMsg)) {
    if (ioParam == nullptr) return 0;
    return HandleDrag(UInt32(inMessage - kTrackHandleValueMsg), static_cast<const float*>(ioParam));
  }
  if (within(kTrackHandleFirstMsg)) {
    BroadcastID(kHandleMessages[inMessage - kTrackHandleFirstMsg].begins);
  } else if (within(kTrackHandleLastMsg)) {
    BroadcastID(kHandleMessages[inMessage - kTrackHandleLastMsg].ends);
  } else {
    BroadcastID(kHandleMessages[inMessage - kTrackHandleDoubleClickMsg].doubleClick);
  }
  return 0;
}

// --- Clicks ---

ControlPartCode CXPLTrackWaveformGUI::HitTest(const HIPoint& inWhere) {
  const TRect bounds = Bounds();
  // The left and top edges belong to the view, the right and bottom ones don't, so a point on the
  // border of two adjoining views hits only one of them.
  if (inWhere.x < bounds.MinX() || inWhere.x >= bounds.MaxX() || inWhere.y < bounds.MinY() || inWhere.y >= bounds.MaxY())
    return kControlNoPart;
  // In a view 24 wide, x up to 10 is the start edge, x from 14 the end edge, and only the strip
  // between them moves the region.
  if (bounds.Width() > kNarrowestWithEdges) {
    if (inWhere.x <= bounds.MinX() + kEdgeZone) return kTrackZoneStartEdge;
    if (inWhere.x >= bounds.MaxX() - kEdgeZone) return kTrackZoneEndEdge;
  }
  return kTrackZoneBody;
}

// A place left of the first frame, or a NaN, gives frame 0; beyond the range of UInt32 the largest
// value is given.
UInt32 CXPLTrackWaveformGUI::FrameAtViewX(float inX) {
  const double frame = ImageToSampleFrame(FrameToImageX(inX));
  if (!(frame > 0)) return 0;
  return UInt32(std::min(std::trunc(frame), 4294967295.0));
}

OSStatus CXPLTrackWaveformGUI::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  // The click is dealt with completely inside this call, a whole drag included, so no part is left
  // for the caller to act on. A fourth or later click does nothing.
  if (outPart != nullptr) *outPart = kControlNoPart;
  switch (GetClickCount(inEvent)) {
    case 1: return DoSingleClick(inEvent);
    case 2: return DoDoubleClick(inEvent);
    case 3: return DoTripleClick(inEvent);
    default: return 0;
  }
}

SInt32 CXPLTrackWaveformGUI::DoSingleClick(TCarbonEvent& inEvent) {
  UInt32 modifiers = 0;
  inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  // Control swaps dragging and cutting, whichever of the two the mode makes the plain click; in
  // the split mode it has no effect. If the event carries no modifiers, the click counts as a
  // plain one.
  const bool control = (modifiers & controlKey) != 0;
  switch (CPlayList::GetMouseTrackClickMode()) {
    case 1: return control ? DoSingleClickToDrag(inEvent) : DoSingleClickToCut(inEvent);
    case 2: return DoSingleClickToSplitCDTrack(inEvent);
    default: return control ? DoSingleClickToCut(inEvent) : DoSingleClickToDrag(inEvent);
  }
}

SInt32 CXPLTrackWaveformGUI::DoSingleClickToDrag(TCarbonEvent& inEvent) {
  return CXReportFailures("CXPLTrackWaveformGUI::DoSingleClickToDrag", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayListTrack());
    WindowRef window = GetOwner();
    ThrowIfNil_(window);
    HIPoint windowPoint{0, 0};
    UInt32 modifiers = 0;
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamWindowMouseLocation, &windowPoint));
    inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
    HIPoint local = windowPoint;
    ThrowIfOSStatus_(HIViewConvertPoint(&local, nullptr, GetViewRef()));
    // The zone is settled once, at the mouse down. A drag that began on an edge stays a trim even
    // when the mouse leaves that zone, and a move never turns into a trim.
    const ControlPartCode zone = HitTest(local);
    const UInt32 frame = FrameAtViewX(float(local.x));
    // The selection goes out before any move or trim message, so the receivers already have it
    // when the drag begins. A click without movement ends with just this message. With both keys
    // held, shift wins over command.
    if ((modifiers & shiftKey) != 0)
      BroadcastFrame(kTrackMsg_AddToSelection, frame);
    else if ((modifiers & cmdKey) != 0)
      BroadcastFrame(kTrackMsg_ToggleSelection, frame);
    else
      BroadcastFrame(kTrackMsg_Select, frame);
    SInt32 begins = kTrackMsg_MoveBegins, moves = kTrackMsg_Move, ends = kTrackMsg_MoveEnds;
    if (zone == kTrackZoneStartEdge) {
      begins = kTrackMsg_TrimStartBegins, moves = kTrackMsg_TrimStart, ends = kTrackMsg_TrimStartEnds;
    } else if (zone == kTrackZoneEndEdge) {
      begins = kTrackMsg_TrimEndBegins, moves = kTrackMsg_TrimEnd, ends = kTrackMsg_TrimEndEnds;
    }
    // Read once, so that every step of the drag is converted with the same scale even if a
    // receiver changes the zoom meanwhile.
    const SInt64 fpp = GetAudioFramesPerPix();
    CGPoint previous = windowPoint;
    bool begun = false;
    MouseTrackingResult result = kMouseTrackingMouseDown;
    try {
      while (result != kMouseTrackingMouseUp) {
        Point port{0, 0};
        UInt32 keys = 0;
        ThrowIfOSStatus_(TrackMouseLocationWithOptions(GetWindowPort(window), 0, kDragTimeOut, &port, &keys, &result));
        const CGPoint current = WindowPointOf(window, port);
        SInt64 dx = SInt64(std::trunc(current.x - previous.x));
        SInt64 dy = SInt64(std::trunc(current.y - previous.y));
        previous = current;
        if (fpp != 0) {
          // A step of 3 pixels at 128 frames per pixel goes out as 384. The vertical step is
          // scaled in the same way, so receivers need the same scale to get rows back from it.
          dx *= fpp;
          dy *= fpp;
        }
        // A wait that ran out, or a mouse up in place, has no movement and sends nothing. The
        // loop's condition is still tested after continue, so the mouse up ends the loop.
        if (dx == 0 && dy == 0) continue;
        if (!begun) {
          // Sent at the first real movement, not at the mouse down; begun then makes sure that the
          // end message is sent exactly when this one was.
          BroadcastFrame(begins, frame);
          begun = true;
        }
        // The scaled steps were computed in 64 bits and are limited to the message's 32-bit
        // fields. The stored ID will do, since the begin message has just refreshed it. The
        // modifiers are those of the mouse down, so keys pressed during the drag don't change its
        // kind.
        TrackMoveMsg move{SInt32(std::clamp<SInt64>(dx, INT32_MIN, INT32_MAX)),
                          SInt32(std::clamp<SInt64>(dy, INT32_MIN, INT32_MAX)), GetPlayListTrackID(1),
                          SInt32(modifiers)};
        BroadcastMessageToReceivers(moves, &move);
      }
    } catch (...) {
      if (begun) BroadcastFrame(ends, frame);  // a drag that was told to begin is always told to end
      throw;
    }
    if (begun) BroadcastFrame(ends, frame);
    return 0;
  });
}

SInt32 CXPLTrackWaveformGUI::DoSingleClickToCut(TCarbonEvent& inEvent) {
  return CXReportFailures("CXPLTrackWaveformGUI::DoSingleClickToCut", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayListTrack());
    HIPoint where{0, 0};
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    // The frame goes out as a request; the cut itself is up to the receivers. The mouse location
    // is used as it comes, while the drag has to convert its window location first.
    BroadcastFrame(kTrackMsg_Cut, FrameAtViewX(float(where.x)));
    return 0;
  });
}

SInt32 CXPLTrackWaveformGUI::DoSingleClickToSplitCDTrack(TCarbonEvent& inEvent) {
  return CXReportFailures("CXPLTrackWaveformGUI::DoSingleClickToSplitCDTrack", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayListTrack());
    HIPoint where{0, 0};
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    BroadcastFrame(kTrackMsg_SplitCDTrack, FrameAtViewX(float(where.x)));
    return 0;
  });
}

SInt32 CXPLTrackWaveformGUI::DoDoubleClick(TCarbonEvent& inEvent) {
  if (GetPlayListTrack() == nullptr) {
    DoErrorDebug("CXPLTrackWaveformGUI::DoDoubleClick", err_NilPointer);
    return err_NilPointer;
  }
  // Every selection message carries the same record: the double click's frame too.
  HIPoint where{0, 0};
  // The result is not tested: without a location the point stays at 0, and the message carries the
  // frame at the view's left edge. The selection comes before the loop message, so the region is
  // already selected when looping is asked for.
  inEvent.GetParameter(kEventParamMouseLocation, &where);
  BroadcastFrame(kTrackMsg_Select, FrameAtViewX(float(where.x)));
  BroadcastID(kTrackMsg_LoopOnTrack);
  return 0;
}

SInt32 CXPLTrackWaveformGUI::DoTripleClick(TCarbonEvent&) {
  if (GetPlayListTrack() == nullptr) {
    DoErrorDebug("CXPLTrackWaveformGUI::DoTripleClick", err_NilPointer);
    return err_NilPointer;
  }
  // A triple click has no action of its own; it is accepted so that it does not end as an error.
  return 0;
}

SInt32 CXPLTrackWaveformGUI::AdjustMouse(TCarbonEvent& inEvent) {
  UInt32 modifiers = 0;
  // An event without modifiers leaves the keyboard's present state to decide, so the cursor still
  // follows the control key.
  if (inEvent.GetParameter(kEventParamKeyModifiers, &modifiers) != noErr) modifiers = GetCurrentKeyModifiers();
  UInt16 cursor = kTrackCursorMove;
  switch (CPlayList::GetMouseTrackClickMode()) {
    case 1: cursor = kTrackCursorCut; break;
    case 2: cursor = kTrackCursorSplit; break;
    default: {
      HIPoint where{0, 0};
      // The body is assumed until the point is known, so an event without a usable location shows
      // the move cursor, or the cut cursor with control.
      ControlPartCode zone = kTrackZoneBody;
      if (inEvent.GetParameter(kEventParamWindowMouseLocation, &where) == noErr &&
          HIViewConvertPoint(&where, nullptr, GetViewRef()) == noErr)
        zone = HitTest(where);
      if (zone == kTrackZoneStartEdge)
        cursor = kTrackCursorTrimStart;
      else if (zone == kTrackZoneEndEdge)
        cursor = kTrackCursorTrimEnd;
      else if ((modifiers & controlKey) != 0)
        cursor = kTrackCursorCut;
      break;
    }
  }
  return CResourceUtilities::SetCursor(cursor);
}

// --- Drawing ---

void CXPLTrackWaveformGUI::Draw(RgnHandle, CGContextRef) {}

// Works in the timeline's coordinates: inRect is the part to redraw and the two frames are its
// range on the timeline. It paints the background, then the waveform in pieces, then the envelope
// on top, so the order of these steps matters.
SInt32 CXPLTrackWaveformGUI::DrawWaveform(CGContextRef inContext, const Rect* inRect, UInt32 inFirstFrame,
                                          UInt32 inLastFrame) {
  return CXReportFailures("CXPLTrackWaveformGUI::DrawWaveform", [&]() -> SInt32 {
    CPlayListTrack* track = GetPlayListTrack();
    ThrowIfNil_(track);
    ThrowIfNil_(inRect);
    ThrowIfNil_(inContext);
    const SInt64 f = GetAudioFramesPerPix();
    const TRect frame = Frame();
    // A view whose left edge is at 100 starts at timeline frame 12800 when a pixel has 128 frames.
    const SInt64 start = SInt64(std::trunc(double(f) * frame.MinX()));
    const SInt64 end = SInt64(std::trunc(double(f) * frame.MaxX()));
    // A coarse test by frames that spares the work for a region starting after the range; the
    // clipped rectangle below has the final say.
    if (!((SInt64(inFirstFrame) >= start && SInt64(inFirstFrame) < end) || start < SInt64(inLastFrame))) return 0;
    // The drawing rectangle: columns left .. right, rows top .. bottom.
    const SInt32 left = std::max<SInt32>(inRect->left, SInt32(std::ceil(frame.MinX())));
    const SInt32 right = std::min<SInt32>(inRect->right, SInt32(std::floor(frame.MaxX())));
    const SInt32 top = std::max<SInt32>(inRect->top, SInt32(std::ceil(frame.MinY())));
    const SInt32 bottom = std::min<SInt32>(inRect->bottom, SInt32(std::floor(frame.MaxY())));
    // Nothing of the region lies in the part to redraw, which is no failure.
    if (left >= right || top >= bottom) return 0;
    const bool selected = track->IsItemSelected();
    RGBColor back{};
    if (selected)
      GetSelectionBackColor(&back);
    else
      GetBackPlaneColor(&back);
    CGContextSaveGState(inContext);
    // Without smoothing the fill covers whole pixels, so neighbouring redraws meet without a seam.
    CGContextSetShouldAntialias(inContext, false);
    CGContextSetRGBFillColor(inContext, back.red / 65535.0, back.green / 65535.0, back.blue / 65535.0, 1.0);
    CGContextFillRect(inContext, CGRectMake(left, top, right - left, bottom - top));
    CGContextRestoreGState(inContext);
    ThrowIfNil_(mOverview.get());
    if (f == 0) Throw_(err_AssertFailed);
    // Turns a timeline column into a frame of the file. With 128 frames per pixel, the view at 100
    // and a region that starts at file frame 5000, column 110 gives 14080 - 12800 + 5000 = 6280.
    const auto fileFrameAt = [&](SInt32 inX) {
      const SInt64 frameAt = SInt64(inX) * f - start + SInt64(track->GetAudioTrackItemStartFrame());
      return UInt32(std::clamp<SInt64>(frameAt, 0, 0xFFFFFFFFLL));
    };
    // Pieces of at most kColumnsPerPiece columns, so that the samples around each fit the buffer; the last
    // piece ends on the rectangle's right column (drawn as the next redraw's left one joins it).
    for (SInt32 pieceLeft = left; pieceLeft <= right; pieceLeft += kColumnsPerPiece) {
      const SInt32 pieceRight = std::min<SInt32>(right, pieceLeft + kColumnsPerPiece - 1);
      // The casts lose nothing, because every value lies within inRect, whose fields are 16 bits
      // wide themselves.
      const Rect piece{SInt16(top), SInt16(pieceLeft), SInt16(bottom), SInt16(pieceRight)};
      // A piece without an overview ends the waveform but not the drawing: the background stays
      // and the envelope is still drawn.
      if (!DrawPiece(inContext, track, piece, fileFrameAt(pieceLeft), selected)) break;
    }
    if (mEnvelopeVisible != 0) {
      const Rect whole{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
      ThrowIfOSStatus_(DrawEnvelope(inContext, whole, fileFrameAt(left), selected ? 1 : 0));
    }
    return 0;
  });
}

bool CXPLTrackWaveformGUI::DrawPiece(CGContextRef inContext, CPlayListTrack* inTrack, const Rect& inPiece,
                                     UInt32 inFirstFileFrame, bool inSelected) {
  const SInt32 f = GetAudioFramesPerPix();
  const SInt32 width = inPiece.right - inPiece.left;
  UInt32 first = inFirstFileFrame;
  SInt32 count = width + 1;
  SInt32 index = 0;
  if (f == 1) {
    // At one frame per pixel the waveform is a line through the samples, so one more is fetched on
    // each side where the file has it, to carry the line to the edges. From frame 500 with a width
    // of 99, that is 102 samples from 499, and index 1 marks the one for the left column.
    if (first != 0) {
      --first;
      ++count;
      index = 1;
    }
    if (UInt64(inFirstFileFrame) + UInt64(width) < inTrack->CAudioFilePlayer::GetNumOfFrames()) ++count;
  }
  // The scale and the first frame have to be set before GetOverviews, which is given only the
  // buffer and the count.
  mOverview->SetFramesPerPixel(f);
  mOverview->SetFrom(first);
  if (SInt16 err = inTrack->GetOverviews(mOverview.get(), UInt32(count)); err != 0) {
    // No overview (no file, a locked region): the background alone.
    if (err != kResultLockedSkipped) DoErrorDebug("CXPLTrackWaveformGUI::DrawWaveform() no overview", err);
    return false;
  }
  DrawWaveform(inContext, mOverview->GetBufferArray(), index, count, inPiece, inSelected);
  return true;
}

void CXPLTrackWaveformGUI::DrawWaveform(CGContextRef inContext, SInt16** inArrays, SInt32& ioIndex, SInt32 inCount,
                                        const Rect& inRect, bool inSelected) {
  if (inArrays == nullptr) return;
  const UInt32 channels = mOverview ? mOverview->GetNumOfChannels() : 0;
  const auto channel = [&](UInt32 inChannel, const Rect& inBand) {
    // Each channel owns two arrays in a row, channel 1 those at 2 and 3. At one frame per pixel
    // only the first of the pair is drawn.
    SInt16* const* arrays = inArrays + 2 * inChannel;
    if (GetAudioFramesPerPix() == 1)
      DrawOneLineChannel(inContext, arrays[0], ioIndex, inCount, inBand, inSelected);
    else
      DrawOneMinMaxChannel(inContext, arrays[0], arrays[1], ioIndex, inBand, inSelected);
  };
  if (channels == 1) {
    channel(0, inRect);
  } else if (channels == 2) {
    // For rows 0 to 200 the upper band is 0 to 99, the axis lies on 100 and the lower band is 100
    // to 200. The axis is drawn between the two channels, so the lower waveform lies over it.
    const SInt16 h = SInt16((inRect.bottom - inRect.top) / 2);
    const Rect upper{inRect.top, inRect.left, SInt16(inRect.top + h - 1), inRect.right};
    const Rect lower{SInt16(inRect.top + h), inRect.left, inRect.bottom, inRect.right};
    const SInt32 first = ioIndex;
    channel(0, upper);
    RGBColor axis{};
    GetXAxeColor(&axis);
    CGContextSaveGState(inContext);
    CGContextSetShouldAntialias(inContext, false);
    CGContextSetRGBStrokeColor(inContext, axis.red / 65535.0, axis.green / 65535.0, axis.blue / 65535.0, 1.0);
    CGContextBeginPath(inContext);
    CGContextMoveToPoint(inContext, inRect.left, inRect.top + h);
    // Runs one past the right column, to where the next piece starts, so the axis has no gap
    // between pieces.
    CGContextAddLineToPoint(inContext, inRect.right + 1, inRect.top + h);
    CGContextStrokePath(inContext);
    CGContextRestoreGState(inContext);
    // The index is passed by reference and the first channel's drawing may move it on. Setting it
    // back makes both channels start at the same sample.
    ioIndex = first;
    channel(1, lower);
  }
}

namespace {

// The painter is built anew for each channel drawn, from the view's present colours and vertical
// zoom, so a change of either needs no further step to reach the next drawing.
CXWaveformPainter PainterOf(CXWaveformGUI& inView) {
  CXWaveformColors colors{};
  inView.GetWaveformColor(&colors.waveform);
  inView.GetSelectionColor(&colors.selection);
  inView.GetBackPlaneColor(&colors.backPlane);
  inView.GetSelectionBackColor(&colors.selectionBack);
  inView.GetXAxeColor(&colors.xAxis);
  return CXWaveformPainter(colors, inView.GetVZoomFactor());
}

}  // namespace

void CXPLTrackWaveformGUI::DrawOneMinMaxChannel(CGContextRef inContext, const SInt16* inFirst, const SInt16* inSecond,
                                                SInt32& ioIndex, const Rect& inBand, bool inSelected) {
  PainterOf(*this).DrawOneMinMaxChannel(inContext, inFirst, inSecond, ioIndex, inBand, inSelected);
}

void CXPLTrackWaveformGUI::DrawOneLineChannel(CGContextRef inContext, const SInt16* inSamples, SInt32& ioIndex,
                                              SInt32 inCount, const Rect& inBand, bool inSelected) {
  PainterOf(*this).DrawOneLineChannel(inContext, inSamples, ioIndex, inCount, inBand, inSelected);
}

SInt32 CXPLTrackWaveformGUI::DrawEnvelope(CGContextRef inContext, const Rect& inRect, UInt32 inFirstFileFrame, UInt8) {
  return CXReportFailures("CXPLTrackWaveformGUI::DrawEnvelope", [&]() -> SInt32 {
    CPlayListTrack* track = GetPlayListTrack();
    ThrowIfNil_(track);
    ThrowIfNil_(inContext);
    const SInt64 f = GetAudioFramesPerPix();
    if (f == 0) Throw_(err_AssertFailed);
    const SInt64 width = inRect.right - inRect.left;
    const SInt64 endFrame = track->GetAudioTrackItemEndFrame();
    if (width <= 0 || SInt64(inFirstFileFrame) > endFrame) return 0;
    SInt64 count = width + 1;
    // The curve stops at the region's end: from file frame 1000 at 100 frames per pixel with the
    // end at 5050, a count of 100 is cut to 4050 / 100 = 40 points.
    if (SInt64(inFirstFileFrame) + count * f > endFrame) count = (endFrame - SInt64(inFirstFileFrame)) / f;
    if (count <= 0) return 0;
    // The call takes an array of buffers, hence two, but it is asked for one channel and only
    // values[0] is read below.
    std::vector<float> values[2] = {std::vector<float>(size_t(count)), std::vector<float>(size_t(count))};
    float* buffers[2] = {values[0].data(), values[1].data()};
    const UInt16 channels = UInt16(std::min<UInt32>(std::max<UInt32>(ChannelCount(), 1), 2));
    UInt32 written = 0;
    // Both bands show the first channel's envelope: a region's fades and gain are the same on both.
    ThrowIfOSStatus_(track->GetEnvelopeCurve(inFirstFileFrame, buffers, 1, UInt32(count), &written, UInt32(f)));
    // The reported number is held to the size of the buffer, because the loops below index up to
    // it.
    written = std::min<UInt32>(written, UInt32(count));
    if (written == 0) return 0;
    CGContextSaveGState(inContext);
    CGContextSetShouldAntialias(inContext, true);
    CGContextSetLineWidth(inContext, 1.0);
    const CGFloat grey = kTrackEnvelopeColor.red / 65535.0;
    CGContextSetRGBStrokeColor(inContext, grey, grey, grey, 1.0);
    for (UInt32 channel = 0; channel < channels; ++channel) {
      // The context is the timeline's, so the band comes from the frame, unlike the handles'
      // bands, which come from the bounds.
      const Band band = ChannelBand(channel, true);
      const double span = double(band.bottom - band.top);
      const auto rowOf = [&](UInt32 inIndex) {
        // Uses the same share and span as PlaceStageCntrls, so that the line runs through the
        // handles: a value of 1.0 in a band from 0 to 100 is row 25 in both. Values beyond the
        // band run along its edge.
        return std::clamp(double(band.bottom) - double(values[0][inIndex]) * kGainShare * span, double(band.top),
                          double(band.bottom));
      };
      CGContextBeginPath(inContext);
      CGContextMoveToPoint(inContext, inRect.left, rowOf(0));
      // A level stretch (the gain between the fades) is one segment: the same line, far fewer to stroke.
      double previous = rowOf(0);
      double y = written > 1 ? rowOf(1) : previous;
      for (UInt32 i = 1; i < written; ++i) {
        const bool last = i + 1 == written;
        const double next = last ? y : rowOf(i + 1);
        // A point is left out only when the rows before and after it are the same as its own. Of
        // the rows 40, 40, 40, 52 the second is skipped, while the third is kept as the corner
        // where the line turns. The last point is never skipped, so the line reaches its full
        // length.
        const bool inLevelRun = y == previous && !last && next == y;
        if (!inLevelRun) CGContextAddLineToPoint(inContext, inRect.left + CGFloat(i), y);
        previous = y;
        y = next;
      }
      CGContextStrokePath(inContext);
    }
    CGContextRestoreGState(inContext);
    return 0;
  });
}
