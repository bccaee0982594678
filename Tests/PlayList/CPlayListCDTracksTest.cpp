// The PlayList's CD tracks: the record and its stream form, the list and its lookups, the layout after
// starts, pauses, splits, cuts, auto mode and set-all-pauses, the transport by CD track, the CD-track
// block (damaged counts refused) and the undo of CD-track commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CXString.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "PlayList/CBurnListStream.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"
#include "Support/FakeEditOwner.h"

namespace tph::test {
namespace {

// The result codes are narrowed once here, so that the checks below compare them as the 16-bit
// values the calls return.
constexpr SInt16 kNilP = static_cast<SInt16>(err_NilPointer);
constexpr SInt16 kAsrt = static_cast<SInt16>(err_AssertFailed);

// A track as the layout sees it.
struct Span {
  // The pause runs from "from" up to "start", and the body from "start" up to "to". {10000, 12000,
  // 30000} is a pause of 2000 frames followed by 18000 frames of body.
  UInt32 from, start, to;
  bool operator==(const Span&) const = default;
};
// GoogleTest finds this operator by the argument's type and prints the three numbers when a layout
// check fails. Without it a Span would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "{" << s.from << "," << s.start << "," << s.to << "}";
}

// Returns the whole content wherever the marker stood, and leaves the marker at the start, so a
// test can hand the same stream straight to a read. An empty stream skips ReadBlock and gives an
// empty vector.
std::vector<UInt8> Bytes(CXStream& ioStream) {
  std::vector<UInt8> bytes(size_t(ioStream.GetLength()));
  ioStream.SetMarker(0, streamFrom_Start);
  if (!bytes.empty()) ioStream.ReadBlock(bytes.data(), SInt32(bytes.size()));
  ioStream.SetMarker(0, streamFrom_Start);
  return bytes;
}

// The caller gets a raw pointer. The tests pass it to the PlayList's add and do not delete it
// afterwards. The constructor takes start, pause, length, title, owner ID, ISRC, copy protection,
// emphasis and comment, in that order.
CPlayListCDTrackPrms* NewTrack(UInt32 inStart, UInt32 inPause, UInt32 inLength, CFStringRef inTitle = nullptr) {
  return new CPlayListCDTrackPrms(inStart, inPause, inLength, inTitle, 0, nullptr, 1, 0, nullptr);
}

// Three ways of making a record draw on one counter: from values, from another record and from
// null. The IDs must be consecutive, so no other record may be made between these three lines. A
// null source gives the default record: no length, copy protection on, pause auto mode on.
TEST(CDTrackRecord, EveryRecordTakesTheNextIDCopiesIncluded) {
  CPlayListCDTrackPrms first(0, 0, 100, nullptr, 0, nullptr, 1, 0, nullptr);
  CPlayListCDTrackPrms copy(&first);
  CPlayListCDTrackPrms empty(nullptr);
  EXPECT_EQ(copy.GetCDTrackItemID(), first.GetCDTrackItemID() + 1);
  EXPECT_EQ(empty.GetCDTrackItemID(), copy.GetCDTrackItemID() + 1);
  EXPECT_EQ(copy.GetCDTrackLength(), 100u);
  EXPECT_EQ(empty.GetCDTrackLength(), 0u);
  EXPECT_TRUE(empty.IsCDTrackCopyProtected());
  EXPECT_TRUE(empty.GetPauseAutoModeOn());
  EXPECT_EQ(first.GetCDTrackStartMarker()->GetMarkerType(), UInt32(kMarkerCDIndex));
  EXPECT_EQ(first.GetCDTrackPauseMarker()->GetMarkerType(), UInt32(kMarkerCDPause));
  EXPECT_EQ(first.GetCDTrackStartMarker()->GetMarkerID(), first.GetCDTrackItemID());
}

// The record stores a start and a pause, and "from" is their difference. Start 1000 with pause 300
// begins at 700, and moving the start to 2000 gives 1700. A start of 200 is less than the pause,
// which shrinks to 200 so that "from" stops at 0. A pause of 5000 is limited in the same way, and
// the end stays start plus length, 200 + 500 = 700.
TEST(CDTrackRecord, StartKeepsThePauseOrCutsItAndAPauseAboveTheStartBeginsAtZero) {
  CPlayListCDTrackPrms track(1000, 300, 500, nullptr, 0, nullptr, 1, 0, nullptr);
  ASSERT_EQ(track.GetCDTrackPause(), 300u);
  ASSERT_EQ(track.SetCDTrackStart(2000), 0);
  EXPECT_EQ(track.GetCDTrackFrom(), 1700u) << "the pause moves with the start";
  ASSERT_EQ(track.SetCDTrackStart(200), 0);
  EXPECT_EQ(track.GetCDTrackPause(), 200u) << "cut to the start";
  EXPECT_EQ(track.GetCDTrackFrom(), 0u);
  ASSERT_EQ(track.SetCDTrackPause(5000), 0);
  EXPECT_EQ(track.GetCDTrackFrom(), 0u);
  EXPECT_EQ(track.GetCDTrackPause(), 200u);
  EXPECT_EQ(track.GetCDTrackTo(), 700u);
}

TEST(CDTrackRecord, TheStreamRecordRoundTripsByteForByteAndRaisesTheIDCounter) {
  // The code is a length-prefixed string: 0x0c is 12, the number of characters behind it. The hex
  // escape ends there because U is not a hex digit. A code beginning with A to F would be
  // swallowed by the escape.
  const unsigned char isrc[] = "\x0cUSABC1234567";
  CPlayListCDTrackPrms track(44100, 588, 9000, CFSTR("Caf\u00e9 Nocturne"), 7, isrc, 0, 1, CFSTR("a comment"));
  track.SetItemSelected(true);
  // Copy protection and pause auto mode are both stored as off, the opposite of what a record made
  // from null holds. A read that skipped them would leave the defaults in place and fail the
  // checks below.
  track.SetPauseAutoModeOn(0);
  CBurnListStream out;
  ASSERT_EQ(track.WriteInternalDataToStream(&out), 0);
  const std::vector<UInt8> written = Bytes(out);

  // This record has already drawn an ID of its own, and the read replaces it with the stored one.
  // That is why storedID is the expected value.
  CPlayListCDTrackPrms back(nullptr);
  const SInt32 storedID = track.GetCDTrackItemID();
  ASSERT_EQ(back.ReadInternalDataFromStream(&out), 0);
  EXPECT_EQ(back.GetCDTrackItemID(), storedID);
  EXPECT_EQ(back.GetCDTrackStart(), 44100u);
  EXPECT_EQ(back.GetCDTrackPause(), 588u);
  EXPECT_EQ(back.GetCDTrackLength(), 9000u);
  EXPECT_EQ(back.GetOwnerID(), 7);
  EXPECT_FALSE(back.IsCDTrackCopyProtected());
  EXPECT_TRUE(back.HasCDTrackEmphasis());
  EXPECT_TRUE(back.IsItemSelected());
  EXPECT_FALSE(back.GetPauseAutoModeOn());
  CFStringRef title = back.GetCDTrackTitle();
  EXPECT_EQ(cftest::UTF8(title), "Caf\u00e9 Nocturne");
  // The title getter hands out a reference that belongs to the caller, so it is released here.
  CFRelease(title);
  CBurnListStream again;
  // Writing the record again and comparing bytes also covers the fields that have no check of
  // their own above, such as the comment and the ISRC.
  ASSERT_EQ(back.WriteInternalDataToStream(&again), 0);
  EXPECT_EQ(Bytes(again), written);

  // A record read back never shares its ID with one made later.
  CBurnListStream ahead;
  std::vector<UInt8> bytes = written;
  // The ID is the first four bytes of the record, high byte first. The value lies 1000 above the
  // next free ID, so only a counter raised by the read can give the later record a greater one.
  const SInt32 far = CPlayListCDTrackPrms::GetNextCDTrackID() + 1000;
  bytes[0] = UInt8(far >> 24), bytes[1] = UInt8(far >> 16), bytes[2] = UInt8(far >> 8), bytes[3] = UInt8(far);
  ahead.WriteBlock(bytes.data(), SInt32(bytes.size()));
  ahead.SetMarker(0, streamFrom_Start);
  ASSERT_EQ(back.ReadInternalDataFromStream(&ahead), 0);
  CPlayListCDTrackPrms later(nullptr);
  EXPECT_GT(later.GetCDTrackItemID(), far);
}

TEST(CDTrackRecord, BadRecordsAreRefusedWithTheirCode) {
  CPlayListCDTrackPrms track(100, 0, 100, CFSTR("t"), 0, nullptr, 1, 0, nullptr);
  EXPECT_EQ(track.WriteInternalDataToStream(nullptr), kNilP);
  EXPECT_EQ(track.ReadInternalDataFromStream(nullptr), kNilP);
  CBurnListStream out;
  ASSERT_EQ(track.WriteInternalDataToStream(&out), 0);
  std::vector<UInt8> bytes = Bytes(out);
  // Each marker record takes 24 + 15 = 39 bytes here, so the first of the two begins 78 bytes
  // before the end. The sum holds only while both markers keep their default names.
  const size_t markers = bytes.size() - 2 * (24 + 15);  // the two markers' records, default names
  {  // a marker of another version
    std::vector<UInt8> bad = bytes;
    // Flipping one bit in the first byte of the first marker's record is enough to make its
    // version an unknown one. The marker's error must come out of the track's read unchanged.
    bad[markers] ^= 0x40;
    CBurnListStream in;
    in.WriteBlock(bad.data(), SInt32(bad.size()));
    in.SetMarker(0, streamFrom_Start);
    CPlayListCDTrackPrms back(nullptr);
    EXPECT_EQ(back.ReadInternalDataFromStream(&in), kResultBadStreamVersion);
  }
  {  // an ISRC of 255 bytes from a file is dropped
    // Byte 8 is the length of the ISRC, which is 0 here because the track has none. It is replaced
    // by 255 and 255 letters, and the rest follows from byte 9 on. The read must still step over
    // all 255 letters, or the marker records behind them would not be found where they are.
    std::vector<UInt8> bad(bytes.begin(), bytes.begin() + 8);
    bad.push_back(255);
    bad.insert(bad.end(), 255, 'A');
    bad.insert(bad.end(), bytes.begin() + 9, bytes.end());
    CBurnListStream in;
    in.WriteBlock(bad.data(), SInt32(bad.size()));
    in.SetMarker(0, streamFrom_Start);
    CPlayListCDTrackPrms back(nullptr);
    ASSERT_EQ(back.ReadInternalDataFromStream(&in), 0);
    EXPECT_EQ(back.GetCDTrackISRCCode()[0], 0);
    EXPECT_EQ(back.GetCDTrackStart(), 100u);
  }
  {  // cut short: the record stays as it was
    CBurnListStream in;
    in.WriteBlock(bytes.data(), SInt32(bytes.size() - 3));
    in.SetMarker(0, streamFrom_Start);
    // The start of 500 differs from the 100 in the stream. Only the last three bytes are missing,
    // so a read that stored fields as it went would already have changed the start by the time it
    // failed.
    CPlayListCDTrackPrms back(500, 0, 7, nullptr, 0, nullptr, 1, 0, nullptr);
    EXPECT_NE(back.ReadInternalDataFromStream(&in), 0);
    EXPECT_EQ(back.GetCDTrackStart(), 500u);
  }
  // A comment the 8-bit text cannot hold (past 255 bytes) fails the write before a byte goes out.
  const std::vector<UniChar> han(100, 0x4E2D);
  CFStringRef foreign = CFStringCreateWithCharacters(nullptr, han.data(), CFIndex(han.size()));
  CPlayListCDTrackPrms longer(0, 0, 0, CFSTR("fits"), 0, nullptr, 1, 0, foreign);
  // The test gives up its own reference before the write, so the record has to hold the comment by
  // itself.
  CFRelease(foreign);
  CBurnListStream none;
  EXPECT_EQ(longer.WriteInternalDataToStream(&none), kAsrt);
  EXPECT_EQ(none.GetLength(), 0);
}

// Fixture for tests that look at the CD tracks as a list of spans. mIDs keeps the region IDs in
// the order of their adding, which need not stay the play order once regions move.
class PlayListCDTracks : public PlayListWithHistory {
protected:
  // Regions of these lengths one after another.
  void Regions(const std::vector<UInt32>& inLengths) {
    for (size_t i = 0; i < inLengths.size(); ++i) {
      SInt32 id = 0;
      // The name comes from the number of regions so far: "a", then "b", and so on across several
      // calls. A failed ASSERT leaves only this helper, not the test that called it.
      ASSERT_EQ(Add(Player(std::string(1, char('a' + mIDs.size())), inLengths[i]), kPLPositionAppend, 0, id), 0);
      mIDs.push_back(id);
    }
  }
  // A CD track added by command 156; its ID.
  SInt32 CD(UInt32 inStart, UInt32 inPause, UInt32 inLength) {
    CPlayListCDTrackPrms* track = NewTrack(inStart, inPause, inLength);
    // The ID is read before the command, because the record is handed over with it and should not
    // be touched afterwards. The check is an EXPECT since ASSERT cannot be used in a function that
    // returns a value.
    const SInt32 id = track->GetCDTrackItemID();
    EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack, track), 0);
    return id;
  }
  // CD tracks laid as these spans {from, start, to} over the PlayList, in order.
  std::vector<SInt32> Tracks(const std::vector<Span>& inSpans) {
    std::vector<SInt32> ids;
    // A span is turned into start, pause and length: {10000, 12000, 20000} becomes CD(12000, 2000,
    // 8000). The spans must come in ascending order, because adding a track in front of others
    // moves those by its length.
    for (const Span& s : inSpans) ids.push_back(CD(s.start, s.start - s.from, s.to - s.start));
    return ids;
  }
  // Reads the tracks by CD index, which counts from 1. The first track's own pause does not show
  // here, as the PlayList keeps it apart and that track normally begins at 0.
  std::vector<Span> Layout() {
    std::vector<Span> out;
    for (UInt32 i = 1; i <= mPlayList.GetCDTracksCount(); ++i) {
      CPlayListCDTrackPrms* t = nullptr;
      mPlayList.GetCDTrackPrmsByCDIndex(SInt32(i), &t);
      out.push_back({t->GetCDTrackFrom(), t->GetCDTrackStart(), t->GetCDTrackTo()});
    }
    return out;
  }
  // Counts from the last time the test cleared mHeard, or from the start of the test if it never
  // did.
  size_t Heard(SInt32 inMessage) { return size_t(std::count(mGUI.mHeard.begin(), mGUI.mHeard.end(), inMessage)); }
  std::vector<SInt32> mIDs;
};

