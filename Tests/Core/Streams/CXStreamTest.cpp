/*
 * Pins down the byte format CXStream reads and writes, and how it walks chunks, mostly by running
 * it over TestMemoryStream and comparing bytes, markers and result codes. Chunk and Concat build
 * expected or damaged files by hand, so the chunk readers are tested on input that did not come
 * from the stream's own writers. The later tests lean on the marker rules checked earlier: a
 * transfer moves the marker, and SetMarker keeps it between 0 and the length. Two error styles are
 * covered: operators and block transfers throw their code, while chunk calls return it. A plain
 * CXStream serves where only positions matter or where a transfer has to fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CStreamUser.h"
#include "Core/Streams/CXStream.h"
#include "Support/TestMemoryStream.h"
#include "Support/TestTraceRecorder.h"
#include "Support/ThrownCode.h"

using tph::test::TestMemoryStream;
using tph::test::ThrownCode;
using Bytes = std::vector<unsigned char>;

namespace {

// Lays out four type bytes, a big-endian 32-bit length and the payload. With pad, an odd payload
// gets a zero byte that the stored length counts too: {5, 6, 7} stores 4 and takes 12 bytes.
// Without pad it stores 3 and takes 11.
Bytes Chunk(const char* type, const Bytes& payload, bool pad) {
  // Exactly four characters are read, so a shorter name needs trailing spaces, as in "odd ".
  Bytes out(type, type + 4);
  UInt32 length = static_cast<UInt32>(payload.size());
  const bool odd = (length & 1) != 0;
  if (pad && odd) ++length;
  // The shifts run 24, 16, 8, 0, which puts the most significant byte first whatever the host's
  // byte order.
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<unsigned char>(length >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  if (pad && odd) out.push_back(0);
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

// Every primitive, byte for byte.
TEST(CXStream, PrimitivesAreWrittenBigEndian) {
  const Str255 abc = {3, 'a', 'b', 'c'};
  // The four fields differ, and one is negative, so a swapped field or a lost sign shows in the
  // expected bytes.
  const Rect rect = {1, -2, 0x1234, 4};
  struct Case {
    const char* name;
    std::function<void(CXStream&)> write;
    Bytes expected;
  };
  // The casts choose the overload and with it the width: the same small number takes one byte as
  // unsigned char and two as SInt16. A bool takes four bytes. A Str255 has a one-byte length in
  // front, a C string a four-byte one, and neither stores a terminator.
  const std::vector<Case> cases = {
      {"true", [](CXStream& s) { s << true; }, {0, 0, 0, 1}},
      {"false", [](CXStream& s) { s << false; }, {0, 0, 0, 0}},
      {"unsigned char", [](CXStream& s) { s << static_cast<unsigned char>(0xAB); }, {0xAB}},
      {"short 0x1234", [](CXStream& s) { s << static_cast<SInt16>(0x1234); }, {0x12, 0x34}},
      {"short -2", [](CXStream& s) { s << static_cast<SInt16>(-2); }, {0xFF, 0xFE}},
      {"unsigned short", [](CXStream& s) { s << static_cast<UInt16>(0xBEEF); }, {0xBE, 0xEF}},
      {"long -2", [](CXStream& s) { s << static_cast<SInt32>(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"unsigned long", [](CXStream& s) { s << static_cast<UInt32>(0x01020304); }, {1, 2, 3, 4}},
      {"four-character code", [](CXStream& s) { s << static_cast<UInt32>('Tph+'); }, {'T', 'p', 'h', '+'}},
      {"float 1.5", [](CXStream& s) { s << 1.5f; }, {0x3F, 0xC0, 0, 0}},
      {"float -0", [](CXStream& s) { s << -0.0f; }, {0x80, 0, 0, 0}},
      {"double 1.5", [](CXStream& s) { s << 1.5; }, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {"double 44100", [](CXStream& s) { s << 44100.0; }, {0x40, 0xE5, 0x88, 0x80, 0, 0, 0, 0}},
      {"Rect", [&](CXStream& s) { s << rect; }, {0, 1, 0xFF, 0xFE, 0x12, 0x34, 0, 4}},
      {"Str255 abc", [&](CXStream& s) { s << abc; }, {3, 'a', 'b', 'c'}},
      {"empty Str255", [](CXStream& s) { const Str255 empty = {0}; s << empty; }, {0}},
      {"C string abc", [](CXStream& s) { s << "abc"; }, {0, 0, 0, 3, 'a', 'b', 'c'}},
      {"empty C string", [](CXStream& s) { s << ""; }, {0, 0, 0, 0}},
      {"chained", [](CXStream& s) { s << static_cast<unsigned char>(1) << static_cast<SInt16>(2); }, {1, 0, 2}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new stream for each case, so the expected bytes are its whole content and the marker must
    // equal their count.
    TestMemoryStream stream;
    test.write(stream);
    EXPECT_EQ(stream.Bytes(), test.expected);
    EXPECT_EQ(stream.GetMarker(), static_cast<SInt64>(test.expected.size()));
  }
}

TEST(CXStream, PrimitivesReadBack) {
  // In reading order: bool (4 bytes), short (2), long (4), float (4), double (8), bool (4),
  // unsigned char (1), unsigned short (2). That makes 29 bytes, so one wrong width shifts all the
  // values after it and leaves the marker off the end.
  TestMemoryStream stream{0, 0, 0, 2,  0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0xC0, 0, 0,
                          0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xBE, 0xEF};
  bool flag = false;
  SInt16 s = 0;
  SInt32 l = 0;
  float f = 0;
  double d = 0;
  // Starts as true so that only a real read can make it false.
  bool zero = true;
  unsigned char c = 0;
  UInt16 us = 0;
  stream >> flag >> s >> l >> f >> d >> zero >> c >> us;
  EXPECT_TRUE(flag);  // 00 00 00 02 is true
  EXPECT_EQ(s, 0x1234);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, 1.5);
  EXPECT_FALSE(zero);
  EXPECT_EQ(c, 0xAB);
  EXPECT_EQ(us, 0xBEEF);
  EXPECT_EQ(stream.GetMarker(), stream.GetLength());
}

TEST(CXStream, NonFiniteNumbersKeepTheirBits) {
  TestMemoryStream stream;
  stream << std::nanf("") << -INFINITY;
  stream.SetMarker(0, streamFrom_Start);
  float nan = 0, inf = 0;
  stream >> nan >> inf;
  // A NaN is unequal even to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_EQ(inf, -INFINITY);
}

TEST(CXStream, StringsReadBackWithTheirLengths) {
  TestMemoryStream stream;
  const Str255 abc = {3, 'a', 'b', 'c'};
  // The counts include the length prefix: 1 + 3 for the Pascal string, 4 + 5 for the C string. The
  // reads below must return the same counts.
  EXPECT_EQ(stream.WritePString(abc), 4);
  EXPECT_EQ(stream.WriteCString("hello"), 9);
  stream.SetMarker(0, streamFrom_Start);
  Str255 p = {};
  char text[256] = "x";
  EXPECT_EQ(stream.ReadPString(p), 4);
  // A Pascal string has no terminator; its length is in p[0] and the text starts at p + 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p + 1), p[0]), "abc");
  EXPECT_EQ(stream.ReadCString(text), 9);
  EXPECT_STREQ(text, "hello");
}

// The two-argument-free read fills at most 256 bytes, terminator included. Of 300 stored
// characters 255 are kept and 45 skipped, yet the result and the marker are 304 (4 + 300). Without
// that skip the next read would return a 'q' instead of 0x5A.
TEST(CXStream, LongCStringIsCutTo255AndTheMarkerPassesTheWholeRecord) {
  const std::string stored(300, 'q');
  TestMemoryStream stream;
  stream << stored.c_str() << static_cast<unsigned char>(0x5A);
  stream.SetMarker(0, streamFrom_Start);
  char text[256];
  // Filled with a non-zero byte, so the terminator found by strlen must have been written by the
  // read.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(stream.ReadCString(text), 304);
  EXPECT_EQ(std::strlen(text), 255u);
  EXPECT_EQ(std::string(text), std::string(255, 'q'));
  EXPECT_EQ(stream.GetMarker(), 304);
  unsigned char after = 0;
  stream >> after;
  EXPECT_EQ(after, 0x5A);

  // A larger buffer (paths) keeps the whole text.
  stream.SetMarker(0, streamFrom_Start);
  std::vector<char> path(4096);
  // The second argument is the size of the buffer; 300 characters and the terminator fit in 4096,
  // so nothing is cut.
  EXPECT_EQ(stream.ReadCString(path.data(), static_cast<UInt32>(path.size())), 304);
  EXPECT_EQ(std::string(path.data()), stored);
}

TEST(CXStream, ReadingPastTheEndThrowsAndStaysInsideTheBuffer) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::function<void(CXStream&)> read;
  };
  // The length 0, 0, 1, 0x2C is 300. In the skipped-tail case the stream has 264 bytes: the 255
  // characters that fit the buffer can be read, but the record would end at 304, so skipping the
  // rest must fail as well. With the length 0xFFFFFFFF, adding the 4 prefix bytes in 32 bits would
  // wrap to 3, and the huge record would look tiny.
  const std::vector<Case> cases = {
      {"long from 3 bytes", {1, 2, 3}, [](CXStream& s) { SInt32 v; s >> v; }},
      {"double from 7 bytes", {1, 2, 3, 4, 5, 6, 7}, [](CXStream& s) { double v; s >> v; }},
      {"Str255 longer than the stream", {10, 'a', 'b'}, [](CXStream& s) { Str255 v; s >> v; }},
      {"C string longer than the stream, short", {0, 0, 0, 9, 'a'}, [](CXStream& s) { char v[256]; s >> v; }},
      {"C string longer than the stream, long", {0, 0, 1, 0x2C, 'a', 'b'}, [](CXStream& s) { char v[256]; s >> v; }},
      {"C string whose skipped tail runs past the end", Concat({Bytes{0, 0, 1, 0x2C}, Bytes(260, 'z')}),
       [](CXStream& s) { char v[256]; s >> v; }},
      {"C string of 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, [](CXStream& s) { char v[256]; s >> v; }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestMemoryStream stream(test.bytes);
    EXPECT_EQ(ThrownCode([&] { test.read(stream); }), -39);
    EXPECT_LE(stream.GetMarker(), stream.GetLength());
  }
}

TEST(CXStream, SetMarkerClampsInEveryMode) {
  struct Case {
    const char* name;
    SInt64 start;
    SInt64 offset;
    UInt16 mode;
    SInt64 expected;
  };
  // All cases use a length of 100. An offset from the end counts backwards, so 10 gives 90, and a
  // negative one points past the end and is clamped to 100. The INT64_MAX and INT64_MIN rows would
  // overflow a plain signed addition or subtraction. An unknown mode leaves the marker where it
  // was.
  const Case cases[] = {
      {"from start", 5, 7, streamFrom_Start, 7},
      {"from start, beyond the length", 5, 150, streamFrom_Start, 100},
      {"from start, negative", 5, -3, streamFrom_Start, 0},
      {"from end", 5, 10, streamFrom_End, 90},
      {"from end, beyond the start", 5, 500, streamFrom_End, 0},
      {"from end, negative offset", 5, -10, streamFrom_End, 100},
      {"from marker", 50, 10, streamFrom_Marker, 60},
      {"from marker, below 0", 5, -10, streamFrom_Marker, 0},
      {"from marker, beyond the length", 95, 10, streamFrom_Marker, 100},
      {"from marker, huge", 95, INT64_MAX, streamFrom_Marker, 100},
      {"from end, huge negative", 5, INT64_MIN, streamFrom_End, 100},
      {"unknown mode", 42, 3, 7, 42},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CXStream stream;  // the base class: positions only
    stream.SetLength(100);
    stream.SetMarker(test.start, streamFrom_Start);
    // Clamping is not an error: the result is 0 even when the offset was out of range.
    EXPECT_EQ(stream.SetMarker(test.offset, test.mode), 0);
    EXPECT_EQ(stream.GetMarker(), test.expected);
  }
  CXStream stream;
  stream.SetLength(100);
  stream.SetMarker(80, streamFrom_Start);
  // Shrinking the stream pulls a marker that lies beyond the new end back to it, here from 80 to
  // 30.
  stream.SetLength(30);
  EXPECT_EQ(stream.GetMarker(), 30);
  stream.SetLength(-5);
  EXPECT_EQ(stream.GetLength(), 0);
}

TEST(CXStream, BaseClassTransfersFail) {
  tph::test::TraceRecorder trace;
  CXStream stream;
  unsigned char buffer[4] = {};
  SInt32 count = 4;
  EXPECT_EQ(stream.PutBytes(buffer, count), -20);
  EXPECT_EQ(count, 0);
  // The count is passed in and out; the failed PutBytes set it to 0, so it has to be set again.
  count = 4;
  EXPECT_EQ(stream.GetBytes(buffer, count), -19);
  EXPECT_EQ(count, 0);
  // WriteSome and ReadSome answer with the number of bytes moved, so failure shows as 0 and not as
  // a code.
  EXPECT_EQ(stream.WriteSome(buffer, 4), 0);
  EXPECT_EQ(stream.ReadSome(buffer, 4), 0);
  EXPECT_EQ(ThrownCode([&] { stream.ReadBlock(buffer, 4); }), -19);
  EXPECT_EQ(ThrownCode([&] { stream.WriteBlock(buffer, 4); }), -20);
  EXPECT_EQ(ThrownCode([&] { stream << static_cast<SInt32>(1); }), -20);
  // A null buffer is reported ahead of the failing transfer: the code is err_NilPointer, not -19
  // or -20.
  EXPECT_EQ(ThrownCode([&] { stream.ReadBlock(nullptr, 4); }), err_NilPointer);
  EXPECT_EQ(ThrownCode([&] { stream.WriteBlock(nullptr, 4); }), err_NilPointer);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has(" PutBytes() not overridden", -20));
    EXPECT_TRUE(trace.Has(" GetBytes() not overridden", -19));
  }
}

TEST(CXStream, SaveChunkWritesHeaderAndPayloadWithoutPad) {
  TestMemoryStream stream;
  const unsigned char version[4] = {1, 0, 0x80, 0};
  // The last argument is the position of the chunk's header; -1 below means the current marker.
  EXPECT_EQ(stream.SaveChunk('main', version, 4, 0), 0);
  EXPECT_EQ(stream.Bytes(), (Bytes{'m', 'a', 'i', 'n', 0, 0, 0, 4, 1, 0, 0x80, 0}));

  const unsigned char odd[3] = {7, 8, 9};
  EXPECT_EQ(stream.SaveChunk('oddc', odd, 3, -1), 0);  // at the marker, no pad byte
  EXPECT_EQ(stream.GetLength(), 12 + 11);
  // A null payload adds only the 8 header bytes, although a length of 5 was passed.
  EXPECT_EQ(stream.SaveChunk('null', nullptr, 5, -1), 0);  // header only
  EXPECT_EQ(stream.GetLength(), 12 + 11 + 8);

  EXPECT_EQ(stream.SaveChunk('main', odd, 3, 0), 0);  // rewrite at 0
  EXPECT_EQ(stream.Bytes()[7], 3);
  // The marker stands after the rewritten chunk, 8 + 3, not after the chunks that were saved
  // behind it.
  EXPECT_EQ(stream.GetMarker(), 11);
}

TEST(CXStream, SaveChunkReportsAFailedWrite) {
  TestMemoryStream stream;
  // Ten bytes take the header and two bytes of payload, so the payload write fails; with 4 there
  // is room for the type only, and the header itself fails.
  stream.SetCapacity(10);
  const unsigned char payload[8] = {};
  EXPECT_EQ(stream.SaveChunk('full', payload, 8, 0), -34);
  stream.SetCapacity(4);
  EXPECT_EQ(stream.SaveChunk('full', payload, 8, 0), -34);
}

TEST(CXStream, PlaceholderChunkWriterPadsAnOddPayload) {
  struct Case {
    Bytes payload;
    UInt32 storedLength;
    size_t totalSize;
  };
  // For {9} the one byte is padded to two, so 2 is stored and the chunk takes 4 + 4 + 2 = 10
  // bytes. An empty payload needs no pad and stays at 8.
  const Case cases[] = {{{1, 2, 3}, 4, 12}, {{1, 2, 3, 4}, 4, 12}, {{}, 0, 8}, {{9}, 2, 10}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.payload.size());
    TestMemoryStream stream;
    stream << static_cast<UInt32>('proj');
    // Must be taken between the type and the placeholder: UpdateChunkLength expects the position
    // of the length field, not of the chunk.
    const SInt64 lengthPosition = stream.GetMarker();
    stream << static_cast<UInt32>(0);
    for (unsigned char b : test.payload) stream << b;
    EXPECT_EQ(stream.UpdateChunkLength(static_cast<UInt32>(lengthPosition), true), 0);
    // After going back to fill in the length, the marker returns to the end of the chunk, pad
    // included, so another chunk can follow directly.
    EXPECT_EQ(stream.GetMarker(), static_cast<SInt64>(test.totalSize));
    ASSERT_EQ(stream.Bytes().size(), test.totalSize);
    const Bytes& b = stream.Bytes();
    EXPECT_EQ((UInt32{b[4]} << 24) | (UInt32{b[5]} << 16) | (UInt32{b[6]} << 8) | b[7], test.storedLength);
    if (test.payload.size() % 2 == 1) {
      EXPECT_EQ(b.back(), 0);
    }
  }
}

TEST(CXStream, UpdateChunkLengthWithoutPadAndWithABadPosition) {
  TestMemoryStream stream;
  stream << static_cast<UInt32>('abcd') << static_cast<UInt32>(0) << static_cast<unsigned char>(5);
  EXPECT_EQ(stream.UpdateChunkLength(4, false), 0);
  EXPECT_EQ(stream.GetLength(), 9);
  EXPECT_EQ(stream.Bytes()[7], 1);

  tph::test::TraceRecorder trace;
  // The length field covers bytes 4 to 7, so a payload cannot end before 8. From marker 6 the
  // length would come out as 6 - 8 = -2, which as unsigned is huge.
  stream.SetMarker(6, streamFrom_Start);  // before the end of the length field
  EXPECT_EQ(stream.UpdateChunkLength(4, true), kResultBadValue);
  EXPECT_EQ(stream.GetMarker(), 4);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has(" CFile::UpdateChunkLength FAILED.", kResultBadValue));
  }

  CXStream base;  // the base class cannot write the length
  base.SetLength(8);
  // Marker 8 lies past the length field at 0 to 3, so the position is acceptable and the error
  // comes from the write.
  base.SetMarker(8, streamFrom_Start);
  EXPECT_EQ(base.UpdateChunkLength(0, true), -20);
}

TEST(CXStream, FindChunkVisitsEveryChunkOnceAndReturnsEndOfFile) {
  // The headers lie at 0, 12, 24 and 32, and the file ends at 42; the three-byte payload is padded
  // to four.
  const Bytes file = Concat({Chunk("aaaa", {1, 2, 3, 4}, true), Chunk("bbbb", {5, 6, 7}, true),
                             Chunk("cccc", {}, true), Chunk("bbbb", {8, 9}, true)});
  TestMemoryStream stream(file);
  SInt32 found = -1;
  EXPECT_EQ(stream.FindChunk('zzzz', 0, &found), -39);
  // A failed search leaves the caller's position untouched.
  EXPECT_EQ(found, -1);
  EXPECT_EQ(stream.ReadPositions(), (std::vector<SInt64>{0, 12, 24, 32, 42}));  // each header once, then the end

  EXPECT_EQ(stream.FindChunk('bbbb', 0, &found), 0);
  // The reported position is that of the header, while the marker goes 8 bytes further, ready to
  // read the payload.
  EXPECT_EQ(found, 12);
  EXPECT_EQ(stream.GetMarker(), 20);  // at the payload
  EXPECT_EQ(stream.FindChunk('bbbb', 24, &found), 0);  // the first at or after the start
  EXPECT_EQ(found, 32);
  EXPECT_EQ(stream.FindChunk('aaaa', 0, nullptr), kResultBadValue);

  unsigned char payload[4] = {};
  // Loads the first 'bbbb', at 12, and not the one found last at 32. Asking for 3 of the 4 stored
  // bytes leaves the pad out.
  EXPECT_EQ(stream.LoadChunk('bbbb', payload, 3), 0);
  EXPECT_EQ(payload[0], 5);
  EXPECT_EQ(payload[2], 7);
  tph::test::TraceRecorder trace;
  EXPECT_EQ(stream.LoadChunk('none', payload, 3), -39);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("CFile::LoadChunk failed", -39));
  }
}

TEST(CXStream, OddStoredLengthSkipsOneExtraByte) {
  // A chunk saved without padding: length 3 stored, but readers skip 4.
  const Bytes file = Concat({Chunk("odd ", {1, 2, 3}, false), Bytes{0}, Chunk("next", {4, 5}, false)});
  TestMemoryStream stream(file);
  SInt32 found = -1;
  EXPECT_EQ(stream.FindChunk('next', 0, &found), 0);
  EXPECT_EQ(found, 12);

  stream.SetMarker(0, streamFrom_Start);
  SInt32 next = 0;
  EXPECT_EQ(stream.GoToNextChunk(&next), 0);
  EXPECT_EQ(next, 12);
  EXPECT_EQ(stream.GoToNextChunk(&next), 0);
  // 12 + 8 + 2 is the end of the stream. Stepping there succeeds; only the following call, with no
  // header left to read, gives -39.
  EXPECT_EQ(next, 22);
  EXPECT_EQ(stream.GoToNextChunk(&next), -39);

  // An odd chunk at the very end without its pad byte still ends the walk cleanly.
  TestMemoryStream tail(Chunk("last", {1}, false));
  EXPECT_EQ(tail.GoToNextChunk(nullptr), 0);
  // The rounded length would lead to 10, but the stream has 9 bytes and the marker stops there.
  EXPECT_EQ(tail.GetMarker(), 9);
  EXPECT_EQ(tail.FindChunk('none', 0, &found), -39);
}

TEST(CXStream, DamagedChunkLengthsEndTheSearchWithAnError) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Rounding 0xFFFFFFFF up to an even number in 32 bits would wrap to 0, and the walk would go on
  // inside the damaged chunk. In the truncated case the first chunk is good and ends at 10; only
  // three bytes of the next header follow.
  const std::vector<Case> cases = {
      {"length past the end", Concat({Bytes{'a', 'a', 'a', 'a', 0, 0, 1, 0}, Bytes(10, 0)})},
      {"length 0xFFFFFFFF", {'a', 'a', 'a', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
      {"truncated header", Concat({Chunk("aaaa", {1, 2}, true), Bytes{'b', 'b', 'b'}})},
      {"empty stream", {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestMemoryStream stream(test.bytes);
    SInt32 found = -1;
    EXPECT_EQ(stream.FindChunk('zzzz', 0, &found), -39);
    // Bounds the number of reads, so a search that keeps returning to the same bytes fails the
    // test.
    EXPECT_LE(stream.ReadPositions().size(), 3u);
    stream.SetMarker(0, streamFrom_Start);
    SInt32 next = 0;
    SInt16 err = 0;
    // The limit of four steps keeps the test from hanging if the walk never reports an error.
    for (int i = 0; i < 4 && err == 0; ++i) err = stream.GoToNextChunk(&next);
    EXPECT_EQ(err, -39);
  }
}

TEST(CXStream, CurrentChunkHeader) {
  TestMemoryStream stream(Chunk("head", {1, 2}, true));
  CXStream::ChunkHeader header{0, 0};
  EXPECT_EQ(stream.GetCurrentChunkHeader(&header), 0);
  EXPECT_EQ(header.type, static_cast<UInt32>('head'));
  EXPECT_EQ(header.length, 2u);
  EXPECT_EQ(stream.GetMarker(), 8);
  // The first call read only the header and left the marker at the payload. Two bytes remain, too
  // few for another header.
  EXPECT_EQ(stream.GetCurrentChunkHeader(&header), -39);
  EXPECT_EQ(ThrownCode([&] { stream.GetCurrentChunkHeader(nullptr); }), err_NilPointer);
}

TEST(CStreamUser, BaseDoesNothing) {
  CStreamUser user;
  TestMemoryStream stream;
  UInt32 count = 9;
  EXPECT_EQ(user.WriteToStream(&stream, &count), 0);
  // The base class accepts a null count, and neither call touches the stream.
  EXPECT_EQ(user.ReadFromStream(&stream, nullptr), 0);
  EXPECT_EQ(stream.GetLength(), 0);
}
