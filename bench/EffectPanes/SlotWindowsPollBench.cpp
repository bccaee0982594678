// The windows of eight built-in effects in the chains of playing chains (chorus, delay, dual delay, multi-tap
// delay, graphic EQ, resonant filter, parametric filter bank, reverb), headless: 900 polls, the poll of 30 s
// at 30 Hz at their pace, while the chains play blocks of noise on a render thread of their own, with a
// program change on one of the chains every 30 polls (once a second). One poll is the poller's broadcast to
// its receivers (the gain strips' bars, readouts and lights) and the pass of the event loop that paints what
// it marked. Beside it, in the same run, QWidget::repaint of what the poll painted: each window's painted
// region (recorded as it paints), repainted at once; and the toolkit's own deferred path for the same
// regions, the floor of any poll that marks what changed and lets the loop paint it: QWidget::update of each
// region and one pass of the event loop. And Qt alone, the floor of any poll whose values change: 40 labels
// (as many widgets as a painting poll paints) given new numbers and one pass of the loop, against the repaint
// of what they painted at once after it; once back to back with nothing playing, and once where the poll
// stands, each change after the pace's wait while the chains play. Goals: the poll at most 1.5 times the
// repaint (the medians), and all the polls under 3 % of one core over the 30 s they stand for.
//
// The chains play on their own thread, as the program's do on the audio device's render thread: a block of
// a poll's frames through every slot at the block's period (the slots' own render cycles guard them against
// the program changes of the main thread), never on the thread that polls. Played on the polling thread
// right before each poll, the music would stand between the wait and the poll's drawing and not between the
// poll and its repaint, and the ratio would weigh the music's mark on the caches with the poll. (Its own
// thread did not lower the ratio: the labels where the poll stands cost as much with nothing playing; what
// slows the first drawing after the wait is the wait.)
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <map>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "Support/PaintRecorder.h"
#include "Support/PollTimes.h"
#include "Core/Progress/CTimePoller.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "GUI/Effects/CXEffectWindowMaker.h"
#include "Toolbox/TBHost.h"

namespace {

using Clock = tph::bench::PollClock;
using tph::bench::Median;
using tph::bench::Seconds;
constexpr int kPolls = 900;
constexpr int kPollsPerSecond = 30;
constexpr UInt32 kFrames = 44100 / kPollsPerSecond;  // a poll's worth of audio at 44.1 kHz
constexpr SInt32 kSlotIndices[] = {9, 17, 18, 19, 7, 11, 6, 8};



// The chains' render thread: from Start to Stop, block after block of noise through every slot at the
// block's period, by the real clock, as a device's render thread pulls its cycles. The noise's level rises
// and falls from block to block, so that the bars move on every poll. The thread owns its buffers; the
// slots enter their render cycles for each block, as they do on the device's thread.
class CChainsPlayer {
public:
  explicit CChainsPlayer(const std::vector<std::unique_ptr<CAudioEffectControl>>& inChains) : mChains(inChains) {
    // Noise at a quarter of full scale, the same block every cycle at a level that changes.
    UInt32 state = 1;
    for (UInt32 i = 0; i < kFrames; ++i) {
      state = state * 1664525u + 1013904223u;
      mNoise[i] = (float(state >> 8) / float(1 << 24) - 0.5f) * 0.5f;
    }
  }
  ~CChainsPlayer() { Stop(); }
  CChainsPlayer(const CChainsPlayer&) = delete;
  CChainsPlayer& operator=(const CChainsPlayer&) = delete;

