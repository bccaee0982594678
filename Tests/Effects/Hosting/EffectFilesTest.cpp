// Presets and banks applied to an effect and kept in files: what loading changes and what it refuses,
// and saves that replace a user's file only when complete, in a sandboxed home.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFURL.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CAudioEffectBnk.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "Files/FSRefURL.h"
#include "Files/Resources/Resources.h"
#include "Files/Testing/FilesTesting.h"
#include "HostingTestSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// The effect's bank or preset as it writes it to a stream.
ByteString BankBytes(CAudioEffect& inEffect) {
  // The effect's own writer supplies the bytes, so tests can use them both as input for a load and
  // as the expected contents of a saved file. The function returns a value, which rules out fatal
  // assertions, so a failed save is recorded and the bytes written so far are returned.
  TestMemoryStream stream;
  EXPECT_EQ(inEffect.DoSaveBank(&stream), 0);
  return stream.Bytes();
}
ByteString PresetBytes(CAudioEffect& inEffect) {
  TestMemoryStream stream;
  EXPECT_EQ(inEffect.DoSavePreset(&stream), 0);
  return stream.Bytes();
}
SInt16 LoadBank(CAudioEffect& inEffect, const ByteString& inBytes) {
  TestMemoryStream stream{inBytes};
  return inEffect.DoLoadBank(&stream);
}
SInt16 LoadPreset(CAudioEffect& inEffect, const ByteString& inBytes) {
  TestMemoryStream stream{inBytes};
  return inEffect.DoLoadPreset(&stream);
}

// Program n of an effect whose values were all changed: p + 10 x (n + 1).
void ChangeValues(TestEffect& ioEffect) {
  // Values go to whichever program is current, so each one is made current in turn and the first
  // choice is put back at the end. With three parameters, program 0 gets 10, 11, 12 and program 1
  // gets 20, 21, 22, so every value tells which program it came from.
  const SInt32 current = ioEffect.mCurrent;
  for (SInt32 n = 0; n < ioEffect.GetNumOfPrograms(); ++n) {
    ioEffect.mCurrent = n;
    for (SInt32 p = 0; p < ioEffect.GetNumOfParameters(); ++p)
      ioEffect.DoSetParameterValue(p, float(p) + 10.0f * float(n + 1));
    ioEffect.DoSetProgramName(P255("Changed " + std::to_string(n + 1)));
  }
  ioEffect.mCurrent = current;
}

std::string EmptyProgramMessage() {
  Str255 text;
  // The expected alert text is read from the string resources and not repeated here, so rewording
  // the resource does not break the test.
  GetIndString(text, 12011, 2);
  return FromP(text);
}

class EffectFilesTest : public FilesSandbox {
protected:
  // The base class comes first because the folder is made inside the sandbox it sets up.
  void SetUp() override {
    FilesSandbox::SetUp();
    Sandbox().Make("presets");
  }
  void TearDown() override {
    for (CFURLRef url : mURLs) CFRelease(url);
    FilesSandbox::TearDown();
  }
  std::string File(const std::string& inName) { return Path("presets/" + inName); }
  // The fixture keeps the reference that the create call returns and releases it in TearDown.
  // Tests can pass the URL straight into a call and must not release it themselves.
  CFURLRef URL(const std::string& inName) {
    const std::string path = File(inName);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           CFIndex(path.size()), false);
    mURLs.push_back(url);
    return url;
  }
  // A URL as a command's parameter.
  static void* Param(CFURLRef inURL) { return const_cast<void*>(static_cast<const void*>(inURL)); }
  ByteString Bytes(const std::string& inName) { return Text(SandboxHome::ReadFile(File(inName))); }
  // Directory iteration has no fixed order, so the names are sorted before they are compared. The
  // whole folder is listed, which also shows a temporary file that a save left behind.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(Path("presets"))) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::pair<UInt32, UInt32> TypeAndCreator(const std::string& inName) {
    FSRef ref = RefOf(File(inName));
    FSCatalogInfo info;
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr), noErr);
    // The catalog holds the Finder information as raw bytes, so it is copied into the structure
    // and not read through a cast pointer.
    FileInfo finder;
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    return {finder.fileType, finder.fileCreator};
  }

  std::vector<CFURLRef> mURLs;
};

// ---------------------------------------------------------------------------------------------------
// Applying

