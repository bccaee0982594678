// The editor document's transfers over a file of the sandbox, the application's commands recorded: the
// PlayList requests of the file, selection, region and loop, the region list with its pauses and stored
// CD data, the by-file request's clamping, the Batch Processor requests, the zero-length refusals, the
// MIDI Sample Dump send without MIDI, the sends not offered, and their menu state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioFiles/CAppSpecificChunk.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Document/CEditorTransferRecords.h"
#include "Editor/EditorDocTestSupport.h"

namespace {

// What the application was asked, copied as it arrived.
struct Sent {
  SInt32 command = 0;
  CPLNewTrackRequest track;
  DiscImageTrackInfo disc{};
  bool hasDisc = false;
  BatchProcessorNewItemPrms item;
  bool hasSelection = false;
  UInt32 start = 0, end = 0;
  UInt16 channel = 0;
};
// The recorder is a plain function with no object to hold state, so what it hears lands in this
// shared list. Each test must clear it before the command whose requests it counts, or earlier
// ones inflate the size.
std::vector<Sent> gSent;
// These made-up addresses are only compared, to show that the answer written by the recorder
// travels back to the caller. They point to no object and must not be dereferenced.
void* const kMadeTrack = reinterpret_cast<void*>(0x1234);
CBatchProcessorItem* const kMadeItem = reinterpret_cast<CBatchProcessorItem*>(0x5678);

// Stands in for the application's command handler: it notes the request, writes the created track
// or item back into the caller's record and reports success. Commands other than the two handled
// below are still recorded, with just their number, so a size check on the list notices those too.
SInt32 RecordingProcessor(SInt32 inCommand, void* ioParam) {
  Sent sent;
  sent.command = inCommand;
  if (inCommand == kAppCmd_AddRegionToPlayList) {
    auto* track = static_cast<CPLNewTrackRequest*>(ioParam);
    sent.track = *track;
    sent.hasDisc = track->mDiscImageTrack != nullptr;
    // The copied request still holds the sender's pointer, which need not outlive this call. The
    // record behind it is therefore copied now, and tests read disc rather than
    // track.mDiscImageTrack.
    if (sent.hasDisc) sent.disc = *track->mDiscImageTrack;
    track->mTrack = kMadeTrack;
  }
  if (inCommand == kAppCmd_AddItemToBatchProcessor) {
    auto* item = static_cast<BatchProcessorNewItemPrms*>(ioParam);
    sent.item = *item;
    sent.hasSelection = item->mSelection != nullptr;
    // Start, end and channel are read out during the call for the same reason. With no selection
    // they stay 0, so hasSelection has to be checked before they mean anything.
    if (sent.hasSelection) {
      sent.start = item->mSelection->GetStart();
      sent.end = item->mSelection->GetEnd();
      sent.channel = item->mSelection->GetChannel();
    }
    item->mItem = kMadeItem;
  }
  gSent.push_back(sent);
  return noErr;
}

// A sample whose file holds stored CD data: a track record per region and an EAN code.
class CDSample : public CAudioSample {
public:
  SInt16 LoadAdaptecCDInfo(CAppSpecificChunk* ioChunk) override {
    // Track records are numbered from 1 in the order they are added, so tracks = 2 gives byte0
    // values 1 and 2. Tests use that number to tell which record went with which region.
    for (UInt8 i = 1; i <= tracks; ++i) ioChunk->AddDiscImageTrackInfo(DiscImageTrackInfo{i, 0, {}});
    DiscImageDiscInfo disc{};
    // The code is stored with its length in the first byte and the characters after it, without a
    // terminator. A 13-digit code puts 13 in eanUPC[0] and the digits in bytes 1 to 13; a longer
    // ean must still fit the array.
    disc.eanUPC[0] = UInt8(ean.size());
    std::memcpy(disc.eanUPC + 1, ean.data(), ean.size());
    ioChunk->SetDiscImageDiscInfo(disc);
    return noErr;
  }
  UInt8 tracks = 0;
  std::string ean;
};
class CDEditorDoc : public CAudioFileEditorDoc {
public:
  // The cast is valid because NewAudioSample below makes the document's sample a CDSample.
  // Changing that override means changing this too.
  CDSample* CD() const { return static_cast<CDSample*>(GetAudioSample()); }

protected:
  CAudioSample* NewAudioSample() override { return new CDSample(); }
};

// Accepts exactly one code by comparison, with no check-digit arithmetic, and keeps the codes
// checked apart from the codes set. That lets a test see a code being examined and then held back.
class RecordingDiscTaker : public CDiscCodeTaker {
public:
  bool CheckEANCode(const std::string& inCode) override {
    checked.push_back(inCode);
    return inCode == valid;
  }
  void SetEANUPCCode(const std::string& inCode) override { set.push_back(inCode); }
  std::string valid = "4006381333931";
  std::vector<std::string> checked, set;
};

// A sender that is present but has no MIDI connection. It counts dumps, so a test can show that
// none was attempted rather than rely on the error code alone.
class NotSignedIn : public CSampleDumpSender {
public:
  bool IsSignedToMidi() override { return false; }
  SInt32 SendSampleDump(CAudioSample*) override {
    ++sends;
    return noErr;
  }
  int sends = 0;
};

// A sender signed in that notes each send it is asked for.
class RecordingSender : public CSampleDumpSender {
public:
  bool IsSignedToMidi() override { return true; }
  SInt32 SendSampleDump(CAudioSample*) override {
    asked.push_back("sds");
    return noErr;
  }
  SInt32 SendToRoland(CAudioSample* inSample, UInt32 inModel) override {
    // A missing sample changes the noted text, so one comparison of the list covers the model, the
    // order and the sample being passed.
    asked.push_back("roland " + std::to_string(inModel) + (inSample != nullptr ? "" : " without sample"));
    return noErr;
  }
  SInt32 SendToSCSISampler(CAudioSample* inSample, SInt16 inKind) override {
    asked.push_back("scsi " + std::to_string(inKind) + (inSample != nullptr ? "" : " without sample"));
    return noErr;
  }
  std::vector<std::string> asked;
};

class CAudioFileEditorDocTransfersTest : public editor_test::EditorDocTest {
protected:
  void SetUp() override {
    EditorDocTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be tested here
    // before its results are used.
    if (HasFatalFailure()) return;
    gSent.clear();
    // The recorder is installed before the document opens, so anything the document asks of the
    // application meanwhile reaches the recorder. The second clear below then drops those
    // requests, and each test starts from an empty list.
    mBefore = tph::SetAppCommandProcessor(&RecordingProcessor);
    const std::string path = Path("transfer.wav");
    tph::test::WriteWAVE16(path, std::vector<std::vector<SInt16>>(2, std::vector<SInt16>(kFrames, 5)), 44100);
    FSRef file = tph::test::RefOf(path);
    mDoc = std::make_unique<CDEditorDoc>();
    ASSERT_EQ(mDoc->Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    gSent.clear();
  }
  void CloseDocuments() override {
    // The document goes first, while the recorder is still installed, so a command sent during its
    // destruction does not reach the previous processor.
    mDoc.reset();
    tph::SetAppCommandProcessor(mBefore);
  }
  CAudioSample* Sample() { return mDoc->GetAudioSample(); }
  void Select(UInt32 inStart, UInt32 inEnd, UInt16 inChannel = 2) {
    editor_test::SetSelection(Sample(), inStart, inEnd, inChannel);
  }
  // The assertion returns from this helper only; the test that called it carries on after a
  // failure.
  void AddRegion(UInt32 inStart, UInt32 inEnd) { ASSERT_EQ(editor_test::AddRegion(Sample(), inStart, inEnd), noErr); }
  void SetLoop(UInt32 inStart, UInt32 inEnd) { editor_test::SetLoop(Sample(), inStart, inEnd); }
  std::vector<SInt32> Pauses() {
    std::vector<SInt32> pauses;
    for (const Sent& s : gSent) pauses.push_back(s.track.mPause);
    return pauses;
  }

  static constexpr UInt32 kFrames = 1000;
  tph::AppCommandProcessor mBefore = nullptr;
  std::unique_ptr<CDEditorDoc> mDoc;
};

TEST_F(CAudioFileEditorDocTransfersTest, TheFileSelectionRegionAndLoopGoToThePlayList) {
  Select(100, 200);
  AddRegion(300, 450);
  SetLoop(500, 900);
  struct Row {
    SInt32 command;
    UInt8 wholeFile;
    UInt32 start, end;
  };
  const Row rows[] = {{1701, 1, 0, kFrames}, {1702, 0, 100, 200}, {1703, 0, 300, 450}, {1704, 0, 500, 900}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    gSent.clear();
    // The selection is set again right before the command that reads it, so this row does not
    // depend on what adding the region, setting the loop or the earlier command did to it.
    if (r.command == 1702) Select(100, 200);
    ASSERT_TRUE(mDoc->ObeyCommand(r.command, nullptr));
    ASSERT_EQ(gSent.size(), 1u);
    const CPLNewTrackRequest& t = gSent[0].track;
    // The four menu commands end in the same application command; only the whole-file flag and the
    // range tell them apart.
    EXPECT_EQ(gSent[0].command, 1706);
    EXPECT_EQ(t.mPosition, -1);
    EXPECT_EQ(t.mOwner, Sample());
    EXPECT_EQ(t.mWholeFile, r.wholeFile);
    EXPECT_EQ(t.mStart, r.start);
    EXPECT_EQ(t.mEnd, r.end);
    EXPECT_EQ(t.mPause, -1);
    EXPECT_FALSE(gSent[0].hasDisc);
    EXPECT_EQ(t.mAddCDTrack, 1);
    EXPECT_EQ(t.mReserved, 0u);
  }
}

TEST_F(CAudioFileEditorDocTransfersTest, RegionListPausesAreTheGapsAndNoRegionIsTheWholeFile) {
  ASSERT_TRUE(mDoc->ObeyCommand(1725, nullptr));
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].track.mWholeFile, 1);
  EXPECT_EQ(gSent[0].track.mPause, -1);

