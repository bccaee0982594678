// AIFF and AIFC headers: the bytes written, the codes of damaged files, chunk order and padding, the
// loop in 'MARK' and 'INST', the 80-bit rates, and the program's application chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DamagedAudioFiles.h"
#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileAIFFHeader.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/PhysicalFileDoubles.h"

namespace tph::test {
namespace {

using tph::audiofiles::LoadBE16;
using tph::audiofiles::LoadBE32;
using tph::audiofiles::kNilResult;

// The defaults describe integer samples in byte order 1 with no loop, so a test names only what it
// varies. An order of 2 makes the writer choose AIFC 'sowt' for integer samples. inFloats = 1
// makes it choose 'fl32' whatever the order is.
CAudioFilePrms MakePrms(UInt16 inChannels, UInt32 inFrames, UInt16 inBits, float inRate, SInt32 inOrder = 1,
                        UInt8 inFloats = 0, SInt16 inLoopType = kLoopNone, UInt32 inLoopStart = 0,
                        UInt32 inLoopEnd = 0) {
  CAudioFilePrms prms;
  prms.SetNumOfChannels(inChannels);
  prms.SetNumOfFrames(inFrames);
  prms.SetBitPerSample(inBits);
  prms.SetSamplingFreq(inRate);
  prms.SetByteOrder(inOrder);
  prms.Set32BitsAreFloats(inFloats);
  prms.SetLoopType(inLoopType);
  prms.SetLoopStart(inLoopStart);
  prms.SetLoopEnd(inLoopEnd);
  return prms;
}

// The cast is unchecked, so it holds only for a file attached with 'AIFF'. It is needed for calls
// such as FindChunk and GoAfterLastChunk, which the tests make through the derived class.
CAudioFileAIFFHeader* AIFF(MemoryPhysicalFile& inFile) { return static_cast<CAudioFileAIFFHeader*>(inFile.Header()); }

// --- The header Save writes ------------------------------------------------------------------------

struct HeaderCase {
  // Goes into the trace of the loop, so a failing byte comparison names its row.
  const char* name;
  CAudioFilePrms prms;
  // Expected file as hex text, grouped by field. The blanks only help reading: Hex() turns the
  // text into bytes before the comparison.
  const char* bytes;
};

// Save writes only the header, yet its sizes already count the samples to come. For the first row,
// 1000 frames * 2 channels * 2 bytes = 4000, so 'SSND' says 4000 + 8 = 4008 (0FA8). The header is
// 12 + 26 + 42 + 28 + 16 = 124 bytes, so 'FORM' says 124 + 4000 - 8 = 4116 (1014). The AIFC header
// is 174 bytes: it adds the 12-byte 'FVER' chunk and a 'COMM' body of 56 bytes instead of 18.
TEST(AIFFHeaderBytes, SaveWritesTheLayoutOfItsForm) {
  const HeaderCase cases[] = {
      {"16-bit stereo AIFF with a forward loop", MakePrms(2, 1000, 16, 44100.0f, 1, 0, kLoopForward, 10, 900),
       "464F524D 00001014 41494646"
       "434F4D4D 00000012 0002 000003E8 0010 400EAC44000000000000"
       "4D41524B 00000022 0002 0001 0000000A 08 626567206C6F6F70 00 0002 00000384 08 656E64206C6F6F70 00"
       "494E5354 00000014 3C 00 00 7F 00 7F 0000 0001 0001 0002 000000000000"
       "53534E44 00000FA8 00000000 00000000"},
      {"32-bit float mono as AIFC fl32 with sample size 32", MakePrms(1, 10, 32, 48000.0f, 1, 1),
       "464F524D 000000CE 41494643"
       "46564552 00000004 A2805140"
       "434F4D4D 00000038 0001 0000000A 0020 400EBB80000000000000 666C3332"
       "15 33322D62697420666C6F6174696E6720706F696E74 000000000000000000000000"
       "4D41524B 00000022 0002 0001 00000000 08 626567206C6F6F70 00 0002 00000000 08 656E64206C6F6F70 00"
       "494E5354 00000014 3C 00 00 7F 00 7F 0000 0000 0001 0002 000000000000"
       "53534E44 00000030 00000000 00000000"},
      {"little-endian 24-bit stereo as AIFC sowt, forward-backward loop",
       MakePrms(2, 4, 24, 96000.0f, 2, 0, kLoopForwardBackward, 1, 3),
       "464F524D 000000BE 41494643"
       "46564552 00000004 A2805140"
       "434F4D4D 00000038 0002 00000004 0018 400FBB80000000000000 736F7774"
       "00 000000000000000000000000000000000000000000000000000000000000000000"
       "4D41524B 00000022 0002 0001 00000001 08 626567206C6F6F70 00 0002 00000003 08 656E64206C6F6F70 00"
       "494E5354 00000014 3C 00 00 7F 00 7F 0000 0002 0001 0002 000000000000"
       "53534E44 00000020 00000000 00000000"},
      {"float with byte order 2 is still fl32", MakePrms(1, 1, 32, 8000.0f, 2, 1),
       "464F524D 000000AA 41494643"
       "46564552 00000004 A2805140"
       "434F4D4D 00000038 0001 00000001 0020 400BFA00000000000000 666C3332"
       "15 33322D62697420666C6F6174696E6720706F696E74 000000000000000000000000"
       "4D41524B 00000022 0002 0001 00000000 08 626567206C6F6F70 00 0002 00000000 08 656E64206C6F6F70 00"
       "494E5354 00000014 3C 00 00 7F 00 7F 0000 0000 0001 0002 000000000000"
       "53534E44 0000000C 00000000 00000000"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    // Attach builds the header object for the type and here also takes the parameters. Its own
    // result is kept in the file and has to be good before Save says anything about the layout.
    CAudioFileHeader* header = file.Attach('AIFF', &c.prms);
    ASSERT_EQ(file.InitializeResult(), noErr);
    ASSERT_EQ(header->Save(), noErr);
    // Both sides are compared as hex text, so a mismatch prints as readable bytes in the
    // grouping-free form of ToHex.
    EXPECT_EQ(ToHex(file.mData), ToHex(Hex(c.bytes)));
    // No sample has been written yet, so the place where the sound starts, the length of the
    // header and the length of the file must be one number. A chunk added to the writer without
    // adjusting the computed length shows up here.
    EXPECT_EQ(header->GetSoundStartMarker(), file.mData.size());
    EXPECT_EQ(header->GetMyAudioFileHeaderDefLength(), file.mData.size());
    EXPECT_TRUE(header->IsOrgAudioFileHeaderCompatible());
  }
}

// The parameters hold the MIDI values wider than a byte, while 'INST' has one byte for each. 0x145
// is stored as 45 and 0x1FF as FF: the high part is dropped, and the value is not clamped to 7F.
TEST(AIFFHeaderBytes, TheMIDIValuesGoIntoINSTAsTheirLowBytes) {
  CAudioFilePrms prms = MakePrms(1, 0, 8, 22050.0f);
  CAudioMidiPrms midi;
  midi.SetBaseNote(0x145);
  midi.SetLowNote(12);
  midi.SetHighNote(100);
  midi.SetLowVelocity(5);
  midi.SetHighVelocity(0x1FF);
  prms.SetAudioMidiPrms(&midi);
  MemoryPhysicalFile file;
  ASSERT_EQ(file.Attach('AIFF', &prms)->Save(), noErr);
  // The 'INST' body begins at 88: 12 bytes of form header, 26 of 'COMM', 42 of 'MARK' and 8 of
  // chunk header. The six bytes are base note, detune (left at 00), low note, high note, low
  // velocity and high velocity. Any change to the chunks in front moves this offset.
  EXPECT_EQ(ToHex(ByteString(file.mData.begin() + 88, file.mData.begin() + 94)), ToHex(Hex("45 00 0C 64 05 FF")));
}

// 0x40000000 frames * 2 channels * 2 bytes is exactly 2^32, one more than a 32-bit chunk size can
// hold. In 32-bit arithmetic the product would wrap to 0 and look like an empty file, so the check
// has to be made in a wider type.
TEST(AIFFHeaderBytes, SamplesThatWouldPassFourGigabytesAreRefused) {
  CAudioFilePrms prms = MakePrms(2, 0x40000000u, 16, 44100.0f);
  MemoryPhysicalFile file;
  CAudioFileHeader* header = file.Attach('AIFF');
  EXPECT_EQ(header->InitializeAudioFilePrms(&prms), kAudioFileTooLargeErr);
  *file.Prms() = prms;
  // The parameters were put straight into the file, past the refusal of InitializeAudioFilePrms,
  // so that the check inside Save is reached as well. It must come before the first write, which
  // is why the file is still empty afterwards.
  EXPECT_EQ(header->Save(), kAudioFileTooLargeErr);
  EXPECT_TRUE(file.mData.empty());
}

// --- Reading -----------------------------------------------------------------------------------------

TEST(AIFFHeaderLoad, DamagedAndUnsupportedFilesGiveTheirCodes) {
  // The damaged files and the code due for each come from a shared table, so a new kind of damage
  // is added there and not in this loop.
  for (const DamagedFile& c : DamagedAIFFFiles()) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    file.mData = c.file;
    // Attached without parameters: whatever Load learns has to come from the bytes of the file.
    EXPECT_EQ(file.Attach('AIFF')->Load(), c.result);
  }
}

TEST(AIFFHeaderLoad, ChunksMayStandInAnyOrderAndOddChunksArePaddedAndSkipped) {
  // Two frames of two 16-bit channels, 8 bytes. The four values differ, so a sound start that is
  // off by a few bytes cannot give the same text.
  const ByteString samples = Hex("0001 0002 0003 0004");
  // The second file puts the samples before the 'COMM' that describes them, so frames can be
  // counted only when both chunks are known. Its 3-byte 'ANNO' body needs a pad byte; a walk that
  // forgot it would look for 'COMM' one byte too early. In the third file the later 'COMM' (mono,
  // 9 frames, 8 bits) would change the values checked below if it won.
  const ByteString files[] = {
      Form('AIFF', {Comm(2, 2, 16, 22050), Ssnd(samples)}),
      Form('AIFF', {Ssnd(samples), ChunkBE('ANNO', Text("odd")), Comm(2, 2, 16, 22050)}),
      // of two COMM chunks the first counts
      Form('AIFF', {ChunkBE('COMT', Text("x")), Comm(2, 2, 16, 22050), Ssnd(samples), Comm(1, 9, 8, 8000)}),
  };
  for (const ByteString& bytes : files) {
    MemoryPhysicalFile file;
    file.mData = bytes;
    CAudioFileHeader* header = file.Attach('AIFF');
    ASSERT_EQ(header->Load(), noErr) << ToHex(bytes);
    EXPECT_EQ(file.Prms()->GetNumOfChannels(), 2);
    EXPECT_EQ(file.Prms()->GetNumOfFrames(), 2u);
    EXPECT_EQ(file.Prms()->GetBitPerSample(), 16);
    EXPECT_EQ(file.Prms()->GetSamplingFreq(), 22050.0f);
    EXPECT_EQ(file.Prms()->GetByteOrder(), kByteOrderBigEndian);
    // Same as start + 8 <= size, written so that equality passes. It is an ASSERT because the next
    // statement builds a range from these positions and would run past the vector.
    ASSERT_LT(header->GetSoundStartMarker() + 8, file.mData.size() + 1);
    EXPECT_EQ(ToHex(ByteString(file.mData.begin() + header->GetSoundStartMarker(),
                               file.mData.begin() + header->GetSoundStartMarker() + 8)),
              ToHex(samples));
  }
}

// For 'fl32' and 'FL32' the type alone decides: the result is 32-bit float even where 'COMM'
// stores a sample size of 16 or 0. For 'sowt' and 'twos' the stored size is kept, and the type
// decides the byte order.
TEST(AIFFHeaderLoad, AIFCCompressionTypesSetTheCoding) {
  struct Case {
    UInt32 type;
    // The sample size written into 'COMM', which may contradict the compression type.
    UInt16 storedBits;
    UInt16 bits;
    UInt8 floats;
    SInt32 order;
  } cases[] = {
      {'fl32', 16, 32, 1, kByteOrderBigEndian},
      {'FL32', 0, 32, 1, kByteOrderBigEndian},
      {'sowt', 24, 24, 0, kByteOrderLittleEndian},
      {'twos', 16, 16, 0, kByteOrderBigEndian},
  };
  for (const Case& c : cases) {
    MemoryPhysicalFile file;
    // Two mono frames take at most 8 bytes, at 32 bits, so the same 'SSND' body is long enough for
    // each row.
    file.mData = Form('AIFC', {CommC(1, 2, c.storedBits, 48000, c.type), Ssnd(Zeros(8))});
    ASSERT_EQ(file.Attach('AIFF')->Load(), noErr);
    EXPECT_EQ(file.Prms()->GetBitPerSample(), c.bits);
    EXPECT_EQ(file.Prms()->GetAre32BitsFloats(), c.floats);
    EXPECT_EQ(file.Prms()->GetByteOrder(), c.order);
  }
}

// The frame count is the smallest of three: what 'COMM' announces, what the 'SSND' size covers and
// what the file really holds, with partial frames dropped. Such a file still loads with noErr, and
// only the count is reduced.
TEST(AIFFHeaderLoad, FramesBeyondTheSSNDChunkOrTheFileAreNotCounted) {
  struct Case {
    const char* name;
    ByteString file;
    UInt32 frames;
  };
  // In the first row 42 bytes in frames of 4 give 10, and the last 2 bytes are ignored. In the
  // unclosed recording 20 bytes are present, so 20 / 4 = 5 frames despite the huge size. A chunk
  // size of 4 is less than the 8 bytes of the offset and block fields; subtracting without a check
  // would wrap, so 0 is expected. In the last row 10 frames are held but 3 announced, and 3 wins.
  const Case cases[] = {
      {"the file ends inside a frame", Form('AIFF', {Comm(2, 1000, 16, 44100), Ssnd(Zeros(4 * 10 + 2))}), 10},
      {"a chunk after the samples",
       Form('AIFF', {Comm(2, 1000, 16, 44100), Ssnd(Zeros(4 * 10)), ChunkBE('APPL', Zeros(400))}), 10},
      {"an odd chunk of 8-bit samples and its pad byte before another chunk",
       Form('AIFF', {Comm(1, 1000, 8, 8000), Ssnd(Zeros(5)), ChunkBE('ANNO', Text("note"))}), 5},
      {"an offset inside the chunk", Form('AIFF', {Comm(1, 1000, 16, 8000), Ssnd(Zeros(8), 4), ChunkBE('ANNO', Zeros(8))}),
       4},
      {"a size that promises more than the file holds (a recording not closed)",
       Form('AIFF', {Comm(2, 1000, 16, 44100), ChunkBESized('SSND', 0xFFFFFFF0u, Cat({BE32(0), BE32(0), Zeros(20)}))}), 5},
      {"a size below its offset fields", Form('AIFF', {Comm(1, 100, 8, 8000), ChunkBESized('SSND', 4, Zeros(20))}), 0},
      {"fewer frames announced than held", Form('AIFF', {Comm(1, 3, 16, 8000), Ssnd(Zeros(20))}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    file.mData = c.file;
    ASSERT_EQ(file.Attach('AIFF')->Load(), noErr);
    EXPECT_EQ(file.Prms()->GetNumOfFrames(), c.frames);
  }
}

// The 'SSND' offset counts bytes between the fixed fields and the first sample. The start is thus
// 12 (form header) + 26 ('COMM') + 16 ('SSND' header and fields) + 6 = 60.
TEST(AIFFHeaderLoad, AnSSNDOffsetMovesTheSoundStartAndTheHeaderIsThenNotOurs) {
  MemoryPhysicalFile file;
  file.mData = Form('AIFF', {Comm(1, 2, 16, 44100), Ssnd(Hex("1111 2222"), 6)});
  CAudioFileHeader* header = file.Attach('AIFF');
  ASSERT_EQ(header->Load(), noErr);
  EXPECT_EQ(header->GetSoundStartMarker(), 12u + 26 + 16 + 6);
  EXPECT_EQ(file.mData[header->GetSoundStartMarker()], 0x11);
  // Save lays out a header with no such gap, and with 'MARK' and 'INST' in it. Rewriting this one
  // in place would not match where its samples lie, so it must not count as compatible.
  EXPECT_FALSE(header->IsOrgAudioFileHeaderCompatible());
}

// The 'MARK' chunk of markers {ID, position, name}.
ByteString Mark(std::initializer_list<std::tuple<SInt16, UInt32, std::string>> inMarkers, int inCount = -1) {
  // A count of -1 means the true number of markers. Another value is written as given, without
  // adding records, which makes a chunk that promises more than it holds.
  ByteString body = BE16(inCount >= 0 ? UInt32(inCount) : UInt32(inMarkers.size()));
  for (const auto& [id, position, name] : inMarkers) {
    ByteString record = Cat({BE16(UInt16(id)), BE32(position), {UInt8(name.size())}, Text(name)});
    // A name with its length byte must take an even number of bytes. "beg" takes 4 and needs no
    // pad; "skipped name" takes 13 and gets one. A reader that skips a marker has to count that
    // byte too, or the records after it are read one byte off.
    if ((1 + name.size()) & 1) record.push_back(0);
    body.insert(body.end(), record.begin(), record.end());
  }
  return ChunkBE('MARK', body);
}
// Builds the 20-byte body: eight bytes of notes, velocities and gain, then play mode, begin and
// end of the sustain loop, then six zero bytes for the release loop. Begin and end are marker IDs,
// not positions; the positions come from 'MARK'.
ByteString Inst(SInt16 inPlayMode, SInt16 inBegin, SInt16 inEnd) {
  return ChunkBE('INST', Cat({Hex("3C 00 00 7F 00 7F 0000"), BE16(UInt16(inPlayMode)), BE16(UInt16(inBegin)),
                              BE16(UInt16(inEnd)), Zeros(6)}));
}

// A row gives the loop the parameters hold before Load and the loop they must hold after it. The
// first matters because several chunks leave parts of the old loop standing.
struct LoopCase {
  const char* name;
  std::vector<ByteString> chunks;  // besides COMM (100 frames) and SSND
  CAudioLoop before;
  CAudioLoop after;
};

TEST(AIFFHeaderLoad, TheLoopComesFromMARKAndINST) {
  const LoopCase cases[] = {
      {"no MARK: no loop over the whole file", {}, CAudioLoop(5, 6, kLoopForward), CAudioLoop(0, 100, kLoopNone)},
      {"MARK without INST keeps the loop, cleaned up", {Mark({{1, 10, "a"}, {2, 20, "b"}})},
       CAudioLoop(50, 300, kLoopForward), CAudioLoop(50, 100, kLoopForward)},
      {"forward sustain loop", {Mark({{1, 10, "beg"}, {2, 20, "end"}}), Inst(1, 1, 2)}, CAudioLoop(),
       CAudioLoop(10, 20, kLoopForward)},
      {"forward-backward sustain loop", {Inst(2, 1, 2), Mark({{1, 10, "beg"}, {2, 20, "end"}})}, CAudioLoop(),
       CAudioLoop(10, 20, kLoopForwardBackward)},
      {"play mode 0: no loop, positions still taken", {Mark({{1, 10, "b"}, {2, 20, "e"}}), Inst(0, 1, 2)},
       CAudioLoop(0, 0, kLoopForward), CAudioLoop(10, 20, kLoopNone)},
      {"unknown play mode leaves the type", {Mark({{1, 10, "b"}, {2, 20, "e"}}), Inst(7, 1, 2)},
       CAudioLoop(0, 0, kLoopForwardBackward), CAudioLoop(10, 20, kLoopForwardBackward)},
      {"begin ID 20 gives start 0, the end stays", {Mark({{1, 10, "b"}, {2, 20, "e"}}), Inst(1, 20, 2)},
       CAudioLoop(), CAudioLoop(0, 20, kLoopForward)},
      {"end ID outside the table leaves the end", {Mark({{1, 10, "b"}}), Inst(1, 1, 30)},
       CAudioLoop(0, 77, kLoopNone), CAudioLoop(10, 77, kLoopForward)},
      {"an ID no marker had counts as outside", {Mark({{1, 10, "b"}}), Inst(1, 3, 4)}, CAudioLoop(4, 55, kLoopNone),
       CAudioLoop(0, 55, kLoopForward)},
      {"markers with ID 16 and above are skipped whole",
       {Mark({{16, 1, "skipped name"}, {1, 10, "b"}, {300, 2, "x"}, {2, 20, "e"}}), Inst(1, 1, 2)}, CAudioLoop(),
       CAudioLoop(10, 20, kLoopForward)},
      {"a loop start beyond the frames becomes 0", {Mark({{1, 150, "b"}, {2, 160, "e"}}), Inst(1, 1, 2)}, CAudioLoop(),
       CAudioLoop(0, 100, kLoopForward)},
      {"a start after the end becomes 0", {Mark({{1, 50, "b"}, {2, 40, "e"}}), Inst(1, 1, 2)}, CAudioLoop(),
       CAudioLoop(0, 40, kLoopForward)},
      {"a count beyond the chunk reads what it holds", {Mark({{1, 10, "b"}}, 9), Inst(1, 1, 2)}, CAudioLoop(0, 33, 3),
       CAudioLoop(10, 33, kLoopForward)},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ByteString body = Code('AIFF');
    for (const ByteString& chunk : {Comm(1, 100, 8, 8000)}) body.insert(body.end(), chunk.begin(), chunk.end());
    // The row's chunks keep their given order, so 'INST' can stand before 'MARK'. The loop can
    // therefore be worked out only after both are found.
    for (const ByteString& chunk : c.chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    const ByteString ssnd = Ssnd(Zeros(100));
    body.insert(body.end(), ssnd.begin(), ssnd.end());
    MemoryPhysicalFile file;
    // The form size counts the form type and the chunks but not the 8 bytes of 'FORM' and the size
    // itself. The body already begins with 'AIFF', so its length is the right value.
    file.mData = Cat({Code('FORM'), BE32(UInt32(body.size())), body});
    file.Attach('AIFF');
    // Must come after Attach and before Load: the old loop has to be in the parameters when the
    // chunks are applied, or the rows that keep a part of it would test nothing.
    file.Prms()->SetAudioLoop(&c.before);
    ASSERT_EQ(file.Header()->Load(), noErr);
    EXPECT_EQ(file.Prms()->GetLoopStart(), c.after.GetLoopStart());
    EXPECT_EQ(file.Prms()->GetLoopEnd(), c.after.GetLoopEnd());
    EXPECT_EQ(file.Prms()->GetLoopType(), c.after.GetLoopType());
  }
}

TEST(AIFFHeaderLoad, TwentyMarkersYieldTheFirstSixteen) {
  // The count is truthful here; the limit of sixteen is the reader's own. Each record is 2 + 4 + 1
  // + 1 = 8 bytes, so no name needs a pad byte.
  ByteString body = BE16(20);
  for (int i = 0; i < 20; ++i) {
    // IDs 19 down to 0: the first sixteen read are IDs 19..4, so IDs 4..15 are in the table, 0..3 not.
    body = Cat({body, BE16(UInt16(19 - i)), BE32(UInt32(1000 + i)), {1}, Text("m")});
  }
  MemoryPhysicalFile file;
  file.mData = Form('AIFF', {Comm(1, 5000, 8, 8000), ChunkBE('MARK', body), Inst(1, 4, 3), Ssnd(Zeros(5000))});
  file.Attach('AIFF');
  // 4000 is within the 5000 frames and after the start of 1015, so fitting the loop to the file
  // leaves it alone. If the end is still 4000 after Load, the marker with ID 3 was not used; its
  // position would have been 1016.
  file.Prms()->SetLoopEnd(4000);
  ASSERT_EQ(file.Header()->Load(), noErr);
  EXPECT_EQ(file.Prms()->GetLoopStart(), 1015u);  // ID 4 was the 16th marker
  EXPECT_EQ(file.Prms()->GetLoopEnd(), 4000u);    // ID 3 was not read
}

TEST(AIFFHeaderLoad, A32BitFloatFileReadsBackAsFloats) {
  CAudioFilePrms prms = MakePrms(2, 3, 32, 88200.0f, 1, 1);
  MemoryPhysicalFile file;
  ASSERT_EQ(file.Attach('AIFF', &prms)->Save(), noErr);
  // Save wrote the header only. The 24 zero bytes are the samples of 3 frames * 2 channels * 4
  // bytes; without them the reader would count 0 frames, since it goes by what the file holds.
  file.mData.resize(file.mData.size() + 24);
  MemoryPhysicalFile reader;
  reader.mData = file.mData;
  ASSERT_EQ(reader.Attach('AIFF')->Load(), noErr);
  EXPECT_EQ(reader.Prms()->GetBitPerSample(), 32);
  EXPECT_EQ(reader.Prms()->GetAre32BitsFloats(), 1);
  EXPECT_EQ(reader.Prms()->GetNumOfFrames(), 3u);
  // The reader must find the sound exactly where the writer's fixed layout puts it, and must
  // recognise the header as that layout, so that a later Save may replace it in place.
  EXPECT_EQ(reader.Header()->GetSoundStartMarker(), CAudioFileAIFFHeader::kAIFCHeaderLength);
  EXPECT_TRUE(reader.Header()->IsOrgAudioFileHeaderCompatible());
}

// The loop type is none, but its bounds 3 and 40 are still written as marker positions, with play
// mode 0. Reading takes the positions even in that mode, so the bounds survive a save and a load
// although no loop is active.
TEST(AIFFHeaderLoad, AFileWithoutLoopIsWrittenWithBothMarkersAndPlayMode0) {
  CAudioFilePrms prms = MakePrms(1, 50, 16, 44100.0f, 1, 0, kLoopNone, 3, 40);
  MemoryPhysicalFile file;
  ASSERT_EQ(file.Attach('AIFF', &prms)->Save(), noErr);
  file.mData.resize(file.mData.size() + 100);
  MemoryPhysicalFile reader;
  reader.mData = file.mData;
  ASSERT_EQ(reader.Attach('AIFF')->Load(), noErr);
  EXPECT_EQ(reader.Prms()->GetLoopType(), kLoopNone);
  EXPECT_EQ(reader.Prms()->GetLoopStart(), 3u);
  EXPECT_EQ(reader.Prms()->GetLoopEnd(), 40u);
}

// Every rate from 8000 to 192000 Hz that the program offers, and the higher ones files have up to the
// highest a file may have, survives the 80-bit form unchanged.
TEST(AIFFHeaderRates, EveryRateOfTheProgramRoundTripsThroughTheExtendedForm) {
  const double rates[] = {8000,  11025, 12000, 16000, 22050,  24000,  32000,  44056,  44100,  47952,
                          48000, 50000, 64000, 88200, 96000, 176400, 192000, 352800, 384000, 768000};
  for (double rate : rates) {
    SCOPED_TRACE(rate);
    // The listed rates are whole numbers far below 2^24, so the conversion to float loses nothing
    // and the comparison at the end may ask for equality.
    CAudioFilePrms prms = MakePrms(1, 0, 16, float(rate));
    MemoryPhysicalFile file;
    ASSERT_EQ(file.Attach('AIFF', &prms)->Save(), noErr);
    // The standard's layout: sign and exponent, then the mantissa with its integer bit.
    const int exponent = int(std::floor(std::log2(rate)));
    // The rate stands at 28: 12 bytes of form header, 8 of chunk header, then channels (2), frames
    // (4) and sample size (2). For 44100 the exponent is 15, as 2^15 = 32768 is the highest power
    // of two not above it, so the field is 16383 + 15 = 0x400E.
    EXPECT_EQ(LoadBE16(file.mData.data() + 28), 16383 + exponent);
    // In the 80-bit form the leading 1 of the mantissa is stored, unlike in float and double, so
    // the top bit of byte 30 must be set for a rate that is not zero.
    EXPECT_EQ(file.mData[30] & 0x80, 0x80);
    MemoryPhysicalFile reader;
    reader.mData = file.mData;
    ASSERT_EQ(reader.Attach('AIFF')->Load(), noErr);
    EXPECT_EQ(reader.Prms()->GetSamplingFreq(), float(rate));
  }
}

// --- The application chunk ---------------------------------------------------------------------------

TEST(AIFFAppChunk, AnEmptyChunkIsTwentyFourBytes) {
  // With no records there remain 8 bytes of chunk header and 16 of body: signature, version as the
  // bits of the float 4.1, marker count and region count. The chunk size is therefore 0x10.
  CAppSpecificChunk chunk(0);
  EXPECT_EQ(ToHex(CAudioFileAIFFHeader::BuildAppChunk(chunk)),
            ToHex(Hex("4150504C 00000010 5470682B 40833333 00000000 00000000")));
}

TEST(AIFFAppChunk, MarkersAndRegionsAreLaidOutInRecordsOfFixedSize) {
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 0x01020304, "One");
  AddMarker(chunk, 5, "");
  AddRegion(chunk, 10, 0x20, "Verse");
  const ByteString bytes = CAudioFileAIFFHeader::BuildAppChunk(chunk);
  // A marker takes 2 + 4 + 256 = 262 bytes and a region 4 + 4 + 256 = 264, whatever the length of
  // the name. With the 24 fixed bytes that makes 812.
  ASSERT_EQ(bytes.size(), 24u + 2 * 262 + 264);
  // A name field is a length byte, the text, and zeros up to 256 bytes in total. An empty name is
  // 256 zeros, so the fill also covers the length byte's neighbours.
  auto field = [](const std::string& text) {
    ByteString f = Cat({{UInt8(text.size())}, Text(text)});
    f.resize(256, 0);
    return f;
  };
  // The region count does not stand beside the marker count but after the last marker record.
  // Markers are numbered from 1 in the order they were added, not by position.
  const ByteString expected =
      Cat({Hex("4150504C"), BE32(16 + 2 * 262 + 264), Hex("5470682B 40833333 00000002"), Hex("0001 01020304"),
           field("One"), Hex("0002 00000005"), field(""), Hex("00000001 0000000A 00000020"), field("Verse")});
  EXPECT_EQ(ToHex(bytes), ToHex(expected));
}

// Builds the chunk by hand instead of through BuildAppChunk, so loading is tested apart from
// writing and can be given a foreign signature, an older version or a false marker count.
ByteString AppChunkBytes(float inVersion, UInt32 inSignature, std::vector<std::pair<UInt32, std::string>> inMarkers,
                         std::vector<std::tuple<UInt32, UInt32, std::string>> inRegions, int inMarkerCount = -1) {
  UInt32 version;
  // Copies the bits of the float, since the file stores the version as a big-endian float and not
  // as a converted integer.
  std::memcpy(&version, &inVersion, 4);
  ByteString body = Cat({Code(inSignature), BE32(version),
                         BE32(inMarkerCount >= 0 ? UInt32(inMarkerCount) : UInt32(inMarkers.size()))});
  UInt16 n = 1;
  for (const auto& [position, name] : inMarkers) {
    ByteString f = Cat({{UInt8(name.size())}, Text(name)});
    f.resize(256, 0xEE);  // filler is ignored
    body = Cat({body, BE16(n++), BE32(position), f});
  }
  // Stands after the marker records, so a reader with a wrong marker count would look for it in
  // the wrong place.
  body = Cat({body, BE32(UInt32(inRegions.size()))});
  for (const auto& [start, end, name] : inRegions) {
    ByteString f = Cat({{UInt8(name.size())}, Text(name)});
    f.resize(256, 0);
    body = Cat({body, BE32(start), BE32(end), f});
  }
  return ChunkBE('APPL', body);
}

TEST(AIFFAppChunk, LoadReadsMarkersAsGenericOnBothChannelsAndRegionsFromVersion41) {
  MemoryPhysicalFile file;
  file.mData = Cat({PlainAIFF(), AppChunkBytes(4.1f, 'Tph+', {{100, "Intro"}, {7, "Caf\x8E"}}, {{5, 9, "Solo"}})});
  file.Attach('AIFF');
  // LoadAppChunk hands over a new object that the caller has to delete, hence the unique_ptr here
  // and in the other tests.
  std::unique_ptr<CAppSpecificChunk> chunk(file.Header()->LoadAppChunk());
  ASSERT_NE(chunk, nullptr);
  EXPECT_TRUE(chunk->IsDirtyFlagOn());
  // Text that is not UTF-8 is read as Mac OS Roman ("Café").
  EXPECT_EQ(MarkersOf(*chunk), (std::vector<MarkerText>{{0, 2, 100, "Intro"}, {0, 2, 7, "Caf\xC3\xA9"}}));
  EXPECT_EQ(RegionsOf(*chunk), (std::vector<RegionText>{{5, 9, "Solo"}}));

  // The region is still in the bytes, but version 4.0 is below the one that has regions, so it
  // must not be read. The same header object loads again after the data was exchanged, which shows
  // that it reads the file anew.
  file.mData = Cat({PlainAIFF(), AppChunkBytes(4.0f, 'Tph+', {{1, "a"}}, {{5, 9, "Solo"}})});
  chunk.reset(file.Header()->LoadAppChunk());
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetMarkersCount(), 1);
  EXPECT_EQ(chunk->GetRegionsCount(), 0);
}

TEST(AIFFAppChunk, AnotherApplicationsChunkLoadsEmptyAndRefusesSaving) {
  MemoryPhysicalFile file;
  file.mData = Cat({PlainAIFF(), AppChunkBytes(4.1f, 'XYZ!', {{1, "a"}}, {})});
  file.Attach('AIFF');
  std::unique_ptr<CAppSpecificChunk> chunk(file.Header()->LoadAppChunk());
  // A foreign chunk gives an empty object, not the null pointer that a malformed or absent chunk
  // gives. Code that calls LoadAppChunk can thus tell the two apart.
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetMarkersCount(), 0);
  EXPECT_FALSE(file.Header()->IsOrgAppSpecificChunkCompatible());
  const ByteString before = file.mData;
  CAppSpecificChunk mine(1);
  AddMarker(mine, 1, "x");
  // Writing would destroy the other application's data, so the save is refused with its own code,
  // and the comparison with the copy proves that no byte was touched.
  EXPECT_EQ(file.Header()->SaveAppChunk(&mine), kAppChunkForeignErr);
  EXPECT_EQ(file.mData, before);
}

TEST(AIFFAppChunk, MalformedChunksLoadAsNothing) {
  // In the first chunk three markers would need 786 bytes, but after the fixed fields only one
  // record of 262 and the region count follow. The second has a body of 8 bytes where 16 are the
  // least. Each must be found out before records are read.
  const ByteString cases[] = {
      AppChunkBytes(4.1f, 'Tph+', {{1, "a"}}, {}, 3),        // more markers than bytes
      ChunkBE('APPL', Cat({Code('Tph+'), Zeros(4)})),        // shorter than its fixed fields
      ChunkBESized('APPL', 5000, Cat({Code('Tph+'), Zeros(12)})),  // size beyond the file
  };
  for (const ByteString& appl : cases) {
    MemoryPhysicalFile file;
    file.mData = Cat({PlainAIFF(), appl});
    file.Attach('AIFF');
    EXPECT_EQ(file.Header()->LoadAppChunk(), nullptr) << ToHex(appl);
  }
  MemoryPhysicalFile none;
  none.mData = PlainAIFF();
  none.Attach('AIFF');
  EXPECT_EQ(none.Header()->LoadAppChunk(), nullptr);
}

TEST(AIFFAppChunk, SaveAppendsAfterTheSoundAndReadsBack) {
  MemoryPhysicalFile file;
  file.mData = PlainAIFF();
  const size_t length = file.mData.size();
  file.Attach('AIFF');
  ASSERT_EQ(file.Header()->Load(), noErr);
  EXPECT_TRUE(file.Header()->IsOrgAppSpecificChunkCompatible());
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 2, "M");
  AddRegion(chunk, 0, 3, "R");
  ASSERT_EQ(file.Header()->SaveAppChunk(&chunk), noErr);
  // The chunk goes after the end of the form, byte for byte as BuildAppChunk gives it, and the
  // bytes in front keep their place.
  EXPECT_EQ(ToHex(ByteString(file.mData.begin() + length, file.mData.end())),
            ToHex(CAudioFileAIFFHeader::BuildAppChunk(chunk)));
  std::unique_ptr<CAppSpecificChunk> back(file.Header()->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(MarkersOf(*back), (std::vector<MarkerText>{{0, 2, 2, "M"}}));
  EXPECT_EQ(RegionsOf(*back), (std::vector<RegionText>{{0, 3, "R"}}));
  EXPECT_EQ(file.Header()->SaveAppChunk(nullptr), noErr);
}

TEST(AIFFAppChunk, AfterAnOddSSNDWithoutItsPadByteTheChunkStartsAfterThePad) {
  MemoryPhysicalFile file;
  file.mData = Form('AIFF', {Comm(1, 3, 8, 8000), Ssnd(Hex("01 02 03"))});
  // 'SSND' has 8 + 3 = 11 bytes of body, so the form builder added a pad byte. Without it the file
  // ends directly on the last sample, at an odd length. SaveAppChunk has to supply the missing
  // byte first; otherwise 'APPL' would start where a chunk walk expects the pad.
  file.mData.pop_back();  // the pad byte
  const size_t length = file.mData.size();
  file.Attach('AIFF');
  ASSERT_EQ(file.Header()->Load(), noErr);
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 1, "odd");
  ASSERT_EQ(file.Header()->SaveAppChunk(&chunk), noErr);
  EXPECT_EQ(file.mData[length - 1], 0x03);  // the samples are untouched
  EXPECT_EQ(file.mData[length], 0x00);      // the pad byte
  EXPECT_EQ(LoadBE32(&file.mData[length + 1]), UInt32('APPL'));
  std::unique_ptr<CAppSpecificChunk> back(file.Header()->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMarkersCount(), 1);
}

TEST(AIFFAppChunk, TheChunkIsRewrittenInItsPlace) {
  MemoryPhysicalFile file;
  file.mData = PlainAIFF();
  file.Attach('AIFF');
  CAppSpecificChunk three(1);
  for (int i = 0; i < 3; ++i) AddMarker(three, UInt32(i), "m");
  ASSERT_EQ(file.Header()->SaveAppChunk(&three), noErr);
  const size_t withThree = file.mData.size();

  // Shorter: it keeps its length, the records after its own are zero.
  CAppSpecificChunk one(1);
  AddMarker(one, 9, "only");
  ASSERT_EQ(file.Header()->SaveAppChunk(&one), noErr);
  // Keeping the old length means nothing after the chunk has to move. Because the rest is zero,
  // the region count that now follows the single marker record reads as 0.
  EXPECT_EQ(file.mData.size(), withThree);
  std::unique_ptr<CAppSpecificChunk> back(file.Header()->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(MarkersOf(*back), (std::vector<MarkerText>{{0, 2, 9, "only"}}));
  EXPECT_EQ(back->GetRegionsCount(), 0);

  // Longer, as the last chunk: it grows.
  CAppSpecificChunk five(1);
  for (int i = 0; i < 5; ++i) AddMarker(five, UInt32(i), "m");
  ASSERT_EQ(file.Header()->SaveAppChunk(&five), noErr);
  EXPECT_EQ(file.mData.size(), withThree + 2 * 262);
  back.reset(file.Header()->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMarkersCount(), 5);

  // Longer, with another chunk after it: refused, nothing changes.
  file.mData = Cat({file.mData, ChunkBE('COMT', Text("after"))});
  // The answer is no as soon as another chunk follows, although a chunk that fits can still be
  // saved, as the last save here shows. It is therefore a cautious answer and not an exact
  // forecast of SaveAppChunk.
  EXPECT_FALSE(file.Header()->IsOrgAppSpecificChunkCompatible());
  const ByteString before = file.mData;
  CAppSpecificChunk six(1);
  for (int i = 0; i < 6; ++i) AddMarker(six, UInt32(i), "m");
  EXPECT_EQ(file.Header()->SaveAppChunk(&six), kAppChunkForeignErr);
  EXPECT_EQ(file.mData, before);
  ASSERT_EQ(file.Header()->SaveAppChunk(&one), noErr);  // a shorter one still fits
  // The 'COMT' chunk takes 8 + 5 bytes and a pad, 14 in all, so it must still begin 14 bytes
  // before the end of the file.
  EXPECT_EQ(LoadBE32(&file.mData[file.mData.size() - 14]), UInt32('COMT'));
}

TEST(AIFFAppChunk, NothingIsWrittenIntoSoundDataCutShort) {
  MemoryPhysicalFile file;
  file.mData = PlainAIFF(2, 100, 16);
  file.mData.resize(file.mData.size() - 50);  // a recording that was not closed
  file.Attach('AIFF');
  ASSERT_EQ(file.Header()->Load(), noErr);
  // 'SSND' still announces the full sound, so its end lies beyond the end of the file. A chunk
  // appended at the present end would fall inside that range and be played as samples, so the save
  // has to be refused.
  EXPECT_FALSE(file.Header()->IsOrgAppSpecificChunkCompatible());
  const ByteString before = file.mData;
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 1, "x");
  EXPECT_EQ(file.Header()->SaveAppChunk(&chunk), kAppChunkForeignErr);
  EXPECT_EQ(file.mData, before);
}

TEST(AIFFChunkWalk, FindChunkAndGoAfterLastChunk) {
  MemoryPhysicalFile file;
  file.mData = Cat({Form('AIFF', {Comm(1, 1, 8, 8000), ChunkBE('ANNO', Text("abc")), Ssnd(Hex("01"))}),
                    ChunkBE('APPL', Text("tail"))});
  file.Attach('AIFF');
  CAudioFileAIFFHeader* header = AIFF(file);
  // The walk goes into the form to find 'ANNO' with its pad byte and also past the form's end to
  // find 'APPL'. A type that is not there ends in eofErr.
  EXPECT_EQ(header->FindChunk('ANNO', 0), noErr);
  EXPECT_EQ(header->FindChunk('APPL', 0), noErr);
  EXPECT_EQ(header->FindChunk('XXXX', 0), eofErr);
  EXPECT_EQ(header->GoAfterLastChunk(), noErr);
  // GoAfterLastChunk has just left the position at the end of the chunks. Finding 'FORM'
  // afterwards shows that the search starts from the beginning and not from the current position.
  EXPECT_EQ(header->FindChunk('FORM', 0), noErr);
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

TEST(AIFFHeaderSteps, MissingMARKAndINSTGiveTheirCodesWithoutFailingTheLoad) {
  MemoryPhysicalFile file;
  file.mData = Form('AIFF', {Comm(1, 2, 16, 8000), Ssnd(Zeros(4))});
  file.Attach('AIFF');
  auto* header = static_cast<CAudioFileAIFFHeader*>(file.Header());
  // Called one by one before Load, the two steps report the absent chunk by its own code. Load
  // meets the same codes and still returns noErr, because loops and instrument data are optional
  // in the format.
  EXPECT_EQ(header->TakeMARKChunk(), kAIFFNoMARKErr);
  EXPECT_EQ(header->TakeINSTChunk(), kAIFFNoINSTErr);
  EXPECT_EQ(header->Load(), noErr);
}

}  // namespace
}  // namespace tph::test
