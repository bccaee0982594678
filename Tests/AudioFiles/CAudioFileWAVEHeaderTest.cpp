// WAVE headers: the bytes written, the codes of damaged files, chunk order and padding, sample widths
// read by their container, the loop in 'smpl', and markers and regions as 'cue ' points with 'labl' and
// 'ltxt' entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DamagedAudioFiles.h"
#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileWAVEHeader.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/PhysicalFileDoubles.h"
#include "Support/PlatformSandbox.h"

namespace tph::test {
namespace {

using tph::audiofiles::LoadBE32;
using tph::audiofiles::LoadLE32;
using tph::audiofiles::kNilResult;

// The defaults describe integer samples without a loop. The byte order is fixed to little-endian,
// as RIFF files store their numbers that way.
CAudioFilePrms WavePrms(UInt16 inChannels, UInt32 inFrames, UInt16 inBits, float inRate, UInt8 inFloats = 0,
                        SInt16 inLoopType = kLoopNone, UInt32 inLoopStart = 0, UInt32 inLoopEnd = 0) {
  CAudioFilePrms prms;
  prms.SetNumOfChannels(inChannels);
  prms.SetNumOfFrames(inFrames);
  prms.SetBitPerSample(inBits);
  prms.SetSamplingFreq(inRate);
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.Set32BitsAreFloats(inFloats);
  prms.SetLoopType(inLoopType);
  prms.SetLoopStart(inLoopStart);
  prms.SetLoopEnd(inLoopEnd);
  return prms;
}

// The cast is unchecked, so the file must have been attached as 'WAVE' before this is called.
CAudioFileWAVEHeader* WAVE(MemoryPhysicalFile& inFile) { return static_cast<CAudioFileWAVEHeader*>(inFile.Header()); }

struct HeaderCase {
  const char* name;
  CAudioFilePrms prms;
  // Hex digits grouped by field for reading. The comparison turns both sides into the same hex
  // form, so the spacing does not matter and a failure prints legibly.
  const char* bytes;
};

TEST(WAVEHeaderBytes, SaveWritesTheHeaderWithItsSmplChunk) {
  // The header is 128 bytes: 12 for RIFF, 24 for 'fmt ', 16 for 'inst', 68 for 'smpl' and 8 for
  // the 'data' header. The RIFF size leaves out its first 8 bytes: 128 + 4000 - 8 = 4120 = 0x1018
  // in the first case. The sample period in 'smpl' is in nanoseconds, rounded down: 1000000000 /
  // 44100 gives 22675 = 0x5893. A loop type of none writes a loop count of 0 and a zero record,
  // although the parameters carry start 3 and end 7.
  const HeaderCase cases[] = {
      {"16-bit stereo with a forward loop", WavePrms(2, 1000, 16, 44100.0f, 0, kLoopForward, 10, 900),
       "52494646 18100000 57415645"
       "666D7420 10000000 0100 0200 44AC0000 10B10200 0400 1000"
       "696E7374 08000000 3C 00 00 00 7F 00 7F 00"
       "736D706C 3C000000 20203471 756F7054 93580000 3C000000 00000000 00000000 00000000 01000000 00000000"
       "00000000 00000000 0A000000 84030000 00000000 00000000"
       "64617461 A00F0000"},
      {"32-bit float mono without loop: the loop record is zero", WavePrms(1, 10, 32, 48000.0f, 1, kLoopNone, 3, 7),
       "52494646 A0000000 57415645"
       "666D7420 10000000 0300 0100 80BB0000 00EE0200 0400 2000"
       "696E7374 08000000 3C 00 00 00 7F 00 7F 00"
       "736D706C 3C000000 20203471 756F7054 61510000 3C000000 00000000 00000000 00000000 00000000 00000000"
       "00000000 00000000 00000000 00000000 00000000 00000000"
       "64617461 28000000"},
      {"8-bit mono, forward-backward loop", WavePrms(1, 3, 8, 8000.0f, 0, kLoopForwardBackward, 0, 2),
       "52494646 7B000000 57415645"
       "666D7420 10000000 0100 0100 401F0000 401F0000 0100 0800"
       "696E7374 08000000 3C 00 00 00 7F 00 7F 00"
       "736D706C 3C000000 20203471 756F7054 48E80100 3C000000 00000000 00000000 00000000 01000000 00000000"
       "00000000 01000000 00000000 02000000 00000000 00000000"
       "64617461 03000000"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    CAudioFileHeader* header = file.Attach('WAVE', &c.prms);
    ASSERT_EQ(header->Save(), noErr);
    EXPECT_EQ(ToHex(file.mData), ToHex(Hex(c.bytes)));
    // The samples follow straight after the header, so the start of the sound and the default
    // header length are the same number.
    EXPECT_EQ(header->GetSoundStartMarker(), 128u);
    EXPECT_EQ(header->GetMyAudioFileHeaderDefLength(), 128u);
    // A header the program has just written must count as its own, so it can be rewritten in place
    // later.
    EXPECT_TRUE(header->IsOrgAudioFileHeaderCompatible());
  }
}

TEST(WAVEHeaderBytes, SamplesThatWouldPassFourGigabytesAreRefused) {
  // The samples alone still fit into 32 bits: 0x3FFFFFF0 frames of 4 bytes are 0xFFFFFFC0. The 120
  // header bytes that the RIFF size counts on top push the sum over the limit, to 0x100000038.
  CAudioFilePrms prms = WavePrms(2, 0x3FFFFFF0u, 16, 44100.0f);
  MemoryPhysicalFile file;
  CAudioFileHeader* header = file.Attach('WAVE');
  EXPECT_EQ(header->InitializeAudioFilePrms(&prms), kAudioFileTooLargeErr);
  // Now the sum is 0xFFFFFC00 + 0x78 = 0xFFFFFC78, which still fits.
  prms.SetNumOfFrames(0x3FFFFF00u);
  EXPECT_EQ(header->InitializeAudioFilePrms(&prms), noErr);
}

TEST(WAVEHeaderLoad, DamagedAndUnsupportedFilesGiveTheirCodes) {
  for (const DamagedFile& c : DamagedWAVEFiles()) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    // The bytes are put in place before Attach, and no parameters are passed, so what Load finds
    // comes from the file.
    file.mData = c.file;
    EXPECT_EQ(file.Attach('WAVE')->Load(), c.result);
  }
}

TEST(WAVEHeaderLoad, OddSampleWidthsAreReadByTheirContainer) {
  struct Case {
    UInt16 bits;
    UInt16 channels;
    UInt16 blockAlign;
    // The width is the block size divided by the channels, not the stated bits: 12 bits mono in 2
    // bytes read as 16, 20 bits stereo in 6 bytes as 24, 20 bits mono in 4 bytes as 32.
    UInt16 readBits;
  } cases[] = {{12, 1, 2, 16}, {12, 2, 4, 16}, {20, 2, 6, 24}, {20, 1, 4, 32}, {18, 1, 3, 24}};
  for (const Case& c : cases) {
    MemoryPhysicalFile file;
    // Five blocks of data must give five frames, whatever the width.
    file.mData = Riff('RIFF', {Fmt(1, c.channels, 48000, c.bits, c.blockAlign), ChunkLE('data', Zeros(c.blockAlign * 5))});
    ASSERT_EQ(file.Attach('WAVE')->Load(), noErr) << c.bits;
    EXPECT_EQ(file.Prms()->GetBitPerSample(), c.readBits);
    EXPECT_EQ(file.Prms()->GetNumOfFrames(), 5u);
  }
}

TEST(WAVEHeaderLoad, ChunksMayStandInAnyOrderAndOddChunksArePaddedAndSkipped) {
  // Twelve bytes are 3 stereo frames of 16 bits. The first byte is 01, so the start of the sound
  // can be recognised below.
  const ByteString samples = Hex("0100 0200 0300 0400 0500 0600");
  // The second file has a 3-byte chunk that needs a pad byte and its 'data' ahead of 'fmt ', so
  // the samples cannot be interpreted until the walk has gone further. The third has another outer
  // ID and a second 'fmt ' after the samples, which must not replace the first.
  const ByteString files[] = {
      Riff('RIFF', {Fmt(1, 2, 22050, 16), ChunkLE('data', samples)}),
      Riff('RIFF', {ChunkLE('bext', Text("odd")), ChunkLE('data', samples), ChunkLE('fact', LE32(3)),
                    Fmt(1, 2, 22050, 16)}),
      Riff('SDSS', {Fmt(1, 2, 22050, 16), ChunkLE('data', samples), Fmt(1, 1, 8000, 8)}),
  };
  for (const ByteString& bytes : files) {
    MemoryPhysicalFile file;
    file.mData = bytes;
    CAudioFileHeader* header = file.Attach('WAVE');
    ASSERT_EQ(header->Load(), noErr) << ToHex(bytes);
    EXPECT_EQ(file.Prms()->GetNumOfChannels(), 2);
    EXPECT_EQ(file.Prms()->GetNumOfFrames(), 3u);
    EXPECT_EQ(file.Prms()->GetBitPerSample(), 16);
    EXPECT_EQ(file.Prms()->GetSamplingFreq(), 22050.0f);
    EXPECT_EQ(file.Prms()->GetByteOrder(), kByteOrderLittleEndian);
    EXPECT_EQ(file.Prms()->GetAre32BitsFloats(), 0);
    // The marker points at the first sample byte, behind the ID and size of the 'data' chunk.
    EXPECT_EQ(file.mData[header->GetSoundStartMarker()], 0x01);
  }
}

// The extensible 'fmt ' (tag 0xFFFE): the plain fields, an extension size, the valid bits, the channel
// mask and the sub-format GUID (first word the plain tag, then the standard 12 bytes).
ByteString ExtensibleFmt(UInt16 inChannels, UInt16 inContainerBits, UInt16 inValidBits, UInt32 inSubFormat,
                         UInt16 inExtension = 22, const ByteString& inTail = Hex("0000 1000 8000 00AA 0038 9B71"),
                         size_t inCutTo = 40) {
  const UInt16 align = UInt16(inChannels * inContainerBits / 8);
  // The fields add up to 40 bytes: 16 of plain format, 2 for the extension size, then 2 + 4 + 4 +
  // 12 = 22 of extension. The channel mask is 4 for mono (front centre) and 3 for stereo (left and
  // right).
  ByteString body = Cat({LE16(0xFFFE), LE16(inChannels), LE32(48000), LE32(48000 * align), LE16(align),
                         LE16(inContainerBits), LE16(inExtension), LE16(inValidBits), LE32(inChannels == 1 ? 4 : 3),
                         LE32(inSubFormat), inTail});
  // The minimum keeps resize from filling a short body with zeros. A limit of 38 cuts into the
  // GUID, while 42 lets a tail of 14 bytes through whole.
  body.resize(std::min(body.size(), inCutTo));
  return ChunkLE('fmt ', body);
}

TEST(WAVEHeaderLoad, AnExtensibleFmtIsReadAsItsSubFormatByTheContainerSize) {
  struct Case {
    const char* name;
    ByteString fmt;
    SInt16 result;
    UInt16 bits;
    UInt8 floats;
  };
  // The container size decides the width and the valid bits do not: 24 valid bits in 32 are read
  // as 32. The sub-format is accepted when its first word is 1 or 3 and the remaining 12 bytes are
  // the standard ones; a tail that differs in the last byte is refused. An extension size under 22
  // or a chunk under 40 bytes is refused with the same code.
  const Case cases[] = {
      {"PCM 24 in 24 (sox, ffmpeg)", ExtensibleFmt(2, 24, 24, 1), noErr, 24, 0},
      {"PCM 32", ExtensibleFmt(1, 32, 32, 1), noErr, 32, 0},
      {"PCM 24 valid bits in a 32-bit container", ExtensibleFmt(2, 32, 24, 1), noErr, 32, 0},
      {"PCM 16", ExtensibleFmt(2, 16, 16, 1), noErr, 16, 0},
      {"IEEE float", ExtensibleFmt(2, 32, 32, 3), noErr, 32, 1},
      {"an extension longer than 22 bytes", ExtensibleFmt(1, 24, 24, 1, 24, Hex("0000 1000 8000 00AA 0038 9B71 0000"), 42),
       noErr, 24, 0},
      {"A-law", ExtensibleFmt(1, 8, 8, 6), kWAVEFormatTagErr, 0, 0},
      {"another GUID tail", ExtensibleFmt(1, 16, 16, 1, 22, Hex("0000 1000 8000 00AA 0038 9B72")), kWAVEFormatTagErr, 0,
       0},
      {"an extension shorter than 22 bytes", ExtensibleFmt(1, 16, 16, 1, 20), kWAVEFormatTagErr, 0, 0},
      {"a chunk shorter than 40 bytes", ExtensibleFmt(1, 16, 16, 1, 22, Hex("0000 1000 8000 00AA 0038 9B71"), 38),
       kWAVEFormatTagErr, 0, 0},
      {"float in 16 bits", ExtensibleFmt(1, 16, 16, 3), kAudioFileBitsErr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    // 48 bytes divide evenly by the frame sizes of the accepted cases: 2 channels of 24 bits give
    // 48 / 6 = 8 frames.
    file.mData = Riff('RIFF', {c.fmt, ChunkLE('data', Zeros(48))});
    EXPECT_EQ(file.Attach('WAVE')->Load(), c.result);
    // A refused file has no parameters worth checking.
    if (c.result != noErr) continue;
    EXPECT_EQ(file.Prms()->GetBitPerSample(), c.bits);
    EXPECT_EQ(file.Prms()->GetAre32BitsFloats(), c.floats);
    EXPECT_EQ(file.Prms()->GetNumOfFrames(), 48u / (file.Prms()->GetNumOfChannels() * c.bits / 8));
    // The RIFF header takes 12 bytes, and the size of c.fmt already includes its own 8-byte chunk
    // header. The last 8 are the header of 'data'. A full 40-byte format gives 12 + 48 + 8 = 68.
    EXPECT_EQ(file.Header()->GetSoundStartMarker(), 12u + c.fmt.size() + 8);
  }
  // An extensible 'fmt ' whose size runs past the end of the file.
  MemoryPhysicalFile cut;
  // The chunk states 40 bytes but 18 follow. The end of the file is reported before the format tag
  // is judged.
  cut.mData = Riff('RIFF', {ChunkLESized('fmt ', 40, Cat({LE16(0xFFFE), LE16(1), LE32(48000), LE32(96000), LE16(2),
                                                            LE16(16), LE16(22)}))});
  EXPECT_EQ(cut.Attach('WAVE')->Load(), eofErr);
}

TEST(WAVEHeaderLoad, FramesAreWholeAndNeverBeyondTheDataChunkOrTheFile) {
  MemoryPhysicalFile file;
  // 46 bytes of 6-byte frames hold 7 frames, and the 4 bytes left over are no frame.
  file.mData = Riff('RIFF', {Fmt(1, 2, 44100, 24), ChunkLE('data', Zeros(6 * 7 + 4))});
  ASSERT_EQ(file.Attach('WAVE')->Load(), noErr);
  EXPECT_EQ(file.Prms()->GetNumOfFrames(), 7u);
  // an odd 'data' chunk of 8-bit samples followed by another chunk: its bytes are no samples
  file.mData = Riff('RIFF', {Fmt(1, 1, 8000, 8), ChunkLE('data', Zeros(5)), ChunkLE('LIST', Zeros(20))});
  // The same header object loads again after its bytes were exchanged, so Load must derive the
  // frame count anew each time.
  ASSERT_EQ(file.Header()->Load(), noErr);
  EXPECT_EQ(file.Prms()->GetNumOfFrames(), 5u);
  file.mData = Riff('RIFF', {Fmt(1, 2, 8000, 16), ChunkLE('data', Zeros(11)), ChunkLE('LIST', Zeros(20))});
  ASSERT_EQ(file.Header()->Load(), noErr);
  // 11 bytes make 2 frames of 4 bytes. Neither the pad byte nor the following 'LIST' may be
  // counted to fill up a third.
  EXPECT_EQ(file.Prms()->GetNumOfFrames(), 2u);
  // a size that promises more than the file holds (a recording that was not closed)
  file.mData = Riff('RIFF', {Fmt(1, 2, 44100, 16), ChunkLESized('data', 0xFFFFFFFFu, Zeros(40))});
  ASSERT_EQ(file.Header()->Load(), noErr);
  // The stated size is limited to the bytes that are there: 40 / 4 = 10.
  EXPECT_EQ(file.Prms()->GetNumOfFrames(), 10u);
  // With a 'data' size that runs past the end of the file, the header also answers that it cannot
  // take the program's own chunks.
  EXPECT_FALSE(file.Header()->IsOrgAppSpecificChunkCompatible());
}

// The chunk has 36 bytes ahead of its loops, with the loop count at byte 28. One 24-byte record is
// written for any count above zero, so a count of 2 states more loops than are there.
ByteString Smpl(UInt32 inLoops, UInt32 inType = 0, UInt32 inStart = 0, UInt32 inEnd = 0) {
  ByteString body = Cat({Zeros(28), LE32(inLoops), LE32(0)});
  if (inLoops > 0) body = Cat({body, LE32(0), LE32(inType), LE32(inStart), LE32(inEnd), LE32(0), LE32(0)});
  return ChunkLE('smpl', body);
}

TEST(WAVEHeaderLoad, TheLoopComesFromTheFirstSmplLoop) {
  // The loop in before is set ahead of loading, which shows for each case whether the file
  // replaces it, replaces a part of it or leaves it alone.
  struct Case {
    const char* name;
    ByteString smpl;
    CAudioLoop before;
    CAudioLoop after;
  } cases[] = {
      {"no smpl: the whole file, type kept", {}, CAudioLoop(3, 4, kLoopForward), CAudioLoop(0, 50, kLoopForward)},
      {"0 loops leave the loop", Smpl(0), CAudioLoop(3, 4, kLoopForwardBackward), CAudioLoop(3, 4, kLoopForwardBackward)},
      {"forward", Smpl(1, 0, 5, 40), CAudioLoop(), CAudioLoop(5, 40, kLoopForward)},
      {"alternating", Smpl(2, 1, 5, 40), CAudioLoop(), CAudioLoop(5, 40, kLoopForwardBackward)},
      {"backward leaves the type", Smpl(1, 2, 5, 40), CAudioLoop(0, 0, kLoopNone), CAudioLoop(5, 40, kLoopNone)},
      {"beyond the frames", Smpl(1, 0, 60, 70), CAudioLoop(), CAudioLoop(0, 50, kLoopForward)},
      {"a loop record the chunk does not hold", ChunkLE('smpl', Cat({Zeros(28), LE32(1), LE32(0)})),
       CAudioLoop(1, 2, kLoopForward), CAudioLoop(0, 50, kLoopForward)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    // The data are 50 frames of 8-bit mono, so the whole file as a loop is 0 to 50. That is also
    // the answer for a loop starting at frame 60 and for a chunk whose record is missing.
    file.mData = c.smpl.empty() ? Riff('RIFF', {Fmt(1, 1, 8000, 8), ChunkLE('data', Zeros(50))})
                                : Riff('RIFF', {Fmt(1, 1, 8000, 8), c.smpl, ChunkLE('data', Zeros(50))});
    file.Attach('WAVE');
    // Attach creates the parameters and Load changes them, so the starting loop has to be set
    // between the two.
    file.Prms()->SetAudioLoop(&c.before);
    ASSERT_EQ(file.Header()->Load(), noErr);
    EXPECT_EQ(file.Prms()->GetLoopStart(), c.after.GetLoopStart());
    EXPECT_EQ(file.Prms()->GetLoopEnd(), c.after.GetLoopEnd());
    EXPECT_EQ(file.Prms()->GetLoopType(), c.after.GetLoopType());
  }
}

TEST(WAVEHeaderLoad, WrittenHeadersReadBack) {
  CAudioFilePrms prms = WavePrms(2, 20, 24, 96000.0f, 0, kLoopForwardBackward, 4, 16);
  MemoryPhysicalFile file;
  ASSERT_EQ(file.Attach('WAVE', &prms)->Save(), noErr);
  // Save writes the header alone. The 20 frames of 6 bytes are added here, because Load limits the
  // frame count to the data present.
  file.mData.resize(file.mData.size() + 20 * 6);
  // A second file object does the reading, so nothing kept from writing can stand in for what was
  // stored.
  MemoryPhysicalFile reader;
  reader.mData = file.mData;
  ASSERT_EQ(reader.Attach('WAVE')->Load(), noErr);
  EXPECT_EQ(reader.Prms()->GetNumOfChannels(), 2);
  EXPECT_EQ(reader.Prms()->GetNumOfFrames(), 20u);
  EXPECT_EQ(reader.Prms()->GetBitPerSample(), 24);
  EXPECT_EQ(reader.Prms()->GetSamplingFreq(), 96000.0f);
  EXPECT_EQ(reader.Prms()->GetLoopType(), kLoopForwardBackward);
  EXPECT_EQ(reader.Prms()->GetLoopStart(), 4u);
  EXPECT_EQ(reader.Prms()->GetLoopEnd(), 16u);
  EXPECT_TRUE(reader.Header()->IsOrgAudioFileHeaderCompatible());
}

// --- Markers and regions -----------------------------------------------------------------------------

ByteString CuePoint(UInt32 inID, UInt32 inPosition) {
  // A cue point has 24 bytes. The position is written twice, as play order position and as sample
  // offset within 'data', and the two block fields between them are 0.
  return Cat({LE32(inID), LE32(inPosition), Code('data'), LE32(0), LE32(0), LE32(inPosition)});
}
// The label text ends with a zero byte that belongs to the chunk size, while a pad byte after it
// does not.
ByteString Labl(UInt32 inID, const std::string& inText, bool inZero = true) {
  return ChunkLE('labl', Cat({LE32(inID), Text(inText), inZero ? ByteString{0} : ByteString{}}));
}
// The length is in frames. The 8 zero bytes after the purpose code stand for country, language,
// dialect and code page, and the text follows them.
ByteString Ltxt(UInt32 inID, UInt32 inLength, const std::string& inText) {
  return ChunkLE('ltxt', Cat({LE32(inID), LE32(inLength), Code('capt'), Zeros(8), Text(inText), {0}}));
}
ByteString List(UInt32 inType, std::initializer_list<ByteString> inEntries) {
  // The list type belongs to the body, so the 'LIST' size counts these 4 bytes as well as the
  // entries.
  ByteString body = Code(inType);
  for (const ByteString& e : inEntries) body = Cat({body, e});
  return ChunkLE('LIST', body);
}

// Markers and regions share one numbering, markers first: 1 to 3, then 4 and 5. A region is stored
// as a cue point at its start, with its length in an 'ltxt' entry under the same ID: 1500 - 1000 =
// 500. The 'labl' entries come first, the 'ltxt' entries after them.
TEST(WAVEAppChunks, ThreeMarkersAndTwoRegionsAreFiveCuePointsWithTheirLabels) {
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 100, "A");
  AddMarker(chunk, 200, "BB");
  AddMarker(chunk, 300, "");
  AddRegion(chunk, 1000, 1500, "Verse");
  AddRegion(chunk, 2000, 2010, "Go");
  const ByteString expected = Cat({
      ChunkLE('cue ', Cat({LE32(5), CuePoint(1, 100), CuePoint(2, 200), CuePoint(3, 300), CuePoint(4, 1000),
                           CuePoint(5, 2000)})),
      List('adtl', {Labl(1, "A"), Labl(2, "BB"), Labl(3, ""), Labl(4, "Verse"), Labl(5, "Go"), Ltxt(4, 500, "Verse"),
                    Ltxt(5, 10, "Go")}),
  });
  const ByteString bytes = CAudioFileWAVEHeader::BuildAppChunks(chunk);
  EXPECT_EQ(ToHex(bytes), ToHex(expected));
  // An even name gives an odd 'labl' size and a pad byte after the zero.
  const ByteString labl = Labl(2, "BB");
  // The stated size is 4 for the ID, 2 for the name and 1 for the zero. With the 8-byte chunk
  // header and one pad byte the chunk takes 16 bytes.
  EXPECT_EQ(LoadLE32(&labl[4]), 7u);
  EXPECT_EQ(labl.size(), 16u);
  // Nothing to store gives no bytes at all, not a 'cue ' chunk with a count of 0.
  EXPECT_TRUE(CAudioFileWAVEHeader::BuildAppChunks(CAppSpecificChunk(0)).empty());
}

// A cue point with an 'ltxt' entry becomes a region, the others become markers. The name comes
// from 'labl', not from the text of 'ltxt': cue 9 is called nine and not ignored. An entry for an
// ID without a cue point is dropped, and a missing label gives a null name. Names are looked for
// in the list straight after the cue chunk, so an INFO list in that place hides a later 'adtl',
// and one before the cue chunk does not count.
TEST(WAVEAppChunks, CuePointsBecomeMarkersAndLtxtEntriesRegions) {
  struct Case {
    const char* name;
    std::vector<ByteString> chunks;  // after 'data'
    std::vector<MarkerText> markers;
    std::vector<RegionText> regions;
  } cases[] = {
      {"labels and a region",
       {ChunkLE('cue ', Cat({LE32(3), CuePoint(1, 10), CuePoint(2, 20), CuePoint(9, 30)})),
        List('adtl', {Labl(1, "one"), Labl(9, "nine"), Ltxt(9, 5, "ignored"), Labl(4, "nobody")})},
       {{1, 2, 10, "one"}, {2, 2, 20, "<null>"}},
       {{30, 35, "nine"}}},
      {"a cue point with an ltxt entry only is a region without a name",
       {ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 10)})), List('adtl', {Ltxt(1, 5, "x")})},
       {},
       {{10, 15, "<null>"}}},
      {"an INFO list after the cue chunk hides the names",
       {ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 10)})), List('INFO', {ChunkLE('INAM', Text("t"))}),
        List('adtl', {Labl(1, "one")})},
       {{1, 2, 10, "<null>"}},
       {}},
      {"a list before the cue chunk is not read",
       {List('adtl', {Labl(1, "one")}), ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 10)}))},
       {{1, 2, 10, "<null>"}},
       {}},
      {"a label without its zero byte is cut at the end of the list",
       {ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 10)})),
        ChunkLE('LIST', Cat({Code('adtl'), Code('labl'), LE32(40), LE32(1), Text("cut")}))},
       {{1, 2, 10, "cut"}},
       {}},
      {"Mac OS Roman names",
       {ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 10)})), List('adtl', {Labl(1, "\x8E\x9F")})},
       {{1, 2, 10, "\xC3\xA9\xC3\xBC"}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPhysicalFile file;
    file.mData = Riff('RIFF', {Fmt(1, 1, 8000, 8), ChunkLE('data', Zeros(50))});
    // The chunks are joined on behind the finished RIFF image, whose size field does not count
    // them. They are found all the same.
    for (const ByteString& chunk : c.chunks) file.mData = Cat({file.mData, chunk});
    file.Attach('WAVE');
    // The returned object belongs to the caller, so it goes straight into a unique_ptr. Markers
    // can be loaded without a Load of the header before.
    std::unique_ptr<CAppSpecificChunk> chunk(file.Header()->LoadAppChunk());
    ASSERT_NE(chunk, nullptr);
    // Names arrive as UTF-8: the Mac OS Roman bytes 8E 9F for e acute and u umlaut become C3 A9 C3
    // BC. A label that states 40 bytes in a shorter list yields the three letters that are
    // present.
    EXPECT_EQ(MarkersOf(*chunk), c.markers);
    EXPECT_EQ(RegionsOf(*chunk), c.regions);
  }
}

