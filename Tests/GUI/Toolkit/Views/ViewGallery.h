// The window "View Gallery" of the tests' nib, filled as the screenshots show it: on the program's dark
// surface, a test view for every theme font (rows, toolkit font IDs 0 to 19) in every flush (columns left,
// centre, right), each drawing its descriptor in near-white; at the right a control shown hilited
// ({'gCtl', 1}, bound to the top right), a grid image scrolled by (15, 25) ({'gFil', 1}, bound 1122) and a
// strip ({'gBot', 1}, bound 0122), all three made in place of the nib's placeholders.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "ToolkitTestViews.h"

namespace toolkit_test {

struct ViewGallery {
  CXWindow* window = nullptr;
  std::array<std::array<CXTestView*, 3>, 20> fonts{};  // [font ID][flush]
  CXTestControl* control = nullptr;
  CXTestScroller* grid = nullptr;
  CXTestView* strip = nullptr;
};

inline const char* ThemeFontName(SInt32 inID) {
  static const char* const kNames[20] = {
      "system",        "small system",    "small emphasized", "views",         "emphasized",
      "application",   "label",           "menu title",       "menu item",     "menu item mark",
      "menu cmd key",  "window title",    "push button",      "utility title", "alert header",
      "system detail", "detail emphasized", "current port",   "toolbar",       "mini system"};
  return inID >= 0 && inID < 20 ? kNames[inID] : "";
}

// Null members when the window or a view cannot be made.
inline ViewGallery MakeViewGallery() {
  ViewGallery gallery;
  gallery.window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Gallery"));
  if (gallery.window->GetWindowRef() == nullptr) return gallery;
  HIViewRef content = gallery.window->GetRootControl();
  const RGBColor text{0xDCDC, 0xDCDC, 0xDCDC};
  for (SInt32 font = 0; font < 20; ++font) {
    for (SInt32 flush = 0; flush < 3; ++flush) {
      CXTestView* view = MakeView<CXTestView>(content, CGRectMake(6 + 190 * flush, 6 + 23 * font, 184, 20));
      if (view == nullptr) continue;
      char label[64];
      std::snprintf(label, sizeof(label), "%d %s", static_cast<int>(font), ThemeFontName(font));
      CFStringRef descriptor = CFStringCreateWithCString(kCFAllocatorDefault, label, kCFStringEncodingUTF8);
      view->SetDescriptor(descriptor);
      CFRelease(descriptor);
      view->SetFontID(font);
      view->SetFontHJustID(flush);
      view->SetTextColor(&text);
      gallery.fonts[static_cast<size_t>(font)][static_cast<size_t>(flush)] = view;
    }
  }
  gallery.control =
      CXViewCreator<CXTestControl, CXViewPrms>::Create(Find(gallery.window->GetWindowRef(), 'gCtl', 1), nullptr, 1, nullptr);
  gallery.grid = CXViewCreator<CXTestScroller>::Create(Find(gallery.window->GetWindowRef(), 'gFil', 1), nullptr, 1, nullptr);
  gallery.strip = CXTestView::Replace(Find(gallery.window->GetWindowRef(), 'gBot', 1));
  if (gallery.control != nullptr) {
    gallery.control->SetTextColor(&text);
    HiliteControl(gallery.control->GetViewRef(), 1);
  }
  if (gallery.grid != nullptr) {
    gallery.grid->ResizeImageTo(600, 600, true);
    gallery.grid->ScrollTo(15, 25, true);
  }
  if (gallery.strip != nullptr) gallery.strip->SetTextColor(&text);
  return gallery;
}

}  // namespace toolkit_test
