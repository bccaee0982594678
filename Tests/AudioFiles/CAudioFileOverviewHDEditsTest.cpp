// The overview after edits of the samples: the fast cut and replacement against a full rebuild of the
// edited file, the rebuild with the fast setting off, saving by exchange and opening the saved file
// again, and the overview as an undo client (its files given back, the memory overview refilled, every
// file leaving the disk with its last holder), and the answers kept for repaints forgotten at every change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "OverviewTestSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

using Samples = std::vector<std::vector<SInt16>>;

class OverviewEditTest : public OverviewSandbox {
protected:
  void SetUp() override {
    OverviewSandbox::SetUp();
    mPath = Path("take.wav");
  }
  // The edited samples written over the file, whose header the physical file then reads again.
  void Rewrite(OverviewFile& ioFile, const Samples& inSamples) {
    WriteWAVE16(mPath, inSamples);
    ASSERT_EQ(ioFile.file->LoadAudioFileHeader(), noErr);
  }
  std::string mPath;
};

// Noise whose level changes slowly, so that neighbouring points differ.
Samples Noise(UInt16 inChannels, size_t inFrames, UInt32 inSeed, double inLevel) {
  Samples out(inChannels, std::vector<SInt16>(inFrames));
  UInt32 state = inSeed * 2654435761u + 1;
  for (size_t i = 0; i < inFrames; ++i)
    for (UInt16 c = 0; c < inChannels; ++c) {
      state = state * 1664525u + 1013904223u;
      const double unit = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
      const double level = inLevel * (0.2 + 0.8 * std::fabs(std::sin(double(i) / 3000.0 + c)));
      out[c][i] = SInt16(std::lround(unit * level * 32767.0));
    }
  return out;
}

// The samples after old frames start up to end were replaced by the new ones.
Samples Edited(const Samples& inOld, UInt32 inStart, UInt32 inEnd, const Samples& inNew) {
  Samples out(inOld.size());
  for (size_t c = 0; c < inOld.size(); ++c) {
    out[c].assign(inOld[c].begin(), inOld[c].begin() + inStart);
    out[c].insert(out[c].end(), inNew[c].begin(), inNew[c].end());
    out[c].insert(out[c].end(), inOld[c].begin() + inEnd, inOld[c].end());
  }
  return out;
}

// Point i of points of this many channels.
Points PointAt(const Points& inPoints, size_t inIndex, UInt16 inChannels) {
  const size_t n = 2 * inChannels;
  return Points(inPoints.begin() + inIndex * n, inPoints.begin() + (inIndex + 1) * n);
}
Points PointRange(const Points& inPoints, size_t inFirst, size_t inLast, UInt16 inChannels) {
  const size_t n = 2 * inChannels;
  return Points(inPoints.begin() + inFirst * n, inPoints.begin() + inLast * n);
}
bool Contains(const Points& inOuter, const Points& inInner) {
  for (size_t c = 0; c + 1 < inOuter.size(); c += 2)
    if (inOuter[c] > inInner[c] || inOuter[c + 1] < inInner[c + 1]) return false;
  return true;
}

enum class Expect { Rebuilt, Shifted, Inserted };