  void Start() {
    Stop();
    mStop = false;
    mThread = std::thread([this] { Play(); });
  }
  void Stop() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
  }

private:
  void Play() {
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    float* played[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    const Clock::time_point begun = Clock::now();
    for (UInt32 cycle = 0; !mStop; ++cycle) {
      const float level = 0.2f + 0.8f * float(std::fabs(std::sin(double(cycle) * 0.37)));
      for (UInt32 f = 0; f < kFrames; ++f) {
        left[f] = mNoise[f] * level;
        right[f] = mNoise[f] * level * 0.7f;
      }
      for (const auto& slot : mChains) {
        UInt32 delivered = 0;
        slot->ProcessAudioBuffersASync(mPosition, played, out, 2, kFrames, kFrames, &delivered, 0, 44100.0f);
      }
      mPosition += kFrames;
      std::this_thread::sleep_until(begun + std::chrono::microseconds(1000000LL * (cycle + 1) / kPollsPerSecond));
    }
  }

  const std::vector<std::unique_ptr<CAudioEffectControl>>& mChains;
  std::vector<float> mNoise = std::vector<float>(kFrames);
  UInt32 mPosition = 0;  // the render thread's alone; it goes on from one Start to the next
  std::atomic<bool> mStop{true};
  std::thread mThread;
};

// Qt's own labels: each step gives 40 labels new numbers and lets the loop paint them, then repaints what
// they painted at once; before each step, inBefore(step) when given. The medians of both, in seconds.
std::pair<double, double> LabelsFloor(PaintRecorder& ioRecorder, const std::function<void(int)>& inBefore = nullptr) {
  QWidget window;
  window.resize(320, 100);
  std::vector<QLabel*> labels;
  for (int i = 0; i < 40; ++i) {
    auto* label = new QLabel(&window);
    label->setGeometry((i % 8) * 40, (i / 8) * 20, 38, 16);
    labels.push_back(label);
  }
  window.show();
  QApplication::processEvents();
  std::vector<double> changes, repaints;
  for (int step = 0; step < 300; ++step) {
    if (inBefore) inBefore(step);
    ioRecorder.mPainted.clear();
    ioRecorder.mOn = true;
    // The new numbers given are timed with the pass that paints them, as a poll's broadcast is with its paint.
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < labels.size(); ++i)
      labels[i]->setText(QString::number(-60.0 + std::fmod(double(step * 7 + int(i) * 3) * 0.37, 60.0), 'f', 1));
    QApplication::processEvents();
    const Clock::time_point changed = Clock::now();
    ioRecorder.mOn = false;
    const QRegion region = ioRecorder.mPainted[&window];
    const Clock::time_point again = Clock::now();
    window.repaint(region);
    const Clock::time_point repainted = Clock::now();
    changes.push_back(Seconds(start, changed));
    repaints.push_back(Seconds(again, repainted));
  }
  return {Median(changes), Median(repaints)};
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  if (CTimePoller::CreateTimePollerStaticInstance() != 0) return 1;
  RegisterIntEffectCreators();
  InstallEffectWindows();
  CEffectSlotHost::Install();

