// The audio device dialog, offscreen, on 16 test devices of four input and four output streams each: made
// from the bundle's nib, its view bound to the system driver (every menu and text filled), shown and drawn
// once, then unbound and deleted; against a QDialog of 13 QComboBoxes filled with the very texts the
// dialog's 13 pop-ups hold, shown and drawn once, in the same run. Each pass ends with the events its
// window posted handled, as the program's loop would.
//
// Drawn: a window shown is painted when the window system exposes it, which the program's (modal) loop
// delivers first; each pass delivers it before hiding the window. (A repaint asked before it draws
// nothing, since the window is not exposed yet.) The two Unpainted rows make, show, hide and release the
// same two windows without that paint: what is ours beside Qt's painting.
//
// Beside them, what Qt itself takes for the window's own widgets: the nib's 46 labels, pop-ups (filled with
// the same texts), check boxes, buttons and panes made directly at their places in a QDialog, shown and drawn
// (the file read once before the runs).
//
// The goal: the dialog in at most 2 times the time of the plain one. After the runs a line gives the ratio.
// --benchmark_repetitions=N steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWindow>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "GUI/Mixer/CXCoreAudioDriverDLG.h"
#include "GUI/Mixer/CXCoreAudioDriverGUI.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr SInt32 kPopups[] = {3000, 2001, 2101, 3001, 3002, 3007, 3008, 3009, 3101, 3102, 3107, 3108, 3109};

CCoreAudioDriver* gDriver = nullptr;
std::vector<std::vector<std::string>> gTexts;  // the items of each pop-up, as the dialog shows them

std::string UTF8(CFStringRef inText) {
  char bytes[1024] = {};
  if (inText != nullptr) CFStringGetCString(inText, bytes, sizeof bytes, kCFStringEncodingUTF8);
  return bytes;
}

// A window just shown is drawn when the window system exposes it: its expose delivered, as the program's
// (modal) loop does first, paints it into its backing store. False when no shown window was exposed (then
// nothing was drawn).
bool FirstPaint(bool inPaint) {
  if (!inPaint) return true;
  QCoreApplication::processEvents();
  const QWindowList windows = QGuiApplication::topLevelWindows();
  return std::any_of(windows.begin(), windows.end(), [](const QWindow* inWindow) {
    return inWindow->isVisible() && inWindow->isExposed();
  });
}

// The dialog made and bound; null when it could not be.
std::unique_ptr<CXCoreAudioDriverDLG> MakeDialog() {
  auto dialog = std::make_unique<CXCoreAudioDriverDLG>();
  if (dialog->GetWindowRef() == nullptr || dialog->FinishCreate() != noErr || dialog->GetDeviceView() == nullptr)
    return nullptr;
  dialog->GetDeviceView()->CManagerGUI::SetManager(gDriver);
  return dialog;
}

void KeepTexts() {
  std::unique_ptr<CXCoreAudioDriverDLG> dialog = MakeDialog();
  if (dialog == nullptr) return;
  for (SInt32 id : kPopups) {
    std::vector<std::string> items;
    if (CXPopupMenuController* popup = dialog->GetDeviceView()->GetPopup(id); popup != nullptr && popup->GetMacMenuH()) {
      MenuRef menu = popup->GetMacMenuH();
      for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
        CFStringRef text = nullptr;
        CopyMenuItemTextAsCFString(menu, i, &text);
        items.push_back(UTF8(text));
        if (text != nullptr) CFRelease(text);
      }
    }
    gTexts.push_back(std::move(items));
  }
  dialog->GetDeviceView()->CManagerGUI::SetManager(nullptr);
}

