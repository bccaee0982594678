// The sampler network preference record over the named settings of the sampler exchange and the
// document manager, with and without a MIDI client: the first start's chunk and the next start's
// broadcast, the commands, the ports, the short chunk of older versions and refused packet lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/PrefRecordSupport.h"
#include "Support/CaseName.h"

namespace {

using namespace tph::test;
using platform::byteorder::LoadBE32;
using Data = CTphNetworkPref::Data;

class TphNetworkPrefTest : public PrefRecordTest {
protected:
  static CTphNetworkPref* Network(const CTphPrefManager& inManager) {
    return static_cast<CTphNetworkPref*>(inManager.GetRecord(CTphPrefManager::ERecord::Network));
  }
  static SInt64 Get(EAppSetting inSetting) { return CAppSeams::GetSetting(inSetting); }

  std::vector<std::string> mLog;
};

}  // namespace

TEST_F(TphNetworkPrefTest, TheFirstStartStoresTheOwnersDefaultsAndTheNextPushesTheFileBack) {
  const std::string file = FirstStartFile();
  ASSERT_EQ(file.size(), kFirstStartSize);
  const std::string data = file.substr(kNetworkChunk + 12, sizeof(Data));
  EXPECT_EQ(file.substr(kNetworkChunk, 12), std::string("ntpD\0\0\x04\x2C\x40\x22\x8F\x5C", 12));
  // in, out, handshaking, SCSI 5 on bus 0, one bus, open after receiving, the two stored flags, 512
  // samples, 4096-byte packets, known offsets on, unknown off, no shift, 600 ticks
  EXPECT_EQ(data.substr(0, 40), std::string("\0\0\0\0\0\0\0\0\1\5\0\0\0\0\0\1\1\1\1\0\0\0\2\0\0\0\x10\0\1\0\0\0"
                                            "\0\0\0\0\0\0\x02\x58",
                                            40));
  EXPECT_EQ(data.substr(40), std::string(1024, '\0'));

  // A file of other values: the next start pushes every one of them and the system-exclusive ports select
  // the stored devices; the two stored-only flags go nowhere.
  InstallFakeMIDIClient(mLog);
  FakeMIDIPort sysExIn("sysex in", 0, mLog), sysExOut("sysex out", 0, mLog);
  CAppSeams::SetSysExPortFinder([&](EAppMIDIPortKind inKind) -> CAppMIDIPort* {
    return inKind == EAppMIDIPortKind::Input ? &sysExIn : &sysExOut;
  });
  CTphNetworkPref image;
  *image.GetData() = Data{3, 0x10002, 0, 6, 2, 0, 9, 0, 0, 0, 0, 777, 2048, 0, 1, {}, -12, 1200, {}};
  WriteChunk(kNetworkChunk, kPlugInsChunk, 'ntpD', 2.54f, FileImage(image));
  mLog.clear();
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const std::pair<EAppSetting, SInt64> pushed[] = {
      {EAppSetting::SamplerSysExInPortID, 3},           {EAppSetting::SamplerSysExOutPortID, 0x10002},
      {EAppSetting::SamplerSDSUseHandshaking, 0},       {EAppSetting::SamplerScsiID, 6},
      {EAppSetting::SamplerScsiBusID, 2},               {EAppSetting::SamplerNumOfScsiBusses, 1},
      {EAppSetting::DocManagerOpenAudioFileAfterRx, 0}, {EAppSetting::SamplerSMDIMaxSampleID, 777},
      {EAppSetting::SamplerSMDIBufferLength, 2048},     {EAppSetting::SamplerKnownSmplOffsetLoops, 0},
      {EAppSetting::SamplerUnknownSmplOffsetLoops, 1},  {EAppSetting::SamplerUnknownSmplOffsetLen, -12},
      {EAppSetting::SamplerTicksToWaitMidiMsg, 1200},
  };
  for (const auto& [setting, value] : pushed) EXPECT_EQ(Get(setting), value) << static_cast<int>(setting);
  // The record's own ports open on the default devices and show the stored ones (a 16-bit index); then
  // the broadcast selects them on the system-exclusive manager's ports. (The third port and its choice
  // are the plug-ins record's.)
  EXPECT_EQ(mLog, (std::vector<std::string>{"in opened on 0", "out opened on 0", "in opened on 0", "in selects 3",
                                            "out selects 2", "in selects 0", "sysex in selects 3",
                                            "sysex out selects 2"}));
  EXPECT_EQ(Network(manager)->GetData()->mRxOptionFlagA, 0);
}

