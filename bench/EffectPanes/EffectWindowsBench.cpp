// The generic parameter window, headless. 1. The window of a scripted Audio Unit of 128 parameters built
// (128 rows made from the row template of the bundle's nib "Effx", each filled from the unit, then the
// window deleted) beside QUiLoader loading the row template's .ui file 128 times, the fastest of several
// rounds of each in the same run. Goal: at most 1.5 times. 2. One row's slider moved (command 130 to the
// unit, its value text read back and drawn) beside QWidget::repaint of that row, the median of many moves.
// Goal: at most 2 times. The row moved is the middle one of those the window shows (a row scrolled out of
// sight paints nothing either way). Beside it the move's parts one by one.
#include <QApplication>
#include <QFile>
#include <QUiLoader>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "EffectPanes/FastestRound.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Effects/CXEffectText.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/TBHost.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kParameters = 128;
constexpr int kMoves = 400;

double Seconds(Clock::time_point inFrom, Clock::time_point inTo) {
  return std::chrono::duration<double>(inTo - inFrom).count();
}

using effect_panes_bench::Fastest;

double Median(std::vector<double> inValues) {
  if (inValues.empty()) return 0;
  std::sort(inValues.begin(), inValues.end());
  return inValues[inValues.size() / 2];
}

CAUPlugIn* LoadScriptedUnit() {
  platform::au::UnitSpec spec;
  for (int i = 0; i < kParameters; ++i)
    spec.parameters.push_back({AudioUnitParameterID(i), "Parameter " + std::to_string(i + 1),
                               kAudioUnitParameterUnit_Generic, 0.0f, 1.0f, float(i) / kParameters});
  const ComponentDescription description{kAudioUnitType_Effect, 'p128', 'Bnch', 0, 0};
  AUTesting::RegisterScriptedUnit(description, "Bench: 128 Parameters", spec);
  auto* unit = new CAUPlugIn;
  if (unit->Load(&description, 44100.0f, kEffectTypeEffect) != 0) {
    unit->Release(nullptr);
    return nullptr;
  }
  return unit;
}

// The index of the middle one of the rows the window shows whole, or -1.
int ShownMiddleRow(const std::vector<CXAudioEffectParamGUI*>& inRows) {
  std::vector<int> shown;
  for (size_t i = 0; i < inRows.size(); ++i) {
    QWidget* widget = inRows[i] != nullptr ? platform::toolbox::WidgetOf(inRows[i]->GetViewRef()) : nullptr;
    if (widget != nullptr && widget->visibleRegion().boundingRect() == widget->rect()) shown.push_back(int(i));
  }
  return shown.empty() ? -1 : shown[shown.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  CAUPlugIn* unit = LoadScriptedUnit();
  if (unit == nullptr) {
    std::fprintf(stderr, "the scripted unit did not load\n");
    TBShutDown();
    return 1;
  }
  bool whole = true;
  const double built = Fastest(5, 4, [&] {
    CXAUPlugInNoEditorDLG window;
    whole = window.SetManager(unit) == 0 && window.GetRows().size() == size_t(kParameters) && whole;
  });

  const std::string nib = std::string(TPH_BUNDLE_DIR) + "/Resources/Nibs/Effx/CXAudioEffectParamGUI.ui";
  QUiLoader loader;
  const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  const double loaded = Fastest(5, 4, [&] {
    for (int i = 0; i < kParameters; ++i) {
      QFile file(QString::fromStdString(nib));
      file.open(QFile::ReadOnly);
      delete loader.load(&file);
    }
  });
  qInstallMessageHandler(before);
  const double buildRatio = built / loaded;
  std::printf("the generic window of %d parameters: %.3f ms; QUiLoader, the row template %d times: %.3f ms\n",
              kParameters, built * 1e3, kParameters, loaded * 1e3);
  std::printf("  window / QUiLoader %.2f (goal: at most 1.5)  %s%s\n", buildRatio, buildRatio <= 1.5 ? "met" : "NOT met",
              whole ? "" : " (the window was not built whole)");

  double moveRatio = 1e9;
  {
    CXAUPlugInNoEditorDLG window;
    window.SetManager(unit);
    window.Show();
    QApplication::processEvents();
    // The middle one of the rows the window shows: a row scrolled out of sight paints nothing, neither
    // when its value changes nor when it is repainted.
    const int moved = ShownMiddleRow(window.GetRows());
    CXAudioEffectParamGUI* row = moved >= 0 ? window.GetRows()[size_t(moved)] : nullptr;
    QWidget* rowWidget = row != nullptr ? platform::toolbox::WidgetOf(row->GetViewRef()) : nullptr;
    if (rowWidget == nullptr || row->GetValueText() == nullptr) {
      std::fprintf(stderr, "no row is shown whole, or its widget is missing\n");
    } else {
      std::vector<double> moves, floors;
      for (int i = 0; i < kMoves; ++i) {
        SliderValueMsg message{double(i % 100) / 100.0, 0.0, 0};
        const Clock::time_point start = Clock::now();
        row->ListenToMessageFromController(kCXParamRowSlider, &message);
        row->GetValueText()->DrawNow();
        const Clock::time_point moved = Clock::now();
        rowWidget->repaint();
        const Clock::time_point painted = Clock::now();
        moves.push_back(Seconds(start, moved));
        floors.push_back(Seconds(moved, painted));
        QApplication::processEvents();
      }
      // The move's parts one by one, the value text's own drawing the least a move that shows its text can
      // cost.
      std::vector<double> commands, reads, texts, draws;
      for (int i = 0; i < kMoves; ++i) {
        CAudioEffect::SetParameterMsg message{moved, float(i % 100) / 100.0f};
        const Clock::time_point start = Clock::now();
        unit->DoCommand(kAudioEffectCmd_SetParameter, &message);
        const Clock::time_point commanded = Clock::now();
        Str255 display{};
        unit->GetParameterDisplay(moved, display);
        const Clock::time_point read = Clock::now();
        CFStringRef text = CXCopyEffectText(display);
        row->GetValueText()->SetDescriptor(text);
        CFRelease(text);
        const Clock::time_point set = Clock::now();
        row->GetValueText()->DrawNow();
        const Clock::time_point drawn = Clock::now();
        commands.push_back(Seconds(start, commanded));
        reads.push_back(Seconds(commanded, read));
        texts.push_back(Seconds(read, set));
        draws.push_back(Seconds(set, drawn));
        QApplication::processEvents();
      }
      std::printf("  its parts (medians): command 130 %.2f us, value text read %.2f us, text set %.2f us, value text "
                  "drawn %.2f us\n",
                  Median(commands) * 1e6, Median(reads) * 1e6, Median(texts) * 1e6, Median(draws) * 1e6);
      std::printf("  the value text drawn alone %.2f us, the row's repaint %.2f us; move / value text %.2f\n",
                  Median(draws) * 1e6, Median(floors) * 1e6, Median(moves) / Median(draws));
      moveRatio = Median(moves) / Median(floors);
      std::printf("one row's slider moved (row %d, the middle one shown; 130, value text read back and drawn): median %.1f "
                  "us; repaint of the row: median %.1f us\n",
                  moved, Median(moves) * 1e6, Median(floors) * 1e6);
      std::printf("  move / repaint %.2f (goal: at most 2)  %s\n", moveRatio, moveRatio <= 2.0 ? "met" : "NOT met");
    }
  }
  unit->Release(nullptr);
  AUTesting::Reset();
  TBShutDown();
  return buildRatio <= 1.5 && whole && moveRatio <= 2.0 ? 0 : 2;
}
