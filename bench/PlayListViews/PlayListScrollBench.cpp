// The PlayList's scrolling timeline, offscreen: a 1920-px view of 99 regions of one WAVE file at 128 frames per
// pixel laid out as 99 CD tracks (each region added with its own, so the timeline holds their markers), about
// ten in view. A paged follow step (the playback position a page on, the view moving with it) and a
// 10-px wheel scroll, each with its repaint, beside QPainter drawing the same visible columns (min/max lines of
// the ten regions, the splitter and zero lines, a marker line) into an image of the view's size (the goal: at
// most twice, and within 16.7 ms). The relayout after a zoom of a view of 500 regions (99 of them with their
// CD tracks) beside setGeometry of the same bare widgets (at most twice): a bare twin of the view's whole
// widget tree (the view, each region's view with its ten handles, the markers), and for each way of the zoom
// every twin whose real widget the zoom moved, showed or hid given its new place or state, read from the
// real tree around one zoom there and back; a redraw (the view invalidated and rendered) of the 500-region
// view with ten in view beside the same redraw of a view holding those ten alone (at most 1.2).
// --benchmark_repetitions=N steadies the ratios on a busy machine.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 160;
constexpr SInt32 kFramesPerPixel = 128;
constexpr UInt32 kRegionFrames = 192 * kFramesPerPixel;  // 192 px: ten in view
constexpr UInt32 kFew = 99;
constexpr UInt32 kMany = 500;
constexpr UInt32 kVisible = 10;
constexpr UInt32 kFollowPage = UInt32(kWidth * 0.985) * kFramesPerPixel;  // a page on, less the 1% margin

struct Timeline {
  std::unique_ptr<CPlayList> playList;
  CXPLWaveformScrollingGUI* view = nullptr;
};

// One widget's change in a relayout: the bare twin given the real widget's new place and shown or hidden
// as it was.
struct TwinStep {
  QWidget* twin = nullptr;
  QRect geometry;
  bool setGeometry = false;
  bool hidden = false;
  bool setVisible = false;
};

