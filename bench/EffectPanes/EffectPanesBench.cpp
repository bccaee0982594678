// The offline-effect sheet, headless. 1. A pane change to sound: the normalize effect previewed through the
// master bus of the system driver on a test device with a real-time clock (48 kHz, 256 frames); 1000 moves
// of the normalize pane's slider at random instants, each timed from the slider's message to the start of
// the first render cycle whose output carries the new gain. Goal: every move heard at most one period
// (measured in the same run) after the command returned. 2. Opening the sheet over the normalize pane
// (made from the bundle's nib "AudioEditor", filled, deleted) beside QUiLoader loading the sheet's and the
// pane's .ui files into widgets, the fastest of several rounds of each in the same run. Goal: at most 2 times.
#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Core/Objects/CCommandHandler.h"
#include "Editor/Sheets/ProcessEfxMsg.h"
#include "AudioFiles/CEditParameters.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "EffectPanes/FastestRound.h"
#include "EffectPanes/PreviewOnTestDevice.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = 48000.0;
constexpr UInt32 kFrames = 256;
constexpr int kMoves = 1000;

double Seconds(Clock::time_point inFrom, Clock::time_point inTo) {
  return std::chrono::duration<double>(inTo - inFrom).count();
}

// The normalize effect that notes, on the render thread, when each cycle began and the gain its output
// carried (the player's frames are never 0).
class TimedNormalize : public CEfxNormalizeTo {
public:
  using CEfxNormalizeTo::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outDelivered, UInt8 inMix, float inRate, UInt8 inAsync) override {
    const Clock::time_point began = Clock::now();
    const float in = inFrames > 0 ? inBuffers[0][0] : 0.0f;
    const SInt16 result =
        CEfxNormalizeTo::ProcessAudioBuffers(inPosition, inBuffers, outBuffers, inChannels, inFrames, outDelivered,
                                             inMix, inRate, inAsync);
    if (inFrames > 0 && in != 0.0f) {
      mGain.store(outBuffers[0][0] / in, std::memory_order_relaxed);
      mBegan.store(began.time_since_epoch().count(), std::memory_order_release);
      mCycles.fetch_add(1, std::memory_order_acq_rel);
    }
    return result;
  }
  std::atomic<float> mGain{1.0f};
  std::atomic<Clock::rep> mBegan{0};
  std::atomic<UInt64> mCycles{0};
};

CXEfxNormalizeToGUI* MakePane(CXWindow& inWindow, CAudioEffect* inEffect) {
  ControlRef placeholder = inWindow.FindControlByID(kCXEfxNormalizeToPlaceholder, kCXEfxNormalizeToPane);
  const CXEffectPane* table = CXEffectPanes::Find(kCXEfxNormalizeToPlaceholder);
  if (placeholder == nullptr || table == nullptr) return nullptr;
  SInt32 error = 0;
  auto* pane = dynamic_cast<CXEfxNormalizeToGUI*>(table->create(placeholder, nullptr, &error));
  if (pane != nullptr) pane->SetManager(inEffect);
  return pane;
}

