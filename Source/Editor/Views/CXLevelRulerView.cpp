/*
 * Paints an amplitude scale beside a waveform view, worked out afresh from the stored values at
 * every drawing. The setters only record the bottom offset, channel count and zoom, so a new value
 * shows once the view is invalidated. Draw paints the back plane first and then, if there is a
 * waveform view, hands a reduced area to DrawRuler. There the label step must come before the
 * ticks, because it also yields the length of the long ones.
 */
#include "Editor/Views/CXLevelRulerView.h"

#include <array>
#include <memory>

#include "ClassLib/LException.h"
#include "Editor/Views/CXRulerScales.h"
#include "GUI/Toolkit/Text/CGraphicUtilities.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/HIView.h"

namespace {

constexpr CGFloat kLeftEdgeGrey = 0.5507897f;

}  // namespace

CXLevelRulerView::CXLevelRulerView(HIViewRef inView) : CXRulerView(inView) {
  SetPaintsWholeBounds(true);  // the back plane under everything
}
CXLevelRulerView::~CXLevelRulerView() = default;

CFStringRef CXLevelRulerView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXLevelRulerView");
  return sID;
}

OSStatus CXLevelRulerView::RegisterClass() { return RegisterViewClass<CXLevelRulerView>(GetClassID()); }

SInt32 CXLevelRulerView::Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const CGRect* inFrame, HIViewRef inParent,
                                CXLevelRulerView** outObject, HIViewRef inPlaceholder) {
  // Checked here because the frame is dereferenced for the creator in the next statement.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXLevelRulerView, CXRulerViewPrms>::Create(outView, GetClassID(), inPrms, *inFrame, inParent,
                                                                  outObject, inPlaceholder);
}

SInt32 CXLevelRulerView::SetBottomOffset(SInt32 inOffset) {
  mBottomOffset = inOffset;
  return 0;
}

SInt32 CXLevelRulerView::SetNumOfChannels(UInt32 inChannels) {
  mNumOfChannels = inChannels;
  return 0;
}

SInt32 CXLevelRulerView::SetVZoomFactor(float inFactor) {
  mVZoomFactor = inFactor;
  return 0;
}

SInt16 CXLevelRulerView::SetDisplayModeSelf() {
  // A redraw is enough: DrawRuler asks for the display mode each time and keeps nothing computed
  // from it.
  Invalidate();
  return 0;
}

void CXLevelRulerView::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr) return;
  DrawBackPlane(inContext);
  if (GetWaveformView() == nullptr) return;
  const TRect bounds = Bounds();
  // Rect takes its sides as top, left, bottom, right. Only the bottom is pulled in: bounds from 0
  // to 200 with an offset of 15 give an area ending at 185, while the back plane still covers all
  // 200.
  Rect area{SInt16(bounds.MinY()), SInt16(bounds.MinX()), SInt16(bounds.MaxY() - float(mBottomOffset)),
            SInt16(bounds.MaxX())};
  DrawRuler(inContext, area);
}

void CXLevelRulerView::DrawBackPlane(CGContextRef inContext) {
  const TRect bounds = Bounds();
  RGBColor background{}, foreground{};
  GetBackgroundColor(&background);
  GetForegroundColor(&foreground);
  CGContextSaveGState(inContext);
  CXRulerSetColor(inContext, background);
  CGContextFillRect(inContext, bounds);
  if (GetGraphics() != nullptr) {
    const HIRect all = bounds;
    HIViewDrawCGImage(inContext, &all, GetGraphics());
  }
  CGContextSetShouldAntialias(inContext, false);
  CGContextSetRGBStrokeColor(inContext, kLeftEdgeGrey, kLeftEdgeGrey, kLeftEdgeGrey, 1.0);
  CGContextBeginPath(inContext);
  CGContextMoveToPoint(inContext, bounds.MinX(), bounds.MinY());
  CGContextAddLineToPoint(inContext, bounds.MinX(), bounds.MaxY());
  CGContextStrokePath(inContext);
  CXRulerSetColor(inContext, foreground);
  CGContextBeginPath(inContext);
  // MaxX lies just past the last column, so the line goes one to its left: bounds from 0 to 40 put
  // it at 39.
  CGContextMoveToPoint(inContext, bounds.MaxX() - 1, bounds.MinY());
  CGContextAddLineToPoint(inContext, bounds.MaxX() - 1, bounds.MaxY());
  CGContextStrokePath(inContext);
  CGContextRestoreGState(inContext);
}

void CXLevelRulerView::DrawRuler(CGContextRef inContext, const Rect& inArea) {
  RGBColor background{};
  GetBackgroundColor(&background);
  const RGBColor tick = TickColor(background);
  CGContextSaveGState(inContext);
  CGContextSetShouldAntialias(inContext, false);
  CXRulerSetColor(inContext, tick);

  std::array<StringPtr, 9> texts{};
  // The pointers lead to the ruler's own label texts, so this array frees nothing.
  // CXMakeLevelLabels has to run on them before DrawString reads them below.
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = GetLabel(i);
  const CXLevelRulerLabels labels = CXMakeLevelLabels(GetDisplayMode(), mNumOfChannels, mVZoomFactor, texts);

  CGContextBeginPath(inContext);
  for (const CXLevelTick& t : CXLayOutLevelTicks(mNumOfChannels, inArea, labels.longTickLength)) {
    CGContextMoveToPoint(inContext, t.x1, t.y);
    CGContextAddLineToPoint(inContext, t.x2, t.y);
  }
  CGContextClosePath(inContext);
  CGContextStrokePath(inContext);

  // The labels in the ruler's text style, or style 136; without either, the ticks alone.
  const std::unique_ptr<CAppTextTraits> style = CXRulerLabelStyle(GetTextTraitsID());
  if (style && CGraphicUtilities::SetupCGContextToDrawText(style.get(), inContext) == 0) {
    // The text setup worked on this same context, so the colour is set again before the first
    // label.
    CXRulerSetColor(inContext, tick);
    const SInt32 height = inArea.bottom - inArea.top;
    const SInt16 x = SInt16(inArea.left + labels.labelXOffset);
    for (int k = 0; k < 9; ++k) {
      if (!CXLevelLabelShown(k, height)) continue;
      const SInt16 baseline = SInt16(CXLevelLabelBaseline(k, inArea.top, inArea.bottom));
      // The box ends at the label's baseline and runs to the area's right edge; its top is the
      // area's top for every label.
      const Rect box{inArea.top, x, baseline, inArea.right};
      CGraphicUtilities::DrawString(texts[size_t(k)], &box, 0, inContext);
    }
  }
  CGContextRestoreGState(inContext);
}
