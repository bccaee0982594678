// Probing the test plug-ins in the helper process and in this one: what the report holds and the order
// the plug-in hears the host in (from its log file), the report's bytes and the refusals of damaged ones
// (with the fuzzer's seeds and kept inputs), and plug-ins that crash, hang, end the helper or abort while
// loading, each answered -30200 without taking this process down.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "PlugIns/VST/VSTProbe.h"
#include "Support/CaseName.h"
#include "Support/FilesTestSupport.h"
#include "Support/FuzzInputs.h"

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/PlugIns/Fuzz/FuzzEntries.h"

namespace tph::test {
namespace {

// One logged call of a plug-in: direction (0 from the host), opcode, index, value, opt.
struct LoggedCall {
  int direction, opcode, index;
  long value;
  double opt;
};

std::vector<LoggedCall> ReadLog(const std::string& inPath) {
  std::ifstream in(inPath);
  std::vector<LoggedCall> calls;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    LoggedCall call{};
    long answer = 0;
    if (fields >> call.direction >> call.opcode >> call.index >> call.value >> call.opt >> answer) calls.push_back(call);
  }
  return calls;
}

class VSTProbeTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    VSTTesting::Reset();
    VSTTesting::SetProbeHelper(TVST_PROBE_HELPER);
    VSTTesting::SetProbeTimeout(20000);
    mLog = Path("tmp/plugin.log");
    ::setenv("TVST_LOG", mLog.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TVST_LOG");
    VSTTesting::Reset();
    FilesSandbox::TearDown();
  }
  std::string mLog;
};

TEST_F(VSTProbeTest, AChildProbeReportsThePlugInAndOpensItAtTheProbeRateAndBlock) {
  const FSSpec spec = SpecAtPath(TVST_GAIN_PATH);
  VSTProbeReport report;
  ASSERT_EQ(VSTProbe(&spec, &report), noErr);
  EXPECT_EQ(VSTTesting::SpawnCount(), 1u);
  EXPECT_EQ(report.stage, kVSTProbeClosed);
  EXPECT_STREQ(report.entryName, "VSTPluginMain");
  EXPECT_EQ(report.numPrograms, 4);
  EXPECT_EQ(report.numParams, 3);
  EXPECT_EQ(report.numInputs, 2);
  EXPECT_EQ(report.numOutputs, 2);
  EXPECT_EQ(report.flags, effFlagsHasEditor | effFlagsCanReplacing);
  EXPECT_EQ(report.uniqueID, SInt32('tvs1'));
  EXPECT_EQ(report.version, 1);
  EXPECT_EQ(report.identifyAnswer, SInt32('NvEf'));

  // What the plug-in heard, in the helper: rate and block before effOpen, effClose last.
  std::vector<int> heard;
  for (const LoggedCall& call : ReadLog(mLog))
    if (call.direction == 0) {
      heard.push_back(call.opcode);
      if (call.opcode == effSetSampleRate) {
        EXPECT_EQ(call.opt, 44100.0);
      }
      if (call.opcode == effSetBlockSize) {
        EXPECT_EQ(call.value, 8192);
      }
    }
  EXPECT_EQ(heard, (std::vector<int>{effIdentify, effSetSampleRate, effSetBlockSize, effOpen, effClose}));
}

TEST_F(VSTProbeTest, TheProbeInThisProcessAnswersAsTheChildAndSpawnsNothing) {
  VSTTesting::SetProbeMode(VSTTesting::ProbeMode::InProcess);
  const FSSpec spec = SpecAtPath(TVST_SYNTH_PATH);
  VSTProbeReport report;
  ASSERT_EQ(VSTProbe(&spec, &report), noErr);
  EXPECT_EQ(VSTTesting::SpawnCount(), 0u);
  EXPECT_STREQ(report.entryName, "main");
  EXPECT_EQ(report.numInputs, 0);
  EXPECT_NE(report.flags & effFlagsIsSynth, 0);
}

TEST_F(VSTProbeTest, AMissingHelperFallsBackToTheProbeInThisProcess) {
  VSTTesting::SetProbeHelper(Path("tmp/no-such-helper"));
  const FSSpec spec = SpecAtPath(TVST_GAIN_PATH);
  VSTProbeReport report;
  ASSERT_EQ(VSTProbe(&spec, &report), noErr);
  ASSERT_EQ(VSTTesting::ProbeLog().size(), 1u);
  EXPECT_FALSE(VSTTesting::ProbeLog()[0].spawned);
  EXPECT_EQ(VSTTesting::ProbeLog()[0].spawnError, ENOENT);
  EXPECT_EQ(report.uniqueID, SInt32('tvs1'));
}

