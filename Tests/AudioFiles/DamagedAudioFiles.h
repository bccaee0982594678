// The damaged and unsupported files of every header format with the code each one gives: read by the
// headers' own tests and opened through the audio file factory. AIFF and WAVE files are byte images;
// a Sound Designer II file is the length of its data fork and the resources of its sidecar.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileHeader.h"
#include "Files/Resources/Resources.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FilesTestSupport.h"
#include "System/MacErrors.h"
#include "System/MacMemory.h"

namespace tph::test {

// One row of the AIFF and WAVE tables: a complete byte image and the code that reading it must
// give. Nothing touches the disk here, so the same row can be parsed from memory or written out
// and opened as a file.
struct DamagedFile {
  const char* name;
  ByteString file;
  SInt16 result;
};

// The sound data is zeros, sized to fit the header: a sample takes its bits rounded up to whole
// bytes, so the defaults give 3 * 2 * ((16 + 7) / 8) = 12 bytes. With no channels the sound chunk
// is empty. Changing one argument therefore spoils one property and leaves the sizes consistent.
inline ByteString PlainAIFF(UInt16 inChannels = 2, UInt32 inFrames = 3, UInt16 inBits = 16, double inRate = 44100.0) {
  return Form('AIFF', {Comm(inChannels, inFrames, inBits, inRate),
                       Ssnd(Zeros(size_t(inFrames) * inChannels * ((inBits + 7) / 8)))});
}

// Sized as in PlainAIFF, but with the rate as an unsigned whole number, so negative and fractional
// rates have no rows in the WAVE table. inTag goes into the fmt chunk as it is; 1 is plain PCM.
inline ByteString PlainWAVE(UInt16 inChannels = 2, UInt32 inFrames = 3, UInt16 inBits = 16, UInt32 inRate = 44100,
                            UInt16 inTag = 1) {
  return Riff('RIFF', {Fmt(inTag, inChannels, inRate, inBits),
                       ChunkLE('data', Zeros(size_t(inFrames) * inChannels * ((inBits + 7) / 8)))});
}

// Works on its own copy, so the caller's image stays whole. inLength is meant to be shorter than
// the image: a greater one would pad it instead of cutting it.
inline ByteString Cut(ByteString inBytes, size_t inLength) {
  inBytes.resize(inLength);
  return inBytes;
}

// A rate that can't be used gives the same code as a missing COMM, whereas a bad channel count or
// sample size has a code of its own. 'NONE' is refused like 'ulaw', although it means uncompressed
// samples. The cut at 24 bytes leaves the 12-byte FORM header, the 8-byte chunk header and 4 bytes
// of the COMM body, so the file ends in the middle of the frame count.
inline std::vector<DamagedFile> DamagedAIFFFiles() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  return {
      {"empty file", {}, kAIFFNoFORMErr},
      {"a WAVE file", Riff('RIFF', {Fmt(1, 1, 8000, 16)}), kAIFFNoFORMErr},
      {"form type other than AIFF and AIFC", Form('8SVX', {Comm(1, 1, 16, 8000)}), kAIFFNoFORMErr},
      {"no COMM", Form('AIFF', {Ssnd(Zeros(4))}), kAIFFNoCOMMErr},
      {"COMM too short", Form('AIFF', {ChunkBE('COMM', Zeros(10)), Ssnd(Zeros(4))}), kAIFFNoCOMMErr},
      {"AIFC 'NONE'", Form('AIFC', {CommC(1, 1, 16, 8000, 'NONE'), Ssnd(Zeros(2))}), kAIFFCompressionErr},
      {"AIFC 'ulaw'", Form('AIFC', {CommC(1, 1, 16, 8000, 'ulaw'), Ssnd(Zeros(2))}), kAIFFCompressionErr},
      {"AIFC COMM without the compression type", Form('AIFC', {Comm(1, 1, 16, 8000), Ssnd(Zeros(2))}),
       kAIFFNoCOMMErr},
      {"three channels", PlainAIFF(3), kAudioFileChannelsErr},
      {"no channels", PlainAIFF(0), kAudioFileChannelsErr},
      {"12 bits", Form('AIFF', {Comm(1, 1, 12, 8000), Ssnd(Zeros(2))}), kAudioFileBitsErr},
      {"64 bits", Form('AIFF', {Comm(1, 1, 64, 8000), Ssnd(Zeros(8))}), kAudioFileBitsErr},
      {"rate 0", PlainAIFF(2, 3, 16, 0.0), kAIFFNoCOMMErr},
      {"negative rate", PlainAIFF(2, 3, 16, -44100.0), kAIFFNoCOMMErr},
      {"rate not a number", PlainAIFF(2, 3, 16, nan), kAIFFNoCOMMErr},
      {"infinite rate", PlainAIFF(2, 3, 16, inf), kAIFFNoCOMMErr},
      {"rate beyond a float", PlainAIFF(2, 3, 16, 1e300), kAIFFNoCOMMErr},
      {"rate beyond the usable ones", PlainAIFF(2, 3, 16, 768001.0), kAIFFNoCOMMErr},
      {"no SSND", Form('AIFF', {Comm(1, 1, 16, 8000)}), kAIFFNoSSNDErr},
      {"SSND offset beyond the file", Form('AIFF', {Comm(1, 1, 16, 8000), ChunkBE('SSND', Cat({BE32(1000), BE32(0)}))}),
       kAIFFNoSSNDErr},
      {"file cut inside COMM", Cut(PlainAIFF(), 24), eofErr},
  };
}

