// Speed of the meters' time poll, offscreen: a 3840-px-wide strip of 128 level bars (8 x 120, 30 px apart)
// with their clip lights and peak readouts on the gain table; one poll is the poll of every bar, light and
// readout (the bars decay, the readouts hold) and the repaint of every bar that moved through its draw event,
// at its place in a 3840 x 140 image. Against it, in the same run, QPainter drawing the same decoded images
// with the same clips at the same places: the lit image over each bar, the unlit one clipped to the part
// above the level. The clock is the manual one, moved on 4 ticks a poll; a bar that has fallen silent is
// raised again before the poll.
//
// With the poll alone (the decay and the views marked for redrawing) and the repaint alone.
//
// The goal: at most 1.5 times QPainter's time. After the runs a table gives our time divided by QPainter's.
// --benchmark_repetitions=N steadies the ratio on a busy machine; pin the run to one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"
#include "GUI/Toolkit/Meters/CXVMeterPeak.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "Support/RunTimesReporter.h"
#include "System/MainBundle.h"
#include "System/Testing/SystemTesting.h"
#include "System/Ticks.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kBars = 128;
constexpr int kPitch = 30;
constexpr int kWidth = 3840;
constexpr int kHeight = 140;
constexpr CGFloat kBarWidth = 8;
constexpr CGFloat kBarHeight = 120;
constexpr CGFloat kBarTop = 10;

QImage& Canvas() {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  return sImage;
}

// Whether every bar was drawn: its bottom row green, lit or unlit.
bool IsEveryBarDrawn() {
  for (int i = 0; i < kBars; ++i) {
    const QRgb pixel = Canvas().pixel(i * kPitch + 4, static_cast<int>(kBarTop + kBarHeight) - 1);
    if (pixel != 0xFF3CC85Au && pixel != 0xFF0D2C14u) return false;
  }
  return true;
}

void Name(Str255 outName, const char* inText) {
  outName[0] = static_cast<UInt8>(std::strlen(inText));
  std::memcpy(outName + 1, inText, outName[0]);
}

struct Bridge {
  std::vector<CXVMeter*> bars;
  std::vector<CXVMeterPeak*> lights;
  std::vector<CXVMeterPeakValue*> readouts;
  std::vector<HIViewRef> views;  // made without a window: released at the end
  EventRef draw = nullptr;
};

// A view made without a window gets its frame here (none is placed for it).
template <class T>
void Keep(Bridge& ioBridge, T* inView, const HIRect& inFrame) {
  if (inView == nullptr) return;
  HIViewSetFrame(inView->GetViewRef(), &inFrame);
  ioBridge.views.push_back(inView->GetViewRef());
}

void Build(Bridge& made) {
  for (int i = 0; i < kBars; ++i) {
    CXVMeterPrms bar;
    Name(bar.mLitName, "VMeterLit.png");
    Name(bar.mUnlitName, "VMeterUnlit.png");
    bar.mImageKind = 1;
    CXVMeter* meter = nullptr;
    CXVMeter::Create(nullptr, &bar, CGRectMake(0, 0, kBarWidth, kBarHeight), nullptr, &meter, nullptr);
    CXVMeterPeakPrms light;
    Name(light.mLitName, "ClipLit.png");
    Name(light.mUnlitName, "ClipUnlit.png");
    light.mImageKind = 1;
    CXVMeterPeak* clip = nullptr;
    CXVMeterPeak::Create(nullptr, &light, CGRectMake(0, 0, 8, 6), nullptr, &clip, nullptr);
    Str255 field = {0};
    Name(field, "FieldLight.png");
    CXVMeterPeakValuePrms readoutPrms(field, 1000, 0, 1, 0);
    CXVMeterPeakValue* readout = nullptr;
    CXVMeterPeakValue::Create(nullptr, &readoutPrms, CGRectMake(0, 0, 44, 16), nullptr, &readout, nullptr);
    Keep(made, meter, CGRectMake(0, 0, kBarWidth, kBarHeight));
    Keep(made, clip, CGRectMake(0, 0, 8, 6));
    Keep(made, readout, CGRectMake(0, 0, 44, 16));
    if (meter == nullptr || clip == nullptr || readout == nullptr || !meter->HasLitImage()) return;
    meter->SetPeakTextCntrl(readout);
    meter->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    made.bars.push_back(meter);
    made.lights.push_back(clip);
    made.readouts.push_back(readout);
  }
  CreateEvent(nullptr, kEventClassControl, kEventControlDraw, 0, 0, &made.draw);
}

Bridge& Made() {
  static Bridge sBridge;
  static const bool sBuilt = (Build(sBridge), true);
  (void)sBuilt;
  return sBridge;
}