// 1. Returns whether every move was heard within a period.
bool PaneChangeToSound() {
  PreviewOnTestDevice preview(kRate, kFrames);
  if (!preview.IsOpen()) return false;
  auto* player = new tph::test::FramePlayer(float(kRate), 2, 0, 1u << 30);
  auto* effect = new TimedNormalize;
  CEfxNormalizeTo::NormalizeToPrms prms;
  prms.mPeakValue = 0.5;
  effect->Initialize(2, &prms);
  auto* previewer = new CAEPreviewer;
  previewer->Initialize(player, effect, 2);
  previewer->DoCommand(kAEPreviewerCmd_Activate, nullptr);
  previewer->DoCommand(kTransportCmd_PlayForward, nullptr);

  bool met = true;
  {
    CXWindow window(CFSTR("AudioEditor"), CFSTR("CXEfxNormalizeToGUI"));
    CXEfxNormalizeToGUI* pane = MakePane(window, effect);
    if (pane == nullptr) {
      std::fprintf(stderr, "the pane was not made\n");
      met = false;
    } else {
      // The period as the device runs it: the cycles of one second.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const UInt64 firstCycles = effect->mCycles.load();
      const Clock::time_point start = Clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const double period = Seconds(start, Clock::now()) / double(effect->mCycles.load() - firstCycles);

      std::mt19937 random(85);
      std::uniform_real_distribution<double> wait(0.0, 3.0 * period);
      const double levels[] = {-12.0, -6.0, 0.0, 6.0};
      std::vector<double> delays;
      int late = 0, unheard = 0;
      size_t current = 2;  // 0 dB, which no move starts at: the peak's own level is the start
      for (int i = 0; i < kMoves; ++i) {
        current = (current + 1 + size_t(random() % 3)) % 4;  // always another level
        const double level = levels[current];
        const float gain = float(std::pow(10.0, level / 20.0) / 0.5);
        std::this_thread::sleep_for(std::chrono::duration<double>(wait(random)));
        SliderValueMsg message{pane->GetLevelSlider()->ConvertTableValue(level), level, 0};
        pane->ListenToMessageFromController(kCXEfxNormalizeToSlider, &message);
        const Clock::time_point returned = Clock::now();
        // The first cycle that began after the command returned and carries the gain.
        double heard = -1.0;
        while (Seconds(returned, Clock::now()) < 0.5) {
          const Clock::time_point began{Clock::duration(effect->mBegan.load(std::memory_order_acquire))};
          if (std::fabs(effect->mGain.load(std::memory_order_relaxed) - gain) < 1e-4f * gain) {
            heard = std::max(0.0, Seconds(returned, began));
            break;
          }
          std::this_thread::yield();
        }
        if (heard < 0) {
          ++unheard;
          continue;
        }
        delays.push_back(heard);
        if (heard > period) ++late;
      }
      std::sort(delays.begin(), delays.end());
      const auto at = [&](double inShare) { return delays.empty() ? 0.0 : delays[size_t(inShare * double(delays.size() - 1))]; };
      std::printf("pane change to sound, %d moves on %u frames at %.0f Hz (period %.3f ms measured)\n", kMoves,
                  kFrames, kRate, period * 1e3);
      std::printf("  after the command returned: median %.3f ms, 99th %.3f ms, longest %.3f ms\n", at(0.5) * 1e3,
                  at(0.99) * 1e3, at(1.0) * 1e3);
      std::printf("  later than a period: %d, never heard: %d (goal: none)  %s\n", late, unheard,
                  late == 0 && unheard == 0 ? "met" : "NOT met");
      met = late == 0 && unheard == 0;
      pane->SetManager(nullptr);
    }
  }
  previewer->DoCommand(kAEPreviewerCmd_Deactivate, nullptr);
  preview.Close();
  previewer->Release(nullptr);
  effect->Release(nullptr);
  player->Release(nullptr);
  return met;
}

using effect_panes_bench::Fastest;

// 2. Returns whether the sheet opened within twice QUiLoader's time.
bool SheetBesideUiLoader() {
  const Rect content{60, 80, 700, 980};
  WindowRef parent = nullptr;
  CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &parent);
  CCommandHandler handler;
  auto* effect = new CEfxNormalizeTo;
  CEfxNormalizeTo::NormalizeToPrms prms;
  prms.mPeakValue = 0.5;
  effect->Initialize(2, &prms);
  auto* previewer = new CAEPreviewer;
  auto* selection = new CAudioSelection(2, 0, 44100);
  auto* record = new CEPrmsProcessEffx;
  record->mAudioSelection = selection;
  record->mEffect = effect;
  ProcessEfxMsg message{0, 35, CFSTR("Change Gain"), 0, 0, 0, record};
  CXViewNibInfoID pane{kCXEfxNormalizeToPlaceholder, kCXEfxNormalizeToPane, CFSTR("CXEfxNormalizeToGUI"),
                       CFSTR("AudioEditor")};
  bool built = true;
  const double sheet = Fastest(5, 40, [&] {
    auto* dialog = new CXOffLineEfxPlugDLG(parent, &handler);
    record->mAudioSelection = selection;
    built = dialog->Initialize(&pane, effect, previewer, 0, 0, &message) == 0 && built;
    delete dialog;
  });

  const std::string nibs = std::string(TPH_BUNDLE_DIR) + "/Resources/Nibs/AudioEditor/";
  QUiLoader loader;
  // The loader's notes on the program's own classes (made as their Qt bases) are not wanted here.
  const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  const double loaded = Fastest(5, 40, [&] {
    for (const char* name : {"CXOffLineEfxPlugDLG.ui", "CXEfxNormalizeToGUI.ui"}) {
      QFile file(QString::fromStdString(nibs + name));
      file.open(QFile::ReadOnly);
      delete loader.load(&file);
    }
  });
  qInstallMessageHandler(before);
  std::printf("opening the sheet over the normalize pane: %.3f ms; QUiLoader, its two .ui files: %.3f ms\n",
              sheet * 1e3, loaded * 1e3);
  const double ratio = sheet / loaded;
  std::printf("  sheet / QUiLoader %.2f (goal: at most 2)  %s%s\n", ratio, ratio <= 2.0 ? "met" : "NOT met",
              built ? "" : " (the sheet was not built whole)");
  record->Release(nullptr);
  selection->Release(nullptr);
  previewer->Release(nullptr);
  effect->Release(nullptr);
  DisposeWindow(parent);
  return ratio <= 2.0 && built;
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  const bool sound = PaneChangeToSound();
  const bool sheet = SheetBesideUiLoader();
  TBShutDown();
  return sound && sheet ? 0 : 2;
}
