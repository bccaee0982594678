// The transfer manager's Sample Dump entries: the receive into a new file (the proposed name, the file
// made, the dialogs cancelled, a file replaced only by a completed receive, a file the program holds
// refused, the ports made for the call), and the alerts of the failures by their items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioFiles/AudioFileFactoryFixture.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Files/FSRefURL.h"
#include "Files/Resources/Resources.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/Sim/SimSDSSampler.h"
#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/Drivers/CSDSSampler.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"
#include "Samplers/Transfer/CSDSSampleSender.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::PathOf;
using tph::test::RefOf;
using tph::test::SandboxHome;
using tph::test::WriteWAVE16;

// GetIndString fills a Pascal string, with the length in byte 0 and the characters after it, so
// the result is built from a pointer and a count and needs no terminating zero.
std::string ListText(SInt16 inList, SInt16 inItem) {
  Str255 text;
  GetIndString(text, inList, inItem);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Builds a rising line in steps of 100 that crosses zero, so lost signs or shifted words show up.
// Ramp(100) runs from -5000 to 4900. The cast comes before the subtraction; in unsigned arithmetic
// the first 50 words would wrap instead of being negative.
SimSDSSample Ramp(UInt32 inWords) {
  SimSDSSample sample;
  for (UInt32 index = 0; index < inWords; ++index) sample.words.push_back(SInt32(index * 100) - 5000);
  return sample;
}

// Runs the manager against a simulated sampler, with the dialogs answered by the test. A test
// changes confirm or number before it calls Receive, and reads dialogs and dialogPorts afterwards.
class CAudioFileNetworkMngrTest : public tph::test::AudioFileFactorySandbox {
protected:
  // The order matters: the MIDI layer is reset before the client signs in, and the client is made
  // current because port making depends on it. A failed ASSERT here makes gtest skip the test
  // body, but TearDown still runs.
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
    ASSERT_TRUE(MIDILayer::ResetForTests());
    mClient = CCoreMIDIClient::CreateCoreMIDIClientStaticInstance();
    ASSERT_EQ(mClient->Initialize('Tph+', tph::test::kClientName), noErr);
    ASSERT_EQ(mClient->SignInToMidi(), noErr);
    CMIDIClient::SetCurrentMIDIClient(mClient);
    sim = SimSDSSampler::Create({});
    TBTest::Reset();
    SystemTesting::UseAutoAdvance();
    std::filesystem::create_directories(Folder());
    // Stands in for the receive dialog. It notes whether both ports are already in the record when
    // the dialog opens, and on a refusal it returns before writing the sample number.
    mBefore = CAudioFileNetworkMngr::SetReceiveDialog([this](CMidiSDSRxTxPrms* ioPrms) {
      ++dialogs;
      dialogPorts = ioPrms->mMidiInPort != nullptr && ioPrms->mMidiOutPort != nullptr;
      if (!confirm) return false;
      ioPrms->mSampleNumber = number;
      return true;
    });
  }
  // The installed dialog captures this fixture, so the previous one goes back first. The current
  // client is cleared before the client itself is disposed, which leaves no pointer to a dead
  // object.
  void TearDown() override {
    CAudioFileNetworkMngr::SetReceiveDialog(mBefore);
    CMIDIInOutPortSysExMngr::DisposeMIDIInOutPortSysExMngr();
    sim.reset();
    CMIDIClient::SetCurrentMIDIClient(nullptr);
    CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance();
    EXPECT_TRUE(MIDILayer::ResetForTests());
    AudioFileFactorySandbox::TearDown();
  }
  std::string Folder() { return Path("work"); }
  std::string In(const std::string& inName) { return Folder() + "/" + inName; }
  // Makes a new manager for each receive, so two receives in one test share no state through the
  // object.
  SInt16 Receive(FSRef* outFile) {
    CAudioFileNetworkMngr manager;
    return manager.DoMidiSDSRx(outFile);
  }
  // The samples of a file on disk as the factory reads them, with its channels, bits and type.
  struct Read {
    std::vector<float> samples;
    UInt16 channels = 0, bits = 0;
    OSType type = 0;
  };
  // Returns a value, so it can't use ASSERT macros, which need a void function; hence EXPECT and
  // the explicit null test. On a failed open the caller gets zero channels and no samples.
  Read ReadBack(const std::string& inPath) {
    Read read;
    FSRef ref = RefOf(inPath);
    CAudioFile* file = nullptr;
    EXPECT_EQ(gAudioFileFactory->GetAudioFileFromFile(&file, &ref, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr), 0);
    if (file == nullptr) return read;
    read.channels = file->GetNumOfChannels();
    read.bits = file->GetNumOfBitsPerSample();
    read.type = file->GetAudioFileType();
    read.samples.resize(file->GetNumOfFrames());
    // Taken only after the resize, which may move the vector's storage. There is one buffer of one
    // float per frame, so this reads a single channel.
    float* buffer = read.samples.data();
    UInt32 got = 0;
    EXPECT_EQ(file->ReadSync(&buffer, 1, UInt32(read.samples.size()), &got, 0, 0, 1), 0);
    // The reference must be given back: a file still held by the program is refused as the target
    // of a later receive.
    file->Release(nullptr);
    return read;
  }
  CCoreMIDIClient* mClient = nullptr;
  std::shared_ptr<SimSDSSampler> sim;
  int dialogs = 0;
  // Stays false both when a port was missing and when the dialog never ran, so it is checked along
  // with dialogs.
  bool dialogPorts = false;
  bool confirm = true;
  // Matches the slot the tests fill with Store(12, ...), and is also the number in the proposed
  // file name.
  UInt32 number = 12;
  CAudioFileNetworkMngr::ReceiveDialog mBefore;
};

