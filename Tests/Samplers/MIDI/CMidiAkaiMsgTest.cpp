// The Akai messages byte for byte: words, names, the sample header, the requests and commands of every
// group, the sample-data request, and every unpacker of the reply table on hand-built replies (templates,
// record offsets, counts), with the replies that do not hold together.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Samplers/MIDI/CMidiAkaiMsg.h"

namespace tph::test {
namespace {

using Bytes = std::vector<UInt8>;

// F0 47 00 function 48, the body, F7.
Bytes Reply(UInt8 inFunction, const Bytes& inBody) {
  // The header takes five bytes, so byte n of the body sits at position 5 + n of the reply. The
  // record starts and offsets in the tests below are counted that way.
  Bytes reply = {0xF0, 0x47, 0x00, inFunction, 0x48};
  reply.insert(reply.end(), inBody.begin(), inBody.end());
  reply.push_back(0xF7);
  return reply;
}

// Each byte becomes two, low half first: 0xA5 is sent as 05 0A. No sent byte exceeds 0x0F, so none
// can be taken for a MIDI status byte such as F7.
void Nibbles(Bytes& ioBytes, const Bytes& inData) {
  for (UInt8 b : inData) {
    ioBytes.push_back(b & 0x0F);
    ioBytes.push_back(b >> 4);
  }
}

UInt16 Host16(const UInt8* inBytes) {
  UInt16 value;
  // Copying avoids an unaligned read, as the numbers can sit at odd positions. Unpacked replies
  // hold their numbers in the machine's own order.
  std::memcpy(&value, inBytes, 2);
  return value;
}

UInt32 Host32(const UInt8* inBytes) {
  UInt32 value;
  std::memcpy(&value, inBytes, 4);
  return value;
}

UInt32 LE(const UInt8* inBytes, int inCount) {
  UInt32 value = 0;
  // Bytes are taken from the last to the first, so the result does not depend on the machine's
  // order: 2C 01 gives 0x012C, or 300.
  for (int i = inCount - 1; i >= 0; --i) value = (value << 8) | inBytes[i];
  return value;
}

// Dispatches a reply in a buffer of its own size (the sanitizers watch every byte past it).
struct Dispatched {
  SInt16 result;
  UInt32 length;
  Bytes bytes;
};
// The reply is taken by value because it is unpacked in place, over the bytes that arrived. The
// length goes in as the reply's size and comes back as the size of the unpacked data, while the
// returned vector keeps its old size.
Dispatched Dispatch(CMidiAkaiMsg& ioMessage, Bytes inReply) {
  UInt32 length = UInt32(inReply.size());
  const SInt16 result = ioMessage.MIDIDispatchReply(inReply.data(), &length);
  return {result, length, std::move(inReply)};
}

TEST(CMidiAkaiMsgTest, WordsNamesAndNibbles) {
  CMidiAkaiMsg message;
  UInt8 buffer[16] = {};
  // Words are split into 7-bit halves, low half first: 300 is 2 * 128 + 44, so 2C 02. The result
  // is the next free position, 3 + 2.
  EXPECT_EQ(message.SetWord(buffer, 3, 300), 5u);
  EXPECT_EQ(buffer[3], 0x2C);
  EXPECT_EQ(buffer[4], 0x02);

  char name[12];
  std::memcpy(name, "kick_1      ", 12);
  message.ConvertASCIIName(name);
  // The codes are 0 to 9 for the digits, 10 for a space and 11 to 36 for the letters, so K is 11 +
  // 10 = 21. Small letters share the codes of capitals, and a character outside the set, such as
  // the underscore, becomes a space.
  const UInt8 expected[12] = {21, 19, 13, 21, 10, 1, 10, 10, 10, 10, 10, 10};
  EXPECT_EQ(std::memcmp(name, expected, 12), 0);
  std::memcpy(name, "#+-.az09 \x01\xFF" "Z", 12);
  message.ConvertASCIIName(name);
  // The four signs take 37 to 40. The control byte and 0xFF both turn into 10, so characters with
  // the high bit set must not be used as a negative index.
  const UInt8 symbols[12] = {37, 38, 39, 40, 11, 36, 0, 9, 10, 10, 10, 36};
  EXPECT_EQ(std::memcmp(name, symbols, 12), 0);

  const UInt8 data[2] = {0xA5, 0x3C};
  // Two bytes written from position 2 take four places, so the next free position is 6.
  EXPECT_EQ(message.Nibbleize(buffer, 2, data, 2), 6u);
  EXPECT_EQ(Bytes(buffer + 2, buffer + 6), (Bytes{0x05, 0x0A, 0x0C, 0x03}));
  buffer[6] = 0xF7;
  // The halves are read from position 2 up to the F7 and the joined bytes are written from the
  // start of the same buffer. Two are read for each one written, so the output does not overtake
  // the input.
  EXPECT_EQ(message.UNNibbleize(buffer, 2, 7), 2);
  EXPECT_EQ(buffer[0], 0xA5);
  EXPECT_EQ(buffer[1], 0x3C);
  // Without an F7 inside the length: no count, nothing read past it.
  UInt8 open[5] = {0, 0, 1, 2, 3};
  EXPECT_EQ(message.UNNibbleize(open, 2, 5), -1);
  EXPECT_EQ(CMidiAkaiMsg::AkaiCharacter(41), ' ');
  EXPECT_EQ(CMidiAkaiMsg::AkaiCharacter(127), ' ');
  EXPECT_EQ(CMidiAkaiMsg::AkaiCharacter(40), '.');
}

TEST(CMidiAkaiMsgTest, TheSampleHeaderWithAndWithoutALoop) {
  CMidiAkaiMsg message;
  UInt8 header[200];
  // The filler makes bytes that the builder leaves untouched visible. The zeros checked up to byte
  // 199 therefore prove that the whole header is written.
  std::memset(header, 0xEE, sizeof header);
  // The loop runs from 100 to 900: its end is stored at byte 38 and its length, 900 - 100 = 800,
  // at byte 44.
  message.BuildSampleHeader(header, 1000, 0, 1000, 100, 900, 44100, 60, "kick_1      ");
  EXPECT_EQ(header[0], 3);
  EXPECT_EQ(header[2], 60);
  EXPECT_EQ(header[3], 21);
  EXPECT_EQ(header[16], 1);
  EXPECT_EQ(header[19], 0);
  EXPECT_EQ(LE(&header[26], 4), 1000u);
  EXPECT_EQ(LE(&header[30], 4), 0u);
  EXPECT_EQ(LE(&header[34], 4), 1000u);
  EXPECT_EQ(LE(&header[38], 4), 900u);
  EXPECT_EQ(LE(&header[44], 4), 800u);
  EXPECT_EQ(LE(&header[48], 2), 9999u);
  EXPECT_EQ(LE(&header[138], 2), 44100u);
  for (size_t i = 140; i < 200; ++i) ASSERT_EQ(header[i], 0) << i;

  // With the start at 900 and the end at 100 there is no loop. The header still holds the values
  // of the build before, so the loop fields have to be cleared and not just skipped.
  message.BuildSampleHeader(header, 1000, 0, 1000, 900, 100, 44100, 60, "kick_1      ");
  EXPECT_EQ(header[16], 0);
  EXPECT_EQ(header[19], 2);
  EXPECT_EQ(LE(&header[38], 4), 0u);
  EXPECT_EQ(LE(&header[44], 4), 0u);
  EXPECT_EQ(LE(&header[48], 2), 0u);

  struct Rate {
    UInt16 rate;
    UInt8 bandwidth, valid;
  };
  // Byte 1 changes between 22050 and 22051. Byte 15 is 0x80 for exactly 22050 and 44100 among
  // these rates, so 22051 and 32000 get 0 there.
  for (const Rate& r : {Rate{22050, 0, 0x80}, Rate{22051, 1, 0}, Rate{44100, 1, 0x80}, Rate{32000, 1, 0},
                        Rate{11025, 0, 0}}) {
    message.BuildSampleHeader(header, 10, 0, 10, 0, 0, r.rate, 60, "X           ");
    EXPECT_EQ(header[1], r.bandwidth) << r.rate;
    EXPECT_EQ(header[15], r.valid) << r.rate;
  }
}

TEST(CMidiAkaiMsgTest, RequestsAndCommandsOfEveryGroup) {
  CMidiAkaiMsg message;
  struct Case {
    bool command;
    UInt8 function;
    Bytes body;  // empty with length 0: nothing built
    bool built;
  };
  // In the bodies these bytes appear as halves, low one first: 12 34 56 becomes 02 01 04 03 06 05.
  const UInt8 data[3] = {0x12, 0x34, 0x56};
  // a = 300 (2C 02), b = 7, c = 129 (01 01), d = 3 (03 00)
  const Case cases[] = {
      {false, 0x00, {}, true},
      {false, 0x02, {}, true},
      {false, 0x04, {}, true},
      {false, 0x0E, {}, true},
      {false, 0x10, {}, true},
      {false, 0x06, {0x2C, 0x02}, true},
      {false, 0x0A, {0x2C, 0x02}, true},
      {false, 0x08, {0x2C, 0x02, 7}, true},
      {false, 0x27, {0x2C, 0x02, 7, 0x01, 0x01, 0x03, 0x00}, true},
      {false, 0x33, {0x2C, 0x02, 7, 0x01, 0x01, 0x03, 0x00}, true},
      {false, 0x37, {0x2C, 0x02, 7, 0x01, 0x01, 0x03, 0x00}, true},
      {false, 0x28, {}, false},
      {false, 0x39, {}, false},
      {false, 0x0C, {}, false},
      {true, 0x0B, {0x2C, 0x02, 2, 1, 4, 3, 6, 5}, true},
      {true, 0x12, {0x2C, 0x02}, true},
      {true, 0x14, {0x2C, 0x02}, true},
      {true, 0x13, {0x2C, 0x02, 7}, true},
      {true, 0x15, {}, true},
      {true, 0x28, {0x2C, 0x02, 7, 0x01, 0x01, 0x03, 0x00, 2, 1, 4, 3, 6, 5}, true},
      {true, 0x34, {0x2C, 0x02, 7, 0x01, 0x01, 0x03, 0x00, 2, 1, 4, 3, 6, 5}, true},
      {true, 0x38, {0x2C, 0x02, 7, 0x01, 0x01, 0x03, 0x00, 2, 1, 4, 3, 6, 5}, true},
      {true, 0x0A, {}, false},
      {true, 0x29, {}, false},
      {true, 0x3A, {}, false},
      {true, 0x16, {}, false},
  };
  for (const Case& c : cases) {
    UInt8 buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    // The same four numbers are passed for every function, and the function decides which are
    // sent: none, a alone, a and b, or all four. Extra ones are ignored.
    const UInt32 length = c.command ? message.BuildCommand(buffer, data, 5, c.function, 300, 7, 129, 3)
                                    : message.BuildRequest(buffer, 5, c.function, 300, 7, 129, 3);
    const std::string what = (c.command ? "command " : "request ") + std::to_string(c.function);
    // A function that does not belong to the group gives length 0 and leaves the buffer alone, so
    // its first byte still holds the filler.
    if (!c.built) {
      EXPECT_EQ(length, 0u) << what;
      EXPECT_EQ(buffer[0], 0xEE) << what;
      continue;
    }
    Bytes expected = {0xF0, 0x47, 5, c.function, 0x48};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    expected.push_back(0xF7);
    EXPECT_EQ(Bytes(buffer, buffer + length), expected) << what;
  }
  // A command with d = 0 carries no data.
  UInt8 buffer[32];
  // That makes 13 bytes: five of header, seven for a, b, c and d (2 + 1 + 2 + 2) and the closing
  // F7.
  EXPECT_EQ(message.BuildCommand(buffer, data, 0, 0x34, 1, 2, 0, 0), 13u);
}

TEST(CMidiAkaiMsgTest, TheSampleDataRequest) {
  CMidiAkaiMsg message;
  // The buffer has exactly the size of the message, so a builder that wrote one byte more would
  // run past its end.
  UInt8 buffer[18];
  // Unlike the other builders, this one returns 0 here and not a length. The offset 16384 is 1 <<
  // 14 and so sets the third 7-bit group, giving 00 00 01 00. The count 0x0FFFFFFF is the largest
  // that four such groups can hold.
  EXPECT_EQ(message.BuildSampleDataRequest(buffer, 300, 16384, 0x0FFFFFFF), 0);
  const Bytes expected = {0xF0, 0x47, 0x00, 0x0C, 0x48, 0x2C, 0x02, 0x00, 0x00, 0x01, 0x00,
                          0x7F, 0x7F, 0x7F, 0x7F, 0x01, 0x00, 0xF7};
  EXPECT_EQ(Bytes(buffer, buffer + 18), expected);
}

TEST(CMidiAkaiMsgTest, TheSampleHeaderReplyIsUnpackedByItsTemplate) {
  CMidiAkaiMsg message;
  Bytes header(192, 0);
  header[3] = 11;   // "A"
  header[14] = 41;  // beyond the set: a space
  header[20] = 0x34;
  header[21] = 0x12;
  header[26] = 0x78;
  header[27] = 0x56;
  header[28] = 0x34;
  header[29] = 0x12;
  header[138] = 0x44;
  header[139] = 0xAC;
  header[190] = 5;  // outside every field: left
  Bytes body = {0x03, 0x00};
  // The 192 bytes of the header travel as 384 halves after the two bytes of the sample number.
  Nibbles(body, header);
  Dispatched out = Dispatch(message, Reply(0x0B, body));
  ASSERT_EQ(out.result, 0);
  EXPECT_EQ(out.length, 192u);
  EXPECT_EQ(out.bytes[3], 'A');
  // Code 0 is the digit 0, so a name byte left at zero comes out as a '0' and not as an end of
  // string.
  EXPECT_EQ(out.bytes[4], '0');
  EXPECT_EQ(out.bytes[14], ' ');
  // The header sends numbers low byte first: 34 12 is read as 0x1234, and 44 AC further down as
  // 0xAC44, which is 44100.
  EXPECT_EQ(Host16(&out.bytes[20]), 0x1234);
  EXPECT_EQ(Host32(&out.bytes[26]), 0x12345678u);
  EXPECT_EQ(Host16(&out.bytes[138]), 44100);
  EXPECT_EQ(out.bytes[190], 5);
}

TEST(CMidiAkaiMsgTest, RecordsWithTheirDataStartsAndOffsets) {
  CMidiAkaiMsg message;
  // The data start is the position in the reply where the halves begin. The name and word
  // positions count from the start of the full record, so the offset is subtracted to find them in
  // the part that was sent.
  struct Case {
    UInt8 function;
    UInt32 dataStart;
    UInt16 offset;
    UInt32 nameAt;  // a record position the template names
    UInt32 wordAt;  // and one it reads as a 2-byte number
  };
  const Case cases[] = {
      {0x07, 7, 0, 3, 65},  {0x28, 12, 60, 3, 65}, {0x09, 8, 0, 34, 140}, {0x2A, 12, 100, 106, 146},
      {0x0F, 5, 0, 3, 160}, {0x2C, 7, 0, 3, 138},
  };
  for (const Case& c : cases) {
    // A record whose bytes at the name and the word are known, sent from the offset on.
    Bytes record(200, 0);
    // With offset 60 the name at byte 3 lies before the part sent, so there is nothing to set or
    // check. The word at 65 is then found at 5.
    if (c.nameAt >= c.offset) record[c.nameAt - c.offset] = 12;  // "B"
    record[c.wordAt - c.offset] = 0x01;
    record[c.wordAt - c.offset + 1] = 0x02;
    // The full record ends at 192, so a part sent from offset 100 holds 92 bytes.
    record.resize(std::min<size_t>(record.size(), 192 - c.offset));
    Bytes body(c.dataStart - 5, 0);
    // Replies whose data starts at 12 carry the offset as a 7-bit pair in positions 8 and 9: 100
    // is sent as 64 00.
    if (c.dataStart == 12) {
      body[3] = UInt8(c.offset & 0x7F);
      body[4] = UInt8(c.offset >> 7);
    }
    Nibbles(body, record);
    Dispatched out = Dispatch(message, Reply(c.function, body));
    const std::string what = "function " + std::to_string(c.function);
    ASSERT_EQ(out.result, 0) << what;
    EXPECT_EQ(out.length, record.size()) << what;
    if (c.nameAt >= c.offset) {
      EXPECT_EQ(out.bytes[c.nameAt - c.offset], 'B') << what;
    }
    EXPECT_EQ(Host16(&out.bytes[c.wordAt - c.offset]), 0x0201) << what;
  }
  // An offset past the record, and records without their F7.
  Bytes body = {0, 0, 0, 0x41, 0x01, 0, 0};  // offset 193
  // The pair 41 01 is 65 + 128 = 193, one past the 192-byte record, so even two bytes of
  // well-formed data must be refused.
  Nibbles(body, {1, 2});
  EXPECT_EQ(Dispatch(message, Reply(0x28, body)).result, kAkaiUnexpectedReply);
  for (UInt8 function : {0x07, 0x09, 0x0B, 0x0F, 0x11, 0x28, 0x2E, 0x34, 0x36, 0x38}) {
    Bytes cut = Reply(function, Bytes(40, 1));
    // Position 7 holds the kind of an effects reply and the item of a misc reply. A 2 there
    // selects a real template, so the reply is refused for its missing F7.
    cut[7] = 2;
    cut.pop_back();
    const Dispatched out = Dispatch(message, cut);
    EXPECT_EQ(out.result, kAkaiUnexpectedReply) << int(function);
    // The length must drop to 0 too, so that a caller who copies by length takes nothing from a
    // refused reply.
    EXPECT_EQ(out.length, 0u) << int(function);
  }
}

TEST(CMidiAkaiMsgTest, ListsStatusMiscDataAndChecks) {
  CMidiAkaiMsg message;
  // A list: count 2, the names in Akai codes (a code above 40 a space).
  Bytes list = {2, 0};
  // Names in a list are sent as plain codes and not in halves. Two names of 12 behind a 2-byte
  // count give the 26 bytes expected below.
  for (UInt8 code : {11, 12, 13, 10, 10, 10, 10, 10, 10, 10, 10, 1}) list.push_back(code);
  for (UInt8 code : {41, 127, 40, 39, 10, 10, 10, 10, 10, 10, 10, 10}) list.push_back(code);
  for (UInt8 function : {0x03, 0x05}) {
    Dispatched out = Dispatch(message, Reply(function, list));
    ASSERT_EQ(out.result, 0);
    EXPECT_EQ(out.length, 26u);
    EXPECT_EQ(Host16(out.bytes.data()), 2);
    EXPECT_EQ(std::string(out.bytes.begin() + 2, out.bytes.begin() + 26), "ABC        1  .-        ");
  }
  // A count the names do not back.
  Bytes lying = list;
  // Three names would need 36 bytes where 24 were sent, so the count is checked against the reply
  // and not believed.
  lying[0] = 3;
  EXPECT_EQ(Dispatch(message, Reply(0x05, lying)).result, kAkaiUnexpectedReply);

  // The status: bytes 6 and 5, two words, two 28-bit numbers, one byte.
  Dispatched status = Dispatch(message, Reply(0x01, {0x11, 0x22, 0x2C, 0x02, 0x7F, 0x01, 1, 0, 0, 0, 0, 0, 0, 1, 0x33}));
  ASSERT_EQ(status.result, 0);
  EXPECT_EQ(status.length, 15u);
  EXPECT_EQ(status.bytes[0], 0x22);
  EXPECT_EQ(status.bytes[1], 0x11);
  // 2C 02 is 44 + 2 * 128 = 300, and 7F 01 is 127 + 128 = 255. In the 28-bit numbers each byte
  // adds seven bits, so a 1 in the fourth byte stands for 1 << 21.
  EXPECT_EQ(Host16(&status.bytes[2]), 300);
  EXPECT_EQ(Host16(&status.bytes[4]), 255);
  EXPECT_EQ(Host32(&status.bytes[6]), 1u);
  EXPECT_EQ(Host32(&status.bytes[10]), 1u << 21);
  EXPECT_EQ(status.bytes[14], 0x33);

  EXPECT_EQ(Dispatch(message, Reply(0x16, {0})).result, 0);
  EXPECT_EQ(Dispatch(message, Reply(0x16, {2})).result, -10501);

  // The misc block and a volume list (entries converted only when the first byte is not 0).
  Bytes misc;
  Nibbles(misc, {9, 8, 7});
  Dispatched block = Dispatch(message, Reply(0x11, misc));
  EXPECT_EQ(block.length, 3u);
  EXPECT_EQ(Bytes(block.bytes.begin(), block.bytes.begin() + 3), (Bytes{9, 8, 7}));
  for (UInt8 first : {UInt8(11), UInt8(0)}) {
    Bytes volumes = {0, 0, 1, 0, 0, 0, 0};
    // The 32 bytes are two entries of 16. Unpacking puts their count in front as a 2-byte number,
    // which gives 34 bytes and moves the entries to 2 and 18.
    Bytes entries(32, 0);
    entries[0] = first;
    entries[14] = 0x05;
    entries[16] = 12;
    Nibbles(volumes, entries);
    Dispatched out = Dispatch(message, Reply(0x36, volumes));
    ASSERT_EQ(out.result, 0);
    EXPECT_EQ(out.length, 34u);
    EXPECT_EQ(Host16(out.bytes.data()), 2);
    EXPECT_EQ(out.bytes[2], first == 0 ? 0 : 'A');
    // The second entry starts with 12 in both passes, yet stays unconverted when the first starts
    // with 0: the very first byte decides for the whole list.
    EXPECT_EQ(out.bytes[18], first == 0 ? 12 : 'B');
  }
  // Directory entries of 24 bytes, or one record as it is.
  for (UInt8 kind : {UInt8(1), UInt8(3)}) {
    Bytes dir = {0, 0, kind, 0, 0, 0, 0};
    Bytes entry(24, 0);
    entry[0] = 13;
    Nibbles(dir, entry);
    Dispatched out = Dispatch(message, Reply(0x38, dir));
    ASSERT_EQ(out.result, 0);
    EXPECT_EQ(out.length, 24u);
    // Kind 1 has its names converted, so code 13 becomes a C. Kind 3 is joined and left as codes.
    EXPECT_EQ(out.bytes[0], kind == 1 ? 'C' : 13);
  }
  // Effects: kind 0 gives nothing, 2 and 4 their templates, others only joined.
  for (UInt8 kind : {UInt8(0), UInt8(2), UInt8(4), UInt8(6)}) {
    Bytes fx = {0, 0, kind, 0, 0, 0, 0};
    Bytes record(64, 0);
    record[0] = 14;
    Nibbles(fx, record);
    Dispatched out = Dispatch(message, Reply(0x2E, fx));
    ASSERT_EQ(out.result, 0);
    // Kind 0 is a valid reply with nothing to unpack: the result is 0 although 64 bytes of data
    // were sent.
    EXPECT_EQ(out.length, kind == 0 ? 0u : 64u);
    if (kind != 0) {
      EXPECT_EQ(out.bytes[0], kind == 6 ? 14 : 'D');
    }
  }
}

TEST(CMidiAkaiMsgTest, MiscItemsAndTheTimeCode) {
  CMidiAkaiMsg message;
  auto misc = [&](UInt8 inItem, const Bytes& inValue) {
    // The value's size is sent before the joined halves, and the item number at position 7 decides
    // how the value is read.
    Bytes body = {0x14, 0x00, inItem, 0, 0, UInt8(inValue.size()), 0};
    Nibbles(body, inValue);
    return Dispatch(message, Reply(0x34, body));
  };
  EXPECT_EQ(misc(0, {}).length, 0u);
  Dispatched one = misc(1, {3});
  EXPECT_EQ(one.length, 1u);
  EXPECT_EQ(one.bytes[0], 3);
  Dispatched two = misc(2, {0x34, 0x12});
  EXPECT_EQ(two.length, 2u);
  EXPECT_EQ(Host16(two.bytes.data()), 0x1234);
  Dispatched four = misc(3, {0x78, 0x56, 0x34, 0x12});
  EXPECT_EQ(four.length, 4u);
  EXPECT_EQ(Host32(four.bytes.data()), 0x12345678u);
  // Hours 23 in byte 4, minutes 59, seconds 58, frames 24, tenths 7 (high nibble of byte 0).
  Dispatched time = misc(4, {0x70, 0x24, 0x58, 0x59, 0x23});
  ASSERT_EQ(time.result, 0);
  EXPECT_EQ(time.length, 14u);
  // The text follows a length byte: 13 characters make 14 bytes. Each half of a time byte is one
  // decimal digit, so 0x59 reads as 59 and not as 89.
  EXPECT_EQ(time.bytes[0], 13);
  EXPECT_EQ(std::string(time.bytes.begin() + 1, time.bytes.begin() + 14), "23:59:58:24.7");
  Dispatched lead = misc(5, {0x09, 0x10, 0x01, 0x02, 0x03, 0x04});
  ASSERT_EQ(lead.result, 0);
  EXPECT_EQ(lead.length, 15u);
  // The leading byte is passed on unchanged and moves the text to byte 2. The tenths come from the
  // high half of 0x10, and the time is again read from the last byte back.
  EXPECT_EQ(lead.bytes[0], 0x09);
  EXPECT_EQ(std::string(lead.bytes.begin() + 2, lead.bytes.begin() + 15), "04:03:02:01.1");
  Dispatched name = misc(6, {11, 12, 41, 10, 10, 10, 10, 10, 10, 10, 10, 1});
  EXPECT_EQ(name.length, 13u);
  // The literal is split because A and B are hex digits and would otherwise be read as part of the
  // escape. The 0x0C is the length, 12.
  EXPECT_EQ(std::string(name.bytes.begin(), name.bytes.begin() + 13), "\x0C" "AB         1");
  // The known items end at 6. A higher number has its own error code, apart from the one for a
  // malformed reply.
  for (UInt8 item : {7, 8, 127}) EXPECT_EQ(misc(item, Bytes(16, 0)).result, kAkaiBadMiscItem) << int(item);
  // An answer of another length than its item's.
  EXPECT_EQ(misc(2, {1, 2, 3}).result, kAkaiUnexpectedReply);
  EXPECT_EQ(misc(1, {}).result, kAkaiUnexpectedReply);
}

TEST(CMidiAkaiMsgTest, UnknownRepliesAreKept) {
  CMidiAkaiMsg message;
  EXPECT_EQ(message.GetUnhandledReply(), 0);
  // The reply is well formed, with header and F7 in place, so it is refused for its function code
  // alone. That code can then be asked for.
  const Dispatched out = Dispatch(message, Reply(0x7C, {}));
  EXPECT_EQ(out.result, kAkaiUnexpectedReply);
  EXPECT_EQ(out.length, 0u);
  EXPECT_EQ(message.GetUnhandledReply(), 0x7C);
  // Too short to carry a function code: refused, nothing kept.
  message.ClearUnhandledReply();
  EXPECT_EQ(Dispatch(message, {0xF0, 0x47, 0xF7}).result, kAkaiUnexpectedReply);
  EXPECT_EQ(message.GetUnhandledReply(), 0);
}

}  // namespace
}  // namespace tph::test