struct Scene {
  std::unique_ptr<tph::bench::BenchWindow> window;
  CAudioTrackItem* player = nullptr;
  Timeline few, many, alone;
  // The bare twin of the 500-region view's widget tree under a shown window of its own, and what the zoom
  // changed in the real tree, widget by widget: to the wide zoom and back.
  std::unique_ptr<QWidget> bareWindow;
  std::vector<TwinStep> toWide, toNarrow;
  size_t twins = 0, made = 0, twinsMade = 0, regionsMoved = 0, handlesMoved = 0, markersMoved = 0, shownOrHidden = 0;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

// The first inCDTracks regions are added with a CD track each.
bool MakeTimeline(HIViewRef inRoot, Timeline& outTimeline, UInt32 inRegions, UInt32 inCDTracks) {
  outTimeline.playList = std::make_unique<CPlayList>();
  if (outTimeline.playList->Initialize(0, 8192, 1) != 0) return false;
  if (CXPLWaveformScrollingGUI::Create(nullptr, nullptr, CGRectMake(0, 0, kWidth, kHeight), inRoot, &outTimeline.view,
                                       nullptr) != 0 || outTimeline.view == nullptr)
    return false;
  if (outTimeline.view->Initialize(outTimeline.playList.get()) != 0) return false;
  for (UInt32 i = 0; i < inRegions; ++i) {
    CPLNewTrackPrms request(kPLPositionAppend, TheScene().player, 1, 0, 0, 0, i < inCDTracks ? 1 : 0, 0);
    if (outTimeline.playList->DoCommand(153, &request) != 0) return false;
    if (i == 0 && request.GetTrackRef()->RebuildGraphicOverview() != 0) return false;
  }
  if (outTimeline.view->SetAudioFramesPerPix(kFramesPerPixel, true) != 0) return false;
  HIViewSetVisible(outTimeline.view->GetViewRef(), false);
  return true;
}

void Repaint(HIViewRef inView) {
  static QImage sTarget(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  platform::toolbox::WidgetOf(inView)->render(&sTarget, QPoint(), QRegion(), QWidget::DrawChildren);
  benchmark::DoNotOptimize(sTarget.constBits());
}

// The process's first frame costs ten to twenty times a later one (the painter's and the style's first use),
// and the first zoom shows regions that were never shown: one frame of each view and one zoom there and back
// before the measures, so that no benchmark's first trial is that frame. Google Benchmark sizes every
// repetition by its first trial: a slow one made each repetition a single cold run.
void WarmUp() {
  Scene& scene = TheScene();
  for (Timeline* timeline : {&scene.few, &scene.many, &scene.alone}) Repaint(timeline->view->GetViewRef());
  // Every page of the follow step drawn once, its regions' first drawings made, and back to the start.
  const UInt32 total = scene.few.playList->GetTotalLength();
  for (UInt32 position = 0;; position += kFollowPage) {
    UInt32 shown = position < total ? position : 0;
    scene.few.view->ListenFromManager(144, &shown);
    Repaint(scene.few.view->GetViewRef());
    if (shown == 0 && position > 0) break;
  }
  scene.many.view->SetAudioFramesPerPix(2 * kFramesPerPixel, false);
  scene.many.view->SetAudioFramesPerPix(kFramesPerPixel, false);
  for (Timeline* timeline : {&scene.few, &scene.many, &scene.alone}) Repaint(timeline->view->GetViewRef());
}

// The widget and every widget under it, parents before their children.
void TreeOf(QWidget* inWidget, std::vector<QWidget*>& ioTree) {
  ioTree.push_back(inWidget);
  for (QObject* object : inWidget->children()) {
    if (auto* child = qobject_cast<QWidget*>(object); child != nullptr && !child->isWindow()) TreeOf(child, ioTree);
  }
}

struct WidgetState {
  QRect geometry;
  bool hidden = false;
};

std::vector<WidgetState> StatesOf(const std::vector<QWidget*>& inTree) {
  std::vector<WidgetState> states;
  for (QWidget* widget : inTree) states.push_back(WidgetState{widget->geometry(), widget->isHidden()});
  return states;
}

// The peer of the relayout: bare twins of the real view's widgets in the same tree (the view, its regions
// with their handles, its markers), each at its place, hidden where it is; then the real zoom there and
// back, read widget by widget: the twins that must move or be shown or hidden for each way.
void MakeRelayoutTwin(Scene& ioScene) {
  QWidget* view = platform::toolbox::WidgetOf(ioScene.many.view->GetViewRef());
  std::vector<QWidget*> tree;
  TreeOf(view, tree);
  const std::vector<WidgetState> narrow = StatesOf(tree);
  ioScene.many.view->SetAudioFramesPerPix(2 * kFramesPerPixel, false);
  const std::vector<WidgetState> wide = StatesOf(tree);
  ioScene.many.view->SetAudioFramesPerPix(kFramesPerPixel, false);
  QWidget* window = view->window();
  ioScene.bareWindow = std::make_unique<QWidget>();
  ioScene.bareWindow->setGeometry(window->geometry());
  std::vector<QWidget*> twins(tree.size(), nullptr);
  std::unordered_map<const QWidget*, QWidget*> twinOf{{view->parentWidget(), ioScene.bareWindow.get()}};
  for (size_t i = 0; i < tree.size(); ++i) {
    QWidget* twin = new QWidget(twinOf.at(tree[i]->parentWidget()));
    twin->setGeometry(narrow[i].geometry);
    twin->setVisible(true);
    twins[i] = twinOf[tree[i]] = twin;
  }
  // Every real widget was shown in its window once, made there (Qt's created state, with which a hide sends
  // its events down the tree), and hidden afterwards: the twins are shown in theirs, then hidden alike.
  ioScene.bareWindow->show();
  for (size_t i = tree.size(); i-- > 0;) {
    if (narrow[i].hidden) twins[i]->setVisible(false);
  }
  for (size_t i = 0; i < tree.size(); ++i) {
    if (tree[i]->testAttribute(Qt::WA_WState_Created)) ++ioScene.made;
    if (twins[i]->testAttribute(Qt::WA_WState_Created)) ++ioScene.twinsMade;
  }
  ioScene.twins = twins.size();
  const QWidget* regionsParent = view;
  for (size_t i = 1; i < tree.size(); ++i) {
    const bool moved = narrow[i].geometry != wide[i].geometry;
    const bool shown = narrow[i].hidden != wide[i].hidden;
    if (!moved && !shown) continue;
    ioScene.toWide.push_back(TwinStep{twins[i], wide[i].geometry, moved, wide[i].hidden, shown});
    ioScene.toNarrow.push_back(TwinStep{twins[i], narrow[i].geometry, moved, narrow[i].hidden, shown});
    if (shown) ++ioScene.shownOrHidden;
    if (!moved) continue;
    if (tree[i]->parentWidget() != regionsParent) {
      ++ioScene.handlesMoved;
    } else if (tree[i]->children().isEmpty()) {
      ++ioScene.markersMoved;
    } else {
      ++ioScene.regionsMoved;
    }
  }
}

bool MakeScene() {
  Scene& scene = TheScene();
  const std::string folder = tph::bench::MakeBenchFolder("PlayListScroll");
  if (!tph::bench::MakeFactoryIn(folder)) return false;
  const std::string path = folder + "/region.wav";
  if (!tph::bench::WriteToneWAVE(path, 44100, kRegionFrames)) return false;
  scene.window = std::make_unique<tph::bench::BenchWindow>("PlayList", 0, 0, kWidth, kHeight, "");
  if (scene.window->Get() == nullptr) return false;
  HIViewRef root = nullptr;
  GetRootControl(scene.window->Get(), &root);
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return false;
  scene.player = new CAudioTrackItem();
  if (scene.player->Initialize(&ref, 0, 1024) != 0) return false;
  if (!MakeTimeline(root, scene.few, kFew, kFew) || !MakeTimeline(root, scene.many, kMany, kFew) ||
      !MakeTimeline(root, scene.alone, kVisible, kVisible))
    return false;
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(2);
  WarmUp();
  MakeRelayoutTwin(scene);
  std::printf("the relayout's twin: %zu widgets (made: %zu of the view's, %zu twins); a zoom moves %zu regions, %zu "
              "handles, %zu markers and shows or hides %zu widgets\n", scene.twins, scene.made, scene.twinsMade,
              scene.regionsMoved, scene.handlesMoved, scene.markersMoved, scene.shownOrHidden);
  return true;
}

void PagedFollowStep(benchmark::State& state) {
  Timeline& timeline = TheScene().few;
  const UInt32 total = timeline.playList->GetTotalLength();
  const UInt32 page = kFollowPage;
  UInt32 position = 0;
  for (auto _ : state) {
    position = position + page < total ? position + page : 0;
    timeline.view->ListenFromManager(144, &position);
    Repaint(timeline.view->GetViewRef());
  }
}

void WheelScroll10px(benchmark::State& state) {
  Timeline& timeline = TheScene().few;
  SInt32 delta = -1;
  for (auto _ : state) {
    TCarbonEvent event(kEventClassMouse, kEventMouseWheelMoved);
    event.SetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, UInt16(kEventMouseWheelAxisX));
    event.SetParameter(kEventParamMouseWheelDelta, typeSInt32, delta);
    timeline.view->HandleMouseWheelMoved(nullptr, event);
    const double x = timeline.view->GetScrollingPosition().x;
    if (x <= 0 || x >= timeline.view->GetScrollingMaxValue().x) delta = -delta;
    Repaint(timeline.view->GetViewRef());
  }
}

void QPainterVisibleColumns(benchmark::State& state) {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&sImage);
    painter.fillRect(0, 0, kWidth, kHeight, QColor(0x31, 0x31, 0x31));
    painter.setPen(QColor(0x70, 0x70, 0x70));
    for (int y : {kHeight / 2 - 1, kHeight / 2 + 1, kHeight / 4, 3 * kHeight / 4}) painter.drawLine(0, y, kWidth, y);
    for (UInt32 r = 0; r < kVisible; ++r) {
      const int left = int(r) * kWidth / int(kVisible);
      const int top = r % 2 == 0 ? 0 : kHeight / 2 + 2;
      painter.fillRect(left, top, kWidth / int(kVisible), kHeight / 2 - 2, QColor(0x30, 0x3C, 0x3C));
      painter.setPen(QColor(0x59, 0x9A, 0x99));
      for (int x = left; x < left + kWidth / int(kVisible); ++x) {
        painter.drawLine(x, top + 10 + (x % 7), x, top + kHeight / 2 - 12 - (x % 5));
      }
    }
    painter.setPen(QColor(200, 20, 20));
    painter.drawLine(kWidth / 3, 0, kWidth / 3, kHeight);
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
}

