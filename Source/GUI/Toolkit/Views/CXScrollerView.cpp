/*
 * Translates between the pixel origin of an installed scrollable view and the 32-bit values of up
 * to two scroll bars, in both directions. The bar IDs travel as event parameters from
 * PrepareInitialize to Initialize, and FinishCreate turns them into held controls whose action
 * procedure leads to DoScrollAction. That method moves the view, while the view's own messages
 * arrive in ListenToMessageFromController and rewrite the bars. mScrolling keeps the two
 * directions apart. Bar values are divided by the scroll factors, so InstallView and the resize
 * message set the factors before they adjust the bars.
 */
#include "GUI/Toolkit/Views/CXScrollerView.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Views/CValueChanger.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

constexpr OSType kScrollBarKind = 'sbar';
// Counted in bar units: one arrow step is 5 pixels at factor 1 and 10 pixels at factor 2.
constexpr SInt32 kArrowStep = 5;
// A scroll bar's 32-bit range: images larger than this count several image units per bar unit.
constexpr double kLargestUnscaledImage = 2147483648.0;
// The largest SInt32. A double holds it exactly, so a value clamped to it can be cast without
// overflow.
constexpr double kBarRange = 2147483647.0;

// An image of 4,000,000,000 pixels gives floor(1.86) + 1 = 2, so its far end is bar unit
// 2,000,000,000 and fits. The test is negated so that a NaN size also yields 1.
float FactorFor(double inImageSize) {
  if (!(inImageSize > kLargestUnscaledImage)) return 1.0f;
  return static_cast<float>(std::floor(inImageSize / kBarRange) + 1);
}

// A bar value from image units: truncated, held in the 32-bit range.
SInt32 BarUnits(double inImageUnits, float inFactor) {
  // The clamp has to come before the cast, because casting a double outside the SInt32 range is
  // undefined. With factor 2, 1001 image units become 500 bar units; a negative amount becomes 0.
  const double units = std::trunc(inImageUnits / inFactor);
  return static_cast<SInt32>(std::clamp(units, 0.0, kBarRange));
}

}  // namespace

CXScrollerView::CXScrollerView(HIViewRef inView) : CXView(inView) {}

CXScrollerView::~CXScrollerView() {
  // The view can outlive the scroller, so it must stop sending its messages here.
  if (mInstalled != nullptr) mInstalled->RemoveReceiver(this);
  // The bars are held while the scroller drives them: a bar that stays behind calls no one.
  for (ControlRef bar : {mHorizontalBar, mVerticalBar}) {
    if (bar == nullptr) continue;
    // Both are cleared before the release, which balances the CFRetain in FinishCreate.
    // ScrollingFeedbackProc casts the reference to a scroller, and after this destructor that
    // pointer would dangle.
    SetControlAction(bar, nullptr);
    SetControlReference(bar, 0);
    CFRelease(bar);
  }
  delete mPrms;
}

CFStringRef CXScrollerView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXScrollerView");
  return sID;
}

OSStatus CXScrollerView::RegisterClass() { return RegisterViewClass<CXScrollerView>(GetClassID()); }

// Stores the two bar IDs under the tags that Initialize reads back. The first failing status ends
// the work and is returned.
SInt32 CXScrollerView::PrepareInitialize(TCarbonEvent& ioEvent, CXScrollerViewPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  if (OSStatus err = ioEvent.SetParameter(kCXScrollerHorizontalBarTag, typeSInt32, inPrms.mHorizontalBarID);
      err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXScrollerVerticalBarTag, typeSInt32, inPrms.mVerticalBarID);
}

// Fills the record in steps, base fields first and then the bar IDs, so a failure partway leaves
// the earlier fields already written.
SInt32 CXScrollerView::GetProperties(ControlRef inPlaceholder, CXScrollerViewPrms* ioPrms) {
  return CXReportFailures("CXScrollerView::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXScrollerViewKind, kCXScrollerHorizontalBarTag, &ioPrms->mHorizontalBarID));
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXScrollerViewKind, kCXScrollerVerticalBarTag, &ioPrms->mVerticalBarID));
    return 0;
  });
}

SInt32 CXScrollerView::Create(HIViewRef* outView, CXScrollerViewPrms* inPrms, const HIRect& inFrame,
                              HIViewRef inParent, CXScrollerView** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                   outObject, inPlaceholder);
}

