// Speed of the text controls' drawing, offscreen: 1000 transparent text controls (a readout or label of a
// mixer or an effect panel each) drawn through their draw events, each asking the installed factory for a
// new style by its ID at every drawing and deleting it after, as the controls do, against QPainter drawing
// the same texts centred in the same fonts and sizes into the same image, in the same run.
//
// The goal: at most twice QPainter's time. After the runs a table gives our time divided by QPainter's.
// --benchmark_repetitions=N steadies the ratio on a busy machine; pin the run to one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "GUI/Toolkit/Text/CGraphicUtilities.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kControls = 1000;
constexpr int kWidth = 72;
constexpr int kHeight = 28;
constexpr int kColumns = 10;
constexpr SInt32 kStyles[] = {134, 201, 214, 133};  // light 12, dark 9, black 9, light 20

QImage& Canvas() {
  static QImage sImage(kWidth * kColumns, kHeight * (kControls / kColumns), QImage::Format_ARGB32_Premultiplied);
  return sImage;
}

std::string TextOf(int inIndex) { return std::to_string(-60 + inIndex % 73) + "." + std::to_string(inIndex % 10) + " dB"; }

struct Controls {
  std::vector<CXTextControl*> controls;
  EventRef draw = nullptr;
};

Controls& Made() {
  static Controls sControls = [] {
    Controls made;
    for (int i = 0; i < kControls; ++i) {
      CXTextControlPrms prms(0, nullptr, kStyles[i % 4], 8, kCXTextNotEditable, 0, 1);
      CXTextControl* control = nullptr;
      HIViewRef view = nullptr;
      CXTextControl::Create(&view, &prms, CGRectMake(0, 0, kWidth, kHeight), nullptr, &control, nullptr);
      if (control == nullptr) continue;
      const HIRect frame = CGRectMake(0, 0, kWidth, kHeight);
      HIViewSetFrame(view, &frame);
      CFStringRef text = CFStringCreateWithCString(nullptr, TextOf(i).c_str(), kCFStringEncodingUTF8);
      control->SetDescriptor(text);
      CFRelease(text);
      made.controls.push_back(control);
    }
    CreateEvent(nullptr, kEventClassControl, kEventControlDraw, 0, 0, &made.draw);
    return made;
  }();
  return sControls;
}

void TextControlsInTheirStyles(benchmark::State& state) {
  Controls& made = Made();
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  SetEventParameter(made.draw, kEventParamCGContextRef, typeCGContextRef, sizeof(c), &c);
  for (auto _ : state) {
    for (size_t i = 0; i < made.controls.size(); ++i) {
      CGContextSaveGState(c);
      CGContextTranslateCTM(c, static_cast<CGFloat>((i % kColumns) * kWidth), static_cast<CGFloat>((i / kColumns) * kHeight));
      SendEventToEventTarget(made.draw, GetControlEventTarget(made.controls[i]->GetViewRef()));
      CGContextRestoreGState(c);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(made.controls.size()));
  if (made.controls.size() != kControls) state.SkipWithError("text controls missing");
}

// The parts of it: the styles alone, made and deleted by ID; and the text drawn in them without the
// controls' draw events.
void StylesByID(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kControls; ++i) delete CreateCAppTextTraitsByID(kStyles[i % 4]);
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}

void TextsInStylesByID(benchmark::State& state) {
  std::vector<CFStringRef> texts;
  for (int i = 0; i < kControls; ++i) {
    texts.push_back(CFStringCreateWithCString(nullptr, TextOf(i).c_str(), kCFStringEncodingUTF8));
  }
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  for (auto _ : state) {
    for (int i = 0; i < kControls; ++i) {
      const SInt16 left = static_cast<SInt16>((i % kColumns) * kWidth);
      const SInt16 top = static_cast<SInt16>((i / kColumns) * kHeight);
      const Rect box{top, left, static_cast<SInt16>(top + kHeight - 8), static_cast<SInt16>(left + kWidth)};
      CAppTextTraits* style = CreateCAppTextTraitsByID(kStyles[i % 4]);
      CGraphicUtilities::DrawText(style, texts[static_cast<size_t>(i)], &box, c);
      delete style;
    }
  }
  for (CFStringRef text : texts) CFRelease(text);
  state.SetItemsProcessed(state.iterations() * kControls);
}

void QtTexts(benchmark::State& state) {
  // The same texts in the fonts the styles select (the families as the layer finds them), centred.
  struct Text {
    QString text;
    QFont font;
    QColor colour;
  };
  std::vector<Text> texts;
  for (int i = 0; i < kControls; ++i) {
    CAppTextTraits* style = CreateCAppTextTraitsByID(kStyles[i % 4]);
    Str255 name = {0};
    style->GetName(name);
    QFont font(platform::toolbox::FamilyForName(QString::fromUtf8(reinterpret_cast<const char*>(name + 1), name[0])));
    font.setPixelSize(static_cast<int>(style->GetSize()));
    RGBColor colour{};
    style->GetRGBColor(&colour);
    texts.push_back(Text{QString::fromStdString(TextOf(i)), font, QColor::fromRgba64(colour.red, colour.green, colour.blue)});
    delete style;
  }
  QPainter painter(&Canvas());
  for (auto _ : state) {
    for (int i = 0; i < kControls; ++i) {
      const Text& t = texts[static_cast<size_t>(i)];
      painter.setFont(t.font);
      painter.setPen(t.colour);
      const qreal width = QFontMetricsF(t.font).horizontalAdvance(t.text);
      painter.drawText(QPointF((i % kColumns) * kWidth + (kWidth - width) / 2, (i / kColumns) * kHeight + kHeight - 8),
                       t.text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}

BENCHMARK(TextControlsInTheirStyles);
BENCHMARK(StylesByID);
BENCHMARK(TextsInStylesByID);
BENCHMARK(QtTexts);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits);
  Canvas().fill(Qt::black);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Time("TextControlsInTheirStyles");
  const double theirs = reporter.Time("QtTexts");
  const double drawn = reporter.Time("TextsInStylesByID");
  std::printf("\nour time / QPainter's time (goal: at most 2.0)\n");
  if (ours > 0 && theirs > 0) std::printf("  TextControlsInTheirStyles %.2f\n", ours / theirs);
  if (drawn > 0 && theirs > 0) std::printf("  the texts alone, styles by ID %.2f\n", drawn / theirs);
  benchmark::Shutdown();
  for (CXTextControl* control : Made().controls) CFRelease(control->GetViewRef());
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  TBShutDown();
  return 0;
}