  AddRegion(0, 100);
  AddRegion(150, 300);
  gSent.clear();
  ASSERT_TRUE(mDoc->ObeyCommand(1725, nullptr));
  // Each pause is the distance from the end of the region before: the first region has none and
  // gets 0, the second gets 150 - 100 = 50.
  EXPECT_EQ(Pauses(), (std::vector<SInt32>{0, 50}));
  gSent.clear();
  ASSERT_TRUE(mDoc->ObeyCommand(1712, nullptr));
  EXPECT_EQ(Pauses(), (std::vector<SInt32>{-1, -1})) << "without the gaps: the default pause";

  AddRegion(250, 400);  // starts before the one before ends
  gSent.clear();
  EXPECT_EQ(mDoc->DoAddRegionListToPlayList(1, 0), noErr);
  // The third region starts at 250 while the second ends at 300. The difference would be -50, and
  // the expected pause is 0, neither negative nor wrapped to a huge value.
  EXPECT_EQ(Pauses(), (std::vector<SInt32>{0, 50, 0}));
}

TEST_F(CAudioFileEditorDocTransfersTest, StoredCDRecordsGoWithTheirRegionsAndAValidCodeToTheBurner) {
  RecordingDiscTaker taker;
  // The taker is set on the class, not on one document, and this one is a local object. The
  // previous taker is put back at the end so that no pointer to it remains.
  CDiscCodeTaker* before = CAudioFileEditorDoc::SetDiscCodeTaker(&taker);
  AddRegion(0, 100);
  AddRegion(200, 300);
  AddRegion(400, 500);
  // Two records for three regions: they are paired by order, and the third region must go out
  // without one.
  mDoc->CD()->tracks = 2;
  for (const std::string& code : {std::string("4006381333931"), std::string("4006381333932")}) {
    SCOPED_TRACE(code);
    mDoc->CD()->ean = code;
    gSent.clear();
    taker.set.clear();
    ASSERT_TRUE(mDoc->ObeyCommand(1725, nullptr));
    ASSERT_EQ(gSent.size(), 3u);
    EXPECT_TRUE(gSent[0].hasDisc);
    EXPECT_EQ(gSent[0].disc.byte0, 1);
    EXPECT_EQ(gSent[1].disc.byte0, 2);
    EXPECT_FALSE(gSent[2].hasDisc) << "the file stores two records";
    // The checked list is not cleared between rounds, so only its last entry belongs to this code.
    // The set list is cleared, and must hold the code once if valid and nothing otherwise.
    EXPECT_EQ(taker.checked.back(), code);
    EXPECT_EQ(taker.set, code == taker.valid ? std::vector<std::string>{code} : std::vector<std::string>{});
  }
  CAudioFileEditorDoc::SetDiscCodeTaker(before);
}

