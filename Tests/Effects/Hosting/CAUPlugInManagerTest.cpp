// The Audio Unit catalogue: the scan's lists and their order, the vendor trees, the name split, lookups
// and instances.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Files/Resources/Resources.h"
#include "HostingTestSupport.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Support/CaseName.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Checks the Audio Unit catalogue against a known set of registered units, from the scan through
// to loaded instances. The fixture registers the standard test units and creates the shared
// manager but leaves it unscanned, so each catalogue test first adds units or changes the search
// setting and then calls Initialize, which builds the lists and vendor trees. Lookups and
// instances take a list selector, 0 for effects and 1 for instruments, and an index where 0 is a
// placeholder and real units start at 1. The name-splitting cases need no manager, because they
// call a static function.
std::vector<std::string> Names(const std::vector<CAUPlugInManager::AUPlugInDescription>& inList) {
  std::vector<std::string> names;
  for (const auto& d : inList) names.push_back(FromP(d.name));
  return names;
}

// Every unit added here shares one manufacturer code, so type and subtype are what tell two of
// them apart, even when their names are equal.
void RegisterNamed(OSType inType, OSType inSubType, const std::string& inName) {
  AUTesting::RegisterScriptedUnit({inType, inSubType, 'Scri', 0, 0}, inName, platform::au::UnitSpec{});
}

class AUPlugInManager : public testing::Test {
protected:
  // Initialize is deliberately not called here: units registered after the scan would not be in
  // its lists.
  void SetUp() override {
    AUTesting::RegisterTestUnits();
    ASSERT_EQ(CAUPlugInManager::CreateAUPlugInManagerStaticInstance(), 0);
    mManager = CAUPlugInManager::GetAUPlugInManager();
  }
  // The search flag is static and outlives the manager, so it is set back to true here; otherwise
  // the test that turns it off would leave later scans empty.
  void TearDown() override {
    CAUPlugInManager::DisposeAUPlugInManagerStaticInstance();
    CAUPlugInManager::SetMacOSXSearchAUFlag(true);
    AUTesting::Reset();
  }
  // Borrowed from the static instance, which TearDown disposes; tests must not delete it.
  CAUPlugInManager* mManager = nullptr;
};

TEST_F(AUPlugInManager, ListsEffectsAndMusicEffectsApartFromInstrumentsSortedByName) {
  RegisterNamed(kAudioUnitType_MusicDevice, 'zsyn', "Acme: Synth");
  RegisterNamed(kAudioUnitType_Effect, 'verb', "Acme: Verb");
  RegisterNamed(kAudioUnitType_Effect, 'sam1', "Zed: Same");
  RegisterNamed(kAudioUnitType_MusicEffect, 'sam2', "Zed: Same");
  ASSERT_EQ(mManager->Initialize(), 0);
  // Sorting uses the full name, vendor included, so the three units added here land around the
  // four test units: one before them and two after.
  EXPECT_EQ(Names(mManager->Effects()),
            (std::vector<std::string>{"Acme: Verb", "Test Units: Delay", "Test Units: Gain", "Test Units: Ring",
                                      "Test Units: Thru", "Zed: Same", "Zed: Same"}));
  // equal names keep the order they were found in: 'aufx' before 'aumf'
  EXPECT_EQ(UInt32(mManager->Effects()[5].description.componentSubType), UInt32('sam1'));
  EXPECT_EQ(UInt32(mManager->Effects()[6].description.componentSubType), UInt32('sam2'));
  EXPECT_EQ(mManager->Effects()[3].isSynth, 0);  // the music effect is an effect
  EXPECT_EQ(Names(mManager->Synths()), (std::vector<std::string>{"Acme: Synth", "Test Units: Sine"}));
  EXPECT_EQ(mManager->GetNumOfEffects(), 7u);
  EXPECT_EQ(mManager->GetNumOfSynths(), 2u);
}

