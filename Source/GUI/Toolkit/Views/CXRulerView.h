// The base of the rulers beside a waveform view (the time ruler above it, the level ruler at its side, the
// corner where they meet): a control that knows the waveform view it measures, two colours, an optional
// background image from the bundle, the text style of its labels and a cache of label texts. It draws
// nothing itself; its kind is the subclasses'.
//
// The record adds, after the view base's fields: the graphics name ("C001", a length-prefixed name), the
// text-traits ID ("C002", a long) and the graphics kind ("C003", a long: 0 JPEG, 1 PNG, other a graphics
// importer), under the placeholder creator "asRV". The waveform view that binds a ruler gives it its own
// colours; the initial ones show only before that.
#pragma once

#include <array>
#include <cstddef>

#include "GUI/Toolkit/Views/CXControl.h"
#include "GUI/Toolkit/Views/CXViewPrms.h"
#include "System/MacTypes.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/QuickDraw.h"

class CXWaveformGUI;  // the editor's waveform view; a ruler only keeps the pointer

enum : OSType {
  kCXRulerViewPropertyCreator = 'asRV',
  kCXRulerViewGraphicsNameTag = 'C001',
  kCXRulerViewTextTraitsTag = 'C002',
  kCXRulerViewGraphicsKindTag = 'C003',
};

struct CXRulerViewPrms : CXViewPrms {
  Str255 mGraphicsName = {0};  // empty: no background image
  SInt32 mTextTraitsID = 0;
  SInt32 mGraphicsKind = 0;
};

class CXRulerView : public CXControl {
public:
  static constexpr size_t kLabelCount = 15;
  static constexpr RGBColor kInitialForegroundColor{15045, 24225, 23460};
  static constexpr RGBColor kInitialBackgroundColor{43095, 57630, 56610};

  // The base fields, then "C001", "C002", "C003"; the first failure's status, else 0.
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXRulerViewPrms& inPrms);
  // The base fields, then each of the three properties the placeholder has replaces its default. A null
  // record "nilP"; failures traced as " CXRulerView::GetProperties FAILED".
  static SInt32 GetProperties(ControlRef inPlaceholder, CXRulerViewPrms* ioPrms);
  // The colour of ticks and labels on that background: dark (0x1000 each) when every component is at
  // least 0x7700, else light (0xBB00 each).
  static RGBColor TickColor(const RGBColor& inBackground);

  // The background image: the present one released; a null name leaves none (0); otherwise the bundle
  // image of that name and kind, and a redraw. A load failure (-50 for a missing resource or a name with
  // '/' or "..") is returned and leaves no image.
  virtual SInt32 SetGraphics(CFStringRef inName, SInt32 inKind);
  // The same from a length-prefixed name (Mac Roman); an empty or null name means no image.
  virtual SInt32 SetGraphics(ConstStr255Param inName, SInt32 inKind);
  // Binds the ruler to the waveform view it measures (null unbinds); 0, no redraw.
  virtual SInt32 Initialize(CXWaveformGUI* inWaveformView);
  virtual void GetBackgroundColor(RGBColor* outColor);
  virtual void GetForegroundColor(RGBColor* outColor);
  // The colour stored; a redraw with the flag.
  virtual void SetBackgroundColor(const RGBColor& inColor, UInt8 inRedraw);
  virtual void SetForegroundColor(const RGBColor& inColor, UInt8 inRedraw);
  // Stored and redrawn only when it changes.
  virtual void SetTextTraitsID(SInt32 inTextTraitsID);
  virtual SInt32 GetTextTraitsID();

  CGImageRef GetGraphics() const { return mGraphics; }
  CXWaveformGUI* GetWaveformView() const { return mWaveformView; }
  // Label i (0 .. kLabelCount - 1), a Str255 kept between drawings.
  unsigned char* GetLabel(size_t inIndex) { return mLabels.at(inIndex); }

protected:
  explicit CXRulerView(HIViewRef inView);
  ~CXRulerView() override;

  // The view base's; then "C001" with "C003" the image (a failure leaves none, unreported), "C002" the
  // text style. Missing parameters leave the defaults.
  OSStatus Initialize(TCarbonEvent& inEvent) override;

private:
  RGBColor mForegroundColor = kInitialForegroundColor;
  RGBColor mBackgroundColor = kInitialBackgroundColor;
  CGImageRef mGraphics = nullptr;
  SInt32 mTextTraitsID = 0;
  CXWaveformGUI* mWaveformView = nullptr;
  std::array<Str255, kLabelCount> mLabels{};
};