TEST_F(PlayListCDTracks, AddingKeepsCDOrderAndTheFirstTrackPauseApart) {
  Regions({30000});
  EXPECT_EQ(mPlayList.GetFirstCDTrackPause(), 0u);
  const SInt32 a = CD(10000, 1000, 20000);
  EXPECT_EQ(mPlayList.GetFirstCDTrackPause(), 0u) << "the first track of an empty list leaves it";
  // The record was made with a pause of 1000, but while the track is first in the list the getter
  // answers with the PlayList's separate first-track pause, which is 0.
  EXPECT_EQ(mPlayList.GetCDTrackPause(a), 0u) << "the first track reads the first-track pause";
  const SInt32 b = CD(0, 0, 10000);
  EXPECT_EQ(mPlayList.GetFirstCDTrackPause(), 88200u) << "2000 ms at 44.1 kHz";
  EXPECT_EQ(mPlayList.CDIndexToCDTrackID(1), b);
  // Track a began at 10000 - 1000 = 9000. The new track's 10000 frames push it to 19000, with its
  // start at 20000 and its end at 40000. Its own pause of 1000 was kept while it was first and
  // counts again now.
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 10000}, {19000, 20000, 40000}})) << "later ones moved by the length";
  // A null track is ignored with result 0 when it comes as a command, while the direct call
  // reports the nil pointer.
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_AddCDTrack, nullptr), 0);
  EXPECT_EQ(mPlayList.DoAddPlayListCDTrack(nullptr), kNilP);
}