// Rows that PlainWAVE can't express build their fmt chunk directly, with the block align as the
// last argument. Two channels with a block align of 3 would give 1.5 bytes a sample, and 20 bits
// don't fit the 2 bytes of their container; both give the bits code. The row without channels
// keeps a block align of 2, so the channel count is what is wrong there.
inline std::vector<DamagedFile> DamagedWAVEFiles() {
  return {
      {"empty file", {}, kWAVENoRIFFErr},
      {"big-endian RIFX", Cat({Code('RIFX'), BE32(40), Code('WAVE')}), kWAVENoRIFFErr},
      {"an AIFF file", Form('AIFF', {Comm(1, 1, 16, 8000)}), kWAVENoRIFFErr},
      {"no fmt", Riff('RIFF', {ChunkLE('data', Zeros(4))}), kWAVENoFmtErr},
      {"fmt too short", Riff('RIFF', {ChunkLE('fmt ', Zeros(14)), ChunkLE('data', Zeros(4))}), kWAVENoFmtErr},
      {"extensible tag with a 16-byte fmt", PlainWAVE(2, 3, 16, 44100, 0xFFFE), kWAVEFormatTagErr},
      {"A-law", PlainWAVE(1, 3, 8, 8000, 6), kWAVEFormatTagErr},
      {"float with 64 bits", PlainWAVE(1, 3, 64, 8000, 3), kAudioFileBitsErr},
      {"float with 16 bits", PlainWAVE(1, 3, 16, 8000, 3), kAudioFileBitsErr},
      {"six channels", PlainWAVE(6), kAudioFileChannelsErr},
      {"no channels", Riff('RIFF', {Fmt(1, 0, 8000, 16, 2), ChunkLE('data', Zeros(4))}), kAudioFileChannelsErr},
      {"rate 0", PlainWAVE(2, 3, 16, 0), kWAVENoFmtErr},
      {"the largest rate the field holds", PlainWAVE(2, 3, 16, 4294967295u), kWAVENoFmtErr},
      {"rate beyond the usable ones", PlainWAVE(2, 3, 16, 768001), kWAVENoFmtErr},
      {"no data", Riff('RIFF', {Fmt(1, 1, 8000, 16)}), kWAVENoDataErr},
      {"20 bits in a 2-byte container", Riff('RIFF', {Fmt(1, 1, 8000, 20, 2), ChunkLE('data', Zeros(4))}),
       kAudioFileBitsErr},
      {"0 bits", Riff('RIFF', {Fmt(1, 1, 8000, 0, 2), ChunkLE('data', Zeros(4))}), kAudioFileBitsErr},
      {"12 bits with a block align that is no whole container",
       Riff('RIFF', {Fmt(1, 2, 8000, 12, 3), ChunkLE('data', Zeros(6))}), kAudioFileBitsErr},
  };
}

// --- Sound Designer II ---

struct Resource {
  ResType type;
  ResID id;
  // The raw bytes of the resource; a text needs its length byte included, as PB makes it.
  ByteString data;
};

// A new file in the folder holding the data fork bytes, with an empty resource fork in its sidecar
// unless it is to have none.
inline FSRef NewSoundDesignerFile(const std::string& inFolder, const std::string& inName, const ByteString& inData,
                                  bool inWithFork = true) {
  const std::string path = inFolder + "/" + inName;
  if (inWithFork) {
    FSRef parent = RefOf(inFolder);
    // Widens the name char by char, which is right for ASCII names only.
    HFSUniStr255 uni = Uni(std::u16string(inName.begin(), inName.end()));
    FSRef made;
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(FSCreateResourceFile(&parent, uni.length, uni.unicode, 0, nullptr, 0, nullptr, &made, nullptr), noErr);
  }
  // With a fork the file exists already, and opening it with ios::in keeps it and writes from its
  // start; that mode fails if the file is missing. Without a fork, trunc creates it.
  std::ofstream out(path, std::ios::binary | (inWithFork ? std::ios::in : std::ios::trunc));
  out.write(reinterpret_cast<const char*>(inData.data()), std::streamsize(inData.size()));
  // Closed first so that the bytes are flushed before anyone opens the file through the returned
  // ref.
  out.close();
  return RefOf(path);
}

