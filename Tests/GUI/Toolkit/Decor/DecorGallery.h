// The decorative views as the screenshots show them. "Decor Gallery" (420 x 180), two rows 6 px in: with their
// images (an image 60 x 40, a header image 120 x 20, a ruler corner 30 x 24 bound with a short image, a
// nine-piece panel 100 x 60, the swatch 40 x 22 normal and pushed) and without them (no image, no header image,
// a corner with its background only, a panel missing its centre). Beside it "View Window" with a sheet shown on
// it and a drawer open on its right. Images from the fixtures' bundle, which the caller points the main bundle
// at. Usable on the headless and the desktop host (it calls no TBTest).
#pragma once

#include "GUI/Toolkit/Decor/CXBackSquareView.h"
#include "GUI/Toolkit/Decor/CXColorSwatchControl.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/PictureViewTestSupport.h"
#include "GUI/Toolkit/Windows/CXDrawerWindow.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

namespace toolkit_test {

inline constexpr const char* kPanelPieces[9] = {"PanelTopLeft.png",    "PanelTop.png",    "PanelTopRight.png",
                                                "PanelLeft.png",       "PanelCentre.png", "PanelRight.png",
                                                "PanelBottomLeft.png", "PanelBottom.png", "PanelBottomRight.png"};

struct DecorGallery {
  CXWindow* window = nullptr;
  CXImage* image = nullptr;
  CXHeaderImage* header = nullptr;
  CXRulerCornerView* corner = nullptr;
  CXBackSquareView* panel = nullptr;
  CXColorSwatchControl* swatch = nullptr;
  CXColorSwatchControl* pushed = nullptr;
  CXImage* bareImage = nullptr;
  CXHeaderImage* bareHeader = nullptr;
  CXRulerCornerView* bareCorner = nullptr;
  CXBackSquareView* barePanel = nullptr;
  int standIn = 0;  // the waveform view the corners are bound to: never read
};

inline CXImagePrms ImageRecord(const char* inName) {
  CXImagePrms prms;
  FillName(prms.mImageName, inName);
  prms.mGraphicsKind = kCXImageKindPNG;
  return prms;
}

inline CXBackSquareViewPrms PanelRecord(bool inWithCentre) {
  CXBackSquareViewPrms prms;
  for (size_t i = 0; i < 9; ++i) FillName(prms.mNames[i], i == 4 && !inWithCentre ? "" : kPanelPieces[i]);
  prms.mGraphicsKind = kCXImageKindPNG;
  return prms;
}

// Null members when a window or a view cannot be made; the caller deletes the window.
inline DecorGallery* MakeDecorGallery() {
  auto* g = new DecorGallery;
  g->window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Decor Gallery"));
  if (g->window->GetWindowRef() == nullptr) return g;
  HIViewRef content = g->window->GetRootControl();
  for (int row = 0; row < 2; ++row) {
    const bool with = row == 0;
    const float y = 6 + 84.0f * row;
    CXImagePrms image = ImageRecord(with ? "teal.png" : "");
    CXImage::Create(nullptr, &image, CGRectMake(6, y, 60, 40), content, with ? &g->image : &g->bareImage, nullptr);
    CXHeaderImage::Create(nullptr, &image, CGRectMake(72, y, 120, 20), content, with ? &g->header : &g->bareHeader,
                          nullptr);
    CXRulerViewPrms ruler;
    FillName(ruler.mGraphicsName, with ? "CornerShort.png" : "");
    ruler.mGraphicsKind = kCXImageKindPNG;
    CXRulerCornerView** corner = with ? &g->corner : &g->bareCorner;
    CXRulerCornerView::Create(nullptr, &ruler, CGRectMake(72, y + 26, 30, 24), content, corner, nullptr);
    if (*corner != nullptr) (*corner)->Initialize(reinterpret_cast<CXWaveformGUI*>(&g->standIn));
    CXBackSquareViewPrms panel = PanelRecord(with);
    CXBackSquareView::Create(nullptr, &panel, CGRectMake(198, y, 100, 60), content, with ? &g->panel : &g->barePanel,
                             nullptr);
  }
  CXColorSwatchControlPrms swatch;
  swatch.mRed = 0x3A3A;
  swatch.mGreen = 0x7D7D;
  swatch.mBlue = 0x7C7C;
  CXColorSwatchControl::Create(nullptr, &swatch, CGRectMake(304, 6, 40, 22), content, &g->swatch, nullptr);
  CXColorSwatchControl::Create(nullptr, &swatch, CGRectMake(350, 6, 40, 22), content, &g->pushed, nullptr);
  if (g->pushed != nullptr) g->pushed->SetPushedState(true);
  return g;
}

// A document window with a sheet shown on it and a drawer open on its right; null members when one cannot be
// made. The caller deletes the drawer, the sheet and then the window.
struct SheetAndDrawer {
  CXWindow* window = nullptr;
  CXSheetDLG* sheet = nullptr;
  CXDrawerWindow* drawer = nullptr;
};

inline SheetAndDrawer MakeSheetAndDrawer() {
  SheetAndDrawer s;
  s.window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window"));
  if (s.window->GetWindowRef() == nullptr) return s;
  s.window->Show();
  s.drawer = new CXDrawerWindow(CFSTR("ToolkitTests"), CFSTR("Drawer Window"), s.window->GetWindowRef(),
                                kWindowEdgeRight);
  s.drawer->SetDrawerOffsets(0, 16);
  s.drawer->Show();
  s.sheet = new CXSheetDLG(CFSTR("ToolkitTests"), CFSTR("Sheet Window"), s.window->GetWindowRef(), nullptr);
  s.sheet->Show();
  return s;
}

}  // namespace toolkit_test
