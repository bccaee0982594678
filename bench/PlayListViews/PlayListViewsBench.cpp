// The PlayList's track view, offscreen: the timeline's paint of a 1920 x 400 rectangle over a region of a
// stereo file an hour long at 44.1 kHz (TPH_EDITOR_BENCH_SECONDS shortens it), the region's middle in view,
// at 1 and 512 frames per pixel with its envelope shown, through a timeline view whose drawing calls the
// region's DrawWaveform, into an image; beside it, in the same run, the same fetch of the overview followed
// by QPainter filling the back plane and drawing each channel's points as one polyline into an image of
// the same size. The PlayList's time ruler over 1920 px with 99 CD tracks, its back plane painted through the
// layer as its paint does, beside QPainter filling the same pause and cycle bands (goal: at most 2); the same
// ruler through Qt's QWidget::render beside them, for what Qt's pass over the window costs.
//
// The goal: a paint in at most 1.5 times the QPainter drawing's time at each zoom. After the runs a table
// gives the ratios, and the heap allocations the view's DrawWaveform made per paint (goal: the two envelope
// arrays; counted around the view's call, the platform's painter included).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPLTrackWaveformGUI.h"
#include "PlayList/GUI/CXPlayListWaveformGUI.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Support/OverviewPolyline.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"
#include "Toolbox/HIView.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

}  // namespace