TEST_F(TphNetworkPrefTest, CommandsChangeOnlyTheirFieldAndANullParameterNothing) {
  CTphNetworkPref record;
  Data* data = record.GetData();
  const Data before = *data;
  for (SInt32 command = 4021; command <= 4034; ++command) EXPECT_EQ(record.DoCommand(command, nullptr), 0);
  EXPECT_EQ(std::memcmp(&before, data, sizeof before), 0);
  struct Row {
    SInt32 command;
    UInt32 value;
    SInt64 stored;
    SInt64 (*field)(const Data&);
  };
  const Row rows[] = {
      {4021, 0x12345, 0x12345, [](const Data& d) -> SInt64 { return d.mSysExInPortID; }},
      {4022, 7, 7, [](const Data& d) -> SInt64 { return d.mSysExOutPortID; }},
      {4023, 0x100, 0, [](const Data& d) -> SInt64 { return d.mSDSUseHandshaking; }},
      {4024, 0x1FF, 0xFF, [](const Data& d) -> SInt64 { return d.mScsiID; }},
      {4025, 3, 3, [](const Data& d) -> SInt64 { return d.mScsiBusID; }},
      {4026, 20000, 20000, [](const Data& d) -> SInt64 { return d.mNegSMDIBufferLength; }},
      {4027, 0, 0, [](const Data& d) -> SInt64 { return d.mOpenAudioFileAfterRx; }},
      {4028, 0, 0, [](const Data& d) -> SInt64 { return d.mRxOptionFlagB; }},
      {4029, 0, 0, [](const Data& d) -> SInt64 { return d.mRxOptionFlagA; }},
      {4030, 1000, 1000, [](const Data& d) -> SInt64 { return d.mSMDISamplerMaxSampleID; }},
      {4031, 0, 0, [](const Data& d) -> SInt64 { return d.mKnownSmplOffsetLoopsFlag; }},
      {4032, 1, 1, [](const Data& d) -> SInt64 { return d.mUnknownSmplOffsetLoopsFlag; }},
      {4033, 0xFFFFFFFE, -2, [](const Data& d) -> SInt64 { return d.mUnknownSmplOffsetLoopsLen; }},
      {4034, 1, 1, [](const Data& d) -> SInt64 { return d.mTicksToWaitMidiMsg; }},
  };
  for (const Row& row : rows) {
    UInt32 value = row.value;
    EXPECT_EQ(record.DoCommand(row.command, &value), 0);
    EXPECT_EQ(row.field(*data), row.stored) << row.command;
  }
}