TEST_F(CAudioFileNetworkMngrTest, SampleTwelveBecomesAMono16BitAIFFUnderItsProposedName) {
  sim->Store(12, Ramp(100));
  TBTest::Nav().SaveAs(Folder(), "MIDI SDS - 12.aif");
  FSRef received{};
  ASSERT_EQ(Receive(&received), 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(dialogPorts) << "ports made for the call";
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 0u) << "and deleted after it";
  ASSERT_FALSE(TBTest::NavLog().empty());
  EXPECT_EQ(TBTest::NavLog().back().saveName, "MIDI SDS - 12.aif");
  EXPECT_EQ(PathOf(received), In("MIDI SDS - 12.aif"));
  const Read read = ReadBack(In("MIDI SDS - 12.aif"));
  EXPECT_EQ(read.channels, 1);
  EXPECT_EQ(read.bits, 16);
  EXPECT_EQ(read.type, OSType('AIFF'));
  ASSERT_EQ(read.samples.size(), 100u);
  // Exact comparison is sound because a 16-bit integer divided by 32768, a power of two, fits a
  // float without rounding. Word 0 is -5000 / 32768, or about -0.1526.
  for (UInt32 index = 0; index < 100; ++index)
    ASSERT_EQ(read.samples[index], float(SInt32(index * 100) - 5000) / 32768.0f) << index;
  UInt16 stored = 0;
  CMidiSDSRxTxPrms::GetDefaultSDSValues(nullptr, &stored, nullptr);
  EXPECT_EQ(stored, 12) << "the dialog's values are the new defaults";
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(CAudioFileNetworkMngrTest, CancelledDialogsChangeNothing) {
  confirm = false;
  FSRef received{};
  EXPECT_EQ(Receive(&received), SInt16(userCanceledErr));
  EXPECT_TRUE(TBTest::NavLog().empty()) << "no save dialog";
  // Starts at 99 so that reading 0 proves the call wrote the value, and that the cancelled dialog
  // left the default number alone.
  UInt16 stored = 99;
  CMidiSDSRxTxPrms::GetDefaultSDSValues(nullptr, &stored, nullptr);
  EXPECT_EQ(stored, 0);

  confirm = true;
  // The second stage: the receive dialog is now confirmed and the save dialog is the one
  // cancelled.
  TBTest::Nav().Cancel();
  EXPECT_EQ(Receive(&received), SInt16(userCanceledErr));
  // Delivery may lag behind the call, so an empty inbox proves nothing until the MIDI layer is
  // idle.
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_TRUE(sim->Inbox().empty()) << "nothing asked of the sampler";
  EXPECT_TRUE(TBTest::AlertLog().empty());
  EXPECT_EQ(Receive(nullptr), SInt16(Code16(err_NilPointer)));
}

TEST_F(CAudioFileNetworkMngrTest, AFileChosenForReplacingIsReplacedOnlyByACompletedReceive) {
  WriteWAVE16(In("old.aif"), {{1, 2, 3}});  // any bytes of the user's
  // The whole file is kept, so the later comparison catches a changed header as well as changed
  // samples.
  const std::string before = SandboxHome::ReadFile(In("old.aif"));
  // A failed receive (the sampler has no sample 12): the old file stays, what arrived is beside it.
  TBTest::Nav().SaveAs(Folder(), "old.aif", true);
  TBTest::Alert(1);
  FSRef received{};
  EXPECT_EQ(Receive(&received), kSDSUnexpectedMessage);
  EXPECT_EQ(SandboxHome::ReadFile(In("old.aif")), before);
  EXPECT_TRUE(std::filesystem::exists(In("old - 002.aif")));
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);

  // A completed one replaces it, and nothing is left beside it.
  std::filesystem::remove(In("old - 002.aif"));
  // With the sample now in the sampler, the same answers lead to a completed receive.
  sim->Store(12, Ramp(50));
  TBTest::Nav().SaveAs(Folder(), "old.aif", true);
  ASSERT_EQ(Receive(&received), 0);
  EXPECT_EQ(PathOf(received), In("old.aif"));
  // The old file had three frames, so a count of 50 shows that the contents were replaced and not
  // just the name kept.
  EXPECT_EQ(ReadBack(In("old.aif")).samples.size(), 50u);
  EXPECT_FALSE(std::filesystem::exists(In("old - 002.aif")));
}

