// Event records: parameters keep the bytes written; reads follow the platform's size and type rules.
#include <gtest/gtest.h>

#include <cstring>

#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"

namespace {

// Stores bytes in an event under a four-character name and reads them back, checking status, size,
// type and content each time. A read finds the parameter by name first, then needs the stored type
// or the wild card, and only then copies. The tests share one fixture: each gets a fresh event of
// class 'test' and kind 7, released afterwards, so a test releases only the further events and
// copies it makes itself. Calls that later reads build on are asserted, which ends the test at the
// first one that fails.
class EventParameterTest : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running, so no test works on an event that was
  // not created.
  void SetUp() override { ASSERT_EQ(CreateEvent(nullptr, 'test', 7, 0, kEventAttributeNone, &mEvent), noErr); }
  void TearDown() override { ReleaseEvent(mEvent); }

  EventRef mEvent = nullptr;
};

TEST_F(EventParameterTest, ClassKindAndTime) {
  EXPECT_EQ(GetEventClass(mEvent), static_cast<UInt32>('test'));
  EXPECT_EQ(GetEventKind(mEvent), 7u);
  EXPECT_GT(GetEventTime(mEvent), 0.0);  // 0 at creation means now

  EventRef timed = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 12.5, 0, &timed), noErr);
  // 12.5 has an exact binary form, so plain equality holds if the time is stored unchanged.
  EXPECT_EQ(GetEventTime(timed), 12.5);
  ReleaseEvent(timed);
}

TEST_F(EventParameterTest, ReadCopiesAtMostTheBufferAndReportsTheStoredSize) {
  const char text[] = "ABCDEFGH";  // 8 bytes and a zero
  // The type is only a label: the text starts with 'A', not with a length byte. The 9 bytes
  // include the closing zero.
  ASSERT_EQ(SetEventParameter(mEvent, 'A002', typePascalString, 9, text), noErr);

  // What the call is told the buffer holds, and what should arrive: the smaller of that and the
  // stored 9. So 4 gives 4, and 256 gives 9.
  struct Case {
    ByteCount buffer;
    ByteCount copied;
  } cases[] = {{0, 0}, {4, 4}, {9, 9}, {256, 9}};
  for (const Case& c : cases) {
    char out[256];
    // '#' does not occur in the text, so the byte just after the copied ones shows whether the
    // call wrote too far.
    std::memset(out, '#', sizeof(out));
    EventParamType type = 0;
    ByteCount size = 0;
    ASSERT_EQ(GetEventParameter(mEvent, 'A002', typePascalString, &type, c.buffer, &size, out), noErr);
    // A short buffer is no error: with 4 the call still returns noErr and reports 9, so a caller
    // learns of the cut only by comparing the size with its buffer.
    EXPECT_EQ(size, 9u) << "buffer " << c.buffer;
    EXPECT_EQ(type, static_cast<EventParamType>(typePascalString));
    EXPECT_EQ(std::memcmp(out, text, c.copied), 0) << "buffer " << c.buffer;
    EXPECT_EQ(out[c.copied], '#') << "wrote past " << c.copied << " bytes";
  }
}

TEST_F(EventParameterTest, SizeAloneCanBeAsked) {
  const SInt32 value = 42;
  ASSERT_EQ(SetEventParameter(mEvent, 'A001', typeSInt32, sizeof(value), &value), noErr);
  ByteCount size = 0;
  // With no buffer and a size of 0 the call only reports the length, here 4, so a caller can
  // allocate before it reads.
  EXPECT_EQ(GetEventParameter(mEvent, 'A001', typeSInt32, nullptr, 0, &size, nullptr), noErr);
  EXPECT_EQ(size, sizeof(value));
}

