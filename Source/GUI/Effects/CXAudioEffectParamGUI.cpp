/*
 * Builds the generic parameter display: one row of captions, value text and slider for each effect
 * parameter, stacked in a pane that can scroll. CXParameterRowsList::Make measures the row
 * template, places the bar, has the parent sized, then creates the scroller and fills its pane
 * through CXMakeParameterRows. A slider move sets the parameter by command, after which the row
 * reads the value's text back from the effect. Each row holds a reference to its effect from
 * Initialize until it is destroyed, so Remove is also what lets the effect go.
 */
#include "GUI/Effects/CXAudioEffectParamGUI.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Effects/CXEffectText.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"

namespace {

// The parameter's texts as the effect gives them; a text it refuses is empty.
struct ParameterTexts {
  Str255 name{};
  Str255 label{};
  Str255 display{};
};

void ReadText(SInt16 (CAudioEffect::*inRead)(SInt32, StringPtr), CAudioEffect* inEffect, SInt32 inIndex,
              Str255 outText) {
  // The length byte is cleared before the call, for a getter that writes nothing, and again after
  // a nonzero result, for one that wrote something before refusing.
  outText[0] = 0;
  if ((inEffect->*inRead)(inIndex, outText) != 0) outText[0] = 0;
}

ParameterTexts ReadTexts(CAudioEffect* inEffect, SInt32 inIndex) {
  ParameterTexts texts;
  ReadText(&CAudioEffect::GetParameterName, inEffect, inIndex, texts.name);
  ReadText(&CAudioEffect::GetParameterLabel, inEffect, inIndex, texts.label);
  ReadText(&CAudioEffect::GetParameterDisplay, inEffect, inIndex, texts.display);
  return texts;
}

void ShowText(CXStaticTextWrapper* inCaption, ConstStr255Param inText) {
  // The wrapper is null when the row's template had no such caption.
  if (inCaption == nullptr) return;
  CFStringRef text = CXCopyEffectText(inText);
  inCaption->SetDescriptor(text);
  CFRelease(text);
}

CFStringRef MakeName(const char* inName) { return CFStringCreateWithCString(nullptr, inName, kCFStringEncodingUTF8); }

// The slider's position of a value from an effect: held to 0 .. 1, not a number at 0.
double NormValue(float inValue) { return std::isfinite(inValue) ? std::fmin(std::fmax(inValue, 0.0f), 1.0f) : 0.0; }

}  // namespace

CXAudioEffectParamGUI::CXAudioEffectParamGUI(HIViewRef inView) : CXView(inView) {}

CXAudioEffectParamGUI::~CXAudioEffectParamGUI() {
  // Gives back the one reference Initialize took; a row that was never initialised holds none.
  if (mEffect != nullptr) mEffect->Release(this);
  mEffect = nullptr;
}

CFStringRef CXAudioEffectParamGUI::GetClassID() {
  // Made once and shared by later calls, so callers must not release it.
  static const CFStringRef sID = MakeClassID("CXAudioEffectParamGUI");
  return sID;
}

OSStatus CXAudioEffectParamGUI::RegisterClass() { return RegisterViewClass<CXAudioEffectParamGUI>(GetClassID()); }

CXAudioEffectParamGUI* CXAudioEffectParamGUI::Create(HIViewRef inTemplate, HIViewRef inParent, SInt32* outErr) {
  return CXViewCreator<CXAudioEffectParamGUI>::Create(inTemplate, inParent, 1, outErr);
}

// The caller owns the returned view and releases it once the row is made or the frame is read. It
// can be null, which both callers treat as a failure.
HIViewRef CXAudioEffectParamGUI::CopyTemplate() {
  CFStringRef nib = MakeName(kCXParamRowNibName);
  CFStringRef window = MakeName(kCXParamRowWindowName);
  HIViewRef found = GetControlRefByWindowNib(kCXAudioEffectParamKind, kCXAudioEffectParamTemplateID, window, nib, nullptr);
  CFRelease(window);
  CFRelease(nib);
  return found;
}