// Creates the record that FinishCreate insists on. The statuses of the two reads are not checked,
// so a missing bar ID does not fail the creation; the record starts with both IDs at -1, which
// stands for no bar.
OSStatus CXScrollerView::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXView::Initialize(inEvent); err != noErr) return err;
  mPrms = new (std::nothrow) CXScrollerViewPrms;
  if (mPrms == nullptr) return err_NilPointer;
  inEvent.GetParameter(kCXScrollerHorizontalBarTag, typeSInt32, &mPrms->mHorizontalBarID);
  inEvent.GetParameter(kCXScrollerVerticalBarTag, typeSInt32, &mPrms->mVerticalBarID);
  return noErr;
}

ControlRef CXScrollerView::FindScrollBar(SInt32 inID) {
  if (inID < 0) return nullptr;
  ControlRef bar = FindControlByID(kCXScrollerViewKind, inID, 0);
  if (bar == nullptr) return nullptr;
  ControlKind kind{};
  // The ID may belong to some other control, so the kind is checked before FinishCreate replaces
  // that control's action and reference.
  if (GetControlKind(bar, &kind) != noErr || kind.kind != kScrollBarKind) {
    DoErrorDebug("CXScrollerView::FinishCreate() the control of a scroll bar's ID is no scroll bar", inID);
    return nullptr;
  }
  return bar;
}

SInt32 CXScrollerView::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXScrollerView::FinishCreate() FAILED.", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::FinishCreate(inPlaceholder));
    ThrowIfNil_(mPrms);
    // One procedure pointer serves all scrollers and is made on the first pass. It can be shared
    // because the scroller concerned is found through the bar's control reference.
    static const ControlActionUPP sAction = NewControlActionUPP(&CXScrollerView::ScrollingFeedbackProc);
    HIViewRef superview = GetSuperview();
    for (auto [id, bar] : {std::pair{mPrms->mHorizontalBarID, &mHorizontalBar},
                           std::pair{mPrms->mVerticalBarID, &mVerticalBar}}) {
      *bar = FindScrollBar(id);
      if (*bar == nullptr) continue;
      CFRetain(*bar);
      // The bars become siblings of the scroller rather than its subviews, which leaves the
      // scroller's whole area to the installed view. A bar that is already there is not moved.
      if (superview != nullptr && HIViewGetSuperview(*bar) != superview) ThrowIfOSStatus_(HIViewAddSubview(superview, *bar));
      // The reference goes in before the action, so that the procedure finds its scroller from the
      // first call.
      SetControlReference(*bar, reinterpret_cast<SRefCon>(this));
      SetControlAction(*bar, sAction);
    }
    if (superview != nullptr) {
      SetBindingsKind(kHILayoutBindTop, kHILayoutBindBottom, kHILayoutBindLeft, kHILayoutBindRight);
    }
    return 0;
  });
}

// Swaps the installed view and brings the factors and bars in line with the new one. Installing
// the current view again does nothing. The previous view is detached before the new one is added,
// so a failure after that point leaves the scroller with no installed view.
SInt32 CXScrollerView::InstallView(CXScrollableView* inView) {
  return CXReportFailures("CXScrollerView::InstallView FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inView);
    if (inView == mInstalled) return 0;
    if (CXScrollableView* previous = mInstalled; previous != nullptr) {
      mInstalled = nullptr;
      previous->RemoveReceiver(this);
      HIViewRef old = previous->GetViewRef();
      if (HIViewGetSuperview(old) != nullptr) {
        HIViewRemoveFromSuperview(old);
        CFRelease(old);
      }
    }
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    ThrowIfOSStatus_(HIViewAddSubview(GetViewRef(), inView->GetViewRef()));
    const TRect bounds = Bounds();
    // The frame is set while mInstalled is still null, so a SubImageChanged for the new view at
    // this stage is ignored. The bars are adjusted once, at the end.
    ThrowIfOSStatus_(inView->SetFrame(CGRectMake(0, 0, bounds.Width(), bounds.Height())));
    ThrowIfOSStatus_(HIViewSetVisible(inView->GetViewRef(), true));
    // Recorded only after the steps that can throw, so mInstalled never names a view whose
    // installation failed.
    mInstalled = inView;
    inView->AddReceiver(this);
    // An image already beyond the bars' range counts in its factor from the start, not from its next resize.
    const CXImageSize size = inView->ImageSizeD();
    SetScrollFactor(CGPoint{FactorFor(size.width), FactorFor(size.height)});
    SubImageChanged(inView);
    return 0;
  });
}