TEST_F(EventParameterTest, BytesRoundTripAsWrittenWhateverTheTypeSuggests) {
  // A 'doub' parameter holding 4 bytes, and a 'long' parameter holding 256: kept as written.
  const float single = 0.25f;
  ASSERT_EQ(SetEventParameter(mEvent, 'B002', typeIEEE64BitFloatingPoint, sizeof(single), &single), noErr);
  UInt8 block[256];
  // Each byte equals its index, so a lost or shifted byte shows up in the comparison.
  for (int i = 0; i < 256; ++i) block[i] = static_cast<UInt8>(i);
  ASSERT_EQ(SetEventParameter(mEvent, 'C001', typeSInt32, sizeof(block), block), noErr);

  float readSingle = 0;
  ByteCount size = 0;
  // Eight bytes are offered, as the type suggests, but readSingle has room for 4. The copy stops
  // at the stored 4, with no widening to a double.
  ASSERT_EQ(GetEventParameter(mEvent, 'B002', typeIEEE64BitFloatingPoint, nullptr, sizeof(double), &size,
                              &readSingle),
            noErr);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(readSingle, 0.25f);

  UInt8 readBlock[256] = {};
  ASSERT_EQ(GetEventParameter(mEvent, 'C001', typeSInt32, nullptr, sizeof(readBlock), &size, readBlock), noErr);
  EXPECT_EQ(size, 256u);
  EXPECT_EQ(std::memcmp(block, readBlock, sizeof(block)), 0);
}

TEST_F(EventParameterTest, WildCardTakesAnyTypeAndReportsTheStoredOne) {
  const UInt32 modifiers = 0x0900;
  ASSERT_EQ(SetEventParameter(mEvent, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers), noErr);
  UInt32 read = 0;
  EventParamType type = 0;
  // The wild card skips the type comparison, so the returned type is how the caller learns what it
  // got. The size pointer may be null when the length is of no interest.
  EXPECT_EQ(GetEventParameter(mEvent, kEventParamKeyModifiers, typeWildCard, &type, sizeof(read), nullptr, &read),
            noErr);
  EXPECT_EQ(type, static_cast<EventParamType>(typeUInt32));
  EXPECT_EQ(read, modifiers);
}

TEST_F(EventParameterTest, WrongTypeAndMissingParameterLeaveTheBufferAlone) {
  const UInt32 value = 5;
  ASSERT_EQ(SetEventParameter(mEvent, 'valu', typeUInt32, sizeof(value), &value), noErr);
  // 99 and 77 are marks: a failed read must leave both the buffer and the size as they were.
  UInt32 read = 99;
  ByteCount size = 77;
  // Signed and unsigned have the same width, yet the read is refused: types are compared, not
  // converted.
  EXPECT_EQ(GetEventParameter(mEvent, 'valu', typeSInt32, nullptr, sizeof(read), &size, &read), errAECoercionFail);
  EXPECT_EQ(GetEventParameter(mEvent, 'none', typeUInt32, nullptr, sizeof(read), &size, &read),
            eventParameterNotFoundErr);
  // The wild card loosens the type only; the name must still exist.
  EXPECT_EQ(GetEventParameter(mEvent, 'none', typeWildCard, nullptr, sizeof(read), &size, &read),
            eventParameterNotFoundErr);
  EXPECT_EQ(read, 99u);
  EXPECT_EQ(size, 77u);
}

TEST_F(EventParameterTest, SettingAgainReplacesTypeAndBytes) {
  const UInt32 first = 1;
  const UInt16 second = 2;
  ASSERT_EQ(SetEventParameter(mEvent, 'valu', typeUInt32, sizeof(first), &first), noErr);
  ASSERT_EQ(SetEventParameter(mEvent, 'valu', typeUInt16, sizeof(second), &second), noErr);
  ByteCount size = 0;
  UInt16 read = 0;
  // The first type is gone with its bytes. The type is refused before any copying, so the 4
  // offered here never reach the 2-byte variable.
  EXPECT_EQ(GetEventParameter(mEvent, 'valu', typeUInt32, nullptr, 4, &size, &read), errAECoercionFail);
  EXPECT_EQ(GetEventParameter(mEvent, 'valu', typeUInt16, nullptr, sizeof(read), &size, &read), noErr);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(read, 2);

  // Two sets under one name leave one parameter: the first removal takes it and the second finds
  // nothing.
  EXPECT_EQ(RemoveEventParameter(mEvent, 'valu'), noErr);
  EXPECT_EQ(RemoveEventParameter(mEvent, 'valu'), eventParameterNotFoundErr);
}

