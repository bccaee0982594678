// The PlayList window at 1920 x 1080, headless, with 99 regions of one WAVE file laid out as 99 CD tracks,
// playing in the paged mode: 300 polls, the polls of 10 s at 30 Hz at their pace. One poll is what the
// PlayList's poll does (the playback position stored and told, 144, to the position display, both views and
// the rulers; the playing region, 245, to the table when it changes) and the pass of the event loop that
// paints what it marked. Beside it, in the same run: Qt repainting bare widgets of a window of the same size,
// one on each rectangle the poll painted, each filled with a marker line and the position text; and QPainter
// drawing the same into an image of the window's size; and Qt repainting the same rectangles of a bare twin
// of the window's widget tree (every widget's place, hidden and opaque state copied), Qt's own pass over a
// window of that many widgets. Each poll begins after the pause between polls, in which the machine's other
// work takes the caches and the core; the bare widgets and the twin repaint at once after it (warm), and then
// again each after a pause of the same length (the poll's own state). Goals: the poll at most twice the bare
// widgets' repaint after the same pause (the medians), and all the polls under 10 % of one core over the 10 s
// they stand for; the poll beside the warm repaints, QPainter's drawing and the twin's repaint is printed too.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "PlayList/GUI/CXPlayListDocWnd.h"
#include "PlayList/GUI/CXPlayListWaveEditorView.h"
#include "PlayList/GUI/CXPlayListWindows.h"
#include "Support/LongAudioFile.h"
#include "Support/PaintRecorder.h"
#include "Support/PollTimes.h"
#include "Toolbox/TBHost.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPolls = 300;
constexpr int kPollsPerSecond = 30;
constexpr UInt32 kStep = 44100 / kPollsPerSecond;
constexpr UInt32 kRegions = 99;
constexpr UInt32 kRegionFrames = 44100 * 4;

using tph::bench::Median;
using tph::bench::Seconds;

// A bare widget: filled, a marker line down its middle and the position text centred; a twin that holds
// others only filled.
class BareWidget : public QWidget {
public:
  explicit BareWidget(QWidget* inParent) : QWidget(inParent) {}
  QString mText;
  bool mFillOnly = false;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x31, 0x31, 0x31));
    if (mFillOnly) return;
    painter.setPen(QColor(200, 20, 20));
    painter.drawLine(width() / 2, 0, width() / 2, height() - 1);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, mText);
  }
};

