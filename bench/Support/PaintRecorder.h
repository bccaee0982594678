// What paints while it is on: the painted regions of each window, in the window's coordinates, recorded from
// the paint events of every widget (installed as the application's event filter). The poll benchmarks
// repaint what a poll painted beside the poll itself.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <map>

class PaintRecorder : public QObject {
public:
  bool eventFilter(QObject* inObject, QEvent* inEvent) override {
    if (!mOn || inEvent->type() != QEvent::Paint) return false;
    if (auto* widget = qobject_cast<QWidget*>(inObject)) {
      QWidget* window = widget->window();
      const QPoint offset = widget->mapTo(window, QPoint(0, 0));
      mPainted[window] += static_cast<QPaintEvent*>(inEvent)->region().translated(offset);
    }
    return false;
  }
  bool mOn = false;
  std::map<QWidget*, QRegion> mPainted;
};