TEST_F(CAudioFileNetworkMngrTest, AFileDeletedDuringTheReceiveIsNoSuccess) {
  // Long enough to be interrupted: a 16-bit word takes three of a Sample Dump packet's 120 data
  // bytes, so 40 words fit in a packet and 400 words need ten.
  sim->Store(12, Ramp(400));
  TBTest::Nav().SaveAs(Folder(), "gone.aif");
  bool deleted = false;
  // Runs while the receive waits, which lets the test act in the middle of a blocking call. The
  // flag limits the removal to one time.
  const auto hook = SystemTesting::AddDelayHook([&] {
    if (!deleted && sim->InboxTypes().size() >= 4) {  // the request and three ACKs
      std::filesystem::remove(In("gone.aif"));
      deleted = true;
    }
  });
  TBTest::Alert(1);
  FSRef received{};
  EXPECT_EQ(Receive(&received), SInt16(fnfErr));
  // The hook refers to local variables, so it must be gone before the test returns.
  SystemTesting::RemoveDelayHook(hook);
  // Without this check, a hook that never reached its threshold could go unnoticed.
  EXPECT_TRUE(deleted);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
}

TEST_F(CAudioFileNetworkMngrTest, AFileTheProgramHoldsIsRefused) {
  WriteWAVE16(In("held.wav"), {{1, 2, 3}});
  FSRef ref = RefOf(In("held.wav"));
  CAudioFile* held = nullptr;
  // The reference is kept until after the receive; that is what makes the file count as loaded.
  ASSERT_EQ(gAudioFileFactory->GetAudioFileFromFile(&held, &ref, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr), 0);
  sim->Store(12, Ramp(50));
  TBTest::Nav().SaveAs(Folder(), "held.wav", true);
  TBTest::Alert(1);
  FSRef received{};
  EXPECT_EQ(Receive(&received), SInt16(CAudioFileFactory::kFileIsLoadedErr));
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  // The sample is there and replacing was confirmed, yet no request went out: the refusal comes
  // before the sampler is asked for anything.
  EXPECT_TRUE(sim->Inbox().empty());
  held->Release(nullptr);
}

TEST_F(CAudioFileNetworkMngrTest, TheSysExManagersPortsAreUsedWhenItIsThere) {
  CMIDIInOutPortSysExMngr* manager = CMIDIInOutPortSysExMngr::CreateMIDIInOutPortSysExMngr();
  ASSERT_NE(manager, nullptr);
  manager->Initialize(mClient, 0);
  CAudioFileNetworkMngr::Ports ports;
  ASSERT_EQ(CAudioFileNetworkMngr::GetTransferPorts(&ports), 0);
  // The flag tells borrowed ports from ones made for the call. These belong to the SysEx manager,
  // as the two pointer comparisons confirm.
  EXPECT_FALSE(ports.made);
  EXPECT_EQ(ports.in, manager->GetMIDIInPort());
  EXPECT_EQ(ports.out, manager->GetMIDIOutPort());

  // Takes away both sources of ports, the manager and the current client, so GetTransferPorts has
  // to fail.
  CMIDIInOutPortSysExMngr::DisposeMIDIInOutPortSysExMngr();
  CMIDIClient::SetCurrentMIDIClient(nullptr);
  CAudioFileNetworkMngr::Ports none;
  EXPECT_EQ(CAudioFileNetworkMngr::GetTransferPorts(&none), SInt16(Code16(err_NilPointer)));
  FSRef received{};
  TBTest::Alert(1);
  EXPECT_EQ(Receive(&received), SInt16(Code16(err_NilPointer)));
  EXPECT_EQ(dialogs, 0) << "no dialog without a client";
}

