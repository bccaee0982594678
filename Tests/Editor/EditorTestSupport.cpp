/*
 * Renders one area of a waveform view offscreen, over transparency or an earlier image, and
 * returns the pixels.
 */
#include "EditorTestSupport.h"

#include <QImage>
#include <QPainter>

#include "Toolbox/Qt/Graphics/TBCGContext.h"

namespace editor_test {

TBTest::Image SampleViewTest::DrawInto(CXTestSampleWaveform* inView, const Rect& inArea, TBTest::Image* ioOver) {
  const TRect bounds = inView->Bounds();
  QImage image(int(bounds.Width()), int(bounds.Height()), QImage::Format_ARGB32_Premultiplied);
  // A new QImage's memory is uninitialised, so undrawn pixels would be garbage.
  image.fill(Qt::transparent);
  if (ioOver != nullptr) {
    // Copies just the overlap: under a 120 wide view, a 100 wide image leaves columns 100 to 119
    // transparent.
    for (int y = 0; y < image.height() && y < ioOver->height; ++y)
      for (int x = 0; x < image.width() && x < ioOver->width; ++x) image.setPixel(x, y, ioOver->Pixel(x, y));
  }
  {
    // Leaving this block ends the context scope, then the painter, before the pixels are read.
    QPainter painter(&image);
    // Only the update area is painted, as the platform clips a view's drawing to it.
    painter.setClipRect(inArea.left, inArea.top, inArea.right - inArea.left, inArea.bottom - inArea.top);
    platform::toolbox::TBCGContextScope scope(painter, nullptr);
    inView->DrawArea(scope.Context(), inArea);
  }
  TBTest::Image out;
  out.width = image.width();
  out.height = image.height();
  out.pixels.reserve(size_t(out.width) * size_t(out.height));
  // Row by row from the top: (x, y) lands at y * width + x.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(image.pixel(x, y));
  return out;
}

}  // namespace editor_test