TEST(WAVEAppChunks, MalformedCueChunksLoadAsNothing) {
  // The answer to damage is null, not a chunk with a part of the markers. The first case states 3
  // points and holds 24 bytes, enough for one. The second is too short even for the count.
  const ByteString cases[] = {
      ChunkLE('cue ', Cat({LE32(3), CuePoint(1, 10)})),  // more points than bytes
      ChunkLE('cue ', Zeros(2)),
      ChunkLESized('cue ', 1000, Cat({LE32(1), CuePoint(1, 10)})),  // beyond the file
  };
  for (const ByteString& cue : cases) {
    MemoryPhysicalFile file;
    file.mData = Cat({PlainWAVE(), cue});
    file.Attach('WAVE');
    EXPECT_EQ(file.Header()->LoadAppChunk(), nullptr) << ToHex(cue);
  }
  MemoryPhysicalFile none;
  none.mData = PlainWAVE();
  none.Attach('WAVE');
  EXPECT_EQ(none.Header()->LoadAppChunk(), nullptr);
  // The lower step tells a missing chunk apart by its own code, where LoadAppChunk has just null
  // to return.
  EXPECT_EQ(WAVE(none)->TakeCueChunk(), kWAVENoCueErr);
}

// Here the count is limited to the points present: 9 are stated, 2 are kept. LoadAppChunk is
// stricter and answers null when the count does not match the bytes.
TEST(WAVEAppChunks, TakeCueChunkReadsThePointsItHolds) {
  MemoryPhysicalFile file;
  file.mData = Cat({PlainWAVE(), ChunkLE('cue ', Cat({LE32(9), CuePoint(4, 10), CuePoint(5, 20)}))});
  file.Attach('WAVE');
  ASSERT_EQ(WAVE(file)->TakeCueChunk(), noErr);
  ASSERT_EQ(WAVE(file)->GetCuePoints().size(), 2u);
  EXPECT_EQ(WAVE(file)->GetCuePoints()[1].id, 5u);
  EXPECT_EQ(WAVE(file)->GetCuePoints()[1].chunkID, UInt32('data'));
}