TEST_F(PlayListCDTracks, AddingAtAnExistingFromInsertsBeforeIt) {
  Regions({30000});
  mPlayList.DoAddPlayListCDTrack(NewTrack(0, 0, 30000));
  // Both tracks begin at 0, and the newer one goes in front of the older. With no length of its
  // own it moves nothing.
  const SInt32 second = CD(0, 0, 0);
  EXPECT_EQ(mPlayList.CDIndexToCDTrackID(1), second);
  EXPECT_EQ(mPlayList.GetCDTracksCount(), 2u);
}

TEST_F(PlayListCDTracks, RemovalKeepsTheLayoutAndOneTrackOfAPlayListWithAudio) {
  Regions({30000});
  const std::vector<SInt32> ids = Tracks({{0, 0, 10000}, {10000, 12000, 20000}, {20000, 25000, 30000}});
  mGUI.mHeard.clear();
  // The second track {10000, 12000, 20000} takes over the start of the removed one. Its pause of
  // 2000 puts its start at 2000, and its end stays at 20000, so the body grows from 8000 to 18000
  // frames.
  ASSERT_EQ(mPlayList.DoRemovePlayListCDTrack(ids[0], 1, 1), 0);
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 2000, 20000}, {20000, 25000, 30000}}))
      << "the next takes the from, its pause and end kept";
  ASSERT_EQ(mPlayList.DoRemovePlayListCDTrack(ids[2], 1, 1), 0);
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 2000, 30000}})) << "the predecessor runs over it";
  EXPECT_EQ(Heard(kPlayListMsg_CDTracksChanged), 2u);
  mGUI.mHeard.clear();
  // The regions still hold audio, so the only CD track left may not go. This refusal sends no
  // change message, unlike the one for an unknown ID further down.
  EXPECT_EQ(mPlayList.DoRemovePlayListCDTrack(ids[1], 1, 1), kPlayListKeepsOneCDTrack);
  EXPECT_EQ(Heard(kPlayListMsg_CDTracksChanged), 0u);
  // A second track is needed here. With a single one the rule that one must remain could answer
  // first, and the unknown ID would not be tested.
  const SInt32 extra = CD(30000, 0, 0);
  EXPECT_EQ(mPlayList.DoRemovePlayListCDTrack(extra + 1000, 1, 1), kResultBadValue);
  EXPECT_EQ(Heard(kPlayListMsg_CDTracksChanged), 2u) << "the add, then the unknown ID's removal";
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteAllCDTracks, nullptr), 0);
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 30000}})) << "the last one left spans everything";
}

// The rule that one CD track must remain applies only to a PlayList with audio. There is no region
// here, so the last track can go.
TEST_F(PlayListCDTracks, RemovingTheOnlyTrackOfAnEmptyPlayListSucceeds) {
  const SInt32 id = CD(0, 0, 0);
  EXPECT_EQ(mPlayList.DoRemovePlayListCDTrack(id, 1, 1), 0);
  EXPECT_EQ(mPlayList.GetCDTracksCount(), 0u);
}

TEST_F(PlayListCDTracks, UnknownIDsAndIndicesAnswerNothing) {
  Regions({1000});
  const SInt32 id = CD(0, 0, 1000);
  // IDs are handed out one after another, so a number 500 above the newest has not been used in
  // this test.
  const SInt32 gone = id + 500;
  CXString text;
  EXPECT_EQ(mPlayList.GetCDTrackStart(gone), 0u);
  EXPECT_EQ(mPlayList.GetCDTrackLength(gone), 0u);
  EXPECT_EQ(mPlayList.GetCDTrackEnd(gone), 0u);
  EXPECT_EQ(mPlayList.GetCDTrackPause(gone), 0u);
  EXPECT_FALSE(mPlayList.IsCDTrackCopyProtected(gone));
  EXPECT_FALSE(mPlayList.IsCDTrackSelected(gone));
  // The text getters report an error for an unknown ID, while the number and flag getters above
  // answer 0 or false. A caller of those cannot tell an unknown track from a real zero.
  EXPECT_EQ(mPlayList.GetCDTrackName(gone, &text), kAsrt);
  EXPECT_EQ(mPlayList.GetCDTrackComment(gone, &text), kAsrt);
  EXPECT_EQ(mPlayList.GetCDTrackISRCCode(gone, &text), kAsrt);
  EXPECT_EQ(mPlayList.GetCDTrackName(id, nullptr), kNilP);
  EXPECT_EQ(mPlayList.CDTrackIDToCDIndex(gone), 0u);
  EXPECT_EQ(mPlayList.CDTrackIDToCDIndex(-3), 0u);
  // The two lookups fail with different values. An index is never 0, so 0 means no such track,
  // whereas a failed lookup of an ID gives -1.
  EXPECT_EQ(mPlayList.CDIndexToCDTrackID(0), -1);
  EXPECT_EQ(mPlayList.CDIndexToCDTrackID(2), -1);
  EXPECT_EQ(mPlayList.DoSelectCDTrack(gone, true), kAsrt);
  EXPECT_EQ(mPlayList.DoSetCDTrackStart(gone, 5), kAsrt);
  EXPECT_EQ(mPlayList.DoSetCDTrackPause(gone, 5), kAsrt);
  EXPECT_EQ(mPlayList.GetCDTrackStartMarkerByTrackID(gone), nullptr);
  ASSERT_EQ(mPlayList.GetCDTrackName(id, &text), 0);
  EXPECT_EQ(cftest::UTF8(text.GetStringRef()), "");
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 1000}}));
}

TEST_F(PlayListCDTracks, TheTrackAtAFrameAndTheMarkersByIndex) {
  Regions({30000});
  const std::vector<SInt32> ids = Tracks({{0, 0, 10000}, {10000, 12000, 30000}});
  struct Case {
    UInt32 frame, index;
  };
  // A track owns the frames from its "from" up to but not including its "to": 9999 belongs to
  // track 1 and 10000 to track 2, whose pause covers 11000. The end of the PlayList is a case of
  // its own: 30000 answers 1, and a frame past it answers the last track.
  for (const Case& c : {Case{0, 1}, Case{9999, 1}, Case{10000, 2}, Case{11000, 2}, Case{29999, 2},
                        Case{30000, 1}, Case{30001, 2}})
    EXPECT_EQ(mPlayList.GetCDTrackIndexAt(c.frame), c.index) << c.frame;
  CAudioMarker* first = nullptr;
  CAudioMarker* second = nullptr;
  // The markers come back in the order they lie on the time line, the pause marker first and the
  // start marker second.
  EXPECT_EQ(mPlayList.GetCDTrackMarkersByCDIndex(2, &first, &second), 0);
  EXPECT_EQ(first->GetMarkerType(), UInt32(kMarkerCDPause));
  EXPECT_EQ(second->GetMarkerType(), UInt32(kMarkerCDIndex));
  EXPECT_EQ(mPlayList.GetCDTrackPauseMarkerByTrackID(ids[1]), first);
  EXPECT_TRUE(mPlayList.IsItACDTrackFrom(10000));
  EXPECT_TRUE(mPlayList.IsItACDTrackStart(12000));
  EXPECT_FALSE(mPlayList.IsItACDTrackStart(10000));
  // At the edges of the list the neighbours are replaced by limits: after the last track comes the
  // end at 30000, before the first comes 0.
  EXPECT_EQ(mPlayList.GetNextCDTrackFrom(1), 10000u);
  EXPECT_EQ(mPlayList.GetNextCDTrackFrom(2), 30000u);
  EXPECT_EQ(mPlayList.GetPrevCDTrackTo(2), 10000u);
  EXPECT_EQ(mPlayList.GetPrevCDTrackTo(1), 0u);
}