void OurDialog(benchmark::State& state, bool inPaint) {
  for (auto _ : state) {
    std::unique_ptr<CXCoreAudioDriverDLG> dialog = MakeDialog();
    if (dialog == nullptr) {
      state.SkipWithError("the dialog was not made");
      break;
    }
    dialog->Show();
    if (!FirstPaint(inPaint)) {
      state.SkipWithError("the dialog was not drawn");
      break;
    }
    dialog->Hide();
    dialog->GetDeviceView()->CManagerGUI::SetManager(nullptr);
    dialog.reset();
    // What the window posted goes before the next one: no queue grows from one pass to the next.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The same window read from the same nib alone, shown and drawn: what the toolbox costs before the view.
void BareNib(benchmark::State& state) {
  for (auto _ : state) {
    IBNibRef nib = nullptr;
    WindowRef window = nullptr;
    if (CreateNibReference(CFSTR("ApplicationDLGs"), &nib) == noErr) {
      CreateWindowFromNib(nib, CFSTR("CXCoreAudioDriverDLG"), &window);
      DisposeNibReference(nib);
    }
    if (window == nullptr) {
      state.SkipWithError("the nib did not load");
      break;
    }
    ShowWindow(window);
    if (!FirstPaint(true)) {
      state.SkipWithError("the window was not drawn");
      break;
    }
    DisposeWindow(window);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A plain dialog shown, drawn, hidden and deleted, with the events its window posted handled; false when
// it was not drawn.
bool ShowDrawAndDelete(std::unique_ptr<QDialog> inDialog, bool inPaint = true) {
  inDialog->show();
  const bool drawn = FirstPaint(inPaint);
  inDialog->hide();
  inDialog.reset();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return drawn;
}

// A widget of the nib's window as the file places it.
struct NibWidget {
  QString className;
  QRect geometry;
  QString text;
  int popup = -1;  // the pop-up's place in kPopups, -1 for other widgets
};
std::vector<NibWidget> gNibWidgets;

// The window's widgets from its file (the top-level widget's children, in order).
bool ReadNibWidgets(const QString& inPath) {
  QFile file(inPath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  int depth = 0;
  NibWidget* current = nullptr;
  QString property;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == QLatin1String("widget") && ++depth == 2) {
        gNibWidgets.push_back({xml.attributes().value(QLatin1String("class")).toString(), {}, {}, -1});
        current = &gNibWidgets.back();
      } else if (xml.name() == QLatin1String("widget")) {
        current = nullptr;
      } else if (current != nullptr && xml.name() == QLatin1String("property")) {
        property = xml.attributes().value(QLatin1String("name")).toString();
      } else if (current != nullptr && property == QLatin1String("geometry") && xml.name() != QLatin1String("rect")) {
        const QString part = xml.name().toString();
        const int value = xml.readElementText().toInt();
        if (part == QLatin1String("x")) current->geometry.moveLeft(value);
        if (part == QLatin1String("y")) current->geometry.moveTop(value);
        if (part == QLatin1String("width")) current->geometry.setWidth(value);
        if (part == QLatin1String("height")) current->geometry.setHeight(value);
      } else if (current != nullptr && property == QLatin1String("text") && xml.name() == QLatin1String("string")) {
        current->text = xml.readElementText();
      } else if (current != nullptr && property == QLatin1String("tbID") && xml.name() == QLatin1String("number")) {
        const int id = xml.readElementText().toInt();
        for (size_t i = 0; i < std::size(kPopups); ++i)
          if (kPopups[i] == id && current->className == QLatin1String("QComboBox")) current->popup = int(i);
      }
    } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("widget")) {
      --depth;
      current = nullptr;
    }
  }
  return !xml.hasError() && !gNibWidgets.empty();
}

void QtWidgetsOfTheWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto dialog = std::make_unique<QDialog>();
    dialog->resize(640, 480);
    for (const NibWidget& each : gNibWidgets) {
      QWidget* widget = nullptr;
      if (each.className == QLatin1String("QLabel")) {
        widget = new QLabel(each.text, dialog.get());
      } else if (each.className == QLatin1String("QComboBox")) {
        auto* box = new QComboBox(dialog.get());
        if (each.popup >= 0 && size_t(each.popup) < gTexts.size())
          for (const std::string& item : gTexts[size_t(each.popup)]) box->addItem(QString::fromStdString(item));
        widget = box;
      } else if (each.className == QLatin1String("QCheckBox")) {
        widget = new QCheckBox(each.text, dialog.get());
      } else if (each.className == QLatin1String("QPushButton")) {
        widget = new QPushButton(each.text, dialog.get());
      } else {
        widget = new QWidget(dialog.get());
      }
      widget->setGeometry(each.geometry);
    }
    if (!ShowDrawAndDelete(std::move(dialog))) {
      state.SkipWithError("the dialog was not drawn");
      break;
    }
  }
}