// A file written by the program: header, samples and (after SaveAppChunk) its own chunks.
struct WrittenWAVE {
  MemoryPhysicalFile file;
  // The header is written first, then the samples are appended: 10 stereo frames of 16 bits give
  // 128 + 40 = 168 bytes. The result is checked with EXPECT because ASSERT returns from its
  // function and cannot be used in a constructor.
  explicit WrittenWAVE(UInt32 inFrames, UInt16 inBits = 16, UInt16 inChannels = 2) {
    CAudioFilePrms prms = WavePrms(inChannels, inFrames, inBits, 44100.0f);
    file.Attach('WAVE', &prms);
    EXPECT_EQ(file.Header()->Save(), noErr);
    // Bits are rounded up to whole bytes. The fill value 0x11 differs from 0, so a pad byte can be
    // told from the samples.
    file.mData.resize(file.mData.size() + size_t(inFrames) * inChannels * ((inBits + 7) / 8), 0x11);
  }
  // The size stands at byte 4 and leaves out the first 8 bytes, so it must be 8 less than the file
  // length.
  UInt32 RIFFSize() const { return LoadLE32(&file.mData[4]); }
};

TEST(WAVEAppChunks, SavedChunksFollowTheSamplesAndTheRIFFSizeCountsThem) {
  WrittenWAVE w(10);
  const size_t soundEnd = w.file.mData.size();
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 3, "m");
  AddRegion(chunk, 1, 4, "r");
  EXPECT_TRUE(w.file.Header()->IsOrgAppSpecificChunkCompatible());
  // The chunks go behind the samples. Save has to follow, because the RIFF size is in the header
  // and must take in the bytes just added.
  ASSERT_EQ(w.file.Header()->SaveAppChunk(&chunk), noErr);
  const ByteString own = CAudioFileWAVEHeader::BuildAppChunks(chunk);
  EXPECT_EQ(ToHex(ByteString(w.file.mData.begin() + soundEnd, w.file.mData.end())), ToHex(own));
  // The header remembers how many bytes it appended, and Save needs that number for the RIFF size.
  EXPECT_EQ(WAVE(w.file)->GetAppChunksByteCount(), own.size());
  ASSERT_EQ(w.file.Header()->Save(), noErr);
  EXPECT_EQ(w.RIFFSize() + 8, w.file.mData.size());

  // Read back after opening the file again: the RIFF size still counts them.
  MemoryPhysicalFile reader;
  reader.mData = w.file.mData;
  reader.Attach('WAVE');
  ASSERT_EQ(reader.Header()->Load(), noErr);
  std::unique_ptr<CAppSpecificChunk> back(reader.Header()->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(MarkersOf(*back), (std::vector<MarkerText>{{1, 2, 3, "m"}}));
  EXPECT_EQ(RegionsOf(*back), (std::vector<RegionText>{{1, 4, "r"}}));
  // Null is accepted without an error. The Save after it must still write a size that agrees with
  // the length of the file.
  EXPECT_EQ(reader.Header()->SaveAppChunk(nullptr), noErr);
  ASSERT_EQ(reader.Header()->Save(), noErr);
  EXPECT_EQ(LoadLE32(&reader.mData[4]) + 8, reader.mData.size());
}

