// The exports of the offline processor: a selection converted between channel layouts (with and without
// mixing), the destination's frame count also after a failure, the region list with the audio-CD sector
// rule, its warning and its chunk, the destination volume's room, and the stereo file made of a left and a
// right file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CEditParameters.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Files/Testing/FilesTesting.h"
#include "ProcessorTestSupport.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/CaseName.h"
#include "Support/PascalString.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

struct ExportRow {
  const char* name;
  UInt16 sourceChannels, destinationChannels, channelCode;
  UInt8 mix, normalize;
  // Destination channel d, frame f, from the source's channels' samples l (and r) of that frame.
  std::function<float(UInt32 d, float l, float r)> expected;
};
void PrintTo(const ExportRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class ExportTest : public ProcessorSandbox, public ::testing::WithParamInterface<ExportRow> {};

TEST_P(ExportTest, ConvertsTheSelectionToTheDestinationsChannels) {
  const ExportRow& row = GetParam();
  const Channels in = MakeChannels(row.sourceChannels, 9000, Distinct);
  CAudioFile* source = Source("in.wav", in);
  CAudioFile* destination = Destination("out.wav", row.destinationChannels);
  CNumericalUtilities::SetMixUseNormalization(row.normalize);
  CAudioSelection selection(row.channelCode, 100, 8100);
  UInt32 frames = 0;
  ASSERT_EQ(mEngine.DoExport(source, &selection, destination, &frames, 0, row.mix, 0), noErr);
  EXPECT_EQ(frames, 8000u);
  EXPECT_EQ(destination->GetNumOfFrames(), 8000u);
  const Channels out = ReadAll(destination);
  for (UInt32 d = 0; d < row.destinationChannels; ++d)
    for (UInt32 f = 0; f < 8000; ++f) {
      const float l = in[0][100 + f];
      const float r = row.sourceChannels == 2 ? in[1][100 + f] : 0.0f;
      ASSERT_EQ(out[d][f], row.expected(d, l, r)) << d << " " << f;
    }
  // Two blocks of 6144 (stereo on one side) or one of 12288: the progress counts full blocks.
  EXPECT_EQ(mProgress->begun, std::vector<std::string>{std::string("Exporting / Processing the audio data... / ") +
                                                       (std::max(row.sourceChannels, row.destinationChannels) == 2 ? "1" : "0") +
                                                       " abortable"});
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ExportTest,
    ::testing::Values(
        ExportRow{"stereo into mono keeps the left", 2, 1, 2, 0, 1, [](UInt32, float l, float) { return l; }},
        ExportRow{"stereo into mono with code 1 keeps the right", 2, 1, 1, 0, 1, [](UInt32, float, float r) { return r; }},
        ExportRow{"mono into stereo leaves the second silent", 1, 2, 2, 0, 1,
                  [](UInt32 d, float l, float) { return d == 0 ? l : 0.0f; }},
        ExportRow{"mono into stereo mixed copies it", 1, 2, 2, 1, 1, [](UInt32, float l, float) { return l; }},
        ExportRow{"stereo into mono mixed and normalised", 2, 1, 2, 1, 1,
                  [](UInt32, float l, float r) { return (l + r) * 0.5f; }},
        ExportRow{"stereo into mono mixed", 2, 1, 2, 1, 0, [](UInt32, float l, float r) { return l + r; }},
        ExportRow{"stereo into stereo", 2, 2, 0, 1, 1, [](UInt32 d, float l, float r) { return d == 0 ? l : r; }}),
    [](const ::testing::TestParamInfo<ExportRow>& inInfo) { return CaseName(inInfo.param.name); });

class ExportFailureTest : public ProcessorSandbox {};

TEST_F(ExportFailureTest, AMonoSourceHasNoRightChannelForAMonoFile) {
  CAudioFile* source = Source("in.wav", MakeChannels(1, 100, Distinct));
  CAudioFile* destination = Destination("out.wav", 1);
  CAudioSelection right(1, 0, 100);
  UInt32 frames = 5;
  EXPECT_EQ(mEngine.DoExport(source, &right, destination, &frames, 0, 0, 0), kResultBadValue);
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(destination->GetNumOfFrames(), 0u);
  EXPECT_TRUE(mProgress->begun.empty());
  CAudioSelection empty(2, 50, 50);
  EXPECT_EQ(mEngine.DoExport(source, &empty, destination, &frames, 0, 0, 0), CAudioFileProcessor::kEmptySelectionErr);
  EXPECT_EQ(mEngine.DoExport(source, nullptr, destination, &frames, 0, 0, 0), SInt16(err_NilPointer));
}

// A failing read or write ends the export with its code; the destination's frame count is what reached
// it, and what it holds there is the selection's start.
TEST_F(ExportFailureTest, AFailureLeavesTheDestinationCountingWhatWasWritten) {
  struct Row {
    const char* name;
    FilesTesting::Fault fault;
    SInt16 result;
  };
  const Channels in = MakeChannels(1, 40000, Distinct);
  for (const Row& row : {Row{"source read fails", {"in1.wav", 0, FilesTesting::Op::Read, 2, EIO}, CAudioFileProcessor::kShortReadErr},
                         Row{"disk fills", {"out2.wav", 0, FilesTesting::Op::Write, 2, ENOSPC}, SInt16(dskFulErr)}}) {
    SCOPED_TRACE(row.name);
    const std::string n = row.fault.op == FilesTesting::Op::Read ? "1" : "2";
    CAudioFile* source = Source("in" + n + ".wav", in);
    CAudioFile* destination = Destination("out" + n + ".wav", 1);
    FilesTesting::InjectFault(row.fault);
    CAudioSelection all(2, 0, 40000);
    UInt32 frames = 5;
    EXPECT_EQ(mEngine.DoExport(source, &all, destination, &frames, 0, 0, 0), row.result);
    FilesTesting::ClearFaults();
    EXPECT_EQ(frames, 0u);
    const UInt32 kept = destination->GetNumOfFrames();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 40000u);
    const Channels out = ReadAll(destination);
    for (UInt32 f = 0; f < kept; ++f) ASSERT_EQ(out[0][f], in[0][f]) << f;
    EXPECT_EQ(mProgress->ended, int(mProgress->begun.size()));
  }
}

