// Saves in place killed at random moments: the audio save driver (SaveDriver/) opens a file as the
// editor does and saves it again and again, and is killed with SIGKILL at a random moment of its saves.
// A table of saves: the header and the chunk (new markers and loop), the header alone (a new loop),
// and the whole file, in each format, and through a symbolic link. After every kill the file holds one
// complete save, the last one that answered success or the one after it (its samples, loop, markers and
// structure all of that save); what a kill leaves beside it is only the program's hidden files of saves,
// and one more save removes them all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/SaveDriver/AudioSaveTrial.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/Files/CSaveFile.h"
#include "ProcessorTestSupport.h"
#include "Support/CaseName.h"
#include "Support/KilledRun.h"
#include "System/ByteOrder.h"

namespace tph::test {
namespace {

using audiosavetrial::Kind;
using audiosavetrial::kTrialFrames;

constexpr int kTrials = 40;

struct KillCase {
  const char* name;
  OSType type;
  Kind kind;
  bool throughLink;
};

void PrintTo(const KillCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

std::string Bytes(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether the chunks from inAt run exactly to inEnd (sizes in the format's order, odd sizes padded; a
// container's chunks inside it): a size that no longer fits, or bytes after the last chunk, are not.
bool ChunksFill(const std::string& inBytes, size_t inAt, size_t inEnd, bool inBigEndian, UInt32 inContainer) {
  const auto* p = reinterpret_cast<const UInt8*>(inBytes.data());
  while (inAt < inEnd) {
    if (inAt + 8 > inEnd) return false;
    const UInt32 id = platform::byteorder::LoadBE32(p + inAt);
    const UInt32 size = inBigEndian ? platform::byteorder::LoadBE32(p + inAt + 4)
                                    : platform::byteorder::LoadLE32(p + inAt + 4);
    const size_t end = inAt + 8 + size;
    if (end > inEnd) return false;
    if (id == inContainer && !ChunksFill(inBytes, inAt + 12, end, inBigEndian, inContainer)) return false;
    inAt = end + (size & 1);
  }
  return inAt == inEnd || inAt == inEnd + 1;
}

class SaveKillTest : public ProcessorSandbox, public ::testing::WithParamInterface<KillCase> {
protected:
  void SetUp() override {
    ProcessorSandbox::SetUp();
    if (HasFatalFailure()) return;
    mFolder = Path("saves");
    std::filesystem::create_directory(mFolder);
    const char* extension = GetParam().type == 'WAVE' ? ".wav" : GetParam().type == 'AIFF' ? ".aif" : ".sd2";
    mTarget = mFolder + "/take" + extension;
    mPath = GetParam().throughLink ? mFolder + "/link" + extension : mTarget;
    // The pattern, written in the format by the program.
    const Channels pattern = MakeChannels(2, kTrialFrames, [](UInt32 c, UInt32 f) {
      return SInt32(audiosavetrial::PatternSample(c, f));
    });
    WriteWAVE(Path("plain.wav"), pattern);
    OpenAudioFile plain(Path("plain.wav"));
    ASSERT_TRUE(plain.Ready());
    CAudioFilePrms* prms = plain.handle->GetAudioFilePrms();
    prms->SetFileType(GetParam().type);
    if (GetParam().type != 'WAVE') prms->SetByteOrder(kByteOrderBigEndian);
    const CFURLRef url = URLOfPath(mTarget);
    ASSERT_EQ(plain.handle->DoSaveACopyAs(url, prms, 0, nullptr), noErr);
    CFRelease(url);
    prms->Release(nullptr);
    if (GetParam().throughLink) {
      ASSERT_EQ(::symlink(std::filesystem::path(mTarget).filename().c_str(), mPath.c_str()), 0);
    }
  }

  std::vector<std::string> Arguments(UInt32 inFirst, UInt32 inSaves) const {
    std::vector<std::string> words = {audiosavetrial::KindName(GetParam().kind), mPath, std::to_string(inFirst)};
    if (inSaves != 0) words.push_back(std::to_string(inSaves));
    return words;
  }

  // The number of the save the file holds, or 0 with what is wrong in outWhy.
  UInt32 CheckSave(std::string* outWhy) const {
    const KillCase& row = GetParam();
    if (row.throughLink) {
      struct stat st;
      if (::lstat(mPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Fail(outWhy, "the link is gone");
    }
    OpenAudioFile reader(mPath);
    if (!reader.Ready()) return Fail(outWhy, "the file does not open");
    CAudioFilePrms* prms = reader.file->GetAudioFilePrms();
    CAudioLoop loop;
    prms->GetAudioLoop(&loop);
    prms->Release(nullptr);
    const UInt32 n = loop.GetLoopStart();
    if (n == 0 || loop.GetLoopEnd() != n + audiosavetrial::kLoopLength || loop.GetLoopType() != kLoopForward)
      return Fail(outWhy, "the loop is not one of a save");
    // The samples of save n.
    const UInt32 cut = row.kind == Kind::Whole ? n : 0;
    if (reader.handle->GetNumOfFrames() != kTrialFrames - cut) return Fail(outWhy, "the frames are not save n's", n);
    const Channels samples = ReadAll(reader.handle);
    for (UInt32 c = 0; c < 2; ++c)
      for (UInt32 f = 0; f < kTrialFrames - cut; ++f)
        if (samples[c][f] != S16(audiosavetrial::PatternSample(c, f + cut)))
          return Fail(outWhy, "the samples are not save n's", n);
    // Its markers and region.
    const UInt32 marks = row.kind == Kind::Loop ? 0 : n;
    const std::unique_ptr<CAppSpecificChunk> chunk(reader.file->LoadAppChunk());
    if (chunk == nullptr) return Fail(outWhy, "the markers are gone", n);
    std::vector<audiosavetrial::Mark> found;
    for (SInt32 i = 1; i <= chunk->GetMarkersCount(); ++i) {
      MarkerPositionParams marker{};
      chunk->GetMarkerData(i, marker);
      found.push_back({marker.position, std::string(reinterpret_cast<const char*>(marker.name) + 1, marker.name[0]), 0});
    }
    if (found != audiosavetrial::MarkersOf(marks)) return Fail(outWhy, "the markers are not save n's", n);
    AudioRegionParams region{};
    if (chunk->GetRegionsCount() != 1 || chunk->GetRegionData(1, region) != noErr ||
        audiosavetrial::Mark{region.start, std::string(reinterpret_cast<const char*>(region.name) + 1, region.name[0]),
                             region.end} != audiosavetrial::RegionOf(marks))
      return Fail(outWhy, "the region is not save n's", n);
    // The structure: every size as the bytes are, nothing after the last chunk.
    const std::string bytes = Bytes(mTarget);
    const bool whole = row.type == 'WAVE'   ? ChunksFill(bytes, 0, bytes.size(), false, 'RIFF')
                       : row.type == 'AIFF' ? ChunksFill(bytes, 0, bytes.size(), true, 'FORM')
                                            : bytes.size() == size_t(kTrialFrames - cut) * 4;
    if (!whole) return Fail(outWhy, "the chunks do not fill the file", n);
    return n;
  }

  // What lies beside the file that is neither it, its link nor its sidecar: each a save's hidden file.
  std::vector<std::string> Others() const {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
      const std::string name = entry.path().filename();
      if (name == std::filesystem::path(mTarget).filename() || name == std::filesystem::path(mPath).filename() ||
          name == "._" + std::filesystem::path(mTarget).filename().string())
        continue;
      others.push_back(name);
    }
    return others;
  }
  static bool IsLeftoverName(std::string inName) {
    if (inName.compare(0, 2, "._") == 0) inName = inName.substr(2);
    const std::string prefix = CSaveFile::kNamePrefix;
    return inName.size() == prefix.size() + 12 && inName.compare(0, prefix.size(), prefix) == 0 &&
           inName.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
  }

  static UInt32 Fail(std::string* outWhy, const char* inWhat, UInt32 n = 0) {
    *outWhy = inWhat;
    if (n != 0) *outWhy += " (save " + std::to_string(n) + ")";
    return 0;
  }

  std::string mFolder, mTarget, mPath;
};

TEST_P(SaveKillTest, EveryKillLeavesOneCompleteSaveAndALastSaveNoLeftovers) {
  {
    DriverRun first(TPH_AUDIO_SAVE_DRIVER, Arguments(1, 1));
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.Wait(), 0);
  }
  std::string why;
  ASSERT_EQ(CheckSave(&why), 1u) << why;

  const UInt32 known = RunKillTrials(
      TPH_AUDIO_SAVE_DRIVER, kTrials, 1, [&](UInt32 inFirst) { return Arguments(inFirst, 0); },
      [&](std::string* outWhy) { return CheckSave(outWhy); },
      [&] {
        for (const std::string& name : Others()) EXPECT_TRUE(IsLeftoverName(name)) << name;
      });
  ASSERT_FALSE(HasFailure());

  DriverRun last(TPH_AUDIO_SAVE_DRIVER, Arguments(known + 1, 1));
  ASSERT_EQ(last.Wait(), 0);
  EXPECT_EQ(CheckSave(&why), known + 1) << why;
  EXPECT_EQ(Others(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveKillTest,
    ::testing::Values(KillCase{"AIFF header and chunk", 'AIFF', Kind::Marks, false},
                      KillCase{"AIFF header alone", 'AIFF', Kind::Loop, false},
                      KillCase{"WAVE header and chunk", 'WAVE', Kind::Marks, false},
                      KillCase{"WAVE header alone", 'WAVE', Kind::Loop, false},
                      KillCase{"Sound Designer II header and chunk", 'Sd2f', Kind::Marks, false},
                      KillCase{"Sound Designer II header alone", 'Sd2f', Kind::Loop, false},
                      KillCase{"WAVE whole file", 'WAVE', Kind::Whole, false},
                      KillCase{"WAVE whole file through a link", 'WAVE', Kind::Whole, true},
                      KillCase{"WAVE header alone through a link", 'WAVE', Kind::Loop, true},
                      KillCase{"AIFF header and chunk through a link", 'AIFF', Kind::Marks, true}),
    [](const ::testing::TestParamInfo<KillCase>& inInfo) { return CaseName(inInfo.param.name); });

}  // namespace
}  // namespace tph::test