class WAVEOnDisk : public PlatformSandbox {};

TEST_F(WAVEOnDisk, RewritingReplacesTheOldChunksShortensTheFileAndAnEmptyChunkRemovesThem) {
  const std::string path = Path("take.wav");
  {
    CAudioFilePrms prms = WavePrms(2, 10, 16, 44100.0f);
    // The starting file is put together in memory and then written to disk as a whole, so the
    // object on disk begins with a finished header and 40 bytes of samples.
    MemoryPhysicalFile image;
    image.Attach('WAVE', &prms);
    ASSERT_EQ(image.Header()->Save(), noErr);
    image.mData.resize(image.mData.size() + 40, 0x11);
    SandboxHome::WriteFile(path, std::string(image.mData.begin(), image.mData.end()));
  }
  FSRef ref;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
  DiskPhysicalFile file;
  ASSERT_EQ(file.Open(ref), noErr);
  CAudioFileHeader* header = file.Attach('WAVE');
  ASSERT_EQ(header->Load(), noErr);
  // The header takes 128 bytes, and 10 frames of 4 bytes follow, so the program's chunks start at
  // byte 168.
  const size_t soundEnd = 128 + 40;
  CAppSpecificChunk many(1);
  // Four long names make the first set of chunks much larger than the second. If the file were not
  // shortened on rewriting, the rest of the old set would remain behind the new one.
  for (int i = 0; i < 4; ++i) AddMarker(many, UInt32(i), "a long marker name");
  ASSERT_EQ(header->SaveAppChunk(&many), noErr);
  CAppSpecificChunk one(1);
  AddMarker(one, 9, "x");
  ASSERT_EQ(header->SaveAppChunk(&one), noErr);
  ASSERT_EQ(header->Save(), noErr);
  std::string bytes = SandboxHome::ReadFile(path);
  // The exact length proves that the old chunks were cut off and not merely overwritten at their
  // start.
  ASSERT_EQ(bytes.size(), soundEnd + CAudioFileWAVEHeader::BuildAppChunks(one).size());
  EXPECT_EQ(LoadLE32(reinterpret_cast<const UInt8*>(bytes.data()) + 4) + 8, bytes.size());
  std::unique_ptr<CAppSpecificChunk> back(header->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(MarkersOf(*back), (std::vector<MarkerText>{{1, 2, 9, "x"}}));

  // Deleted markers must not come back at the next load.
  CAppSpecificChunk none(1);
  // A chunk object without markers differs from a null pointer: it states that nothing is left, so
  // the stored chunks are removed and the file ends with its samples at byte 168 again.
  ASSERT_EQ(header->SaveAppChunk(&none), noErr);
  ASSERT_EQ(header->Save(), noErr);
  bytes = SandboxHome::ReadFile(path);
  EXPECT_EQ(bytes.size(), soundEnd);
  EXPECT_EQ(LoadLE32(reinterpret_cast<const UInt8*>(bytes.data()) + 4) + 8, bytes.size());
  EXPECT_EQ(header->LoadAppChunk(), nullptr);
}

TEST(WAVEAppChunks, ACueChunkThatIsNotLastRefusesSaving) {
  WrittenWAVE w(10);
  // Another chunk stands behind the cue chunk, so rewriting the cue chunk in place would run into
  // bytes the program did not write.
  w.file.mData = Cat({w.file.mData, ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 1)})), ChunkLE('id3 ', Text("tag"))});
  EXPECT_FALSE(w.file.Header()->IsOrgAppSpecificChunkCompatible());
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 1, "m");
  // The copy is compared after the refusal: the check has to come before the first write, so that
  // not one byte changes.
  const ByteString before = w.file.mData;
  EXPECT_EQ(w.file.Header()->SaveAppChunk(&chunk), kAppChunkForeignErr);
  EXPECT_EQ(w.file.mData, before);
  // Two lists after it are one too many.
  WrittenWAVE v(10);
  // The list types matter less here than their number: a cue chunk may be followed by one 'LIST'
  // at the end of the file, as the last case shows, but not by two.
  v.file.mData = Cat({v.file.mData, ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 1)})), List('adtl', {}),
                      List('INFO', {})});
  EXPECT_FALSE(v.file.Header()->IsOrgAppSpecificChunkCompatible());
  WrittenWAVE u(10);
  u.file.mData = Cat({u.file.mData, ChunkLE('cue ', Cat({LE32(1), CuePoint(1, 1)})), List('adtl', {})});
  EXPECT_TRUE(u.file.Header()->IsOrgAppSpecificChunkCompatible());
}

