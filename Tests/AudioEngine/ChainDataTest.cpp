// The chain data layout, byte for byte, read back by slots that read less or more than was written, and
// refused whole, leaving the chain as it was; the chain's data inside the data of the source that owns it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Errors/ResultCodes.h"
#include "EngineTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 16;

// A chain (off) of two test slots (on) carrying 3 and 5 bytes of their own after their records.
const char* const kTwoSlotChain =
    // the processor's part, the generator's first, both under "asnM"
    "61 73 6E 4D  3F 8C CC CD  00  3F 80 00 00  3F 80 00 00"
    "61 73 6E 4D  3F 8C CC CD  3F 80 00 00  3F 80 00 00  00  3F 80 00 00"
    // ID, version 1.1, dry flag, slot count
    "61 73 6E 4D  3F 8C CC CD  00 00 00 01  00 00 00 02"
    // slot 1: L = 66 (62 bytes of record, 3 of data, the pad byte)
    "00 00 00 42"
    "61 65 43 74  40 06 66 66  01  3F 80 00 00  3F 80 00 00"
    "61 65 43 74  40 06 66 66  3F 80 00 00  3F 80 00 00  00  3F 80 00 00"
    "61 65 43 74  40 06 66 66  00 00 00 00  00 00 00 00  00 00 00 01  00 00 00 00"
    "AA BB CC  00"
    // slot 2: L = 68, its return gain 0.5 and right pre-effect gain 0.25
    "00 00 00 44"
    "61 65 43 74  40 06 66 66  01  3F 00 00 00  3F 80 00 00"
    "61 65 43 74  40 06 66 66  3F 80 00 00  3F 80 00 00  00  3F 80 00 00"
    "61 65 43 74  40 06 66 66  00 00 00 00  3E 80 00 00  00 00 00 01  00 00 00 00"
    "11 22 33 44 55  00";
// The processor's part is 17 bytes of generator record (ID, version, flag, two gains) followed by
// 21 bytes of processor record (ID, version, two floats, flag, one float): 17 + 21 = 38.
constexpr size_t kChainFields = 38;                  // "asnM" after the processor's part
constexpr size_t kSlotCount = kChainFields + 12;     // N
constexpr size_t kFirstBlock = kChainFields + 16;    // slot 1's length field
// A length field does not count its own 4 bytes. Slot 1's field is at 38 + 16 = 54, so slot 2's is
// at 54 + 4 + 66 = 124.
constexpr size_t kSecondBlock = kFirstBlock + 4 + 66;

// Returns void because gtest's ASSERT macros need it; a failure here ends only this helper, and
// the calling test goes on. The slots go to the chain as raw pointers, and neither the helper nor
// its caller deletes them. The order of attaching is the order of the blocks in the written data.
void MakeTwoTestSlots(CAudioExtSendsMgr& ioChain) {
  auto* first = new TestSlot;
  auto* second = new TestSlot;
  for (TestSlot* slot : {first, second}) ASSERT_EQ(slot->Initialize(0, kFrames), 0);
  first->mData = {0xAA, 0xBB, 0xCC};
  second->mData = {0x11, 0x22, 0x33, 0x44, 0x55};
  CAudioGenerator::SetGainMsg half{0.5f}, quarter{0.25f};
  second->DoCommand(kAudioGenCmd_SetLeftGain, &half);
  // 0.25 is 3E 80 00 00, the second float of slot 2's last record; the 0.5 set above is 3F 00 00
  // 00, the first gain of its first record.
  second->DoCommand(kAudioEffectCtrlCmd_SetPrecRightGain, &quarter);
  ASSERT_EQ(ioChain.AttachAudioEffect(first), 0);
  ASSERT_EQ(ioChain.AttachAudioEffect(second), 0);
}

TEST(ChainData, TheLayoutByteForByte) {
  TestChain chain;
  ASSERT_EQ(chain.Initialize(kFrames, 0, nullptr), 0);
  MakeTwoTestSlots(chain);
  EXPECT_EQ(Written(chain), Hex(kTwoSlotChain));
  // Ties the offsets to the hex text: 124 + 4 + 68 = 196 bytes. The tests below write their damage
  // at these offsets, so a change to the text must keep them in step.
  EXPECT_EQ(Hex(kTwoSlotChain).size(), kSecondBlock + 4 + 68);
}