TEST_F(CAudioFileEditorDocTransfersTest, ByFileRequestsAreHeldInsideTheFile) {
  struct Case {
    UInt8 wholeFile;
    UInt32 start, end, expectedStart, expectedEnd;
  };
  // In order: the whole-file flag overrides the range 10..20; an end of 5000 is cut to 1000; a
  // start of 600 beyond the end of 300 is pulled back to 300, leaving an empty range; and a range
  // wholly past the file collapses to 1000..1000.
  const Case cases[] = {
      {1, 10, 20, 0, kFrames}, {0, 100, 5000, 100, kFrames}, {0, 600, 300, 300, 300}, {0, 5000, 9000, kFrames, kFrames}};
  for (const Case& c : cases) {
    gSent.clear();
    CPLNewTrackPrmsByFSRef request;
    request.mWholeFile = c.wholeFile;
    request.mStart = c.start;
    request.mEnd = c.end;
    request.mOption = 88;
    ASSERT_TRUE(mDoc->ObeyCommand(1718, &request));
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].track.mStart, c.expectedStart) << c.start << ".." << c.end;
    EXPECT_EQ(gSent[0].track.mEnd, c.expectedEnd) << c.start << ".." << c.end;
    EXPECT_EQ(gSent[0].track.mPause, 88);
    EXPECT_EQ(request.mTrack, kMadeTrack);
  }
  // A missing request still counts as a handled command.
  EXPECT_TRUE(mDoc->ObeyCommand(1718, nullptr));
}