TEST(WAVEAppChunks, AChunkWithoutMarkersAndRegionsWritesNothing) {
  WrittenWAVE w(10);
  const ByteString before = w.file.mData;
  CAppSpecificChunk empty(1);
  ASSERT_EQ(w.file.Header()->SaveAppChunk(&empty), noErr);
  // Without markers there is nothing to append, so the file keeps its length, and the byte count
  // that goes into the RIFF size is 0.
  EXPECT_EQ(w.file.mData, before);
  EXPECT_EQ(WAVE(w.file)->GetAppChunksByteCount(), 0u);
}

TEST(WAVEAppChunks, AfterOddSampleDataThePadByteIsWrittenAndCounted) {
  WrittenWAVE w(3, 8, 1);
  const size_t soundEnd = w.file.mData.size();
  // Three frames of 8-bit mono end at 128 + 3 = 131, an odd position.
  ASSERT_EQ(soundEnd, 131u);
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 1, "m");
  ASSERT_EQ(w.file.Header()->SaveAppChunk(&chunk), noErr);
  // Chunks start at even positions, so a zero goes in at byte 131 and the 'cue ' ID follows at
  // 132. Without it the reader would look for the ID one byte off.
  EXPECT_EQ(w.file.mData[soundEnd], 0);
  // Chunk IDs are compared in big-endian order, as their letters stand in the file, whereas the
  // sizes are little-endian.
  EXPECT_EQ(LoadBE32(&w.file.mData[soundEnd + 1]), UInt32('cue '));
  ASSERT_EQ(w.file.Header()->Save(), noErr);
  // The pad byte belongs to the file length, so the RIFF size has to include it too.
  EXPECT_EQ(w.RIFFSize() + 8, w.file.mData.size());
  std::unique_ptr<CAppSpecificChunk> back(w.file.Header()->LoadAppChunk());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMarkersCount(), 1);
}

