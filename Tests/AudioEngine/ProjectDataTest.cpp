// The generator's and the processor's parts of the project file, byte for byte, and what a reader does
// with data of another class, of a newer version, cut short or holding gains that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "EngineTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// The parts as a fresh object writes them.
const char* const kGeneratorPart = "61 47 65 6E  3F 8C CC CD  00  3F 80 00 00  3F 80 00 00";
// Two parts stand back to back. The first takes 17 bytes: type code 4, version 4, on flag 1, two
// gains of 4. The second takes 21: type code at 17, version at 21, the input gains at 25 and 29,
// the bypass flag at 33, the balance at 34. The tests below patch and cut at these offsets.
const char* const kProcessorPart =
    "61 49 4F 70  3F 8C CC CD  00  3F 80 00 00  3F 80 00 00"  // the generator's part, under "aIOp"
    "61 49 4F 70  3F 8C CC CD  3F 80 00 00  3F 80 00 00  00  3F 80 00 00";

// The first vector comes by value, so a caller's own bytes are not lengthened.
std::vector<unsigned char> Join(std::vector<unsigned char> inFirst, const std::vector<unsigned char>& inSecond) {
  inFirst.insert(inFirst.end(), inSecond.begin(), inSecond.end());
  return inFirst;
}

// A float's bytes, big-endian, put at an offset.
void PutFloat(std::vector<unsigned char>& ioBytes, size_t inOffset, float inValue) {
  // Copying the bits into an integer and shifting gives the same order on a host of either
  // endianness: 0.5f is 0x3F000000, so the shifts by 24, 16, 8 and 0 store 3F 00 00 00. The four
  // bytes must already exist, since this overwrites and never grows the vector.
  UInt32 bits = 0;
  std::memcpy(&bits, &inValue, 4);
  for (int i = 0; i < 4; ++i) ioBytes[inOffset + size_t(i)] = static_cast<unsigned char>(bits >> (24 - 8 * i));
}

// What a part carries besides its type code and version. The defaulted comparison is exact, so the
// tests use gains that a float holds without rounding, such as 0.5 and 2.0.
struct GeneratorState {
  bool on;
  float left, right;
  bool operator==(const GeneratorState&) const = default;
};
GeneratorState StateOf(const CAudioGenerator& inGenerator) {
  return {static_cast<bool>(inGenerator.IsAudioGeneratorOn()), inGenerator.GetChannelGain(0),
          inGenerator.GetChannelGain(1)};
}

struct ProcessorState {
  GeneratorState generator;
  float leftInput, rightInput, balance;
  bool bypass;
  bool operator==(const ProcessorState&) const = default;
};
ProcessorState StateOf(const CAudioIOProcessor& inProcessor) {
  // The cast picks the generator's overload. Without it this same function would be chosen, and
  // its result does not fit the first member.
  return {StateOf(static_cast<const CAudioGenerator&>(inProcessor)), inProcessor.GetInputChannelGain(0),
          inProcessor.GetInputChannelGain(1), inProcessor.GetExfBalance(),
          static_cast<bool>(inProcessor.IsEffectBypassON())};
}

// A generator that renders, so that a refused load can be seen to leave one that still does.
bool Renders(CAudioGenerator& ioGenerator) {
  // Success takes both a result of 0 and all 8 frames delivered; the samples themselves are not
  // looked at.
  std::vector<float> left(8), right(8);
  float* buffers[] = {left.data(), right.data()};
  UInt32 delivered = 0;
  return ioGenerator.FillAudioBuffers(0, buffers, 2, 8, &delivered, 0, 44100.0f) == 0 && delivered == 8;
}

TEST(GeneratorProjectData, WrittenByteForByte) {
  ToneGenerator generator;
  EXPECT_EQ(Written(generator), Hex(kGeneratorPart));

  UInt8 on = 1;
  CAudioGenerator::SetGainMsg left{0.5f}, right{2.0f};
  generator.DoCommand(kAudioGenCmd_TurnOn, &on);
  generator.DoCommand(kAudioGenCmd_SetLeftGain, &left);
  generator.DoCommand(kAudioGenCmd_SetRightGain, &right);
  TestMemoryStream changed;
  changed << static_cast<UInt32>(0xAABBCCDD);  // a part is written where the stream stands
  UInt32 length = 0;
  ASSERT_EQ(generator.WriteProjectData(&changed, &length), 0);
  EXPECT_EQ(changed.Bytes(), Hex("AA BB CC DD  61 47 65 6E  3F 8C CC CD  01  3F 00 00 00  40 00 00 00"));
  // The length counts the part alone, 4 + 4 + 1 + 4 + 4 = 17, although the stream now holds 21
  // bytes with the four written before it.
  EXPECT_EQ(length, 17u);
}

