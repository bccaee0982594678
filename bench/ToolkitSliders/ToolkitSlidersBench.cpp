// Speed of a rotary slider's drag, offscreen: the knob of 64 pictures (40 px) dragged upward by 250 moves of
// one pixel over its whole range, each asked value answered by a receiver that sets it back (so the knob
// takes the picture of the new value) and the knob repainted through its draw event, against QPainter
// drawing the same 64 decoded pictures, the one of each of the 250 values, into the same image, in the
// same run.
//
// With the drag answered alone and the repaint alone.
//
// The goal: at most 1.5 times QPainter's time. After the runs a table gives our time divided by QPainter's.
// --benchmark_repetitions=N steadies the ratio on a busy machine; pin the run to one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "Support/RunTimesReporter.h"
#include "System/MainBundle.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kPictures = 64;
constexpr int kSize = 40;
constexpr int kMoves = 250;
constexpr SInt32 kValueMessage = 500;

QImage& Canvas() {
  static QImage sImage(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  return sImage;
}

// Sets every asked value back, as a pane applying the value to its model does.
class Answerer : public CReceiver {
public:
  CXSlider* slider = nullptr;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    if (inMessage == kValueMessage && slider != nullptr) {
      slider->SetSliderNormValue(static_cast<SliderValueMsg*>(ioParam)->mNormValue, nullptr);
    }
    return 0;
  }
};

struct Knob {
  CXRotarySlider* slider = nullptr;
  Answerer answerer;
  EventRef draw = nullptr;
};

void Build(Knob& made) {
    CXRotarySliderPrms prms;
    prms.mValueMessage = kValueMessage;
    const char base[] = "Knob";
    prms.mBaseName[0] = sizeof(base) - 1;
    std::memcpy(prms.mBaseName + 1, base, sizeof(base) - 1);
    prms.mFirstPicture = 1;
    prms.mPictureCount = kPictures;
    prms.mImageKind = kCXImageKindPNG;
    HIViewRef view = nullptr;
    CXRotarySlider::Create(&view, &prms, CGRectMake(0, 0, kSize, kSize), nullptr, &made.slider, nullptr);
    if (made.slider != nullptr) {
      made.answerer.slider = made.slider;
      made.slider->AddListener(&made.answerer);
    }
    CreateEvent(nullptr, kEventClassControl, kEventControlDraw, 0, 0, &made.draw);
}

Knob& Made() {
  static Knob sKnob;
  static const bool sBuilt = (Build(sKnob), true);
  (void)sBuilt;
  return sKnob;
}

// The knob, or the run skipped without it.
Knob* KnobFor(benchmark::State& state) {
  Knob& knob = Made();
  if (knob.slider != nullptr) return &knob;
  state.SkipWithError("the knob was not made (its pictures missing?)");
  return nullptr;
}

// The drag over the range, each move answered and, with the context, repainted.
void Drag(Knob& ioKnob, bool inDrag, CGContextRef inContext) {
  if (inDrag) ioKnob.slider->SetSliderNormValue(0.0, nullptr);
  HIPoint previous{20, 300};
  for (int i = 0; i < kMoves; ++i) {
    const HIPoint point{20, previous.y - 1};
    if (inDrag) ioKnob.slider->HotSpotAction(point, previous, true, 0);
    if (inContext != nullptr) SendEventToEventTarget(ioKnob.draw, GetControlEventTarget(ioKnob.slider->GetViewRef()));
    previous = point;
  }
}

// The parts: drag (the moves answered), repaint (the draw events) or both.
void RunDrag(benchmark::State& state, bool inDrag, bool inRepaint) {
  Knob* knob = KnobFor(state);
  if (knob == nullptr) return;
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  SetEventParameter(knob->draw, kEventParamCGContextRef, typeCGContextRef, sizeof(c), &c);
  for (auto _ : state) Drag(*knob, inDrag, inRepaint ? c : nullptr);
  if (inDrag && std::fabs(knob->slider->GetSliderNormValue() - 1.0) > 1e-9) {
    state.SkipWithError("the drag did not sweep the range");
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}

void RotaryDragAnsweredAndRepainted(benchmark::State& state) { RunDrag(state, true, true); }
void RotaryDragAnsweredOnly(benchmark::State& state) { RunDrag(state, true, false); }
void RotaryRepaintOnly(benchmark::State& state) { RunDrag(state, false, true); }

void QtPictures(benchmark::State& state) {
  std::vector<QImage> pictures;
  const std::string folder = platform::system::MainBundleRoot() + "/Resources/Images/Knob";
  for (int n = 1; n <= kPictures; ++n) {
    // Decoded into the form the layer keeps its images in.
    pictures.push_back(QImage(QString::fromStdString(folder + std::to_string(n) + ".png"))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    if (pictures.back().isNull()) {
      state.SkipWithError("a picture did not decode");
      return;
    }
  }
  QPainter painter(&Canvas());
  const QRectF target(0, 0, kSize, kSize);
  for (auto _ : state) {
    for (int i = 1; i <= kMoves; ++i) {
      const int index = static_cast<int>(std::floor((kPictures - 1) * (i * 0.004) + 0.5));
      painter.drawImage(target, pictures[static_cast<size_t>(index)]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMoves);
}

BENCHMARK(RotaryDragAnsweredAndRepainted);
BENCHMARK(RotaryDragAnsweredOnly);
BENCHMARK(RotaryRepaintOnly);
BENCHMARK(QtPictures);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  Canvas().fill(Qt::black);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Time("RotaryDragAnsweredAndRepainted");
  const double theirs = reporter.Time("QtPictures");
  std::printf("\nour time / QPainter's time (goal: at most 1.5)\n");
  if (ours > 0 && theirs > 0) std::printf("  RotaryDragAnsweredAndRepainted %.2f\n", ours / theirs);
  benchmark::Shutdown();
  if (Made().slider != nullptr) CFRelease(Made().slider->GetViewRef());
  TBShutDown();
  return 0;
}
