// The window of the screenshots: the test nib's window ("View Host": a label and a push button that
// follow the palette) with a strip of the program's kind of views on the dark surface (look.md: #26262A,
// 1-pixel #3C3C40 borders) drawing lines, fills, an image and text through Core Graphics. Both the
// headless suite and the desktop suite under Xvfb make it.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "TestViews.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"

namespace toolbox_test {

inline void SetFill(CGContextRef c, UInt32 inRGB) {
  CGContextSetRGBFillColor(c, ((inRGB >> 16) & 0xFF) / 255.0f, ((inRGB >> 8) & 0xFF) / 255.0f, (inRGB & 0xFF) / 255.0f,
                           1);
}

inline void SetStroke(CGContextRef c, UInt32 inRGB) {
  CGContextSetRGBStrokeColor(c, ((inRGB >> 16) & 0xFF) / 255.0f, ((inRGB >> 8) & 0xFF) / 255.0f,
                             (inRGB & 0xFF) / 255.0f, 1);
}

// A 32 x 32 ARGB picture: a teal-to-orange gradient with a light diagonal.
inline CGImageRef GradientImage() {
  static std::vector<UInt8> sBytes;
  sBytes.clear();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool diagonal = std::abs(x - y) <= 1;
      sBytes.push_back(0xFF);
      sBytes.push_back(diagonal ? 0xE4 : static_cast<UInt8>(0x3A + x * 6));
      sBytes.push_back(diagonal ? 0xE4 : static_cast<UInt8>(0x7D + y * 2));
      sBytes.push_back(diagonal ? 0xE4 : static_cast<UInt8>(0x7C - x * 2));
    }
  }
  CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, sBytes.data(), sBytes.size(), nullptr);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGImageRef image = CGImageCreate(32, 32, 8, 32, 32 * 4, space, kCGImageAlphaFirst, provider, nullptr, true,
                                   kCGRenderingIntentDefault);
  CGColorSpaceRelease(space);
  CGDataProviderRelease(provider);
  return image;
}