TEST_F(EventParameterTest, NullArgumentsAreRefused) {
  UInt32 value = 0;
  EXPECT_EQ(SetEventParameter(nullptr, 'valu', typeUInt32, 4, &value), paramErr);
  // Null data is refused because the size is 4; the next call passes null with size 0 and is
  // accepted.
  EXPECT_EQ(SetEventParameter(mEvent, 'valu', typeUInt32, 4, nullptr), paramErr);
  EXPECT_EQ(SetEventParameter(mEvent, 'empt', typeVoidPtr, 0, nullptr), noErr);  // an empty parameter
  EXPECT_EQ(GetEventParameter(nullptr, 'valu', typeUInt32, nullptr, 4, nullptr, &value), paramErr);
  EXPECT_EQ(CreateEvent(nullptr, 'test', 1, 0, 0, nullptr), paramErr);
}

TEST_F(EventParameterTest, CopyIsIndependentAndRetainCountsFollowRetainAndRelease) {
  const UInt32 value = 3;
  ASSERT_EQ(SetEventParameter(mEvent, 'valu', typeUInt32, sizeof(value), &value), noErr);
  EventRef copy = CopyEvent(mEvent);
  ASSERT_NE(copy, nullptr);
  const UInt32 changed = 4;
  // Changes the original after the copy was made; a copy that shared its bytes would now read 4
  // instead of 3.
  ASSERT_EQ(SetEventParameter(mEvent, 'valu', typeUInt32, sizeof(changed), &changed), noErr);
  UInt32 read = 0;
  ASSERT_EQ(GetEventParameter(copy, 'valu', typeUInt32, nullptr, sizeof(read), nullptr, &read), noErr);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(GetEventClass(copy), GetEventClass(mEvent));
  EXPECT_EQ(GetEventTime(copy), GetEventTime(mEvent));

  // The copy starts with one reference of its own. Retaining makes it 2, the first release brings
  // it back to 1, and the last release gives up the reference from CopyEvent.
  EXPECT_EQ(GetEventRetainCount(copy), 1u);
  EXPECT_EQ(RetainEvent(copy), copy);
  EXPECT_EQ(GetEventRetainCount(copy), 2u);
  ReleaseEvent(copy);
  EXPECT_EQ(GetEventRetainCount(copy), 1u);
  ReleaseEvent(copy);
}

// Short bytes are held in the parameter, long ones apart: setting one size after another on the same name,
// and a copy of the event, give back exactly the bytes last written.
TEST_F(EventParameterTest, ShortAndLongBytesReplaceEachOtherAndCopyWithTheEvent) {
  UInt8 block[301];  // written from its second byte: no bytes are assumed aligned
  // Steps of 7 modulo 256 repeat only after 256 bytes (8, 15, 22 from the second byte on), so
  // bytes read from a wrong offset nearby do not match.
  for (size_t i = 0; i < sizeof(block); ++i) block[i] = static_cast<UInt8>(i * 7 + 1);
  const UInt32 other = 0xA5A5A5A5;
  ASSERT_EQ(SetEventParameter(mEvent, 'othr', typeUInt32, sizeof(other), &other), noErr);
  // The sizes climb to 300, then fall to 8 and 0, so long bytes replace short ones and short ones
  // replace long ones under the same name.
  for (const ByteCount written : {ByteCount(4), ByteCount(32), ByteCount(33), ByteCount(300), ByteCount(8), ByteCount(0)}) {
    SCOPED_TRACE(written);
    ASSERT_EQ(SetEventParameter(mEvent, 'blok', 'blkT', written, block + 1), noErr);
    // Copied anew in each round, so the copy is tested with the bytes at each size.
    EventRef copy = CopyEvent(mEvent);
    ASSERT_NE(copy, nullptr);
    for (EventRef event : {mEvent, copy}) {
      UInt8 read[300];
      std::memset(read, 0, sizeof(read));
      // 99 is none of the written sizes, so even the 0 of the last round must have been reported
      // by the call. There the comparison of bytes checks nothing and the size carries the test.
      ByteCount size = 99;
      ASSERT_EQ(GetEventParameter(event, 'blok', 'blkT', nullptr, sizeof(read), &size, read), noErr);
      EXPECT_EQ(size, written);
      EXPECT_EQ(std::memcmp(read, block + 1, written), 0);
      UInt32 readOther = 0;
      ASSERT_EQ(GetEventParameter(event, 'othr', typeUInt32, nullptr, sizeof(readOther), nullptr, &readOther), noErr);
      EXPECT_EQ(readOther, other) << "the other parameter untouched";
    }
    ReleaseEvent(copy);
  }
}