  std::vector<std::unique_ptr<CAudioEffectControl>> chains;
  for (SInt32 index : kSlotIndices) {
    auto slot = std::make_unique<CAudioEffectControl>();
    CAudioEffectControl::NewEffectMsg message{kAudioEffectTypeIntEffect, index};
    if (slot->Initialize(0, kFrames) != 0 || slot->DoCommand(kAudioEffectCtrlCmd_NewEffect, &message) != 0 ||
        slot->GetEditWindow() == nullptr || slot->DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr) != 0) {
      std::fprintf(stderr, "slot index %d did not open its window\n", int(index));
      return 1;
    }
    chains.push_back(std::move(slot));
  }
  QApplication::processEvents();

  PaintRecorder recorder;
  qApp->installEventFilter(&recorder);
  EventRecord poll = CTimePoller::MakeTimePollEvent();
  std::vector<double> polls, repaints, updates, broadcasts;
  double total = 0;
  UInt32 program = 0;
  // The polls at the poller's own pace, 30 a second by the real clock: the meters step their decay and
  // release by the clock's ticks, so polls run back to back would mostly find nothing to move.
  const auto pace = [](Clock::time_point inBegun, int i) {
    std::this_thread::sleep_until(inBegun + std::chrono::microseconds(1000000LL * i / kPollsPerSecond));
  };
  CChainsPlayer player(chains);
  player.Start();
  const Clock::time_point begun = Clock::now();
  for (int i = 0; i < kPolls; ++i) {
    pace(begun, i);
    if (i % kPollsPerSecond == kPollsPerSecond - 1) {
      program = (program + 1) % 4;
      chains[size_t(i / kPollsPerSecond) % chains.size()]->DoCommand(kAudioEffectCtrlCmd_SetProgram, &program);
    }
    recorder.mPainted.clear();
    recorder.mOn = true;
    const Clock::time_point start = Clock::now();
    gTimePoller->SpendTime(poll);
    const Clock::time_point told = Clock::now();
    QApplication::processEvents();
    const Clock::time_point polled = Clock::now();
    recorder.mOn = false;
    std::vector<std::pair<QPointer<QWidget>, QRegion>> painted(recorder.mPainted.begin(), recorder.mPainted.end());
    const Clock::time_point again = Clock::now();
    for (auto& [window, region] : painted)
      if (window != nullptr) window->repaint(region);
    const Clock::time_point repainted = Clock::now();
    for (auto& [window, region] : painted)
      if (window != nullptr) window->update(region);
    QApplication::processEvents();
    const Clock::time_point updated = Clock::now();
    total += Seconds(start, polled);
    if (painted.empty()) continue;  // a poll that changed nothing on the screen has no repaint to compare
    polls.push_back(Seconds(start, polled));
    repaints.push_back(Seconds(again, repainted));
    updates.push_back(Seconds(repainted, updated));
    broadcasts.push_back(Seconds(start, told));
  }
  player.Stop();
  const auto [labelsChanged, labelsRepainted] = LabelsFloor(recorder);
  // The same labels where the poll stands: each change after the pace's wait while the chains play, as each
  // poll is, their repaint at once after it, as the poll's is.
  player.Start();
  const Clock::time_point labelsBegun = Clock::now();
  const auto [labelsChangedAfterMusic, labelsRepaintedAfterMusic] =
      LabelsFloor(recorder, [&](int inStep) { pace(labelsBegun, inStep); });
  player.Stop();
  qApp->removeEventFilter(&recorder);

  if (polls.empty()) {
    std::fprintf(stderr, "no poll painted anything\n");
    return 1;
  }
  const double ratio = Median(repaints) > 0 ? Median(polls) / Median(repaints) : INFINITY;
  const double load = total / (double(kPolls) / kPollsPerSecond);
  std::printf("eight slot windows on playing chains, %d polls with a program change a second (%zu painted):\n", kPolls,
              polls.size());
  std::printf("  one poll that painted: median %.1f us, longest %.1f us; repaint of what it painted: median %.1f us\n",
              Median(polls) * 1e6, *std::max_element(polls.begin(), polls.end()) * 1e6, Median(repaints) * 1e6);
  std::printf("  of the poll, the broadcast to the strips (values, texts, marks): median %.1f us\n",
              Median(broadcasts) * 1e6);
  std::printf("  the toolkit's update and loop pass of the same regions: median %.1f us, %.2f x the repaint (the floor)\n",
              Median(updates) * 1e6, Median(repaints) > 0 ? Median(updates) / Median(repaints) : INFINITY);
  std::printf("  Qt's labels given new numbers and a loop pass: median %.1f us, their repaint %.1f us, %.2f x (the floor of changed values)\n",
              labelsChanged * 1e6, labelsRepainted * 1e6, labelsRepainted > 0 ? labelsChanged / labelsRepainted : INFINITY);
  const double musicFloor = labelsRepaintedAfterMusic > 0 ? labelsChangedAfterMusic / labelsRepaintedAfterMusic : INFINITY;
  std::printf("  the same labels changed after the wait while the chains play, as each poll is: median %.1f us, their"
              " repaint %.1f us, %.2f x (the floor of changed values where the poll stands)\n",
              labelsChangedAfterMusic * 1e6, labelsRepaintedAfterMusic * 1e6, musicFloor);
  std::printf("  poll / repaint %.2f (goal: at most 1.5)  %s\n", ratio, ratio <= 1.5 ? "met" : "NOT met");
  std::printf("  poll / the floor %.2f\n", Median(updates) > 0 ? Median(polls) / Median(updates) : INFINITY);
  std::printf("  the polls' share of one core over 30 s %.2f %% (goal: under 3 %%)  %s\n", load * 100,
              load < 0.03 ? "met" : "NOT met");
  chains.clear();
  CEffectSlotHost::SetWindowMaker(nullptr);
  CTimePoller::DisposeTimePollerStaticInstance();
  TBShutDown();
  return ratio <= 1.5 && load < 0.03 ? 0 : 2;
}
