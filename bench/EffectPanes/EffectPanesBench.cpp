// The offline-effect sheet, headless. 1. A pane change to sound: the normalize effect previewed through the
// master bus of the system driver on a test device with a real-time clock (48 kHz, 256 frames); 1000 moves
// of the normalize pane's slider at random instants, each timed from the slider's message to the start of
// the first render cycle whose output carries the new gain. Goal: every move heard at most one period
// (measured in the same run) after the command returned. 2. Opening the sheet over the normalize pane
// (made from the bundle's nib "AudioEditor", filled, deleted) beside QUiLoader loading the sheet's and the
// pane's .ui files into widgets, the fastest of several rounds of each in the same run. Goal: at most 2 times.
// 3. The preview through the frequency shifter at its largest grain (17 blocks of 512 frames at 44.1 kHz),
// set through its pane, on a test device with a real-time clock: the render cycle's time (the device's own
// timing of each cycle) against the period measured in the same run. Goal: at most half the period.
// 4. One edit of the time stretcher's pane (a new length typed in frames: 142 to the stretcher, its echo, the
// ratio slider and the three other fields set without messages) beside QWidget::repaint of those four controls,
// the fastest of several rounds of each in the same run. Goal: at most 2 times.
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

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Objects/CCommandHandler.h"
#include "Editor/Sheets/ProcessEfxMsg.h"
#include "AudioFiles/CEditParameters.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "EffectPanes/FastestRound.h"
#include "EffectPanes/PreviewOnTestDevice.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Effects/Previewers/PreviewerTestSupport.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Effects/CXEfxRTFreqShifterGUI.h"
#include "GUI/Effects/CXEfxRTTimeStretcherGUI.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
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

// The previewer playing a stereo player of endless frames at the rate through the effect.
CAEPreviewer* StartPreview(CAudioEffect* inEffect, double inRate, tph::test::FramePlayer** outPlayer) {
  *outPlayer = new tph::test::FramePlayer(float(inRate), 2, 0, 1u << 30);
  CAEPreviewer::SetAuxBus(tph::test::TestAuxBus());  // the master bus's auxiliary list, as the shell hands it over
  auto* previewer = new CAEPreviewer;
  previewer->Initialize(*outPlayer, inEffect, 2);
  previewer->DoCommand(kAEPreviewerCmd_Activate, nullptr);
  previewer->DoCommand(kTransportCmd_PlayForward, nullptr);
  return previewer;
}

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
  auto* effect = new TimedNormalize;
  CEfxNormalizeTo::NormalizeToPrms prms;
  prms.mPeakValue = 0.5;
  effect->Initialize(2, &prms);
  tph::test::FramePlayer* player = nullptr;
  CAEPreviewer* previewer = StartPreview(effect, kRate, &player);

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

