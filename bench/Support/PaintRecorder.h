// What paints while it is on: the painted regions of each window, in the window's coordinates, recorded from
// the paint events of every widget (installed as the application's event filter). The poll benchmarks
// repaint what a poll painted beside the poll itself. Deferred, each paint event's widget and region are only
// noted, and Gather() maps them into their windows afterwards, outside the time measured.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

class PaintRecorder : public QObject {
public:
  bool eventFilter(QObject* inObject, QEvent* inEvent) override {
    if (!mOn || inEvent->type() != QEvent::Paint) return false;
    if (auto* widget = qobject_cast<QWidget*>(inObject)) {
      if (mDeferred) {
        mNoted.emplace_back(widget, static_cast<QPaintEvent*>(inEvent)->region());
      } else {
        Add(widget, static_cast<QPaintEvent*>(inEvent)->region());
      }
    }
    return false;
  }
  // The noted paints into mPainted (the widgets must still stand where they painted).
  void Gather() {
    for (const auto& [widget, region] : mNoted) Add(widget, region);
    mNoted.clear();
  }
  bool mOn = false;
  bool mDeferred = false;
  std::map<QWidget*, QRegion> mPainted;

private:
  void Add(QWidget* inWidget, const QRegion& inRegion) {
    QWidget* window = inWidget->window();
    mPainted[window] += inRegion.translated(inWidget->mapTo(window, QPoint(0, 0)));
  }
  std::vector<std::pair<QWidget*, QRegion>> mNoted;
};