TEST(GeneratorProjectData, ReadBackWithTheMessagesToTheGUIs) {
  ToneGenerator generator;
  RecordingMeterGUI gui;
  gui.SetManager(&generator);
  // The closing EE stands for whatever follows in the stream. The marker has to stop at 17,
  // because a processor's second part begins right where its first one ends.
  TestMemoryStream stream{Hex("61 47 65 6E  3F 8C CC CD  01  3F 00 00 00  40 00 00 00  EE")};
  UInt32 length = 0;
  ASSERT_EQ(generator.ReadProjectData(&stream, &length), 0);
  EXPECT_EQ(length, 17u);
  EXPECT_EQ(stream.GetMarker(), 17) << "nothing read past the part";
  EXPECT_EQ(StateOf(generator), (GeneratorState{true, 0.5f, 2.0f}));
  // The order is checked as well as the set: on flag, left gain, right gain, as they lie in the
  // part. The values are recorded apart by type, the flag among the words and the gains among the
  // floats.
  EXPECT_EQ(gui.mHeard,
            (std::vector<SInt32>{kAudioGenCmd_TurnOn, kAudioGenCmd_SetLeftGain, kAudioGenCmd_SetRightGain}));
  EXPECT_EQ(gui.mWords, std::vector<UInt32>{1});
  EXPECT_EQ(gui.mFloats, (std::vector<float>{0.5f, 2.0f}));
}

TEST(GeneratorProjectData, TypeCodesAndVersions) {
  struct Case {
    const char* what;
    std::string bytes;
    SInt16 result;
  };
  // Every row carries an on flag of 1 and gains of 0.5, none of them a default, so a refused part
  // that was applied even partly would show. The row with a NaN version matters because a NaN
  // compares false with everything: a bare "greater than 1.1" would let it through.
  const Case cases[] = {
      {"another class's part", "61 49 4F 70  3F 8C CC CD  01  3F 00 00 00  3F 00 00 00", kResultProjectDataOtherType},
      {"version 1.2", "61 47 65 6E  3F 99 99 9A  01  3F 00 00 00  3F 00 00 00", kResultProjectDataNewerVersion},
      {"a version that is not a number", "61 47 65 6E  7F C0 00 00  01  3F 00 00 00  3F 00 00 00",
       kResultProjectDataNewerVersion},
      {"version 1.0", "61 47 65 6E  3F 80 00 00  01  3F 00 00 00  3F 00 00 00", 0},
      {"version 1.1", "61 47 65 6E  3F 8C CC CD  01  3F 00 00 00  3F 00 00 00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToneGenerator generator;
    RecordingMeterGUI gui;
    gui.SetManager(&generator);
    TestMemoryStream stream{Hex(c.bytes)};
    EXPECT_EQ(generator.ReadProjectData(&stream, nullptr), c.result);
    if (c.result == 0) {
      EXPECT_EQ(StateOf(generator), (GeneratorState{true, 0.5f, 0.5f}));
    } else {
      EXPECT_EQ(StateOf(generator), (GeneratorState{false, 1.0f, 1.0f}));
      EXPECT_TRUE(gui.mHeard.empty());
    }
  }
}

TEST(GeneratorProjectData, GainsThatAreNotNumbersAreRefused) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  // The left gain starts at 4 + 4 + 1 = 9 and the right one at 13. With the bad value at 13 the
  // flag and the left gain before it are good, and they still must not be applied.
  for (size_t offset : {9u, 13u}) {
    for (float value : bad) {
      SCOPED_TRACE(::testing::Message() << "offset " << offset << " value " << value);
      std::vector<unsigned char> bytes = Hex("61 47 65 6E  3F 8C CC CD  01  3F 00 00 00  3F 00 00 00");
      PutFloat(bytes, offset, value);
      ToneGenerator generator;
      RecordingMeterGUI gui;
      gui.SetManager(&generator);
      TestMemoryStream stream{bytes};
      EXPECT_EQ(generator.ReadProjectData(&stream, nullptr), kResultBadValue);
      EXPECT_EQ(StateOf(generator), (GeneratorState{false, 1.0f, 1.0f})) << "nothing changes";
      EXPECT_TRUE(gui.mHeard.empty());
      EXPECT_TRUE(Renders(generator));
    }
  }
}