TEST_F(TphNetworkPrefTest, ThePortsExistOnlyWithAMIDIClientAndGiveTheDevicesTheDialogChose) {
  {
    CTphNetworkPref record;
    EXPECT_EQ(record.GetMIDIMidiSysexInPort(), nullptr);
    EXPECT_EQ(record.GetMIDIMidiSysexOutPort(), nullptr);
    record.GetData()->mSysExInPortID = 4;
    record.GetData()->mSysExOutPortID = 5;
    EXPECT_EQ(record.CollectDataToBroadcast(), 0);
    EXPECT_EQ(record.GetData()->mSysExInPortID, 0u);
    EXPECT_EQ(record.GetData()->mSysExOutPortID, 0u);
  }
  InstallFakeMIDIClient(mLog);
  CAppSeams::SetSetting(EAppSetting::MIDIDefaultInPortID, 2);
  CAppSeams::SetSetting(EAppSetting::MIDIDefaultOutPortID, 1);
  {
    CTphNetworkPref record;
    ASSERT_NE(record.GetMIDIMidiSysexInPort(), nullptr);
    record.GetMIDIMidiSysexInPort()->SelectDevice(6);
    EXPECT_EQ(record.CollectDataToBroadcast(), 0);
    EXPECT_EQ(record.GetData()->mSysExInPortID, 6u);
    EXPECT_EQ(record.GetData()->mSysExOutPortID, 1u);
    mLog.clear();
  }
  EXPECT_EQ(mLog, (std::vector<std::string>{"in deleted", "out deleted"}));
  // A client whose ports cannot be made leaves the record without them.
  CAppSeams::SetMIDIPortMaker([](EAppMIDIPortKind, UInt32) -> std::unique_ptr<CAppMIDIPort> { Throw_(memFullErr); });
  CTphNetworkPref record;
  EXPECT_EQ(record.GetMIDIMidiSysexInPort(), nullptr);
}

namespace {

struct ShortChunkRow {
  const char* name;
  float version;
  size_t bytes;            // of the structure the chunk holds
  UInt32 ticks;            // the time-out the record then has
};
void PrintTo(const ShortChunkRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

const ShortChunkRow kShortChunks[] = {
    {"version 2.5 of 36 bytes", 2.5f, 36, 900},         // the time-out comes from its owner
    {"version 2.5 of a whole structure", 2.5f, 1064, 900},
    {"version 2.54 cut after 38 bytes", 2.54f, 38, 600},  // what the chunk lacks keeps the record's value
    {"version 3.0 read as 2.54", 3.0f, 1064, 1234},
};

class TphNetworkPrefChunkTest : public TphNetworkPrefTest, public ::testing::WithParamInterface<ShortChunkRow> {};

}  // namespace

TEST_P(TphNetworkPrefChunkTest, AChunkReadsNoMoreThanItHoldsAndOlderOnesTakeTheTimeOut) {
  const ShortChunkRow& row = GetParam();
  CTphNetworkPref image;
  image.GetData()->mScsiID = 7;
  image.GetData()->mTicksToWaitMidiMsg = 1234;
  WriteChunk(kNetworkChunk, kPlugInsChunk, 'ntpD', row.version, FileImage(image).substr(0, row.bytes));
  CAppSeams::SetSetting(EAppSetting::SamplerTicksToWaitMidiMsg, 900);
  const std::string written = Read(File());
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  EXPECT_EQ(Network(manager)->GetData()->mScsiID, 7);
  EXPECT_EQ(Get(EAppSetting::SamplerTicksToWaitMidiMsg), row.ticks);
  EXPECT_EQ(Read(File()), written);  // read, not rebuilt: the plug-ins chunk after it was found whole
}

INSTANTIATE_TEST_SUITE_P(Chunks, TphNetworkPrefChunkTest, ::testing::ValuesIn(kShortChunks),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST_F(TphNetworkPrefTest, PacketLengthsTheSMDICodeRefusesLeaveItsLength) {
  for (const UInt32 length : {0u, 20000u}) {
    SCOPED_TRACE(length);
    CAppSeams::SetSetting(EAppSetting::SamplerSMDIBufferLength, 1024);
    CTphNetworkPref record;
    record.GetData()->mNegSMDIBufferLength = length;
    record.GetData()->mTicksToWaitMidiMsg = 10;
    EXPECT_EQ(record.BroadcastData(), 0);
    EXPECT_EQ(Get(EAppSetting::SamplerSMDIBufferLength), 1024);
    EXPECT_EQ(Get(EAppSetting::SamplerTicksToWaitMidiMsg), 10);  // and the rest goes on
  }
}
