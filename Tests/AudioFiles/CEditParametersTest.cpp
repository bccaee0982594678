// The edit parameter records: their defaults, the markers an operation asks to add, the class-wide buffer
// length, the file array of the multi-file record and the processor's record with its references.
#include <gtest/gtest.h>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CEditParameters.h"
#include "Support/PascalString.h"

namespace tph::test {
namespace {

// A handle that holds no file: only its references are looked at.
struct Handles {
  // Each file starts with one reference, which belongs to this struct and is given back in the
  // destructor. A count above 1 in the tests therefore comes from the record under test.
  Handles() {
    for (auto*& h : files) h = new CAudioFileHD;
  }
  ~Handles() {
    for (auto* h : files) h->Release(nullptr);
  }
  SInt32 Refs(int i) const { return files[i]->GetNumOfReferences(); }
  CAudioFile* files[3];
};

TEST(EditParametersTest, NewRecordsHoldTheirDefaults) {
  CEditParameters base;
  EXPECT_EQ(base.GetNumOfReferences(), 1);
  EXPECT_EQ(base.mAudioSelection, nullptr);
  EXPECT_EQ(base.mScalePositions, 0);
  EXPECT_EQ(base.mDither, 0);
  EXPECT_EQ(base.mWriteDirect, 0);
  EXPECT_EQ(base.mOperationData, nullptr);
  EXPECT_EQ(base.GetNumOfNewMarkers(), 0u);
  CEPrmsExport exportPrms;
  EXPECT_EQ(exportPrms.mExportKind, CEPrmsExport::kExportSelection);
  EXPECT_EQ(exportPrms.mMixChannels, 0);
  CEPrmsProcessEffx effect;
  EXPECT_EQ(effect.mProcessCode, 34u);
  EXPECT_EQ(effect.mEditOpCode, 0u);
  CEPrmsFaderEffx fader;
  EXPECT_EQ(fader.mNumOfCycles, 1u);
  CEPrmsPaste paste;
  EXPECT_EQ(paste.mMoveMarkers, 0);
  EXPECT_EQ(paste.mPastePosition, 0u);
  CEPrmsResample resample;
  EXPECT_EQ(resample.mNewRate, 44100.0f);
  EXPECT_EQ(resample.mAttenuation, 60.0f);
  EXPECT_FLOAT_EQ(resample.mTransitionWidth, 1000.0f / 44100.0f);
}

// The PascalString dies with the inner scope before the marker is read, so the check of "Verse"
// passes on the record's own copy, not on a borrowed pointer. A null name is accepted and stays
// null, and an index past the last marker gives null.
TEST(EditParametersTest, NewMarkersAreKeptWithACopyOfTheirNameUntilCleared) {
  CEditParameters prms;
  {
    const PascalString name("Verse");
    EXPECT_EQ(prms.AddNewMarkerData(1, 4410, name), noErr);
  }
  EXPECT_EQ(prms.AddNewMarkerData(2, 100, nullptr), noErr);
  ASSERT_EQ(prms.GetNumOfNewMarkers(), 2u);
  const MarkerPositionParams* first = prms.GetNewMarkerAt(0);
  EXPECT_EQ(first->markerID, 0);
  EXPECT_EQ(first->channelCode, 1u);
  EXPECT_EQ(first->position, 4410u);
  // The name is a Pascal string: byte 0 holds the length, here 5, and the characters start at byte
  // 1 without relying on a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->name + 1), first->name[0]), "Verse");
  EXPECT_EQ(first->marker, nullptr);
  EXPECT_EQ(prms.GetNewMarkerAt(1)->name, nullptr);
  EXPECT_EQ(prms.GetNewMarkerAt(2), nullptr);
  prms.ClearNewMarkerArray();
  EXPECT_EQ(prms.GetNumOfNewMarkers(), 0u);
}

// The default is shared by the records, so the order matters: 4096 is seen as long as nothing in
// the process has set another length. A record takes the default when it is built; changing its
// own mBufferLength reaches the others through SaveDefaultValues.
TEST(EditParametersTest, TheBufferLengthIs4096UntilThePreferencesPushTheirs) {
  EXPECT_EQ(CEPrmsProcessEffx().mBufferLength, 4096u);
  CEPrmsProcessEffx::SetDefaultBufferLength(2048);
  EXPECT_EQ(CEPrmsCopyOnOtherCh().mBufferLength, 2048u);
  // A record's own length becomes the default when it saves its values.
  CEPrmsFaderEffx record;
  record.mBufferLength = 512;
  record.SaveDefaultValues();
  EXPECT_EQ(CEPrmsProcessEffx::GetDefaultBufferLength(), 512u);
}

TEST(EditParametersTest, TheResampleQualitiesSetTheConverter) {
  struct Row {
    SInt32 quality, opcode;
    UInt8 linear;
    float attenuation, width;
  };
  // Quality 1 selects the linear converter, opcode 22, with no filter values. The others use
  // opcode 23 with an attenuation and a transition width given as a fraction of 44100, so 1000 /
  // 44100 is about 0.0227. Quality 3 matches the values of a new record, and 9 shows what a number
  // above 4 gets.
  for (const Row& row : {Row{1, 22, 1, 0.0f, 0.0f}, Row{2, 23, 0, 50.0f, 1500.0f / 44100}, Row{3, 23, 0, 60.0f, 1000.0f / 44100},
                         Row{4, 23, 0, 70.0f, 500.0f / 44100}, Row{9, 23, 0, 90.0f, 500.0f / 44100}}) {
    SCOPED_TRACE(row.quality);
    CEPrmsResample prms;
    EXPECT_EQ(prms.SetQuality(row.quality), row.opcode);
    EXPECT_EQ(prms.mLinear, row.linear);
    EXPECT_EQ(prms.mAttenuation, row.attenuation);
    EXPECT_FLOAT_EQ(prms.mTransitionWidth, row.width);
  }
}

TEST(EditParametersTest, TheMultiFileRecordHoldsAReferenceOnEachFile) {
  Handles h;
  // The null entry keeps its place and is counted, so h.files[1] stays at index 2. GetAudioFileAt
  // answers null both for that entry and for index 3 past the end; the count is what tells them
  // apart.
  CAudioFile* files[] = {h.files[0], nullptr, h.files[1]};
  {
    CEPrmsMultiAudioFileEffx prms;
    ASSERT_EQ(prms.InitializeAudioFileArray(files, 3), noErr);
    EXPECT_EQ(prms.GetNumOfAudioFiles(), 3u);
    EXPECT_EQ(prms.GetAudioFileAt(2), h.files[1]);
    EXPECT_EQ(prms.GetAudioFileAt(1), nullptr);
    EXPECT_EQ(prms.GetAudioFileAt(3), nullptr);
    EXPECT_EQ(h.Refs(0), 2);
    // A new array lets the old files go.
    CAudioFile* other[] = {h.files[2]};
    ASSERT_EQ(prms.InitializeAudioFileArray(other, 1), noErr);
    EXPECT_EQ(h.Refs(0), 1);
    EXPECT_EQ(h.Refs(2), 2);
  }
  // The record went out of scope with its block and returned its reference, leaving the one
  // Handles owns.
  EXPECT_EQ(h.Refs(2), 1);
}

TEST(ProcessorOpPrmsTest, OneSourceAndNoDestinationsMakeTheSourceTheDestination) {
  Handles h;
  auto* prms = new CEditParameters;
  CAudioFile* sources[] = {h.files[0]};
  {
    CAFProcessorOpPrms op;
    ASSERT_EQ(op.Initialize(prms, sources, 1, nullptr, 0), noErr);
    ASSERT_EQ(op.mNumOfDstFiles, 1u);
    EXPECT_EQ(op.mDstFiles[0], h.files[0]);
    EXPECT_NE(op.mDstFiles, op.mSrcFiles);
    // One reference from Handles, one as source and one as destination. The two arrays are
    // separate allocations even though they name the same file, so each side holds and releases
    // its own reference.
    EXPECT_EQ(h.Refs(0), 3);
    EXPECT_EQ(prms->GetNumOfReferences(), 2);
    op.Dispose();
    EXPECT_EQ(h.Refs(0), 1);
    EXPECT_EQ(prms->GetNumOfReferences(), 1);
    EXPECT_EQ(op.mSrcFiles, nullptr);
    EXPECT_EQ(op.mNumOfSrcFiles, 0u);

    // A second Initialize lets the files of the first go; the destructor the rest.
    ASSERT_EQ(op.Initialize(prms, sources, 1, nullptr, 0), noErr);
    CAudioFile* pair[] = {h.files[1], h.files[2]};
    CAudioFile* target[] = {h.files[0]};
    ASSERT_EQ(op.Initialize(nullptr, pair, 2, target, 1), noErr);
    // The file was source and destination of the earlier call and is now just the destination: 3
    // falls to 1, then rises to 2. The null parameter record is accepted and replaces the old one,
    // whose count returns to 1.
    EXPECT_EQ(h.Refs(0), 2);
    EXPECT_EQ(h.Refs(1), 2);
    EXPECT_EQ(prms->GetNumOfReferences(), 1);
    EXPECT_EQ(op.mEditPrms, nullptr);
  }
  EXPECT_EQ(h.Refs(0), 1);
  EXPECT_EQ(h.Refs(1), 1);
  // Gives up the reference from new. By now the processor's record has dropped its own, so this is
  // the last one.
  prms->Release(nullptr);
}

}  // namespace
}  // namespace tph::test