Bridge* BridgeFor(benchmark::State& state) {
  Bridge& bridge = Made();
  if (bridge.bars.size() == kBars) return &bridge;
  state.SkipWithError("the meters were not made (their images missing?)");
  return nullptr;
}

// Raises every bar that has fallen silent to a level of its own (-40 .. +2 dB), lighting the clip lights
// of the loudest.
void Raise(Bridge& ioBridge) {
  for (int i = 0; i < kBars; ++i) {
    if (ioBridge.bars[i]->GetVMeterValue() > 0.0f) continue;
    const float dB = -40.0f + 42.0f * static_cast<float>(i) / kBars;
    ioBridge.bars[i]->SetVMeterValue(CNumericalUtilities::dBToAmp(dB), 0);
    if (dB > 0) ioBridge.lights[i]->SetVMeterPeakOnOff(1);
  }
}

// One poll: every bar, light and readout polled, the bars that moved drawn at their places (without a
// context: polled only; without the poll: every bar drawn).
void Poll(Bridge& ioBridge, CGContextRef inContext, bool inPoll) {
  SystemTesting::Advance(4);
  for (int i = 0; i < kBars; ++i) {
    CXVMeter* bar = ioBridge.bars[i];
    if (inPoll) {
      const float before = bar->GetVMeterValue();
      bar->DoTimePoll(nullptr);
      ioBridge.lights[i]->DoTimePoll(nullptr);
      ioBridge.readouts[i]->DoTimePoll(nullptr);
      if (bar->GetVMeterValue() == before) continue;
    }
    if (inContext == nullptr) continue;
    CGContextSaveGState(inContext);
    CGContextTranslateCTM(inContext, static_cast<CGFloat>(i * kPitch), kBarTop);
    SendEventToEventTarget(ioBridge.draw, GetControlEventTarget(bar->GetViewRef()));
    CGContextRestoreGState(inContext);
  }
}

void RunPoll(benchmark::State& state, bool inPoll, bool inRepaint) {
  Bridge* bridge = BridgeFor(state);
  if (bridge == nullptr) return;
  Canvas().fill(Qt::black);
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  SetEventParameter(bridge->draw, kEventParamCGContextRef, typeCGContextRef, sizeof(c), &c);
  for (auto _ : state) {
    Raise(*bridge);
    Poll(*bridge, inRepaint ? c : nullptr, inPoll);
  }
  if (inRepaint && !IsEveryBarDrawn()) state.SkipWithError("the bars were not drawn");
  state.SetItemsProcessed(state.iterations() * kBars);
}

void MetersPoll(benchmark::State& state) { RunPoll(state, true, true); }
void MetersPollOnly(benchmark::State& state) { RunPoll(state, true, false); }
void MetersRepaintOnly(benchmark::State& state) { RunPoll(state, false, true); }

// The same images with the same clips at the same places, the levels of a bridge decaying as the bars do.
void QtImages(benchmark::State& state) {
  const std::string folder = platform::system::MainBundleRoot() + "/Resources/Images/";
  const QImage lit =
      QImage(QString::fromStdString(folder + "VMeterLit.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage unlit =
      QImage(QString::fromStdString(folder + "VMeterUnlit.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (lit.isNull() || unlit.isNull()) {
    state.SkipWithError("an image did not decode");
    return;
  }
  std::array<double, kBars> levels{};
  Canvas().fill(Qt::black);
  QPainter painter(&Canvas());
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) {
      if (levels[i] <= 0.0) levels[i] = 0.9 * (i + 1) / kBars;
      levels[i] = levels[i] * 0.96 < 0.0001 ? 0.0 : levels[i] * 0.96;
      const QRectF bounds(i * kPitch, kBarTop, kBarWidth, kBarHeight);
      painter.save();
      painter.drawImage(bounds, lit);
      painter.setClipRect(QRectF(bounds.x(), bounds.y(), kBarWidth, (1.0 - levels[i]) * kBarHeight));
      painter.drawImage(bounds, unlit);
      painter.restore();
    }
  }
  painter.end();
  if (!IsEveryBarDrawn()) state.SkipWithError("the bars were not drawn");
  state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK(MetersPoll);
BENCHMARK(MetersPollOnly);
BENCHMARK(MetersRepaintOnly);
BENCHMARK(QtImages);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  SystemTesting::UseManualClock();
  Canvas().fill(Qt::black);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Time("MetersPoll");
  const double theirs = reporter.Time("QtImages");
  std::printf("\nour time / QPainter's time (goal: at most 1.5)\n");
  if (ours > 0 && theirs > 0) std::printf("  MetersPoll %.2f\n", ours / theirs);
  benchmark::Shutdown();
  for (HIViewRef view : Made().views) CFRelease(view);
  TBShutDown();
  return 0;
}
