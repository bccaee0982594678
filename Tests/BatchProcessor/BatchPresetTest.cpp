// The engine's preset: its bytes at the documented offsets, a round trip through a file, the refusals
// (another program, an old version, values outside their ranges, data cut short) that leave every setting
// as it was, and the save that keeps a replaced preset until the new one is complete.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "BatchTestSupport.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

// Checks the engine's preset both ways, as bytes in a memory stream and as a file loaded by
// command. The fixture applies a known group of settings and writes them with Preset(); the tests
// then patch or cut that good copy, feed it back through ReadBack() or kBPCmd_LoadPreset, and
// compare the engine with ExpectSettings(). The generator's record in the middle has a length g
// that is measured, so positions after it are a fixed number plus g. The 28-byte output record is
// little-endian, while the numbers read or patched outside it are big-endian.
UInt32 BE32(const std::vector<unsigned char>& inBytes, size_t inAt) {
  return UInt32(inBytes[inAt]) << 24 | UInt32(inBytes[inAt + 1]) << 16 | UInt32(inBytes[inAt + 2]) << 8 |
         UInt32(inBytes[inAt + 3]);
}
// The shifts run 24, 16, 8, 0, so the highest byte comes first: 200 is stored as 00 00 00 C8. The
// vector is not grown; four bytes from inAt must already exist.
void PutBE32(std::vector<unsigned char>& ioBytes, size_t inAt, UInt32 inValue) {
  for (int i = 0; i < 4; ++i) ioBytes[inAt + size_t(i)] = UInt8(inValue >> (24 - 8 * i));
}
// Copies the bit pattern and does not convert the value: 1.0f gives 0x3F800000. A comparison of
// bits also tells NaN patterns apart, which a float comparison cannot.
UInt32 FloatBits(float inValue) {
  UInt32 bits;
  std::memcpy(&bits, &inValue, 4);
  return bits;
}
// The high word is widened before the shift, since a 32-bit value cannot be shifted by 32.
UInt64 BE64(const std::vector<unsigned char>& inBytes, size_t inAt) {
  return UInt64(BE32(inBytes, inAt)) << 32 | BE32(inBytes, inAt + 4);
}
UInt64 DoubleBits(double inValue) {
  UInt64 bits;
  std::memcpy(&bits, &inValue, 8);
  return bits;
}

