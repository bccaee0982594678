// The track and track-item bases: render buffer sets, the insertion point, an item's range over a real
// file, its IDs, its project record and the fade record's bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "PlayList/CAudioTrack.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CAudioTrackItemFadePrms.h"
#include "PlayListTestSupport.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "System/ByteOrder.h"

namespace tph::test {
namespace {

using namespace platform::byteorder;
using cftest::Make;
using cftest::UTF8;

// The casts narrow the codes to the 16-bit type of the results they are compared with.
constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);

// A fixed count gives the insertion point an upper limit without real items: with 3 items the last
// place is 4, behind the third.
class ThreeItemTrack : public CAudioTrack {
public:
  UInt32 GetTracksCount() override { return 3; }
};

TEST(AudioBufferUser, AllocatesZeroFilledSetsAndRefusesZeroSizes) {
  struct Case {
    UInt32 count, frames, channels;
    SInt16 result;
  };
  for (const Case& c : {Case{2, 0, 2, kResultSetUpFailed}, Case{0, 1024, 2, kResultSetUpFailed},
                        Case{2, 1024, 0, kResultSetUpFailed}, Case{2, 1024, 2, 0}}) {
    ThreeItemTrack user;
    // The user already holds buffers here, so a refused request has something to lose. All sizes
    // then read 0 and the set pointer is null: a refusal does not leave the old buffers in place.
    ASSERT_EQ(user.AllocateAudioBuffers(4, 16, 1), 0);  // replaced, or freed by the refusal
    EXPECT_EQ(user.AllocateAudioBuffers(c.count, c.frames, c.channels), c.result) << c.count << " " << c.frames;
    if (c.result != 0) {
      // The values are unsigned, so for sizes this small a sum of 0 means that all three are 0.
      EXPECT_EQ(user.GetAudioBufferSetsCount() + user.GetAudioBufferFrames() + user.GetAudioBufferChannels(), 0u);
      EXPECT_EQ(user.GetAudioBufferSet(0), nullptr);
      continue;
    }
    EXPECT_EQ(user.GetAudioBufferSetsCount(), 2u);
    EXPECT_EQ(user.GetAudioBufferFrames(), 1024u);
    EXPECT_EQ(user.GetAudioBufferChannels(), 2u);
    for (UInt32 s = 0; s < 2; ++s)
      for (UInt32 ch = 0; ch < 2; ++ch)
        for (UInt32 i = 0; i < 1024; ++i) ASSERT_EQ(user.GetAudioBufferSet(s)[ch][i], 0.0f);
  }
}

TEST(AudioBufferUser, ClearsOneSetAndFreesOnce) {
  ThreeItemTrack user;
  ASSERT_EQ(user.AllocateAudioBuffers(2, 64, 2), 0);
  // The last sample of every channel is marked, so a clear that stops short of the end, skips a
  // channel or reaches into the other set is noticed.
  for (UInt32 s = 0; s < 2; ++s)
    for (UInt32 ch = 0; ch < 2; ++ch) user.GetAudioBufferSet(s)[ch][63] = 1.0f;
  // Sets count from 0, so index 2 is the first one outside a pair.
  EXPECT_EQ(user.ClearAudioBuffer(2), kResultBadValue);
  EXPECT_EQ(user.ClearAudioBuffer(1), 0);
  EXPECT_EQ(user.GetAudioBufferSet(1)[0][63], 0.0f);
  EXPECT_EQ(user.GetAudioBufferSet(1)[1][63], 0.0f);
  EXPECT_EQ(user.GetAudioBufferSet(0)[1][63], 1.0f);
  user.DeallocateAudioBuffers();
  // The second call finds nothing left to free; a pointer kept by the first would be freed twice.
  user.DeallocateAudioBuffers();
  EXPECT_EQ(user.ClearAudioBuffer(0), kResultBadValue);
  EXPECT_EQ(user.GetAudioBufferSetsCount(), 0u);
}

TEST(AudioTrack, InsertionPointStepsWithinTheItems) {
  struct Case {
    SInt32 from;
    SInt32 command;
    SInt32 to;
  };
  // Steps stop at the limits and still return 0: next from 3 gives 4, next from 4 stays at 4, and
  // previous from 0 stays at 0.
  for (const Case& c : {Case{3, kTrackCmd_NextInsertionID, 4}, Case{4, kTrackCmd_NextInsertionID, 4},
                        Case{0, kTrackCmd_PrevInsertionID, 0}, Case{2, kTrackCmd_PrevInsertionID, 1}}) {
    ThreeItemTrack track;
    track.SetInsertionID(c.from);
    EXPECT_EQ(track.DoCommand(c.command, nullptr), 0);
    EXPECT_EQ(track.GetInsertionID(), c.to) << c.from << " " << c.command;
  }
  ThreeItemTrack track;
  SInt32 id = 2;
  EXPECT_EQ(track.DoCommand(kTrackCmd_SetInsertionID, &id), 0);
  // A null parameter is accepted and ignored, so the ID set just before must survive it.
  EXPECT_EQ(track.DoCommand(kTrackCmd_SetInsertionID, nullptr), 0);
  EXPECT_EQ(track.GetInsertionID(), 2);
}

class TrackItem : public PlayListSandbox {
protected:
  static constexpr UInt32 kFrames = 10000;
  void SetUp() override {
    PlayListSandbox::SetUp();
    mFile = MakeWave("home/item.wav", kFrames);
    ASSERT_EQ(mItem.Initialize(&mFile, 0, 1024), 0);
  }
  // The item keeps its file open, so it lets go of it before the sandbox is taken down.
  void TearDown() override {
    mItem.Dispose();
    PlayListSandbox::TearDown();
  }
  FSRef mFile;
  CAudioTrackItem mItem;
};

TEST_F(TrackItem, OpensItsFileForReadingOnlyAndTakesItsName) {
  ASSERT_NE(mItem.GetAudioFile(), nullptr);
  // Neither of the two writing bits may be set, as an item only reads its source.
  EXPECT_EQ(mItem.GetAudioFile()->GetProperties() & (CAudioFile::kSyncWriting | CAudioFile::kASyncWriting), 0);
  EXPECT_EQ(mItem.GetNumOfFrames(), kFrames);
  CFStringRef name = mItem.GetAudioTrackItemName();
  EXPECT_EQ(UTF8(name), "item.wav");
  // The name getter hands over a reference that the caller has to release.
  CFRelease(name);
  // A newly initialised item covers nothing: start 0 and length 0, although its file has 10000
  // frames. A range has to be set before the item spans any audio.
  EXPECT_EQ(mItem.GetAudioTrackItemStartFrame() + mItem.GetAudioTrackItemLength(), 0u);
}

TEST_F(TrackItem, RefusesMissingAndIrregularFiles) {
  CAudioTrackItem item;
  EXPECT_EQ(item.Initialize(nullptr, 0, 1024), kNil);
  // Opening a FIFO for reading normally blocks until a writer appears, so the item must turn it
  // down by its kind; the .wav name alone would let it through.
  ASSERT_EQ(::mkfifo(Path("home/pipe.wav").c_str(), 0600), 0);
  FSRef pipe = Ref("home/pipe.wav");
  EXPECT_EQ(item.Initialize(&pipe, 0, 1024), kResultBadValue);
  EXPECT_EQ(item.GetAudioFile(), nullptr);
  EXPECT_FALSE(item.IsInitialized());
}

TEST_F(TrackItem, LocationStaysInsideTheFile) {
  struct Case {
    UInt32 start, length;
    SInt16 result;
  };
  // Start 10000 with length 0 is allowed, as an empty range at the very end. 9990 plus 11 passes
  // the end by one frame. In the fourth case 100 plus 4294967245 wraps to 49 in 32 bits, so a
  // check on the plain sum would take it for a range inside the file.
  for (const Case& c : {Case{kFrames, 0, 0}, Case{kFrames - 10, 11, kResultBadValue}, Case{kFrames + 1, 0, kResultBadValue},
                        Case{100, std::numeric_limits<UInt32>::max() - 50, kResultBadValue}, Case{100, 900, 0}}) {
    // A known range is set before each case, so a refused command can be seen to leave both values
    // as they were.
    ASSERT_EQ(mItem.DoSetItemLocation(5, 5), 0);
    UInt32 range[2] = {c.start, c.length};
    EXPECT_EQ(mItem.DoCommand(kItemCmd_SetLocation, range), c.result) << c.start << " " << c.length;
    const bool taken = c.result == 0;
    EXPECT_EQ(mItem.GetAudioTrackItemStartFrame(), taken ? c.start : 5u);
    EXPECT_EQ(mItem.GetAudioTrackItemLength(), taken ? c.length : 5u);
  }
  ASSERT_EQ(mItem.DoSetItemLocation(9000, 100), 0);
  // Setting only the length cuts it instead of refusing: from 9000 there is room for 1000 of the
  // 5000 frames, and the result is still 0.
  EXPECT_EQ(mItem.DoSetItemLength(5000), 0);
  EXPECT_EQ(mItem.GetAudioTrackItemEndFrame(), kFrames);
}

TEST_F(TrackItem, TrimsMoveOneEndByWhatThereIsRoomFor) {
  struct Case {
    SInt32 command;
    UInt32 start, length;
    SInt32 frames;
    UInt32 newStart, newLength;
    SInt32 moved;
  };
  // A positive count moves an end later, a negative one earlier, and the other end stays put.
  // Trimming the start of 40..140 by -100 finds just 40 frames before it, giving start 0 and
  // length 140. Trimming the end of 1000..9800 by 1000 stops at the file's end after 200. Trimming
  // inwards stops when the length reaches 0.
  for (const Case& c : {Case{kItemCmd_TrimStart, 40, 100, -100, 0, 140, -40},
                        Case{kItemCmd_TrimStart, 40, 300, 1000, 340, 0, 300},
                        Case{kItemCmd_TrimStart, 40, 300, 10, 50, 290, 10},
                        Case{kItemCmd_TrimEnd, 1000, kFrames - 1200, 1000, 1000, kFrames - 1000, 200},
                        Case{kItemCmd_TrimEnd, 1000, 300, -1000, 1000, 0, -300},
                        Case{kItemCmd_TrimEnd, 1000, 300, 0, 1000, 300, 0}}) {
    ASSERT_EQ(mItem.DoSetItemLocation(c.start, c.length), 0);
    // The command writes the frames really moved back through its parameter, so it gets a copy and
    // not the constant case.
    SInt32 frames = c.frames;
    EXPECT_EQ(mItem.DoCommand(c.command, &frames), 0);
    EXPECT_EQ(frames, c.moved) << c.command << " " << c.frames;
    EXPECT_EQ(mItem.GetAudioTrackItemStartFrame(), c.newStart) << c.command << " " << c.frames;
    EXPECT_EQ(mItem.GetAudioTrackItemLength(), c.newLength) << c.command << " " << c.frames;
  }
}

TEST_F(TrackItem, StopReturnsToTheStartFrame) {
  ASSERT_EQ(mItem.DoSetItemLocation(2500, 1000), 0);
  ASSERT_EQ(mItem.DoGoTo(3000), 0);
  EXPECT_EQ(mItem.DoStop(), 0);
  // Stop goes back to the item's own start, not to frame 0 of the file. The position is counted
  // from the file's start, hence 2500.
  EXPECT_EQ(mItem.GetCurrentRelativePosition(), 2500u);
}

TEST_F(TrackItem, WithoutFadesAnswersNotImplementedOrNeutral) {
  CAudioTrackItemFadePrms fade;
  fade.SetFadeLength(100);
  // The base item has no fades: a real fade is answered with "not implemented", while a null one
  // is accepted with 0. The getter leaves the caller's record alone, so the length of 100 set
  // above is still there. A maximum length of 0 and an exponent of 1 are the neutral answers.
  EXPECT_EQ(mItem.DoCommand(kItemCmd_SetFade, &fade), kResultNotImplemented);
  EXPECT_EQ(mItem.DoCommand(kItemCmd_SetFade, nullptr), 0);
  EXPECT_EQ(mItem.GetItemFade(0, &fade), kResultNotImplemented);
  EXPECT_EQ(fade.GetFadeLength(), 100u);
  EXPECT_EQ(mItem.GetItemFadeMaxLength(0), 0u);
  EXPECT_EQ(mItem.GetItemFadeCurveExp(1), 1.0f);
}

TEST(TrackItemIDs, CountOnAndSkipPastIDsReadBack) {
  CAudioTrackItem first;
  CAudioTrackItem second;
  EXPECT_GE(first.GetAudioTrackItemID(), 1);
  // The counter is shared by all items, so this holds only while nothing else creates an item
  // between the two declarations.
  EXPECT_EQ(second.GetAudioTrackItemID(), first.GetAudioTrackItemID() + 1);

  // A record carrying a later ID than any made so far: the next item comes after it.
  const SInt32 stored = CAudioTrackItem::GetNextItemID() + 50;
  TestMemoryStream stream;
  CAudioTrackItem writer;
  UInt8 record[4];
  ASSERT_EQ(writer.WriteProjectData(&stream, nullptr), 0);
  StoreBE32(record, UInt32(stored));
  // The ID takes four big-endian bytes starting 13 before the end of the record. It is overwritten
  // in place, so a change to the fields from the ID on must change this offset too.
  const SInt64 idAt = stream.GetMarker() - 13;
  stream.SetMarker(idAt, streamFrom_Start);
  stream.WriteBlock(record, 4);
  stream.SetMarker(0, streamFrom_Start);
  // The reader receives an ID of its own when constructed and gives it up for the stored one.
  // Reading must also push the shared counter past that ID, or an item made later could end up
  // with the same one.
  CAudioTrackItem reader;
  ASSERT_EQ(reader.ReadProjectData(&stream, nullptr), 0);
  EXPECT_EQ(reader.GetAudioTrackItemID(), stored);
  CAudioTrackItem later;
  EXPECT_GT(later.GetAudioTrackItemID(), stored);
}

CFStringRef MakeCF(const std::string& inUTF8) { return Make(inUTF8.c_str()); }

// An item whose range is set without a file, as a record reader finds it.
class PlacedItem : public CAudioTrackItem {
public:
  // This stores the range directly, as DoSetItemLocation checks against the file, and there is
  // none here.
  void Place(UInt32 inStart, UInt32 inLength) { StoreItemLocation(inStart, inLength); }
};

TEST(TrackItemRecord, RoundTripsNameIDRangeAndSelectionButNotTheComment) {
  PlacedItem writer;
  CFStringRef name = MakeCF("Caf\xC3\xA9 \xE6\x97\xA5");
  CFStringRef comment = MakeCF("written");
  // The command takes a plain void pointer, so the string's const has to be cast away in a second
  // step.
  ASSERT_EQ(writer.DoCommand(kItemCmd_SetName, const_cast<void*>(static_cast<const void*>(name))), 0);
  ASSERT_EQ(writer.DoSetAudioTrackItemComment(comment), 0);
  writer.Place(120, 480);
  writer.SetItemSelected(1);
  TestMemoryStream stream;
  UInt32 written = 0;
  ASSERT_EQ(writer.WriteProjectData(&stream, &written), 0);
  // The count reported by the writer must match the bytes in the stream, and the reader must
  // report the same; otherwise whatever follows the record would be read from the wrong place.
  EXPECT_EQ(written, UInt32(stream.GetLength()));

  CAudioTrackItem reader;
  stream.SetMarker(0, streamFrom_Start);
  UInt32 read = 0;
  ASSERT_EQ(reader.ReadProjectData(&stream, &read), 0);
  EXPECT_EQ(read, written);
  CFStringRef readName = reader.GetAudioTrackItemName();
  CFStringRef readComment = reader.GetAudioTrackItemComment();
  EXPECT_EQ(UTF8(readName), "Caf\xC3\xA9 \xE6\x97\xA5");
  // The comment was set on the writer, yet it comes back empty because the record does not carry
  // it.
  EXPECT_EQ(UTF8(readComment), "");
  EXPECT_EQ(reader.GetAudioTrackItemID(), writer.GetAudioTrackItemID());
  EXPECT_EQ(reader.GetAudioTrackItemStartFrame(), 120u);
  EXPECT_EQ(reader.GetAudioTrackItemLength(), 480u);
  EXPECT_TRUE(reader.IsItemSelected());
  for (CFStringRef s : {name, comment, readName, readComment}) CFRelease(s);
  EXPECT_EQ(reader.ReadProjectData(nullptr, nullptr), kResultBadValue);
}

// The program's 8-bit text encoding writes UTF-8: 86 three-byte characters take 258 bytes.
TEST(TrackItemRecord, NamesBeyond255BytesFailTheWrite) {
  std::string wide;
  for (int i = 0; i < 86; ++i) wide += "\xE6\x97\xA5";
  // The limit is on bytes, not characters: 256 letters fail, and so do 86 characters that encode
  // to 258 bytes. Setting such a name succeeds; the failure comes when the record is written.
  for (const std::string& text : {std::string(256, 'a'), wide}) {
    CAudioTrackItem item;
    CFStringRef name = MakeCF(text);
    ASSERT_EQ(item.DoSetAudioTrackItemName(name), 0);
    TestMemoryStream stream;
    EXPECT_EQ(item.WriteProjectData(&stream, nullptr), kAssert) << text.size();
    CFRelease(name);
  }
}

ByteString RecordOf(CAudioTrackItemFadePrms& inFade) {
  TestMemoryStream stream;
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  EXPECT_EQ(inFade.WriteInternalDataToStream(&stream), 0);
  ByteString bytes(size_t(stream.GetLength()));
  // Writing leaves the marker at the end, so it goes back to the start before the bytes are read.
  stream.SetMarker(0, streamFrom_Start);
  stream.ReadSome(bytes.data(), SInt32(bytes.size()));
  return bytes;
}

TEST(FadeRecord, IsWrittenFieldByField) {
  CAudioTrackItemFadePrms fade;
  fade.SetFadeID(1);
  fade.SetFadeLength(4410);
  EnvelopeFadePrms curve{};
  curve.kind = kEnvFadeByExponent;
  curve.exponent = 0.25;
  ASSERT_EQ(fade.SetFadeCurve(&curve), 0);
  ByteString bytes = RecordOf(fade);
  ASSERT_EQ(bytes.size(), size_t(kFadeRecordLength));
  // The fade's ID and length are big-endian (4410 is 0x113A), while the curve's fields from byte 8
  // on are little-endian. A reader that used one order throughout would get half of them wrong.
  EXPECT_EQ(ByteString(bytes.begin(), bytes.begin() + 12), (ByteString{0, 0, 0, 1, 0, 0, 0x11, 0x3A, 2, 0, 0, 0}));
  EXPECT_EQ(LoadLEFloat64(bytes.data() + 12), 0.25);

  curve = EnvelopeFadePrms{};
  curve.kind = kEnvFadeByControlPoints;
  curve.controlPoints.count = 2;
  curve.controlPoints.x[0] = 0.125;
  curve.controlPoints.y[63] = 0.75;
  ASSERT_EQ(fade.SetFadeCurve(&curve), 0);
  bytes = RecordOf(fade);
  // The count sits at byte 12, where the exponent was, so the kind decides how these bytes are
  // read. The 64 x values run from 16 to 528 and the y values follow; y[63] lies at 1032.
  EXPECT_EQ(LoadLE32(bytes.data() + 12), 2u);
  EXPECT_EQ(LoadLEFloat64(bytes.data() + 16), 0.125);
  EXPECT_EQ(LoadLEFloat64(bytes.data() + 528 + 63 * 8), 0.75);

  TestMemoryStream stream(bytes);
  CAudioTrackItemFadePrms back;
  ASSERT_EQ(back.ReadInternalDataFromStream(&stream), 0);
  EnvelopeFadePrms read{};
  ASSERT_EQ(back.GetFadeCurve(&read), 0);
  EXPECT_EQ(back.GetFadeID(), 1);
  EXPECT_EQ(back.GetFadeLength(), 4410u);
  EXPECT_EQ(read.kind, kEnvFadeByControlPoints);
  EXPECT_EQ(read.controlPoints.count, 2);
  EXPECT_EQ(read.controlPoints.x[0], 0.125);
  EXPECT_EQ(read.controlPoints.y[63], 0.75);
}

TEST(FadeRecord, RefusesBadRecordsAndKeepsWhatItHeld) {
  CAudioTrackItemFadePrms source;
  EnvelopeFadePrms curve{};
  curve.kind = kEnvFadeByControlPoints;
  curve.controlPoints.count = 64;
  source.SetFadeCurve(&curve);
  source.SetFadeLength(77);
  ByteString tooMany = RecordOf(source);
  // 64 is the most points the arrays hold. The 65 is written straight into the record, past
  // SetFadeCurve, as a damaged file would present it.
  StoreLE32(tooMany.data() + 12, 65);
  ByteString shortRecord = RecordOf(source);
  // A cut at 1000 bytes falls among the y values, so the ID, the length and the count are all
  // still readable and only the tail is missing.
  shortRecord.resize(1000);
  for (const ByteString& bytes : {tooMany, shortRecord}) {
    TestMemoryStream stream(bytes);
    CAudioTrackItemFadePrms fade;
    fade.SetFadeLength(5);
    EXPECT_EQ(fade.ReadInternalDataFromStream(&stream), kResultBadValue) << bytes.size();
    // The length comes before the curve in the record. A reader that stored fields as it met them
    // would hold 77 by the time it found the fault; the 5 shows that nothing is taken over until
    // the whole record has been accepted.
    EXPECT_EQ(fade.GetFadeLength(), 5u);
  }
  CAudioTrackItemFadePrms fade;
  // A null stream gives the nil-pointer code here, while the item's ReadProjectData answers the
  // same case with kResultBadValue.
  EXPECT_EQ(fade.ReadInternalDataFromStream(nullptr), kNil);
  EXPECT_EQ(fade.WriteInternalDataToStream(nullptr), kNil);
  EXPECT_EQ(fade.GetFadeCurve(nullptr), kNil);
  EXPECT_EQ(fade.SetFadeCurve(nullptr), kNil);
}

}  // namespace
}  // namespace tph::test
