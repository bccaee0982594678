// The frame in which a scrollable view is seen, with up to two scroll bars of the same window that it
// finds by ControlID (signature "sClV") and drives: the bars scroll the view (arrows 5 units, pages the
// view's length - 1, at least 1; the thumb to its value), and the view's image resizes (2001) and scrolls
// (2002) from elsewhere move and resize the bars. One bar unit stands for the scroll factor's image units
// (1, or more for images beyond the bars' 32-bit range: size / 2147483647 + 1). While the scroller itself
// scrolls the view, the view's 2002 does not move the bars back.
//
// The scroller follows its window's resize (bound to all four sides of its superview) and keeps the
// installed view at its own size. The installed view is a subview of the scroller; a second InstallView
// removes the first; a view that its owner disposes of first is forgotten. A bar ID that is negative or not
// found, or held by a control of another kind than a scroll bar, leaves that bar absent (the last traced).
#pragma once

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

enum : OSType {
  kCXScrollerViewKind = 'sClV',
  kCXScrollerHorizontalBarTag = 'C002',
  kCXScrollerVerticalBarTag = 'C003',
};

struct CXScrollerViewPrms : CXViewPrms {
  SInt32 mHorizontalBarID = -1;  // negative: none
  SInt32 mVerticalBarID = -1;
};

class CXScrollerView : public CXView, public CReceiver {
public:
  explicit CXScrollerView(HIViewRef inView);
  ~CXScrollerView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXScrollerViewPrms& inPrms);
  // Failures traced as "CXScrollerView::GetProperties FAILED"; a null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXScrollerViewPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXScrollerViewPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXScrollerView** outObject, HIViewRef inPlaceholder);
  // The action procedure of both bars: the scroller is the bar's control reference.
  static void ScrollingFeedbackProc(ControlRef inBar, ControlPartCode inPart);

  ControlKind GetKind() override { return ControlKind{kCXScrollerViewKind, kCXScrollerViewKind}; }

  virtual SInt32 InstallView(CXScrollableView* inView);
  virtual SInt32 AdjustScrollBars();
  virtual void SyncScrollBarsToScrollableView();
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  virtual SInt32 DoScrollAction(ControlRef inBar, ControlPartCode inPart);

  // Each factor at least 1.
  void SetScrollFactor(CGPoint inFactor);
  CGPoint GetScrollFactor() const { return CGPoint{static_cast<CGFloat>(mFactorX), static_cast<CGFloat>(mFactorY)}; }

  CXScrollableView* GetInstalledView() const { return mInstalled; }
  ControlRef GetHorizontalBar() const { return mHorizontalBar; }
  ControlRef GetVerticalBar() const { return mVerticalBar; }
  bool IsScrolling() const { return mScrolling != 0; }

  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  void SubImageChanged(CXView* inSubview) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void RemoveControllerSelf(CController* inController) override;

private:
  ControlRef FindScrollBar(SInt32 inID);

  CXScrollableView* mInstalled = nullptr;
  ControlRef mVerticalBar = nullptr;
  ControlRef mHorizontalBar = nullptr;
  float mFactorX = 1;
  float mFactorY = 1;
  UInt8 mScrolling = 0;
  CXScrollerViewPrms* mPrms = nullptr;
};