TEST_F(EffectFilesTest, AnotherEffectsPresetOrBankChangesNothing) {
  TestEffect source('tEff');
  TestEffect other('oth ');
  RecordingGUI gui;
  gui.SetManager(&other);
  const auto values = other.Values();
  EXPECT_EQ(LoadBank(other, BankBytes(source)), kResultOtherEffect);
  EXPECT_EQ(LoadPreset(other, PresetBytes(source)), kResultOtherEffect);
  EXPECT_EQ(other.Values(), values);
  EXPECT_TRUE(gui.mHeard.empty());
  // The subclass's part of another effect's file is not read either.
  source.mExtra = "theirs";
  other.mExtra = "mine";
  EXPECT_EQ(LoadBank(other, BankBytes(source)), kResultOtherEffect);
  EXPECT_EQ(other.mExtraRead, "");
}

TEST_F(EffectFilesTest, AfterABankOfProgramsTheCurrentProgramIsTheOneBefore) {
  TestEffect source;
  ChangeValues(source);
  source.mExtra = "after the record";
  TestEffect target;
  target.mExtra = "expected";
  // The second program is current, which is not where loading starts. It must be current again
  // afterwards, although every program is filled in turn.
  target.mCurrent = 1;
  RecordingGUI gui;
  gui.SetManager(&target);
  ASSERT_EQ(LoadBank(target, BankBytes(source)), 0);
  EXPECT_EQ(target.Values(), source.Values());
  EXPECT_EQ(target.Names(), source.Names());
  EXPECT_EQ(target.mCurrent, 1);
  EXPECT_EQ(target.mExtraRead, "after the record");
  // The GUIs follow each program as it loads, then the current one and the notice.
  const std::vector<SInt32> program = {129, 130, 130, 130, 131};
  std::vector<SInt32> expected = program;
  expected.insert(expected.end(), program.begin(), program.end());
  expected.push_back(129);
  expected.push_back(kAudioEffectMsg_ProgramsLoaded);
  EXPECT_EQ(gui.mHeard, expected);
  EXPECT_EQ(gui.mPrograms, (std::vector<UInt32>{0, 1, 1}));
}

TEST_F(EffectFilesTest, ABankOfMoreProgramsAppliesAsManyAsTheEffectHas) {
  TestEffect three('tEff', 3, 3);
  ChangeValues(three);
  TestEffect two('tEff', 2, 3);
  two.mCurrent = 1;
  ASSERT_EQ(LoadBank(two, BankBytes(three)), 0);
  // The bank's programs hold 10, 20 and 30 as their first values. The effect has room for two, so
  // the third is dropped from the expected values and program 1 must start with 20, not 30.
  auto expected = three.Values();
  expected.resize(2);
  EXPECT_EQ(two.Values(), expected);  // program 2 is the bank's second, not its third
  EXPECT_EQ(two.Names()[1], "Changed 2");
  EXPECT_EQ(two.mCurrent, 1);
}

TEST_F(EffectFilesTest, ApresetLoadsIntoTheCurrentProgram) {
  TestEffect source;
  ChangeValues(source);
  // The preset is made from the source's second program, 20, 21, 22, and loaded while the target's
  // first is current. It lands there under the name it was saved with, so a preset does not go
  // back to the position it came from.
  source.mCurrent = 1;
  TestEffect target;
  RecordingGUI gui;
  gui.SetManager(&target);
  ASSERT_EQ(LoadPreset(target, PresetBytes(source)), 0);
  EXPECT_EQ(target.Values()[0], source.Values()[1]);
  EXPECT_EQ(target.Names()[0], "Changed 2");
  // The target's other program still has the values of a newly made effect.
  EXPECT_EQ(target.Values()[1], TestEffect().Values()[1]);
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{130, 130, 130, 131, 129, kAudioEffectMsg_ProgramsLoaded}));
  EXPECT_EQ(gui.mPrograms, std::vector<UInt32>{0});
}

TEST_F(EffectFilesTest, AChunkPresetRestoresTheChunk) {
  TestEffect effect('tChk', 2, 3, true);
  effect.mCurrent = 1;
  const ByteString preset = PresetBytes(effect);
  const ByteString bank = BankBytes(effect);
  const auto saved = effect.Values();
  ChangeValues(effect);
  RecordingGUI gui;
  gui.SetManager(&effect);
  ASSERT_EQ(LoadPreset(effect, preset), 0);
  // The preset brings back the current program alone, and the other keeps its changed values until
  // the bank is loaded. The GUI hears one notice for the whole chunk, with no message for each
  // parameter.
  EXPECT_EQ(effect.Values()[1], saved[1]);
  EXPECT_NE(effect.Values()[0], saved[0]);
  EXPECT_EQ(gui.mHeard, std::vector<SInt32>{kAudioEffectMsg_ChunkLoaded});
  ASSERT_EQ(LoadBank(effect, bank), 0);
  EXPECT_EQ(effect.Values(), saved);
  // Each of the two loads handed the effect its chunk once.
  EXPECT_EQ(effect.mSetChunks, 2);
}