TEST_F(CAudioFileNetworkMngrTest, FailuresShowTheirItems) {
  // Each pair is an error code and the list item whose text the alert must show. For 10010 the
  // message must equal item 12 and the explanation must contain the digits "10010".
  const std::pair<SInt16, SInt16> items[] = {{10000, 1}, {10002, 2}, {10001, 3}, {10010, 12}, {10005, 4}};
  for (const auto& [code, item] : items) {
    SCOPED_TRACE(code);
    // Set again on each pass, since every code raises its own alert.
    TBTest::Alert(1);
    CAudioFileNetworkMngr::ShowMIDIAlert(code);
    ASSERT_FALSE(TBTest::AlertLog().empty());
    EXPECT_EQ(TBTest::AlertLog().back().message, ListText(kSamplerAlertList, item));
    EXPECT_NE(TBTest::AlertLog().back().explanation.find(std::to_string(code)), std::string::npos);
  }
}

TEST_F(CAudioFileNetworkMngrTest, TheSendGoesThroughTheDriverWithTheRecord) {
  CAudioFileNetworkMngr::Ports ports;
  ASSERT_EQ(CAudioFileNetworkMngr::GetTransferPorts(&ports), 0);
  WriteWAVE16(In("take.wav"), {{100, 200, 300, 400}});
  FSRef ref = RefOf(In("take.wav"));
  CAudioFile* file = nullptr;
  ASSERT_EQ(gAudioFileFactory->GetAudioFileFromFile(&file, &ref, 0, CAudioFile::kSyncReading, 1, 0, 0, nullptr), 0);
  CMidiSDSRxTxPrms prms;
  prms.mMidiInPort = ports.in;
  prms.mMidiOutPort = ports.out;
  prms.mSampleNumber = 5;
  // Covers frames 0 to 4, the whole of the four-frame file, so all four words must arrive.
  CAudioSelection selection(kChannelBoth, 0, 4);
  CAudioFileNetworkMngr manager;
  EXPECT_EQ(manager.DoMidiSDSTx(file, &selection, &prms), 0);
  ASSERT_TRUE(sim->Stored(5));
  EXPECT_EQ(sim->Stored(5)->words, (std::vector<SInt32>{100, 200, 300, 400}));
  // Without handshaking the sampler's silence is no failure; a refused number is shown.
  TBTest::Alert(1);
  // Sample Dump numbers travel as two 7-bit bytes, so 16383 is the highest that can be sent and
  // 20000 can't be expressed.
  prms.mSampleNumber = 20000;
  EXPECT_EQ(manager.DoMidiSDSTx(file, &selection, &prms), kSDSBadSampleNumber);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
  file->Release(nullptr);
}

TEST_F(CAudioFileNetworkMngrTest, TheEditorsSendRunsTheDialogAndTheSamplesTransferCommand) {
  WriteWAVE16(In("take.wav"), {{100, -200, 300, -400, 500}});
  CAudioSample sample;
  FSRef ref = RefOf(In("take.wav"));
  ASSERT_EQ(sample.Initialize(&ref, 0, 7, 0, 8192, 0, nullptr), 0);
  // The maker is set for the whole program, not for one sender, so the earlier one is kept and put
  // back at the end.
  const auto maker = CSamplerTransfers::SetMaker(&CAudioFileNetworkMngr::Make);
  CSDSSampleSender sender;
  EXPECT_TRUE(sender.IsSignedToMidi());
  EXPECT_EQ(sender.SendSampleDump(&sample), kResultNotImplemented) << "no dialog yet";
  bool confirmSend = true;
  // Captures confirmSend by reference, so changing the variable later turns the same dialog into a
  // cancelled one without installing another.
  const auto before = CSDSSampleSender::SetSendDialog([&](CMidiSDSRxTxPrms* ioPrms) {
    ioPrms->mSampleNumber = 3;
    return confirmSend;
  });
  ASSERT_EQ(sender.SendSampleDump(&sample), 0);
  ASSERT_TRUE(sim->Stored(3));
  // The negative words check that signs survive the trip, since Sample Dump carries unsigned words
  // with zero at mid-scale.
  EXPECT_EQ(sim->Stored(3)->words, (std::vector<SInt32>{100, -200, 300, -400, 500}));
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 0u) << "the ports made for the send are gone";
  confirmSend = false;
  EXPECT_EQ(sender.SendSampleDump(&sample), SInt32(userCanceledErr));
  EXPECT_EQ(sender.SendSampleDump(nullptr), SInt32(err_NilPointer));
  // The dialog refers to a local variable, so it must be replaced before the test ends.
  CSDSSampleSender::SetSendDialog(before);
  CSamplerTransfers::SetMaker(maker);
  sample.Dispose();
}

}  // namespace