TEST_F(PlayListCDTracks, OnAPauseTheStartElseTheEnd) {
  Regions({30000});
  Tracks({{0, 0, 10000}, {10000, 12000, 30000}});
  struct Case {
    UInt32 frame;
    bool on;
    UInt32 out;
  };
  // A frame is on a pause from "from" up to but not including "start": 11999 still is and 12000 is
  // not. The output is set in both cases, to the start at 12000 or to the end of the track's body.
  for (const Case& c : {Case{10000, true, 12000}, Case{11999, true, 12000}, Case{12000, false, 30000},
                        Case{500, false, 10000}}) {
    UInt32 out = 0;
    EXPECT_EQ(mPlayList.IsItOnCDTrackPause(c.frame, &out), c.on) << c.frame;
    EXPECT_EQ(out, c.out) << c.frame;
  }
}

// Across several tracks (the search halves the list): each pause, each track's body, the edges between.
TEST_F(PlayListCDTracks, OnAPauseAmongManyTracks) {
  Regions({50000});
  // The third track has no pause, so frame 20000 is its "from" and its start at once. It must
  // count as body and answer the end, 30000.
  Tracks({{0, 0, 10000}, {10000, 12000, 20000}, {20000, 20000, 30000}, {30000, 31000, 40000}, {40000, 45000, 50000}});
  struct Case {
    UInt32 frame;
    bool on;
    UInt32 out;
  };
  for (const Case& c : {Case{0, false, 10000}, Case{9999, false, 10000}, Case{10000, true, 12000},
                        Case{12000, false, 20000}, Case{20000, false, 30000}, Case{29999, false, 30000},
                        Case{30000, true, 31000}, Case{30999, true, 31000}, Case{31000, false, 40000},
                        Case{40000, true, 45000}, Case{44999, true, 45000}, Case{49999, false, 50000}}) {
    UInt32 out = 0;
    EXPECT_EQ(mPlayList.IsItOnCDTrackPause(c.frame, &out), c.on) << c.frame;
    EXPECT_EQ(out, c.out) << c.frame;
  }
}

TEST_F(PlayListCDTracks, StartsAndPausesStayWithinTheirNeighbours) {
  Regions({40000});
  const std::vector<SInt32> ids = Tracks({{0, 0, 10000}, {10000, 12000, 20000}, {20000, 21000, 40000}});
  EXPECT_EQ(mPlayList.DoSetCDTrackStart(ids[0], 500), 0);
  EXPECT_EQ(Layout()[0], (Span{0, 0, 10000})) << "the first start does not move";
  // The wanted 25000 lies beyond the next track's "from", so the start stops at 20000. The pause
  // of 2000 goes with it and puts "from" at 18000, where the first track now ends. No body is left
  // between 20000 and 20000.
  ASSERT_EQ(mPlayList.DoSetCDTrackStart(ids[1], 25000), 0);
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 18000}, {18000, 20000, 20000}, {20000, 21000, 40000}}))
      << "up to the next from, the end kept";
  // The lower limit is the previous start, 0, plus the pause of 2000. The end at 20000 stays, so
  // the body comes back, and the first track is squeezed to nothing.
  ASSERT_EQ(mPlayList.DoSetCDTrackStart(ids[1], 100), 0);
  EXPECT_EQ(Layout()[1], (Span{0, 2000, 20000})) << "down to the previous start + the pause";
  ASSERT_EQ(mPlayList.DoSetCDTrackPause(ids[0], 999999), 0);
  EXPECT_EQ(mPlayList.GetCDTrackPause(ids[0]), 999999u) << "the first pause unlimited";
  // The third track starts at 21000 and the second at 2000, so the pause can reach back no further
  // than 2000. It becomes 19000 frames long, and the second track ends where it starts.
  ASSERT_EQ(mPlayList.DoSetCDTrackPause(ids[2], 50000), 0);
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 0}, {0, 2000, 2000}, {2000, 21000, 40000}}))
      << "cut to the previous start";
}

TEST_F(PlayListCDTracks, PauseAutoModeAnchorsToItsRegion) {
  Regions({10000, 10000, 10000});
  // The regions begin at 0, 10000 and 20000. These two moves put the third at 23000 to 33000 and
  // the second at 8000 to 18000, which leaves 5000 empty frames before the third.
  mPlayList.DoMoveTrackBy(mIDs[2], 3000, 0);  // a gap of 3000 before the third
  mPlayList.DoMoveTrackBy(mIDs[1], -2000, 0);  // the second overlaps the first by 2000
  const std::vector<SInt32> ids = Tracks({{0, 0, 8500}, {8500, 8500, 23500}, {23500, 24000, 33000}});
  // The start at 8500 lies in the first region, which ends at 10000, and in the second, which
  // begins at 8000. The second is taken and the start moves to 8000. There is no gap before that
  // region, so the pause is 0.
  ASSERT_EQ(mPlayList.DoSetCDTrackPauseAutoMode(ids[1], 1, 0), 0);
  EXPECT_EQ(Layout()[1], (Span{8000, 8000, 23500})) << "the later of the two overlapping regions";
  EXPECT_EQ(mPlayList.GetCDTrackPauseAutoModeOn(ids[1]), true);
  // The start at 24000 lies in the region that begins at 23000 and moves there. The 5000 empty
  // frames before the region become the pause, so the track begins at 18000 and the one before it
  // is cut from 23500 to that point.
  ASSERT_EQ(mPlayList.DoSetCDTrackPauseAutoMode(ids[2], 1, 0), 0);
  EXPECT_EQ(Layout()[2], (Span{18000, 23000, 33000})) << "the gap before its region as the pause";
  EXPECT_EQ(Layout()[1].to, 18000u);
  // Two tracks on one region.
  const SInt32 extra = CD(25000, 0, 0);
  EXPECT_EQ(mPlayList.DoSetCDTrackPauseAutoMode(extra, 1, 1), kPlayListPauseAutoModeRefused);
  EXPECT_FALSE(mPlayList.CDTrackPauseAutoModeAllowed(extra));
}

