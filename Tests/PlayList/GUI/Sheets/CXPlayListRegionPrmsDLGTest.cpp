// The region parameters sheet on a document window over a real PlayList: what it opens on, the stepping
// through the regions, what each control sends and what the sheet then shows, the one undo step of a
// visit, and bad input.
#include <cmath>

#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPlayListRegionPrmsDLG.h"
#include "PlayList/GUI/CXPlayListSheetParts.h"
#include "PlayListSheetsTestSupport.h"

namespace tph::test {
namespace {

using Sheet = CXPlayListRegionPrmsDLG;

// Adds to the shared sheet fixture the lookups by play order, counted from 1, and a reader for the
// numeric fields.
class RegionSheetTest : public PlayListSheetTest {
protected:
  // Callers check the result for null before they use it, since a failed EXPECT in here does not
  // stop the test.
  Sheet* Open() {
    EXPECT_EQ(Sheet::ExecuteDialog(mSheets.Parent(), &mSheets.Handler(), &mPlayList), 0);
    return mSheets.Shown<Sheet>();
  }
  // Gives the entry that holds the fade modes, while RegionAt gives the region itself with its
  // name, gain and comment. The pointer starts as null, so a lookup that sets nothing returns
  // null.
  CPlayListTrackPrms* Entry(UInt32 inPlayOrder) {
    CPlayListTrackPrms* entry = nullptr;
    mPlayList.GetTrackPrmsByPlayOrder(inPlayOrder, &entry);
    return entry;
  }
  CPlayListTrack* RegionAt(UInt32 inPlayOrder) { return mPlayList.GetTrackByPlayOrder(inPlayOrder); }
  double FieldValue(Sheet& inSheet, SInt32 inID) {
    auto* field = Field<CXEditNumCntrl>(inSheet, inID);
    // A missing field reads as NAN, which equals nothing and is near nothing, so the comparisons
    // fail. A negative number would not do as the mark here, because gains such as -6 are real
    // values.
    return field != nullptr ? field->GetDoubleValue() : NAN;
  }
};

TEST_F(RegionSheetTest, OpensOnlyOnAPlayListWithRegionsAndAWindowAndHandler) {
  // Runs before any region is added. The null arguments are tried only once there is a region, so
  // that an empty PlayList cannot be the reason for those refusals.
  EXPECT_EQ(Sheet::ExecuteDialog(mSheets.Parent(), &mSheets.Handler(), &mPlayList), kCXPlayListSheetNothingToShow);
  EXPECT_EQ(mSheets.Shown<CXWindow>(), nullptr);
  EXPECT_TRUE(Sent().empty()) << "nothing opened, no undo step begun";
  Region("a", 44100);
  EXPECT_EQ(Sheet::ExecuteDialog(nullptr, &mSheets.Handler(), &mPlayList), SInt32('nilP'));
  EXPECT_EQ(Sheet::ExecuteDialog(mSheets.Parent(), nullptr, &mPlayList), SInt32('nilP'));
  EXPECT_EQ(Sheet::ExecuteDialog(mSheets.Parent(), &mSheets.Handler(), nullptr), SInt32('nilP'));
  // None of the three refused calls may leave a window behind; otherwise the sheet found below
  // might not be the one Open made.
  EXPECT_EQ(mSheets.Shown<CXWindow>(), nullptr);
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  mSheets.ExpectSheetLayout(*sheet);
  EXPECT_TRUE(mSheets.Handler().AreCmdsLocked()) << "the document's commands wait while it is open";
}

TEST_F(RegionSheetTest, StepsThroughTheRegionsInPlayOrder) {
  Region("one", 44100);
  {
    // The scope ends this sheet's name with the sheet: Cancel closes it, and the sheet over three
    // regions is opened anew below.
    Sheet* sheet = Open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(Enabled(*sheet, kCXPlayListSheetPrevious));
    EXPECT_FALSE(Enabled(*sheet, kCXPlayListSheetNext)) << "one region: both off";
    mSheets.Press(*sheet, editor_test::kCancelButton);
  }
  Region("two", 22050);
  Region("three", 88200);
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(StaticText(*sheet, kCXPlayListSheetIndexText), "1");
  EXPECT_EQ(Text(*sheet, kCXRegionNameField), "one");
  EXPECT_FALSE(Enabled(*sheet, kCXPlayListSheetPrevious));
  EXPECT_TRUE(Enabled(*sheet, kCXPlayListSheetNext));
  // Drops what opening the two sheets and closing the first one sent, so that the check after the
  // loop covers the stepping alone.
  Sent();
  struct Step {
    SInt32 button;
    unsigned long index;
    const char* name;
    bool previous, next;
  };
  // Each row gives the button and the state expected after it. The first and fourth rows push past
  // an end: the index, name and buttons must stay as they were.
  const Step steps[] = {
      {kCXPlayListSheetPrevious, 1, "one", false, true},  // nothing before the first
      {kCXPlayListSheetNext, 2, "two", true, true},
      {kCXPlayListSheetNext, 3, "three", true, false},
      {kCXPlayListSheetNext, 3, "three", true, false},  // nothing after the last
      {kCXPlayListSheetPrevious, 2, "two", true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.index);
    // The message goes to the sheet directly, so it arrives even when the button is off, which the
    // rows at the ends need.
    sheet->ListenToMessageFromController(s.button, nullptr);
    EXPECT_EQ(sheet->GetIndex(), s.index);
    EXPECT_EQ(StaticText(*sheet, kCXPlayListSheetIndexText), std::to_string(s.index));
    EXPECT_EQ(Text(*sheet, kCXRegionNameField), s.name);
    EXPECT_EQ(Enabled(*sheet, kCXPlayListSheetPrevious), s.previous);
    EXPECT_EQ(Enabled(*sheet, kCXPlayListSheetNext), s.next);
  }
  EXPECT_TRUE(Sent().empty()) << "stepping sends nothing";
  // The second region: 22050 frames at 44100 Hz, after the first.
  EXPECT_EQ(FieldValue(*sheet, kCXRegionLengthField), 500);
  // The first region has 44100 frames, so the second starts at 1000 ms.
  EXPECT_EQ(FieldValue(*sheet, kCXRegionStartField), 1000);
  // The button itself, as the user presses it.
  Click(*sheet, kCXPlayListSheetNext);
  // The steps above ended on the second region, so one click leads to the third.
  EXPECT_EQ(sheet->GetIndex(), 3u);
}

TEST_F(RegionSheetTest, EachControlSendsItsCommandAndTheSheetShowsThePlayListsValues) {
  Region("first", 44100 * 4);
  // The second region is the one edited. It starts at 4000 ms, after the first, so moving it to
  // 5000 ms opens a gap and does not run into its neighbour.
  const SInt32 id = Region("second", 44100 * 4);
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  sheet->ListenToMessageFromController(kCXPlayListSheetNext, nullptr);
  Sent();
  const auto text = [&](SInt32 inID, const std::string& inText) {
    // The inner lambda runs long after this call has returned, so it takes the ID and the text by
    // copy; a reference to either would dangle.
    return [=, this](Sheet& s) { TypeText(Field<CXTextControl>(s, inID), inText); };
  };
  const auto value = [&](SInt32 inID, double inValue) {
    return [=, this](Sheet& s) { TypeValue(Field<CXEditNumCntrl>(s, inID), inValue); };
  };
  const auto click = [&](SInt32 inID) { return [=](Sheet& s) { Click(s, inID); }; };
  struct Case {
    const char* name;
    std::function<void(Sheet&)> act;
    std::vector<SentCommand> sent;
    std::function<void(Sheet&)> shows;
  };
  // The cases run in order on one sheet, and later ones rely on earlier ones. Times are sent as
  // frames, 5000 ms as 220500, and the gain as an amplitude, -6 dB as about 0.501. A curve point
  // is sent whole: typing x sends 0.25 with the old y of 0.5, and typing y then sends 0.75 with
  // the new x.
  const Case cases[] = {
      {"name", text(kCXRegionNameField, "Intro"), {{190, id, 0, 0, "Intro"}},
       [&](Sheet& s) { EXPECT_EQ(Text(s, kCXRegionNameField), "Intro"); }},
      {"start", value(kCXRegionStartField, 5000), {{186, id, 220500, 1.0, {}}},
       [&](Sheet& s) { EXPECT_EQ(FieldValue(s, kCXRegionStartField), 5000); }},
      {"gain", value(kCXRegionGainField, -6.0), {{191, id, double(CNumericalUtilities::dBToAmp(-6.0f)), 0, {}}},
       [&](Sheet& s) { EXPECT_NEAR(FieldValue(s, kCXRegionGainField), -6.0, 0.01); }},
      {"comment", text(kCXRegionCommentField, "from the second take"), {{206, id, 0, 0, "from the second take"}},
       [&](Sheet& s) { EXPECT_EQ(Text(s, kCXRegionCommentField), "from the second take"); }},
      {"fade-in length", value(kCXRegionFadeInLength, 500), {{203, id, 1.0, 0, {}}, {194, id, 22050, 0, {}}},
       [&](Sheet& s) {
         EXPECT_EQ(FieldValue(s, kCXRegionFadeInLength), 500);
         // 203 carries the manual mode, the reverse of the box: 1.0 goes with the box at 0, and
         // the click that turns the box on sends 0.0.
         EXPECT_EQ(ValueOf(s, kCXRegionFadeInAuto), 0) << "the typed length made it manual";
       }},
      {"fade-in point x", value(kCXRegionFadeInPointX, 0.25), {{195, id, 0.25, 0.5, {}}},
       [&](Sheet& s) { EXPECT_NEAR(FieldValue(s, kCXRegionFadeInPointX), 0.25, 1e-6); }},
      {"fade-in point y", value(kCXRegionFadeInPointY, 0.75), {{195, id, 0.25, 0.75, {}}},
       [&](Sheet& s) { EXPECT_NEAR(FieldValue(s, kCXRegionFadeInPointY), 0.75, 1e-6); }},
      {"fade-in automatic on", click(kCXRegionFadeInAuto), {{203, id, 0.0, 0, {}}},
       [&](Sheet& s) { EXPECT_EQ(ValueOf(s, kCXRegionFadeInAuto), 1); }},
      {"fade-in automatic off", click(kCXRegionFadeInAuto), {{203, id, 1.0, 0, {}}},
       [&](Sheet& s) { EXPECT_EQ(ValueOf(s, kCXRegionFadeInAuto), 0); }},
      {"fade-in reset", click(kCXRegionFadeInReset), {{197, id, 0, 0, {}}},
       [&](Sheet& s) {
         // The two point cases left the curve at 0.25 and 0.75, so 0.5 for both can only come from
         // the reset.
         EXPECT_NEAR(FieldValue(s, kCXRegionFadeInPointX), 0.5, 1e-6);
         EXPECT_NEAR(FieldValue(s, kCXRegionFadeInPointY), 0.5, 1e-6);
       }},
      {"fade-out length", value(kCXRegionFadeOutLength, 1000), {{204, id, 1.0, 0, {}}, {199, id, 44100, 0, {}}},
       [&](Sheet& s) {
         EXPECT_EQ(FieldValue(s, kCXRegionFadeOutLength), 1000);
         // The fade-out length works as the fade-in length does: 204 with 1.0 makes it manual
         // before the 44100 frames are sent.
         EXPECT_EQ(ValueOf(s, kCXRegionFadeOutAuto), 0);
       }},
      {"fade-out point y", value(kCXRegionFadeOutPointY, 0.2), {{200, id, 0.5, 0.2, {}}},
       [&](Sheet& s) { EXPECT_NEAR(FieldValue(s, kCXRegionFadeOutPointY), 0.2, 1e-6); }},
      {"fade-out automatic on", click(kCXRegionFadeOutAuto), {{204, id, 0.0, 0, {}}},
       [&](Sheet& s) { EXPECT_EQ(ValueOf(s, kCXRegionFadeOutAuto), 1); }},
      {"fade-out reset", click(kCXRegionFadeOutReset), {{202, id, 0, 0, {}}},
       [&](Sheet& s) { EXPECT_NEAR(FieldValue(s, kCXRegionFadeOutPointY), 0.5, 1e-6); }},
      {"the path changes nothing", text(kCXRegionPathField, "/elsewhere.wav"), {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(*sheet);
    ExpectSent(Sent(), c.sent);
    // The path case has no function here, and an empty std::function would throw if it were
    // called.
    if (c.shows) c.shows(*sheet);
  }
  // The PlayList holds what the sheet showed.
  EXPECT_EQ(mPlayList.GetTrackStart(2), 220500u);
  EXPECT_EQ(Entry(2)->GetFadeInLengthManualModeOn(), 1) << "the last click made it manual";
  // The last command for the fade-out mode was 204 with 0.0, and the reset after it leaves the
  // mode alone.
  EXPECT_EQ(Entry(2)->GetFadeOutLengthManualModeOn(), 0);
}

TEST_F(RegionSheetTest, TheVisitIsOneUndoStepWhetherItEndsWithOKOrCancel) {
  Region("a", 44100 * 2);
  Region("b", 44100 * 2);
  for (SInt32 button : {editor_test::kOKButton, editor_test::kCancelButton}) {
    SCOPED_TRACE(button);
    // Each round counts from a cleared history, so the adding of the regions and the round before
    // play no part.
    mHistory.DoClearUndoRedoHistory();
    const UInt32 steps = mHistory.CountUndoRedoActions();
    Sheet* sheet = Open();
    ASSERT_NE(sheet, nullptr);
    // This also empties the log, so the check after the button sees the closing alone.
    EXPECT_EQ(SentCommands(), (std::vector<SInt32>{kPlayListCmd_OpenRegionSheet}));
    TypeText(Field<CXTextControl>(*sheet, kCXRegionNameField), "renamed");
    TypeValue(Field<CXEditNumCntrl>(*sheet, kCXRegionGainField), -12.0);
    // The visit goes on to the second region, so the one step has to cover edits of two regions.
    sheet->ListenToMessageFromController(kCXPlayListSheetNext, nullptr);
    TypeText(Field<CXTextControl>(*sheet, kCXRegionCommentField), "note");
    Sent();
    // Forgets what the handler obeyed so far, so that only the press of the button is judged.
    mSheets.Handler().obeyed.clear();
    mSheets.Press(*sheet, button);
    EXPECT_EQ(mSheets.Shown<CXWindow>(), nullptr);
    EXPECT_EQ(SentCommands(), (std::vector<SInt32>{kPlayListCmd_CloseRegionSheet}));
    EXPECT_TRUE(mSheets.Handler().obeyed.empty()) << "no command for the document";
    // The edits stay, as one step.
    EXPECT_EQ(mHistory.CountUndoRedoActions(), steps + 1);
    // The actions are counted from 1, so the newest one has the index steps + 1.
    EXPECT_EQ(StepName(steps + 1), "Edit Region Prms");
    CFStringRef name = RegionAt(1)->GetAudioTrackItemName();
    EXPECT_EQ(cftest::UTF8(name), "renamed");
    // The name comes with a reference that the caller releases.
    CFRelease(name);
    EXPECT_NEAR(RegionAt(1)->GetPlayListItemGain(), CNumericalUtilities::dBToAmp(-12.0f), 1e-4);
    // A single undo has to bring back the name and gain of the first region and the comment of the
    // second. It also puts the starting values back for the round with the other button.
    ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
    name = RegionAt(1)->GetAudioTrackItemName();
    EXPECT_EQ(cftest::UTF8(name), "a");
    CFRelease(name);
    EXPECT_NEAR(RegionAt(1)->GetPlayListItemGain(), 1.0f, 1e-6);
    CFStringRef comment = RegionAt(2)->GetAudioTrackItemComment();
    EXPECT_EQ(cftest::UTF8(comment), "");
    // The comment may be null when there is none, and CFRelease must not be given null.
    if (comment) CFRelease(comment);
  }
}

TEST_F(RegionSheetTest, ValuesOutsideTheRangesAreHeldAndARefusedCurvePointShowsTheOldOne) {
  const SInt32 id = Region("a", 44100 * 2);
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  Sent();
  // Each pair is the gain typed and the gain it is held to, in dB: 40 is sent as the amplitude of
  // 24 dB.
  const std::pair<double, double> gains[] = {{40.0, 24.0}, {-300.0, -128.0}};
  for (const auto& [typed, held] : gains) {
    SCOPED_TRACE(typed);
    TypeValue(Field<CXEditNumCntrl>(*sheet, kCXRegionGainField), typed);
    const std::vector<SentCommand> sent = Sent();
    // An ASSERT, because the lines below read the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, kPlayListCmd_SetRegionGain);
    EXPECT_NEAR(sent[0].value, double(CNumericalUtilities::dBToAmp(float(held))), 1e-6);
  }
  // Times typed past the fields' range are held there before they are sent.
  const std::pair<double, double> starts[] = {{-5000.0, 0.0}, {5e12, double(kCXPlayListSheetMaxMSec)}};
  for (const auto& [typed, held] : starts) {
    SCOPED_TRACE(typed);
    TypeValue(Field<CXEditNumCntrl>(*sheet, kCXRegionStartField), typed);
    const std::vector<SentCommand> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, kPlayListCmd_MoveRegionTo);
    // The time is compared in frames, with one frame allowed for rounding.
    EXPECT_NEAR(sent[0].value, CNumericalUtilities::MSecToFrames(held, 44100.0), 1.0);
    EXPECT_LE(FieldValue(*sheet, kCXRegionStartField), double(kCXPlayListSheetMaxMSec));
  }
  // (0, 0) as the fade-in point: the PlayList keeps the point it has, and the fields show it again.
  TypeValue(Field<CXEditNumCntrl>(*sheet, kCXRegionFadeInPointX), 0.0);
  // Read after x went in and before y does, so it is the point that the refused edit must leave as
  // it is.
  CEnvelopeStage::EnvFadeControlPoint before{0, 0, 0};
  ASSERT_EQ(mPlayList.GetTrackByID(id)->GetItemFadeCntrlPoint(kRegionFadeIn, &before), 0);
  TypeValue(Field<CXEditNumCntrl>(*sheet, kCXRegionFadeInPointY), 0.0);
  CEnvelopeStage::EnvFadeControlPoint after{0, 0, 0};
  ASSERT_EQ(mPlayList.GetTrackByID(id)->GetItemFadeCntrlPoint(kRegionFadeIn, &after), 0);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_NEAR(FieldValue(*sheet, kCXRegionFadeInPointY), before.y, 1e-6) << "the old point again";
  // Had y been 0 already, typing 0 would have changed nothing and the checks above would prove no
  // refusal.
  EXPECT_GT(before.y, 0.0);
}

TEST_F(RegionSheetTest, RegionsRemovedWhileOpenLeaveTheFieldsAndBadTextsStoreWhatThePlayListTakes) {
  Region("a", 44100);
  const SInt32 second = Region("b", 44100);
  Sheet* sheet = Open();
  ASSERT_NE(sheet, nullptr);
  sheet->ListenToMessageFromController(kCXPlayListSheetNext, nullptr);
  // The region is removed in the PlayList itself, behind the back of the sheet, which still stands
  // on index 2.
  ASSERT_EQ(mPlayList.DoRemovePlayListTrack(second, 1), 0);
  // The index no longer has a region, yet the update reports no error.
  EXPECT_EQ(sheet->UpdateValues(2), 0);
  EXPECT_EQ(Text(*sheet, kCXRegionNameField), "b") << "the fields stay";
  // An edit of the region that went reaches no region.
  TypeText(Field<CXTextControl>(*sheet, kCXRegionNameField), "gone");
  EXPECT_EQ(mPlayList.GetTracksCount(), 1u);
  EXPECT_EQ(Text(*sheet, kCXRegionNameField), "gone") << "nothing to show after the refusal";
  // Stepping back reaches a region that still exists, and the fields are filled from it again.
  sheet->ListenToMessageFromController(kCXPlayListSheetPrevious, nullptr);
  EXPECT_EQ(Text(*sheet, kCXRegionNameField), "a");
  // Long texts, control characters, bytes that are no UTF-8.
  const std::string texts[] = {std::string(300, 'n'), "tab\there\x01\x7f", std::string("caf\xE9 \xFF\xFE")};
  for (const std::string& typed : texts) {
    TypeText(Field<CXTextControl>(*sheet, kCXRegionNameField), typed);
    TypeText(Field<CXTextControl>(*sheet, kCXRegionCommentField), typed);
    CFStringRef name = RegionAt(1)->GetAudioTrackItemName();
    // The field is compared with the stored name and not with the typed text, so the test holds
    // however the PlayList shortens or alters it.
    EXPECT_EQ(Text(*sheet, kCXRegionNameField), cftest::UTF8(name)) << "the field shows what the PlayList keeps";
    if (name) CFRelease(name);
  }
}

TEST_F(RegionSheetTest, Screenshots) {
  Region("Opening Theme", 44100 * 3);
  Region("Second Movement", 44100 * 5);
  // SaveScreenshots supplies the window and the handler, so the dialog is called here with those
  // and not through Open.
  mSheets.SaveScreenshots("PlayListRegionPrmsSheet", [&](WindowRef inParent, CCommandHandler* inHandler) {
    EXPECT_EQ(Sheet::ExecuteDialog(inParent, inHandler, &mPlayList), 0);
  });
}

}  // namespace
}  // namespace tph::test
