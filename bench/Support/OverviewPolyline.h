// The baseline the editor's drawing benchmarks race: an overview's columns drawn by QPainter into an image,
// the back plane filled, then each of two channel bands as one unsmoothed polyline (each column's extremes,
// or the samples alone at one frame per pixel).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include "System/MacTypes.h"

namespace tph::bench {

// inArrays as the overview buffer holds them (per channel its minima, then its maxima); the bands of height
// inBandHeight one above the other; ioPoints kept by the caller so that runs reuse their memory.
inline void DrawOverviewPolylines(QImage& ioImage, SInt16* const* inArrays, int inColumns, bool inExtremes,
                                  double inBandHeight, QPolygonF (&ioPoints)[2]) {
  QPainter painter(&ioImage);
  painter.fillRect(0, 0, ioImage.width(), ioImage.height(), QColor(0x31, 0x31, 0x31));
  painter.setPen(QPen(QColor(0x59, 0x9A, 0x99), 1));
  const double half = inBandHeight / 2.0;
  for (int c = 0; c < 2; ++c) {
    const double mid = half + inBandHeight * c;
    QPolygonF& polyline = ioPoints[c];
    polyline.clear();
    for (int x = 0; x < inColumns; ++x) {
      polyline << QPointF(x, mid - inArrays[2 * c][x] / 32767.0 * half);
      if (inExtremes) polyline << QPointF(x, mid - inArrays[2 * c + 1][x] / 32767.0 * half);
    }
    painter.drawPolyline(polyline);
  }
}

}  // namespace tph::bench
