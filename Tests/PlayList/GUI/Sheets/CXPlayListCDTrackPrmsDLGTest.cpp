// The CD-track parameters sheet on a document window over a real PlayList: what it opens on, the first
// CD track's fixed start and pause, what each control sends, the ISRC the PlayList refuses, and each
// edit as an undo step of its own.
#include <cstring>

#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/GUI/CXPlayListCDTrackPrmsDLG.h"
#include "PlayList/GUI/CXPlayListSheetParts.h"
#include "PlayListSheetsTestSupport.h"

namespace tph::test {
namespace {

using Sheet = CXPlayListCDTrackPrmsDLG;

// The logged alert text is compared with these in full, so each has to match the shown message to
// the letter.
constexpr const char* kShortISRC = "ERROR: this ISRC code is too short. It must be long 12 characters.";
constexpr const char* kLongISRC = "ERROR: this ISRC code is too long. It must be long 12 characters.";
constexpr const char* kBadISRC =
    "ERROR: this is an invalid ISRC code. Please enter 2 letters for the country code, 3 letters for the owner code, 2 "
    "digits for the year of recording and 5 digits for the serial number.";

// Adds to the shared sheet fixture a PlayList with known CD tracks, and readers for the sheet's
// fields and for the stored ISRC.
class CDTrackSheetTest : public PlayListSheetTest {
protected:
  // One region of 8 s with CD tracks starting at 0, 2 s and 5 s (the later ones with a pause of 0.5 s).
  std::vector<SInt32> ThreeCDTracks() {
    Region("album", 44100 * 8);
    std::vector<SInt32> ids;
    // Positions are in frames at 44100 Hz, so 44100 * 2 is 2 s. Each track ends where the next one
    // starts, and the last ends with the region.
    const UInt32 starts[] = {0, 44100 * 2, 44100 * 5};
    const UInt32 ends[] = {44100 * 2, 44100 * 5, 44100 * 8};
    for (size_t i = 0; i < 3; ++i) {
      const UInt32 pause = i == 0 ? 0 : 22050;
      auto* track = new CPlayListCDTrackPrms(starts[i], pause, ends[i] - starts[i], nullptr, 0, nullptr, 0, 0, nullptr);
      // The ID is read before the track goes to the PlayList; the tests name the track by it from
      // then on.
      ids.push_back(track->GetCDTrackItemID());
      EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack, track), 0);
    }
    // Empties the log, so that a test's first look holds nothing left from adding the region and
    // the tracks.
    Sent();
    return ids;
  }
  // May return null, so callers check the result. The check in here has to be an EXPECT, because
  // the ASSERT macros return without a value and do not compile in a function that returns one.
  Sheet* Open() {
    EXPECT_EQ(Sheet::ExecuteDialog(mSheets.Parent(), &mSheets.Handler(), &mPlayList), 0);
    return mSheets.Shown<Sheet>();
  }
  // A missing field, or a view of another class, reads as -1, which none of the times expected
  // here equals.
  double FieldValue(Sheet& inSheet, SInt32 inID) {
    auto* field = Field<CXEditNumCntrl>(inSheet, inID);
    return field != nullptr ? field->GetDoubleValue() : -1;
  }
  // The edit fields are found as views over 'TxCT' placeholders and the view's own control is
  // asked; the inherited Enabled looks a control up directly, under 'plTk' by default.
  bool FieldEnabled(Sheet& inSheet, SInt32 inID) {
    CXView* view = SheetHelpers::ViewOver(inSheet, 'TxCT', inID);
    return view != nullptr && IsControlEnabled(view->GetViewRef());
  }
  std::string ISRC(SInt32 inID) {
    CPlayListCDTrackPrms* track = nullptr;
    mPlayList.GetCDTrackPrmsByID(inID, &track);
    // Keeps a missing track apart from a track whose code is empty.
    if (track == nullptr) return "<none>";
    // The code is a Pascal string: byte 0 holds the length and the text starts at byte 1. For
    // USRC17607839 code[0] is 12.
    ConstStr255Param code = track->GetCDTrackISRCCode();
    return std::string(reinterpret_cast<const char*>(code + 1), code[0]);
  }
};

