// Preferences saves killed at random moments: the preferences driver (PrefSaveDriver/) confirms the
// preferences dialog again and again, each save numbered in the sampler time-out, and is killed with
// SIGKILL at a random moment of its saves. After every kill the preferences file is one complete file of
// the five records, of the last save that answered success or the one after it, and the next start reads
// it without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/PrefRecordSupport.h"
#include "Core/Files/CSaveFile.h"
#include "Support/KilledRun.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE32;

constexpr int kTrials = 20;
constexpr size_t kTicks = kNetworkChunk + 12 + 36;  // the network record's time-out in the file

class TphPrefKillTest : public PrefRecordTest {
protected:
  // The save the file holds (its time-out), or 0 with what is wrong in outWhy.
  UInt32 HeldSave(std::string* outWhy) {
    const std::string file = Read(File());
    if (file.size() != kFirstStartSize) {
      *outWhy = "a file of " + std::to_string(file.size()) + " bytes";
      return 0;
    }
    const std::pair<size_t, UInt32> chunks[] = {{0, 'main'},
                                                {kGeneralChunk, 'gnlD'},
                                                {kEditorChunk, 'edpD'},
                                                {kNetworkChunk, 'ntpD'},
                                                {kPlugInsChunk, 'plpD'},
                                                {kAudioChunk, 'aupD'}};
    for (const auto& [offset, tag] : chunks) {
      if (LoadBE32(file.data() + offset) != tag) {
        *outWhy = "no chunk at " + std::to_string(offset);
        return 0;
      }
    }
    return LoadBE32(file.data() + kTicks);
  }
  std::vector<std::string> Others() {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(FolderPath(kPreferencesFolderType))) {
      const std::string name = entry.path().filename();
      if (name != "Tessaphon 3.0 Preferences") others.push_back(name);
    }
    return others;
  }
};

}  // namespace

TEST_F(TphPrefKillTest, EveryKillLeavesOneCompleteFileTheNextStartReads) {
  {
    DriverRun first(TPH_PREF_SAVE_DRIVER, {"1", "1"});
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.Wait(), 0);
  }
  std::string why;
  ASSERT_EQ(HeldSave(&why), 1u) << why;

  const UInt32 known = RunKillTrials(
      TPH_PREF_SAVE_DRIVER, kTrials, 1,
      [](UInt32 inFirst) { return std::vector<std::string>{std::to_string(inFirst)}; },
      [&](std::string* outWhy) { return HeldSave(outWhy); },
      [&] {
        for (const std::string& name : Others())
          EXPECT_EQ(name.rfind(CSaveFile::kNamePrefix, 0), 0u) << name;  // only a save's hidden leftover
      });
  ASSERT_FALSE(HasFailure());

  // The next start reads the file as it is: no alert, the time-out of the last save pushed.
  const size_t alerts = TBTest::AlertLog().size();
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts);
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::SamplerTicksToWaitMidiMsg), known);
  EXPECT_EQ(Others(), std::vector<std::string>{});  // the start cleared what the kills left
}
