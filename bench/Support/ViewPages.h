// A view drawn through its paint event, again and again, into an image of the given size: what the drawing
// benchmarks measure a view's page by. The benchmark is skipped when the view has no widget.
#pragma once

#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>

#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace tph::bench {

inline void RenderViewPages(benchmark::State& state, HIViewRef inView, int inWidth, int inHeight) {
  QWidget* widget = platform::toolbox::WidgetOf(inView);
  static QImage sTarget;
  if (sTarget.width() != inWidth || sTarget.height() != inHeight)
    sTarget = QImage(inWidth, inHeight, QImage::Format_ARGB32_Premultiplied);
  if (widget == nullptr) {
    state.SkipWithError("the view has no widget");
    return;
  }
  for (auto _ : state) {
    widget->render(&sTarget, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(sTarget.constBits());
  }
}

}  // namespace tph::bench
