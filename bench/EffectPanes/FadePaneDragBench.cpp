// The Fade In pane's slider dragged at 60 Hz while the preview plays, headless. The Fade effect lies over a
// 10-minute selection of 44.1 kHz stereo (26,460,000 frames, the fade-in over all of it, as Fade In sets it
// before the sheet) and is previewed through the master bus of the system driver on a test device with a
// real-time clock (44.1 kHz, 256 frames). 600 steps of the drag, one every 1/60 s, down from the far end to 0
// and back:
// 1. Each step's main-thread work timed whole: the slider's value message to the pane, the pane's 155 to the
//    effect, the effect's new stages and the echo back to the slider and its number field; beside it, in the
//    same tick, QWidget::repaint of that slider and that field (the floor). Goal: every step at most 2 times
//    the floor (the median floor of the run); the median and the longest step are printed as ratios.
// 2. The render cycles the preview lost to the envelope's lock over the 600 steps: a cycle the effect
//    skipped because a change held the lock (3290), answered with another failure, or covered fewer frames
//    than it was given (the rest dry). Goal: none.
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "EffectPanes/PreviewOnTestDevice.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXEfxSingleFadeGUI.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/TBHost.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = 44100.0;
constexpr UInt32 kFrames = 256;
constexpr UInt32 kSelection = 26460000;  // 10 minutes
constexpr int kSteps = 600;
constexpr double kTick = 1.0 / 60.0;

double Seconds(Clock::time_point inFrom, Clock::time_point inTo) {
  return std::chrono::duration<double>(inTo - inFrom).count();
}

// The Fade effect that counts, on the render thread, the cycles it lost while counting is on, and times
// its fade-in setter on the main thread.
class CountedFade : public CEfxInOutGain {
public:
  using CEfxInOutGain::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outDelivered, UInt8 inMix, float inRate, UInt8 inAsync) override {
    UInt32 delivered = 0;
    const SInt16 result = CEfxInOutGain::ProcessAudioBuffers(inPosition, inBuffers, outBuffers, inChannels, inFrames,
                                                             &delivered, inMix, inRate, inAsync);
    if (outDelivered != nullptr) *outDelivered = delivered;
    if (mCounting.load(std::memory_order_acquire) && inFrames > 0) {
      mCycles.fetch_add(1, std::memory_order_relaxed);
      if (result == kResultLockedSkipped)
        mLocked.fetch_add(1, std::memory_order_relaxed);
      else if (result != 0)
        mFailed.fetch_add(1, std::memory_order_relaxed);
      else if (delivered < inFrames)
        mShort.fetch_add(1, std::memory_order_relaxed);
    }
    return result;
  }
  SInt16 DoSetFadeIn(const SetEfxInOutFadeMsg* inMessage) override {
    const Clock::time_point start = Clock::now();
    const SInt16 result = CEfxInOutGain::DoSetFadeIn(inMessage);
    mSetterSeconds += Seconds(start, Clock::now());
    return result;
  }

  std::atomic<bool> mCounting{false};
  std::atomic<UInt64> mCycles{0}, mLocked{0}, mFailed{0}, mShort{0};
  double mSetterSeconds = 0.0;  // main thread
};

double At(std::vector<double> inValues, double inShare) {
  if (inValues.empty()) return 0.0;
  std::sort(inValues.begin(), inValues.end());
  return inValues[size_t(inShare * double(inValues.size() - 1))];
}

