/*
 * Builds the two sides of a loop joint out of nib placeholders and keeps them aligned when the
 * width changes. FinishCreate replaces the placeholders, connects the press buttons directly to
 * the loop views and moves both containers into this view. Initialize has to come after it,
 * because it binds the loop views made there to a player. Button messages then go to the loop
 * views without passing through this class. AdjustLRContainers sets the widths of the halves, once
 * at the end of the building and again on each width change.
 */
#include "Editor/LoopWindow/CXWaveLoopView.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/LoopWindow/CXAudioSampleLoopGUI.h"
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"
#include "GUI/Toolkit/Text/CXColorCaption.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

constexpr OSType kLoopViewSignature = 'aslG';
constexpr OSType kCornerSignature = 'asCR';
constexpr OSType kCaptionSignature = 'Ccap';
constexpr OSType kPressButtonSignature = 'pBtn';
constexpr OSType kButtonSignature = 'cBtn';

// The messages of each half's six press buttons, in the order of their IDs: first, repeated, release.
struct PressMessages {
  SInt32 first;
  SInt32 repeated;
  SInt32 release;
};
// Row i belongs to the button whose ID is the half's first button ID plus i. Both halves share the
// rows, as the receiver decides which loop point moves. Button IDs and messages are separate
// numbers that overlap: button 1102 uses row 2 and sends 1108, 1106 and 1110, while message 1102
// comes from row 0.
constexpr PressMessages kPressMessages[6] = {
    {CXAudioSampleLoopGUI::kOneBackFirst, CXAudioSampleLoopGUI::kOneBackRepeat, CXAudioSampleLoopGUI::kOneBackRelease},
    {CXAudioSampleLoopGUI::kOneForwardFirst, CXAudioSampleLoopGUI::kOneForwardRepeat,
     CXAudioSampleLoopGUI::kOneForwardRelease},
    {CXAudioSampleLoopGUI::kTenBackFirst, CXAudioSampleLoopGUI::kTenBackRepeat, CXAudioSampleLoopGUI::kTenBackRelease},
    {CXAudioSampleLoopGUI::kTenForwardFirst, CXAudioSampleLoopGUI::kTenForwardRepeat,
     CXAudioSampleLoopGUI::kTenForwardRelease},
    {CXAudioSampleLoopGUI::kPrevZeroFirst, CXAudioSampleLoopGUI::kPrevZeroRepeat, CXAudioSampleLoopGUI::kPrevZeroRelease},
    {CXAudioSampleLoopGUI::kNextZeroFirst, CXAudioSampleLoopGUI::kNextZeroRepeat, CXAudioSampleLoopGUI::kNextZeroRelease},
};

}  // namespace

CXWaveLoopView::CXWaveLoopView(HIViewRef inView) : CXView(inView) {}

CXWaveLoopView::~CXWaveLoopView() = default;

CFStringRef CXWaveLoopView::GetClassID() {
  // Made on the first call and kept, so registration and creation use the same class ID string.
  static const CFStringRef sID = MakeClassID("CXWaveLoopView");
  return sID;
}

OSStatus CXWaveLoopView::RegisterClass() { return RegisterViewClass<CXWaveLoopView>(GetClassID()); }

SInt32 CXWaveLoopView::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXWaveLoopView** outObject,
                              HIViewRef inPlaceholder) {
  // The frame is dereferenced in the call below, so a null pointer is turned away first.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXWaveLoopView>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                               inPlaceholder);
}