// The strip: surface and border, a waveform on its back plane with the zero line and ruler ticks, a
// two-channel meter with its zones and segment gaps, an envelope with handles, an image and two texts.
inline void DrawStrip(CGContextRef c, const HIRect& inBounds, CGImageRef inImage) {
  const CGFloat width = inBounds.size.width;
  const CGFloat height = inBounds.size.height;
  CGContextSetShouldAntialias(c, false);
  SetFill(c, 0x26262A);
  CGContextFillRect(c, inBounds);
  SetStroke(c, 0x3C3C40);
  CGContextSetLineWidth(c, 1);
  CGContextStrokeRect(c, CGRectMake(0, 0, width - 1, height - 1));

  // Waveform: back plane, zero line, one column per sample.
  const CGRect wave = CGRectMake(8, 24, 200, 72);
  SetFill(c, 0x313131);
  CGContextFillRect(c, wave);
  SetStroke(c, 0x707070);
  CGContextMoveToPoint(c, wave.origin.x, CGRectGetMidY(wave));
  CGContextAddLineToPoint(c, CGRectGetMaxX(wave), CGRectGetMidY(wave));
  CGContextStrokePath(c);
  SetStroke(c, 0x599A99);
  for (int x = 0; x < 200; ++x) {
    const CGFloat level = std::sin(x * 0.11f) * std::cos(x * 0.023f) * 30;
    const CGFloat middle = CGRectGetMidY(wave);
    CGContextMoveToPoint(c, wave.origin.x + x, std::floor(middle - std::fabs(level)));
    CGContextAddLineToPoint(c, wave.origin.x + x, std::floor(middle + std::fabs(level)));
  }
  CGContextStrokePath(c);
  // Ruler ticks above it: minor every 10 pixels, major every 100.
  SetStroke(c, 0xBBBBBB);
  for (int x = 0; x <= 200; x += 10) {
    CGContextMoveToPoint(c, wave.origin.x + x, 20);
    CGContextAddLineToPoint(c, wave.origin.x + x, x % 100 == 0 ? 6 : 17);
  }
  CGContextStrokePath(c);

  // Meter: two channels of 8 pixels, 2 apart; green, yellow, orange and red zones, lit to different heights.
  const CGFloat meterLeft = width - 30;
  const CGFloat meterTop = 8;
  const CGFloat meterHeight = height - 16;
  const UInt32 zones[] = {0x3CC85A, 0xE8D23A, 0xF29A2E, 0xE8412F};
  const CGFloat zoneEnds[] = {0.55f, 0.8f, 0.9f, 1.0f};
  for (int channel = 0; channel < 2; ++channel) {
    const CGFloat lit = channel == 0 ? 0.93f : 0.62f;
    const CGFloat x = meterLeft + channel * 10;
    SetFill(c, 0x1A1A1C);
    CGContextFillRect(c, CGRectMake(x, meterTop, 8, meterHeight));
    CGFloat from = 0;
    for (int zone = 0; zone < 4; ++zone) {
      const CGFloat to = std::min(zoneEnds[zone], lit);
      if (to > from) {
        SetFill(c, zones[zone]);
        CGContextFillRect(c, CGRectMake(x, meterTop + meterHeight * (1 - to), 8, meterHeight * (to - from)));
      }
      from = zoneEnds[zone];
    }
    SetFill(c, 0x1A1A1C);
    for (CGFloat y = meterTop + 2; y < meterTop + meterHeight; y += 3) CGContextFillRect(c, CGRectMake(x, y, 8, 1));
  }

  // Envelope over the waveform, smoothed, with its handles.
  CGContextSetShouldAntialias(c, true);
  SetStroke(c, 0xDDDDDD);
  const CGPoint points[] = {{8, 80}, {60, 40}, {140, 52}, {208, 30}};
  CGContextAddLines(c, points, 4);
  CGContextStrokePath(c);
  SetFill(c, 0xBBBBBB);
  for (const CGPoint& p : points) CGContextFillEllipseInRect(c, CGRectMake(p.x - 3, p.y - 3, 6, 6));

  // An image, scaled, and text (upright in the flipped view through the text matrix).
  const HIRect picture = CGRectMake(8, 104, 48, 48);
  HIViewDrawCGImage(c, &picture, inImage);
  CGContextSetTextMatrix(c, CGAffineTransformMakeScale(1, -1));
  CGContextSelectFont(c, "", 12, kCGEncodingMacRoman);
  SetFill(c, 0xE4E4E4);
  const std::string title = "Tessaphon  24-bit 44.1 kHz";
  CGContextShowTextAtPoint(c, 64, 120, title.data(), title.size());
  SetFill(c, 0x5FB3B1);
  const std::string other = "\xC3\x9C" "berblick \xE2\x99\xAA \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
                            "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0";
  CGContextShowTextAtPoint(c, 64, 140, other.data(), other.size());
}

// The nib's window with the strip in its pane; the window is shown.
inline WindowRef MakeViewsWindow(HIViewRef* outStrip) {
  WindowRef window = MakeViewHost();
  if (window == nullptr) return nullptr;
  HIViewRef pane = nullptr;
  const ControlID paneID{'hPan', 1};
  GetControlByID(window, &paneID, &pane);
  HIViewRef strip = AddTestView(pane, CGRectMake(0, 24, 300, 176));
  std::shared_ptr<CGImage> image(GradientImage(), &CGImageRelease);  // goes with the view
  TestView::Of(strip)->draw = [image](RgnHandle, CGContextRef c) {
    DrawStrip(c, CGRectMake(0, 0, 300, 176), image.get());
  };
  ShowWindow(window);
  if (outStrip != nullptr) *outStrip = strip;
  return window;
}

}  // namespace toolbox_test
