// A view divided between two subviews, A and B, by a splitter bar the user drags: a horizontal bar (A
// above B) or a vertical one (A left of B), drawn from bundle images shared by every split view (loaded by
// the first one made, released with the last). The split is held as a ratio of the space without the bar,
// so the panes keep their proportion when the view is resized.
//
// Layout: with t the bar's thickness (the height of "HSplitter.png", the width of "VSplitter.png"; 0 when
// the image is missing) and a = cut((length - t) x ratio): A = 0 .. a, the bar a .. a + t, B the rest.
// Parts: 1 pane A, 2 the bar, 3 pane B, 0 elsewhere. The ratio is held in 0..1 (a non-finite one is 0.5).
// Control data: "sv_a" and "sv_b" the subviews (a view reference, the size of a pointer), "svot" the
// orientation (1 byte), "svsr" the ratio (a 4-byte float); another size -30591 and nothing changed; a get
// without a buffer answers the size.
#pragma once

#include <array>

#include "GUI/Toolkit/Views/CXView.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"

enum : OSType {
  kCXSplitViewKind = 'splW',
  kCXSplitViewOrientationTag = 'B001',
  kCXSplitViewRatioTag = 'B002',
  kCXSplitViewSubviewATag = 'sv_a',
  kCXSplitViewSubviewBTag = 'sv_b',
  kCXSplitViewOrientationDataTag = 'svot',
  kCXSplitViewRatioDataTag = 'svsr',
};

enum : ControlPartCode { kCXSplitPaneAPart = 1, kCXSplitBarPart = 2, kCXSplitPaneBPart = 3 };

struct CXSplitViewPrms : CXViewPrms {
  UInt8 mOrientation = 1;  // 0 a horizontal bar (A above B), else a vertical bar (A left of B)
  float mRatio = 0.5f;
};

class CXSplitView : public CXView {
public:
  explicit CXSplitView(HIViewRef inView);
  ~CXSplitView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXSplitViewPrms& inPrms);
  // Failures traced as " GetProperties() FAILED"; a null record "nilP".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXSplitViewPrms* ioPrms);
  static SInt32 Create(HIViewRef* outView, CXSplitViewPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                       CXSplitView** outObject, HIViewRef inPlaceholder);

  // The images every split view draws, in the order of the table; the names as the bundle holds them.
  static constexpr std::array<const char*, 8> kImageNames = {
      "HSplitter.png",         "VSplitter.png",         "HRidges.png",         "VRidges.png",
      "HSplitterDisabled.png", "VSplitterDisabled.png", "HRidgesDisabled.png", "VRidgesDisabled.png"};
  // How many split views use the shared table (0: none loaded), and whether it is there.
  static int ImageTableUsers();
  static bool HasImageTable();
  // The bar's thickness for the orientation (0 horizontal bar, else vertical).
  static float BarThickness(UInt8 inOrientation);

  virtual SInt32 SetSubViewA(HIViewRef inView);
  virtual SInt32 SetSubViewB(HIViewRef inView);

  ControlKind GetKind() override { return ControlKind{kCXSplitViewKind, kCXSplitViewKind}; }
  UInt32 GetBehaviors() override;
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

  float GetRatio() const { return mRatio; }
  UInt8 GetOrientation() const { return mOrientation; }
  HIViewRef GetSubViewA() const { return mSubViewA; }
  HIViewRef GetSubViewB() const { return mSubViewB; }
  // The three rectangles in the view's bounds: pane A, the bar, pane B.
  void CalculateRects(CGRect& outA, CGRect& outBar, CGRect& outB);
  // The part of the rectangle (A, then the bar, then B) holding the point; 0 outside them.
  ControlPartCode HitTest(const HIPoint& inWhere) override;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  OSStatus BoundsChanged(UInt32 inAttributes, const HIRect& inPrevious, const HIRect& inCurrent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  OSStatus GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* inPtr) override;
  OSStatus SetData(OSType inTag, ControlPartCode inPart, void* inPtr, Size inSize) override;
  OSStatus GetRegion(ControlPartCode inPart, RgnHandle outRgn) override;
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;

private:
  void SetSubViewBounds();
  SInt32 SetSubView(OSType inTag, HIViewRef inView);

  float mRatio = 0.5f;
  UInt8 mOrientation = 0;
  HIViewRef mSubViewA = nullptr;
  HIViewRef mSubViewB = nullptr;
  bool mCounted = false;
};