// ---------------------------------------------------------------------------------------------------
// The region list

class Regions : public CRegionManager {
public:
  SInt16 IssueCommand(SInt32, void*) override { return 0; }
  UInt32 GetNumOfFrames() override { return 10000000; }
  void Add(UInt32 inStart, UInt32 inEnd, const std::string& inName) {
    PascalString name(inName);
    AudioRegionParams p{0, inStart, inEnd, name, nullptr};
    EXPECT_EQ(DoAddRegion(&p), noErr);
  }
};

class RegionExportTest : public ProcessorSandbox {
protected:
  void SetUp() override {
    ProcessorSandbox::SetUp();
    mIn = MakeChannels(1, 600000, [](UInt32, UInt32 f) { return SInt32(f % 30000) - 15000; });
    mSource = Source("in.wav", mIn);
  }
  SInt16 Export(Regions& inRegions, CAudioFile* inDestination, UInt32* outFrames) {
    return mEngine.DoExportRegionList(mSource, &inRegions, inDestination, outFrames, 0, 0, 0);
  }
  // The destination's regions as its chunk holds them, and its samples against the source's.
  std::vector<RegionText> ChunkRegions(CAudioFile* inDestination) {
    std::unique_ptr<CAppSpecificChunk> chunk(inDestination->LoadAppChunk());
    return chunk ? RegionsOf(*chunk) : std::vector<RegionText>{};
  }
  void ExpectSamples(CAudioFile* inDestination, UInt32 inAt, UInt32 inFrom, UInt32 inFrames) {
    Channels out(1, std::vector<float>(inFrames));
    float* buffers[] = {out[0].data()};
    UInt32 read = 0;
    ASSERT_EQ(inDestination->ReadSync(buffers, 1, inFrames, &read, inAt, 0, 1), noErr);
    for (UInt32 i = 0; i < inFrames; ++i) ASSERT_EQ(out[0][i], mIn[0][inFrom + i]) << i;
  }

  Channels mIn;
  CAudioFile* mSource = nullptr;
};

// Starts and ends lowered to whole sectors; a region past the source's end limited to it; a short one
// warned about and left out (answer 3) or exported as it is (answer 1).
TEST_F(RegionExportTest, WritesEachRegionOnWholeSectorsAndRecordsWhereItLies) {
  Regions regions;
  regions.Add(1000, 200000, "One");
  regions.Add(250000, 300000, "Short");
  regions.Add(400000, 900000, "Past the end");
  regions.Add(10, 588 * 200, "Kept");
  CAudioFile* destination = Destination("out.wav", 1);
  TBTest::Alert(3);
  TBTest::Alert(1);
  UInt32 frames = 0;
  ASSERT_EQ(Export(regions, destination, &frames), noErr);
  const UInt32 one = 340 * 588 - 588, past = 1020 * 588 - 680 * 588, kept = 200 * 588;
  EXPECT_EQ(frames, one + past + kept);
  EXPECT_EQ(destination->GetNumOfFrames(), frames);
  EXPECT_EQ(ChunkRegions(destination), (std::vector<RegionText>{{0, one, "One"},
                                                                {one, one + past, "Past the end"},
                                                                {one + past, one + past + kept, "Kept"}}));
  ExpectSamples(destination, 0, 588, one);
  ExpectSamples(destination, one, 680 * 588, past);
  ExpectSamples(destination, one + past, 0, kept);
  // The warning, twice, with the three buttons.
  const auto& alerts = TBTest::AlertLog();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_NE(alerts[0].message.find("shorter than 4 seconds"), std::string::npos);
  EXPECT_EQ(alerts[0].buttons, (std::array<std::string, 3>{"Continue", "Stop", "Skip"}));
  EXPECT_EQ(mProgress->begun, std::vector<std::string>{"Exporting / Exporting the regions... / 4 abortable"});
  EXPECT_EQ(mProgress->updates, (std::vector<SInt32>{1, 2, 3, 4}));
}