struct EditRow {
  const char* name;
  UInt16 channels;
  UInt32 start, end, length;  // a cut has no new frames
  bool cut;
  Expect expect;
  bool fast = true;
};
void PrintTo(const EditRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class OverviewFastEditTest : public OverviewEditTest, public ::testing::WithParamInterface<EditRow> {};

TEST_P(OverviewFastEditTest, TheFastUpdateAgainstAFullRebuild) {
  const EditRow& row = GetParam();
  constexpr UInt32 kFrames = 40000;
  const UInt16 ch = row.channels;
  const Samples old = Noise(ch, kFrames, 1, 0.9);
  WriteWAVE16(mPath, old);
  OverviewFile f(mPath);
  ASSERT_EQ(f.initialized, noErr);
  CAudioFileOverviewHD* overview = f.Overview();
  const Points before = StoredPoints(BytesOf(overview->GetOverviewFile()));
  CAudioFileOverview::SetUseFastRebuildForGraphicOvrw(row.fast);

  const Samples edited = Edited(old, row.start, row.end, Noise(ch, row.length, 2, 0.3));
  Rewrite(f, edited);
  ASSERT_EQ(row.cut ? f.file->CutGraphicOverview(row.start, row.end)
                    : f.file->ReplaceGraphicOverview(row.start, row.end, row.length),
            noErr);
  const std::string patchedBytes = BytesOf(overview->GetOverviewFile());
  const Points patched = StoredPoints(patchedBytes);
  const Points rebuilt = PointsOf(PeaksOf16(edited));
  const size_t newFrames = edited[0].size();

  switch (row.expect) {
    case Expect::Rebuilt:
      EXPECT_EQ(patched, rebuilt);
      break;
    case Expect::Shifted: {
      // The whole points before the edit keep their bytes; the old points the edit left whole follow,
      // shifted by whole points, the first of them merged with the edited frames before it.
      const size_t head = row.start / 128;
      const size_t kept = (row.end + 127) / 128;
      const size_t oldPoints = before.size() / (2 * ch);
      const size_t points = patched.size() / (2 * ch);
      const size_t tail = oldPoints - kept;
      ASSERT_GE(points, head + tail);
      EXPECT_EQ(PointRange(patched, 0, head, ch), PointRange(before, 0, head, ch));
      EXPECT_EQ(PointRange(patched, head, points - tail, ch), PointRange(rebuilt, head, points - tail, ch));
      EXPECT_TRUE(Contains(PointAt(patched, points - tail, ch), PointAt(before, kept, ch)));
      EXPECT_EQ(PointRange(patched, points - tail + 1, points, ch), PointRange(before, kept + 1, oldPoints, ch));
      const PeakFrames frames = PeaksOf16(edited);
      for (size_t i = points - tail; i < points; ++i)
        EXPECT_TRUE(Contains(EnvelopeOf(frames, 128 * i, 128 * i + 256), PointAt(patched, i, ch))) << "point " << i;
      EXPECT_LE(points, newFrames / 128);
      break;
    }
    case Expect::Inserted: {
      // New points from the point that holds the insertion, then the old points from that point on.
      const size_t head = row.start / 128;
      const size_t made = (row.start % 128 + row.length) / 128;
      const size_t oldPoints = before.size() / (2 * ch);
      const size_t points = patched.size() / (2 * ch);
      EXPECT_EQ(PointRange(patched, 0, head, ch), PointRange(before, 0, head, ch));
      EXPECT_EQ(PointRange(patched, head, head + made, ch), PointRange(rebuilt, head, head + made, ch));
      EXPECT_TRUE(Contains(PointAt(patched, head + made, ch), PointAt(before, head, ch)));
      EXPECT_EQ(PointRange(patched, head + made + 1, points, ch), PointRange(before, head + 1, oldPoints, ch));
      break;
    }
  }
  // The memory overview is read again from the new file: one entry per 16384 frames of the new length.
  const UInt32 entries = UInt32(newFrames >> 14) + 1;
  ASSERT_EQ(overview->GetMemoryOverview()->GetBufferLength(), entries);
  Points expected;
  for (UInt32 e = 0; e < entries; ++e) {
    const size_t first = std::min(patched.size(), size_t(e) * 128 * 2 * ch);
    const size_t last = std::min(patched.size(), size_t(e + 1) * 128 * 2 * ch);
    Points entry(2 * ch, 0);
    for (size_t at = first; at < last; at += 2 * ch)
      for (size_t c = 0; c < ch; ++c) {
        entry[2 * c] = at == first ? patched[at + 2 * c] : std::min(entry[2 * c], patched[at + 2 * c]);
        entry[2 * c + 1] = at == first ? patched[at + 2 * c + 1] : std::max(entry[2 * c + 1], patched[at + 2 * c + 1]);
      }
    expected.insert(expected.end(), entry.begin(), entry.end());
  }
  if (row.fast) {
    EXPECT_EQ(EntriesOf(*overview->GetMemoryOverview(), entries), expected);
  }
  EXPECT_TRUE(overview->IsTempOverviewFileInUse());
  EXPECT_EQ(patchedBytes.size(), 36 + DataLengthOf(patchedBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, OverviewFastEditTest,
    ::testing::Values(EditRow{"ACutOnPointBoundaries", 2, 1280, 8960, 0, true, Expect::Rebuilt},
                      EditRow{"AReplacementOnPointBoundaries", 1, 2560, 3840, 6400, false, Expect::Rebuilt},
                      EditRow{"AShorterReplacementOnPointBoundaries", 2, 12800, 25600, 1280, false, Expect::Rebuilt},
                      EditRow{"ACutToTheEnd", 1, 30001, 40000, 0, true, Expect::Rebuilt},
                      EditRow{"AnInsertionOnAPointBoundary", 2, 2560, 2560, 1280, false, Expect::Rebuilt},
                      EditRow{"AnInsertionAtTheEnd", 1, 40000, 40000, 3000, false, Expect::Rebuilt},
                      EditRow{"ACutOffTheGrid", 2, 1000, 5003, 0, true, Expect::Shifted},
                      EditRow{"ACutWhoseEndIsOnTheGrid", 1, 1000, 5120, 0, true, Expect::Shifted},
                      EditRow{"ACutOfLessThanAPoint", 1, 1000, 1050, 0, true, Expect::Shifted},
                      EditRow{"AReplacementOffTheGrid", 1, 3001, 3500, 777, false, Expect::Shifted},
                      EditRow{"AnInsertionOffTheGrid", 2, 3000, 3000, 1000, false, Expect::Inserted},
                      EditRow{"ACutWithTheFastRebuildOff", 2, 1000, 5003, 0, true, Expect::Rebuilt, false},
                      EditRow{"AReplacementWithTheFastRebuildOff", 1, 3001, 3500, 777, false, Expect::Rebuilt, false}),
    [](const ::testing::TestParamInfo<EditRow>& inInfo) { return CaseName(inInfo.param.name); });

// ---------------------------------------------------------------------------------------------------
// Saving

TEST_F(OverviewEditTest, SavingExchangesTheTemporaryFileIntoTheMainOne) {
  WriteWAVE16(mPath, Noise(2, 40000, 3, 0.8));
  OverviewFile f(mPath);
  ASSERT_EQ(f.initialized, noErr);
  CAudioFileOverviewHD* overview = f.Overview();
  CFile* main = overview->GetMainOverviewFile();
  CFile* temp = overview->GetTempOverviewFile();
  ASSERT_NE(temp, nullptr);
  const std::string built = BytesOf(temp);
  const std::string tempPath = TakeText(temp->GetFullPathName());
  const std::string mainPath = TakeText(main->GetFullPathName());
  ASSERT_EQ(OverviewFilesIn(TempFolder()), 2u);

  ASSERT_EQ(overview->DoSave(), noErr);
  EXPECT_EQ(overview->GetTempOverviewFile(), nullptr);
  EXPECT_FALSE(overview->IsTempOverviewFileInUse());
  EXPECT_EQ(overview->GetOverviewFile(), main);
  EXPECT_EQ(SandboxHome::ReadFile(mainPath), built);
  EXPECT_FALSE(SandboxHome::Exists(tempPath));
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 1u);
  const Points memory = EntriesOf(*overview->GetMemoryOverview(), 3);

  // Without a temporary file there is nothing to save.
  ASSERT_EQ(overview->DoSave(), noErr);
  EXPECT_EQ(SandboxHome::ReadFile(mainPath), built);
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 1u);

  // Opened again on the saved file, the overview reads its memory overview from it: no sample is read.
  main->AddRef(nullptr);
  const UInt32 transfers = f.file->AllTransfers();
  ASSERT_EQ(f.file->InitializeGraphicOverview(main, 1), noErr);
  EXPECT_EQ(f.file->AllTransfers(), transfers);
  EXPECT_EQ(overview->GetOverviewFile(), main);
  EXPECT_EQ(EntriesOf(*overview->GetMemoryOverview(), 3), memory);
  EXPECT_EQ(SandboxHome::ReadFile(mainPath), built);
  main->Release(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Undo

class OverviewUndoTest : public OverviewEditTest {
protected:
  // One edit as the editable file records it: the step prepared while the state is the old one, the
  // samples changed, the overview cut, the step added to the history.
  void Cut(OverviewFile& ioFile, CUndoRedoManager& ioHistory, UInt32 inStart, UInt32 inEnd, UInt32 inUserData = 0) {
    CUndoRedoAction* action = nullptr;
    ASSERT_EQ(ioHistory.PrepareUndo(&action, CFSTR("Cut"), 1, inUserData, nullptr), noErr);
    mSamples = Edited(mSamples, inStart, inEnd, Samples(mSamples.size()));
    Rewrite(ioFile, mSamples);
    ASSERT_EQ(ioFile.file->CutGraphicOverview(inStart, inEnd), noErr);
    UndoRedoActionRecord record;
    record.action = action;
    ASSERT_EQ(ioHistory.DoCommand(kUndoRedoCmd_AddAction, &record), noErr);
  }
  // An undo, the samples given back first, as the section list does before the overview.
  void Undo(OverviewFile& ioFile, CUndoRedoManager& ioHistory, const Samples& inBefore) {
    mSamples = inBefore;
    Rewrite(ioFile, mSamples);
    ASSERT_EQ(ioHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  }
  // The samples of noise written and opened with their overview, the overview a client of the history.
  void Open(std::unique_ptr<OverviewFile>& outFile, CUndoRedoManager& ioHistory, UInt16 inChannels, size_t inFrames,
            UInt32 inSeed) {
    mSamples = Noise(inChannels, inFrames, inSeed, 0.9);
    WriteWAVE16(mPath, mSamples);
    outFile = std::make_unique<OverviewFile>(mPath);
    ASSERT_EQ(outFile->initialized, noErr);
    ASSERT_EQ(ioHistory.AddUndoRedoClient(outFile->Overview()), noErr);
  }
  Points Memory(CAudioFileOverviewHD* inOverview) {
    return EntriesOf(*inOverview->GetMemoryOverview(), inOverview->GetMemoryOverview()->GetBufferLength());
  }
  Samples mSamples;
};

TEST_F(OverviewUndoTest, AStepGivesBackItsFilesAndTheFilesLeaveWithTheirLastHolder) {
  std::unique_ptr<OverviewFile> opened;  // the file outlives the history that names its overview
  CUndoRedoManager history;
  ASSERT_NO_FATAL_FAILURE(Open(opened, history, 1, 40000, 4));
  OverviewFile& f = *opened;
  CAudioFileOverviewHD* overview = f.Overview();
  CFile* main = overview->GetMainOverviewFile();
  CFile* first = overview->GetTempOverviewFile();
  const Points memoryFirst = Memory(overview);
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 2u);

  const Samples original = mSamples;
  Cut(f, history, 1000, 17000);
  const Samples once = mSamples;
  CFile* second = overview->GetTempOverviewFile();
  const Points memorySecond = Memory(overview);
  EXPECT_NE(second, first);
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 3u);
  // A file only a step holds is closed.
  EXPECT_FALSE(first->IsFileOpen());
  Cut(f, history, 2000, 2600);
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 4u);

  Undo(f, history, once);
  EXPECT_EQ(overview->GetMainOverviewFile(), main);
  EXPECT_EQ(overview->GetTempOverviewFile(), second);
  EXPECT_TRUE(second->IsFileOpen());
  EXPECT_EQ(Memory(overview), memorySecond);
  Undo(f, history, original);
  EXPECT_EQ(overview->GetTempOverviewFile(), first);
  EXPECT_EQ(Memory(overview), memoryFirst);
  // The redo snapshot keeps the last file.
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 4u);

  // A new step drops the steps that could be redone, and their files with them.
  Cut(f, history, 5000, 9000, 1);
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 3u);
  const Points memoryThird = Memory(overview);
  // A step whose user data has its low byte set gives back its files but leaves the memory overview.
  Undo(f, history, original);
  EXPECT_EQ(overview->GetTempOverviewFile(), first);
  EXPECT_EQ(Memory(overview), memoryThird);

  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 2u);
  history.RemoveUndoRedoClient(overview);
}