void RelayoutAfterZoom500(benchmark::State& state) {
  Timeline& timeline = TheScene().many;
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    timeline.view->SetAudioFramesPerPix(wide ? 256 : kFramesPerPixel, false);
  }
  timeline.view->SetAudioFramesPerPix(kFramesPerPixel, false);
}

void SetGeometryOfTheBareTwins(benchmark::State& state) {
  Scene& scene = TheScene();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    for (const TwinStep& step : wide ? scene.toWide : scene.toNarrow) {
      if (step.setGeometry) step.twin->setGeometry(step.geometry);
      if (step.setVisible) step.twin->setVisible(!step.hidden);
    }
  }
}

// A redraw as the program asks for one: the view invalidated, then rendered (the timeline keeps its
// drawing, so a render it was not asked for gives its image back).
void Redraw(benchmark::State& state, HIViewRef inView) {
  for (auto _ : state) {
    HIViewSetNeedsDisplay(inView, true);
    Repaint(inView);
  }
}

void Redraw500TenInView(benchmark::State& state) { Redraw(state, TheScene().many.view->GetViewRef()); }

void RedrawTenAlone(benchmark::State& state) { Redraw(state, TheScene().alone.view->GetViewRef()); }

BENCHMARK(PagedFollowStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(WheelScroll10px)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterVisibleColumns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RelayoutAfterZoom500)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetGeometryOfTheBareTwins)->Unit(benchmark::kMicrosecond);
BENCHMARK(Redraw500TenInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedrawTenAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        const auto line = [&](const char* inText, const char* inOurs, const char* inTheirs) {
          std::printf("%s\n", inText);
          if (const double ratio = inReporter.Ratio(inOurs, inTheirs); ratio > 0) std::printf("  %.2f\n", ratio);
        };
        line("a paged follow step with its repaint / QPainter's visible columns (goal: at most 2, within 16.7 ms)",
             "PagedFollowStep", "QPainterVisibleColumns");
        line("a 10-px wheel scroll with its repaint / QPainter's visible columns (goal: at most 2, within 16.7 ms)",
             "WheelScroll10px", "QPainterVisibleColumns");
        line("the relayout of 500 regions after a zoom / setGeometry of the same bare widgets (goal: at most 2)",
             "RelayoutAfterZoom500", "SetGeometryOfTheBareTwins");
        line("a redraw of 500 regions, ten in view / of those ten alone (goal: at most 1.2)", "Redraw500TenInView",
             "RedrawTenAlone");
      },
      [] {
        Scene& scene = TheScene();
        scene.toWide.clear();
        scene.toNarrow.clear();
        scene.bareWindow.reset();
        scene.window.reset();  // the views go with it
        scene.few.playList.reset();
        scene.many.playList.reset();
        scene.alone.playList.reset();
        if (scene.player != nullptr) scene.player->Release(nullptr);
      });
}