TEST_F(PlayListCDTracks, SplitAndCut) {
  Regions({20000, 20000});
  Tracks({{0, 0, 40000}});
  const std::vector<Span> before = Layout();
  // A split needs a frame inside the tracks that leaves something in front of it. 40001 is past
  // the end, 0 has nothing before it, and both must leave the layout alone.
  for (UInt32 frame : {40001u, 0u}) EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SplitCDTrack, &frame), kResultBadValue);
  EXPECT_EQ(Layout(), before);
  UInt32 frame = 20000;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SplitCDTrack, &frame), 0);
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 20000}, {20000, 20000, 40000}}));
  EXPECT_TRUE(mPlayList.GetCDTrackPauseAutoModeOn(mPlayList.CDIndexToCDTrackID(2))) << "at a region start";
  frame = 30000;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SplitCDTrack, &frame), 0);
  // Frame 30000 is in the middle of the second region, so there is no region start to anchor to
  // and auto mode stays off. The selection moves on to the newest track.
  EXPECT_FALSE(mPlayList.GetCDTrackPauseAutoModeOn(mPlayList.CDIndexToCDTrackID(3)));
  EXPECT_TRUE(mPlayList.IsCDTrackSelected(mPlayList.CDIndexToCDTrackID(3)));
  EXPECT_FALSE(mPlayList.IsCDTrackSelected(mPlayList.CDIndexToCDTrackID(2)));
  // A cut inside a body with a template's pause; a cut at a from replaces.
  CPlayListCDTrackPrms templ(10000, 1500, 0, nullptr, 0, nullptr, 1, 0, nullptr);
  mGUI.mHeard.clear();
  CPlayList::CDTrackCutParams cut{35000, &templ};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CutCDTrack, &cut), 0);
  // The cut at 35000 puts a start there, and the pause of 1500 reaches back to 33500, where the
  // track before now ends. The new track takes over the old end at 40000.
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 20000}, {20000, 20000, 30000}, {30000, 30000, 33500},
                                         {33500, 35000, 40000}}));
  EXPECT_EQ(Heard(kPlayListCmd_AddCDTrack), 1u);
  // Track 3 already begins at 30000, so it is replaced and the count stays at 4. The interface
  // hears that the list was rebuilt, where the cut inside a body was reported as an added track.
  cut.frame = 30000;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CutCDTrack, &cut), 0);
  EXPECT_EQ(Heard(kPlayListMsg_CDTracksRebuilt), 1u);
  EXPECT_EQ(mPlayList.GetCDTracksCount(), 4u);
  // Inside a pause: refused, nothing changed.
  const std::vector<Span> now = Layout();
  cut.frame = now[2].from + 1;
  ASSERT_LT(now[2].from, now[2].start) << "the template's pause taken from the track before";
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_CutCDTrack, &cut), kAsrt);
  EXPECT_EQ(Layout(), now);
}

TEST_F(PlayListCDTracks, SetAllPausesWarnsOnceForTracksTooShort) {
  Regions({40000});
  Tracks({{0, 0, 10000}, {10000, 10000, 11000}, {11000, 11000, 30000}, {30000, 30000, 40000}});
  // The number of alerts so far is noted first, since the log may already hold some. The check
  // then proves that exactly one was added, however many tracks were too short.
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  // With 0 as the last member the regions stay where they are, and each pause is taken from the
  // end of the track before.
  CPlayList::PlayListSetAllPauseMsg all{5000, 1, 0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetAllCDTrackPauses, &all), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(mPlayList.GetFirstCDTrackPause(), 5000u);
  // Track 3 would need 5000 frames from track 2, which has only 1000, so it keeps its pause of 0
  // and causes the alert. Track 4 gets its pause by ending track 3 at 25000. The starts do not
  // move.
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 5000}, {5000, 10000, 11000}, {11000, 11000, 25000},
                                         {25000, 30000, 40000}}));
  EXPECT_EQ(mPlayList.DoSetAllCDTrackPausesTo(nullptr), kNilP);
}

TEST_F(PlayListCDTracks, SetAllPausesByMovingRegionsMovesOnlyThoseThatTouchOrLeaveAGap) {
  Regions({10000, 10000, 10000});
  mPlayList.DoMoveTrackBy(mIDs[2], -1000, 0);  // the third overlaps the second
  Tracks({{0, 0, 10000}, {10000, 10000, 19000}, {19000, 19000, 29000}});
  CPlayList::PlayListSetAllPauseMsg all{2000, 0, 1};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetAllCDTrackPauses, &all), 0);
  // The second region touches the first at 10000 and moves on by 2000. The third began at 19000,
  // inside the second, so it gets no pause of its own. It is only carried along, to 21000.
  EXPECT_EQ(mPlayList.GetTrackOffsetByPlayOrder(2), 12000u);
  EXPECT_EQ(mPlayList.GetTrackOffsetByPlayOrder(3), 21000u) << "moved with the ripple, not on its own";
}

TEST_F(PlayListCDTracks, TheTransportJumpsAndCyclesByCDTrack) {
  Regions({30000});
  const std::vector<SInt32> ids = Tracks({{0, 0, 10000}, {10000, 12000, 20000}, {20000, 20000, 30000}});
  // The jumps go to a track's "from", not to its start: the second track is reached at 10000,
  // where its pause begins, and not at 12000.
  ASSERT_EQ(mPlayList.DoGoToNextCDTrack(), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 10000u);
  ASSERT_EQ(mPlayList.DoGoToNextCDTrack(), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 20000u);
  ASSERT_EQ(mPlayList.DoGoToNextCDTrack(), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 20000u) << "the last stays";
  ASSERT_EQ(mPlayList.DoGoToPrevCDTrack(), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 10000u) << "at a from: the one before";
  mPlayList.DoGoTo(15000);
  // The position is measured from the track's start, not from its "from": 15000 - 12000 = 3000.
  // Measured from the end at 20000 it is negative, -5000.
  EXPECT_EQ(mPlayList.GetPlaybackPositionRelativeToCDTrack(nullptr), 3000);
  EXPECT_EQ(mPlayList.GetPlaybackPositionRelativeToCDTrackEnd(nullptr), -5000);
  // The test clock is moved past the 30 ticks within which a second press counts as a repeat.
  // Without this the next call could follow the earlier press and jump one track too far.
  TBTest::AdvanceTicks(60);
  ASSERT_EQ(mPlayList.DoGoToPrevCDTrack(), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 10000u) << "inside, after a pause: its own from";
  mPlayList.DoGoTo(15000);
  TBTest::AdvanceTicks(60);
  ASSERT_EQ(mPlayList.DoGoToPrevCDTrack(), 0);
  // The position goes back into the body, so the jump to 0 cannot come from standing at a "from".
  // Only the short time since the press before explains it.
  ASSERT_EQ(mPlayList.DoGoTo(15000), 0);
  ASSERT_EQ(mPlayList.DoGoToPrevCDTrack(), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 0u) << "a second press within 30 ticks: the one before";
  UInt32 index = 9;
  // The list has three tracks, so index 9 does not exist and the jump is refused.
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_GoToCDTrack, &index), kAsrt);
  // Frame 11000 lies in the second track's pause. The cycle covers the whole track including that
  // pause, and the playback position moves to its beginning.
  ASSERT_EQ(mPlayList.SetCycleModeOnCDTrackAt(11000, 0), 0);
  UInt32 start = 0, end = 0;
  mPlayList.GetCycle(&start, &end);
  EXPECT_EQ(start, 10000u);
  EXPECT_EQ(end, 20000u);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 10000u);
  // With 1 as the second argument the cycle is extended instead of replaced: 10000 to 20000 and
  // the third track's 20000 to 30000 become 10000 to 30000.
  ASSERT_EQ(mPlayList.SetCycleModeOnCDTrackAt(25000, 1), 0);
  mPlayList.GetCycle(&start, &end);
  EXPECT_EQ(start, 10000u);
  EXPECT_EQ(end, 30000u);
}