// ---------------------------------------------------------------------------------------------------
// The answers kept for repaints

// What GetOverviews must answer from the overview file for a request, computed from the points the
// current file holds: per pixel the merge of its points, maxima in array 2c and minima in 2c + 1.
Points AnswerOf(const Points& inStored, UInt16 inChannels, UInt32 inFrom, UInt32 inCount, UInt32 inFpp) {
  const size_t n = 2 * inChannels;
  const size_t points = inStored.size() / n;
  Points out(n * inCount, 0);
  for (UInt32 i = 0; i < inCount; ++i) {
    const size_t first = (size_t(inFrom) + size_t(i) * inFpp) >> 7;
    const size_t last = std::min(points, std::max(first + 1, (size_t(inFrom) + size_t(i + 1) * inFpp) >> 7));
    for (size_t p = first; p < last; ++p)
      for (size_t c = 0; c < inChannels; ++c) {
        SInt16& high = out[(2 * c) * inCount + i];
        SInt16& low = out[(2 * c + 1) * inCount + i];
        high = p == first ? inStored[p * n + 2 * c + 1] : std::max(high, inStored[p * n + 2 * c + 1]);
        low = p == first ? inStored[p * n + 2 * c] : std::min(low, inStored[p * n + 2 * c]);
      }
  }
  return out;
}