SInt32 CXAudioEffectParamGUI::FinishCreate(ControlRef inTemplate) {
  return CXReportFailures("CXAudioEffectParamGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::FinishCreate(inTemplate));
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    ThrowIfNil_(inTemplate);
    HIViewRef placeholder = nullptr;
    SInt32 error = 0;
    // The parts of a row are optional: with no value field in the template, mValue stays null and
    // ShowDisplay skips it. A field that is found but cannot be created is an error.
    if (HIViewFindByID(inTemplate, ControlID{kCXTextControlKind, kCXParamRowValue}, &placeholder) == noErr &&
        placeholder != nullptr) {
      mValue = CXViewCreator<CXTextControl, CXTextControlPrms>::Create(placeholder, GetViewRef(), 1, &error);
      ThrowIfOSStatus_(error);
    }
    if (HIViewRef name = FindHIViewByID(inTemplate, kCXParamRowCaptionKind, kCXParamRowName, 1, GetViewRef()))
      mName = std::make_unique<CXStaticTextWrapper>(name);
    if (HIViewRef label = FindHIViewByID(inTemplate, kCXParamRowCaptionKind, kCXParamRowLabel, 1, GetViewRef()))
      mLabel = std::make_unique<CXStaticTextWrapper>(label);
    // Cleared so that the value field found above cannot be mistaken for the slider if the next
    // search writes nothing.
    placeholder = nullptr;
    if (HIViewFindByID(inTemplate, ControlID{kCXStandardSliderKind, kCXParamRowSlider}, &placeholder) == noErr &&
        placeholder != nullptr) {
      mSlider = CXViewCreator<CXStandardSlider, CXStandardSliderPrms>::Create(placeholder, GetViewRef(), 1, &error);
      ThrowIfOSStatus_(error);
      ThrowIfNil_(mSlider);
      // ListenToMessageFromController accepts only this number.
      mSlider->SetValueMessage(kCXParamRowSlider);
      mSlider->AddListener(this);
    }
    return 0;
  });
}

SInt32 CXAudioEffectParamGUI::Initialize(SInt32 inIndex, ConstStr255Param inName, ConstStr255Param inLabel,
                                         ConstStr255Param inDisplay, float inValue, CAudioEffect* inEffect) {
  ShowText(mName.get(), inName);
  ShowText(mLabel.get(), inLabel);
  ShowDisplay(inDisplay);
  if (mSlider != nullptr) mSlider->SetSliderNormValue(NormValue(inValue), nullptr);
  // Passing the same effect again, as RefreshParameters does, leaves the reference count alone.
  // For a different one the new reference is taken before the old is given back.
  if (inEffect != mEffect) {
    if (inEffect != nullptr) inEffect->AddRef(this);
    if (mEffect != nullptr) mEffect->Release(this);
    mEffect = inEffect;
  }
  mIndex = inIndex;
  return 0;
}

void CXAudioEffectParamGUI::ShowDisplay(ConstStr255Param inDisplay) {
  if (mValue == nullptr) return;
  CFStringRef text = CXCopyEffectText(inDisplay);
  mValue->SetDescriptor(text);
  CFRelease(text);
}

void CXAudioEffectParamGUI::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr) return;
  const CGRect bounds = Bounds();
  // The state is saved and restored so that the fill colours set here do not stay in a context
  // others draw with.
  CGContextSaveGState(inContext);
  CGContextSetRGBFillColor(inContext, 0x26 / 255.0, 0x26 / 255.0, 0x2A / 255.0, 1.0);
  CGContextFillRect(inContext, bounds);
  CGContextSetRGBFillColor(inContext, 0x3C / 255.0, 0x3C / 255.0, 0x40 / 255.0, 1.0);
  // The last unit of the row's height becomes a dividing line: in a row 24 high it covers 23 to
  // 24.
  CGContextFillRect(inContext, CGRectMake(bounds.origin.x, bounds.origin.y + bounds.size.height - 1, bounds.size.width, 1));
  CGContextRestoreGState(inContext);
}

SInt16 CXAudioEffectParamGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kCXParamRowSlider || mEffect == nullptr || mSlider == nullptr || ioParam == nullptr) return 0;
  // The slider's normalised position is sent unchanged as the parameter's value, under the index
  // given to Initialize.
  CAudioEffect::SetParameterMsg message{mIndex, float(static_cast<const SliderValueMsg*>(ioParam)->mNormValue)};
  // If the effect refuses the command, the old text stays. Otherwise the text is read back below,
  // since the effect does the formatting; the slider itself is not set again.
  if (mEffect->DoCommand(kAudioEffectCmd_SetParameter, &message) != 0 || mValue == nullptr) return 0;
  Str255 display{};
  ReadText(&CAudioEffect::GetParameterDisplay, mEffect, mIndex, display);
  ShowDisplay(display);
  return 0;
}