SInt32 CXWaveLoopView::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures(" CXWaveLoopView::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::FinishCreate(inPlaceholder));
    // The two containers become subviews of this view further down, so embedding is allowed before
    // that.
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    HIViewRef left = FindControlByID(kKind, kLeftID, 0);
    HIViewRef right = FindControlByID(kKind, kRightID, 0);
    ThrowIfNil_(left);
    ThrowIfNil_(right);
    SInt32 error = 0;
    // A container and the loop view inside it share the ID number (2001 left, 2002 right); only
    // the signature, 'wvLW' or 'aslG', tells them apart.
    mLeft = CXViewCreator<CXAudioSampleLoopGUI, CXAudioSampleWaveformGUIPrms>::Create(
        FindControlByID(kLoopViewSignature, kLeftID, 0), left, 1, &error);
    ThrowIfNil_(mLeft);
    mRight = CXViewCreator<CXAudioSampleLoopGUI, CXAudioSampleWaveformGUIPrms>::Create(
        FindControlByID(kLoopViewSignature, kRightID, 0), right, 1, &error);
    ThrowIfNil_(mRight);
    // A nib without the corner is accepted, but a corner that is present and cannot be made fails
    // the whole build. This step has to follow the creation of the left view, which supplies the
    // background colour and is the view the corner is bound to.
    if (HIViewRef placeholder = FindControlByID(kCornerSignature, kCornerID, 0); placeholder != nullptr) {
      auto* corner = CXViewCreator<CXRulerCornerView, CXRulerViewPrms>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(corner);
      RGBColor back{};
      mLeft->GetBackPlaneColor(&back);
      corner->SetBackgroundColor(back, 1);
      corner->Initialize(static_cast<CXWaveformGUI*>(mLeft));
    }
    if (HIViewRef placeholder = FindControlByID(kCaptionSignature, kCaptionID, 0); placeholder != nullptr) {
      ThrowIfNil_((CXViewCreator<CXColorCaption, CXColorCaptionPrms>::Create(placeholder, right, 1, &error)));
    }
    // Pairs each container with its first button ID and its loop view, so that one loop wires and
    // moves both halves. The loop views must exist by now, because their pointers are copied here.
    const struct {
      HIViewRef container;
      SInt32 firstID;
      CXAudioSampleLoopGUI* view;
    } halves[] = {{left, kFirstLeftButton, mLeft}, {right, kFirstRightButton, mRight}};
    CGRect own{};
    HIViewGetFrame(GetViewRef(), &own);
    for (const auto& half : halves) {
      for (SInt32 i = 0; i < 6; ++i) {
        HIViewRef placeholder = FindControlByID(kPressButtonSignature, half.firstID + i, 0);
        // A missing button is skipped and the others keep their messages, since i counts IDs and
        // not the buttons found.
        if (placeholder == nullptr) continue;
        auto* button = CXViewCreator<CXPressButton, CXPressButtonPrms>::Create(placeholder, half.container, 1, &error);
        ThrowIfNil_(button);
        // The half's own loop view is the only receiver added here, so a left button moves the
        // loop end and a right one the loop start.
        button->AddReceiver(half.view);
        button->SetFirstMessage(kPressMessages[i].first);
        button->SetPressMessage(kPressMessages[i].repeated);
        button->SetValueMessage(kPressMessages[i].release);
      }
      // Into the joint view, at the same place in the window.
      CGRect frame{};
      HIViewGetFrame(half.container, &frame);
      // A frame is relative to the superview, so a container that was a sibling of this view needs
      // this view's origin subtracted: with the view at x 20 and the container at x 320, the new x
      // is 300. A container with another superview, such as one already inside this view, keeps
      // its numbers.
      if (HIViewGetSuperview(half.container) == HIViewGetSuperview(GetViewRef())) {
        frame.origin.x -= own.origin.x;
        frame.origin.y -= own.origin.y;
      }
      // The frame was read before this call and is set again after it, because the same numbers
      // mean another place under the new superview.
      ThrowIfOSStatus_(HIViewAddSubview(GetViewRef(), half.container));
      ThrowIfOSStatus_(HIViewSetFrame(half.container, &frame));
    }
    // Only the width of the rectangle is used, so passing the frame instead of the bounds makes no
    // difference.
    return AdjustLRContainers(own);
  });
}

SInt32 CXWaveLoopView::Initialize(CAudioSample* inSample) {
  return CXReportFailures(" CXWaveLoopView::Initialize() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(mLeft);
    ThrowIfNil_(mRight);
    // Both views are bound before they are aligned, because the loop marker that alignment relies
    // on is null without a player.
    ThrowIfOSStatus_(mLeft->Initialize(inSample));
    ThrowIfOSStatus_(mRight->Initialize(inSample));
    mLeft->SetLoopPointAlignment(CXAudioSampleLoopGUI::kAlignEnd);
    mRight->SetLoopPointAlignment(CXAudioSampleLoopGUI::kAlignStart);
    // The two button IDs equal the loop view's zoom messages 1200 and 1201, so id serves as both;
    // changing one of these numbers means changing the other. Both halves receive each button and
    // so zoom together.
    for (const SInt32 id : {SInt32(kVZoomInButton), SInt32(kVZoomOutButton)}) {
      SInt32 error = 0;
      auto* button =
          CXViewCreator<CXButton, CXButtonPrms>::Create(FindControlByID(kButtonSignature, id, 0), nullptr, 1, &error);
      ThrowIfNil_(button);
      button->AddReceiver(mLeft);
      button->AddReceiver(mRight);
      button->SetValueMessage(id);
    }
    return 0;
  });
}

// Changes only horizontal values; the vertical place and height of the containers stay as they
// were. For a width of 601 and a left half at x 0, the left half gets 300 pixels and the right one
// starts at 300 with 601 - 17 - 300 = 284, ending at 584.
SInt32 CXWaveLoopView::AdjustLRContainers(const CGRect& inBounds) {
  HIViewRef left = FindControlByID(kKind, kLeftID, 0);
  HIViewRef right = FindControlByID(kKind, kRightID, 0);
  if (left == nullptr || right == nullptr) return err_NilPointer;
  const double width = std::floor(double(inBounds.size.width));
  CGRect leftFrame{};
  CGRect rightFrame{};
  HIViewGetFrame(left, &leftFrame);
  HIViewGetFrame(right, &rightFrame);
  leftFrame.size.width = CGFloat(std::floor(width / 2));
  const double x = std::floor(double(leftFrame.origin.x) + double(leftFrame.size.width));
  rightFrame.origin.x = CGFloat(x);
  // The rightmost pixels stay free; fewer than that left, the right half has no width.
  rightFrame.size.width = CGFloat(width - kFreeRight - x >= 0 ? width - kFreeRight - x : 0);
  HIViewSetFrame(left, &leftFrame);
  HIViewSetFrame(right, &rightFrame);
  // A new width moves the edge at which a loop point is held, so both views scroll again. The
  // pointers are null until FinishCreate has made the views, and a resize may come before that.
  if (mLeft != nullptr) mLeft->RefreshLoopScroll();
  if (mRight != nullptr) mRight->RefreshLoopScroll();
  Invalidate();
  return 0;
}

void CXWaveLoopView::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  CXView::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  // A change of height alone leaves the layout as it is. The answer is dropped, so a resize
  // without the containers does nothing further.
  if (inCurrent.size.width != inPrevious.size.width) AdjustLRContainers(inCurrent);
}