TEST(GeneratorProjectData, CutAtEveryByte) {
  const std::vector<unsigned char> whole = Hex("61 47 65 6E  3F 8C CC CD  01  3F 00 00 00  3F 00 00 00");
  // Cuts run from an empty stream to 16 of the 17 bytes. At 13 the flag and the left gain have
  // arrived whole, yet the state has to stay at its defaults.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(::testing::Message() << "cut at " << cut);
    ToneGenerator generator;
    TestMemoryStream stream{std::vector<unsigned char>(whole.begin(), whole.begin() + std::ptrdiff_t(cut))};
    // The 99 is larger than any cut, so a reader that fails without setting the length is caught
    // by the check against the cut.
    UInt32 length = 99;
    EXPECT_EQ(generator.ReadProjectData(&stream, &length), eofErr);
    EXPECT_LE(length, cut);
    EXPECT_EQ(StateOf(generator), (GeneratorState{false, 1.0f, 1.0f}));
    EXPECT_TRUE(Renders(generator));
  }
  CAudioGenerator generator;
  EXPECT_EQ(generator.ReadProjectData(nullptr, nullptr), Code(err_NilPointer));
  EXPECT_EQ(generator.WriteProjectData(nullptr, nullptr), Code(err_NilPointer));
}

// ---------------------------------------------------------------------------------------------------
// The processor's part

TEST(ProcessorProjectData, WrittenByteForByteAndReadBack) {
  CAudioIOProcessor processor;
  EXPECT_EQ(Written(processor), Hex(kProcessorPart));

  CAudioGenerator::SetGainMsg left{0.5f}, right{0.25f};
  UInt8 bypass = 1;
  // The command takes the balance as a double while the part stores four bytes. 0.75 is exact in
  // both, so it becomes 3F 40 00 00 and comes back equal.
  double balance = 0.75;
  processor.DoCommand(kAudioProcCmd_SetLeftInputGain, &left);
  processor.DoCommand(kAudioProcCmd_SetRightInputGain, &right);
  processor.DoCommand(kAudioProcCmd_SetBypass, &bypass);
  processor.DoCommand(kAudioProcCmd_SetBalance, &balance);
  // Only the second part differs from a fresh processor's: the input gains, the bypass and the
  // balance all live there, and the generator's part keeps its defaults.
  const std::vector<unsigned char> expected =
      Hex("61 49 4F 70  3F 8C CC CD  00  3F 80 00 00  3F 80 00 00"
          "61 49 4F 70  3F 8C CC CD  3F 00 00 00  3E 80 00 00  01  3F 40 00 00");
  EXPECT_EQ(Written(processor), expected);

  CAudioIOProcessor reader;
  RecordingMeterGUI gui;
  gui.SetManager(&reader);
  TestMemoryStream in{expected};
  UInt32 length = 0;
  ASSERT_EQ(reader.ReadProjectData(&in, &length), 0);
  EXPECT_EQ(length, 38u);
  EXPECT_EQ(StateOf(reader), StateOf(processor));
  // The generator's three messages come first, then the processor's four. Those four do not follow
  // the order of the bytes: the balance is last in the part but is announced first.
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kAudioGenCmd_TurnOn, kAudioGenCmd_SetLeftGain, kAudioGenCmd_SetRightGain,
                                             kAudioProcCmd_SetBalance, kAudioProcCmd_SetBypass,
                                             kAudioProcCmd_SetLeftInputGain, kAudioProcCmd_SetRightInputGain}));
  EXPECT_EQ(gui.mDoubles, std::vector<double>{0.75});
  EXPECT_EQ(gui.mWords, (std::vector<UInt32>{0, 1}));  // 108's on flag, then 125's bypass
  EXPECT_EQ(gui.mFloats, (std::vector<float>{1.0f, 1.0f, 0.5f, 0.25f}));
}

