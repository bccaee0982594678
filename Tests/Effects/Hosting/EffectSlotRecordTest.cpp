// The effect slot's project record with the effect hosting's host: the rectangle's bytes, every kind of
// effect written and read back with its own state (a built-in's programs, a VST plug-in's parameters and
// chunk, an Audio Unit's "AuMg" preset), the window shown again where it was, the older version's Audio
// Unit position, and plug-ins no longer installed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "EffectSlotTestSupport.h"
#include "Support/ByteStrings.h"
#include "Support/TestMemoryStream.h"
#include "System/ByteOrder.h"

namespace tph::test {
namespace {

// Where the slot's own fields begin in its record (after the generator's and the processor's parts), and
// the fields that follow.
constexpr size_t kOwnFields = 38;
constexpr size_t kVersionAt = kOwnFields + 4;
constexpr size_t kTypeAt = kOwnFields + 20;
// What starts here depends on the type: a built-in's index (4 bytes), a VST plug-in's unique ID
// (4) or an Audio Unit's description (20). In a built-in's record the visible flag and the
// window's bounds come next, 12 bytes more.
constexpr size_t kIdentityAt = kOwnFields + 24;

std::vector<unsigned char> Record(CAudioEffectControl& inSlot) {
  TestMemoryStream stream;
  UInt32 length = 0;
  EXPECT_EQ(inSlot.WriteProjectData(&stream, &length), 0);
  EXPECT_EQ(length, stream.Bytes().size());
  return stream.Bytes();
}

SInt16 ReadRecord(CAudioEffectControl& ioSlot, const std::vector<unsigned char>& inBytes, UInt32* outLength = nullptr) {
  TestMemoryStream stream{inBytes};
  return ioSlot.ReadProjectData(&stream, outLength);
}

// Overwrites in place, highest byte first, so the record keeps its length; inAt + 3 must lie
// inside it, as operator[] checks nothing. 0x3F8CCCCD is stored as 3F 8C CC CD.
void Put32(std::vector<unsigned char>& ioBytes, size_t inAt, UInt32 inValue) {
  for (int i = 0; i < 4; ++i) ioBytes[inAt + size_t(i)] = static_cast<unsigned char>(inValue >> (24 - 8 * i));
}

// Gives null when the slot holds no effect or one that is no CAudioEffect. Callers dereference it
// at once, so a load or read must have been asserted first.
CAudioEffect* EffectIn(CAudioEffectControl& inSlot) { return dynamic_cast<CAudioEffect*>(inSlot.GetAudioEffect()); }

TEST(RectInAStream, IsFourBigEndianCoordinatesTopLeftBottomRight) {
  TestMemoryStream stream;
  stream << Rect{10, 20, 30, 40};
  EXPECT_EQ(stream.Bytes(), Hex("00 0A 00 14 00 1E 00 28"));
  TestMemoryStream negative;
  // The extremes of a 16-bit coordinate show that the sign survives: -32768 is 80 00 and 32767 is
  // 7F FF.
  negative << Rect{-1, -32768, 32767, 0};
  EXPECT_EQ(negative.Bytes(), Hex("FF FF 80 00 7F FF 00 00"));
  negative.SetMarker(0, streamFrom_Start);
  Rect back{};
  negative >> back;
  EXPECT_EQ((std::vector<SInt16>{back.top, back.left, back.bottom, back.right}),
            (std::vector<SInt16>{-1, -32768, 32767, 0}));
}

TEST_F(EffectSlotTest, ABuiltInComesBackWithItsProgramsAndItsWindowWhereItWas) {
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 64), 0);
  ASSERT_EQ(Load(slot, kAudioEffectTypeIntEffect, 6), 0);
  UInt32 program = 1;
  // The program is selected before the parameter is set, so 0.75 lands in program 1, the one
  // current after the read.
  slot.DoCommand(kAudioEffectCtrlCmd_SetProgram, &program);
  CAudioEffect::SetParameterMsg parameter{2, 0.75f};
  EffectIn(slot)->DoCommand(kAudioEffectCmd_SetParameter, &parameter);
  double balance = 0.5;
  slot.DoCommand(kAudioProcCmd_SetBalance, &balance);
  slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr);
  const std::vector<unsigned char> bytes = Record(slot);
  // Four bytes each for type, index 6 and the visible flag, then four 16-bit coordinates: 00 64,
  // 00 32, 01 2C and 01 C2 are top 100, left 50, bottom 300 and right 450.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + kTypeAt, bytes.begin() + kIdentityAt + 16),
            Hex("00 00 00 01  00 00 00 06  00 00 00 01  00 64 00 32 01 2C 01 C2"))
      << "type, index, visible, the window's bounds";

  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    std::vector<unsigned char> stored = bytes;
    // The visible flag lies behind the built-in's 4-byte index.
    if (!visible) Put32(stored, kIdentityAt + 4, 0);
    mWindows->log->calls.clear();
    // A window at the origin with the stored size, 200 high and 400 wide, differs from the record
    // in its position alone, so a move is enough to restore it.
    mWindows->log->bounds = Rect{0, 0, 200, 400};
    CAudioEffectControl back;
    ASSERT_EQ(back.Initialize(0, 64), 0);
    RecordingGUI gui;
    // Attached before the read, or the GUI would miss the messages counted below.
    gui.SetManager(&back);
    UInt32 length = 0;
    ASSERT_EQ(ReadRecord(back, stored, &length), 0);
    EXPECT_EQ(length, stored.size());
    EXPECT_EQ(back.GetAudioEffectType(), kAudioEffectTypeIntEffect);
    EXPECT_EQ(back.GetCurrentProgram(), 1);
    EXPECT_EQ(sLastEffect->GetParameterValue(2), 0.75f);
    EXPECT_EQ(sLastEffect->GetExfBalance(), 0.5f);
    EXPECT_TRUE(back.IsAudioGeneratorOn());
    EXPECT_GE(gui.Count(kAudioEffectCtrlMsg_ProgramsChanged), 1u);
    EXPECT_GE(gui.Count(kAudioProcCmd_SetBalance), 1u);
    if (visible) {
      // The log gives left before top, so the stored top 100 and left 50 appear as 50,100.
      EXPECT_EQ(mWindows->log->calls, (std::vector<std::string>{"Show", "Select", "Move 50,100"}));
    } else {
      EXPECT_TRUE(mWindows->log->calls.empty());
      EXPECT_FALSE(mWindows->log->visible);
    }
  }
}

