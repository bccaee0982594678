// The program record: its bytes against fixtures, both layouts read, names in and out, and what a
// damaged or foreign record is answered.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "HostingTestSupport.h"
#include "Support/CaseName.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// Program 1 of the test effect: 3 parameters 0.1, 1.1 and 2.1, unique ID 'tEff', version 1.
const ByteString kThreeParameterProgram = Hex(
    "43 63 6E 4B  00 00 00 3C  46 78 43 6B  00 00 00 01  74 45 66 66  00 00 00 01  00 00 00 03"
    "50 72 6F 67 72 61 6D 20 31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "3D CC CC CD  3F 8C CC CD  40 06 66 66");

// Uses EXPECT rather than ASSERT because ASSERT returns without a value and so compiles only in
// void functions; a failed save is reported and the bytes written so far are still returned.
ByteString Saved(CAudioEffectPrg& inProgram) {
  TestMemoryStream stream;
  EXPECT_EQ(inProgram.Save(&stream), 0);
  return stream.Bytes();
}

// Wraps the bytes in a stream of its own for each call. Load takes both layouts, while LoadVST,
// chosen by the flag, refuses the older one.
SInt16 Loaded(const ByteString& inBytes, CAudioEffectPrg& outProgram, bool inVSTOnly = false) {
  TestMemoryStream stream{inBytes};
  return inVSTOnly ? outProgram.LoadVST(&stream) : outProgram.Load(&stream);
}

std::string NameOf(const CAudioEffectPrg& inProgram) {
  Str255 name;
  inProgram.GetProgramName(name);
  return FromP(name);
}

std::vector<float> ValuesOf(const CAudioEffectPrg& inProgram) {
  std::vector<float> out;
  for (SInt32 p = 0; p < inProgram.GetNumOfPrms(); ++p) out.push_back(inProgram.GetParameter(p));
  return out;
}

// The 68 bytes are seven four-byte fields (28), the name field (28) and three floats (12). The
// size field holds 60 because it leaves out itself and the four bytes before it, 68 - 8.
TEST(EffectProgramRecord, AProgramOfThreeParametersIsSixtyEightBytes) {
  TestEffect effect;
  CAudioEffectPrg program;
  ASSERT_EQ(program.Initialize(&effect, 0), 0);
  const ByteString bytes = Saved(program);
  EXPECT_EQ(bytes.size(), 68u);
  EXPECT_EQ(ToHex(bytes), ToHex(kThreeParameterProgram));  // the byte size field says 60
  EXPECT_EQ(program.GetRecordSize(), 68u);

  // Read back, it is the same program, and it writes the same bytes.
  CAudioEffectPrg again;
  ASSERT_EQ(Loaded(bytes, again), 0);
  EXPECT_EQ(again.GetEffUniqueID(), UInt32('tEff'));
  EXPECT_EQ(NameOf(again), "Program 1");
  EXPECT_EQ(ValuesOf(again), (std::vector<float>{0.1f, 1.1f, 2.1f}));
  EXPECT_FALSE(again.IsUsingChunk());
  EXPECT_EQ(again.GetVersion(), 1.0f);
  EXPECT_EQ(Saved(again), bytes);
  // Indexes just outside the three values, on either side, answer 0 instead of reading beyond
  // them.
  EXPECT_EQ(again.GetParameter(3), 0.0f);
  EXPECT_EQ(again.GetParameter(-1), 0.0f);
}

TEST(EffectProgramRecord, TheChunkFormWritesItsSizeAndBytes) {
  TestEffect effect('tChk', 2, 2, true);
  CAudioEffectPrg program;
  ASSERT_EQ(program.Initialize(&effect, 1), 0);
  ASSERT_TRUE(program.IsUsingChunk());
  ASSERT_EQ(program.GetChunkLength(), 8);
  const ByteString chunk(static_cast<const UInt8*>(program.GetChunk()),
                         static_cast<const UInt8*>(program.GetChunk()) + 8);
  // The chunk form has a parameter count of 0 here and puts a four-byte length before the data, so
  // its fixed part is 56 + 4 = 60 bytes.
  const ByteString expected = ProgramRecord('FPCh', 'tChk', 1, 0, "Program 2", Cat({BE32(8), chunk}));
  const ByteString bytes = Saved(program);
  EXPECT_EQ(ToHex(bytes), ToHex(expected));
  EXPECT_EQ(bytes.size(), 60u + 8u);

  CAudioEffectPrg again;
  ASSERT_EQ(Loaded(bytes, again), 0);
  EXPECT_TRUE(again.IsUsingChunk());
  EXPECT_EQ(again.GetNumOfPrms(), 0);
  EXPECT_EQ(ByteString(static_cast<const UInt8*>(again.GetChunk()), static_cast<const UInt8*>(again.GetChunk()) + 8),
            chunk);
  EXPECT_EQ(Saved(again), bytes);
}

// Initialize switches the effect to the wanted program, reads it and switches back, which the GUI
// hears as 0 and then 1. Without the way back the effect would be left on another program.
TEST(EffectProgramRecord, FillingFromTheEffectVisitsTheProgramAndComesBack) {
  TestEffect effect;
  RecordingGUI gui;
  gui.SetManager(&effect);
  effect.mCurrent = 1;
  CAudioEffectPrg program;
  ASSERT_EQ(program.Initialize(&effect, 0), 0);
  EXPECT_EQ(ValuesOf(program), (std::vector<float>{0.1f, 1.1f, 2.1f}));
  EXPECT_EQ(gui.mPrograms, (std::vector<UInt32>{0, 1}));
  EXPECT_EQ(effect.mCurrent, 1);

  gui.Clear();
  ASSERT_EQ(program.Initialize(&effect, 1), 0);  // the current one: no switch
  EXPECT_TRUE(gui.mPrograms.empty());
  // The effect has programs 0 and 1, so 2 is refused, and the values from the successful call
  // before are dropped rather than kept.
  EXPECT_EQ(program.Initialize(&effect, 2), kEffectProgramOutOfRange);
  EXPECT_EQ(program.GetNumOfPrms(), 0);
  TestEffect none('tNon', 0, 3);
  EXPECT_EQ(program.Initialize(&none, 0), kEffectProgramOutOfRange);
}

// Two limits apply: a program holds at most 32 bytes of name, and the record's 28-byte field takes
// at most 27 so that a zero byte remains. The accented case has 26 letters and a two-byte
// character in bytes 27 and 28; only its first half would fit, so the whole character is left out.
TEST(EffectProgramRecord, NamesAreCutAtACharacterBoundary) {
  struct Case {
    const char* description;
    std::string name;
    std::string field;  // the record's text before its zero bytes
    std::string held;   // what the program hands out
  };
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  const std::string accented = std::string(26, 'a') + "\xC3\xA9";  // an é across the 27th byte
  const Case cases[] = {
      {"thirty characters", thirty, thirty.substr(0, 27), thirty},
      {"a two-byte character across the cut", accented, std::string(26, 'a'), accented},
      {"forty characters held as thirty-two", std::string(40, 'x'), std::string(27, 'x'), std::string(32, 'x')},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    CAudioEffectPrg program;
    const float value = 0.5f;
    ASSERT_EQ(program.Initialize('tEff', P255(c.name), false, 1, &value), 0);
    EXPECT_EQ(NameOf(program), c.held);
    const ByteString bytes = Saved(program);
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(ByteString(bytes.begin() + 28, bytes.begin() + 56), NameField(c.field));
  }
}

TEST(EffectProgramRecord, NamesReadAreTextOfTheProgram) {
  struct Case {
    const char* description;
    ByteString field;  // 28 bytes
    std::string name;
  };
  ByteString full = Text(std::string(28, 'n'));  // no zero byte: all 28
  ByteString roman = NameField("Caf");
  // Byte 0x8E on its own is not valid UTF-8, which leaves Mac OS Roman as the reading; the UTF-8
  // case below must give the same name.
  roman[3] = 0x8E;  // é in Mac OS Roman
  ByteString utf8 = NameField("Caf\xC3\xA9");
  const Case cases[] = {
      {"a full field without a zero byte", full, std::string(28, 'n')},
      {"Mac OS Roman", roman, "Caf\xC3\xA9"},
      {"UTF-8", utf8, "Caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ByteString record = ProgramRecord('FxCk', 'tEff', 1, 1, "", Floats({0.25f}));
    // Written over the record directly, so the reader gets the field's exact bytes, including the
    // case with no zero byte.
    std::copy(c.field.begin(), c.field.end(), record.begin() + 28);
    CAudioEffectPrg program;
    ASSERT_EQ(Loaded(record, program), 0);
    EXPECT_EQ(NameOf(program), c.name);
  }
  // Mac OS Roman that grows beyond 32 bytes of UTF-8 is cut at a character.
  ByteString wide(28, 0xA5);  // • : three bytes each
  ByteString record = ProgramRecord('FxCk', 'tEff', 1, 1, "", Floats({0.25f}));
  std::copy(wide.begin(), wide.end(), record.begin() + 28);
  CAudioEffectPrg program;
  ASSERT_EQ(Loaded(record, program), 0);
  std::string bullets;
  // The 28 bullets would need 84 bytes of UTF-8. Ten take 30 of the 32 available and an eleventh
  // would end at 33, so ten remain.
  for (int i = 0; i < 10; ++i) bullets += "\xE2\x80\xA2";
  EXPECT_EQ(NameOf(program), bullets);
}

TEST(EffectProgramRecord, AnyByteSizeIsAcceptedAndNegativeCountsAreZero) {
  // The reader goes by the other fields, not by the byte size: 0, 7 and the largest value load the
  // same single parameter.
  for (UInt32 size : {0u, 7u, 0xFFFFFFFFu}) {
    CAudioEffectPrg program;
    ASSERT_EQ(Loaded(ProgramRecord('FxCk', 'tEff', 1, 1, "x", Floats({0.5f}), size), program), 0) << size;
    EXPECT_EQ(ValuesOf(program), std::vector<float>{0.5f});
  }
  CAudioEffectPrg program;
  ASSERT_EQ(Loaded(ProgramRecord('FxCk', 'tEff', 1, -5, "x", {}), program), 0);
  EXPECT_EQ(program.GetNumOfPrms(), 0);
  ASSERT_EQ(Loaded(ProgramRecord('FPCh', 'tEff', 1, 0, "x", BE32(UInt32(-1))), program), 0);
  EXPECT_TRUE(program.IsUsingChunk());
  EXPECT_EQ(program.GetChunkLength(), 0);
  // The older layout: a negative count reads nothing.
  const ByteString old = Cat({Floats({1.0f}), Code('tEff'), {1, 'x'}, Zeros(31), {0}, BE32(UInt32(-3))});
  ASSERT_EQ(Loaded(old, program), 0);
  EXPECT_EQ(program.GetNumOfPrms(), 0);
  ByteString oldChunk = old;
  // Offset 41 is the chunk flag: version (4), ID (4) and the 33-byte name come before it. The
  // length stays -3 and is taken as 0.
  oldChunk[41] = 0xFF;  // a chunk of no bytes
  ASSERT_EQ(Loaded(oldChunk, program), 0);
  EXPECT_TRUE(program.IsUsingChunk());
  EXPECT_EQ(program.GetChunkLength(), 0);
}

TEST(EffectProgramRecord, TheOlderLayoutIsReadWhenItsVersionIsOne) {
  // Parameters: version 1.0, ID, a 33-byte name, chunk flag 0, count 2, two floats.
  const ByteString parameters =
      Cat({Floats({1.0f}), Code('tEff'), {5}, Text("Older"), Zeros(27), {0}, BE32(2), Floats({0.25f, 0.75f})});
  CAudioEffectPrg program;
  // Load tells the layouts apart by the first four bytes: here the float 1.0 stands where the
  // newer record has 'CcnK'.
  ASSERT_EQ(Loaded(parameters, program), 0);
  EXPECT_EQ(program.GetEffUniqueID(), UInt32('tEff'));
  EXPECT_EQ(NameOf(program), "Older");
  EXPECT_EQ(ValuesOf(program), (std::vector<float>{0.25f, 0.75f}));
  // A chunk (any flag but 0), and a name length beyond 32 cut to 32.
  const ByteString chunk = Cat({Floats({1.0f}), Code('tChk'), {200}, Text(std::string(32, 'c')), {7}, BE32(3),
                                {9, 8, 7}});
  ASSERT_EQ(Loaded(chunk, program), 0);
  EXPECT_TRUE(program.IsUsingChunk());
  EXPECT_EQ(NameOf(program), std::string(32, 'c'));
  EXPECT_EQ(ByteString(static_cast<const UInt8*>(program.GetChunk()), static_cast<const UInt8*>(program.GetChunk()) + 3),
            (ByteString{9, 8, 7}));

  // Version 2.0 is refused with nothing more read; the older layout is no 'CcnK' record for LoadVST.
  const ByteString two = Cat({Floats({2.0f}), ByteString(parameters.begin() + 4, parameters.end())});
  // A stream of the test's own instead of Loaded, because the marker is checked afterwards: 4
  // means that only the version was read.
  TestMemoryStream stream{two};
  EXPECT_EQ(program.Load(&stream), kEffectOldLayoutVersion);
  EXPECT_EQ(stream.GetMarker(), 4);
  EXPECT_EQ(Loaded(parameters, program, true), kResultBadEffectFile);
}

TEST(EffectProgramRecord, SavingWhatCannotBeWrittenWritesNothing) {
  TestMemoryStream stream;
  CAudioEffectPrg empty;
  EXPECT_EQ(empty.Save(&stream), static_cast<SInt16>(err_NilPointer));  // a parameter program without values
  CAudioEffectPrg chunk;
  // A chunk program without bytes can be initialized; only Save refuses it.
  ASSERT_EQ(chunk.Initialize('tChk', P255("c"), true, 0, nullptr), 0);
  EXPECT_EQ(chunk.Save(&stream), kEffectNoChunkToSave);
  EXPECT_EQ(empty.Save(nullptr), static_cast<SInt16>(err_NilPointer));
  // Checked before the capacity is lowered, since the last save uses the same stream and may leave
  // bytes in it.
  EXPECT_TRUE(stream.Bytes().empty());
  // A stream that fills up: the stream's code.
  TestEffect effect;
  CAudioEffectPrg program;
  ASSERT_EQ(program.Initialize(&effect, 0), 0);
  // Forty bytes are less than the 68 the record needs, so the save runs out of room.
  stream.SetCapacity(40);
  EXPECT_EQ(program.Save(&stream), dskFulErr);
}

TEST(EffectProgramRecord, TheVersionStoredIsTheWholePart) {
  struct Case {
    float version;
    SInt32 stored;
  };
  // Conversion cuts toward zero, so -1.5 gives -1 and not -2. Values too large for the field give
  // its maximum and a NaN gives 0, since converting either directly would be undefined in C++.
  const Case cases[] = {{1.0f, 1}, {2.9f, 2}, {-1.5f, -1}, {1e20f, std::numeric_limits<SInt32>::max()},
                        {std::nanf(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(CAudioEffectPrg::VersionToRecord(c.version), c.stored) << c.version;
  // A version read is the whole number as a float.
  CAudioEffectPrg program;
  ASSERT_EQ(Loaded(ProgramRecord('FxCk', 'tEff', 7, 1, "x", Floats({0.5f})), program), 0);
  EXPECT_EQ(program.GetVersion(), 7.0f);
}

}  // namespace
}  // namespace tph::test