std::unique_ptr<QDialog> MakePlainDialog() {
  auto dialog = std::make_unique<QDialog>();
  dialog->resize(640, 480);
  int y = 8;
  for (const std::vector<std::string>& items : gTexts) {
    auto* box = new QComboBox(dialog.get());
    box->setGeometry(8, y, 300, 26);
    y += 28;
    for (const std::string& item : items) box->addItem(QString::fromStdString(item));
  }
  return dialog;
}

void PlainDialog(benchmark::State& state, bool inPaint) {
  for (auto _ : state) {
    if (!ShowDrawAndDelete(MakePlainDialog(), inPaint)) {
      state.SkipWithError("the dialog was not drawn");
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  AudioLayer::Options options;
  options.portAudio = false;
  options.listNullDevice = false;
  AudioLayer::Configure(options);
  std::vector<std::shared_ptr<AudioTestDevice>> devices;
  for (int n = 1; n <= 16; ++n)
    devices.push_back(AudioTestDevice::Create({.name = "Bench Card " + std::to_string(n),
                                                          .inputStreams = {2, 2, 2, 2},
                                                          .outputStreams = {2, 2, 2, 2},
                                                          .rates = {44100.0, 48000.0, 88200.0, 96000.0}}));
  AudioTest::SetDefaultDevices(devices.front()->ID(), devices.front()->ID());
  AudioTest::DrainNotifications();
  auto* driver = new CCoreAudioDriver;
  if (driver->DoCommand(kAudioDriverCmd_Open, nullptr) != 0) {
    std::fprintf(stderr, "the driver did not open\n");
    return 1;
  }
  gDriver = driver;
  KeepTexts();
  // The program has drawn its windows long before it opens this one: the fonts and the style's first
  // loads are done before the runs, in none of them.
  if (!ShowDrawAndDelete(MakePlainDialog())) {
    std::fprintf(stderr, "a shown window was not drawn\n");
    return 1;
  }
  size_t items = 0;
  for (const auto& texts : gTexts) items += texts.size();
  std::printf("the dialog's 13 pop-ups hold %zu items\n", items);
  if (!ReadNibWidgets(QString::fromStdString(TBNibRoot() + "/ApplicationDLGs/CXCoreAudioDriverDLG.ui"))) {
    std::fprintf(stderr, "the dialog's nib file was not read\n");
    return 1;
  }
  benchmark::RegisterBenchmark("Plain/QDialog13Combos", PlainDialog, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Qt/TheWindowsWidgets", QtWidgetsOfTheWindow)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Nib/CXCoreAudioDriverDLG", BareNib)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Dialog/CXCoreAudioDriverDLG", OurDialog, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Unpainted/QDialog13Combos", PlainDialog, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Unpainted/CXCoreAudioDriverDLG", OurDialog, false)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double plain = reporter.Time("Plain/QDialog13Combos");
  const double ours = reporter.Time("Dialog/CXCoreAudioDriverDLG");
  const double nib = reporter.Time("Nib/CXCoreAudioDriverDLG");
  const double widgets = reporter.Time("Qt/TheWindowsWidgets");
  const double plainUnpainted = reporter.Time("Unpainted/QDialog13Combos");
  const double oursUnpainted = reporter.Time("Unpainted/CXCoreAudioDriverDLG");
  if (plainUnpainted > 0 && oursUnpainted > 0)
    std::printf("\nwithout the first paint: the device dialog / a QDialog of 13 combo boxes: %.2f; what painting takes: "
                "%.0f us of the dialog, %.0f us of the QDialog",
                oursUnpainted / plainUnpainted, ours - oursUnpainted, plain - plainUnpainted);
  if (plain > 0 && nib > 0) std::printf("\nits bare nib shown / a QDialog of 13 combo boxes: %.2f", nib / plain);
  if (widgets > 0 && ours > 0)
    std::printf("\nthe device dialog / Qt's own %zu widgets of its window made directly: %.2f (its bare nib: %.2f)",
                gNibWidgets.size(), ours / widgets, nib / widgets);
  if (plain > 0 && ours > 0)
    std::printf("\nthe device dialog to its first paint / a QDialog of 13 combo boxes (goal: at most 2): %.2f\n",
                ours / plain);
  benchmark::Shutdown();
  delete driver;
  devices.clear();
  AudioTest::ResetForTests();
  TBShutDown();
  return 0;
}