// Bare twins of the widget's children, at their places, hidden where they are, opaque where they are, each
// with twins of its own children (for the counts: the twins made).
size_t MakeTwins(const QWidget* inSource, QWidget* ioTwin, std::vector<BareWidget*>& ioLeaves) {
  size_t made = 0;
  for (QObject* object : inSource->children()) {
    auto* source = qobject_cast<QWidget*>(object);
    if (source == nullptr || source->isWindow()) continue;
    auto* twin = new BareWidget(ioTwin);
    twin->setGeometry(source->geometry());
    twin->setAttribute(Qt::WA_OpaquePaintEvent, source->testAttribute(Qt::WA_OpaquePaintEvent));
    twin->setVisible(!source->isHidden());
    const size_t below = MakeTwins(source, twin, ioLeaves);
    twin->mFillOnly = below > 0;
    if (below == 0) ioLeaves.push_back(twin);
    made += 1 + below;
  }
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  const std::string folder = tph::bench::MakeBenchFolder("PlayListPoll");
  const std::string path = folder + "/region.wav";
  if (!tph::bench::MakeFactoryIn(folder) || !tph::bench::WriteToneWAVE(path, 44100, kRegionFrames)) return 1;
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return 1;
  auto* player = new CAudioTrackItem();
  if (player->Initialize(&ref, 0, 1024) != 0) return 1;
  auto playList = std::make_unique<CPlayList>();
  if (playList->Initialize(0, 8192, 1) != 0) return 1;
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(2);  // paged

  SInt32 error = 0;
  auto* window = static_cast<CXPlayListDocWnd*>(MakePlayListDocWnd(nullptr, playList.get(), &error));
  if (window == nullptr) {
    std::fprintf(stderr, "the PlayList window was not made (%d)\n", int(error));
    return 1;
  }
  window->SetContentSize(1920, 1080);
  for (UInt32 i = 0; i < kRegions; ++i) {
    CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 1, 0);
    if (playList->DoCommand(153, &request) != 0) return 1;
    if (i == 0 && request.GetTrackRef()->RebuildGraphicOverview() != 0) return 1;
  }
  if (playList->GetCDTracksCount() != kRegions) {
    std::fprintf(stderr, "%u CD tracks, not %u\n", playList->GetCDTracksCount(), kRegions);
    return 1;
  }
  CXPLWaveformScrollingGUI* scrolling = window->GetEditor()->GetScrollingView();
  scrolling->SetAudioFramesPerPix(128, true);
  window->Show();
  QApplication::processEvents();

  // The bare widgets' window, as large as the PlayList's, beside it.
  auto bareWindow = std::make_unique<QWidget>();  // gone before the host shuts down
  QWidget& bare = *bareWindow;
  bare.setAttribute(Qt::WA_NoSystemBackground);
  bare.resize(1920, 1080);
  bare.show();
  std::vector<BareWidget*> bareWidgets;
  QApplication::processEvents();
  // The bare widgets placed one on each rectangle (their own placing paints), the others hidden; then the
  // first ones given the text and repainted.
  const auto PlaceBareWidgets = [&](const std::vector<QRect>& inRects) {
    while (bareWidgets.size() < inRects.size()) bareWidgets.push_back(new BareWidget(&bare));
    for (size_t w = 0; w < bareWidgets.size(); ++w) {
      if (w < inRects.size()) {
        bareWidgets[w]->setGeometry(inRects[w]);
        bareWidgets[w]->show();
      } else {
        bareWidgets[w]->hide();
      }
    }
    QApplication::processEvents();
  };
  const auto RepaintBareWidgets = [&](size_t inCount, const QString& inText) {
    for (size_t w = 0; w < inCount; ++w) {
      bareWidgets[w]->mText = inText;
      bareWidgets[w]->update();
    }
    QApplication::processEvents();
  };

  // A bare twin of the PlayList window's widget tree, as the window stands after its first paint: Qt's own
  // pass over a window of that many widgets, without any of the program's drawing.
  QWidget* shown = nullptr;
  for (QWidget* each : QApplication::topLevelWidgets())
    if (each->isVisible() && each != &bare && each->width() >= 1920 && each->height() >= 1080) shown = each;
  if (shown == nullptr) {
    std::fprintf(stderr, "the PlayList window's widget was not found\n");
    return 1;
  }
  auto twinWindow = std::make_unique<BareWidget>(nullptr);  // gone before the host shuts down
  twinWindow->mFillOnly = true;
  twinWindow->resize(shown->size());
  std::vector<BareWidget*> twinLeaves;
  const size_t twins = MakeTwins(shown, twinWindow.get(), twinLeaves);
  twinWindow->show();
  QApplication::processEvents();

  QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::black);
  PaintRecorder recorder;
  recorder.mDeferred = true;  // the poll's time without the recording's own
  qApp->installEventFilter(&recorder);
  std::vector<double> polls, drawings, repaints, twinRepaints;
  std::vector<std::vector<QRect>> painted;  // each poll's rectangles, for the repaints after a pause
  std::vector<UInt32> positions;
  double total = 0;
  UInt32 position = 0;
  SInt32 playing = 0;
  const Clock::time_point begun = Clock::now();
  for (int i = 0; i < kPolls; ++i) {
    std::this_thread::sleep_until(begun + std::chrono::microseconds(1000000LL * i / kPollsPerSecond));
    position += kStep * 9;  // a quicker walk than real time, so that pages turn within the run
    recorder.mPainted.clear();
    recorder.mOn = true;
    const Clock::time_point start = Clock::now();
    UInt32 published = position;
    playList->DoCommand(144, &published);  // as the PlayList's time poll publishes it: stored, then told
    const SInt32 index = SInt32(position / kRegionFrames);
    if (index != playing) {
      playing = index;
      playList->BroadcastMessageToGUI(245, &playing, 0, true);
    }
    QApplication::processEvents();
    const Clock::time_point polled = Clock::now();
    recorder.mOn = false;
    recorder.Gather();
    std::vector<QRect> rects;
    for (const auto& [painted, region] : recorder.mPainted) {
      for (const QRect& rect : region) rects.push_back(rect);
    }
    painted.push_back(rects);
    positions.push_back(position);
    const Clock::time_point again = Clock::now();
    {
      QPainter painter(&canvas);
      const QString text = QString::number(position);
      for (const QRect& rect : rects) {
        painter.fillRect(rect, QColor(0x31, 0x31, 0x31));
        painter.setPen(QColor(200, 20, 20));
        painter.drawLine(rect.left() + rect.width() / 2, rect.top(), rect.left() + rect.width() / 2, rect.bottom());
        painter.setPen(Qt::white);
        painter.drawText(rect, Qt::AlignCenter, text);
      }
    }
    const Clock::time_point drawn = Clock::now();
    // The bare widgets placed on the rectangles outside the time, then repainted.
    PlaceBareWidgets(rects);
    const Clock::time_point placed = Clock::now();
    const QString text = QString::number(position);
    RepaintBareWidgets(rects.size(), text);
    const Clock::time_point repainted = Clock::now();
    repaints.push_back(Seconds(placed, repainted));
    // The twin window's same rectangles marked on the window, as the layer marks a view's area.
    for (BareWidget* leaf : twinLeaves) leaf->mText = text;
    const Clock::time_point twinStart = Clock::now();
    for (const QRect& rect : rects) twinWindow->update(rect);
    QApplication::processEvents();
    twinRepaints.push_back(Seconds(twinStart, Clock::now()));
    total += Seconds(start, polled);
    polls.push_back(Seconds(start, polled));
    drawings.push_back(Seconds(again, drawn));
  }
  qApp->removeEventFilter(&recorder);

  // The same repaints again, each begun as a poll begins: after the pause between two polls, in which the
  // machine's other work takes the caches and the core (the repaints above follow the poll at once, warm).
  // The bare widgets are placed before the pause; each side gets a pause of a whole poll's period.
  std::vector<double> pausedRepaints, pausedTwinRepaints;
  const Clock::time_point replayed = Clock::now();
  for (size_t i = 0; i < painted.size(); ++i) {
    const std::vector<QRect>& rects = painted[i];
    const QString text = QString::number(positions[i]);
    PlaceBareWidgets(rects);
    std::this_thread::sleep_until(replayed + std::chrono::microseconds(1000000LL * (2 * i + 1) / kPollsPerSecond));
    const Clock::time_point start = Clock::now();
    RepaintBareWidgets(rects.size(), text);
    pausedRepaints.push_back(Seconds(start, Clock::now()));
    for (BareWidget* leaf : twinLeaves) leaf->mText = text;
    std::this_thread::sleep_until(replayed + std::chrono::microseconds(1000000LL * (2 * i + 2) / kPollsPerSecond));
    const Clock::time_point twinStart = Clock::now();
    for (const QRect& rect : rects) twinWindow->update(rect);
    QApplication::processEvents();
    pausedTwinRepaints.push_back(Seconds(twinStart, Clock::now()));
  }

  // The goal compares like with like: the poll and the bare widgets' repaint each begun after a pause.
  const double ratio = Median(pausedRepaints) > 0 ? Median(polls) / Median(pausedRepaints) : INFINITY;
  const double warm = Median(repaints) > 0 ? Median(polls) / Median(repaints) : INFINITY;
  const double painter = Median(drawings) > 0 ? Median(polls) / Median(drawings) : INFINITY;
  const double load = total / (double(kPolls) / kPollsPerSecond);
  std::printf("the PlayList window at 1920 x 1080, %u regions as %u CD tracks, paged, %d polls at 30 Hz:\n", kRegions,
              kRegions, kPolls);
  std::printf("  one poll (after the pause between polls): median %.1f us, longest %.1f us\n", Median(polls) * 1e6,
              *std::max_element(polls.begin(), polls.end()) * 1e6);
  std::printf("  Qt's bare widgets repainting the painted rectangles after the same pause: median %.1f us; at once "
              "after the poll: median %.1f us; QPainter drawing them at once after the poll: median %.1f us\n",
              Median(pausedRepaints) * 1e6, Median(repaints) * 1e6, Median(drawings) * 1e6);
  std::printf("  poll / bare widgets after the same pause %.2f (goal: at most 2)  %s\n", ratio,
              ratio <= 2 ? "met" : "NOT met");
  std::printf("  poll / bare widgets repainting at once after the poll %.2f; poll / QPainter %.2f\n", warm, painter);
  std::printf("  Qt's repaint of the same rectangles in a bare twin of the window's %zu widgets: median %.1f us "
              "after the same pause (poll / twin %.2f), %.1f us at once after the poll\n",
              twins, Median(pausedTwinRepaints) * 1e6, Median(polls) / Median(pausedTwinRepaints),
              Median(twinRepaints) * 1e6);
  std::printf("  the polls' share of one core over 10 s %.2f %% (goal: under 10 %%)  %s\n", load * 100,
              load < 0.10 ? "met" : "NOT met");
  bareWindow.reset();
  twinWindow.reset();
  delete window;
  playList.reset();
  player->Release(nullptr);
  TBShutDown();
  return ratio <= 2 && load < 0.10 ? 0 : 2;
}
