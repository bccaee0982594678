// The picture views as the screenshots show them. "Picture Gallery" (420 x 200): a tool strip on the
// program's surface (6-px margin, 28 x 24 buttons 4 px apart) holding, from the left, a button, the same
// pressed, a toggle off, a toggle on, the record toggle lit, a press button and a button with an icon and
// text; below it four split views (90 x 120: horizontal bar, horizontal disabled, vertical, vertical
// disabled), their panes test views. "Scroller Window" (420 x 320): the scroller with both bars at the
// window's edges over the test grid image (1200 x 900) scrolled by (15, 25).
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXSplitView.h"
#include "PictureViewTestSupport.h"
#include "ToolkitTestViews.h"
#include "ViewGallery.h"

namespace toolkit_test {

struct PictureGallery {
  CXWindow* window = nullptr;
  CXTestView* strip = nullptr;
  std::vector<CXButton*> buttons;
  std::array<CXSplitView*, 4> splits{};
  CXWindow* scrollerWindow = nullptr;
  CXScrollerView* scroller = nullptr;
  CXTestScroller* image = nullptr;
};

inline CXTestView* MakeSurface(HIViewRef inParent, const HIRect& inFrame, UInt32 inRGB, const char* inText) {
  CXTestView* view = MakeView<CXTestView>(inParent, inFrame);
  if (view == nullptr) return nullptr;
  HIViewChangeFeatures(view->GetViewRef(), kHIViewFeatureAllowsSubviews, 0);
  view->draw = [view, inRGB](CGContextRef inContext) {
    CGContextSetRGBFillColor(inContext, ((inRGB >> 16) & 0xFF) / 255.0f, ((inRGB >> 8) & 0xFF) / 255.0f,
                             (inRGB & 0xFF) / 255.0f, 1);
    CGContextFillRect(inContext, view->Bounds());
    view->DrawText(nullptr, inContext);
  };
  if (inText != nullptr) {
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, inText, kCFStringEncodingUTF8);
    view->SetDescriptor(text);
    CFRelease(text);
    const RGBColor light{0xDCDC, 0xDCDC, 0xDCDC};
    view->SetTextColor(&light);
  }
  return view;
}

// Null members when a window or a view cannot be made; the caller deletes both windows.
inline PictureGallery MakePictureGallery() {
  PictureGallery gallery;
  gallery.window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Picture Gallery"));
  if (gallery.window->GetWindowRef() == nullptr) return gallery;
  HIViewRef content = gallery.window->GetRootControl();
  gallery.strip = MakeSurface(content, CGRectMake(12, 12, 6 + 7 * 28 + 6 * 4 + 6, 36), 0x26262A, nullptr);
  if (gallery.strip == nullptr) return gallery;
  struct Face {
    ButtonKind kind;
    ButtonFaces faces;
    SInt32 value;
  };
  const Face faces[] = {
      {ButtonKind::kButton, {.icon = "GlyphPlay.png"}, 0},
      {ButtonKind::kButton, {.icon = "GlyphStop.png"}, 1},
      {ButtonKind::kToggle, {.icon = "GlyphPause.png"}, 0},
      {ButtonKind::kToggle, {.icon = "GlyphPlay.png"}, 1},
      {ButtonKind::kToggle,
       {.pressed = "RecordPressed.png", .normal = "RecordNormal.png", .on = "RecordOn.png", .offPressed = "RecordOffPressed.png"},
       1},
      {ButtonKind::kPress, {.icon = "GlyphMarker.png"}, 0},
      {ButtonKind::kButton, {.text = "M"}, 0},
  };
  HIViewRef strip = gallery.strip->GetViewRef();
  for (size_t i = 0; i < std::size(faces); ++i) {
    const HIRect frame = CGRectMake(6 + 32 * static_cast<CGFloat>(i), 6, 28, 24);
    CXButton* button = MakeButton(faces[i].kind, faces[i].faces, {}, frame, strip);
    if (button == nullptr) continue;
    const RGBColor glyph{0xE4E4, 0xE4E4, 0xE4E4};
    button->SetTextColor(&glyph);
    button->SetValue(faces[i].value, 0);
    gallery.buttons.push_back(button);
  }
  for (size_t i = 0; i < 4; ++i) {
    CXSplitViewPrms prms;
    prms.mOrientation = i < 2 ? 0 : 1;
    prms.mRatio = 0.4f;
    CXSplitView* split = nullptr;
    CXSplitView::Create(nullptr, &prms, CGRectMake(12 + 102 * static_cast<CGFloat>(i), 60, 90, 120), content, &split,
                        nullptr);
    if (split == nullptr) continue;
    for (int pane = 0; pane < 2; ++pane) {
      CXTestView* view = MakeSurface(nullptr, CGRectMake(0, 0, 10, 10), pane == 0 ? 0x313131 : 0x26262A, pane == 0 ? "A" : "B");
      if (view == nullptr) continue;
      HIViewRef ref = view->GetViewRef();
      HIViewSetVisible(ref, true);
      pane == 0 ? split->SetSubViewA(ref) : split->SetSubViewB(ref);  // the split view's from here
    }
    if (i % 2 == 1) split->Disable();
    gallery.splits[i] = split;
  }

  gallery.scrollerWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Scroller Window"));
  if (gallery.scrollerWindow->GetWindowRef() == nullptr) return gallery;
  gallery.scroller = CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(
      Find(gallery.scrollerWindow->GetWindowRef(), 'tScr', 1), nullptr, 1, nullptr);
  if (gallery.scroller == nullptr) return gallery;
  HIViewRef image = nullptr;
  CXViewCreator<CXTestScroller>::Create(&image, CXTestScroller::GetClassID(), nullptr, CGRectMake(0, 0, 10, 10), nullptr,
                                        &gallery.image, nullptr);
  if (gallery.image == nullptr) return gallery;
  gallery.image->ResizeImageTo(1200, 900, false);
  gallery.scroller->InstallView(gallery.image);
  gallery.image->ScrollTo(15, 25, true);
  return gallery;
}

}  // namespace toolkit_test
