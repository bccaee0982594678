// The effect's record in the project: its layout after the processor's part, the round trip, and the
// records it refuses before anything is applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "HostingTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// An effect whose project version is its own, as a subclass sets one.
class VersionedEffect : public TestEffect {
public:
  explicit VersionedEffect(float inVersion, SInt32 inPrograms = 2, bool inChunks = false, SInt32 inParameters = 3)
      : TestEffect('tEff', inPrograms, inParameters, inChunks) {
    // Assigned in the body because the member belongs to a base class, which this initializer list
    // cannot name.
    mProjectVersion = inVersion;
  }
  // The processor's part alone, as the effect's record begins.
  ByteString ProcessorPart() {
    TestMemoryStream stream;
    // The qualified name bypasses virtual dispatch, so the effect's own WriteProjectData does not
    // run and the bytes end where its fields would start. Tests take their offsets from this size
    // instead of a fixed number.
    EXPECT_EQ(CAudioIOProcessor::WriteProjectData(&stream, nullptr), 0);
    return stream.Bytes();
  }
};

ByteString Written(CAudioEffect& inEffect, UInt32* outLength = nullptr) {
  TestMemoryStream stream;
  EXPECT_EQ(inEffect.WriteProjectData(&stream, outLength), 0);
  return stream.Bytes();
}

SInt16 Read(CAudioEffect& inEffect, const ByteString& inBytes, UInt32* outLength = nullptr) {
  TestMemoryStream stream{inBytes};
  return inEffect.ReadProjectData(&stream, outLength);
}

TEST(EffectProjectData, TheRecordFollowsTheProcessorsPart) {
  VersionedEffect effect(1.1f);
  effect.mCurrent = 1;
  UInt32 length = 0;
  const ByteString bytes = Written(effect, &length);
  TestMemoryStream bank;
  ASSERT_EQ(effect.DoSaveBank(&bank), 0);
  // After the processor's part come 12 bytes, four each for the ID code, the version as a float
  // and the current program, and then the bytes DoSaveBank writes. Current program 1 keeps that
  // field from passing as a zero.
  const ByteString expected = Cat({effect.ProcessorPart(), Code('aEff'), Floats({1.1f}), BE32(1), bank.Bytes()});
  EXPECT_EQ(ToHex(bytes), ToHex(expected));
  EXPECT_EQ(length, bytes.size());
}

TEST(EffectProjectData, AStoredEffectComesBackWithItsProgramsAndCurrentProgram) {
  VersionedEffect source(1.1f);
  // Program 0 ends with 5.0 in parameter 2 and program 1 with 6.0, so swapped or repeated programs
  // would show.
  for (SInt32 n = 0; n < 2; ++n) {
    source.mCurrent = n;
    source.DoSetParameterValue(2, 5.0f + float(n));
    source.DoSetProgramName(P255("Stored " + std::to_string(n)));
  }
  source.mCurrent = 1;
  // The gain is none of the effect's own fields; it comes back through the processor's part.
  CAudioGenerator::SetGainMsg gain{0.5f};
  source.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
  const ByteString bytes = Written(source);

  VersionedEffect target(1.1f);
  UInt32 length = 0;
  ASSERT_EQ(Read(target, bytes, &length), 0);
  EXPECT_EQ(length, bytes.size());
  EXPECT_EQ(target.Values(), source.Values());
  EXPECT_EQ(target.Names(), source.Names());
  EXPECT_EQ(target.mCurrent, 1);
  EXPECT_EQ(target.GetChannelGain(0), 0.5f);
  // Writing the target again also catches fields that have no check of their own above.
  EXPECT_EQ(Written(target), bytes);

  // A chunk effect keeps its state the same way.
  VersionedEffect chunks(1.1f, 2, true);
  chunks.mCurrent = 1;
  chunks.DoSetParameterValue(0, 42.0f);
  VersionedEffect chunkTarget(1.1f, 2, true);
  ASSERT_EQ(Read(chunkTarget, Written(chunks)), 0);
  EXPECT_EQ(chunkTarget.Values(), chunks.Values());
  EXPECT_EQ(chunkTarget.mCurrent, 1);
}

