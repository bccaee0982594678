// The program's main mixer, headless, in two runs of 300 rounds each:
//
// - The document manager's drawer open on the audio control window, listing 100 documents of 5 types (five
//   group rows and their documents), its list marked whole and painted by the event loop: beside it, in the
//   same run, QPainter filling the list's visible cells (the 24-pixel flag column and the 310-pixel name
//   column, 16 pixels a row, the rows' greys, the groups' teal) and writing their names into an image of the
//   list's size. Goal: the repaint at most 1.5 times the QPainter drawing (the medians).
// - The audio control window's poll at 30 Hz by the real clock while the master bus mixes a source whose
//   level rises and falls: the poller's broadcast (bars, lights, readouts) and the event loop's paint of what
//   it marked, beside QPainter drawing the window's two bars (lit image, unlit one clipped), two lights and
//   two readouts. Goal: the poll at most 1.5 times the QPainter drawing (the medians).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Mixer/CXAudioControlWnd.h"
#include "GUI/Mixer/CXAudioGeneratorMgrGUI.h"
#include "GUI/Mixer/CXAudioGeneratorMgrWnd.h"
#include "System/MainBundle.h"
#include "Toolbox/HIView.h"
#include "Toolbox/TBHost.h"
#include "Support/PollTimes.h"

namespace {

using tph::bench::BundleImage;
using Clock = tph::bench::PollClock;
using tph::bench::Median;
using tph::bench::Seconds;
constexpr int kRounds = 300;
constexpr int kPollsPerSecond = 30;
constexpr UInt32 kFrames = 44100 / kPollsPerSecond;
constexpr int kDocuments = 100;
constexpr int kTypes = 5;
constexpr int kRowHeight = 16;



// A listed document of a type and name, without a window.
class ListedDoc : public CAudioGeneratorDoc {
public:
  ListedDoc(UInt16 inType, std::string inName) : mType(inType), mName(std::move(inName)) {}
  UInt16 GetType() const override { return mType; }
  unsigned char* GetDescriptorAsPString(Str255 outName) override {
    outName[0] = static_cast<unsigned char>(mName.size());
    std::memcpy(outName + 1, mName.data(), mName.size());
    return outName;
  }
  CFStringRef GetTypeDescriptor() override {
    const std::string type = "Documents of type " + std::to_string(mType);
    return CFStringCreateWithCString(nullptr, type.c_str(), kCFStringEncodingUTF8);
  }

private:
  UInt16 mType;
  std::string mName;
};

// A source of a level the bench sets, metered and mixed into the bus.
class LevelSource : public CAudioGenerator {
public:
  ~LevelSource() override { Lock(); }
  float level = 0;

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 f = 0; f < inFrames; ++f) {
        const float value = level * ((f & 1) != 0 ? 1.0f : -1.0f);
        ioBuffers[c][f] = inMix != 0 ? ioBuffers[c][f] + value : value;
      }
    ApplyChannelGains(ioBuffers, inChannels, inFrames);
    SetLastVMeterLevels(ioBuffers, inChannels, inFrames);
    *outDelivered = inFrames;
    return 0;
  }
};

