// Screenshots of the program's kind of views (lines, fills, an image and text on the dark surface) in a
// window of standard controls, and of a dialog of every standard control with the theme's text, frames,
// triangles and focus ring, light and dark, into <build>/Screenshots for a reviewer to look at; checked
// for their shape: the surface the same in both schemes, the window's own background following the
// palette.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"
#include "ControlsDialog.h"
#include "ViewsWindow.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

TEST(ViewScreenshots, TheViewsDrawOnTheDarkSurfaceInBothSchemes) {
  struct Scheme {
    TBTest::ColorScheme scheme;
    const char* name;
    UInt32 window;  // the palette's Window colour
  };
  const Scheme schemes[] = {{TBTest::ColorScheme::kLight, "light", 0xFFEFEFEF},
                            {TBTest::ColorScheme::kDark, "dark", 0xFF2D2D30}};
  for (const Scheme& s : schemes) {
    TBTest::SetColorScheme(s.scheme);
    HIViewRef strip = nullptr;
    WindowRef window = toolbox_test::MakeViewsWindow(&strip);
    ASSERT_NE(window, nullptr);
    const TBTest::Image image = TBTest::Render(window);
    ASSERT_EQ(image.width, 400) << s.name;
    ASSERT_EQ(image.height, 300) << s.name;
    EXPECT_TRUE(image.Save(ScreenshotFolder() + "/ToolboxViews-" + s.name + ".png"));
    // The strip lies at (20, 54) of the content: its border, then the surface.
    EXPECT_EQ(image.Pixel(20, 54), 0xFF3C3C40u) << s.name;
    EXPECT_EQ(image.Pixel(24, 60), 0xFF26262Au) << s.name;
    EXPECT_EQ(image.Pixel(390, 10), s.window) << s.name;
    // The strip alone, at twice the pixels.
    EXPECT_TRUE(TBTest::Render(strip, 2).Save(ScreenshotFolder() + "/ToolboxViewsStrip-" + s.name + "@2x.png"));
    DisposeWindow(window);
  }
}

// A window's content colour fills its content under the views, in either scheme and across a change of
// scheme; the views draw over it as before.
TEST(ViewScreenshots, AContentColourFillsTheContentInEveryScheme) {
  HIViewRef strip = nullptr;
  WindowRef window = toolbox_test::MakeViewsWindow(&strip);
  ASSERT_NE(window, nullptr);
  const RGBColor grey{0xA300, 0xA300, 0xA300};
  EXPECT_EQ(SetWindowContentColor(nullptr, &grey), paramErr);
  EXPECT_EQ(SetWindowContentColor(window, nullptr), paramErr);
  ASSERT_EQ(SetWindowContentColor(window, &grey), noErr);
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    const TBTest::Image image = TBTest::Render(window);
    EXPECT_EQ(image.Pixel(390, 10), 0xFFA2A2A2u);  // 0xA300 of 0xFFFF, to the nearest of 255
    EXPECT_EQ(image.Pixel(20, 54), 0xFF3C3C40u);
    EXPECT_EQ(image.Pixel(24, 60), 0xFF26262Au);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  DisposeWindow(window);
}

TEST(ControlScreenshots, TheControlsDialogLaidOutByTheLookInBothSchemes) {
  struct Scheme {
    TBTest::ColorScheme scheme;
    const char* name;
    UInt32 window;  // the palette's Window colour
    float text;     // the grey of its WindowText
  };
  const Scheme schemes[] = {{TBTest::ColorScheme::kLight, "light", 0xFFEFEFEF, 0x1E / 255.0f},
                            {TBTest::ColorScheme::kDark, "dark", 0xFF2D2D30, 0xE4 / 255.0f}};
  for (const Scheme& s : schemes) {
    TBTest::SetColorScheme(s.scheme);
    HIViewRef theme = nullptr;
    WindowRef window = toolbox_test::MakeControlsDialog(&theme, s.text, s.text, s.text);
    ASSERT_NE(window, nullptr);
    const TBTest::Image image = TBTest::Render(window);
    ASSERT_EQ(image.width, 480) << s.name;
    ASSERT_EQ(image.height, 430) << s.name;
    EXPECT_TRUE(image.Save(ScreenshotFolder() + "/ToolboxControls-" + s.name + ".png"));
    EXPECT_EQ(image.Pixel(470, 200), s.window) << s.name;
    // The theme view's pieces, and its focus ring in the accent 1 pixel inside its rectangle.
    std::vector<std::string> calls;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(theme)) {
      if (call.call.rfind("HITheme", 0) == 0 || call.call == "DrawThemeText") calls.push_back(call.call);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"HIThemeDrawButton", "HIThemeDrawButton", "DrawThemeText",
                                               "DrawThemeText", "HIThemeDrawFrame", "DrawThemeText",
                                               "HIThemeDrawFocusRect", "DrawThemeText"}))
        << s.name;
    EXPECT_EQ(TBTest::Pixel(theme, 201, 40), 0xFF3A7D7Cu) << s.name;
    DisposeWindow(window);
  }
}

// The contrast of two pixels' colours, as the accessibility guides reckon it (1 to 21).
double Contrast(UInt32 inA, UInt32 inB) {
  auto luminance = [](UInt32 inPixel) {
    auto linear = [](UInt32 inComponent) {
      const double c = inComponent / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((inPixel >> 16) & 0xFF) + 0.7152 * linear((inPixel >> 8) & 0xFF) +
           0.0722 * linear(inPixel & 0xFF) + 0.05;
  };
  const double a = luminance(inA);
  const double b = luminance(inB);
  return std::max(a, b) / std::min(a, b);
}

// An unchecked check box and a text field show their edges against their own field colour: in the dark
// scheme at least as well as Fusion's light look shows them.
TEST(ControlScreenshots, TheEdgesOfCheckBoxesAndFieldsShowInTheDarkAsInTheLight) {
  std::vector<double> contrasts;  // light box, light field, dark box, dark field
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    WindowRef window = toolbox_test::MakeControlsDialog(nullptr, 0, 0, 0);
    ASSERT_NE(window, nullptr);
    const TBTest::Image image = TBTest::Render(window);
    QWidget* content = platform::toolbox::WidgetsOf(window)->content.data();
    auto find = [&](SInt32 inID) {
      ControlRef control = nullptr;
      const ControlID id{'ctlD', inID};
      GetControlByID(window, &id, &control);
      return platform::toolbox::WidgetOf(control);
    };
    auto* box = qobject_cast<QCheckBox*>(find(6));  // unchecked
    ASSERT_NE(box, nullptr);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                .translated(box->mapTo(content, QPoint(0, 0)));
    const int middle = indicator.center().y();
    contrasts.push_back(Contrast(image.Pixel(indicator.left(), middle), image.Pixel(indicator.center().x(), middle)));
    const QRect field = find(1)->geometry();
    contrasts.push_back(Contrast(image.Pixel(field.left(), field.center().y()), image.Pixel(field.left() + 4, field.top() + 4)));
    DisposeWindow(window);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  ASSERT_EQ(contrasts.size(), 4u);
  EXPECT_GT(contrasts[0], 1.5);
  EXPECT_GE(contrasts[2], contrasts[0]);
  EXPECT_GE(contrasts[3], contrasts[1]);
}

}  // namespace