TEST_F(RegionExportTest, WithoutTheSectorRuleRegionsAreExportedAsTheyAre) {
  gMakeRedBookCompatible = false;
  Regions regions;
  regions.Add(1000, 2000, "Tiny");
  CAudioFile* destination = Destination("out.wav", 1);
  UInt32 frames = 0;
  ASSERT_EQ(Export(regions, destination, &frames), noErr);
  EXPECT_EQ(frames, 1000u);
  EXPECT_TRUE(TBTest::AlertLog().empty());
  EXPECT_EQ(ChunkRegions(destination), (std::vector<RegionText>{{0, 1000, "Tiny"}}));
}

// Stopped at the warning, cancelled in the progress window or ended by a failing read in the second
// region: the regions written before stay, the chunk recording them and the frame count covering all that
// reached the destination.
TEST_F(RegionExportTest, AStoppedExportKeepsTheRegionsWrittenBefore) {
  const UInt32 one = 340 * 588 - 588;
  struct Row {
    const char* name;
    SInt16 result;
  };
  for (const Row& row : {Row{"warned", userCanceledErr}, Row{"cancelled", userCanceledErr},
                         Row{"read fails", CAudioFileProcessor::kShortReadErr}}) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name;
    Regions regions;
    regions.Add(1000, 200000, "One");
    regions.Add(name == "warned" ? 250000 : 200000, name == "warned" ? 300000 : 500000, "Two");
    regions.Add(0, 200000, "Three");
    CAudioFile* destination = Destination(name + ".wav", 1);
    if (name == "warned") TBTest::Alert(2);
    if (name == "cancelled") mProgress->cancelAt = 1;
    // The first region takes nine reads of the source's block cache, the second twelve more.
    if (name == "read fails") FilesTesting::InjectFault({"in.wav", 0, FilesTesting::Op::Read, 14, EIO});
    UInt32 frames = 5;
    EXPECT_EQ(Export(regions, destination, &frames), row.result);
    FilesTesting::ClearFaults();
    EXPECT_EQ(frames, 0u);
    // The frames of the second region that reached the file before the failure are counted too.
    if (name == "read fails") {
      EXPECT_GT(destination->GetNumOfFrames(), one);
      EXPECT_LT(destination->GetNumOfFrames(), one + 300000);
    } else {
      EXPECT_EQ(destination->GetNumOfFrames(), one);
    }
    EXPECT_EQ(ChunkRegions(destination), (std::vector<RegionText>{{0, one, "One"}}));
    ExpectSamples(destination, 0, 588, one);
    mProgress->cancelAt = -1;
  }
}

// The room is looked for on the destination's volume, before anything is written.
TEST_F(RegionExportTest, ADestinationVolumeTooFullRefusesTheExport) {
  std::filesystem::create_directories(Path("elsewhere"));
  const SInt16 other = FilesTesting::FakeVolume(Path("elsewhere"));
  Regions regions;
  regions.Add(0, 200000, "One");
  WriteEmptyAudioFile(Path("elsewhere/out.wav"), 'WAVE', SamplePrms(1, 32, true));
  OpenAudioFile destination(Path("elsewhere/out.wav"), CAudioFile::kSyncReading | CAudioFile::kSyncWriting, nullptr,
                            fsRdWrPerm);
  ASSERT_TRUE(destination.Ready());
  const size_t empty = SandboxHome::ReadFile(Path("elsewhere/out.wav")).size();
  FilesTesting::SetFreeSpace(other, 200000 * 4 + 10485760 - 1, 1ull << 40);
  UInt32 frames = 5;
  EXPECT_EQ(Export(regions, destination.handle, &frames), SInt16(dskFulErr));
  EXPECT_EQ(frames, 0u);
  EXPECT_TRUE(mProgress->begun.empty());
  EXPECT_EQ(SandboxHome::ReadFile(Path("elsewhere/out.wav")).size(), empty) << "nothing written";
  // Room enough there, none on the source's volume: the export goes ahead.
  FSSpec sourceSpec;
  ASSERT_EQ(mSource->GetSpecifier(sourceSpec), noErr);
  FilesTesting::SetFreeSpace(sourceSpec.vRefNum, 0, 1ull << 40);
  FilesTesting::SetFreeSpace(other, 1ull << 32, 1ull << 40);
  EXPECT_EQ(Export(regions, destination.handle, &frames), noErr);
  EXPECT_EQ(frames, 200000u / 588 * 588);
}