// The CD-track sheet's title edit (command 166) is stored, with no undo step of its own; a null text or an
// unknown CD track changes nothing.
TEST_F(PlayListCDTracks, ATitleIsStoredByItsCommand) {
  Regions({1000});
  const SInt32 id = CD(0, 0, 1000);
  // The number of steps is noted after the setup, whose own commands may have been recorded.
  const UInt32 steps = mHistory.CountUndoRedoActions();
  CPlayList::TrackNameParams title{id, CFSTR("Intro \u00e9t\u00e9")};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackTitle, &title), 0);
  CPlayListCDTrackPrms* track = nullptr;
  ASSERT_TRUE(mPlayList.GetCDTrackPrmsByID(id, &track));
  const auto titleNow = [&] {  // the getter's copy is the caller's
    CFStringRef copy = track->GetCDTrackTitle();
    const std::string text = cftest::UTF8(copy);
    if (copy != nullptr) CFRelease(copy);
    return text;
  };
  EXPECT_EQ(titleNow(), "Intro \u00e9t\u00e9");
  EXPECT_EQ(mHistory.CountUndoRedoActions(), steps);
  // A null text is an error and leaves the title as it is. It does not clear it.
  CPlayList::TrackNameParams none{id, nullptr};
  EXPECT_NE(mPlayList.DoCommand(kPlayListCmd_SetCDTrackTitle, &none), 0);
  CPlayList::TrackNameParams unknown{id + 1000, CFSTR("x")};
  EXPECT_NE(mPlayList.DoCommand(kPlayListCmd_SetCDTrackTitle, &unknown), 0);
  EXPECT_EQ(titleNow(), "Intro \u00e9t\u00e9");
}

TEST_F(PlayListCDTracks, ISRCCodesAreCheckedEmptyClearsARefusedOneChangesNothing) {
  Regions({1000});
  const SInt32 id = CD(0, 0, 1000);
  CPlayList::TrackNameParams good{id, CFSTR("USABC1234567")};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackISRC, &good), 0);
  const UInt32 steps = mHistory.CountUndoRedoActions();
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  // This code has 11 characters where the good one has 12. It is refused with one alert, and the
  // good code stored before must still be there.
  CPlayList::TrackNameParams bad{id, CFSTR("USABC123456")};
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackISRC, &bad), kResultUnchanged);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(mHistory.CountUndoRedoActions(), steps) << "no step for a refused code";
  CXString code;
  ASSERT_EQ(mPlayList.GetCDTrackISRCCode(id, &code), 0);
  EXPECT_EQ(cftest::UTF8(code.GetStringRef()), "USABC1234567");
  // An empty text passes the check and clears the code, so the length rule applies only to a text
  // that holds something.
  CPlayList::TrackNameParams empty{id, CFSTR("")};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackISRC, &empty), 0);
  ASSERT_EQ(mPlayList.GetCDTrackISRCCode(id, &code), 0);
  EXPECT_EQ(cftest::UTF8(code.GetStringRef()), "");
  // The value travels as a double and only its low 8 bits count as the flag. 256 is not zero, but
  // its low byte is, so copy protection goes off.
  CPlayList::TrackValueParams flag{id, 256.0 + 0.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackCopyProt, &flag), 0);
  EXPECT_FALSE(mPlayList.IsCDTrackCopyProtected(id)) << "the low 8 bits";
  flag.value = 1.0;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackEmphasis, &flag), 0);
  EXPECT_TRUE(mPlayList.GetCDTrackPreemphasis(id));
}

TEST_F(PlayListCDTracks, AMarkerDragIsOneStepUndoneToTheLayoutBeforeIt) {
  Regions({30000});
  const std::vector<SInt32> ids = Tracks({{0, 0, 10000}, {10000, 12000, 30000}});
  const std::vector<Span> before = Layout();
  const UInt32 steps = mHistory.CountUndoRedoActions();
  CAudioMarker* marker = mPlayList.GetCDTrackStartMarkerByTrackID(ids[1]);
  // The start and end commands bracket the drag. The three starts set between them would otherwise
  // each count as a change of their own, but together they must leave one undo step.
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_StartSetCDTrackMarker, marker), 0);
  for (double start : {13000.0, 15000.0, 16000.0}) {
    CPlayList::TrackValueParams to{ids[1], start, 0.0};
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackStart, &to), 0);
  }
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_EndSetCDTrackMarker, marker), 0);
  // Only the last of the three starts counts: 16000 less the pause of 2000 puts "from" at 14000.
  EXPECT_EQ(Layout()[1], (Span{14000, 16000, 30000}));
  ASSERT_EQ(mHistory.CountUndoRedoActions(), steps + 1);
  EXPECT_EQ(StepName(steps + 1), "Set CD-Track Start");
  // One undo must bring back the layout from before the drag, with the start at 12000, and not the
  // last position on the way, 15000.
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(mPlayList.DoStartSetCDTrackMarker(nullptr), kNilP);
}

TEST_F(PlayListCDTracks, TheBlockRoundTripsAndADamagedCountChangesNothing) {
  Regions({30000});
  Tracks({{0, 0, 10000}, {10000, 12000, 30000}});
  CBurnListStream out;
  ASSERT_EQ(mPlayList.WriteCDTracksBlock(&out), 0);
  const std::vector<UInt8> bytes = Bytes(out);
  const std::vector<Span> before = Layout();
  // Reading a block replaces the tracks in the list instead of adding to them, so the layout is
  // the same as before and still holds two spans.
  ASSERT_EQ(mPlayList.ReadCDTracksBlock(&out, 0), 0);
  EXPECT_EQ(Layout(), before);
  EXPECT_EQ(Heard(kPlayListMsg_CDTracksRead), 1u);
  // The block begins with its count in four bytes, high byte first. The two passes make it
  // 0xFF000003, which is negative as a signed number, and 3, which looks believable. Both must
  // fail with the old tracks still in place, so nothing may be replaced until the records have
  // been read.
  for (UInt8 high : {UInt8(0xFF), UInt8(0x00)}) {
    std::vector<UInt8> bad = bytes;
    bad[0] = high;
    bad[3] = 3;  // a third record the bytes do not hold
    CBurnListStream in;
    in.WriteBlock(bad.data(), SInt32(bad.size()));
    in.SetMarker(0, streamFrom_Start);
    EXPECT_NE(mPlayList.ReadCDTracksBlock(&in, 0), 0);
    EXPECT_EQ(Layout(), before);
  }
}

TEST_F(PlayListCDTracks, CDTrackCommandsAreUndoneAndRedone) {
  Regions({30000});
  Tracks({{0, 0, 30000}});
  const std::vector<Span> one = Layout();
  UInt32 frame = 12000;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SplitCDTrack, &frame), 0);
  const std::vector<Span> two = Layout();
  // The ID of the split-off track is kept to show that the redo restores the same track. Later
  // steps may name a track by its ID and would miss one that came back under a new number.
  const SInt32 made = mPlayList.CDIndexToCDTrackID(2);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(Layout(), one);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), 0);
  EXPECT_EQ(Layout(), two);
  EXPECT_EQ(mPlayList.CDIndexToCDTrackID(2), made) << "the IDs come back";
  // Going back and forth must not lower the ID counter, or a new record could get the number of a
  // restored one.
  CPlayListCDTrackPrms later(nullptr);
  EXPECT_GT(later.GetCDTrackItemID(), made);
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