// After every change of the samples, of the overview or of its files, a repeated request (and one inside
// an earlier answer) gives what the current file holds, not what was read before the change.
TEST_F(OverviewUndoTest, AnswersKeptForRepaintsGiveWayToEveryChange) {
  constexpr UInt16 kChannels = 2;
  constexpr UInt32 kFpp = 300;
  std::unique_ptr<OverviewFile> opened;  // the file outlives the history that names its overview
  CUndoRedoManager history;
  ASSERT_NO_FATAL_FAILURE(Open(opened, history, kChannels, 60000, 5));
  OverviewFile& f = *opened;
  CAudioFileOverviewHD* overview = f.Overview();
  COverviewBuffer buffer;
  ASSERT_EQ(buffer.Initialize(kChannels, 64, 0, kFpp), noErr);

  struct Request {
    UInt32 from, count;
  };
  // The view's pass, the same again, one and two pixels inside it, a pixel off its grid, past the end.
  const Request requests[] = {{3000, 40}, {3000, 40}, {3000 + 7 * kFpp, 1}, {3000 + 38 * kFpp, 2},
                              {3000 + 150, 3}, {59000, 20}};
  const auto answers = [&](const char* inWhen) {
    SCOPED_TRACE(inWhen);
    std::vector<Points> out;
    const Points stored = StoredPoints(BytesOf(overview->GetOverviewFile()));
    for (const Request& r : requests) {
      buffer.SetFrom(r.from);
      buffer.SetFramesPerPixel(kFpp);
      EXPECT_EQ(overview->GetOverviews(&buffer, r.count), noErr);
      Points got;
      for (UInt32 a = 0; a < 2 * kChannels; ++a)
        got.insert(got.end(), buffer.GetBufferArray()[a], buffer.GetBufferArray()[a] + r.count);
      EXPECT_EQ(got, AnswerOf(stored, kChannels, r.from, r.count, kFpp)) << "from " << r.from << ", " << r.count;
      out.push_back(got);
    }
    return out;
  };

  const std::vector<Points> original = answers("opened");
  const Samples before = mSamples;

  // A replacement by quieter frames inside the first pass.
  CUndoRedoAction* action = nullptr;
  ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Replace"), 1, 0, nullptr), noErr);
  mSamples = Edited(mSamples, 4000, 9000, Noise(kChannels, 5000, 6, 0.1));
  Rewrite(f, mSamples);
  ASSERT_EQ(f.file->ReplaceGraphicOverview(4000, 9000, 5000), noErr);
  UndoRedoActionRecord record;
  record.action = action;
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &record), noErr);
  const std::vector<Points> replaced = answers("after a replacement");
  EXPECT_NE(replaced[0], original[0]);

  // A cut before the pass moves everything after it.
  const Samples beforeCut = mSamples;
  Cut(f, history, 100, 2000);
  EXPECT_NE(answers("after a cut")[0], replaced[0]);

  Undo(f, history, beforeCut);
  EXPECT_EQ(answers("after undoing the cut"), replaced);
  Undo(f, history, before);
  EXPECT_EQ(answers("after undoing both"), original);

  // The samples changed and a part of the overview built again from them.
  mSamples = Edited(mSamples, 5000, 10000, Noise(kChannels, 5000, 7, 0.2));
  Rewrite(f, mSamples);
  ASSERT_EQ(f.file->RebuildGraphicOverview(5000, 10000), noErr);
  const std::vector<Points> rebuilt = answers("after a rebuild of a part");
  EXPECT_NE(rebuilt[0], original[0]);

  ASSERT_EQ(overview->DoSave(), noErr);
  EXPECT_EQ(answers("after saving"), rebuilt);

  // A new overview of other samples on the same object.
  mSamples = Noise(kChannels, 60000, 8, 0.5);
  Rewrite(f, mSamples);
  ASSERT_EQ(f.file->InitializeGraphicOverview(nullptr, 0), noErr);
  EXPECT_NE(answers("after a new overview")[0], rebuilt[0]);

  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
  history.RemoveUndoRedoClient(overview);
}

}  // namespace
}  // namespace tph::test