TEST(WAVEChunkWalk, GoToNextChunkStepsOverOneChunkWithItsPad) {
  MemoryPhysicalFile file;
  // The first chunk starts at byte 12 and takes 8 + 3 + 1 = 12 bytes, so 'fmt ' begins at 24.
  // Stepping by the stated size without the pad would land on 23.
  file.mData = Riff('RIFF', {ChunkLE('odd ', Text("abc")), Fmt(1, 1, 8000, 8)});
  file.Attach('WAVE');
  CAudioFileWAVEHeader* header = WAVE(file);
  EXPECT_EQ(header->GoToNextChunk(12), noErr);
  EXPECT_EQ(header->FindChunk('fmt ', 0), noErr);
  // A search that finds nothing runs to the end of the file and reports that as its result.
  EXPECT_EQ(header->FindChunk('data', 0), eofErr);
  EXPECT_EQ(header->GoAfterLastChunk(), noErr);
}

}  // namespace
}  // namespace tph::test

namespace tph::test {
namespace {

TEST(WAVEHeaderSteps, MissingInstAndSmplGiveTheirCodesWithoutFailingTheLoad) {
  MemoryPhysicalFile file;
  file.mData = Riff('RIFF', {Fmt(1, 1, 8000, 16), ChunkLE('data', Zeros(4))});
  file.Attach('WAVE');
  auto* header = static_cast<CAudioFileWAVEHeader*>(file.Header());
  // Called one by one, the steps report a missing chunk with a code of its own each. Load takes
  // these chunks as optional and succeeds with 'fmt ' and 'data' alone, so it must not pass their
  // codes on.
  EXPECT_EQ(header->TakeInstChunk(), kWAVENoInstErr);
  EXPECT_EQ(header->TakeSmplChunk(), kWAVENoSmplErr);
  EXPECT_EQ(header->TakeCueChunk(), kWAVENoCueErr);
  EXPECT_EQ(header->Load(), noErr);
}

}  // namespace
}  // namespace tph::test