TEST_F(EffectFilesTest, APresetOfTheOtherFormShowsTheAlertAndLoadsNothing) {
  // Both effects have the same identifier and differ only in whether they save chunks. The check
  // for another effect's file therefore passes, and it is the form of the data that gets the
  // preset refused.
  TestEffect parameters('tEff', 2, 3, false);
  TestEffect chunks('tEff', 2, 3, true);
  const ByteString parameterPreset = PresetBytes(parameters);
  const ByteString chunkPreset = PresetBytes(chunks);
  ChangeValues(chunks);
  ChangeValues(parameters);
  const auto chunkValues = chunks.Values();
  const auto parameterValues = parameters.Values();
  // The answers are queued before the loads, one for each alert expected.
  TBTest::Alert(1);
  TBTest::Alert(1);
  EXPECT_EQ(LoadPreset(chunks, parameterPreset), kResultEffectNoData);
  EXPECT_EQ(LoadPreset(parameters, chunkPreset), kResultEffectNoData);
  EXPECT_EQ(chunks.Values(), chunkValues);
  EXPECT_EQ(parameters.Values(), parameterValues);
  ASSERT_EQ(TBTest::AlertLog().size(), 2u);
  EXPECT_EQ(TBTest::AlertLog()[0].message, EmptyProgramMessage());
  EXPECT_NE(TBTest::AlertLog()[0].explanation.find("-9376"), std::string::npos);
}

TEST_F(EffectFilesTest, ABankWithoutProgramsIsRefusedSilentlyAndAnEmptyChunkWithTheAlert) {
  TestEffect effect;
  const auto values = effect.Values();
  // A bank that declares 0 programs and a chunk of length 0 give the same result code. Only the
  // alert log tells the two cases apart.
  EXPECT_EQ(LoadBank(effect, BankRecord('FxBk', 'tEff', 1, 0, {})), kResultEffectNoData);
  EXPECT_TRUE(TBTest::AlertLog().empty());  // strict mode would have failed on an alert without answer
  TBTest::Alert(1);
  EXPECT_EQ(LoadBank(effect, BankRecord('FBCh', 'tEff', 1, 2, BE32(0))), kResultEffectNoData);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(effect.Values(), values);
}

TEST_F(EffectFilesTest, ADamagedBankChangesNoProgram) {
  TestEffect source;
  ChangeValues(source);
  const ByteString bank = BankBytes(source);
  TestEffect target;
  RecordingGUI gui;
  gui.SetManager(&target);
  const auto values = target.Values();
  // Cuts the bank at every length from 0 up to one byte short of complete. In the later cuts the
  // first program is whole, yet it must not be applied, so a load has to read everything before it
  // changes a value or tells the GUI.
  for (size_t cut = 0; cut < bank.size(); ++cut) {
    ASSERT_NE(LoadBank(target, ByteString(bank.begin(), bank.begin() + SInt64(cut))), 0) << cut;
    ASSERT_EQ(target.Values(), values) << cut;
  }
  EXPECT_TRUE(gui.mHeard.empty());
}

TEST_F(EffectFilesTest, TheDefaultBankIsLoadedWhenTheEffectHasOne) {
  TestEffect source;
  ChangeValues(source);
  ASSERT_EQ(source.DoSaveBank(URL("Default.bnk")), 0);
  // Answers that it has a default bank and names the file through mRef. The command below is sent
  // without a parameter, so the location can come only from these two methods.
  struct WithDefault : TestEffect {
    Boolean UseDefaultBankFile() override { return true; }
    SInt16 GetDefaultBankFileFSRef(FSRef* outRef) override {
      *outRef = mRef;
      return 0;
    }
    FSRef mRef;
  } effect;
  // An FSRef refers to a file that exists, so it can be taken only after the bank has been saved.
  effect.mRef = RefOf(File("Default.bnk"));
  EXPECT_EQ(effect.DoCommand(kAudioEffectCmd_LoadDefaultBank, nullptr), 0);
  EXPECT_EQ(effect.Values(), source.Values());
}

// ---------------------------------------------------------------------------------------------------
// Files

