// One 30 Hz poll of the editor window while its file plays, offscreen: the editor window of the bundle's nib
// on a stereo file of a minute at 44.1 kHz, zoomed to 100 frames per pixel in the paged following mode, the
// playback position stepping between two places a poll's worth of frames (1470) apart inside the visible
// range in every run and repetition (the follow step runs, the view does not scroll), and what the move made dirty painted: the time display's
// main field, the playback panes of the waveform and the overview. Beside it, in the same run, QPainter
// filling the three time fields' rectangles and drawing two 1-px lines as high as the two views into an
// image of the window's size.
//
// The goal: a poll in at most 2 times the QPainter drawing's time, and the waveform never repainted whole by
// it. After the runs a table gives the ratio and the widest part of the waveform a poll repainted, and, for
// scale, what Qt's repaint of four small opaque widgets costs when each only fills itself (the widgets a
// poll repaints: the main field, the waveform's old column, the ruler's strip and its head).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AudioEngine/CAudioSample.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "Editor/Window/CXPlaybackPositionGUI.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace {

constexpr UInt32 kPollFrames = 1470;  // 1/30 s at 44.1 kHz

// The widest paint the waveform view received.
class PaintWatch : public QObject {
public:
  bool eventFilter(QObject*, QEvent* inEvent) override {
    if (inEvent->type() == QEvent::Paint) {
      widest = std::max(widest, static_cast<QPaintEvent*>(inEvent)->rect().width());
    }
    return false;
  }
  int widest = 0;
};

struct Scene {
  std::string folder;
  std::unique_ptr<CAudioSample> sample;
  std::unique_ptr<CXAudioFileEditorWnd> editor;
  PaintWatch watch;
  QWidget* waveform = nullptr;
  UInt32 start = 0;  // the position steps between start and start + kPollFrames, whatever the runs' lengths
  bool ahead = false;
  UInt32 position = 0;
  // The next poll's position: the other of the two.
  UInt32 Step() {
    ahead = !ahead;
    position = ahead ? start + kPollFrames : start;
    return position;
  }
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

bool MakeScene() {
  Scene& scene = TheScene();
  scene.folder = tph::bench::MakeBenchFolder("EditorPollBench");
  if (scene.folder.empty() || !tph::bench::MakeFactoryIn(scene.folder)) return false;
  const std::string path = scene.folder + "/minute.wav";
  if (!tph::bench::WriteToneWAVE(path, 44100, 44100 * 60)) return false;
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayClock);
  scene.sample = std::make_unique<CAudioSample>();
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return false;
  if (scene.sample->Initialize(&ref, 1, 7, 0, 8192, 0, nullptr) != 0) return false;
  TBSetNibRoot("");
  scene.editor = std::make_unique<CXAudioFileEditorWnd>(CFSTR("AudioFileEditor"), CFSTR("AudioEditor"), nullptr);
  if (scene.editor->GetWindowRef() == nullptr || scene.editor->Initialize(scene.sample.get()) != 0) return false;
  scene.editor->Show();
  CXAudioSampleScrollingGUI* scrolling = scene.editor->GetWaveEditorView()->GetScrollingGUI();
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kPagedMarker);
  if (scrolling->SetAudioFramesPerPix(100, true) != 0) return false;
  scene.start = scene.position = 30 * 44100;
  scrolling->ScrollTo(CGPoint{CGFloat(scene.position / 100 - 200), 0}, true);
  scene.sample->DoCommand(kCmdUpdatePlaybackPosition, &scene.position);
  QApplication::processEvents();
  scene.waveform = platform::toolbox::WidgetOf(scrolling->GetViewRef());
  scene.waveform->installEventFilter(&scene.watch);
  return true;
}

// One poll's broadcast of the moved position and the paint of what it made dirty.
void Poll(benchmark::State& state) {
  Scene& scene = TheScene();
  CXAudioSampleScrollingGUI* scrolling = scene.editor->GetWaveEditorView()->GetScrollingGUI();
  const double scrolled = scrolling->ImageOriginD().x;
  for (auto _ : state) {
    scene.Step();
    scene.sample->DoCommand(kCmdUpdatePlaybackPosition, &scene.position);
    QApplication::processEvents();
  }
  if (scrolling->ImageOriginD().x != scrolled) state.SkipWithError("the view scrolled");
  state.SetItemsProcessed(state.iterations());
}

// The broadcast and the views' own work alone, the paint left to the end.
void PollWithoutPaint(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    scene.Step();
    scene.sample->DoCommand(kCmdUpdatePlaybackPosition, &scene.position);
  }
  QApplication::processEvents();
  state.SetItemsProcessed(state.iterations());
}

void QPainterFields(benchmark::State& state) {
  static QImage sImage(900, 640, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&sImage);
    for (int x : {138, 256, 374}) painter.fillRect(x, 44, 112, 24, QColor(0xFF, 0xFF, 0xFF));
    painter.setPen(QPen(QColor(0x59, 0x9A, 0x99), 1));
    painter.drawLine(QPointF(300.5, 98), QPointF(300.5, 460));
    painter.drawLine(QPointF(200.5, 480), QPointF(200.5, 580));
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

// Four opaque widgets of a window of the editor's size, each filling itself, marked dirty and repainted by Qt.
class FilledWidget final : public QWidget {
public:
  FilledWidget(QWidget* inParent, const QRect& inFrame) : QWidget(inParent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(inFrame);
  }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xFF, 0xFF, 0xFF)); }
};

void QtFourWidgets(benchmark::State& state) {
  QWidget window;
  window.resize(900, 640);
  FilledWidget widgets[] = {{&window, QRect(138, 44, 112, 24)},
                            {&window, QRect(300, 98, 1, 362)},
                            {&window, QRect(290, 75, 23, 23)},
                            {&window, QRect(296, 75, 9, 23)}};
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    for (FilledWidget& widget : widgets) widget.update();
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Poll)->Unit(benchmark::kMicrosecond);
BENCHMARK(PollWithoutPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterFields)->Unit(benchmark::kMicrosecond);
BENCHMARK(QtFourWidgets)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        Scene& scene = TheScene();
        std::printf("\none poll while playing / QPainter's fields and lines (goal: at most 2)   %.2f\n",
                    inReporter.Ratio("Poll", "QPainterFields"));
        std::printf("  of which the broadcast and the views' work without the paint: %.0f%%\n",
                    100.0 * inReporter.Ratio("PollWithoutPaint", "Poll"));
        const int wide = scene.waveform != nullptr ? scene.waveform->width() : 0;
        std::printf("the widest repaint of the waveform by a poll: %d px of its %d (goal: never the whole view): %s\n",
                    scene.watch.widest, wide, scene.watch.widest < wide ? "met" : "NOT MET");
        std::printf("for scale, Qt's repaint of four opaque widgets that only fill themselves / QPainter's   %.2f\n",
                    inReporter.Ratio("QtFourWidgets", "QPainterFields"));
      },
      [] {
        Scene& scene = TheScene();
        if (scene.waveform != nullptr) scene.waveform->removeEventFilter(&scene.watch);
        scene.editor.reset();
        scene.sample.reset();
        CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
        CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
        CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
        if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder);
      });
}
