// The preview player: starts, restarts with another file, stops, failures, and the factory's open dialog
// playing the file selected in it on the master bus's auxiliary list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AudioEngine/CAudioSamplePlayer.h"
#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "ClassLib/LArray.h"
#include "SampleTestSupport.h"
#include "System/MacErrors.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Drives a preview player by hand: the fixture turns a master bus on, a test writes wave files
// into the sandbox, starts one, waits in Prime for its first frames and pulls blocks with Cycle.
// Samples can be compared because nothing is rendered between two calls of Cycle. The last test
// goes the longer way, through the file factory's hooks and a scripted open dialog. Those hooks
// are shared static state, so they are put back at its end.
class PreviewPlayer : public SampleSandbox {
protected:
  void SetUp() override {
    SampleSandbox::SetUp();
    ASSERT_EQ(mBus.Initialize(8192, 0, nullptr), 0);
    TurnOn(mBus);
  }
  // One cycle of the bus into the block.
  void Cycle(StereoBlock& ioOut) {
    // The delivered count is dropped, so a short cycle shows just in the samples.
    UInt32 delivered = 0;
    mBus.FillAudioBuffers(0, ioOut.Pair(), 2, UInt32(ioOut.left.size()), &delivered, 0, 44100.0f);
  }
  static void Prime(CAudioSample& ioSample) {
    float one[1], two[1];
    float* pair[] = {one, two};
    UInt32 read = 0;
    // The frame read here is thrown away; the call is made to start the file's read-ahead. The
    // buffers hold one float each, so the count of 1 must not grow alone.
    ioSample.GetAudioFile()->ReadASync(pair, 2, 1, &read, 0, 0, 1);
    ASSERT_EQ(ioSample.GetAudioFile()->WaitForIOASyncCompletition(300), 0);
  }
};

TEST_F(PreviewPlayer, ASecondFileStopsTheFirstAndPlaysFromItsStart) {
  CAudioSamplePlayer player;
  ASSERT_EQ(player.Initialize(&mBus), 0);
  CAudioSample* sample = player.GetAudioSample();
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->GetAudioManager(), &mBus);
  EXPECT_EQ(sample->IsInAuxiliaryList(), 1);
  FSRef first = RefOf(Wave("first.wav", Ramps(2000)));
  ASSERT_EQ(player.DoStartPlay(&first), 0);
  EXPECT_TRUE(player.IsPlaying());
  Prime(*sample);
  StereoBlock heard(256);
  Cycle(heard);
  Cycle(heard);
  EXPECT_GT(sample->GetSamplePosition(), 0u);
  // Both cycles wrote to the same block, so this is frame 10 of the second one.
  EXPECT_NE(heard.left[10], 0.0f);

  std::vector<std::vector<SInt16>> second = Ramps(2000);
  // The second file is the first one negated, so a sample left over from the first file shows by
  // its sign.
  for (auto& channel : second)
    for (SInt16& value : channel) value = SInt16(-value);
  FSRef next = RefOf(Wave("second.wav", second));
  ASSERT_EQ(player.DoStartPlay(&next), 0);
  EXPECT_EQ(player.GetAudioSample(), sample) << "the same sample, reloaded";
  EXPECT_EQ(sample->GetSamplePosition(), 0u);
  EXPECT_EQ(sample->GetPlayingState(), kTransportPlaying);
  Prime(*sample);
  StereoBlock played(256);
  Cycle(played);
  // A position carried over would give a later frame here, and old read-ahead the positive value.
  EXPECT_EQ(played.left[5], -RampLeft(5)) << "the second file from its start";

  ASSERT_EQ(player.DoStopPlay(), 0);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(sample->GetPlayingState(), kTransportStopped);
  EXPECT_FALSE(sample->IsAudioGeneratorOn());
}