TEST_F(EffectFilesTest, SavedFilesCarryTheirTypeAndCreatorAndLoadBack) {
  TestEffect effect;
  ChangeValues(effect);
  ASSERT_EQ(effect.DoCommand(kAudioEffectCmd_SavePreset, Param(URL("Lead.prg"))), 0);
  ASSERT_EQ(effect.DoCommand(kAudioEffectCmd_SaveBank, Param(URL("All.bnk"))), 0);
  EXPECT_EQ(TypeAndCreator("Lead.prg"), std::make_pair(UInt32('AFxP'), UInt32('Tph+')));
  EXPECT_EQ(TypeAndCreator("All.bnk"), std::make_pair(UInt32('AFxB'), UInt32('Tph+')));
  // A saved file holds exactly the bytes that the stream form writes, with nothing before or after
  // them.
  EXPECT_EQ(Bytes("Lead.prg"), PresetBytes(effect));
  EXPECT_EQ(Bytes("All.bnk"), BankBytes(effect));
  EXPECT_EQ(Names(), (std::vector<std::string>{"All.bnk", "Lead.prg"}));

  TestEffect fresh;
  ASSERT_EQ(fresh.DoCommand(kAudioEffectCmd_LoadBank, Param(URL("All.bnk"))), 0);
  EXPECT_EQ(fresh.Values(), effect.Values());
  EXPECT_EQ(fresh.DoLoadPreset(URL("Missing.prg")), static_cast<SInt16>(err_AssertFailed));
}

TEST_F(EffectFilesTest, OverwritingALongerFileLeavesExactlyTheNewBytes) {
  // The old file is longer than the new bank. Writing 292 bytes over the start of 1000 without
  // shortening the file would leave 708 old bytes at the end.
  MakeFile("presets/Old.bnk", std::string(1000, 'z'));
  TestEffect effect;
  ASSERT_EQ(effect.DoSaveBank(URL("Old.bnk")), 0);
  EXPECT_EQ(Bytes("Old.bnk"), BankBytes(effect));
  EXPECT_EQ(Bytes("Old.bnk").size(), 292u);
  EXPECT_EQ(TypeAndCreator("Old.bnk"), std::make_pair(UInt32('AFxB'), UInt32('Tph+')));
}

TEST_F(EffectFilesTest, AFailedSaveLeavesTheOldFileAsItWas) {
  const std::string old = "the user's bank, as it was";
  MakeFile("presets/Mine.bnk", old);
  MakeFile("presets/Mine.prg", old);
  TestEffect effect;
  // a write of the new file fails mid-save
  FilesTesting::InjectFault({".tph-save-*", 0, FilesTesting::Op::Write, 3, EIO, -1, 0});
  EXPECT_EQ(effect.DoSaveBank(URL("Mine.bnk")), ioErr);
  // The fault is removed before the next save, so the refusal there comes from the empty chunk and
  // not from the disk.
  FilesTesting::ClearFaults();
  EXPECT_EQ(SandboxHome::ReadFile(File("Mine.bnk")), old);
  // an effect whose chunk is empty writes nothing in the file's place
  TestEffect chunks('tChk', 2, 3, true);
  chunks.mEmptyChunk = true;
  EXPECT_EQ(chunks.DoSavePreset(URL("Mine.prg")), kEffectNoChunkToSave);
  EXPECT_EQ(SandboxHome::ReadFile(File("Mine.prg")), old);
  // a new file whose save failed is not left behind
  FilesTesting::InjectFault({".tph-save-*", 0, FilesTesting::Op::Write, 1, ENOSPC, -1, 0});
  EXPECT_EQ(effect.DoSavePreset(URL("New.prg")), dskFulErr);
  FilesTesting::ClearFaults();
  // The listing shows neither the new preset nor a temporary file, and the count below shows that
  // the failed saves closed every fork they had opened.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mine.bnk", "Mine.prg"}));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(EffectFilesTest, WhatIsNoFileIsNeitherSavedNorLoaded) {
  // A folder stands where the bank should go. The save must fail without replacing it by a file,
  // and the final listing shows that no temporary file stayed beside it.
  Sandbox().Make("presets/Folder.bnk");
  TestEffect effect;
  EXPECT_NE(effect.DoSaveBank(URL("Folder.bnk")), 0);
  EXPECT_NE(effect.DoLoadBank(URL("Folder.bnk")), 0);
  EXPECT_TRUE(std::filesystem::is_directory(File("Folder.bnk")));
  EXPECT_EQ(Names(), std::vector<std::string>{"Folder.bnk"});
}

}  // namespace
}  // namespace tph::test