TEST(ChainData, SlotsThatReadLessOrMoreDoNotDisturbTheBlocksAfterThem) {
  struct Case {
    const char* what;
    size_t firstReads, secondReads;
    std::vector<unsigned char> firstGets;
  };
  // A slot 1 that asks for 10 bytes gets its 3 data bytes and the pad byte, then slot 2's length
  // 00 00 00 44 and the first two bytes of slot 2's ID. Slot 2 must still read its own 5 bytes, so
  // the start of a block has to come from the length fields and not from where the slot before it
  // stopped.
  const Case cases[] = {
      {"each reads its own bytes", 3, 5, {0xAA, 0xBB, 0xCC}},
      {"the first reads nothing of its own", 0, 5, {}},
      {"the first reads into the second block", 10, 5, {0xAA, 0xBB, 0xCC, 0x00, 0x00, 0x00, 0x00, 0x44, 0x61, 0x65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestChain chain;
    // The hook must be set before the read: the chain starts with no slots, and both are made
    // while the data is read. Its index counts from 1, as GetAudioEffectControl does.
    chain.mSetUpSlot = [&](TestSlot& ioSlot, UInt32 inIndex) {
      ioSlot.mReadLength = inIndex == 1 ? c.firstReads : c.secondReads;
    };
    ASSERT_EQ(chain.Initialize(kFrames, 0, nullptr), 0);
    RecordingMeterGUI gui;
    gui.SetManager(&chain);
    TestMemoryStream stream{Hex(kTwoSlotChain)};
    UInt32 length = 0;
    ASSERT_EQ(chain.ReadProjectData(&stream, &length), 0);
    EXPECT_EQ(length, Hex(kTwoSlotChain).size());
    // 196 in each case, whether slot 1 took 0, 3 or 10 bytes.
    EXPECT_EQ(stream.GetMarker(), static_cast<SInt64>(length)) << "the marker after the last block";
    ASSERT_EQ(chain.GetNumOfEffects(), 2u);
    auto& first = static_cast<TestSlot&>(*chain.GetAudioEffectControl(1));
    auto& second = static_cast<TestSlot&>(*chain.GetAudioEffectControl(2));
    EXPECT_EQ(first.mDataRead, c.firstGets);
    EXPECT_EQ(second.mDataRead, (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(second.GetChannelGain(0), 0.5f);
    // Started at -1 so that a getter that leaves the value untouched fails the check.
    float left = -1, right = -1;
    second.GetPrecEffectChannelGain(&left, &right);
    EXPECT_EQ(right, 0.25f);
    EXPECT_TRUE(first.IsAudioGeneratorOn());
    // the slots written back give the same bytes
    first.mData = {0xAA, 0xBB, 0xCC};
    // The slots write from mData, while mDataRead keeps what they took from the stream. After a
    // short or long read the two differ, so mData is filled with the original bytes before the
    // chain is written.
    second.mData = {0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(Written(chain), Hex(kTwoSlotChain));

    // What the GUIs heard, in order: the clearing, the processor's part, the dry flag, the new slots, and
    // each slot's send gains and meter-monitor flag.
    const std::vector<SInt32> heard{kAudioGenCmd_ResetToDefaults,
                                    kSendsMgrCmd_ClearAllEffects,
                                    kAudioGenCmd_TurnOn,
                                    kAudioGenCmd_SetLeftGain,
                                    kAudioGenCmd_SetRightGain,
                                    kAudioProcCmd_SetBalance,
                                    kAudioProcCmd_SetBypass,
                                    kAudioProcCmd_SetLeftInputGain,
                                    kAudioProcCmd_SetRightInputGain,
                                    kSendsMgrCmd_SetDryChannelOn,
                                    kSendsMgrMsg_NumOfEffectsChanged,
                                    kSendsMgrCmd_SetLeftSndChGain,
                                    kSendsMgrCmd_SetRightSndChGain,
                                    kSendsMgrCmd_SetVMeterMonitor,
                                    kSendsMgrCmd_SetLeftSndChGain,
                                    kSendsMgrCmd_SetRightSndChGain,
                                    kSendsMgrCmd_SetVMeterMonitor};
    // Whole vectors are compared, so an extra, missing or reordered message fails. The same 17
    // messages are expected however much slot 1 read, and writing the chain back must add none.
    EXPECT_EQ(gui.mHeard, heard);
  }
}

TEST(ChainData, RefusedDataLeavesTheChainAsItWas) {
  struct Case {
    const char* what;
    // Edits a copy of the good bytes in place. Each case makes a single change, so the result code
    // can be put down to it.
    std::function<void(std::vector<unsigned char>&)> damage;
    SInt16 result;
  };
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  UInt32 nanBits = 0;
  // Copies the bits of the float unchanged; PutWord later lays them over the left gain at offset
  // 9, after 4 bytes of ID, 4 of version and 1 of flag.
  std::memcpy(&nanBits, &notANumber, 4);
  // 0x3F800000 is 1.0 and 0x3F99999A is 1.2, one on each side of the chain's 1.1, so its version
  // must match exactly. The slot counts mark the limit: 65 is refused as a value, while 64 is let
  // through and fails only when the bytes run out. The length 70 claims two bytes more than the 68
  // that are left.
  const Case cases[] = {
      {"chain version 1.0", [](auto& b) { PutWord(b, kChainFields + 4, 0x3F800000); }, kResultProjectDataNewerVersion},
      {"chain version 1.2", [](auto& b) { PutWord(b, kChainFields + 4, 0x3F99999A); }, kResultProjectDataNewerVersion},
      {"a foreign ID", [](auto& b) { PutWord(b, kChainFields, 'aMgr'); }, kResultProjectDataOtherType},
      {"a processor part of another class", [](auto& b) { PutWord(b, 17, 'aIOp'); }, kResultProjectDataOtherType},
      {"a gain that is not a number", [&](auto& b) { PutWord(b, 9, nanBits); }, kResultBadValue},
      {"1000 slots", [](auto& b) { PutWord(b, kSlotCount, 1000); }, kResultBadValue},
      {"65 slots", [](auto& b) { PutWord(b, kSlotCount, 65); }, kResultBadValue},
      {"64 slots the bytes cannot hold", [](auto& b) { PutWord(b, kSlotCount, 64); }, eofErr},
      {"3 slots of which 2 are there", [](auto& b) { PutWord(b, kSlotCount, 3); }, eofErr},
      {"a block running past the end", [](auto& b) { PutWord(b, kSecondBlock, 70); }, eofErr},
      {"a block length beyond any file", [](auto& b) { PutWord(b, kFirstBlock, 0xFFFFFFFF); }, eofErr},
      {"the last byte missing", [](auto& b) { b.pop_back(); }, eofErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAudioSendsMgr chain;
    ASSERT_EQ(chain.Initialize(kFrames, 3, nullptr), 0);
    CAudioGenerator::SetGainMsg gain{0.75f};
    chain.GetAudioEffectControl(2)->DoCommand(kAudioGenCmd_SetRightGain, &gain);
    chain.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
    // Taken after the gains are changed, so that a chain reset to its defaults would not pass for
    // an untouched one.
    const std::vector<unsigned char> before = Written(chain);
    // Equal bytes alone could come from slots rebuilt with the same settings; the pointer shows
    // that the slot object itself was kept.
    const CAudioEffectControl* firstSlot = chain.GetAudioEffectControl(1);
    RecordingMeterGUI gui;
    // Attached only after the gain commands, so that whatever it hears comes from the refused
    // read.
    gui.SetManager(&chain);

    std::vector<unsigned char> bytes = Hex(kTwoSlotChain);
    c.damage(bytes);
    TestMemoryStream stream{bytes};
    EXPECT_EQ(chain.ReadProjectData(&stream, nullptr), c.result);
    // Where the marker stops after a refusal is left open, as long as it is not past the end of
    // the data.
    EXPECT_LE(stream.GetMarker(), static_cast<SInt64>(bytes.size()));
    EXPECT_EQ(Written(chain), before) << "slots, their data and gains as they were";
    EXPECT_EQ(chain.GetAudioEffectControl(1), firstSlot) << "the same slots";
    EXPECT_TRUE(gui.mHeard.empty()) << "nothing changed for the GUIs to hear";
    EXPECT_FALSE(chain.IsLocked());
  }
}

TEST(ChainData, CutAtEveryByte) {
  const std::vector<unsigned char> whole = Hex(kTwoSlotChain);
  // Runs from 0 to 195 bytes, leaving out the full 196, which would load. Only a nonzero result is
  // asked for, whichever check a given cut meets first.
  for (size_t size = 0; size < whole.size(); ++size) {
    CAudioSendsMgr chain;
    ASSERT_EQ(chain.Initialize(kFrames, 1, nullptr), 0);
    const std::vector<unsigned char> before = Written(chain);
    TestMemoryStream stream{std::vector<unsigned char>(whole.begin(), whole.begin() + std::ptrdiff_t(size))};
    EXPECT_NE(chain.ReadProjectData(&stream, nullptr), 0) << size;
    EXPECT_EQ(Written(chain), before) << size;
  }
}

// ---------------------------------------------------------------------------------------------------
// The chain inside its source's data

TEST(ChainData, TheBusCarriesItsChainInItsGeneratorPart) {
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(kFrames, 2, nullptr), 0);
  // This flag becomes the last word of the bus part, 00 00 00 01.
  UInt32 mono = 1;
  bus.DoCommand(kAudioManagerCmd_SetMono, &mono);
  CAudioGenerator::SetGainMsg gain{0.5f};
  bus.GetAudioSendsManager()->GetAudioEffectControl(2)->DoCommand(kAudioGenCmd_SetLeftGain, &gain);

  TestMemoryStream written;
  UInt32 length = 0;
  ASSERT_EQ(bus.WriteProjectData(&written, &length), 0);
  const std::vector<unsigned char> bytes = written.Bytes();
  EXPECT_EQ(length, bytes.size());
  const std::vector<unsigned char> chain = Written(*bus.GetAudioSendsManager());
  const std::vector<unsigned char> generator = Hex("61 4D 67 72  3F 8C CC CD  00  3F 80 00 00  3F 80 00 00");
  const std::vector<unsigned char> busPart = Hex("61 4D 67 72  3F 8C CC CD  00 00 00 01");
  // An ASSERT because the comparisons below step through the bytes by these sizes and would run
  // outside a shorter vector.
  ASSERT_EQ(bytes.size(), generator.size() + chain.size() + busPart.size());
  EXPECT_TRUE(std::equal(generator.begin(), generator.end(), bytes.begin()));
  EXPECT_TRUE(std::equal(chain.begin(), chain.end(), bytes.begin() + std::ptrdiff_t(generator.size())));
  EXPECT_TRUE(std::equal(busPart.begin(), busPart.end(), bytes.end() - std::ptrdiff_t(busPart.size())));

  CAudioManager back;
  // Starts with no insert effects, so the two found after the read must come from the data.
  ASSERT_EQ(back.Initialize(kFrames, 0, nullptr), 0);
  // Writing leaves the marker behind the last byte; the read has to begin at the first.
  written.SetMarker(0, streamFrom_Start);
  ASSERT_EQ(back.ReadProjectData(&written, &length), 0);
  EXPECT_EQ(length, bytes.size());
  EXPECT_TRUE(back.IsMonoOn());
  EXPECT_EQ(back.GetNumOfInsertEffects(), 2u);
  EXPECT_EQ(back.GetAudioSendsManager()->GetAudioEffectControl(2)->GetChannelGain(0), 0.5f);

  // The bus's part takes its own version only, where its generator part takes older ones.
  std::vector<unsigned char> older = bytes;
  PutWord(older, 4, 0x3F800000);
  TestMemoryStream olderGenerator{older};
  EXPECT_EQ(back.ReadProjectData(&olderGenerator, nullptr), 0);
  // The last 12 bytes are the bus part: ID at -12, version at -8, mono flag at -4. The generator
  // part still says 1.0 and has just been accepted so, which leaves the bus version as the reason
  // for the refusal.
  PutWord(older, bytes.size() - 8, 0x3F800000);
  TestMemoryStream olderBus{older};
  EXPECT_EQ(back.ReadProjectData(&olderBus, nullptr), kResultProjectDataNewerVersion);
  // The bus version is still 1.0 from the step before, yet the answer is now the other-type code:
  // the ID is judged before the version.
  PutWord(older, bytes.size() - 12, 'aGen');
  TestMemoryStream otherBus{older};
  EXPECT_EQ(back.ReadProjectData(&otherBus, nullptr), kResultProjectDataOtherType);
}

}  // namespace
}  // namespace tph::test