TEST_F(RegionExportTest, TheDispatchRunsTheRegionListForExportKindTwo) {
  Regions regions;
  regions.Add(0, 200000, "One");
  CAudioFile* destination = Destination("out.wav", 1);
  auto* prms = new CEPrmsExport;
  prms->mExportKind = CEPrmsExport::kExportRegionList;
  prms->mRegionManager = &regions;
  prms->mWriteDirect = 1;
  CAudioFile* sources[] = {mSource};
  CAudioFile* destinations[] = {destination};
  CAFProcessorOpPrms op;
  ASSERT_EQ(op.Initialize(prms, sources, 1, destinations, 1), noErr);
  UInt32 frames = 0;
  EXPECT_EQ(mEngine.DoProcess(kOpCodeExport, &op, &frames), noErr);
  EXPECT_EQ(frames, 200000u / 588 * 588);
  EXPECT_EQ(ChunkRegions(destination).size(), 1u);
  prms->Release(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Left and right into stereo

class LRToStereoTest : public ProcessorSandbox {};

TEST_F(LRToStereoTest, TheResultIsAsLongAsTheLongerFileTheShorterSideSilentAfterItsEnd) {
  struct Row {
    const char* name;
    UInt32 leftFrames, rightFrames;
    UInt16 rightChannels;
  };
  for (const Row& row : {Row{"mono right shorter", 10, 4, 1}, Row{"stereo right longer", 4, 7000, 2},
                         Row{"both long", 13000, 12999, 1}}) {
    SCOPED_TRACE(row.name);
    const Channels left = MakeChannels(1, row.leftFrames, Distinct);
    const Channels right = MakeChannels(row.rightChannels, row.rightFrames, [](UInt32 c, UInt32 f) {
      return Distinct(c + 1, f);
    });
    const std::string n = row.name;
    CAudioFile* files[] = {Source(n + " left.wav", left), Source(n + " right.wav", right)};
    CAudioFile* destination = Destination(n + " out.wav", 2);
    UInt32 frames = 0;
    ASSERT_EQ(mEngine.DoLRToStereo(files, destination, &frames, 0), noErr);
    const UInt32 total = std::max(row.leftFrames, row.rightFrames);
    EXPECT_EQ(frames, total);
    EXPECT_EQ(destination->GetNumOfFrames(), total);
    const Channels out = ReadAll(destination);
    for (UInt32 f = 0; f < total; ++f) {
      ASSERT_EQ(out[0][f], f < row.leftFrames ? left[0][f] : 0.0f) << f;
      ASSERT_EQ(out[1][f], f < row.rightFrames ? right[row.rightChannels - 1][f] : 0.0f) << f;
    }
  }
}

TEST_F(LRToStereoTest, TheDestinationMustBeStereo) {
  CAudioFile* files[] = {Source("left.wav", MakeChannels(1, 10, Distinct)), Source("right.wav", MakeChannels(1, 10, Distinct))};
  CAudioFile* mono = Destination("out.wav", 1);
  UInt32 frames = 5;
  EXPECT_EQ(mEngine.DoLRToStereo(files, mono, &frames, 0), kResultBadValue);
  EXPECT_EQ(frames, 0u);
  CAudioFile* onlyLeft[] = {files[0], nullptr};
  EXPECT_EQ(mEngine.DoLRToStereo(onlyLeft, Destination("stereo.wav", 2), &frames, 0), SInt16(err_NilPointer));
}

// A write that fails part way ends the join with its code; the destination written directly keeps the length
// it had, so nothing of a half-made join is counted in it.
TEST_F(LRToStereoTest, AFailedWriteLeavesTheDestinationsLength) {
  CAudioFile* files[] = {Source("left.wav", MakeChannels(1, 20000, Distinct)),
                         Source("right.wav", MakeChannels(1, 20000, Distinct))};
  CAudioFile* destination = Destination("out.wav", 2);
  FilesTesting::InjectFault({"out.wav", 0, FilesTesting::Op::Write, 2, ENOSPC});
  UInt32 frames = 5;
  EXPECT_NE(mEngine.DoLRToStereo(files, destination, &frames, 0), noErr);
  EXPECT_EQ(FilesTesting::FaultsTriggered(), 1u);
  FilesTesting::ClearFaults();
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(destination->GetNumOfFrames(), 0u);
  EXPECT_EQ(mProgress->ended, int(mProgress->begun.size()));
}

}  // namespace
}  // namespace tph::test