TEST_F(PreviewPlayer, StopsAndStartsWithoutASampleAnswerTheirCodes) {
  CAudioSamplePlayer player;
  EXPECT_EQ(player.DoStopPlay(), kPreviewNoSample);
  FSRef file = RefOf(Wave("a.wav", Ramps(100)));
  EXPECT_EQ(player.DoStartPlay(&file), SInt16(err_NilPointer));
  ASSERT_EQ(player.Initialize(&mBus), 0);
  const std::string gone = Wave("gone.wav", Ramps(100));
  FSRef missing = RefOf(gone);
  // The reference is taken while the file still exists, so the failure comes when the player opens
  // it.
  std::filesystem::remove(gone);
  TBTest::Alert(1);  // the factory shows why it cannot open the file
  EXPECT_EQ(player.DoStartPlay(&missing), fnfErr);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.GetAudioSample(), nullptr);
  EXPECT_EQ(player.DoStopPlay(), kPreviewNoSample);
}

// The preview the open dialog makes, looked at as the dialog's selection reaches it.
class WatchedPreview : public CAudioSamplePlayer {
public:
  SInt16 DoStartPlay(FSRef* inFile) override {
    const SInt16 result = CAudioSamplePlayer::DoStartPlay(inFile);
    ++sStarts;
    CAudioSample* sample = GetAudioSample();
    // The result is tested first because a failed start leaves no sample, and the rest of the
    // condition would go through a null pointer.
    sPlayedOnAux = result == 0 && sample->GetAudioManager() == sBus && sample->IsInAuxiliaryList() == 1 &&
                   sample->GetPlayingState() == kTransportPlaying;
    return result;
  }
  // Static because the player is gone when the dialog returns, and the test reads these
  // afterwards.
  static inline int sStarts = 0;
  static inline bool sPlayedOnAux = false;
  static inline CAudioManager* sBus = nullptr;
};

TEST_F(PreviewPlayer, TheOpenDialogPlaysTheSelectedFileOnTheBusAuxiliaryList) {
  CAudioFileFactoryGUI::Install();
  ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
  CAudioFileFactoryGUI* gui = CAudioFileFactory::GetAudioFileFactory()->GetFactoryGUI();
  ASSERT_NE(gui, nullptr);
  // The hook captures nothing and takes the bus from here, so this must be set before the dialog
  // opens.
  WatchedPreview::sBus = &mBus;
  CAudioFileFactoryGUI::Hooks hooks = CAudioFileFactoryGUI::DefaultHooks();
  hooks.newPreviewPlayer = [](CAudioFileFactoryGUI::PreviewPlayer** outPlayer) -> SInt16 {
    auto* player = new WatchedPreview;
    *outPlayer = player;
    // The player is handed out before it is initialized, so the caller holds it even when the
    // answer is an error.
    return player->Initialize(WatchedPreview::sBus);
  };
  CAudioFileFactoryGUI::SetHooks(hooks);
  const std::string file = Wave("pick.wav", Ramps(500));
  LArray files(sizeof(FSSpec));
  UInt8 flag = 0;
  TBTest::Nav().Select({file}).Open({file});
  EXPECT_TRUE(gui->DesignateNewFileToLoad(&files, 0, flag));
  EXPECT_EQ(WatchedPreview::sStarts, 1);
  EXPECT_TRUE(WatchedPreview::sPlayedOnAux);
  EXPECT_EQ(gui->GetPreviewPlayer(), nullptr) << "gone with the dialog";

  // The installed preview makes the engine's own player on the bus, and keeps the format dialog's hook.
  hooks.getNewFilePrms = [](CFStringRef, UInt32*, UInt32*, UInt32*, UInt32*) { return false; };
  CAudioFileFactoryGUI::SetHooks(hooks);
  CAudioSamplePlayer::InstallAsPreview(&mBus);
  EXPECT_EQ(CAudioFileFactoryGUI::GetHooks().getNewFilePrms, hooks.getNewFilePrms);
  TBTest::Nav().Select({file}).Open({file});
  EXPECT_TRUE(gui->DesignateNewFileToLoad(&files, 0, flag));
  // The bus dies with the fixture, so the installed preview must let go of it before the test
  // ends.
  CAudioSamplePlayer::InstallAsPreview(nullptr);
  CAudioFileFactoryGUI::SetHooks(CAudioFileFactoryGUI::DefaultHooks());
}

}  // namespace
}  // namespace tph::test