// 3. Returns whether the render cycle took at most half the period.
bool ShifterPreviewCycle() {
  constexpr double kShifterRate = 44100.0;
  constexpr UInt32 kBlock = 512;
  AudioTest::ResetForTests();
  // the router's driver gives the shifter its blocks
  PreviewOnTestDevice preview(kShifterRate, kBlock, PreviewOnTestDevice::Driver::kRouters);
  if (!preview.IsOpen()) return false;
  AudioTestDevice* device = &preview.Device();
  auto* effect = new CEfxRTFreqShifter;
  bool met = effect->Initialize(float(kShifterRate)) == 0;
  tph::test::FramePlayer* player = nullptr;
  CAEPreviewer* previewer = StartPreview(effect, kShifterRate, &player);
  {
    CXWindow window(CFSTR("AudioEditor"), CFSTR("CXEfxRTFreqShifterGUI"));
    ControlRef placeholder = window.FindControlByID(kCXEfxRTFreqShifterKind, kCXEfxRTFreqShifterPane);
    const CXEffectPane* table = CXEffectPanes::Find(kCXEfxRTFreqShifterKind);
    SInt32 error = 0;
    auto* pane = placeholder != nullptr && table != nullptr
                     ? dynamic_cast<CXEfxRTFreqShifterGUI*>(table->create(placeholder, nullptr, &error))
                     : nullptr;
    if (pane == nullptr || pane->SetManager(effect) != 0 || pane->GetGrainSlider() == nullptr ||
        pane->GetRatioSlider() == nullptr) {
      std::fprintf(stderr, "the shifter's pane was not made\n");
      met = false;
    } else {
      // the user's moves: the grain slider to its end, the ratio to a fifth up
      SliderValueMsg grain{1.0, pane->GetGrainSlider()->Norm2TableValue(1.0), 0};
      pane->ListenToMessageFromController(kCXEfxFreqShiftGrainSlider, &grain);
      SliderValueMsg ratio{0.75, pane->GetRatioSlider()->Norm2TableValue(0.75), 0};
      pane->ListenToMessageFromController(kCXEfxFreqShiftRatioSlider, &ratio);
      const double grainBlocks = effect->GetGrainSize();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const AudioTestDevice::Stats before = device->GetStats();
      const AudioTest::DeviceStats timedBefore = AudioTest::GetDeviceStats(device->ID());
      const Clock::time_point start = Clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(3));
      const AudioTestDevice::Stats after = device->GetStats();
      const AudioTest::DeviceStats timed = AudioTest::GetDeviceStats(device->ID());
      const double elapsed = Seconds(start, Clock::now());
      const UInt64 cycles = timed.cycles - timedBefore.cycles;
      const double period = cycles > 0 ? elapsed / double(cycles) : 0.0;
      const double mean =
          cycles > 0 ? double(timed.totalCycleNanoseconds - timedBefore.totalCycleNanoseconds) * 1e-9 / double(cycles)
                     : 0.0;
      const double longest = double(timed.longestCycleNanoseconds) * 1e-9;  // since the device started
      const bool silent = after.silentCycles > before.silentCycles + cycles / 10;
      const double meanRatio = period > 0 ? mean / period : 0.0;
      const double longestRatio = period > 0 ? longest / period : 0.0;
      met = met && cycles > 0 && grainBlocks == effect->GetMaxGrainSize() && !silent && meanRatio <= 0.5;
      std::printf("the frequency shifter's preview, grain %.0f of %.0f blocks of %u frames at %.0f Hz, ratio %.2f\n",
                  grainBlocks, effect->GetMaxGrainSize(), kBlock, kShifterRate, effect->GetPitchChangeRatio());
      std::printf("  %llu cycles, period %.3f ms measured; cycle mean %.3f ms, longest %.3f ms\n",
                  static_cast<unsigned long long>(cycles), period * 1e3, mean * 1e3, longest * 1e3);
      std::printf("  cycle / period: mean %.3f, longest %.3f (goal: at most 0.5)  %s%s\n", meanRatio, longestRatio,
                  met ? "PASS" : "FAIL", silent ? " (the output was silent)" : "");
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

// 4. Returns whether an edit of the time stretcher's pane took at most twice the repaint of its four controls.
bool StretcherEditBesideRepaint() {
  // The stretcher counts its grains in the output block of the router's driver: the system driver on a test
  // device of 512 frames.
  PreviewOnTestDevice preview(44100.0, 512, PreviewOnTestDevice::Driver::kRouters, AudioClock::Manual);
  if (!preview.IsOpen()) return false;
  auto* effect = new CEfxRTTimeStretcher;
  bool met = false;
  if (effect->Initialize(441000, 44100, 0.0f) != 0) {
    std::fprintf(stderr, "the stretcher was not set up\n");
  } else {
    CXWindow window(CFSTR("AudioEditor"), CFSTR("CXEfxRTTimeStretcherGUI"));
    ControlRef placeholder = window.FindControlByID(kCXEfxRTTimeStretcherKind, kCXEfxRTTimeStretcherPane);
    const CXEffectPane* table = CXEffectPanes::Find(kCXEfxRTTimeStretcherKind);
    SInt32 error = 0;
    auto* pane = placeholder != nullptr && table != nullptr
                     ? dynamic_cast<CXEfxRTTimeStretcherGUI*>(table->create(placeholder, nullptr, &error))
                     : nullptr;
    if (pane == nullptr || pane->SetManager(effect) != 0) {
      std::fprintf(stderr, "the pane was not made\n");
    } else {
      window.Show();
      for (int i = 0; i < 10; ++i) QApplication::processEvents();  // shown and exposed: repaint paints
      CXEditNumCntrl* frames = pane->GetNewFramesField();
      const QWidget* none = nullptr;
      QWidget* widgets[] = {platform::toolbox::WidgetOf(pane->GetRatioSlider()->GetViewRef()),
                            platform::toolbox::WidgetOf(frames->GetViewRef()),
                            platform::toolbox::WidgetOf(pane->GetNewTimeField()->GetViewRef()),
                            platform::toolbox::WidgetOf(pane->GetNewTempoField()->GetViewRef())};
      bool whole = std::find(std::begin(widgets), std::end(widgets), none) == std::end(widgets);
      // Each edit another length: 294,000 to 882,000 frames, the ratio 1.5 to 0.5.
      SInt32 next = 0;
      const double edit = Fastest(5, 400, [&] {
        frames->SetValue(SInt32(294000 + (next++ % 1000) * 588), 0);
        frames->BroadcastValueMessage();
      });
      const double shownRatio = pane->GetRatioSlider()->GetSliderTableValue();
      whole = whole && std::fabs(shownRatio - effect->GetTimeStretchingRatio()) < 1e-9;
      const double repaint = !whole ? 1.0 : Fastest(5, 400, [&] {
        for (QWidget* widget : widgets) widget->repaint();
      });
      const double ratio = edit / repaint;
      std::printf("an edit of the time stretcher's pane (new frames typed): %.4f ms; QWidget::repaint of its four "
                  "controls: %.4f ms\n", edit * 1e3, repaint * 1e3);
      std::printf("  edit / repaint %.2f (goal: at most 2)  %s%s\n", ratio, ratio <= 2.0 ? "PASS" : "FAIL",
                  whole ? "" : " (a control or the echo was missing)");
      met = ratio <= 2.0 && whole;
      pane->SetManager(nullptr);
    }
  }
  effect->Release(nullptr);
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  const bool sound = PaneChangeToSound();
  const bool sheet = SheetBesideUiLoader();
  const bool shifter = ShifterPreviewCycle();
  const bool stretcher = StretcherEditBesideRepaint();
  TBShutDown();
  return sound && sheet && shifter && stretcher ? 0 : 2;
}