TEST_F(CAudioFileEditorDocTransfersTest, BatchProcessorRequests) {
  // A selection past the end is the whole file; one reaching past it is held inside.
  CAudioSelection past(2, 5000, 6000);
  CBatchProcessorItem* item = nullptr;
  EXPECT_EQ(mDoc->DoAddTrkToBatchProcessor(&past, &item), noErr);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].command, 1656);
  // The whole file is expressed by sending no selection at all, not by one spanning 0 to 1000.
  EXPECT_FALSE(gSent[0].hasSelection);
  EXPECT_EQ(item, kMadeItem);
  CAudioSelection across(1, 900, 6000);
  BatchProcessorAddRequest request{0, 0, &across, nullptr};
  ASSERT_TRUE(mDoc->ObeyCommand(1664, &request));
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_TRUE(gSent[1].hasSelection);
  EXPECT_EQ(gSent[1].start, 900u);
  EXPECT_EQ(gSent[1].end, kFrames);
  EXPECT_EQ(gSent[1].channel, 1);
  EXPECT_EQ(request.mItem, kMadeItem);
  EXPECT_EQ(across.GetEnd(), 6000u) << "the caller's selection is not changed";

  // Preparing only fills in the record; the selection past the end becomes null here just as it
  // does when sending.
  BatchProcessorNewItemPrms prepared;
  EXPECT_EQ(mDoc->PrepareAddTrkToBatchProcessor(&prepared, &past), noErr);
  EXPECT_EQ(prepared.mSelection, nullptr);
  EXPECT_EQ(prepared.mPlayer, Sample());

  // One item per region; the loop and the region of no length refused with their keys.
  AddRegion(100, 200);
  AddRegion(300, 300);
  gSent.clear();
  ASSERT_TRUE(mDoc->ObeyCommand(1665, nullptr));
  // Of the two regions only 100..200 goes out; 300..300 is left out without stopping the list.
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].start, 100u);
  SetLoop(400, 400);
  gSent.clear();
  for (SInt32 command : {1653, 1654}) {
    SCOPED_TRACE(command);
    // The alert log keeps growing, so the count is taken afresh before each command to prove that
    // it raised exactly one more.
    const size_t alerts = TBTest::AlertLog().size();
    ASSERT_TRUE(mDoc->ObeyCommand(command, nullptr));
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
    EXPECT_NE(TBTest::AlertLog().back().message.find("zero length"), std::string::npos);
    EXPECT_TRUE(TBTest::AlertLog().back().sheet);
    // The sheet is answered so that it is not still open when the next command runs.
    TBTest::PressSheetButton(0, 1);
  }
  EXPECT_TRUE(gSent.empty());
}