void CXAudioEffectParamGUI::RefreshParameters() {
  if (mEffect == nullptr) return;
  const ParameterTexts texts = ReadTexts(mEffect, mIndex);
  // Handing the row its own index and effect back makes Initialize rewrite just the texts and the
  // slider position.
  Initialize(mIndex, texts.name, texts.label, texts.display, mEffect->GetParameterValue(mIndex), mEffect);
}

SInt32 CXMakeParameterRows(CAudioEffect* inEffect, HIViewRef inParent, std::vector<CXAudioEffectParamGUI*>* outRows,
                           float* outHeight) {
  // Lives outside the lambda so that the height of the rows placed so far is still reported when a
  // later one fails.
  float y = 0;
  const SInt32 result = CXReportFailures("CXMakeParameterRows failed", [&]() -> SInt32 {
    ThrowIfNil_(inEffect);
    ThrowIfNil_(inParent);
    ThrowIfNil_(outRows);
    ThrowIfOSStatus_(HIViewChangeFeatures(inParent, kHIViewFeatureAllowsSubviews, 0));
    const SInt32 count = inEffect->GetNumOfParameters();
    for (SInt32 i = 0; i < count; ++i) {
      HIViewRef rowTemplate = CXAudioEffectParamGUI::CopyTemplate();
      ThrowIfNil_(rowTemplate);
      SInt32 error = 0;
      CXAudioEffectParamGUI* row = CXAudioEffectParamGUI::Create(rowTemplate, inParent, &error);
      // The height is read before the template is released and sets where the next row starts:
      // rows 20 high land at 0, 20 and 40, and three of them report 60.
      HIRect frame{};
      HIViewGetFrame(rowTemplate, &frame);
      CFRelease(rowTemplate);
      if (row == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
      ThrowIfOSStatus_(row->PlaceInSuperviewAt(0, y, 0));
      y += float(frame.size.height);
      const ParameterTexts texts = ReadTexts(inEffect, i);
      row->Initialize(i, texts.name, texts.label, texts.display, inEffect->GetParameterValue(i), inEffect);
      // A row is listed only once it is placed and filled. After a failure the earlier rows stay
      // in the list, and it is up to the caller to remove them.
      outRows->push_back(row);
    }
    return 0;
  });
  if (outHeight != nullptr) *outHeight = y;
  return result;
}

void CXRemoveParameterRows(std::vector<CXAudioEffectParamGUI*>* ioRows) {
  if (ioRows == nullptr) return;
  for (CXAudioEffectParamGUI* row : *ioRows) {
    // The view is fetched first because the release may destroy the row along with it; the row
    // must not be touched after that. Clearing the list at the end drops the pointers left behind.
    HIViewRef view = row->GetViewRef();
    HIViewRemoveFromSuperview(view);
    CFRelease(view);
  }
  ioRows->clear();
}

// ---------------------------------------------------------------------------------------------------
// The rows' scrolling view

CXParameterRowsView::CXParameterRowsView(HIViewRef inView) : CXScrollableView(inView) { ActivateInterface('mouW'); }

CXParameterRowsView::~CXParameterRowsView() = default;

CFStringRef CXParameterRowsView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXParameterRowsView");
  return sID;
}

OSStatus CXParameterRowsView::RegisterClass() { return RegisterViewClass<CXParameterRowsView>(GetClassID()); }

SInt32 CXParameterRowsView::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXParameterRowsView::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXScrollableView::FinishCreate(inPlaceholder));
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    const Rect bounds{0, 0, 0, 0};
    // The pane starts empty; SetRows gives it its real size through FollowOrigin.
    ThrowIfOSStatus_(CreateUserPaneControl(nullptr, &bounds, kHIViewFeatureAllowsSubviews, &mPane));
    ThrowIfNil_(mPane);
    ThrowIfOSStatus_(HIViewAddSubview(GetViewRef(), mPane));
    ThrowIfOSStatus_(HIViewChangeFeatures(mPane, kHIViewFeatureAllowsSubviews, 0));
    ThrowIfOSStatus_(HIViewSetVisible(mPane, true));
    // From here on a scroll message from this view reaches OriginFollower, which moves the pane to
    // the new origin.
    AddReceiver(&mFollower);
    return 0;
  });
}

