// The bank record: its bytes against fixtures, both layouts read, the positions of its programs, and what
// a damaged or foreign record is answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffectBnk.h"
#include "HostingTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// The programs of the test effect as their records (3 parameters each).
const ByteString kFirstProgram = ProgramRecord('FxCk', 'tEff', 1, 3, "Program 1", Floats({0.1f, 1.1f, 2.1f}));
const ByteString kSecondProgram = ProgramRecord('FxCk', 'tEff', 1, 3, "Program 2", Floats({0.2f, 1.2f, 2.2f}));

ByteString Saved(CAudioEffectBnk& inBank) {
  TestMemoryStream stream;
  EXPECT_EQ(inBank.Save(&stream), 0);
  return stream.Bytes();
}

SInt16 Loaded(const ByteString& inBytes, CAudioEffectBnk& outBank) {
  TestMemoryStream stream{inBytes};
  return outBank.Load(&stream);
}

std::vector<float> ValuesAt(CAudioEffectBnk& inBank, SInt32 inPosition) {
  CAudioEffectPrg* program = nullptr;
  EXPECT_EQ(inBank.GetAudioEffectPrgAt(inPosition, &program), 0);
  std::vector<float> out;
  if (program == nullptr) return out;
  for (SInt32 p = 0; p < program->GetNumOfPrms(); ++p) out.push_back(program->GetParameter(p));
  return out;
}

std::string NameAt(CAudioEffectBnk& inBank, SInt32 inPosition) {
  CAudioEffectPrg* program = nullptr;
  if (inBank.GetAudioEffectPrgAt(inPosition, &program) != 0 || program == nullptr) return "(none)";
  Str255 name;
  program->GetProgramName(name);
  return FromP(name);
}

TEST(EffectBankRecord, TwoProgramsOfThreeParametersAreTwoHundredNinetyTwoBytes) {
  TestEffect effect;
  effect.mVersion = 3.75f;
  effect.mCurrent = 1;
  CAudioEffectBnk bank;
  ASSERT_EQ(bank.Initialize(&effect), 0);
  EXPECT_EQ(effect.mCurrent, 1);  // the current program again after visiting each
  const ByteString bytes = Saved(bank);
  ASSERT_EQ(bytes.size(), 292u);
  // The header carries the effect's version, each program its own (1); the byte size field is 284.
  EXPECT_EQ(ToHex(bytes), ToHex(BankRecord('FxBk', 'tEff', 3, 2, Cat({kFirstProgram, kSecondProgram}))));

  CAudioEffectBnk again;
  ASSERT_EQ(Loaded(bytes, again), 0);
  EXPECT_EQ(again.GetNumOfPrograms(), 2);
  EXPECT_EQ(again.GetEffUniqueID(), UInt32('tEff'));
  EXPECT_EQ(again.GetVersion(), 3.0f);
  EXPECT_EQ(ValuesAt(again, 2), (std::vector<float>{0.2f, 1.2f, 2.2f}));
  EXPECT_EQ(NameAt(again, 1), "Program 1");
  EXPECT_EQ(Saved(again), bytes);
}

TEST(EffectBankRecord, TheChunkFormWritesTheEffectsBankChunk) {
  TestEffect effect('tChk', 2, 2, true);
  CAudioEffectBnk bank;
  ASSERT_EQ(bank.Initialize(&effect), 0);
  ASSERT_TRUE(bank.IsUsingChunk());
  ASSERT_EQ(bank.GetChunkLength(), 16);
  const auto* chunk = static_cast<const UInt8*>(bank.GetChunk());
  const ByteString bytes = Saved(bank);
  EXPECT_EQ(ToHex(bytes), ToHex(BankRecord('FBCh', 'tChk', 1, 2, Cat({BE32(16), ByteString(chunk, chunk + 16)}))));

  CAudioEffectBnk again;
  ASSERT_EQ(Loaded(bytes, again), 0);
  EXPECT_TRUE(again.IsUsingChunk());
  EXPECT_EQ(again.GetNumOfPrograms(), 2);
  EXPECT_EQ(Saved(again), bytes);

  // An effect that keeps its state in a chunk needs no programs for its bank.
  TestEffect stateOnly('tSta', 0, 2, true);
  CAudioEffectBnk state;
  EXPECT_EQ(state.Initialize(&stateOnly), 0);
  EXPECT_EQ(state.GetNumOfPrograms(), 0);
  // One without programs or chunks has no bank.
  TestEffect nothing('tNon', 0, 2, false);
  EXPECT_EQ(state.Initialize(&nothing), kEffectProgramOutOfRange);
}

