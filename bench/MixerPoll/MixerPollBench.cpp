// The sends mixer window of a chain of 32 empty slots, each metering its output, headless: 900 polls, the
// polls of 30 s at 30 Hz at their pace, each after a block of noise (its level rising and falling) through
// the chain. One poll is the poller's broadcast to its receivers (every strip's bars, readouts and clip
// lights) and the pass of the event loop that paints what it marked. Beside it, in the same run, QPainter
// drawing 64 bars (the lit image, the unlit one clipped above the level), 64 lights and 64 readouts (a field
// image and its text) into an image of the window's size; and QWidget::repaint of the regions the poll
// painted (recorded as it paints), what the same pixels cost the toolkit when nothing changed. Goals: the poll at most 1.5 times the QPainter drawing
// (the medians), and all the polls under 10 % of one core over the 30 s they stand for.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Mixer/CXAGVMetersGUI.h"
#include "GUI/Mixer/CXAudioRetMixerGUI.h"
#include "GUI/Mixer/CXAudioSendsMixerWnd.h"
#include "GUI/Mixer/CXSerialMixerEffCompGUI.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"
#include "System/MainBundle.h"
#include "Toolbox/TBHost.h"
#include "Support/PaintRecorder.h"
#include "Support/PollTimes.h"

namespace {

using tph::bench::BundleImage;
using Clock = tph::bench::PollClock;
using tph::bench::Median;
using tph::bench::Seconds;
constexpr int kPolls = 900;
constexpr int kPollsPerSecond = 30;
constexpr UInt32 kFrames = 44100 / kPollsPerSecond;
constexpr UInt32 kSlots = 32;
constexpr int kBars = 64;



}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  if (CTimePoller::CreateTimePollerStaticInstance() != 0) return 1;
  auto chain = std::make_unique<CAudioSendsMgr>();
  UInt8 on = 1;
  if (chain->Initialize(kFrames, kSlots, nullptr) != 0 || chain->DoCommand(kAudioGenCmd_TurnOn, &on) != 0) return 1;
  for (UInt32 slot = 1; slot <= kSlots; ++slot) {
    chain->GetAudioEffectControl(SInt32(slot))->DoCommand(kAudioGenCmd_TurnOn, &on);  // an empty slot on meters
  }
  CXAudioSendsMixerWnd* window = CXAudioSendsMixerWnd::CreateWindow(nullptr, chain.get());
  if (window == nullptr) {
    std::fprintf(stderr, "the sends mixer window was not made\n");
    return 1;
  }
  window->Show();
  QApplication::processEvents();

  std::vector<float> left(kFrames), right(kFrames), playLeft(kFrames), playRight(kFrames), outLeft(kFrames),
      outRight(kFrames);
  UInt32 state = 1;
  for (UInt32 i = 0; i < kFrames; ++i) {
    state = state * 1664525u + 1013904223u;
    left[i] = right[i] = (float(state >> 8) / float(1 << 24) - 0.5f) * 0.5f;
  }
  float* played[2] = {playLeft.data(), playRight.data()};
  float* out[2] = {outLeft.data(), outRight.data()};

  const QImage lit = BundleImage("VMeterLit.png"), unlit = BundleImage("VMeterUnlit.png"),
               clipLit = BundleImage("ClipLit.png"), field = BundleImage("FieldLight.png");
  if (lit.isNull() || unlit.isNull() || clipLit.isNull() || field.isNull()) {
    std::fprintf(stderr, "an image did not decode\n");
    return 1;
  }
  QImage canvas(734, 420, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::black);

  EventRecord poll = CTimePoller::MakeTimePollEvent();
  PaintRecorder recorder;
  qApp->installEventFilter(&recorder);
  std::vector<double> polls, drawings, repaints, broadcasts;
  double total = 0;
  // The polls at the poller's own pace, 30 a second by the real clock: the meters step their decay and
  // release by the clock's ticks, so polls run back to back would mostly find nothing to move.
  const Clock::time_point begun = Clock::now();
  for (int i = 0; i < kPolls; ++i) {
    std::this_thread::sleep_until(begun + std::chrono::microseconds(1000000LL * i / kPollsPerSecond));
    const float level = 0.05f + 0.95f * float(std::fabs(std::sin(double(i) * 0.37)));
    for (UInt32 f = 0; f < kFrames; ++f) {
      playLeft[f] = left[f] * level;
      playRight[f] = right[f] * level * 0.7f;
    }
    UInt32 delivered = 0;
    chain->ProcessAudioBuffers(UInt32(i) * kFrames, played, out, 2, kFrames, &delivered, 0, 44100.0f, 0);
    recorder.mPainted.clear();
    recorder.mOn = true;
    const Clock::time_point start = Clock::now();
    gTimePoller->SpendTime(poll);
    const Clock::time_point told = Clock::now();
    QApplication::processEvents();
    const Clock::time_point polled = Clock::now();
    recorder.mOn = false;
    broadcasts.push_back(Seconds(start, told));
    std::vector<std::pair<QPointer<QWidget>, QRegion>> painted(recorder.mPainted.begin(), recorder.mPainted.end());
    const Clock::time_point again = Clock::now();
    for (auto& [window, region] : painted)
      if (window != nullptr) window->repaint(region);
    const Clock::time_point repainted = Clock::now();
    if (!painted.empty()) repaints.push_back(Seconds(again, repainted));
    {
      QPainter painter(&canvas);
      for (int b = 0; b < kBars; ++b) {
        const QRectF bar(192 + (b % 2) * 8, 12 + (b / 2) * 56 % 392, 6, 42);
        painter.save();
        painter.drawImage(bar, lit);
        painter.setClipRect(QRectF(bar.x(), bar.y(), bar.width(), (1.0 - level) * bar.height()));
        painter.drawImage(bar, unlit);
        painter.restore();
        painter.drawImage(QRectF(bar.x(), bar.y() - 8, 6, 6), clipLit);
        const QRectF readout(210, bar.y() - 6 + (b % 2) * 26, 44, 16);
        painter.drawImage(readout, field);
        painter.drawText(readout, Qt::AlignCenter, QString::number(-20.0 * (1.0 - level), 'f', 1));
      }
    }
    const Clock::time_point drawn = Clock::now();
    total += Seconds(start, polled);
    polls.push_back(Seconds(start, polled));
    drawings.push_back(Seconds(repainted, drawn));
  }

  qApp->removeEventFilter(&recorder);
  // The poll moved the bars: the first slot strip's left bar shows the noise.
  CXAGVMetersGUI* meters = window->GetReturnMixer()->GetStrips().at(1)->GetVMetersGUI();
  if (meters == nullptr || meters->GetLeftVMeter() == nullptr || meters->GetLeftVMeter()->GetVMeterValue() <= 0.0f) {
    std::fprintf(stderr, "the strips' bars got no levels\n");
    return 1;
  }
  const double ratio = Median(drawings) > 0 ? Median(polls) / Median(drawings) : INFINITY;
  const double load = total / (double(kPolls) / kPollsPerSecond);
  std::printf("the sends mixer of %u metered slots playing noise, %d polls at 30 Hz:\n", kSlots, kPolls);
  std::printf("  one poll: median %.1f us, longest %.1f us; QPainter's 64 bars, lights and readouts: median %.1f us\n",
              Median(polls) * 1e6, *std::max_element(polls.begin(), polls.end()) * 1e6, Median(drawings) * 1e6);
  std::printf("  of the poll, the broadcast to the strips (values, texts, marks): median %.1f us\n",
              Median(broadcasts) * 1e6);
  const double repaint = Median(repaints);
  std::printf("  the toolkit's repaint of what the poll painted: median %.1f us, %.2f x QPainter's;"
              " poll / repaint %.2f\n",
              repaint * 1e6, Median(drawings) > 0 ? repaint / Median(drawings) : INFINITY,
              repaint > 0 ? Median(polls) / repaint : INFINITY);
  std::printf("  poll / QPainter %.2f (goal: at most 1.5)  %s\n", ratio, ratio <= 1.5 ? "met" : "NOT met");
  std::printf("  the polls' share of one core over 30 s %.2f %% (goal: under 10 %%)  %s\n", load * 100,
              load < 0.10 ? "met" : "NOT met");
  delete window;
  chain.reset();
  CTimePoller::DisposeTimePollerStaticInstance();
  TBShutDown();
  return ratio <= 1.5 && load < 0.10 ? 0 : 2;
}