// A sandboxed engine with an effects chain that can hold built-in effects. SetSettings() and
// ExpectSettings() are a pair: a value changed in one has to be changed in the other.
class BatchPreset : public BatchSandbox {
protected:
  // The creators and the slot host are in place before Initialize builds the engine's chain, so
  // that LoadDelay() can make its effect in a slot.
  void SetUp() override {
    BatchSandbox::SetUp();
    RegisterIntEffectCreators();
    CEffectSlotHost::Install();
    // two slots (a built-in delay goes into the first)
    ASSERT_EQ(mEngine->Initialize(&mFolder, 2, 4096, 1), 0);
  }
  // The host and the creators are set through static calls and would outlast this fixture, so they
  // are removed here, after the sandbox has gone down.
  void TearDown() override {
    BatchSandbox::TearDown();
    CAudioEffectHost::Install(nullptr);
    CAudioEffectCreators::Clear();
  }
  // Slots count from 1. The chain is fetched anew at each call, and the result is null when there
  // is no chain, so callers check it before use.
  CAudioEffectControl* Slot(UInt32 inIndex) {
    CAudioSendsMgr* chain = mEngine->GetAudioSendsManager();
    return chain != nullptr ? chain->GetAudioEffectControl(inIndex) : nullptr;
  }
  // A failed ASSERT here leaves this helper and not the calling test, which then goes on without
  // the effect.
  void LoadDelay() {
    ASSERT_NE(Slot(1), nullptr);
    CAudioEffectControl::NewEffectMsg delay{kAudioEffectTypeIntEffect, 17};
    ASSERT_EQ(Slot(1)->DoCommand(kAudioEffectCtrlCmd_NewEffect, &delay), 0);
    ASSERT_NE(Slot(1)->GetAudioEffect(), nullptr);
  }
  // Settings far from the defaults.
  void SetSettings() {
    // 32 bits go together with the float flag; the range cases below rely on this pair, as 8 or -1
    // bits with the flag still set are refused.
    CBatchProcessor::OutFilePrms out;
    out.mFileFormat = 2;
    out.mChannels = 1;
    out.mMonoSource = 3;
    out.mBitsPerSample = 32;
    out.mFloat = 1;
    out.mSampleRate = 48000;
    out.mSRCQuality = 5;
    ASSERT_EQ(mEngine->DoCommand(kBPCmd_SetFileFormat, &out), 0);
    float level = -3.5f;
    mEngine->DoCommand(kBPCmd_SetNormalizeTo, &level);
    CBatchProcessor::FadePrms fades{2500, 700, 0.25, 0.75};
    mEngine->DoCommand(kBPCmd_SetFades, &fades);
    // Flags 0 and 127 are the two ends of the 128, so a reader that is off by one shows up. The
    // commands turn flags on and clear none; ExpectSettings() therefore needs the others to be off
    // beforehand.
    for (SInt32 flag : {0, 2, 3, 127}) mEngine->DoCommand(kBPCmd_SetFunctionOn, &flag);
    CAudioGenerator::SetGainMsg gain{0.5f};
    mEngine->DoCommand(kAudioGenCmd_SetLeftGain, &gain);
  }
  // Exact comparison is right for the floating-point values, because -3.5, 0.25, 0.75 and 0.5 have
  // exact binary forms. The flag loop covers the whole range, so a stray flag fails as well as a
  // lost one.
  void ExpectSettings() {
    CBatchProcessor::OutFilePrms out;
    ASSERT_EQ(mEngine->GetFileFormat(&out), 0);
    EXPECT_EQ(out.mFileFormat, 2);
    EXPECT_EQ(out.mChannels, 1);
    EXPECT_EQ(out.mMonoSource, 3);
    EXPECT_EQ(out.mBitsPerSample, 32);
    EXPECT_EQ(out.mFloat, 1);
    EXPECT_EQ(out.mSampleRate, 48000);
    EXPECT_EQ(out.mSRCQuality, 5);
    EXPECT_EQ(mEngine->GetNormalizeToValue(), -3.5f);
    EXPECT_EQ(mEngine->GetFadeInValue(), 2500u);
    EXPECT_EQ(mEngine->GetFadeOutValue(), 700u);
    EXPECT_EQ(mEngine->GetFadeInCurveExp(), 0.25);
    EXPECT_EQ(mEngine->GetFadeOutCurveExp(), 0.75);
    for (SInt32 i = 0; i < kBPNumOfFunctions; ++i)
      EXPECT_EQ(mEngine->GetIsFuncOnByID(i), (i == 0 || i == 2 || i == 3 || i == 127) ? 1 : 0) << i;
    EXPECT_EQ(mEngine->GetChannelGain(0), 0.5f);
  }
  std::vector<unsigned char> Preset(UInt32* outGenerator = nullptr) {
    TestMemoryStream stream;
    UInt32 length = 0;
    EXPECT_EQ(mEngine->DoWritePresetData(&stream, &length), 0);
    EXPECT_EQ(length, stream.Bytes().size());
    // 196 is the sum of the parts of fixed size: 8 for the leading type and version, 28 for the
    // output record, 4 for the normalize level, 8 for the fade times, 16 for the exponents, 4 for
    // the flag count and 128 for the flags. What remains is the generator's record.
    if (outGenerator != nullptr) *outGenerator = UInt32(stream.Bytes().size()) - 196;
    return stream.Bytes();
  }
  // Reads from the start of a fresh stream and bypasses the load command, so a test that needs the
  // defaults beforehand sends the reset itself.
  SInt16 ReadBack(const std::vector<unsigned char>& inBytes) {
    TestMemoryStream stream(inBytes);
    return mEngine->DoReadPresetData(&stream, nullptr);
  }
  std::string WritePresetFile(const std::string& inName, const std::vector<unsigned char>& inBytes) {
    // The string is built from the iterator range, so zero bytes in the preset do not end it
    // early.
    return MakeFile("home/" + inName, std::string(inBytes.begin(), inBytes.end()));
  }
};