TEST_F(EffectSlotTest, PlugInsComeBackWithTheirOwnState) {
  ScanPlugIns();
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 256), 0);

  // a VST effect's parameter, a VST instrument's chunk
  ASSERT_EQ(Load(slot, kAudioEffectTypeVSTEffect, 1), 0);
  CAudioEffect::SetParameterMsg parameter{0, 0.3f};
  ASSERT_EQ(EffectIn(slot)->DoCommand(kAudioEffectCmd_SetParameter, &parameter), 0);
  const std::vector<unsigned char> gain = Record(slot);
  // The live effect moves on to 0.9 after the record is taken, so the 0.3 found later must come
  // from the stored bytes.
  parameter.value = 0.9f;
  EffectIn(slot)->DoCommand(kAudioEffectCmd_SetParameter, &parameter);
  CAudioEffectControl back;
  ASSERT_EQ(back.Initialize(0, 256), 0);
  ASSERT_EQ(ReadRecord(back, gain), 0);
  EXPECT_EQ(back.GetAudioEffectType(), kAudioEffectTypeVSTEffect);
  EXPECT_EQ(back.GetAudioEffectID(), slot.GetAudioEffectID());
  EXPECT_FLOAT_EQ(EffectIn(back)->GetParameterValue(0), 0.3f);

  ASSERT_EQ(Load(slot, kAudioEffectTypeVSTInstrument, 1), 0);
  // the test plug-in's module as the instance loaded it, for the synth's chunk
  void* synthModule = dlopen(Path("user/Synth.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD yields a handle if the module is already in the process and null otherwise,
  // without loading it. The symbols are thus those of the module the plug-in instance uses, and
  // null is reported as a failure.
  if (synthModule != nullptr) {
    auto* chunk = static_cast<unsigned char*>(dlsym(synthModule, "tvst_chunk"));
    auto* chunkLength = static_cast<SInt32*>(dlsym(synthModule, "tvst_chunk_length"));
    auto* setLength = static_cast<SInt32*>(dlsym(synthModule, "tvst_chunk_set_length"));
    ASSERT_TRUE(chunk != nullptr && chunkLength != nullptr && setLength != nullptr);
    std::memcpy(chunk, "SYNTH-STATE", 11);
    *chunkLength = 11;
    const std::vector<unsigned char> synth = Record(slot);
    // The module's variables outlive the recording, so they are wiped before the read; otherwise
    // the text would still be there and prove nothing. A set length of 11 then shows that the
    // whole chunk was handed over.
    std::memset(chunk, 0, 11);
    *chunkLength = 0;
    *setLength = 0;
    ASSERT_EQ(ReadRecord(back, synth), 0);
    EXPECT_EQ(back.GetAudioEffectType(), kAudioEffectTypeVSTInstrument);
    EXPECT_EQ(*setLength, 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(chunk), 11), "SYNTH-STATE");
  } else {
    ADD_FAILURE() << "the instance did not load the synth's module";
  }

  // an Audio Unit effect's and an instrument's "AuMg" preset
  for (const auto& [type, position] : {std::pair{kAudioEffectTypeAUEffect, 2}, std::pair{kAudioEffectTypeAUInstrument, 1}}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(Load(slot, type, position), 0);
    const SInt32 parameters = EffectIn(slot)->GetNumOfParameters();
    if (parameters > 0) {
      CAudioEffect::SetParameterMsg value{0, 0.25f};
      ASSERT_EQ(EffectIn(slot)->DoCommand(kAudioEffectCmd_SetParameter, &value), 0);
    }
    const std::vector<unsigned char> unit = Record(slot);
    ComponentDescription description{};
    ASSERT_EQ(slot.GetAUUniqueIDByIndex(type == kAudioEffectTypeAUInstrument ? 1 : 0, position, &description), 0);
    // The expected 20 bytes: type, subtype, manufacturer, flags and flags mask, in that order,
    // each a big-endian 32-bit value.
    ByteString identity = BE32(description.componentType);
    for (UInt32 v : {UInt32(description.componentSubType), UInt32(description.componentManufacturer),
                     description.componentFlags, description.componentFlagsMask}) {
      const ByteString b = BE32(v);
      identity.insert(identity.end(), b.begin(), b.end());
    }
    EXPECT_EQ(std::vector<unsigned char>(unit.begin() + kIdentityAt, unit.begin() + kIdentityAt + 20), identity);
    EXPECT_NE(std::string(unit.begin(), unit.end()).find("AuMg"), std::string::npos);
    // The same slot takes each record in turn, so the read must also replace the effect of the
    // round before.
    ASSERT_EQ(ReadRecord(back, unit), 0);
    EXPECT_EQ(back.GetAudioEffectType(), type);
    EXPECT_EQ(back.GetAudioEffectID(), position);
    if (parameters > 0) {
      EXPECT_FLOAT_EQ(EffectIn(back)->GetParameterValue(0), 0.25f);
    }
  }
}