TEST(ProcessorProjectData, RefusedParts) {
  const std::vector<unsigned char> good = Hex(kProcessorPart);
  // The first part of the good bytes holds the defaults too, so this state fits a refused second
  // part whether or not the first was taken.
  const ProcessorState fresh{{false, 1.0f, 1.0f}, 1.0f, 1.0f, 1.0f, false};
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    SInt16 result;
    ProcessorState after;
  };
  // Each call patches its own copy of the good bytes, so the rows do not affect one another. The
  // patch replaces bytes in place and must fit within the 38.
  auto with = [&good](size_t inOffset, const std::string& inHex) {
    std::vector<unsigned char> bytes = good;
    const std::vector<unsigned char> patch = Hex(inHex);
    std::copy(patch.begin(), patch.end(), bytes.begin() + std::ptrdiff_t(inOffset));
    return bytes;
  };
  auto withFloat = [&good](size_t inOffset, float inValue) {
    std::vector<unsigned char> bytes = good;
    PutFloat(bytes, inOffset, inValue);
    return bytes;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The offsets are 17 for the second type code, 21 for its version, 25 for the left input gain
  // and 34 for the balance. A balance out of range is accepted and clamped, unlike one that is not
  // a number: 1.5 ends at 1.0, which is also the default, and -2 ends at 0.0.
  const Case cases[] = {
      {"a plain generator's data", Join(Hex(kGeneratorPart), Hex("61 47 65 6E 3F 8C CC CD")),
       kResultProjectDataOtherType, fresh},
      {"another type code in the processor's part", with(17, "61 4D 67 72"), kResultProjectDataOtherType, fresh},
      {"version 1.2 in the processor's part", with(21, "3F 99 99 9A"), kResultProjectDataNewerVersion, fresh},
      {"version 1.0 in the processor's part", with(21, "3F 80 00 00"), 0, fresh},
      {"an input gain that is not a number", withFloat(25, nan), kResultBadValue, fresh},
      {"a balance that is not a number", withFloat(34, nan), kResultBadValue, fresh},
      {"a balance of 1.5 is held at 1.0", withFloat(34, 1.5f), 0, fresh},
      {"a balance of -2 is held at 0.0", withFloat(34, -2.0f), 0, {{false, 1.0f, 1.0f}, 1.0f, 1.0f, 0.0f, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAudioIOProcessor processor;
    TestMemoryStream stream{c.bytes};
    EXPECT_EQ(processor.ReadProjectData(&stream, nullptr), c.result);
    EXPECT_EQ(StateOf(processor), c.after);
    // A refused read may stop early, so only the upper bound is fixed.
    EXPECT_LE(stream.GetMarker(), 38);
  }
}

TEST(ProcessorProjectData, CutAtEveryByte) {
  // Both parts hold values other than the defaults, so it shows which of them was taken.
  const std::vector<unsigned char> whole = Hex(
      "61 49 4F 70  3F 8C CC CD  01  3F 00 00 00  3F 00 00 00"
      "61 49 4F 70  3F 8C CC CD  3F 00 00 00  3E 80 00 00  01  3F 40 00 00");
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(::testing::Message() << "cut at " << cut);
    CAudioIOProcessor processor;
    TestMemoryStream stream{std::vector<unsigned char>(whole.begin(), whole.begin() + std::ptrdiff_t(cut))};
    UInt32 length = 99;
    EXPECT_EQ(processor.ReadProjectData(&stream, &length), eofErr);
    EXPECT_LE(length, cut);
    // A cut of 16 leaves the generator off with gains of 1.0; a cut of 17 completes the first part
    // and turns it on with gains of 0.5, though the read as a whole still answers eofErr.
    const ProcessorState after = StateOf(processor);
    // A part read whole is taken; the part that was cut changes nothing.
    EXPECT_EQ(after.generator, (cut < 17 ? GeneratorState{false, 1.0f, 1.0f} : GeneratorState{true, 0.5f, 0.5f}));
    // At a cut of 37 the input gains and the bypass flag have arrived and only the balance lacks a
    // byte, yet none of them may be applied.
    EXPECT_EQ(after.leftInput, 1.0f);
    EXPECT_EQ(after.balance, 1.0f);
    EXPECT_FALSE(after.bypass);
    // The failing path must give back the lock as well, or the processor would stay locked after a
    // bad file.
    EXPECT_FALSE(processor.IsLocked());
  }
}

}  // namespace
}  // namespace tph::test