TEST_F(BatchPreset, TheBytesAtTheirOffsets) {
  SetSettings();
  UInt32 g = 0;
  const std::vector<unsigned char> bytes = Preset(&g);
  ASSERT_EQ(bytes.size(), 196u + g);
  // the generator's record: its type and version, the on flag, the gains, then the chain's record
  EXPECT_EQ(BE32(bytes, 0), UInt32('aGen'));
  // The bits of 1.1f. The pair of type and version stands at 0 for the preset and again at 8,
  // where the generator's record begins.
  EXPECT_EQ(BE32(bytes, 4), 0x3F8CCCCDu);
  EXPECT_EQ(BE32(bytes, 8), UInt32('aGen'));
  EXPECT_EQ(BE32(bytes, 12), 0x3F8CCCCDu);
  EXPECT_EQ(bytes[16], 1);
  EXPECT_EQ(BE32(bytes, 17), FloatBits(0.5f));
  EXPECT_EQ(BE32(bytes, 21), FloatBits(1.0f));
  // the output record in memory order (little-endian), seven 32-bit fields
  const size_t o = 8 + g;
  const std::vector<unsigned char> record(bytes.begin() + long(o), bytes.begin() + long(o) + 28);
  // The rate's bytes 0x80, 0xBB make 0xBB80, which is 48000. The float flag's field must hold
  // zeros in its other three bytes.
  EXPECT_EQ(record, (std::vector<unsigned char>{2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                                                0x80, 0xBB, 0, 0, 5, 0, 0, 0}));
  struct Field {
    size_t offset;
    UInt64 value;
    int size;
  };
  // The offsets are those of a preset with g = 0; g is added in the comparison below. The last
  // entry, 128 at 64, is the flag count that precedes the flags at 68.
  for (const Field& f : {Field{36, FloatBits(-3.5f), 4}, Field{40, 2500, 4}, Field{44, 700, 4},
                         Field{48, DoubleBits(0.25), 8}, Field{56, DoubleBits(0.75), 8}, Field{64, 128, 4}}) {
    EXPECT_EQ(f.size == 4 ? BE32(bytes, f.offset + g) : BE64(bytes, f.offset + g), f.value) << f.offset;
  }
  for (size_t i = 0; i < 128; ++i)
    EXPECT_EQ(bytes[68 + g + i], (i == 0 || i == 2 || i == 3 || i == 127) ? 1 : 0) << i;
  EXPECT_EQ(mEngine->DoWritePresetData(nullptr, nullptr), kResultBadValue);
}

TEST_F(BatchPreset, AWaveOutputBeginsWithTwoAndThreeZeros) {
  CBatchProcessor::OutFilePrms out;
  out.mFileFormat = 2;
  mEngine->DoCommand(kBPCmd_SetFileFormat, &out);
  UInt32 g = 0;
  const std::vector<unsigned char> bytes = Preset(&g);
  // In the big-endian order of the fields around the record, the 2 would stand last of the four.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 8 + g, bytes.begin() + 12 + g),
            (std::vector<unsigned char>{0x02, 0x00, 0x00, 0x00}));
}