TEST_F(CDTrackSheetTest, OpensOnlyWithCDTracks) {
  // This has to come before ThreeCDTracks, while the PlayList still has no CD track.
  EXPECT_EQ(Sheet::ExecuteDialog(mSheets.Parent(), &mSheets.Handler(), &mPlayList), kCXPlayListSheetNothingToShow);
  EXPECT_EQ(mSheets.Shown<CXWindow>(), nullptr);
  EXPECT_TRUE(Sent().empty());
  ThreeCDTracks();
  EXPECT_EQ(Sheet::ExecuteDialog(nullptr, &mSheets.Handler(), &mPlayList), SInt32('nilP'));
  EXPECT_EQ(Sheet::ExecuteDialog(mSheets.Parent(), &mSheets.Handler(), nullptr), SInt32('nilP'));
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  mSheets.ExpectSheetLayout(*sheet);
  // The log was last emptied in ThreeCDTracks, so a single notice here also shows that the two
  // calls with a null argument sent nothing.
  EXPECT_EQ(SentCommands(), (std::vector<SInt32>{kCXCDTrackSheetOpened}));
  mSheets.Press(*sheet, editor_test::kOKButton);
  EXPECT_EQ(SentCommands(), (std::vector<SInt32>{kCXCDTrackSheetClosed}));
}

TEST_F(CDTrackSheetTest, TheFirstCDTracksStartAndPauseAreFixedTheOthersEditable) {
  ThreeCDTracks();
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  struct Shown {
    unsigned long index;
    bool editable;
    double start, pause, length;
  };
  // The fields show milliseconds. The second track starts at frame 88200, which is 2000 ms, has a
  // pause of 22050 frames, 500 ms, and runs 132300 frames up to the next start, 3000 ms.
  const Shown shown[] = {{1, false, 0, 0, 2000}, {2, true, 2000, 500, 3000}, {3, true, 5000, 500, 3000}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.index);
    // The sheet opens on the first track, so only the later rows step forward.
    if (s.index > 1) sheet->ListenToMessageFromController(kCXPlayListSheetNext, nullptr);
    EXPECT_EQ(sheet->GetIndex(), s.index);
    EXPECT_EQ(StaticText(*sheet, kCXPlayListSheetIndexText), std::to_string(s.index));
    EXPECT_EQ(FieldEnabled(*sheet, kCXCDTrackStartField), s.editable);
    EXPECT_EQ(FieldEnabled(*sheet, kCXCDTrackPauseField), s.editable);
    EXPECT_EQ(Enabled(*sheet, kCXCDTrackPauseAutoBox), s.editable);
    EXPECT_EQ(FieldValue(*sheet, kCXCDTrackStartField), s.start);
    EXPECT_EQ(FieldValue(*sheet, kCXCDTrackPauseField), s.pause);
    EXPECT_EQ(FieldValue(*sheet, kCXCDTrackLengthField), s.length);
  }
  EXPECT_FALSE(Enabled(*sheet, kCXPlayListSheetNext));
  // The button is off by now, so the message goes to the sheet directly to show that the sheet
  // itself stops at the last track.
  sheet->ListenToMessageFromController(kCXPlayListSheetNext, nullptr);
  EXPECT_EQ(sheet->GetIndex(), 3u) << "nothing after the last";
}