struct FailingCase {
  const char* name;
  const char* path;
  int exitStatus;  // -1: none expected
  bool signalled;
  bool timedOut;
};
void PrintTo(const FailingCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTFailingProbeTest : public VSTProbeTest, public testing::WithParamInterface<FailingCase> {};

TEST_P(VSTFailingProbeTest, IsRefusedAndTheHelperIsGone) {
  const FailingCase& row = GetParam();
  if (row.timedOut) VSTTesting::SetProbeTimeout(300);
  const FSSpec spec = SpecAtPath(row.path);
  VSTProbeReport report;
  EXPECT_EQ(VSTProbe(&spec, &report), -30200);
  ASSERT_EQ(VSTTesting::ProbeLog().size(), 1u);
  const VSTTesting::ProbeRecord& record = VSTTesting::ProbeLog()[0];
  EXPECT_TRUE(record.spawned);
  EXPECT_EQ(record.timedOut, row.timedOut);
  if (row.exitStatus >= 0) {
    EXPECT_EQ(record.exitStatus, row.exitStatus);
  }
  // A crash ends the helper by its signal, or by the exit the sanitizer makes of it.
  if (row.signalled) {
    EXPECT_TRUE(record.signal != 0 || record.exitStatus > 0);
  }
  EXPECT_NE(record.stage, UInt32(kVSTProbeClosed));
}

INSTANTIATE_TEST_SUITE_P(
    Modules, VSTFailingProbeTest,
    testing::Values(FailingCase{"CrashInEntry", TVST_CRASH_PATH, -1, true, false},
                    FailingCase{"HangInOpen", TVST_HANG_PATH, -1, false, true},
                    FailingCase{"ExitInEntry", TVST_EXIT_PATH, 3, false, false},
                    FailingCase{"AbortWhileLoading", TVST_CTOR_PATH, -1, true, false},
                    FailingCase{"BadMagic", TVST_BADMAGIC_PATH, 2, false, false},
                    FailingCase{"NoEntry", TVST_NOENTRY_PATH, 2, false, false},
                    FailingCase{"HugeChannelCount", TVST_HUGE_PATH, 2, false, false},
                    FailingCase{"NotASharedObject", TVST_NOT_ELF_PATH, 2, false, false}),
    [](const testing::TestParamInfo<FailingCase>& info) { return CaseName(info.param.name); });

TEST(VSTProbeWire, TheReportRoundTripsAndDamagedOnesAreRefused) {
  VSTProbeReport report;
  report.stage = kVSTProbeClosed;
  std::snprintf(report.entryName, sizeof report.entryName, "main");
  report.numInputs = 6;
  report.numOutputs = 8;
  report.uniqueID = -5;
  report.initialDelay = 64;
  std::snprintf(report.error, sizeof report.error, "no such file");
  UInt8 bytes[kVSTProbeWireSize];
  VSTEncodeProbeReport(report, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "BRPV");  // 'VPRB' little-endian
  VSTProbeReport back;
  ASSERT_TRUE(VSTDecodeProbeReport(bytes, sizeof bytes, &back));
  EXPECT_EQ(back.stage, report.stage);
  EXPECT_STREQ(back.entryName, "main");
  EXPECT_EQ(back.numOutputs, 8);
  EXPECT_EQ(back.uniqueID, -5);
  EXPECT_EQ(back.initialDelay, 64);
  EXPECT_STREQ(back.error, "no such file");

  EXPECT_FALSE(VSTDecodeProbeReport(bytes, sizeof bytes - 1, &back));
  UInt8 damaged[kVSTProbeWireSize];
  for (const size_t at : {size_t(0), size_t(4), size_t(8)}) {  // magic, version, a stage past the last
    std::memcpy(damaged, bytes, sizeof bytes);
    damaged[at] = 0x7F;
    EXPECT_FALSE(VSTDecodeProbeReport(damaged, sizeof damaged, &back)) << at;
  }
}

// The report fuzzer's seeds (reports the encoder wrote: complete, failed to load, opened with texts that fill
// their fields) are taken, and they and its kept inputs hold its invariants.
TEST(VSTProbeWire, TheFuzzersSeedsAreReportsAndKeepItsInvariants) {
  const std::vector<std::string> seeds = FilesIn({TVST_FIXTURES "/Fuzz/probereport"});
  EXPECT_FALSE(seeds.empty());
  for (const std::string& path : seeds) {
    const std::vector<uint8_t> bytes = BytesOf(path);
    VSTProbeReport report;
    EXPECT_TRUE(VSTDecodeProbeReport(bytes.data(), bytes.size(), &report)) << path;
  }
  for (const std::string& path : FuzzInputsOf(TVST_FIXTURES "/Fuzz", "probereport")) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = BytesOf(path);
    tph::fuzz::ReadProbeReport(bytes.data(), bytes.size(), "");
  }
}

}  // namespace
}  // namespace tph::test
