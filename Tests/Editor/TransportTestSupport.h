// What the suites of the editor window's controls share: the test nib's "Transport Window" (a pane
// {'tPan', 1} holding the transport's placeholders, the rate fader 'PctS' 10113, the time display's
// fields 'cMec' 1221, 1230, 1231 and caption 'TxCT' 1225) and its "Sparse Transport Window" (play, stop,
// a caption and two of the fields), over the editor suites' sandbox; and a sample that notes the commands
// its GUIs send it and may stand at another sampling rate; the time display's setter in place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Display/CTimeDisplayerSetter.h"
#include "EditorTestSupport.h"
#include "GUI/Toolkit/Text/CXTextControl.h"

namespace editor_test {

// The sample of the editor: every command a GUI sends, and whether the sender hears it back.
class NotingSample : public CAudioSample {
public:
  struct Sent {
    SInt32 command;
    bool senderTold;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
  std::vector<float> rates;      // the parameters of 148
  std::vector<UInt32> locates;   // the parameters of 135
  std::optional<float> rate;     // a sampling rate to answer in place of the file's

  using CAudioSample::DoCommand;
  SInt16 DoCommand(UInt32 inSenderID, SInt32 inCommand, void* ioParam, Boolean inNotify,
                   Boolean inIncludeSender) override {
    sent.push_back({inCommand, inIncludeSender != 0});
    if (inCommand == 148 && ioParam != nullptr) rates.push_back(*static_cast<float*>(ioParam));
    if (inCommand == 135 && ioParam != nullptr) locates.push_back(*static_cast<UInt32*>(ioParam));
    return CAudioSample::DoCommand(inSenderID, inCommand, ioParam, inNotify, inIncludeSender);
  }
  float GetSamplingFreq() override { return rate ? *rate : CAudioSample::GetSamplingFreq(); }
};

inline std::string TextOf(CXView* inView) {
  unsigned char text[256] = {0};
  inView->GetDescriptor(text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class TransportWindowTest : public SampleViewTest {
protected:
  void SetUp() override {
    SampleViewTest::SetUp();
    if (HasFatalFailure()) return;
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    mTransportWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Transport Window"));
    ASSERT_NE(mTransportWindow->GetWindowRef(), nullptr);
  }
  void TearDown() override {
    delete mTransportWindow;
    mTransportWindow = nullptr;
    mNotingSamples.clear();
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    SampleViewTest::TearDown();
  }
  HIViewRef TransportPane() { return mTransportWindow->FindControlByID('tPan', 1); }
  // A noting sample on a 16-bit WAVE of the frames (silence) at the rate, opened as the editor opens one.
  NotingSample* Noting(const std::string& inName, UInt32 inFrames, UInt32 inRate = 44100, UInt16 inChannels = 2) {
    const std::string path = Path(inName);
    tph::test::WriteWAVE16(path, std::vector<std::vector<SInt16>>(inChannels, std::vector<SInt16>(inFrames, 0)), inRate);
    auto sample = std::make_unique<NotingSample>();
    FSRef ref = tph::test::RefOf(path);
    EXPECT_EQ(sample->Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);
    mNotingSamples.push_back(std::move(sample));
    return mNotingSamples.back().get();
  }

  CXWindow* mTransportWindow = nullptr;
  std::vector<std::unique_ptr<NotingSample>> mNotingSamples;
};

}  // namespace editor_test