TEST_F(BatchPreset, AFileRoundTripRestoresTheSettingsAndTheChainButNotTheList) {
  const std::vector<SInt16> tone(200, 1000);
  Add(Open(Wave("a.wav", {tone, tone})));
  LoadDelay();
  SetSettings();
  const std::string path = Path("home/set.bpc");
  CFURLRef url = URLOfPath(path);
  ASSERT_EQ(mEngine->DoSavePreset(url, false), 0);
  const FileInfo info = FinderInfoOf(path);
  EXPECT_EQ(info.fileType, kBPPresetFileType);
  EXPECT_EQ(info.fileCreator, UInt32('Tph+'));
  EXPECT_EQ(Read("home/set.bpc").size(), Preset().size());

  ASSERT_EQ(mEngine->DoCommand(kBPCmd_Reset, nullptr), 0);
  // The gain is set apart from the reset, so the 0.5 expected after the load can come from the
  // file alone.
  CAudioGenerator::SetGainMsg unity{1.0f};
  mEngine->DoCommand(kAudioGenCmd_SetLeftGain, &unity);
  ASSERT_EQ(Slot(1)->GetAudioEffect(), nullptr);
  // Cleared after the test's own reset; a kBPCmd_Reset found below therefore belongs to the load.
  mGUI.heard.clear();
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_LoadPreset, const_cast<void*>(static_cast<const void*>(url))), 0);
  ExpectSettings();
  ASSERT_NE(Slot(1), nullptr);
  ASSERT_NE(Slot(1)->GetAudioEffect(), nullptr);
  EXPECT_EQ(Slot(1)->GetAudioEffectType(), kAudioEffectTypeIntEffect);
  // The item added at the start is still there: neither the reset nor the load touches the list.
  EXPECT_EQ(mEngine->GetTracksCount(), 1u);
  // the GUIs hear the reset, then the load
  const auto reset = std::find(mGUI.heard.begin(), mGUI.heard.end(), kBPCmd_Reset);
  const auto load = std::find(mGUI.heard.begin(), mGUI.heard.end(), kBPCmd_LoadPreset);
  ASSERT_NE(reset, mGUI.heard.end());
  ASSERT_NE(load, mGUI.heard.end());
  EXPECT_LT(reset, load);
  CFRelease(url);
}

TEST_F(BatchPreset, VersionsIDsAndFlagCounts) {
  SetSettings();
  UInt32 g = 0;
  const std::vector<unsigned char> good = Preset(&g);
  struct Case {
    const char* what;
    size_t offset;
    UInt32 value;
    SInt16 result;
  };
  // The limit is 1.1: 1.0 is refused, 1.2 is accepted. NaN needs its own case because it compares
  // false with every number, so a plain "less than" test would let it pass.
  for (const Case& c : {Case{"version 1.0", 4, FloatBits(1.0f), kResultProjectDataNewerVersion},
                        Case{"version NaN", 4, 0x7FC00000u, kResultProjectDataNewerVersion},
                        Case{"version 1.2", 4, FloatBits(1.2f), 0}, Case{"another ID", 0, 'Othr', kResultProjectDataOtherType},
                        Case{"generator of another type", 8, 'Othr', kResultProjectDataOtherType}}) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    PutBE32(bytes, c.offset, c.value);
    ASSERT_EQ(mEngine->DoCommand(kBPCmd_Reset, nullptr), 0);
    EXPECT_EQ(ReadBack(bytes), c.result);
    // The reset puts the fade-in at 0 and the preset holds 2500, so this value tells whether
    // anything was taken over.
    EXPECT_EQ(mEngine->GetFadeInValue(), c.result == 0 ? 2500u : 0u);
  }
  // a count of 200 reads 128 flags; a count of 2 keeps flags 2 and on as they were
  std::vector<unsigned char> many = good;
  PutBE32(many, 64 + g, 200);
  // 128 + 72 = 200, so the announced flags are really there. The extra bytes are 1, and the count
  // read must still stop at the good preset's length.
  many.resize(many.size() + 72, 1);
  mEngine->DoCommand(kBPCmd_Reset, nullptr);
  TestMemoryStream stream(many);
  UInt32 read = 0;
  ASSERT_EQ(mEngine->DoReadPresetData(&stream, &read), 0);
  EXPECT_EQ(read, good.size());
  EXPECT_EQ(mEngine->GetIsFuncOnByID(127), 1);
  EXPECT_EQ(mEngine->GetIsFuncOnByID(1), 0);

  std::vector<unsigned char> two = good;
  PutBE32(two, 64 + g, 2);
  two.resize(68 + g + 2);
  mEngine->DoCommand(kBPCmd_Reset, nullptr);
  // Flag 3 is set by hand and flag 2 left off, which gives one flag of each state past the count
  // of 2.
  SInt32 flag = 3;
  mEngine->DoCommand(kBPCmd_SetFunctionOn, &flag);
  ASSERT_EQ(ReadBack(two), 0);
  EXPECT_EQ(mEngine->GetIsFuncOnByID(0), 1);
  EXPECT_EQ(mEngine->GetIsFuncOnByID(2), 0) << "past the count: as it was";
  EXPECT_EQ(mEngine->GetIsFuncOnByID(3), 1) << "past the count: as it was";
}