// Returns whether both goals were met.
bool DragWhilePreviewing() {
  PreviewOnTestDevice preview(kRate, kFrames);
  if (!preview.IsOpen()) return false;
  auto* player = new tph::test::FramePlayer(float(kRate), 2, 0, kSelection);
  auto* effect = new CountedFade;
  const CAudioSelection selection(2, 0, kSelection);
  bool met = effect->Initialize(UInt32(kRate), &selection, 0.0f, 1.0f, 1.0f) == 0;
  CEfxInOutGain::SetEfxInOutFadeMsg whole{2, 0, kSelection};
  met = met && effect->DoCommand(kFadeCmd_SetFadeIn, &whole) == 0;  // as Fade In sets it before the sheet
  UInt8 on = 1;
  effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  auto* previewer = new CAEPreviewer;
  previewer->Initialize(player, effect, 2);
  previewer->DoCommand(kAEPreviewerCmd_Activate, nullptr);
  previewer->DoCommand(kTransportCmd_PlayForward, nullptr);

  {
    CXWindow window(CFSTR("AudioEditor"), CFSTR("CXEfxFadeInGUI"));
    ControlRef placeholder = window.FindControlByID(kCXEfxFadeInPlaceholder, kCXEfxFadeInPane);
    const CXEffectPane* table = CXEffectPanes::Find(kCXEfxFadeInPlaceholder);
    CXEfxFadeInGUI* pane = nullptr;
    if (placeholder != nullptr && table != nullptr) {
      SInt32 error = 0;
      pane = dynamic_cast<CXEfxFadeInGUI*>(table->create(placeholder, nullptr, &error));
    }
    CXStandardSlider* slider = pane != nullptr ? pane->GetFadeInSlider() : nullptr;
    if (slider == nullptr || slider->GetValueField() == nullptr || !met) {
      std::fprintf(stderr, "the pane, its slider or its field was not made\n");
      met = false;
    } else {
      pane->SetManager(effect);
      window.Show();  // shown on the offscreen platform, so that a repaint paints
      QApplication::processEvents();
      QWidget* sliderWidget = platform::toolbox::WidgetOf(slider->GetViewRef());
      QWidget* fieldWidget = platform::toolbox::WidgetOf(slider->GetValueField()->GetViewRef());
      if (sliderWidget == nullptr || fieldWidget == nullptr || !sliderWidget->isVisible() || !fieldWidget->isVisible())
        std::fprintf(stderr, "the slider or its field is not shown: the floor paints nothing\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the preview under way

      std::vector<double> steps, floors;
      int unheard = 0;
      effect->mCounting.store(true, std::memory_order_release);
      Clock::time_point next = Clock::now();
      for (int i = 0; i < kSteps; ++i) {
        // down from the far end to 0, then back up
        const int half = kSteps / 2;
        const double position = i < half ? 1.0 - double(i + 1) / half : double(i + 1 - half) / half;
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kTick));
        std::this_thread::sleep_until(next);

        const Clock::time_point start = Clock::now();
        slider->BroadcastValue(position);
        const Clock::time_point stepped = Clock::now();
        sliderWidget->repaint();
        fieldWidget->repaint();
        const Clock::time_point painted = Clock::now();
        steps.push_back(Seconds(start, stepped));
        floors.push_back(Seconds(stepped, painted));
        if (std::fabs(slider->GetSliderNormValue() - position) > 1e-6) ++unheard;
        QApplication::processEvents();  // what the event loop does between two moves, untimed
      }
      effect->mCounting.store(false, std::memory_order_release);

      const double floor = At(floors, 0.5);
      const double median = At(steps, 0.5), longest = At(steps, 1.0);
      std::printf("Fade In slider dragged at 60 Hz over %u frames (44.1 kHz stereo) while previewing, %d steps\n",
                  kSelection, kSteps);
      std::printf("  step (message, 155, new stages, echo): median %.1f us, 99th %.1f us, longest %.1f us; the "
                  "effect's setter alone %.1f us a step on average\n",
                  median * 1e6, At(steps, 0.99) * 1e6, longest * 1e6, effect->mSetterSeconds / kSteps * 1e6);
      std::printf("  repaint of the slider and its field (the floor): median %.1f us, longest %.1f us\n", floor * 1e6,
                  At(floors, 1.0) * 1e6);
      const double medianRatio = median / floor, longestRatio = longest / floor;
      const bool fast = longestRatio <= 2.0;
      std::printf("  step / floor: median %.2f, longest %.2f (goal: every step at most 2)  %s\n", medianRatio,
                  longestRatio, fast ? "PASS" : "FAIL");
      if (unheard != 0) std::printf("  steps whose echo did not reach the slider: %d\n", unheard);
      const UInt64 lost = effect->mLocked + effect->mFailed + effect->mShort;
      std::printf("  render cycles lost over the steps: %llu of %llu (3290 %llu, other failures %llu, part dry %llu; "
                  "goal: 0)  %s\n",
                  (unsigned long long)lost, (unsigned long long)effect->mCycles.load(),
                  (unsigned long long)effect->mLocked.load(), (unsigned long long)effect->mFailed.load(),
                  (unsigned long long)effect->mShort.load(), lost == 0 ? "PASS" : "FAIL");
      met = fast && lost == 0 && unheard == 0;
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

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  const bool met = DragWhilePreviewing();
  TBShutDown();
  return met ? 0 : 2;
}