TEST_F(CAudioFileEditorDocTransfersTest, SamplerSendsWithoutMIDISendNothing) {
  Boolean enabled = false, marked = false;
  Str255 text{};
  // The command is recognised, hence true, yet disabled: the return value and the enabled flag
  // answer different questions.
  EXPECT_TRUE(mDoc->AskForCommandStatus(3011, enabled, marked, text));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(mDoc->DoNetworkTxMidiSDS(), err_NilPointer);
  NotSignedIn sender;
  CSampleDumpSender* before = CAudioFileEditorDoc::SetSampleDumpSender(&sender);
  EXPECT_EQ(mDoc->DoNetworkTxMidiSDS(), err_NilPointer);
  EXPECT_TRUE(mDoc->AskForCommandStatus(3011, enabled, marked, text));
  EXPECT_FALSE(enabled);
  EXPECT_EQ(sender.sends, 0);
  // Not signed in: the sends over MIDI (the S-760's remote mode too) go nowhere.
  EXPECT_EQ(mDoc->DoNetworkTxMidiRoland(10), err_NilPointer);
  EXPECT_EQ(mDoc->DoNetworkTxS760SCSI(), err_NilPointer);
  CAudioFileEditorDoc::SetSampleDumpSender(before);
  // Without a sender the SCSI sends have none to go to.
  EXPECT_EQ(mDoc->DoNetworkTxMidiRoland(10), err_NilPointer);
  EXPECT_EQ(mDoc->DoNetworkTxAkaiSCSI(), kResultNotImplemented);
  // The same call gave err_NilPointer above with a sender not signed in. Having no sender at all
  // is reported differently here, while the Roland MIDI send gives err_NilPointer in both cases.
  EXPECT_EQ(mDoc->DoNetworkTxS760SCSI(), kResultNotImplemented);
  EXPECT_EQ(mDoc->DoNetworkTxSMDISCSI(5), kResultNotImplemented);
  // The menu route reports the command as handled even though the send fails, so the result codes
  // can only be checked through the direct calls above.
  for (SInt32 command : {3013, 3021, 3026}) EXPECT_TRUE(mDoc->ObeyCommand(command, nullptr));
  EXPECT_TRUE(gSent.empty());
}

TEST_F(CAudioFileEditorDocTransfersTest, SamplerSendCommandsReachTheSenderWithTheirModelOrKind) {
  RecordingSender sender;
  CSampleDumpSender* before = CAudioFileEditorDoc::SetSampleDumpSender(&sender);
  for (SInt32 command : {3013, 3014, 3015, 3021, 3022, 3023, 3024, 3025, 3026})
    EXPECT_TRUE(mDoc->ObeyCommand(command, nullptr)) << command;
  // The numbers do not follow the command order: 3014 gives model 12 and 3015 gives 11, while 3022
  // gives kind 6 and 3026 gives 3. Each entry has to be matched to its command by position.
  EXPECT_EQ(sender.asked, (std::vector<std::string>{"roland 10", "roland 12", "roland 11", "scsi 1", "scsi 6",
                                                    "scsi 5", "scsi 2", "scsi 4", "scsi 3"}));
  CAudioFileEditorDoc::SetSampleDumpSender(before);
}

TEST_F(CAudioFileEditorDocTransfersTest, MenuStateOfTheTransferCommands) {
  struct Row {
    SInt32 command;
    bool plain, dressed;
  };
  // plain is the state of the freshly opened file, dressed the state once it has a region, a
  // selection and a loop. Whole-file commands are enabled in both, and the last two rows in
  // neither, as no sender is set here.
  const Row rows[] = {{1651, true, true},   {1701, true, true},  {1652, false, true}, {1702, false, true},
                      {1653, false, true},  {1703, false, true}, {1654, false, true}, {1704, false, true},
                      {1665, false, true},  {1712, false, true}, {3021, true, true},  {3023, true, true},
                      {3022, false, false}, {3013, false, false}};
  const auto enabled = [&](SInt32 command) { return editor_test::IsEnabled(*mDoc, command); };
  // This pass has to come before the region, selection and loop are added, since the same rows are
  // then checked against the other column.
  for (const Row& r : rows) EXPECT_EQ(enabled(r.command), r.plain) << r.command;
  AddRegion(0, 100);
  Select(10, 20);
  SetLoop(200, 400);
  for (const Row& r : rows) EXPECT_EQ(enabled(r.command), r.dressed) << r.command;
}

}  // namespace