TEST_F(EffectSlotTest, OlderRecordsAndPlugInsNoLongerInstalled) {
  ScanPlugIns();
  CAudioEffectControl slot;
  ASSERT_EQ(slot.Initialize(0, 256), 0);
  ASSERT_EQ(Load(slot, kAudioEffectTypeAUEffect, 3), 0);  // Ring
  const std::vector<unsigned char> ring = Record(slot);
  ASSERT_EQ(Load(slot, kAudioEffectTypeVSTEffect, 1), 0);
  const std::vector<unsigned char> gain = Record(slot);

  // version 1.1: the stored position, one 32-bit value, no window fields
  std::vector<unsigned char> older(ring.begin(), ring.begin() + kIdentityAt);
  // The bits of 1.1 as a 32-bit float.
  Put32(older, kVersionAt, 0x3F8CCCCD);
  older.insert(older.end(), {0, 0, 0, 3});
  // Leaves out 32 bytes of the current layout, the 20-byte description, the 4-byte visible flag
  // and the 8-byte bounds, in place of which the older one has the position. The rest is kept as
  // it was.
  older.insert(older.end(), ring.begin() + kIdentityAt + 32, ring.end());
  CAudioEffectControl back;
  ASSERT_EQ(back.Initialize(0, 256), 0);
  // Emptied here, the log holds just what the read does to the window.
  mWindows->log->calls.clear();
  ASSERT_EQ(ReadRecord(back, older), 0);
  EXPECT_EQ(back.GetAudioEffectType(), kAudioEffectTypeAUEffect);
  EXPECT_EQ(back.GetAudioEffectID(), 3) << "the stored position";
  ComponentDescription description{};
  ASSERT_EQ(back.GetAUUniqueIDByIndex(0, 3, &description), 0);
  EXPECT_EQ(UInt32(description.componentSubType), UInt32('ring'));
  EXPECT_EQ(std::count(mWindows->log->calls.begin(), mWindows->log->calls.end(), "Show"), 0) << "no window fields";

  // a unique ID or a description no installed plug-in has
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    size_t at;
    UInt32 value;
    SInt16 result;
  };
  // A VST plug-in's unique ID is the first value of the identity; an Audio Unit's subtype is the
  // second, hence 4 bytes on. The third case changes the version too, and the unique ID is still
  // looked for at the same place.
  const Case cases[] = {
      {"a VST plug-in gone", gain, kIdentityAt, 'ZZZZ', kAudioEffectCtrlNoVSTPlugIn},
      {"an Audio Unit gone", ring, kIdentityAt + 4, 'zzzz', kAudioEffectCtrlNoAUPlugIn},
      {"a VST plug-in gone, version 1.1", gain, kIdentityAt, 'ZZZZ', kAudioEffectCtrlNoVSTPlugIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = c.bytes;
    Put32(bytes, c.at, c.value);
    // The label selects this patch: a case whose text contains "1.1" also gets the older version,
    // so rewording it changes what is tested.
    if (std::string(c.what).find("1.1") != std::string::npos) Put32(bytes, kVersionAt, 0x3F8CCCCD);
    // A working built-in is loaded first, so the checks below show that a failed read empties the
    // slot and switches the generator off instead of leaving the former effect in place.
    ASSERT_EQ(Load(back, kAudioEffectTypeIntEffect, 6), 0);
    EXPECT_EQ(ReadRecord(back, bytes), c.result);
    EXPECT_FALSE(back.IsAudioEffectLoaded());
    EXPECT_EQ(back.GetAudioEffectType(), kAudioEffectTypeNone);
    EXPECT_FALSE(back.IsAudioGeneratorOn());
  }
}

}  // namespace
}  // namespace tph::test
