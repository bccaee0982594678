// The audio device dialog, offscreen, on 16 test devices of four input and four output streams each: made
// from the bundle's nib, its view bound to the system driver (every menu and text filled), shown and drawn
// once, then unbound and deleted; against a QDialog of 13 QComboBoxes filled with the very texts the
// dialog's 13 pop-ups hold, shown and drawn once, in the same run. Each pass ends with the events its
// window posted handled, as the program's loop would.
//
// The goal: the dialog in at most 2 times the time of the plain one. After the runs a line gives the ratio.
// --benchmark_repetitions=N steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QString>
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

void OurDialog(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<CXCoreAudioDriverDLG> dialog = MakeDialog();
    if (dialog == nullptr) {
      state.SkipWithError("the dialog was not made");
      break;
    }
    dialog->Show();
    dialog->UpdateNow();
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
    HIViewRender(HIViewGetRoot(window));
    DisposeWindow(window);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void PlainDialog(benchmark::State& state) {
  for (auto _ : state) {
    auto dialog = std::make_unique<QDialog>();
    dialog->resize(640, 480);
    int y = 8;
    for (const std::vector<std::string>& items : gTexts) {
      auto* box = new QComboBox(dialog.get());
      box->setGeometry(8, y, 300, 26);
      y += 28;
      for (const std::string& item : items) box->addItem(QString::fromStdString(item));
    }
    dialog->show();
    dialog->repaint();
    dialog->hide();
    dialog.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
  size_t items = 0;
  for (const auto& texts : gTexts) items += texts.size();
  std::printf("the dialog's 13 pop-ups hold %zu items\n", items);
  benchmark::RegisterBenchmark("Plain/QDialog13Combos", PlainDialog)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Nib/CXCoreAudioDriverDLG", BareNib)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Dialog/CXCoreAudioDriverDLG", OurDialog)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double plain = reporter.Time("Plain/QDialog13Combos");
  const double ours = reporter.Time("Dialog/CXCoreAudioDriverDLG");
  const double nib = reporter.Time("Nib/CXCoreAudioDriverDLG");
  if (plain > 0 && nib > 0) std::printf("\nits bare nib shown / a QDialog of 13 combo boxes: %.2f", nib / plain);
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