// Adds the resources to the file's resource fork.
inline void PutResources(const FSRef& inFile, const std::vector<Resource>& inResources) {
  // The opened file becomes the current resource file, which is where AddResource puts its
  // resources.
  SInt16 refNum = FSOpenResFile(&inFile, fsRdWrPerm);
  ASSERT_NE(refNum, -1);
  for (const Resource& r : inResources) {
    Handle h = nullptr;
    // Copies the bytes into a new handle. Once added, the handle belongs to the resource file, so
    // it must not be disposed of here; CloseResFile writes the resources out and releases them.
    PtrToHand(r.data.data(), &h, SInt32(r.data.size()));
    AddResource(h, r.type, r.id, nullptr);
    // ResError tells of the latest Resource Manager call only, so it is read before the next one.
    ASSERT_EQ(ResError(), noErr);
  }
  CloseResFile(refNum);
  ASSERT_EQ(ResError(), noErr);
}

// A length-prefixed text, as the format resources hold them.
inline ByteString PB(const std::string& inText) { return Cat({{UInt8(inText.size())}, Text(inText)}); }

// The three format texts of a two-channel 16-bit file at 22050.5 (the fraction is ignored).
inline std::vector<Resource> SDIIFormatResources() {
  // The sample size is in bytes, so "2" means 16 bits. IDs 1000, 1001 and 1002 hold sample size,
  // rate and channels.
  return {{'STR ', 1000, PB("2")}, {'STR ', 1001, PB("22050.5")}, {'STR ', 1002, PB("2")}};
}

// The format resources with some replaced or added.
inline std::vector<Resource> SDIIFormatWith(const std::vector<Resource>& inMore) {
  std::vector<Resource> all = SDIIFormatResources();
  for (const Resource& r : inMore) {
    bool replaced = false;
    // A match needs both type and ID. 'STR ' 1001 with "fast" takes the place of the rate and
    // leaves three resources; an ID not yet there is appended.
    for (Resource& f : all)
      if (f.type == r.type && f.id == r.id) f = r, replaced = true;
    if (!replaced) all.push_back(r);
  }
  return all;
}

// Compares the ID alone, which is enough while the format resources are all 'STR '. An unknown ID
// leaves all three in.
inline std::vector<Resource> SDIIFormatWithout(ResID inID) {
  std::vector<Resource> all;
  for (const Resource& f : SDIIFormatResources())
    if (f.id != inID) all.push_back(f);
  return all;
}

struct DamagedSDIIFile {
  const char* name;
  std::vector<Resource> resources;
  // Length of the data fork in bytes; 40 is 10 frames of two 16-bit channels.
  size_t dataLength;
  SInt16 result;
};

// The data length stays the same throughout, so only the resources decide the result. The empty
// sample size is a resource of no bytes at all, without even the length byte that PB would write.
// Rate texts that give no usable number share the code of a missing resource.
inline std::vector<DamagedSDIIFile> DamagedSDIIFiles() {
  return {
      {"no sample size", SDIIFormatWithout(1000), 40, kSDIINoResourceErr},
      {"no rate", SDIIFormatWithout(1001), 40, kSDIINoResourceErr},
      {"no channels", SDIIFormatWithout(1002), 40, kSDIINoResourceErr},
      {"sample size 5", SDIIFormatWith({{'STR ', 1000, PB("5")}}), 40, kAudioFileBitsErr},
      {"sample size text empty", SDIIFormatWith({{'STR ', 1000, Zeros(0)}}), 40, kAudioFileBitsErr},
      {"three channels", SDIIFormatWith({{'STR ', 1002, PB("3")}}), 40, kAudioFileChannelsErr},
      {"a rate text without a number", SDIIFormatWith({{'STR ', 1001, PB("fast")}}), 40, kSDIINoResourceErr},
      {"a rate of 0", SDIIFormatWith({{'STR ', 1001, PB("0.0000")}}), 40, kSDIINoResourceErr},
      {"a rate beyond the usable ones", SDIIFormatWith({{'STR ', 1001, PB("2000000.0000")}}), 40,
       kSDIINoResourceErr},
  };
}

}  // namespace tph::test
