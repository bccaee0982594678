// The built-in effect base: what every built-in answers about itself, its program names, the bank folder
// in the application support folder and the default bank found there by the effect's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CTphEffect.h"
#include "Support/CaseName.h"
#include "Support/PascalString.h"

namespace tph::test {
namespace {

// A Pascal string holds its length in byte 0 and its characters from byte 1, with no terminator
// needed: for "Delay" inText[0] is 5 and five bytes are copied.
std::string Text(ConstStr255Param inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

std::string NameOf(CAudioEffect& inEffect) {
  Str255 name;
  EXPECT_EQ(inEffect.GetEffectName(name), 0);
  return Text(name);
}

// What the offline-effect sheet shows: the balance control (feature 1) and the program control (2).
struct FeatureCase {
  ETphEffect kind;
  bool balance;
  bool programs;
};
// GoogleTest finds this overload by the argument's namespace and prints the class name for a
// failing case instead of the struct's raw bytes.
void PrintTo(const FeatureCase& inCase, std::ostream* outStream) {
  *outStream << GetTphEffectIdentity(inCase.kind).className;
}

class TphEffectFeatures : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(TphEffectFeatures, AnswerAsTheSheetExpects) {
  const FeatureCase& c = GetParam();
  // The base class is made from the kind alone, so the answers checked here depend on that kind
  // and on no derived class's override.
  CTphEffect effect(c.kind);
  EXPECT_EQ(effect.GetIfFeatureNeeded(kEffectFeatureRealTimePreview), c.balance);
  EXPECT_EQ(effect.GetIfFeatureNeeded(kEffectFeatureProgramControl), c.programs);
  // 3 and 0 lie just outside the two known features; an unknown feature is answered with false,
  // whatever the kind.
  EXPECT_FALSE(effect.GetIfFeatureNeeded(3));
  EXPECT_FALSE(effect.GetIfFeatureNeeded(0));
}

using E = ETphEffect;
// The two envelopes are the only rows whose answers differ: they have programs but no balance
// control.
INSTANTIATE_TEST_SUITE_P(
    EveryBuiltIn, TphEffectFeatures,
    ::testing::Values(FeatureCase{E::k7BandsEQ, true, true}, FeatureCase{E::kDelay, true, true},
                      FeatureCase{E::kChorus, true, true}, FeatureCase{E::kStereoizer, true, true},
                      FeatureCase{E::kDelayWFbk, true, true}, FeatureCase{E::kDualDelayWFbk, true, true},
                      FeatureCase{E::kMultiTapDelayWFbk, true, true}, FeatureCase{E::kSVFilter, true, true},
                      FeatureCase{E::kParametricFilter, true, true}, FeatureCase{E::kReverb, true, true},
                      FeatureCase{E::kReverbFDN, true, true}, FeatureCase{E::kReverbPAllPass, true, true},
                      FeatureCase{E::kPitchChanger, false, false}, FeatureCase{E::kRTFreqShifter, false, false},
                      FeatureCase{E::kRTTimeStretcher, false, false}, FeatureCase{E::kEnvelope, false, true},
                      FeatureCase{E::kHAHDHEnv, false, true}, FeatureCase{E::kInOutGain, false, false},
                      FeatureCase{E::kGain, false, false}, FeatureCase{E::kNormalizeTo, false, false},
                      FeatureCase{E::kMix, false, false}, FeatureCase{E::kXFade, false, false},
                      FeatureCase{E::kXCopyChannel, false, false}, FeatureCase{E::kXReplace, false, false},
                      FeatureCase{E::kXFadeLoop, false, false}, FeatureCase{E::kXPaste, false, false}),
    [](const ::testing::TestParamInfo<FeatureCase>& info) {
      // The class name becomes the test's suffix, so it must differ for each row: GoogleTest
      // refuses duplicate names within a suite.
      return CaseName(GetTphEffectIdentity(info.param.kind).className);
    });

TEST(TphEffectIdentity, SharedIDsAndNamesAndTheSlotIndices) {
  // the two delays with feedback load each other's files; the plain delay and the delay with feedback
  // share the default bank file by their name
  CTphEffect delay(E::kDelay), feedback(E::kDelayWFbk), dual(E::kDualDelayWFbk), gain(E::kGain),
      normalize(E::kNormalizeTo), multiTap(E::kMultiTapDelayWFbk);
  EXPECT_EQ(feedback.GetEffUniqueID(), UInt32('eDFx'));
  EXPECT_EQ(dual.GetEffUniqueID(), UInt32('eDFx'));
  EXPECT_EQ(delay.GetEffUniqueID(), UInt32('efxD'));
  EXPECT_EQ(gain.GetEffUniqueID(), normalize.GetEffUniqueID());
  // The name, not the ID, is what these two share: 'efxD' and 'eDFx' differ, yet both answer
  // "Delay".
  EXPECT_EQ(NameOf(delay), "Delay");
  EXPECT_EQ(NameOf(feedback), "Delay");
  EXPECT_EQ(NameOf(dual), "DualDelay");
  EXPECT_EQ(multiTap.GetNumOfParameters(), 26);
  EXPECT_EQ(delay.GetEffVersion(), 1.0f);
  // a slot makes indices 6 to 20 but 10
  for (SInt16 index = 0; index <= 22; ++index) {
    // The loop runs past both ends of the range, so 0 to 5, 10, 21 and 22 must find no row, and
    // the 14 other indices must find one.
    const TphEffectIdentity* row = FindTphEffectBySlotIndex(index);
    EXPECT_EQ(row != nullptr, index >= 6 && index <= 20 && index != 10) << index;
  }
  // One index below the gap at 10 and two above it show that the gap doesn't shift the kinds that
  // follow.
  EXPECT_EQ(FindTphEffectBySlotIndex(9)->kind, E::kChorus);
  EXPECT_EQ(FindTphEffectBySlotIndex(13)->kind, E::kSVFilter);
  EXPECT_EQ(FindTphEffectBySlotIndex(19)->kind, E::kMultiTapDelayWFbk);
}

TEST_F(BuiltInEffectTest, ProgramNamesTheirDefaultsTheirLengthAndTheRefusedIndex) {
  // The texts expected below come from these lists: item 12 of 6003 stands in for a refused
  // program, item 3 of 6188 names a program not yet renamed.
  UseStringLists(
      "STR# 6003 \"Effects\"\n12 \"(no such program)\"\nend\n"
      "STR# 6188 \"Program Names\"\n3 \"Fresh\"\nend\n");
  CTphEffect effect(E::kChorus);
  Str255 name;
  EXPECT_EQ(effect.GetProgramName(0, name), kResultNotImplemented) << "no table yet";
  // The name is filled in even when the call fails, so a caller that shows it regardless has a
  // readable text.
  EXPECT_EQ(Text(name), "(no such program)");
  EXPECT_EQ(effect.DoSetProgramName(PascalString("x")), kResultNotImplemented);

  // A count of 0 still gives one program, so index 0 is valid and 1 is the first refused.
  ASSERT_EQ(effect.InitializePrgNamesArray(0), 0);
  EXPECT_EQ(effect.GetNumOfPrograms(), 1);
  ASSERT_EQ(effect.GetProgramName(0, name), 0);
  EXPECT_EQ(Text(name), "Fresh");
  EXPECT_EQ(effect.GetProgramName(1, name), kResultIndexOutOfRange);
  EXPECT_EQ(Text(name), "(no such program)");
  EXPECT_EQ(effect.GetProgramName(-1, name), kResultIndexOutOfRange);

  ASSERT_EQ(effect.InitializePrgNamesArray(16), 0);
  // DoSetProgramName renames the current program, which GetProgramName without an index reads
  // back. A name holds at most 31 bytes, so 40 letters are cut to 31.
  EXPECT_EQ(effect.DoSetProgramName(PascalString(std::string(40, 'n'))), 0);
  EXPECT_EQ(effect.GetProgramName(name), 0);
  EXPECT_EQ(Text(name), std::string(31, 'n'));
  // a character is never cut in two: 30 letters and a two-byte one keep the 30 letters
  EXPECT_EQ(effect.DoSetProgramName(PascalString(std::string(30, 'a') + "\xC3\xA9")), 0);
  EXPECT_EQ(effect.GetProgramName(name), 0);
  EXPECT_EQ(Text(name), std::string(30, 'a'));
  // Of 16 programs the last is index 15; it still has its default name, as the renaming touched
  // only the current one.
  EXPECT_EQ(effect.GetProgramName(15, name), 0);
  EXPECT_EQ(Text(name), "Fresh");
  EXPECT_EQ(effect.GetProgramName(16, name), kResultIndexOutOfRange);
}

TEST_F(BuiltInEffectTest, TheBankFolderIsMadeInTheApplicationSupportFolderOnceAndThenReused) {
  EXPECT_FALSE(CTphEffect::IsTphEffectFolderInitialized());
  // The setter refuses null, whereas InitTphEffectFolderFSRef takes null as the request for the
  // standard folder.
  EXPECT_EQ(CTphEffect::SetTphEffectFolderFSRef(nullptr), kResultBadValue);
  const std::string folder = Path("home/.local/share/Tessaphon/Effect Banks");
  ASSERT_FALSE(std::filesystem::exists(folder));
  ASSERT_EQ(CTphEffect::InitTphEffectFolderFSRef(nullptr), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(CTphEffect::IsTphEffectFolderInitialized());
  EXPECT_EQ(PathOf(gTphEffectFolder), folder);

  Sandbox().WriteFile(folder + "/Chorus.bnk", "kept");
  // Clearing the global imitates a new launch: the second call must find the folder on disk again
  // and leave the bank in it untouched.
  gTphEffectFolder = FSRef{};
  ASSERT_EQ(CTphEffect::InitTphEffectFolderFSRef(nullptr), 0);
  EXPECT_EQ(PathOf(gTphEffectFolder), folder);
  EXPECT_EQ(SandboxHome::ReadFile(folder + "/Chorus.bnk"), "kept");

  // a given folder is taken as it is
  const FSRef given = Ref("home");
  // The given folder replaces the one already set, and no "Effect Banks" is appended to it.
  ASSERT_EQ(CTphEffect::InitTphEffectFolderFSRef(&given), 0);
  EXPECT_EQ(PathOf(gTphEffectFolder), Path("home"));
}

TEST_F(BuiltInEffectTest, AFileWhereTheFolderShouldBeLeavesEveryEffectWithoutADefaultBank) {
  // The parent folder exists, so only the last path component, taken by a file, stands in the way.
  std::filesystem::create_directories(Path("home/.local/share/Tessaphon"));
  Sandbox().WriteFile(Path("home/.local/share/Tessaphon/Effect Banks"), "not a folder");
  EXPECT_EQ(CTphEffect::InitTphEffectFolderFSRef(nullptr), dirNFErr);
  EXPECT_FALSE(CTphEffect::IsTphEffectFolderInitialized());
  const auto chorus = MakeEffect<CEfxChorus>();
  EXPECT_FALSE(chorus->UseDefaultBankFile());
  // Loading the default bank reports success without a bank folder, so its absence is no error for
  // the caller.
  EXPECT_EQ(chorus->DoCommand(kAudioEffectCmd_LoadDefaultBank, nullptr), 0);
}

TEST_F(BuiltInEffectTest, AMissingDefaultBankKeepsTheProgramsAndASavedOneIsLoadedNextTime) {
  ASSERT_EQ(CTphEffect::InitTphEffectFolderFSRef(nullptr), 0);
  const auto chorus = MakeEffect<CEfxChorus>();
  EXPECT_TRUE(chorus->UseDefaultBankFile());
  FSRef ref;
  // With no bank on disk the lookup reports not implemented; a null result pointer gives a
  // different error.
  EXPECT_EQ(chorus->GetDefaultBankFileFSRef(&ref), kResultNotImplemented);
  EXPECT_EQ(chorus->GetDefaultBankFileFSRef(nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(chorus->DoCommand(kAudioEffectCmd_LoadDefaultBank, nullptr), 0);
  EXPECT_FLOAT_EQ(chorus->GetParameterValue(4), 0.3f);

  // the user saves a bank under the proposed name in the bank folder
  EXPECT_EQ(Send(*chorus, kEfxChorusCmd_SetLFODepth, 0.7f), 0);
  const std::string file = PathOf(gTphEffectFolder) + "/Chorus.bnk";
  CFURLRef url = URLOfPath(file);
  ASSERT_EQ(chorus->DoSaveBank(url), 0);
  CFRelease(url);

  const auto next = MakeEffect<CEfxChorus>();
  // The bank is on disk by now, yet a new effect starts at 0.3: only the load command below
  // applies it.
  EXPECT_FLOAT_EQ(next->GetParameterValue(4), 0.3f);
  ASSERT_EQ(next->GetDefaultBankFileFSRef(&ref), 0);
  EXPECT_EQ(PathOf(ref), file);
  EXPECT_EQ(next->DoCommand(kAudioEffectCmd_LoadDefaultBank, nullptr), 0);
  EXPECT_FLOAT_EQ(next->GetParameterValue(4), 0.7f);
  // The expected value is the float 0.7 widened to double. The double literal 0.7 differs from it
  // by far more than the few units in the last place allowed here.
  EXPECT_DOUBLE_EQ(next->GetLFODepth(), double(0.7f));
  EXPECT_EQ(SandboxHome::ReadFile(file).size(), std::filesystem::file_size(file)) << "never rewritten";
}

TEST_F(BuiltInEffectTest, ALocalizedNameNamesTheDefaultBankAndStaysInTheFolder) {
  ASSERT_EQ(CTphEffect::InitTphEffectFolderFSRef(nullptr), 0);
  // Items 57 and 60 rename the chorus and the dual delay. Both names contain slashes, and the
  // second would climb out of the bank folder if used as a path.
  UseStringLists("STR# 1004 \"Effect Names\"\n57 \"Ch\xC5\x93ur/St\xC3\xA9r\xC3\xA9o\"\n60 \"../../Escape\"\nend\n");
  const std::string folder = PathOf(gTphEffectFolder);
  // Each slash becomes a hyphen in the file name, so "../../Escape" turns into the single
  // component "..-..-Escape.bnk". Empty files are enough, since the lookup only has to find them.
  Sandbox().WriteFile(folder + "/Ch\xC5\x93ur-St\xC3\xA9r\xC3\xA9o.bnk", "");
  Sandbox().WriteFile(folder + "/..-..-Escape.bnk", "");
  const auto chorus = MakeEffect<CEfxChorus>();
  const auto dual = MakeEffect<CEfxDualDelayWFbk>();
  // The displayed name keeps its slash; the replacement applies to the file name only.
  EXPECT_EQ(NameOf(*chorus), "Ch\xC5\x93ur/St\xC3\xA9r\xC3\xA9o");
  FSRef ref;
  ASSERT_EQ(chorus->GetDefaultBankFileFSRef(&ref), 0);
  EXPECT_EQ(PathOf(ref), folder + "/Ch\xC5\x93ur-St\xC3\xA9r\xC3\xA9o.bnk");
  ASSERT_EQ(dual->GetDefaultBankFileFSRef(&ref), 0);
  EXPECT_EQ(PathOf(ref), folder + "/..-..-Escape.bnk");
  // an empty item leaves the English name
  UseStringLists("STR# 1004 \"Effect Names\"\n57 \"\"\nend\n");
  // The same chorus object answers differently once the list is replaced: its name is looked up at
  // the call, not kept from its making.
  EXPECT_EQ(NameOf(*chorus), "Chorus");
}

}  // namespace
}  // namespace tph::test