TEST_F(BatchPreset, ValuesOutsideTheirRangesRefuseThePresetAndChangeNothing) {
  SetSettings();
  UInt32 g = 0;
  const std::vector<unsigned char> good = Preset(&g);
  const size_t o = 8 + g;
  struct Case {
    const char* what;
    size_t offset;  // from the output record, little-endian 32 bits; or past it, big-endian
    UInt32 value;
    bool record;
    SInt16 result;
  };
  const UInt32 nanBits = 0x7FC00000u;
  // The value -1 stands for "as the item has it" and passes for the channels and the rate. An
  // unknown file format passes as AIFF, unlike the other fields, where a value outside the range
  // refuses the whole preset. Both ends of the rate's range, 8000 and 192000, are valid.
  const Case cases[] = {
      {"format 0 (AIFF)", 0, 0, true, 0},          {"format 7 (AIFF)", 0, 7, true, 0},
      {"channels -1", 4, UInt32(-1), true, 0},     {"channels 2", 4, 2, true, 0},
      {"channels 0", 4, 0, true, kResultBadValue}, {"channels 3", 4, 3, true, kResultBadValue},
      {"channels -2", 4, UInt32(-2), true, kResultBadValue},
      {"mono source 0", 8, 0, true, kResultBadValue}, {"mono source 4", 8, 4, true, kResultBadValue},
      {"bits 8 and the float flag", 12, 8, true, kResultBadValue}, {"bits 12", 12, 12, true, kResultBadValue},
      {"bits -1 and the float flag", 12, UInt32(-1), true, kResultBadValue},
      {"float flag 2", 16, 2, true, kResultBadValue},
      {"rate 7999", 20, 7999, true, kResultBadValue}, {"rate 192001", 20, 192001, true, kResultBadValue},
      {"rate 0", 20, 0, true, kResultBadValue},       {"rate -1", 20, UInt32(-1), true, 0},
      {"rate 8000", 20, 8000, true, 0},               {"rate 192000", 20, 192000, true, 0},
      {"quality 0", 24, 0, true, kResultBadValue},    {"quality 6", 24, 6, true, kResultBadValue},
      {"normalize NaN", 28, nanBits, false, kResultBadValue},
      {"normalize infinite", 28, 0x7F800000u, false, kResultBadValue},
      {"fade-in exponent 0", 40, 0, false, kResultBadValue},
      {"fade-out exponent negative", 48, 0xBFF00000u, false, kResultBadValue},
      {"fade-out exponent NaN", 48, 0x7FF80000u, false, kResultBadValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    if (c.record) {
      // Lowest byte first, as the record is stored: 7999 is 0x1F3F and becomes 3F 1F 00 00.
      for (int i = 0; i < 4; ++i) bytes[o + c.offset + size_t(i)] = UInt8(c.value >> (8 * i));
    } else {
      PutBE32(bytes, o + c.offset, c.value);
      // The exponents at 40 and 48 are doubles, and the table holds their high words. With the low
      // word zeroed, 0xBFF00000 is exactly -1.0 and a high word of 0 is exactly 0.
      if (c.offset == 40 || c.offset == 48) PutBE32(bytes, o + c.offset + 4, 0);
    }
    // a float flag that stays with 32 bits only where the bits are not the case
    mEngine->DoCommand(kBPCmd_Reset, nullptr);
    SetSettings();
    CFURLRef url = URLOfPath(WritePresetFile("case.bpc", bytes));
    mGUI.heard.clear();
    EXPECT_EQ(mEngine->DoCommand(kBPCmd_LoadPreset, const_cast<void*>(static_cast<const void*>(url))), c.result);
    CFRelease(url);
    if (c.result != 0) {
      // A bad value late in the data, such as the fade-out exponent, must not leave the earlier
      // fields applied; the checks have to come before the first change.
      ExpectSettings();
      EXPECT_EQ(mGUI.Count(kBPCmd_Reset), 0u) << "nothing reset for a refused preset";
      EXPECT_EQ(mGUI.Count(kBPCmd_LoadPreset), 0u);
    } else {
      EXPECT_EQ(mGUI.Count(kBPCmd_Reset), 1u);
      EXPECT_EQ(mGUI.Count(kBPCmd_LoadPreset), 1u);
    }
  }
}

TEST_F(BatchPreset, PresetsCutShortOrOfAnotherProgramLeaveTheSettingsAsTheyWere) {
  LoadDelay();
  SetSettings();
  const std::vector<unsigned char> good = Preset();
  // The cuts fall inside the type, inside the version, inside the left gain, halfway, on the last
  // byte of the flag count (128 flags and one byte off), and on the last flag.
  for (size_t cut : {size_t(0), size_t(3), size_t(7), size_t(20), good.size() / 2, good.size() - 129,
                     good.size() - 1}) {
    SCOPED_TRACE(cut);
    std::vector<unsigned char> bytes(good.begin(), good.begin() + long(cut));
    CFURLRef url = URLOfPath(WritePresetFile("cut.bpc", bytes));
    EXPECT_NE(mEngine->DoCommand(kBPCmd_LoadPreset, const_cast<void*>(static_cast<const void*>(url))), 0);
    CFRelease(url);
    ExpectSettings();
    ASSERT_NE(Slot(1)->GetAudioEffect(), nullptr) << "the chain as it was";
    // The same bytes go through the stream reader directly, since the load command does not show
    // where the marker ends up.
    TestMemoryStream stream(bytes);
    EXPECT_NE(mEngine->DoReadPresetData(&stream, nullptr), 0);
    EXPECT_EQ(stream.GetMarker(), 0) << "the marker where it was";
  }
  // a flag count of 2^32 - 1 past the bytes there are
  UInt32 g = UInt32(good.size()) - 196;
  std::vector<unsigned char> huge = good;
  PutBE32(huge, 64 + g, 0xFFFFFFFFu);
  // Ten flags remain. Limiting the count to 128 is not enough here; the bytes present must be
  // checked too.
  huge.resize(68 + g + 10);
  EXPECT_EQ(ReadBack(huge), eofErr);
  ExpectSettings();
  // another program's file
  CFURLRef url = URLOfPath(WritePresetFile("other.bpc", std::vector<unsigned char>(300, 0x42)));
  EXPECT_EQ(mEngine->DoCommand(kBPCmd_LoadPreset, const_cast<void*>(static_cast<const void*>(url))), kResultProjectDataOtherType);
  CFRelease(url);
  ExpectSettings();
  EXPECT_EQ(mEngine->DoReadPresetData(nullptr, nullptr), kResultBadValue);
}

TEST_F(BatchPreset, SavingOverAPresetKeepsTheOldOneUntilTheNewOneIsComplete) {
  // With pages of 4096 bytes the volume has four: one for the old preset and three for the filler.
  TmpfsMount mount(Path("home/small"), "size=16k");
  if (!mount.Mounted()) GTEST_SKIP() << "no tmpfs here";
  const std::string old = "an older preset";
  const std::string path = MakeFile("home/small/keep.bpc", old);
  // the volume's last pages filled: the new preset cannot be complete
  MakeFile("home/small/filler", std::string(3 * 4096, 'x'));
  LoadDelay();
  CFURLRef url = URLOfPath(path);
  EXPECT_NE(mEngine->DoSavePreset(url, true), 0);
  EXPECT_EQ(Read("home/small/keep.bpc"), old);
  ::unlink(Path("home/small/filler").c_str());
  ASSERT_EQ(mEngine->DoSavePreset(url, true), 0);
  EXPECT_EQ(Read("home/small/keep.bpc").size(), Preset().size());
  // ls -A lists hidden names too, so a temporary file left by either save would show.
  EXPECT_EQ(RunCommand("ls -A '" + Path("home/small") + "'"), "keep.bpc\n");
  // a read-only volume: refused, the preset as it was
  mount.RemountReadOnly();
  const std::string saved = Read("home/small/keep.bpc");
  EXPECT_NE(mEngine->DoSavePreset(url, true), 0);
  EXPECT_EQ(Read("home/small/keep.bpc"), saved);
  CFRelease(url);
}

}  // namespace
}  // namespace tph::test