void CXParameterRowsView::SetRows(float inWidth, float inHeight, float inRowHeight) {
  // Stored first, so that LineSize already answers with the row height while the image is being
  // resized. FollowOrigin is then called directly because the follower reacts only to scroll
  // messages, not to a new size.
  mRowHeight = inRowHeight;
  ResizeImageTo(inWidth, inHeight, true);
  FollowOrigin();
}

CGSize CXParameterRowsView::LineSize() {
  // Makes one scrolling line equal one row; until SetRows has given a positive height, the base's
  // line size applies.
  return mRowHeight > 0 ? CGSize{CXScrollableView::LineSize().width, mRowHeight} : CXScrollableView::LineSize();
}

void CXParameterRowsView::FollowOrigin() {
  if (mPane == nullptr) return;
  const CGSize image = ImageSize();
  // The rows are real subviews, so scrolling means moving the pane that holds them. An image
  // origin of -40 puts two rows of 20 above the view's top edge. The horizontal position stays at
  // 0.
  const HIRect frame = CGRectMake(0, ImageOrigin().y, image.width, image.height);
  HIViewSetFrame(mPane, &frame);
}

SInt16 CXParameterRowsView::OriginFollower::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (inMessage == kCXImageScrolledMessage) mView.FollowOrigin();
  return 0;
}

SInt32 CXParameterRowsView::HandleMouseWheelMoved(EventHandlerCallRef, TCarbonEvent& inEvent) {
  UInt16 axis = 0;
  SInt32 lines = 0;
  // A missing parameter or a wheel on another axis is left to other handlers. For the vertical
  // axis, a delta of 3 with rows 20 high moves the rows by 60.
  if (inEvent.GetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, &axis) != noErr ||
      inEvent.GetParameter(kEventParamMouseWheelDelta, typeSInt32, &lines) != noErr || axis != kEventMouseWheelAxisY) {
    return eventNotHandledErr;
  }
  // The platform counts lines, up positive: the rows move down by as many rows.
  ScrollBy(CGPoint{0, static_cast<CGFloat>(lines) * LineSize().height}, true);
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// The rows' list

CXParameterRowsList::~CXParameterRowsList() { Remove(); }

bool CXParameterRowsList::ScrollByKey(char inCharCode) const {
  // When all the rows fit, the keys are not used up and can go on to other handlers.
  if (!mScrolls || mRowsView == nullptr) return false;
  CXParameterRowsView& view = *mRowsView;
  // A page is the visible height less one row, so one row stays in sight as a link: 200 with rows
  // of 20 moves by 180. In a view only 30 high the difference would be 10, and the max makes it a
  // whole row of 20.
  const CGFloat page = std::max<CGFloat>(view.LineSize().height, view.ViewSize().height - view.LineSize().height);
  switch (inCharCode) {
    case 1:  // home
      view.ScrollTo(0, 0, true);
      return true;
    case 4:  // end
      view.ScrollTo(0, view.GetScrollingMaxValue().y, true);
      return true;
    case 11:  // page up: the rows move down
      view.ScrollBy(CGPoint{0, page}, true);
      return true;
    case 12:  // page down
      view.ScrollBy(CGPoint{0, -page}, true);
      return true;
    default:
      return false;
  }
}