TEST_F(AUPlugInManager, TheTreesFileUnitsUnderTheirVendors) {
  RegisterNamed(kAudioUnitType_Effect, 'verb', "Acme: Verb");
  RegisterNamed(kAudioUnitType_Effect, 'dist', "Acme: Dist");
  ASSERT_EQ(mManager->Initialize(), 0);
  CPlugInFolder* root = mManager->GetEffxPluginFolder();
  ASSERT_NE(root, nullptr);
  Str255 name;
  root->GetPlugInFolderName(name);
  EXPECT_EQ(FromP(name), "Root");
  // One folder for each vendor, Acme and Test Units; with every unit filed under a vendor, the
  // root itself holds no plug-ins.
  ASSERT_EQ(root->GetNumOfFoldersInThisFolder(), 2u);
  EXPECT_EQ(root->GetNumOfPlugInsInThisFolder(), 0u);
  CPlugInFolder* acme = nullptr;
  ASSERT_TRUE(root->GetFolderItemAt(1, &acme));
  acme->GetPlugInFolderName(name);
  EXPECT_EQ(FromP(name), "Acme");
  ASSERT_EQ(acme->GetNumOfPlugInsInThisFolder(), 2u);
  CPlugInFolder::PlugInFolderItem item;
  // Positions passed to the folder count from 1, while item.index counts from 0, so position 1
  // yields index 0. Positions 0 and 3 are both refused for this folder of two.
  ASSERT_TRUE(acme->GetPlugInItemAt(1, &item));
  EXPECT_EQ(FromP(item.name), "Dist");
  EXPECT_EQ(item.index, 0);
  ASSERT_TRUE(acme->GetPlugInItemAt(2, &item));
  EXPECT_EQ(FromP(item.name), "Verb");
  EXPECT_EQ(item.index, 1);
  EXPECT_FALSE(acme->GetPlugInItemAt(3, &item));
  EXPECT_FALSE(acme->GetPlugInItemAt(0, &item));
  CPlugInFolder* test = nullptr;
  ASSERT_TRUE(root->GetFolderItemAt(2, &test));
  EXPECT_EQ(test->GetNumOfPlugInsInThisFolder(), 4u);
  ASSERT_NE(mManager->GetInstPluginFolder(), nullptr);
  // Sine is the only instrument registered, so its vendor is the only folder.
  EXPECT_EQ(mManager->GetInstPluginFolder()->GetNumOfFoldersInThisFolder(), 1u);
}