TEST(EffectBankRecord, ProgramsAreReadAsParametersWhateverTheirRecordSays) {
  // The second program's record says 'FPCh' and another effect: its count and values are still taken.
  const ByteString second = ProgramRecord('FPCh', 'oth ', 9, 2, "Marked", Floats({0.5f, 0.25f}));
  CAudioEffectBnk bank;
  ASSERT_EQ(Loaded(BankRecord('FxBk', 'tEff', 1, 2, Cat({kFirstProgram, second})), bank), 0);
  EXPECT_EQ(ValuesAt(bank, 2), (std::vector<float>{0.5f, 0.25f}));
  EXPECT_EQ(NameAt(bank, 2), "Marked");
  CAudioEffectPrg* program = nullptr;
  ASSERT_EQ(bank.GetAudioEffectPrgAt(2, &program), 0);
  EXPECT_FALSE(program->IsUsingChunk());
  EXPECT_EQ(program->GetEffUniqueID(), UInt32('tEff'));  // the bank's
}

TEST(EffectBankRecord, PositionsCountFromOneUpToTheCount) {
  CAudioEffectBnk bank;
  ASSERT_EQ(Loaded(BankRecord('FxBk', 'tEff', 1, 2, Cat({kFirstProgram, kSecondProgram})), bank), 0);
  CAudioEffectPrg* program = nullptr;
  EXPECT_EQ(bank.GetAudioEffectPrgAt(3, &program), kEffectBankPositionOutOfRange);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(bank.GetAudioEffectPrgAt(0, &program), kEffectBankPositionOutOfRange);
  EXPECT_EQ(bank.GetAudioEffectPrgAt(1, &program), 0);
  EXPECT_NE(program, nullptr);
  // A negative count reads as no programs.
  ASSERT_EQ(Loaded(BankRecord('FxBk', 'tEff', 1, -4, {}), bank), 0);
  EXPECT_EQ(bank.GetNumOfPrograms(), 0);
  EXPECT_EQ(bank.GetAudioEffectPrgAt(1, &program), kEffectBankPositionOutOfRange);
}

TEST(EffectBankRecord, TheOlderLayoutIsRead) {
  // Programs: version 1.0, ID, flag 0, count 2, then for each a 33-byte name, a count and the values.
  const ByteString programs =
      Cat({Floats({1.0f}), Code('tEff'), {0}, BE32(2), {3}, Text("One"), Zeros(29), BE32(1), Floats({0.5f}), {3},
           Text("Two"), Zeros(29), BE32(2), Floats({0.25f, 0.75f})});
  CAudioEffectBnk bank;
  ASSERT_EQ(Loaded(programs, bank), 0);
  EXPECT_EQ(bank.GetNumOfPrograms(), 2);
  EXPECT_EQ(NameAt(bank, 2), "Two");
  EXPECT_EQ(ValuesAt(bank, 2), (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(ValuesAt(bank, 1), std::vector<float>{0.5f});
  // A chunk.
  const ByteString chunk = Cat({Floats({1.0f}), Code('tChk'), {1}, BE32(2), {4, 2}});
  ASSERT_EQ(Loaded(chunk, bank), 0);
  EXPECT_TRUE(bank.IsUsingChunk());
  EXPECT_EQ(bank.GetChunkLength(), 2);
  // Another version.
  const ByteString two = Cat({Floats({2.0f}), ByteString(chunk.begin() + 4, chunk.end())});
  EXPECT_EQ(Loaded(two, bank), kEffectOldLayoutVersion);
}

TEST(EffectBankRecord, ABankThatDoesNotHoldItsCountIsNotSaved) {
  // A load cut short in its second program: the count says 2, one program is held.
  const ByteString whole = BankRecord('FxBk', 'tEff', 1, 2, Cat({kFirstProgram, kSecondProgram}));
  CAudioEffectBnk bank;
  ASSERT_NE(Loaded(ByteString(whole.begin(), whole.end() - 4), bank), 0);
  TBTest::Alert(1);
  TestMemoryStream stream;
  EXPECT_EQ(bank.Save(&stream), kEffectBankPositionOutOfRange);
  EXPECT_TRUE(stream.Bytes().empty());
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_NE(TBTest::AlertLog()[0].message.find("number of programs"), std::string::npos);

  // A chunk bank without bytes, and a missing stream.
  CAudioEffectBnk chunk;
  ASSERT_EQ(Loaded(BankRecord('FBCh', 'tEff', 1, 0, BE32(0)), chunk), 0);
  EXPECT_EQ(chunk.Save(&stream), kEffectNoChunkToSave);
  EXPECT_EQ(chunk.Save(nullptr), static_cast<SInt16>(err_NilPointer));
  EXPECT_TRUE(stream.Bytes().empty());
}

}  // namespace
}  // namespace tph::test