// Fixture for regions that bring a CD track with them, with a check of the rules that must hold
// after such regions are changed.
class PlayListCDRegions : public PlayListCDTracks {
protected:
  // A region with its own CD track; its ID.
  SInt32 AddWithCD(UInt32 inFrames, SInt32 inPause, SInt32 inPosition = kPLPositionAppend) {
    // The request stays on the stack and the command fills in the track it made. The two zeros are
    // the start and end of a range, not used here because the whole file is taken. The pause goes
    // in behind them.
    CPLNewTrackPrms request(inPosition, Player(std::string(1, char('a' + mIDs.size())), inFrames), 1, 0, 0, inPause, 1, 0);
    EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_AddRegion, &request), 0);
    // The track reference is null if the add made no region. The ID is then -1, and it is stored
    // all the same, so that the names of later regions still move on.
    const SInt32 id = request.GetTrackRef() ? request.GetTrackRef()->GetAudioTrackItemID() : -1;
    mIDs.push_back(id);
    return id;
  }
  // Checks that no pause has a negative length, that each track ends where the next begins, and
  // that the last one ends with the PlayList. An empty list passes. The text tells which step of
  // the test broke a rule.
  void ExpectConsistent(const char* inWhat) {
    const std::vector<Span> spans = Layout();
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_LE(spans[i].from, spans[i].start) << inWhat << " track " << i + 1;
      if (i + 1 < spans.size()) {
        EXPECT_EQ(spans[i].to, spans[i + 1].from) << inWhat << " track " << i + 1;
      }
    }
    if (!spans.empty()) {
      EXPECT_EQ(spans.back().to, mPlayList.GetTotalLength()) << inWhat;
    }
  }
};

TEST_F(PlayListCDRegions, RegionsAddedWithTheirCDTrackBringItAndItsPause) {
  AddWithCD(20000, -1);
  EXPECT_EQ(mPlayList.GetFirstCDTrackPause(), 0u) << "the first track of an empty list";
  AddWithCD(10000, 3000);
  EXPECT_EQ(mPlayList.GetTrackOffsetByPlayOrder(2), 23000u) << "the pause opened by moving it";
  // The region would have been appended at 20000. The pause of 3000 moves it to 23000, and the CD
  // track covers the opened gap as well as the 10000 frames of audio.
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 20000}, {20000, 23000, 33000}}));
  CXString title;
  ASSERT_EQ(mPlayList.GetCDTrackName(mPlayList.CDIndexToCDTrackID(2), &title), 0);
  EXPECT_EQ(cftest::UTF8(title.GetStringRef()), "b") << "the region's name";
  EXPECT_EQ(mPlayList.GetCDTrackPause(mPlayList.CDIndexToCDTrackID(1)), 0u);
  // A region without a CD track moves the later tracks as far as the regions.
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("z", 5000), 1, 0, id), 0);
  // The new region brings no track, so the first CD track keeps its start at 0 and grows by the
  // 5000 frames. The second moves on by the same amount, from 23000 to 28000, with its pause
  // unchanged.
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 25000}, {25000, 28000, 38000}}));
  ExpectConsistent("after an insertion first");
}

TEST_F(PlayListCDRegions, TheEditorsCDRegionsGiveOneTrackPerRegionWithItsGapAsThePause) {
  // As the editor sends its regions: each appended with its CD track, the gap before it as the pause.
  CAudioFilePlayer* file = Player("regions", 30000);
  struct Range {
    UInt32 start, end, pause;
  };
  for (const Range& r : {Range{1000, 10000, 1000}, Range{12000, 20000, 2000}, Range{25000, 30000, 5000}}) {
    // One file serves all three regions, each with its own start and end frame in it. These two
    // numbers are used here because the argument before them is 0.
    CPLNewTrackPrms request(kPLPositionAppend, file, 0, r.start, r.end, SInt32(r.pause), 1, 0);
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_AddRegion, &request), 0);
  }
  EXPECT_EQ(mPlayList.GetFirstCDTrackPause(), 1000u) << "the first one's pause";
  // The regions are 9000, 8000 and 5000 frames long. The first one's pause is stored apart, so the
  // layout begins at 0. The second starts at 9000 + 2000 = 11000 and ends at 19000, the third
  // starts at 19000 + 5000 = 24000 and ends at 29000.
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 9000}, {9000, 11000, 19000}, {19000, 24000, 29000}}));
  for (UInt32 i = 1; i <= 3; ++i) EXPECT_EQ(mPlayList.GetCDTrackStart(mPlayList.CDIndexToCDTrackID(SInt32(i))),
                                            mPlayList.GetTrackOffsetByPlayOrder(i));
}

TEST_F(PlayListCDRegions, RemovingARegionDropsItsTracksAndClosesTheSpan) {
  const SInt32 a = AddWithCD(20000, 0);
  const SInt32 b = AddWithCD(10000, 2000);
  AddWithCD(10000, 1000);
  SInt32 id = b;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &id), 0);
  EXPECT_EQ(mPlayList.GetCDTracksCount(), 2u);
  ExpectConsistent("after a removal");
  // The former third region is now second in play order, and the start of its CD track must have
  // moved along with it.
  EXPECT_EQ(Layout().back().start, mPlayList.GetTrackOffsetByPlayOrder(2));
  id = a;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &id), 0);
  ExpectConsistent("after the first went");
}

TEST_F(PlayListCDRegions, MovesFollowWithAndWithoutRipple) {
  AddWithCD(20000, 0);
  const SInt32 b = AddWithCD(10000, 0);
  AddWithCD(10000, 0);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(b, 4000, 1), 0);
  // Region b moves from 20000 to 24000 and the third follows by the same 4000. The first track
  // still ends at 20000, so the opened gap becomes the pause of the second.
  EXPECT_EQ(Layout(), (std::vector<Span>{{0, 0, 20000}, {20000, 24000, 34000}, {34000, 34000, 44000}}))
      << "its own and every later one, the auto pause the new gap";
  ExpectConsistent("after a ripple move");
  ASSERT_EQ(mPlayList.DoMoveTrackBy(b, -2000, 0), 0);
  EXPECT_EQ(Layout()[1].start, 22000u) << "its own track only";
  // Without ripple the third region stays at 34000 while b now ends at 32000. The track of the
  // third region therefore begins 2000 frames earlier, and its start does not move.
  EXPECT_EQ(Layout()[2], (Span{32000, 34000, 44000})) << "the auto-mode track at the next region takes the gap";
  ExpectConsistent("after a move");
}

TEST_F(PlayListCDRegions, TrimsCutsDuplicatesAndReordersKeepTheLayout) {
  AddWithCD(20000, 0);
  const SInt32 b = AddWithCD(10000, 0);
  AddWithCD(10000, 0);
  // The sign gives the direction in which the edge moves. A negative value at the end and a
  // positive one at the start both make the region shorter.
  CPlayList::TrackValueParams trim{b, -3000.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_TrimEnd, &trim), 0);
  ExpectConsistent("after a shorter tail");
  // Region b began at 20000 and has 7000 frames left, so the region behind it and its CD track
  // close up to 27000.
  EXPECT_EQ(Layout()[2].start, 27000u);
  trim.value = 5000.0;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_TrimStart, &trim), 0);
  ExpectConsistent("after a shorter head");
  const std::vector<Span> before = Layout();
  CPlayList::TrackValueParams cut{b, 2000.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CutRegion, &cut), 0);
  EXPECT_EQ(Layout(), before) << "a region cut in two moves no CD track";
  CPlayList::TrackValueParams duplicate{b, 4.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DuplicateRegion, &duplicate), 0);
  ExpectConsistent("after a duplicate");
  // There were three tracks, since cutting the region added none, and the duplicate brings the
  // fourth.
  EXPECT_EQ(mPlayList.GetCDTracksCount(), 4u) << "the copy brings its CD track";
  // The value is again the 1-based target place: the region now first in play order goes to the
  // third place.
  CPlayList::TrackValueParams order{mPlayList.PlayOrderToTrackID(1), 3.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionPlayOrder, &order), 0);
  ExpectConsistent("after a reorder");
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