void CXScrollerView::RemoveControllerSelf(CController* inController) {
  // The installed view going first (its owner disposed of it): nothing of it is used again.
  if (mInstalled != nullptr && static_cast<CController*>(mInstalled) == inController) mInstalled = nullptr;
  CReceiver::RemoveControllerSelf(inController);
}

// The lower bound keeps zero out of the division in BarUnits. A NaN factor also becomes 1, since
// std::max returns its first argument when the comparison is false.
void CXScrollerView::SetScrollFactor(CGPoint inFactor) {
  mFactorX = std::max(1.0f, static_cast<float>(inFactor.x));
  mFactorY = std::max(1.0f, static_cast<float>(inFactor.y));
}

void CXScrollerView::SubImageChanged(CXView* inSubview) {
  if (inSubview != nullptr && inSubview == mInstalled) AdjustScrollBars();
}

// Keeps the installed view exactly as large as the scroller, with its top-left corner at 0, 0.
void CXScrollerView::BoundsChangedSelf(UInt32, const CGRect&, const CGRect& inCurrent) {
  if (mInstalled != nullptr) mInstalled->SetFrame(CGRectMake(0, 0, inCurrent.size.width, inCurrent.size.height));
}

// A resize can change the factor, so that is computed before the bars are adjusted. A scroll
// changes only the bar values. The message's parameter is not used: the origin is read from the
// view as doubles, which a CGPoint of floats could not hold exactly for long images.
SInt16 CXScrollerView::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (mInstalled == nullptr) return 0;
  if (inMessage == kCXImageResizedMessage) {
    const CXImageSize size = mInstalled->ImageSizeD();
    SetScrollFactor(CGPoint{FactorFor(size.width), FactorFor(size.height)});
    AdjustScrollBars();
  } else if (inMessage == kCXImageScrolledMessage && mScrolling == 0) {
    SyncScrollBarsToScrollableView();
  }
  return 0;
}

// Sets range, thumb size and value of each present bar from the view's state. For a 3000 pixel
// image in a 1000 pixel view with origin -500, the maximum is 2000, the view size 1000 and the
// value 500. Without an installed view the range shrinks to 0..0.
SInt32 CXScrollerView::AdjustScrollBars() {
  return CXReportFailures("CXScrollerView::AdjustScrollBars()", [&]() -> SInt32 {
    if (mInstalled == nullptr) {
      for (ControlRef bar : {mVerticalBar, mHorizontalBar}) {
        if (bar == nullptr) continue;
        SetControl32BitMinimum(bar, 0);
        SetControl32BitMaximum(bar, 0);
      }
      return 0;
    }
    // During a scroll that the scroller itself started, the bar already has its value and must not
    // be rewritten.
    if (mScrolling != 0) return 0;
    const CGSize view = mInstalled->ViewSize();
    const CXImagePoint origin = mInstalled->ImageOriginD();
    const CXImagePoint maximum = mInstalled->GetScrollingMaxValueD();
    if (mVerticalBar != nullptr) {
      ThrowIfNot_(mFactorY != 0, err_AssertFailed);
      SetControl32BitMinimum(mVerticalBar, 0);
      SetControl32BitMaximum(mVerticalBar, BarUnits(std::trunc(maximum.y), mFactorY));
      SetControlViewSize(mVerticalBar, BarUnits(view.height, mFactorY));
      // The value comes last because the Control Manager pins it to the range in force at that
      // moment; set before the new maximum, it could be cut to the old one.
      SetControl32BitValue(mVerticalBar, BarUnits(std::min(maximum.y, -origin.y), mFactorY));
    }
    if (mHorizontalBar != nullptr) {
      ThrowIfNot_(mFactorX != 0, err_AssertFailed);
      SetControl32BitMinimum(mHorizontalBar, 0);
      SetControl32BitMaximum(mHorizontalBar, BarUnits(maximum.x, mFactorX));
      SetControlViewSize(mHorizontalBar, BarUnits(view.width, mFactorX));
      SetControl32BitValue(mHorizontalBar, BarUnits(std::min(maximum.x, -origin.x), mFactorX));
    }
    return 0;
  });
}