SInt32 CXParameterRowsList::Make(CAudioEffect* inEffect, HIViewRef inParent, float inMostHeight,
                                 const std::function<void(CGSize)>& inSizeParent) {
  // Starts from an empty list, so a repeated call replaces the rows. If a later step fails, what
  // was made so far stays in the members until the next Remove or the destructor.
  Remove();
  return CXReportFailures("CXParameterRowsList::Make failed", [&]() -> SInt32 {
    ThrowIfNil_(inEffect);
    ThrowIfNil_(inParent);
    ThrowIfOSStatus_(HIViewChangeFeatures(inParent, kHIViewFeatureAllowsSubviews, 0));
    HIViewRef rowTemplate = CXAudioEffectParamGUI::CopyTemplate();
    ThrowIfNil_(rowTemplate);
    // The rows come from this same template, so one measurement gives the full height before any
    // row exists.
    HIRect row{};
    HIViewGetFrame(rowTemplate, &row);
    CFRelease(rowTemplate);
    // The bar from its nib window, in the parent's window before the scroller looks for it there.
    {
      CFStringRef nib = MakeName(kCXParamRowNibName);
      CFStringRef window = MakeName(kCXParamRowsBarWindowName);
      CXWindow source(nib, window);
      CFRelease(window);
      CFRelease(nib);
      ThrowIfNil_(source.GetWindowRef());
      HIViewRef bar = nullptr;
      if (HIViewFindByID(source.GetRootControl(), ControlID{kCXScrollerViewKind, kCXParamRowsBarID}, &bar) != noErr)
        bar = nullptr;
      ThrowIfNil_(bar);
      // The nib window goes away at the end of this block; the extra reference keeps the bar alive
      // past it. The member is set straight away so that Remove can release the bar even if a
      // later step throws.
      CFRetain(bar);
      mBar = bar;
      HIRect barFrame{};
      HIViewGetFrame(bar, &barFrame);
      mBarWidth = float(barFrame.size.width);
      ThrowIfOSStatus_(HIViewAddSubview(inParent, bar));
    }
    // A negative count is taken as no parameters.
    const SInt32 count = std::max<SInt32>(0, inEffect->GetNumOfParameters());
    const float rowsHeight = float(count) * float(row.size.height);
    // With at most 740 available, 40 rows of 20 need 800 and scroll: rows 500 wide and a bar of 15
    // then ask for 515 by 740. Exactly 37 rows need 740, which still fits without the bar.
    mScrolls = rowsHeight > inMostHeight;
    const float width = float(row.size.width);
    const float height = std::min(rowsHeight, inMostHeight);
    mSize = CGSize{width + (mScrolls ? mBarWidth : 0.0f), height};
    // The parent is sized before the frames below are set, so resizing it cannot disturb them
    // afterwards.
    if (inSizeParent) inSizeParent(mSize);

    // The bar stands just right of the rows. When nothing scrolls it is hidden, and this position
    // lies outside the width asked of the parent.
    const HIRect barFrame = CGRectMake(width, 0, mBarWidth, height);
    ThrowIfOSStatus_(HIViewSetFrame(mBar, &barFrame));
    ThrowIfOSStatus_(HIViewSetVisible(mBar, mScrolls));
    const HIRect frame = CGRectMake(0, 0, width, height);
    CXScrollerViewPrms prms;
    prms.mVerticalBarID = kCXParamRowsBarID;
    ThrowIfOSStatus_((CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(
        nullptr, CXScrollerView::GetClassID(), &prms, frame, inParent, &mScroller, nullptr)));
    ThrowIfOSStatus_(CXViewCreator<CXParameterRowsView>::Create(nullptr, CXParameterRowsView::GetClassID(), nullptr,
                                                                frame, inParent, &mRowsView, nullptr));
    ThrowIfOSStatus_(mScroller->InstallView(mRowsView));
    // The result is held back until SetRows has run, so that rows made before a failure still get
    // an image of their height and can be scrolled.
    const SInt32 result = CXMakeParameterRows(inEffect, mRowsView->GetRowsPane(), &mRows, &mRowsHeight);
    mRowsView->SetRows(width, mRowsHeight, float(row.size.height));
    return result;
  });
}

// Works from any state, including a Make that stopped halfway, because each part is checked before
// it is taken down; a second call finds nothing to do.
void CXParameterRowsList::Remove() {
  mRowsHeight = 0;
  if (mScroller != nullptr) {
    // The rows and their view go with the scroller, taken out of the window at once: a row taken out of a
    // window on its own has the window's whole focus chain walked, and a list of thousands of rows would
    // walk it thousands of times.
    mRows.clear();
    HIViewRef scroller = mScroller->GetViewRef();
    HIViewRemoveFromSuperview(scroller);
    CFRelease(scroller);
  } else {
    CXRemoveParameterRows(&mRows);
  }
  mScroller = nullptr;
  mRowsView = nullptr;
  // The bar is a child of the parent and not of the scroller, so it has to be taken out
  // separately. The release matches the CFRetain in Make.
  if (mBar != nullptr) {
    HIViewRemoveFromSuperview(mBar);
    CFRelease(mBar);
  }
  mBar = nullptr;
  mSize = CGSize{0, 0};
  mScrolls = false;
}