// Random commands over a PlayList with CD tracks, each followed now and then by an undo and a redo; after
// every step the layout rules hold: from <= start, each to the next from, the last to the PlayList's end,
// no two IDs alike.
class PlayListCDModel : public PlayListCDRegions {
protected:
  // Returns the first broken rule as text and an empty string if all hold. A failed comparison
  // with "" then prints the rule itself next to the step and the command.
  std::string Check() {
    const std::vector<Span> spans = Layout();
    std::vector<SInt32> ids;
    for (size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].from > spans[i].start) return "from after start at " + std::to_string(i + 1);
      if (i + 1 < spans.size() && spans[i].to != spans[i + 1].from) return "a gap or overlap after " + std::to_string(i + 1);
      ids.push_back(mPlayList.CDIndexToCDTrackID(SInt32(i + 1)));
    }
    if (!spans.empty() && spans.back().to != mPlayList.GetTotalLength()) return "the last does not end at the end";
    // Sorting brings equal IDs next to each other, which is the only place adjacent_find looks for
    // them.
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return "two IDs alike";
    return "";
  }
};

TEST_F(PlayListCDModel, RandomCommandsWithUndoAndRedoKeepTheLayout) {
  // 10000 steps in a long run (TESSAPHON_LONG_TESTS set), fewer in the everyday suite.
  const int steps = std::getenv("TESSAPHON_LONG_TESTS") ? 10000 : 300;
  // The seed is fixed, so a failure at some step can be reached again by running the same build
  // with the same step count.
  std::mt19937 random(98);
  // Gives a number from 0 to inCount - 1. An empty range is raised to 1, which gives 0 and avoids
  // a division by zero.
  auto pick = [&](UInt32 inCount) { return UInt32(random() % std::max<UInt32>(inCount, 1)); };
  std::vector<CAudioFilePlayer*> players;
  // The files are 3000, 5000 and 7000 frames long and are shared by many regions, since each add
  // picks one of the three.
  for (int i = 0; i < 3; ++i) players.push_back(Player("f" + std::to_string(i), 3000 + 2000 * i));
  for (int step = 0; step < steps; ++step) {
    const UInt32 regions = mPlayList.GetTracksCount();
    const SInt32 region = regions ? mPlayList.PlayOrderToTrackID(pick(regions) + 1) : -1;
    const UInt32 cds = mPlayList.GetCDTracksCount();
    // Without any CD track the ID is -1, and the commands below are sent with it all the same.
    // They have to refuse it without harm to the layout.
    const SInt32 cd = cds ? mPlayList.CDIndexToCDTrackID(SInt32(pick(cds) + 1)) : -1;
    // The range includes the end of the PlayList itself, so splits and cuts also hit the frame
    // just behind the audio.
    const UInt32 frame = pick(mPlayList.GetTotalLength() + 1);
    // With fewer than two regions the step is always an add, so the other commands have something
    // to work on even after many removals.
    const int kind = regions < 2 ? 0 : int(pick(12));
    std::string what;
    // The results of the commands are not looked at. Many of the random values are out of range
    // and may be refused, and a refused command has to keep the layout rules just as a successful
    // one does.
    switch (kind) {
      case 0: {
        // The position runs from -1 up to the number of regions, and the pause is -500, 0 or 500,
        // so negative values are sent as well.
        CPLNewTrackPrms request(SInt32(pick(regions + 2)) - 1, players[pick(3)], 1, 0, 0, SInt32(pick(3)) * 500 - 500,
                                UInt8(pick(2)), 0);
        mPlayList.DoCommand(kPlayListCmd_AddRegion, &request);
        what = "add";
        break;
      }
      case 1: {
        SInt32 id = region;
        mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &id);
        what = "remove";
        break;
      }
      case 2: {
        CPlayList::TrackValueParams p{region, double(pick(regions) + 1), 0.0};
        // Both commands read the value as a 1-based place in the play order, so one set of
        // parameters serves either.
        mPlayList.DoCommand(pick(2) ? kPlayListCmd_DuplicateRegion : kPlayListCmd_SetRegionPlayOrder, &p);
        what = "duplicate or reorder";
        break;
      }
      case 3: {
        // The distance lies between -2000 and 1999 frames, which opens gaps and also pushes
        // regions over each other.
        CPlayList::TrackValueParams p{region, double(SInt32(pick(4000)) - 2000), double(pick(2))};
        mPlayList.DoCommand(kPlayListCmd_MoveRegionBy, &p);
        what = "move";
        break;
      }
      case 4: {
        // From -500 to 499, so either edge is moved both inwards and outwards.
        CPlayList::TrackValueParams p{region, double(SInt32(pick(1000)) - 500), 0.0};
        mPlayList.DoCommand(pick(2) ? kPlayListCmd_TrimStart : kPlayListCmd_TrimEnd, &p);
        what = "trim";
        break;
      }
      case 5: {
        CPlayList::TrackValueParams p{region, double(pick(3000)), 0.0};
        mPlayList.DoCommand(kPlayListCmd_CutRegion, &p);
        what = "cut a region";
        break;
      }
      case 6: {
        UInt32 at = frame;
        mPlayList.DoCommand(kPlayListCmd_SplitCDTrack, &at);
        what = "split";
        break;
      }
      case 7: {
        CPlayList::TrackValueParams p{cd, double(pick(2000)), 0.0};
        mPlayList.DoCommand(pick(2) ? kPlayListCmd_SetCDTrackPause : kPlayListCmd_SetCDTrackStart, &p);
        // The second command sends the same track to a frame anywhere in the PlayList, far beyond
        // its neighbours in most cases, to exercise the limits on a start.
        p.value = double(frame);
        mPlayList.DoCommand(kPlayListCmd_SetCDTrackStart, &p);
        what = "pause or start";
        break;
      }
      case 8: {
        CPlayList::TrackValueParams p{cd, double(pick(2)), 0.0};
        mPlayList.DoCommand(kPlayListCmd_SetCDTrackPauseAutoMode, &p);
        what = "auto mode";
        break;
      }
      case 9: {
        // The alert's answer is set up before the command, because random pauses are often longer
        // than the tracks they are taken from.
        TBTest::Alert(1);
        CPlayList::PlayListSetAllPauseMsg all{pick(3000), UInt8(pick(2)), UInt8(pick(2))};
        mPlayList.DoCommand(kPlayListCmd_SetAllCDTrackPauses, &all);
        what = "set all pauses";
        break;
      }
      case 10: {
        SInt32 id = cd;
        mPlayList.DoCommand(kPlayListCmd_DeleteCDTrack, &id);
        what = "remove a CD track";
        break;
      }
      default: {
        // The template is gone at the end of this block while the undo below may still need the
        // cut, so nothing may keep a pointer to it.
        CPlayListCDTrackPrms templ(frame, pick(500), 0, nullptr, 0, nullptr, 1, 0, nullptr);
        CPlayList::CDTrackCutParams cut{frame, &templ};
        mPlayList.DoCommand(kPlayListCmd_CutCDTrack, &cut);
        what = "cut a CD track";
        break;
      }
    }
    ASSERT_EQ(Check(), "") << "step " << step << ": " << what;
    // About one step in four is undone and redone. The rules are checked after each half, so a
    // state that only a redo would repair is found too.
    if (pick(4) == 0 && mHistory.CountUndoRedoActions() > 0) {
      mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr);
      ASSERT_EQ(Check(), "") << "step " << step << ": undo of " << what;
      mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr);
      ASSERT_EQ(Check(), "") << "step " << step << ": redo of " << what;
    }
    // Keeps the PlayList at about a dozen regions. This removal has no check of its own, so damage
    // done by it would be reported under the name of the next step.
    if (mPlayList.GetTracksCount() > 12) {
      SInt32 id = mPlayList.PlayOrderToTrackID(1);
      mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &id);
    }
    // Clearing the history limits how many old states are held during a long run. The next undo
    // then finds only steps made after this point.
    if (mHistory.CountUndoRedoActions() > 20) mHistory.DoClearUndoRedoHistory();
  }
}

}  // namespace
}  // namespace tph::test