void TurnOn(CAudioGenerator& ioGenerator) {
  UInt8 on = 1;
  ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &on);
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  if (CTimePoller::CreateTimePollerStaticInstance() != 0) return 1;
  if (CAudioGeneratorManager::CreateAGMgrStaticInstance() != 0) return 1;
  CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  CAudioManager bus;
  CAudioOutputManager outputs;
  if (bus.Initialize(kFrames, 0, nullptr) != 0) return 1;
  TurnOn(bus);
  CXAudioControlWnd* window = CXAudioControlWnd::CreateWindow();
  if (window == nullptr || window->Initialize(&bus, &outputs) != 0) {
    std::fprintf(stderr, "the audio control window was not made\n");
    return 1;
  }
  CXAudioGeneratorMgrWnd* drawer = CXAudioGeneratorMgrWnd::CreateDrawer(window->GetWindowRef());
  if (drawer == nullptr || drawer->Initialize(manager) != 0 || drawer->GetList() == nullptr) {
    std::fprintf(stderr, "the drawer was not made\n");
    return 1;
  }
  std::vector<std::unique_ptr<ListedDoc>> documents;
  for (int i = 0; i < kDocuments; ++i) {
    documents.push_back(std::make_unique<ListedDoc>(UInt16(1 + i % kTypes), "Take " + std::to_string(i + 1) + ".aif"));
    OpenDocumentParams params(nullptr, nullptr, documents.back().get(), 0, 0, nullptr);
    manager->BroadcastMessageToGUI(kAGMCmd_RegisterDocument, &params, 0, true);
  }
  window->Show();
  drawer->Show();
  QApplication::processEvents();
  CXAudioGeneratorMgrGUI& list = *drawer->GetList();
  if (list.CountStorageRows() != TableIndexT(kDocuments + kTypes)) {
    std::fprintf(stderr, "the list holds %u rows, not %d\n", unsigned(list.CountStorageRows()), kDocuments + kTypes);
    return 1;
  }

  // The drawer's list repainted whole.
  HIRect bounds{};
  HIViewGetBounds(list.GetViewRef(), &bounds);
  const int width = int(bounds.size.width), height = int(bounds.size.height);
  const int visible = std::min(kDocuments + kTypes, (height + kRowHeight - 1) / kRowHeight);
  QImage cells(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  std::vector<QString> names;
  for (int r = 0; r < visible; ++r) names.push_back(QString("Take %1.aif").arg(r + 1));
  const QColor teal(0x2f, 0x8f, 0x8f), odd(0xd8, 0xd8, 0xd8), even(0xe8, 0xe8, 0xe8), back(0xa3, 0xa3, 0xa3);
  std::vector<double> repaints, listDrawings;
  for (int i = 0; i < kRounds; ++i) {
    const Clock::time_point start = Clock::now();
    HIViewSetNeedsDisplay(list.GetViewRef(), true);
    QApplication::processEvents();
    const Clock::time_point painted = Clock::now();
    {
      QPainter painter(&cells);
      painter.fillRect(cells.rect(), back);
      for (int r = 0; r < visible; ++r) {
        const QColor fill = r % (kDocuments / kTypes + 1) == 0 ? teal : (r % 2 != 0 ? odd : even);
        painter.fillRect(QRect(0, r * kRowHeight, 24, kRowHeight - 1), fill);
        painter.fillRect(QRect(24, r * kRowHeight, 310, kRowHeight - 1), fill);
        painter.drawText(QRect(28, r * kRowHeight, 306, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         names[size_t(r)]);
      }
    }
    const Clock::time_point drawn = Clock::now();
    repaints.push_back(Seconds(start, painted));
    listDrawings.push_back(Seconds(painted, drawn));
  }

  // The window's poll while the bus plays.
  LevelSource source;
  TurnOn(source);
  bus.AttachAudioGenerator(&source, 0);
  CTimePoller::AddReceiverToTimePoller(window);
  const QImage lit = BundleImage("VMeterLit.png"), unlit = BundleImage("VMeterUnlit.png"),
               clipLit = BundleImage("ClipLit.png"), field = BundleImage("FieldLight.png");
  if (lit.isNull() || unlit.isNull() || clipLit.isNull() || field.isNull()) {
    std::fprintf(stderr, "an image did not decode\n");
    return 1;
  }
  QImage canvas(198, 200, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::black);
  std::vector<float> left(kFrames), right(kFrames);
  float* out[] = {left.data(), right.data()};
  EventRecord poll = CTimePoller::MakeTimePollEvent();
  std::vector<double> polls, pollDrawings;
  const Clock::time_point begun = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::this_thread::sleep_until(begun + std::chrono::microseconds(1000000LL * i / kPollsPerSecond));
    const float level = 0.05f + 0.9f * float(std::fabs(std::sin(double(i) * 0.37)));
    source.level = level;
    UInt32 delivered = 0;
    bus.FillAudioBuffers(UInt32(i) * kFrames, out, 2, kFrames, &delivered, 0, 44100.0f);
    const Clock::time_point start = Clock::now();
    gTimePoller->SpendTime(poll);
    QApplication::processEvents();
    const Clock::time_point polled = Clock::now();
    {
      QPainter painter(&canvas);
      for (int b = 0; b < 2; ++b) {
        const QRectF bar(6 + b * 10, 30, 8, 120);
        painter.save();
        painter.drawImage(bar, lit);
        painter.setClipRect(QRectF(bar.x(), bar.y(), bar.width(), (1.0 - level) * bar.height()));
        painter.drawImage(bar, unlit);
        painter.restore();
        painter.drawImage(QRectF(bar.x(), 24, 8, 6), clipLit);
        const QRectF readout(6 + b * 48, 178, 44, 16);
        painter.drawImage(readout, field);
        painter.drawText(readout, Qt::AlignCenter, QString::number(20.0 * std::log10(level), 'f', 1));
      }
    }
    const Clock::time_point drawn = Clock::now();
    polls.push_back(Seconds(start, polled));
    pollDrawings.push_back(Seconds(polled, drawn));
  }
  CTimePoller::RemoveReceiverToTimePoller(window);
  bus.DetachAudioGenerator(&source, 0);

  const double listRatio = Median(listDrawings) > 0 ? Median(repaints) / Median(listDrawings) : INFINITY;
  const double pollRatio = Median(pollDrawings) > 0 ? Median(polls) / Median(pollDrawings) : INFINITY;
  std::printf("the drawer of %d documents in %d groups (%d rows visible), repainted whole %d times:\n", kDocuments,
              kTypes, visible, kRounds);
  std::printf("  repaint: median %.1f us; QPainter's cells and names: median %.1f us\n", Median(repaints) * 1e6,
              Median(listDrawings) * 1e6);
  std::printf("  repaint / QPainter %.2f (goal: at most 1.5)  %s\n", listRatio, listRatio <= 1.5 ? "met" : "NOT met");
  std::printf("the audio control window polled %d times at 30 Hz while the bus plays:\n", kRounds);
  std::printf("  one poll: median %.1f us, longest %.1f us; QPainter's bars, lights and readouts: median %.1f us\n",
              Median(polls) * 1e6, *std::max_element(polls.begin(), polls.end()) * 1e6, Median(pollDrawings) * 1e6);
  std::printf("  poll / QPainter %.2f (goal: at most 1.5)  %s\n", pollRatio, pollRatio <= 1.5 ? "met" : "NOT met");

  delete drawer;
  delete window;
  documents.clear();
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  CTimePoller::DisposeTimePollerStaticInstance();
  TBShutDown();
  return listRatio <= 1.5 && pollRatio <= 1.5 ? 0 : 2;
}