namespace {
void* Allocate(std::size_t inSize) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(inSize == 0 ? 1 : inSize);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* AllocateOrNull(std::size_t inSize) noexcept {
  try {
    return Allocate(inSize);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

void* operator new(std::size_t inSize) { return Allocate(inSize); }
void* operator new[](std::size_t inSize) { return Allocate(inSize); }
void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept { return AllocateOrNull(inSize); }
void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept { return AllocateOrNull(inSize); }
void operator delete(void* inPointer) noexcept { std::free(inPointer); }
void operator delete[](void* inPointer) noexcept { std::free(inPointer); }
void operator delete(void* inPointer, std::size_t) noexcept { std::free(inPointer); }
void operator delete[](void* inPointer, std::size_t) noexcept { std::free(inPointer); }

namespace {

// The most allocations a paint made with the envelope shown, in any repetition: at 1 and at 512 frames
// per pixel.
double gMostAllocations[2] = {0, 0};

constexpr int kWidth = 1920;
constexpr int kHeight = 400;

// The timeline of the benchmark: its drawing paints the region's view over the whole rectangle.
class CXBenchTimeline : public CXView {
public:
  explicit CXBenchTimeline(HIViewRef inView) : CXView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXBenchTimeline");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXBenchTimeline>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'bTlv', 'bTlv'}; }
  CXPLTrackWaveformGUI* track = nullptr;
  long allocations = 0;
  long paints = 0;

protected:
  void Draw(RgnHandle, CGContextRef inContext) override {
    if (track == nullptr) return;
    const Rect all{0, 0, SInt16(kHeight), SInt16(kWidth)};
    const SInt32 f = track->GetAudioFramesPerPix();
    gAllocations = 0;
    gCounting = true;
    track->DrawWaveform(inContext, &all, 0, UInt32(kWidth) * UInt32(f));
    gCounting = false;
    allocations += gAllocations.load();
    ++paints;
  }
};

constexpr const char* kWidgets =
    "  <widget class=\"CXBenchTimeline\" name=\"timeline\">\n"
    "   <property name=\"geometry\"><rect><x>0</x><y>0</y><width>1920</width><height>400</height></rect></property>\n"
    "   <property name=\"tbSignature\" stdset=\"0\"><string>bTlv</string></property>\n"
    "   <property name=\"tbID\" stdset=\"0\"><number>1</number></property>\n"
    "  </widget>\n";

// The ruler's scene: a PlayList of 99 regions of a 4-s file, each its own CD track (98 pauses of 2 s), the
// whole in 1920 px, a cycle range over a sixth of it.
constexpr int kRulerHeight = 34;
constexpr UInt32 kRulerRegions = 99;
constexpr UInt32 kRulerRegionFrames = 44100 * 4;

struct Scene {
  std::string folder;
  std::unique_ptr<tph::bench::BenchWindow> window;
  std::unique_ptr<tph::bench::BenchWindow> rulerWindow;
  CAudioTrackItem* rulerPlayer = nullptr;
  std::unique_ptr<CPlayList> rulerList;
  CXPLTimeRulerView* ruler = nullptr;
  std::unique_ptr<QWidget> bareWindow;  // the ruler window's bare twin
  std::unique_ptr<CPlayListTrack> region;
  CXBenchTimeline* timeline = nullptr;
  CXPLTrackWaveformGUI* track = nullptr;
  UInt32 frames = 0;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

bool MakeRulerScene() {
  Scene& scene = TheScene();
  const std::string path = scene.folder + "/region.wav";
  if (!tph::bench::WriteToneWAVE(path, 44100, kRulerRegionFrames)) return false;
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return false;
  scene.rulerPlayer = new CAudioTrackItem();
  if (scene.rulerPlayer->Initialize(&ref, 0, 1024) != 0) return false;
  scene.rulerList = std::make_unique<CPlayList>();
  if (scene.rulerList->Initialize(0, 8192, 1) != 0) return false;
  scene.rulerWindow = std::make_unique<tph::bench::BenchWindow>("PlayListRuler", 0, 480, kWidth, 160 + kRulerHeight, "");
  if (scene.rulerWindow->Get() == nullptr) return false;
  HIViewRef root = nullptr;
  GetRootControl(scene.rulerWindow->Get(), &root);
  CXPlayListWaveformGUI* timeline = nullptr;
  if (CXPlayListWaveformGUI::Create(nullptr, nullptr, CGRectMake(0, kRulerHeight, kWidth, 160), root, &timeline, nullptr) != 0 ||
      timeline == nullptr || timeline->Initialize(scene.rulerList.get()) != 0)
    return false;
  const CGRect frame = CGRectMake(0, 0, kWidth, kRulerHeight);
  if (CXPLTimeRulerView::Create(nullptr, nullptr, &frame, root, &scene.ruler, nullptr) != 0 || scene.ruler == nullptr ||
      timeline->SetTimeRuler(scene.ruler) != 0)
    return false;
  for (UInt32 i = 0; i < kRulerRegions; ++i) {
    CPLNewTrackPrms request(kPLPositionAppend, scene.rulerPlayer, 1, 0, 0, 0, 1, 0);
    if (scene.rulerList->DoCommand(153, &request) != 0) return false;
  }
  if (scene.rulerList->GetCDTracksCount() != kRulerRegions) return false;
  // The whole in the width, by the timeline's rule: the frames per pixel above 128 a multiple of 128.
  const UInt32 total = scene.rulerList->GetTotalLength();
  const UInt32 fpp = ((total + kWidth - 1) / kWidth / 128 + 1) * 128;
  if (timeline->SetAudioFramesPerPix(SInt32(fpp), true) != 0 || timeline->RefreshWaveformLength(1) != 0) return false;
  return scene.rulerList->SetCycleMode(3, total / 3, total / 2) == 0;
}

bool MakeScene() {
  Scene& scene = TheScene();
  const char* seconds = std::getenv("TPH_EDITOR_BENCH_SECONDS");
  scene.frames = UInt32(44100) * UInt32(seconds != nullptr ? std::max(1, std::atoi(seconds)) : 3600);
  scene.folder = tph::bench::MakeBenchFolder("PlayListViewsBench");
  if (scene.folder.empty() || !tph::bench::MakeFactoryIn(scene.folder)) return false;
  const std::string path = scene.folder + "/hour.wav";
  if (!tph::bench::WriteToneWAVE(path, 44100, scene.frames)) return false;
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return false;
  scene.region = std::make_unique<CPlayListTrack>();
  if (scene.region->Initialize(&ref, 0, scene.frames, nullptr, 0, nullptr, nullptr, kRegionBufferFrames) != 0) return false;
  if (scene.region->RebuildGraphicOverview() != 0) return false;
  UInt32 fade = 44100 * 2;
  scene.region->DoCommand(kRegionCmd_SetFadeInLength, &fade);
  scene.region->DoCommand(kRegionCmd_SetFadeOutLength, &fade);
  scene.window = std::make_unique<tph::bench::BenchWindow>(
      "PlayListViews", 0, 40, kWidth, kHeight, kWidgets,
      "  <customwidget><class>CXBenchTimeline</class><extends>QWidget</extends><header>CXBenchTimeline.h</header>"
      "</customwidget>\n");
  if (scene.window->Get() == nullptr) return false;
  HIViewRef placeholder = nullptr;
  const ControlID id{'bTlv', 1};
  GetControlByID(scene.window->Get(), &id, &placeholder);
  scene.timeline = CXViewCreator<CXBenchTimeline>::Create(placeholder, nullptr, 1, nullptr);
  if (scene.timeline == nullptr) return false;
  HIViewChangeFeatures(scene.timeline->GetViewRef(), kHIViewFeatureAllowsSubviews, 0);
  if (CXPLTrackWaveformGUI::Create(nullptr, CGRectMake(0, 0, kWidth, kHeight), scene.timeline->GetViewRef(), &scene.track,
                                   nullptr) != 0)
    return false;
  if (scene.track->Initialize(scene.region.get()) != 0) return false;
  scene.track->ShowHideEnvCurve(1);
  scene.timeline->track = scene.track;
  return MakeRulerScene();
}

// The region's view at the zoom, its middle at the timeline's left edge.
void ZoomTo(SInt32 inFramesPerPixel) {
  Scene& scene = TheScene();
  scene.track->SetAudioFramesPerPix(inFramesPerPixel, false);
  const double width = double(scene.frames) / inFramesPerPixel;
  scene.track->SetFrame(CGRectMake(-std::floor(width / 2), 0, width, kHeight));
}

void Paint(benchmark::State& state, SInt32 inFramesPerPixel) {
  Scene& scene = TheScene();
  ZoomTo(inFramesPerPixel);
  QWidget* widget = platform::toolbox::WidgetOf(scene.timeline->GetViewRef());
  static QImage sTarget(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  // The first paint at a zoom makes the rooms the next ones keep (the overview's reads, the painter's lists):
  // the allocations counted are those of a redraw.
  widget->render(&sTarget, QPoint(), QRegion(), QWidget::DrawChildren);
  scene.timeline->allocations = 0;
  scene.timeline->paints = 0;
  for (auto _ : state) widget->render(&sTarget, QPoint(), QRegion(), QWidget::DrawChildren);
  state.counters["allocations"] =
      scene.timeline->paints > 0 ? double(scene.timeline->allocations) / double(scene.timeline->paints) : 0.0;
  if (scene.track->IsEnvCurveVisible() != 0) {
    double& most = inFramesPerPixel == 1 ? gMostAllocations[0] : gMostAllocations[1];
    most = std::max(most, state.counters["allocations"].value);
  }
  state.SetItemsProcessed(state.iterations());
}

// The same without the envelope and its handles: the waveform's share of the paint.
void PaintWaveOnly(benchmark::State& state, SInt32 inFramesPerPixel) {
  TheScene().track->ShowHideEnvCurve(0);
  Paint(state, inFramesPerPixel);
  TheScene().track->ShowHideEnvCurve(1);
}

void QPainterPolyline(benchmark::State& state, SInt32 inFramesPerPixel) {
  Scene& scene = TheScene();
  const SInt32 fpp = inFramesPerPixel;
  COverviewBuffer buffer;
  buffer.Initialize(2, 4096, 0, fpp);
  const UInt32 from = UInt32(std::floor(double(scene.frames) / fpp / 2) * fpp);
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPolygonF points[2];
  for (auto _ : state) {
    buffer.SetFramesPerPixel(fpp);
    buffer.SetFrom(from - (fpp == 1 ? 1 : 0));
    scene.region->GetOverviews(&buffer, kWidth + 2);
    tph::bench::DrawOverviewPolylines(sImage, buffer.GetBufferArray(), kWidth, fpp != 1, 200.0, points);
    benchmark::DoNotOptimize(sImage.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

// The ruler's drawing made again at each iteration, as after a scroll, painted as its paint event paints
// it: its kept image drawn again through the layer's painter, then given into the target. Its marker heads
// are its subviews and left out.
void PaintRulerThroughTheLayer(benchmark::State& state) {
  CXPLTimeRulerView* ruler = TheScene().ruler;
  QWidget* widget = platform::toolbox::WidgetOf(ruler->GetViewRef());
  static QImage sTarget(kWidth, kRulerHeight, QImage::Format_ARGB32_Premultiplied);
  const QRegion all(0, 0, kWidth, kRulerHeight);
  for (auto _ : state) {
    ruler->Invalidate();
    QPainter painter(&sTarget);
    platform::toolbox::PaintViewInto(widget, painter, all);
    painter.end();
    benchmark::DoNotOptimize(sTarget.constBits());
  }
}

// Its back plane: the background, the CD tracks' pause bands and the cycle band (no label style is
// installed, so the ruler leaves its time scale out).
void RulerBackPlane(benchmark::State& state) { PaintRulerThroughTheLayer(state); }

// The ruler's whole drawing, its time scale too: the ticks and their labels in the label style the program
// installs.
void RulerWithItsScale(benchmark::State& state) {
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
  PaintRulerThroughTheLayer(state);
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  TheScene().ruler->Invalidate();
}

// The same through Qt's QWidget::render of the ruler, which first passes over every widget of its window
// (1489 here: pending moves and resizes, updates switched off and on for each), whatever it then draws.
void RulerBackPlaneThroughRender(benchmark::State& state) {
  CXPLTimeRulerView* ruler = TheScene().ruler;
  QWidget* widget = platform::toolbox::WidgetOf(ruler->GetViewRef());
  static QImage sTarget(kWidth, kRulerHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    ruler->Invalidate();
    widget->render(&sTarget, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    benchmark::DoNotOptimize(sTarget.constBits());
  }
}

// QPainter filling the same bands into an image of the ruler's size: the background, the pause bands and
// the cycle band, their columns read from the same PlayList once before the timing (the filling alone is
// timed; the ruler reads its PlayList at every drawing).
void QPainterRulerBands(benchmark::State& state) {
  Scene& scene = TheScene();
  CPlayList& list = *scene.rulerList;
  const double fpp = double(((list.GetTotalLength() + kWidth - 1) / kWidth / 128 + 1) * 128);
  static QImage sImage(kWidth, kRulerHeight, QImage::Format_ARGB32_Premultiplied);
  const auto grey = [](const RGBColor& inColor, double inAlpha) {
    return QColor::fromRgbF(float(inColor.red / 65535.0), float(inColor.red / 65535.0), float(inColor.red / 65535.0),
                            float(inAlpha));
  };
  std::vector<QRect> pauses;
  for (UInt32 index = 2; index <= list.GetCDTracksCount(); ++index) {
    const SInt32 id = list.CDIndexToCDTrackID(SInt32(index));
    const UInt32 start = list.GetCDTrackStart(id);
    const UInt32 length = list.GetCDTrackPause(id);
    const int x1 = int((start - std::min(start, length)) / fpp), x2 = int(start / fpp);
    pauses.emplace_back(x1, CXPLTimeRulerView::kPauseBandTop, std::max(1, x2 - x1), CXPLTimeRulerView::kPauseBandHeight);
  }
  UInt32 cycleStart = 0, cycleEnd = 0;
  list.GetCycle(&cycleStart, &cycleEnd);
  const QRect cycle(int(cycleStart / fpp), CXPLTimeRulerView::kCycleBandTop, int((cycleEnd - cycleStart) / fpp),
                    CXPLTimeRulerView::kCycleBandHeight);
  const QColor back(0x31, 0x31, 0x31), pause = grey(CXPLTimeRulerView::kPauseBandColor, 0.25),
      cycleColour = grey(CXPLTimeRulerView::kCycleBandColor, 1.0);
  for (auto _ : state) {
    QPainter painter(&sImage);
    painter.fillRect(0, 0, kWidth, kRulerHeight, back);
    for (const QRect& band : pauses) painter.fillRect(band, pause);
    painter.fillRect(cycle, cycleColour);
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
}

// What Qt's render costs of itself, beside the ruler's render above: QWidget::render of bare widgets
// shaped as the ruler's window (the ruler, its marker heads, the timeline beside it with its regions'
// views, their handles and the CD-track markers; each with its place and its hidden state), the ruler's
// twin rendered as the ruler is. Rendering a widget of a window not shown, Qt first passes over every
// widget of that window not hidden (pending moves and resizes, updates switched off and on again for each
// with its children), whatever is then drawn; the bare twins draw nothing.
QWidget* BareTwinOf(const QWidget& inSource, QWidget* inParent, const QWidget* inFind, QWidget** outFound) {
  QWidget* twin = new QWidget(inParent);
  twin->setGeometry(inSource.geometry());
  if (inParent != nullptr && inSource.isHidden()) twin->hide();
  if (&inSource == inFind) {
    twin->setAttribute(Qt::WA_OpaquePaintEvent);
    *outFound = twin;
  }
  for (const QObject* child : inSource.children())
    if (const auto* widget = qobject_cast<const QWidget*>(child)) BareTwinOf(*widget, twin, inFind, outFound);
  return twin;
}

void QtRenderOfBareWidgetWithHeads(benchmark::State& state) {
  static QWidget* sRuler = nullptr;
  Scene& scene = TheScene();
  if (!scene.bareWindow) {
    const QWidget* ruler = platform::toolbox::WidgetOf(scene.ruler->GetViewRef());
    scene.bareWindow.reset(BareTwinOf(*ruler->window(), nullptr, ruler, &sRuler));
  }
  static QImage sTarget(kWidth, kRulerHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    sRuler->update();
    sRuler->render(&sTarget, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    benchmark::DoNotOptimize(sTarget.constBits());
  }
}

BENCHMARK(RulerBackPlane)->Unit(benchmark::kMicrosecond);
BENCHMARK(RulerBackPlaneThroughRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(RulerWithItsScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterRulerBands)->Unit(benchmark::kMicrosecond);
BENCHMARK(QtRenderOfBareWidgetWithHeads)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Paint, 1, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Paint, 512, 512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintWaveOnly, 1, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PaintWaveOnly, 512, 512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QPainterPolyline, 1, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QPainterPolyline, 512, 512)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\nthe track view's paint of 1920 columns / the fetch and QPainter's polylines (goal: at most 1.5)\n");
        for (const char* fpp : {"1", "512"}) {
          const std::string suffix = std::string("/") + fpp;
          std::printf("  %4s frames per pixel  %.2f   (without the envelope and its handles: %.2f)\n", fpp,
                      inReporter.Ratio("Paint" + suffix, "QPainterPolyline" + suffix),
                      inReporter.Ratio("PaintWaveOnly" + suffix, "QPainterPolyline" + suffix));
        }
        for (int i = 0; i < 2; ++i)
          std::printf("the heap allocations of a paint at %s frame%s per pixel, the platform's painter included, the two"
                      " envelope arrays among them (goal: at most 2): %.0f\n",
                      i == 0 ? "1" : "512", i == 0 ? "" : "s", gMostAllocations[i]);
        std::printf("the ruler's back plane over 1920 px, 99 CD tracks / QPainter filling the same bands (goal: at most 2)\n");
        std::printf("  %.2f\n", inReporter.Ratio("RulerBackPlane", "QPainterRulerBands"));
        std::printf("the ruler with its time scale's ticks and labels too: %.2f of the QPainter bands\n",
                    inReporter.Ratio("RulerWithItsScale", "QPainterRulerBands"));
        std::printf("the same ruler through Qt's QWidget::render inside its window: %.2f of the QPainter bands; Qt's render"
                    " of bare widgets shaped as the ruler's window, no drawing, %.2f of them\n",
                    inReporter.Ratio("RulerBackPlaneThroughRender", "QPainterRulerBands"),
                    inReporter.Ratio("QtRenderOfBareWidgetWithHeads", "QPainterRulerBands"));
      },
      [] {
        Scene& scene = TheScene();
        scene.bareWindow.reset();
        scene.rulerWindow.reset();  // the timeline and the ruler go with it
        scene.rulerList.reset();
        if (scene.rulerPlayer != nullptr) scene.rulerPlayer->Release(nullptr);
        scene.window.reset();
        if (scene.region) scene.region->Dispose();
        scene.region.reset();
        CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
        if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder);
      });
}