// Past the few parameters an event holds in itself: twelve names, some removed from the front, the middle and
// the end, some set again, each read back with its own bytes in the event and in its copy, and a removed one
// gone.
TEST_F(EventParameterTest, ManyParametersSurviveRemovalsAndCopies) {
  constexpr UInt32 kCount = 12;
  // Adds the index to the last character of the name: 3 gives 'pa03', 10 gives 'pa0:' and 11 gives
  // 'pa0;'. The names stay distinct past 9.
  const auto name = [](UInt32 inIndex) { return EventParamName('pa00' + inIndex); };
  for (UInt32 i = 0; i < kCount; ++i) {
    const UInt32 value = 1000 + i;
    ASSERT_EQ(SetEventParameter(mEvent, name(i), typeUInt32, sizeof(value), &value), noErr);
  }
  const UInt32 removed[] = {0, 5, 11, 8};
  for (UInt32 i : removed) EXPECT_EQ(RemoveEventParameter(mEvent, name(i)), noErr);
  EXPECT_EQ(RemoveEventParameter(mEvent, name(5)), eventParameterNotFoundErr);
  const UInt32 again = 77;
  // Index 5 was removed, so this adds it again, while index 3 still exists and is replaced. Both
  // change to typeSInt32, which tells them from the parameters left alone.
  ASSERT_EQ(SetEventParameter(mEvent, name(5), typeSInt32, sizeof(again), &again), noErr);
  ASSERT_EQ(SetEventParameter(mEvent, name(3), typeSInt32, sizeof(again), &again), noErr);
  EventRef copy = CopyEvent(mEvent);
  ASSERT_NE(copy, nullptr);
  for (EventRef event : {mEvent, copy}) {
    for (UInt32 i = 0; i < kCount; ++i) {
      SCOPED_TRACE(i);
      UInt32 read = 0;
      EventParamType type = 0;
      // The wild card lets one read serve both types; the reported type then shows which set call
      // the bytes came from.
      const OSStatus status = GetEventParameter(event, name(i), typeWildCard, &type, sizeof(read), nullptr, &read);
      // Index 5 is left out here although it was removed, because it was set again afterwards.
      if (i == 0 || i == 11 || i == 8) {
        EXPECT_EQ(status, eventParameterNotFoundErr);
      } else if (i == 3 || i == 5) {
        EXPECT_EQ(status, noErr);
        EXPECT_EQ(type, EventParamType(typeSInt32));
        EXPECT_EQ(read, again);
      } else {
        EXPECT_EQ(status, noErr);
        EXPECT_EQ(type, EventParamType(typeUInt32));
        // Each value carries its index, 1004 for index 4, so parameters mixed up by a removal
        // would be noticed.
        EXPECT_EQ(read, 1000 + i);
      }
    }
  }
  ReleaseEvent(copy);
}

}  // namespace
