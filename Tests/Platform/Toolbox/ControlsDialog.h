// The controls dialog of the screenshots: the test nib's "Controls Dialog" (every standard control at the
// look's sizes, a form of labels and fields, a tab control, a bevel button with its menu, a progress bar,
// a scroll bar and the button row) with a view of the tests' own in its pane drawing the theme's pieces:
// a theme text box cut at the end, a square text field's frame with a theme text in it, disclosure
// triangles pointing right and down, and a focus ring. Both the headless suite and the desktop suite under
// Xvfb make it.
#pragma once

#include <string>

#include "CoreFoundation/CFString.h"
#include "TestViews.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"

namespace toolbox_test {

// The theme's pieces in a 372 x 52 view, in the palette's text colour.
inline void DrawThemeSample(CGContextRef c, float inRed, float inGreen, float inBlue) {
  CGContextSetRGBFillColor(c, inRed, inGreen, inBlue, 1);
  const HIThemeButtonDrawInfo right{0, kThemeStateActive, kThemeDisclosureButton, kThemeDisclosureRight,
                                    kThemeAdornmentNone, {0, 0}};
  const HIThemeButtonDrawInfo down{0, kThemeStateActive, kThemeDisclosureButton, kThemeDisclosureDown,
                                   kThemeAdornmentNone, {0, 0}};
  HIRect triangle = CGRectMake(0, 4, 12, 12);
  HIThemeDrawButton(&triangle, &right, c, kHIThemeOrientationNormal, nullptr);
  triangle = CGRectMake(0, 30, 12, 12);
  HIThemeDrawButton(&triangle, &down, c, kHIThemeOrientationNormal, nullptr);
  HIThemeTextInfo info{kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeSystemFont,
                       kHIThemeTextHorizontalFlushLeft, kHIThemeTextVerticalFlushCenter, kHIThemeTextBoxOptionNone,
                       kHIThemeTextTruncationEnd, 1, false};
  const HIRect line = CGRectMake(18, 0, 170, 20);
  HIThemeDrawTextBox(CFSTR("Normalize the selection to its loudest peak"), &line, &info, c,
                     kHIThemeOrientationNormal);
  info.fontID = kThemeSmallEmphasizedSystemFont;
  info.truncationPosition = kHIThemeTextTruncationMiddle;
  const HIRect second = CGRectMake(18, 26, 170, 20);
  HIThemeDrawTextBox(CFSTR("/home/user/Recordings/Session 12/Take 4.aiff"), &second, &info, c,
                     kHIThemeOrientationNormal);
  const HIThemeFrameDrawInfo frame{0, kHIThemeFrameTextFieldSquare, kThemeStateActive, false};
  const HIRect field = CGRectMake(200, 0, 170, 24);
  HIThemeDrawFrame(&field, &frame, c, kHIThemeOrientationNormal);
  info.fontID = kThemeViewsFont;
  info.truncationPosition = kHIThemeTextTruncationNone;
  info.horizontalFlush = kHIThemeTextHorizontalFlushRight;
  const HIRect inField = CGRectMake(206, 2, 158, 20);
  HIThemeDrawTextBox(CFSTR("00:01:23.456"), &inField, &info, c, kHIThemeOrientationNormal);
  const HIRect focused = CGRectMake(200, 28, 170, 24);
  HIThemeDrawFocusRect(&focused, true, c, kHIThemeOrientationNormal);
  info.horizontalFlush = kHIThemeTextHorizontalFlushCenter;
  HIThemeDrawTextBox(CFSTR("Focused"), &focused, &info, c, kHIThemeOrientationNormal);
}

// The dialog with its theme view, shown; the view through outThemeView. Null when it cannot be made.
inline WindowRef MakeControlsDialog(HIViewRef* outThemeView, float inRed, float inGreen, float inBlue) {
  TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  if (CreateNibReference(CFSTR("TestNibs"), &nib) != noErr) return nullptr;
  WindowRef window = nullptr;
  CreateWindowFromNib(nib, CFSTR("Controls Dialog"), &window);
  DisposeNibReference(nib);
  if (window == nullptr) return nullptr;
  HIViewRef pane = nullptr;
  const ControlID paneID{'ctlD', 9};
  GetControlByID(window, &paneID, &pane);
  HIViewRef view = AddTestView(pane, CGRectMake(84, 0, 372, 52));
  TestView::Of(view)->draw = [inRed, inGreen, inBlue](RgnHandle, CGContextRef c) {
    DrawThemeSample(c, inRed, inGreen, inBlue);
  };
  ShowWindow(window);
  if (outThemeView != nullptr) *outThemeView = view;
  return window;
}

}  // namespace toolbox_test