// Touches the values only, since a scroll leaves image size, view size and factors as they were.
// Origins are 0 or negative and bar values positive, hence the minus signs.
void CXScrollerView::SyncScrollBarsToScrollableView() {
  if (mInstalled == nullptr) return;
  const CXImagePoint origin = mInstalled->ImageOriginD();
  if (mVerticalBar != nullptr) SetControl32BitValue(mVerticalBar, BarUnits(-origin.y, mFactorY));
  if (mHorizontalBar != nullptr) SetControl32BitValue(mHorizontalBar, BarUnits(-origin.x, mFactorX));
}

void CXScrollerView::ScrollingFeedbackProc(ControlRef inBar, ControlPartCode inPart) {
  auto* scroller = reinterpret_cast<CXScrollerView*>(GetControlReference(inBar));
  if (scroller != nullptr) scroller->DoScrollAction(inBar, inPart);
}

// Turns a click or drag in a bar into a scroll of the view. Arrows and pages yield a step d, cut
// so that it cannot pass the end of the range; the thumb part yields an absolute position. At an
// end of the range d stays 0 and nothing moves.
SInt32 CXScrollerView::DoScrollAction(ControlRef inBar, ControlPartCode inPart) {
  return CXReportFailures("CXScrollerView::DoScrollAction()", [&]() -> SInt32 {
    ThrowIfNil_(mInstalled);
    ThrowIfNil_(inBar);
    const bool horizontal = inBar == mHorizontalBar;
    if (!horizontal && inBar != mVerticalBar) return 0;
    // Held in 64 bits so that the differences and the sum below cannot overflow near the ends of
    // the 32-bit range.
    const SInt64 v = GetControl32BitValue(inBar);
    const SInt64 min = GetControl32BitMinimum(inBar);
    const SInt64 max = GetControl32BitMaximum(inBar);
    const TRect bounds = mInstalled->Bounds();
    // A page is the view's length less one line of overlap, and at least one unit.
    const SInt64 page = std::max<SInt64>(1, static_cast<SInt64>(horizontal ? bounds.Width() : bounds.Height()) - 1);
    SInt64 d = 0;
    switch (inPart) {
      case kControlUpButtonPart:
        // With min 0 and v 3, this is max(-3, -5) = -3, so the last arrow step stops exactly at
        // the start.
        if (min < v) d = std::max<SInt64>(min - v, -kArrowStep);
        break;
      case kControlDownButtonPart:
        if (v < max) d = std::min<SInt64>(max - v, kArrowStep);
        break;
      case kControlPageUpPart:
        if (min < v) d = std::max<SInt64>(min - v, -page);
        break;
      case kControlPageDownPart:
        if (v < max) d = std::min<SInt64>(max - v, page);
        break;
      default:
        break;
    }
    // Set before the view moves, so that the 2002 message sent during the scroll does not reach
    // SyncScrollBarsToScrollableView.
    const CValueChanger<UInt8> scrolling(mScrolling, 1);
    const double factor = horizontal ? mFactorX : mFactorY;
    if (d != 0) {
      SetControl32BitValue(inBar, static_cast<SInt32>(v + d));
      const double move = -static_cast<double>(d) * factor;
      // The step is added to the exact origin instead of being computed from the bar value, which
      // would lose the pixels below one bar unit. With factor 2 and origin -1001 the bar shows
      // 500, and an arrow step of 5 leads to -1011, not -1010.
      CXImagePoint origin = mInstalled->ImageOriginD();
      (horizontal ? origin.x : origin.y) += move;
      mInstalled->ScrollImageToD(origin, true);
    } else if (inPart == kControlIndicatorPart) {
      // Positions are the negated origin. The other axis keeps its current position, so dragging
      // one thumb scrolls along one axis only.
      CXImagePoint position{-mInstalled->ImageOriginD().x, -mInstalled->ImageOriginD().y};
      (horizontal ? position.x : position.y) = static_cast<double>(v - min) * factor;
      mInstalled->ScrollToD(position, true);
    }
    return 0;
  });
}