struct Split {
  const char* full;
  const char* vendor;
  const char* unit;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as Split.
void PrintTo(const Split& inSplit, std::ostream* outStream) { *outStream << '"' << inSplit.full << '"'; }

class VendorAndPluginNames : public testing::TestWithParam<Split> {};

TEST_P(VendorAndPluginNames, SplitAtTheFirstColon) {
  Str255 vendor, unit;
  EXPECT_EQ(CAUPlugInManager::GetVendorAndPluginNames(P255(GetParam().full), vendor, unit), 0);
  EXPECT_EQ(FromP(vendor), GetParam().vendor);
  EXPECT_EQ(FromP(unit), GetParam().unit);
}

// The space after the colon is optional, and later colons stay in the unit name: "A: B: C" gives
// "A" and "B: C". A name with no colon is not kept as the unit: "Verb" gives "Unknown" and
// "Untitled".
INSTANTIATE_TEST_SUITE_P(Names, VendorAndPluginNames,
                         testing::Values(Split{"Acme: Verb", "Acme", "Verb"}, Split{"Acme:Verb", "Acme", "Verb"},
                                         Split{":Verb", "Unknown", "Verb"}, Split{"Verb", "Unknown", "Untitled"},
                                         Split{"Acme:", "Acme", "Untitled"}, Split{"Acme: ", "Acme", "Untitled"},
                                         Split{"A: B: C", "A", "B: C"}, Split{"", "Unknown", "Untitled"}),
                         [](const testing::TestParamInfo<Split>& info) {
                           // The index keeps the test names unique and non-empty, as GoogleTest
                           // requires, even for the row whose full name is empty.
                           return "Name" + std::to_string(info.index) + CaseName(info.param.full);
                         });

TEST_F(AUPlugInManager, LookupsIgnoreFlagsAndMask) {
  ASSERT_EQ(mManager->Initialize(), 0);
  // Non-zero flags and mask show that the match rests on type, subtype and manufacturer.
  ComponentDescription gain{kAudioUnitType_Effect, 'gain', 'Test', 0x55, 0xFF};
  SInt32 index = -1;
  ASSERT_TRUE(mManager->GetPlugInIndexByUniqueID(0, &gain, &index));
  // Delay, Gain, Ring and Thru take indices 1 to 4, so Gain is 2.
  EXPECT_EQ(index, 2);
  ComponentDescription back{};
  ASSERT_EQ(mManager->GetPlugInUniqueIDByIndex(0, UInt32(index), &back), 0);
  EXPECT_EQ(UInt32(back.componentSubType), UInt32('gain'));
  EXPECT_EQ(mManager->GetPlugInUniqueIDByIndex(0, 99, &back), kResultIndexOutOfRange);
  ComponentDescription untouched{1, 2, 3, 4, 5};
  // Index 0 succeeds but writes nothing, so the caller's description keeps its old values.
  EXPECT_EQ(mManager->GetPlugInUniqueIDByIndex(0, 0, &untouched), 0);
  EXPECT_EQ(UInt32(untouched.componentType), 1u);
  EXPECT_FALSE(mManager->GetPlugInIndexByUniqueID(1, &gain, &index));  // not an instrument
  // A failed lookup overwrites the earlier 2 with 0, the placeholder's index.
  EXPECT_EQ(index, 0);
  Str255 name;
  EXPECT_EQ(mManager->GetEffectName(2, name), 0);
  EXPECT_EQ(FromP(name), "Test Units: Gain");
  Str255 placeholder;
  GetIndString(placeholder, 1002, 3);
  EXPECT_EQ(mManager->GetEffectName(0, name), 0);
  EXPECT_EQ(FromP(name), FromP(placeholder));
  EXPECT_EQ(mManager->GetSynthName(5, name), kResultIndexOutOfRange);
  EXPECT_EQ(FromP(name), FromP(placeholder));
}

TEST_F(AUPlugInManager, WithTheSearchSettingOffBothListsAreEmpty) {
  CAUPlugInManager::SetMacOSXSearchAUFlag(false);
  ASSERT_EQ(mManager->Initialize(), 0);
  EXPECT_EQ(mManager->GetNumOfEffects(), 0u);
  EXPECT_EQ(mManager->GetNumOfSynths(), 0u);
  // With the search off there is no tree at all, not an empty root, so callers must check for
  // null.
  EXPECT_EQ(mManager->GetEffxPluginFolder(), nullptr);
}

TEST_F(AUPlugInManager, InstancesAreLoadedAndFailuresAlertAndAnswerNil) {
  ASSERT_EQ(mManager->Initialize(), 0);
  CAUPlugIn* sine = mManager->CreateAUPlugInInstance(1, 1, 48000.0f);
  ASSERT_NE(sine, nullptr);
  EXPECT_EQ(sine->GetEffectType(), kEffectTypeInstrument);
  EXPECT_EQ(sine->GetSampleRate(), 48000.0f);
  // Takes the pointer's address so that it can clear the caller's copy as well.
  EXPECT_EQ(mManager->DisposeAUPlugInInstance(&sine), 0);
  EXPECT_EQ(sine, nullptr);
  // The placeholder index 0 and an index past the four effects answer nil quietly; only a load
  // that fails raises an alert.
  EXPECT_EQ(mManager->CreateAUPlugInInstance(0, 0, 44100.0f), nullptr);
  EXPECT_EQ(mManager->CreateAUPlugInInstance(0, 9, 44100.0f), nullptr);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  TBTest::Alert(1);
  AUTesting::FailNext(AUTesting::AUCall::Initialize, -4);
  EXPECT_EQ(mManager->CreateAUPlugInInstance(0, 2, 44100.0f), nullptr);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);  // Load's alert, not a second one
  // a unit gone since the scan fails the load too
  AUTesting::Reset();
  TBTest::Alert(1);
  // The manager keeps its scanned lists after the units are unregistered, so index 2 still names
  // Gain and the failure comes from the load.
  EXPECT_EQ(mManager->CreateAUPlugInInstance(0, 2, 44100.0f), nullptr);
  // The log accumulates: one alert from the failed Initialize and one from this load.
  EXPECT_EQ(TBTest::AlertLog().size(), 2u);
  EXPECT_EQ(mManager->ResolveAudioUnitFuncPtr(), SInt16(err_NilPointer));
}

}  // namespace
}  // namespace tph::test