TEST(EffectProjectData, AnEffectWithoutProgramsOrParametersStoresAnEmptyBank) {
  // Neither has a bank that could be written; the project keeps the effect all the same.
  for (auto [programs, parameters] : {std::pair{0, 3}, std::pair{2, 0}}) {
    SCOPED_TRACE(::testing::Message() << programs << " programs, " << parameters << " parameters");
    VersionedEffect none(1.1f, programs, false, parameters);
    TestMemoryStream bank;
    EXPECT_NE(none.DoSaveBank(&bank), 0);
    const ByteString bytes = Written(none);
    const ByteString processor = none.ProcessorPart();
    // The 12 skipped bytes are ID code, version and current program. What remains is a bank with a
    // count of 0, so the reader still finds a bank where it expects one.
    EXPECT_EQ(ByteString(bytes.begin() + SInt64(processor.size()) + 12, bytes.end()),
              BankRecord('FxBk', 'tEff', 1, 0, {}));
    VersionedEffect again(1.1f, programs, false, parameters);
    EXPECT_EQ(Read(again, bytes), 0);
  }
}

TEST(EffectProjectData, RecordsOfAnotherKindOrANewerVersionAreRefused) {
  VersionedEffect source(2.1f);
  const ByteString bytes = Written(source);
  const size_t part = source.ProcessorPart().size();
  struct Case {
    const char* description;
    size_t offset;
    ByteString patch;
    SInt16 expected;
  };
  // The ID code opens the effect's fields, the version lies 4 bytes on, and the bank starts at 12
  // and names its effect 16 bytes into itself. Against an effect of version 2.1, a stored 2.5 is
  // refused and a stored 1.1 accepted.
  const Case cases[] = {
      {"another ID code", part, Code('xEff'), kResultProjectDataOtherType},
      {"a newer version", part + 4, Floats({2.5f}), kResultProjectDataNewerVersion},
      {"an older version", part + 4, Floats({1.1f}), 0},
      {"another effect's bank", part + 12 + 16, Code('oth '), kResultOtherEffect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ByteString patched = bytes;
    std::copy(c.patch.begin(), c.patch.end(), patched.begin() + SInt64(c.offset));
    VersionedEffect target(2.1f);
    // The source stored program 0, so a reader that selected the stored program before refusing
    // would turn this 1 into 0.
    target.mCurrent = 1;
    const auto values = target.Values();
    EXPECT_EQ(Read(target, patched), c.expected);
    if (c.expected != 0) {
      EXPECT_EQ(target.Values(), values);
      EXPECT_EQ(target.mCurrent, 1);  // not even the stored program is selected
    }
  }
}

TEST(EffectProjectData, ARecordCutShortChangesNoProgram) {
  VersionedEffect source(1.1f);
  source.DoSetParameterValue(1, 9.0f);
  source.mCurrent = 1;
  const ByteString bytes = Written(source);
  // Cuts run from no bytes to one byte short, through the processor's part, the effect's fields
  // and the bank. The source differs from a fresh target in parameter 1 and in the current
  // program, so anything applied too early would show.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    VersionedEffect target(1.1f);
    const auto values = target.Values();
    ASSERT_NE(Read(target, ByteString(bytes.begin(), bytes.begin() + SInt64(cut))), 0) << cut;
    ASSERT_EQ(target.Values(), values) << cut;
    ASSERT_EQ(target.mCurrent, 0) << cut;
    // A refused read must leave the effect unlocked, or its render calls would go on being
    // skipped.
    ASSERT_FALSE(target.IsLocked()) << cut;
  }
}

TEST(EffectProjectData, ABankTheEffectRefusesSelectsNotEvenTheStoredProgram) {
  // The record reads whole, but the effect takes no chunk of another size than its own.
  VersionedEffect source(1.1f, 2, true);
  source.mCurrent = 1;
  const ByteString bytes = Written(source);
  // Four parameters against the source's three make the chunk sizes differ. The refusal comes from
  // applying the bank, after the record has been read, and the stored program 1 must still not be
  // selected.
  VersionedEffect target(1.1f, 2, true, 4);
  const auto values = target.Values();
  EXPECT_EQ(Read(target, bytes), kResultBadValue);
  EXPECT_EQ(target.Values(), values);
  EXPECT_EQ(target.mCurrent, 0);
  EXPECT_FALSE(target.IsLocked());
}

}  // namespace
}  // namespace tph::test
