// Screenshots of the drawn sliders (light and dark palette, into <build>/Screenshots): on the program's
// surface a strip of two gain faders with their value fields and labels, the second held (its pressed
// knob), the knobs at 0, 0.5 and 1 in both sizes, and a horizontal fader; checked for the faders' and
// knobs' sizes and for the groove, the cap's centre line and the knob faces; and the standard sliders in both
// orientations with their ticks, checked for their sizes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/PictureGallery.h"
#include "SliderGallery.h"
#include "SliderTestSupport.h"

namespace {

using namespace slider_test;

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

CXPictureSlider* Fader(HIViewRef inParent, const HIRect& inFrame, bool inHorizontal) {
  CXPictureSliderPrms prms;
  prms.mValueMessage = kValueMessage;
  toolkit_test::FillName(prms.mTrackName, inHorizontal ? "HFaderTrack.png" : "FaderTrack.png");
  toolkit_test::FillName(prms.mKnobName, inHorizontal ? "HFaderKnob.png" : "FaderKnob.png");
  toolkit_test::FillName(prms.mPressedKnobName, inHorizontal ? "HFaderKnobPressed.png" : "FaderKnobPressed.png");
  prms.mResizeKnob = 0;
  prms.mHorizontal = inHorizontal ? 1 : 0;
  prms.mImageKind = kCXImageKindPNG;
  CXPictureSlider* slider = nullptr;
  EXPECT_EQ(CXPictureSlider::Create(nullptr, &prms, inFrame, inParent, &slider, nullptr), 0);
  return slider;
}

CXRotarySlider* Knob(HIViewRef inParent, const HIRect& inFrame, const char* inBase) {
  CXRotarySliderPrms prms;
  toolkit_test::FillName(prms.mBaseName, inBase);
  prms.mFirstPicture = 1;
  prms.mPictureCount = 64;
  prms.mImageKind = kCXImageKindPNG;
  CXRotarySlider* slider = nullptr;
  EXPECT_EQ(CXRotarySlider::Create(nullptr, &prms, inFrame, inParent, &slider, nullptr), 0);
  return slider;
}

class CXSlidersScreenshots : public SliderWindowTest {};

TEST_F(CXSlidersScreenshots, FadersAndKnobsOnTheSurfaceInBothSchemes) {
  for (const auto& s : toolkit_test::kColorSchemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    if (s.scheme != toolkit_test::kColorSchemes[0].scheme) {
      delete mWindow;
      SetUp();
    }
    toolkit_test::CXTestView* surface = toolkit_test::MakeSurface(mPane, CGRectMake(0, 0, 420, 320), 0x26262A, nullptr);
    ASSERT_NE(surface, nullptr);
    HIViewRef strip = surface->GetViewRef();
    CXPictureSlider* gain = Fader(strip, CGRectMake(30, 96, 24, 144), false);
    CXPictureSlider* pan = Fader(strip, CGRectMake(102, 96, 24, 144), false);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(pan, nullptr);
    gain->SetTableMinValue(-60);
    gain->SetTableMaxValue(12);
    gain->SetSliderNormValue(0.75, nullptr);
    pan->SetTableMinValue(-1);
    pan->SetTableMaxValue(1);
    pan->SetSliderNormValue(0.3, nullptr);
    ASSERT_EQ(gain->SetValueDisplay(0, 1), 0);
    ASSERT_EQ(pan->SetValueDisplay(1, 2), 0);
    for (SInt32 id : {1, 2}) HIViewAddSubview(strip, Find('ctlT', id));
    ASSERT_EQ(gain->SetLabelTextView(Find('ctlT', 1)), 0);
    ASSERT_EQ(pan->SetLabelTextView(Find('ctlT', 2)), 0);
    const unsigned char gainText[] = "\x04Gain";
    const unsigned char panText[] = "\x07" "Balance";
    gain->SetDescriptor(gainText);
    pan->SetDescriptor(panText);
    // The balance fader held.
    pan->StartTracking(CGPointMake(12, CGRectGetMidY(pan->GetKnobRect())), 0);

    std::vector<CXRotarySlider*> knobs;
    const double values[] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i) {
      knobs.push_back(Knob(strip, CGRectMake(170 + 52.0 * i, 96, 40, 40), "Knob"));
      knobs.push_back(Knob(strip, CGRectMake(176 + 52.0 * i, 150, 28, 28), "SmallKnob"));
      for (size_t k = knobs.size() - 2; k < knobs.size(); ++k) {
        ASSERT_NE(knobs[k], nullptr);
        knobs[k]->SetSliderNormValue(values[i], nullptr);
      }
    }
    CXPictureSlider* wide = Fader(strip, CGRectMake(170, 200, 144, 24), true);
    ASSERT_NE(wide, nullptr);
    wide->SetSliderNormValue(0.6, nullptr);
    TBTest::RunUntilIdle();

    const TBTest::Image shot = TBTest::Render(mWindow->GetWindowRef());
    EXPECT_TRUE(shot.Save(ScreenshotFolder() + "/ToolkitSliders-" + s.name + ".png"));
    // The measures: faders 24 wide and 144 high with 24 x 12 caps, knobs 40 and 28.
    EXPECT_TRUE(CGRectEqualToRect(gain->GetKnobRect(), CGRectMake(0, 33, 24, 12)));
    EXPECT_EQ(CGImageGetWidth(knobs[0]->GetPicture()), 40u);
    EXPECT_EQ(CGImageGetWidth(knobs[1]->GetPicture()), 28u);
    EXPECT_EQ(knobs[2]->GetShownPictureName(), "Knob33.png");
    // In the strip: the gain fader at (30, 96), the balance fader at (102, 96), the half-way knob at (222, 96).
    const TBTest::Image surfaceShot = TBTest::Render(strip);
    EXPECT_EQ(surfaceShot.Pixel(30 + 12, 96 + 10), 0xFF1A1A1Cu);     // the groove
    EXPECT_EQ(surfaceShot.Pixel(30 + 3, 96 + 10), 0xFF26262Au);      // the surface beside it
    EXPECT_EQ(surfaceShot.Pixel(30 + 3, 96 + 33 + 5), 0xFFE4E4E4u);  // the cap's centre line
    EXPECT_EQ(surfaceShot.Pixel(30 + 3, 96 + 33 + 2), 0xFF8A8A8Fu);  // the cap
    const int heldTop = 96 + static_cast<int>(pan->GetKnobRect().origin.y);
    EXPECT_EQ(surfaceShot.Pixel(102 + 3, heldTop + 2), 0xFFA6A6ABu);  // the pressed cap
    EXPECT_EQ(surfaceShot.Pixel(222 + 12, 96 + 28), 0xFF3A3A3Eu);     // the knob's face
    pan->EndTracking(kCXPictureSliderKnobPart, kCXPictureSliderKnobPart, 0);
  }
}

TEST(CXStandardSlidersScreenshots, BothOrientationsWithTicksInBothSchemes) {
  UseSliderNibs();
  for (const auto& s : toolkit_test::kColorSchemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    StandardSliderGallery gallery = MakeStandardSliderGallery();
    ASSERT_NE(gallery.horizontal, nullptr);
    ASSERT_NE(gallery.vertical, nullptr);
    gallery.window->Show();
    TBTest::RunUntilIdle();
    EXPECT_TRUE(TBTest::Render(gallery.window->GetWindowRef())
                    .Save(ScreenshotFolder() + "/ToolkitStandardSliders-" + s.name + ".png"));
    // 22 high and at least 120 wide; upright 22 wide and at least 100 high.
    EXPECT_TRUE(CGRectEqualToRect(gallery.horizontal->Frame(), CGRectMake(160, 40, 200, 22)));
    EXPECT_TRUE(CGRectEqualToRect(gallery.vertical->Frame(), CGRectMake(380, 40, 22, 140)));
    EXPECT_EQ(GetControl32BitValue(gallery.horizontal->GetSliderControl()), 30);
    EXPECT_EQ(GetControl32BitValue(gallery.vertical->GetSliderControl()), 70);
    delete gallery.window;
  }
}

}  // namespace
