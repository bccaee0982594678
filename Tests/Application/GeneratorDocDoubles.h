// The generator documents' test doubles and helpers (a stream's bytes, a new string's text): a generator
// that records the commands it is sent and the marker record it was given (and can refuse a command), a generator document over the test nib's window that owns one, a sends
// window made by a fake maker, and an application that answers the close request 1205 by closing the
// document it names.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Progress/CTimePoller.h"
#include "DocumentDoubles.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace apptest {

using Bytes = std::vector<unsigned char>;

// Everything a stream holds.
inline Bytes BytesOf(tph::test::TestMemoryStream& inStream) {
  Bytes bytes(static_cast<size_t>(inStream.GetLength()));
  inStream.SetMarker(0, streamFrom_Start);
  if (!bytes.empty()) inStream.ReadBlock(bytes.data(), static_cast<SInt32>(bytes.size()));
  return bytes;
}

// A new string's text, the string released.
inline std::string Text(CFStringRef inText) {
  std::string text = cftest::UTF8(inText);
  if (inText != nullptr) CFRelease(inText);
  return text;
}

class RecordingGenerator : public CAudioGenerator {
public:
  // With a sends chain of that many slots (none for 0).
  explicit RecordingGenerator(UInt32 inSlots = 0) {
    if (inSlots == 0) return;
    auto* chain = new CAudioSendsMgr();
    if (chain->Initialize(512, inSlots, this) == 0)
      SetAudioSendsManager(chain);
    else
      delete chain;
  }
  ~RecordingGenerator() override { Lock(); }

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    commands.push_back(inCommand);
    if (inCommand == kGenCmd_AddMarker && ioParam != nullptr) {
      // What a marker manager does with the record: it reads every field and writes the marker back.
      auto* record = static_cast<MarkerPositionParams*>(ioParam);
      marker = *record;
      record->marker = nullptr;
    }
    if (inCommand == failCommand) Throw_(kResultBadValue);
    return CAudioGenerator::DoCommandSelf(inCommand, ioParam);
  }

  std::vector<SInt32> commands;
  MarkerPositionParams marker{-1, 9, 9, nullptr, nullptr};
  SInt32 failCommand = 0;
};

// A generator document of a chosen type, with the test nib's window; its generator is made by
// InitializeFromProject (or by the test), its file given by the test.
class TestGeneratorDoc : public CAudioGeneratorDoc {
public:
  explicit TestGeneratorDoc(UInt16 inType = 0, bool inWithWindow = true) : mType(inType) {
    if (inWithWindow) SetDocWindow(new LoggingDocWindow(this));
  }
  ~TestGeneratorDoc() override { Log().push_back("generator document deleted"); }

  UInt16 GetType() const override { return mType; }
  CAudioGenerator* GetAudioGeneratorRef() override { return generator.get(); }
  SInt32 GetFileSpecifier(FSRef* outFile) override {
    if (!hasFile) return CAudioGeneratorDoc::GetFileSpecifier(outFile);
    *outFile = file;
    return noErr;
  }
  CFStringRef GetTypeDescriptor() override {
    return descriptorKey != nullptr ? CopyLocalizedDescriptor(descriptorKey) : CAudioGeneratorDoc::GetTypeDescriptor();
  }
  SInt32 InitializeFromProject(UInt32 inSlots) override {
    Log().push_back("initialize " + std::to_string(inSlots));
    generator = std::make_unique<RecordingGenerator>(inSlots);
    return noErr;
  }
  using CAudioGeneratorDoc::SetSendsButton;

  std::unique_ptr<RecordingGenerator> generator;
  bool hasFile = false;
  FSRef file{};
  CFStringRef descriptorKey = nullptr;

private:
  UInt16 mType;
};

// The sends window the fake maker makes.
class FakeSendsWindow : public CAppSendsWindow {
public:
  ~FakeSendsWindow() override { Log().push_back("sends window deleted"); }
  void SetTitle(CFStringRef inTitle) override {
    char text[256] = {};
    CFStringGetCString(inTitle, text, sizeof text, kCFStringEncodingUTF8);
    title = text;
  }
  void Show() override { visible = true; }
  void Hide() override {
    visible = false;
    selected = false;
  }
  void Select() override { selected = true; }
  Boolean IsVisible() const override { return visible; }
  Boolean IsSelected() const override { return selected; }
  OSStatus GetGlobalBounds(Rect& outBounds) const override {
    outBounds = bounds;
    return noErr;
  }
  OSStatus SetGlobalBounds(const Rect& inBounds) override {
    bounds = inBounds;
    return noErr;
  }

  std::string title;
  bool visible = false;
  bool selected = false;
  Rect bounds{100, 200, 300, 600};
};

// Installs a maker of fake sends windows for the scope; the last one made is kept to look at.
class FakeSendsWindowMaker {
public:
  FakeSendsWindowMaker() {
    CAppSeams::SetSendsWindowMaker([this](CCommandHandler* inHandler, CAudioSendsMgr* inSends) {
      handler = inHandler;
      sends = inSends;
      auto window = std::make_unique<FakeSendsWindow>();
      last = window.get();
      return std::unique_ptr<CAppSendsWindow>(std::move(window));
    });
  }
  ~FakeSendsWindowMaker() { CAppSeams::Reset(); }

  FakeSendsWindow* last = nullptr;
  CCommandHandler* handler = nullptr;
  CAudioSendsMgr* sends = nullptr;
};

// An application that routes the close request 1205 as the document manager does: the document's
// DoAttemptClose with the flag, or its DoClose. It records each request.
class ClosingApplication : public TestApplication {
public:
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    if (inCommand != kGenDocCmd_Close) return TestApplication::ObeyCommand(inCommand, ioParam);
    const auto* params = static_cast<const CloseGeneratorDocParams*>(ioParam);
    requests.push_back(*params);
    if (params->attempt)
      params->document->DoAttemptClose(params->flag);
    else
      params->document->DoClose();
    return true;
  }

  std::vector<CloseGeneratorDocParams> requests;
};

// The headless shell with the bundle's nibs, a master bus, the router (without a device) and the time
// poller, for documents that play on the bus.
class GeneratorDocFixture : public ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
    ASSERT_EQ(mBus.Initialize(512, 0, nullptr), 0);
    gAudioManager = &mBus;
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
  }
  void TearDown() override {
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    gAudioManager = nullptr;
    ShellFixture::TearDown();
  }
  UInt32 OnBus() const { return mBus.GetNumOfAudioGenerators(0) + mBus.GetNumOfAudioGenerators(1); }

  CAudioManager mBus;
};

}  // namespace apptest