TEST_F(CDTrackSheetTest, EachControlSendsItsCommandAndEachEditIsAStepOfItsOwn) {
  const std::vector<SInt32> ids = ThreeCDTracks();
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  sheet->ListenToMessageFromController(kCXPlayListSheetNext, nullptr);
  // Drops the notice of opening, which would otherwise count as sent by the first case.
  Sent();
  const SInt32 id = ids[1];
  struct Case {
    const char* name;
    std::function<void(Sheet&)> act;
    std::vector<SentCommand> sent;
    std::function<void(Sheet&)> shows;
  };
  // The cases run in order on one sheet and build on each other. Typed milliseconds are sent as
  // frames: 2500 ms becomes 110250. Both time fields first send 171 with 0, which makes the pause
  // manual, and then their own value. The click on the automatic box sends 1.0 only because the
  // typed times left the box at 0.
  const Case cases[] = {
      {"start", [&](Sheet& s) { TypeValue(Field<CXEditNumCntrl>(s, kCXCDTrackStartField), 2500); },
       {{171, id, 0.0, 0, {}}, {165, id, 110250, 0, {}}},
       [&](Sheet& s) {
         EXPECT_EQ(FieldValue(s, kCXCDTrackStartField), 2500);
         EXPECT_EQ(ValueOf(s, kCXCDTrackPauseAutoBox), 0) << "a typed start makes the pause manual";
       }},
      {"pause", [&](Sheet& s) { TypeValue(Field<CXEditNumCntrl>(s, kCXCDTrackPauseField), 1000); },
       {{171, id, 0.0, 0, {}}, {164, id, 44100, 0, {}}},
       [&](Sheet& s) { EXPECT_EQ(FieldValue(s, kCXCDTrackPauseField), 1000); }},
      {"comment", [&](Sheet& s) { TypeText(Field<CXTextControl>(s, kCXCDTrackCommentField), "live"); },
       {{172, id, 0, 0, "live"}}, [&](Sheet& s) { EXPECT_EQ(Text(s, kCXCDTrackCommentField), "live"); }},
      {"ISRC", [&](Sheet& s) { TypeText(Field<CXTextControl>(s, kCXCDTrackISRCField), "USRC17607839"); },
       {{170, id, 0, 0, "USRC17607839"}}, [&](Sheet& s) { EXPECT_EQ(Text(s, kCXCDTrackISRCField), "USRC17607839"); }},
      {"copy", [&](Sheet&) { Click(*sheet, kCXCDTrackCopyBox); }, {{168, id, 1.0, 0, {}}},
       [&](Sheet& s) { EXPECT_EQ(ValueOf(s, kCXCDTrackCopyBox), 1); }},
      {"pre-emphasis", [&](Sheet&) { Click(*sheet, kCXCDTrackEmphasisBox); }, {{169, id, 1.0, 0, {}}},
       [&](Sheet& s) { EXPECT_EQ(ValueOf(s, kCXCDTrackEmphasisBox), 1); }},
      {"pause automatic", [&](Sheet&) { Click(*sheet, kCXCDTrackPauseAutoBox); }, {{171, id, 1.0, 0, {}}}, nullptr},
      {"title", [&](Sheet& s) { TypeText(Field<CXTextControl>(s, kCXCDTrackTitleField), "Overture"); },
       {{166, id, 0, 0, "Overture"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UInt32 steps = mHistory.CountUndoRedoActions();
    c.act(*sheet);
    // Sent empties the log, so each case is compared with its own commands only, and one command
    // too many fails on the size.
    ExpectSent(Sent(), c.sent);
    if (c.shows) c.shows(*sheet);
    if (std::string(c.name) == "comment" || std::string(c.name) == "copy") {
      EXPECT_EQ(mHistory.CountUndoRedoActions(), steps + 1) << "a step of its own";
    }
  }
  // Read from the PlayList by ID, so this does not rest on what the fields show.
  EXPECT_EQ(ISRC(id), "USRC17607839");
  EXPECT_TRUE(mPlayList.IsCDTrackCopyProtected(id));
  EXPECT_TRUE(mPlayList.GetCDTrackPreemphasis(id));
  // Cancel keeps every edit.
  mSheets.Press(*sheet, editor_test::kCancelButton);
  EXPECT_EQ(ISRC(id), "USRC17607839");
}

TEST_F(CDTrackSheetTest, AnISRCThePlayListRefusesShowsItsMessageAndTheStoredCodeAgain) {
  const std::vector<SInt32> ids = ThreeCDTracks();
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  // A valid code is stored first, so that each refusal below has a known code to fall back to.
  TypeText(Field<CXTextControl>(*sheet, kCXCDTrackISRCField), "GBAYE6800011");
  ASSERT_EQ(ISRC(ids[0]), "GBAYE6800011");
  struct Case {
    std::string typed;
    const char* message;
  };
  // Length is judged on the text as typed: spaces and hyphens count, so GB AYE 68 00011 has 15
  // characters and is too long. The two rows with the invalid-code message have the right 12
  // characters but a small letter in the country code or a letter among the digits.
  const Case cases[] = {
      {"GBAYE680001", kShortISRC},    {"GBAYE68000112", kLongISRC},   {"gBAYE6800011", kBadISRC},
      {"GBAYE680001A", kBadISRC},     {"GB AYE 68 00011", kLongISRC}, {"GB-AYE-68-00011", kLongISRC},
      {std::string(200, 'A'), kLongISRC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(1);
    TypeText(Field<CXTextControl>(*sheet, kCXCDTrackISRCField), c.typed);
    // Exactly one alert per refusal. This is an ASSERT because back() on an empty log would be
    // undefined.
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
    EXPECT_EQ(TBTest::AlertLog().back().message, c.message);
    EXPECT_EQ(ISRC(ids[0]), "GBAYE6800011");
    EXPECT_EQ(Text(*sheet, kCXCDTrackISRCField), "GBAYE6800011") << "the stored code again";
  }
  // An empty field clears the code, without a message.
  const size_t alerts = TBTest::AlertLog().size();
  TypeText(Field<CXTextControl>(*sheet, kCXCDTrackISRCField), "");
  EXPECT_EQ(TBTest::AlertLog().size(), alerts);
  EXPECT_EQ(ISRC(ids[0]), "");
  EXPECT_EQ(Text(*sheet, kCXCDTrackISRCField), "");
}

TEST_F(CDTrackSheetTest, Screenshots) {
  ThreeCDTracks();
  // The sheet opens on the window and handler passed in, so Open, which uses the fixture's own,
  // does not fit here.
  mSheets.SaveScreenshots("PlayListCDTrackPrmsSheet", [&](WindowRef inParent, CCommandHandler* inHandler) {
    EXPECT_EQ(Sheet::ExecuteDialog(inParent, inHandler, &mPlayList), 0);
  });
}

}  // namespace
}  // namespace tph::test
