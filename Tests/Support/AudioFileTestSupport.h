// Helpers of the format headers' tests: chunks in big- and little-endian form, AIFF and WAVE files built
// from them (of the byte strings of Support/ByteStrings.h), and the 80-bit rates.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "AudioFiles/CAppSpecificChunk.h"
#include "Support/ByteStrings.h"
#include "System/FP80.h"
#include "System/MacTypes.h"

namespace tph::test {

// A chunk: ID, size (of the data as given, or the size told), data, pad byte after odd data.
inline ByteString ChunkBE(UInt32 inID, const ByteString& inData, bool inPad = true) {
  // The size field is taken before the pad byte is added, so it never counts the pad: three bytes
  // of data give a size of 3 and twelve bytes in all.
  ByteString out = Cat({Code(inID), BE32(UInt32(inData.size())), inData});
  if (inPad && (inData.size() & 1)) out.push_back(0);
  return out;
}
// Only the size is little-endian here; the ID goes through Code, which keeps its four characters
// in reading order.
inline ByteString ChunkLE(UInt32 inID, const ByteString& inData, bool inPad = true) {
  ByteString out = Cat({Code(inID), LE32(UInt32(inData.size())), inData});
  if (inPad && (inData.size() & 1)) out.push_back(0);
  return out;
}
// The size is written as told and neither checked against the data nor followed by a pad, so a
// test can build a chunk whose size disagrees with its contents.
inline ByteString ChunkLESized(UInt32 inID, UInt32 inSize, const ByteString& inData) {
  return Cat({Code(inID), LE32(inSize), inData});
}
inline ByteString ChunkBESized(UInt32 inID, UInt32 inSize, const ByteString& inData) {
  return Cat({Code(inID), BE32(inSize), inData});
}

inline ByteString Rate80(double inRate) {
  extended80 x;
  dtox80(&inRate, &x);
  return ByteString(x.bytes, x.bytes + 10);
}

// The 'FORM' container around chunks; its size counts them.
inline ByteString Form(UInt32 inType, std::initializer_list<ByteString> inChunks) {
  // The type is part of the body, so the container's size is 4 even without chunks. Chunks are
  // joined as they come and must already carry their pad bytes.
  ByteString body = Code(inType);
  for (const ByteString& c : inChunks) body.insert(body.end(), c.begin(), c.end());
  return Cat({Code('FORM'), BE32(UInt32(body.size())), body});
}
// The argument is the outer ID, such as 'RIFF'; the form type inside is 'WAVE' whatever the
// container.
inline ByteString Riff(UInt32 inContainer, std::initializer_list<ByteString> inChunks) {
  ByteString body = Code('WAVE');
  for (const ByteString& c : inChunks) body.insert(body.end(), c.begin(), c.end());
  return Cat({Code(inContainer), LE32(UInt32(body.size())), body});
}

inline ByteString Comm(UInt16 inChannels, UInt32 inFrames, UInt16 inBits, double inRate) {
  return ChunkBE('COMM', Cat({BE16(inChannels), BE32(inFrames), BE16(inBits), Rate80(inRate)}));
}
inline ByteString CommC(UInt16 inChannels, UInt32 inFrames, UInt16 inBits, double inRate, UInt32 inType) {
  // The two single zero bytes stand for an empty Pascal string as compression name and its pad,
  // which brings the data to 24 bytes.
  return ChunkBE('COMM', Cat({BE16(inChannels), BE32(inFrames), BE16(inBits), Rate80(inRate), Code(inType), {0}, {0}}));
}
// The data starts with the offset and a block size of 0, then as many zero bytes as the offset
// says, so the samples begin where the offset points. An offset of 4 with 6 bytes of samples gives
// a chunk size of 18.
inline ByteString Ssnd(const ByteString& inSamples, UInt32 inOffset = 0) {
  return ChunkBE('SSND', Cat({BE32(inOffset), BE32(0), Zeros(inOffset), inSamples}));
}
inline ByteString Fmt(UInt16 inTag, UInt16 inChannels, UInt32 inRate, UInt16 inBits, UInt16 inBlockAlign = 0) {
  // A block align of 0 means derive it, with the bits rounded up to whole bytes: 12 bits in stereo
  // give 2 * ((12 + 7) / 8) = 4. The byte rate follows from the align, so an explicit one changes
  // both fields.
  const UInt16 align = inBlockAlign != 0 ? inBlockAlign : UInt16(inChannels * ((inBits + 7) / 8));
  return ChunkLE('fmt ', Cat({LE16(inTag), LE16(inChannels), LE32(inRate), LE32(inRate * align), LE16(align),
                              LE16(inBits)}));
}

// A Str255 of a text.
inline std::string PStr(const std::string& inText) { return std::string(1, char(inText.size())) + inText; }
// The pointer borrows the string's storage, so the string must outlive its use.
inline const unsigned char* PStrPtr(const std::string& inPascal) {
  return reinterpret_cast<const unsigned char*>(inPascal.data());
}
inline std::string FromP(const unsigned char* inName) {
  return inName == nullptr ? std::string("<null>") : std::string(reinterpret_cast<const char*>(inName + 1), inName[0]);
}

// Markers and regions of a chunk, for comparisons.
struct MarkerText {
  SInt32 id;
  UInt32 channel;
  UInt32 position;
  std::string name;
  bool operator==(const MarkerText&) const = default;
};
struct RegionText {
  UInt32 start;
  UInt32 end;
  std::string name;
  bool operator==(const RegionText&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const MarkerText& m) {
  return os << "{" << m.id << "," << m.channel << "," << m.position << ",\"" << m.name << "\"}";
}
inline std::ostream& operator<<(std::ostream& os, const RegionText& r) {
  return os << "{" << r.start << "," << r.end << ",\"" << r.name << "\"}";
}
inline std::vector<MarkerText> MarkersOf(const CAppSpecificChunk& inChunk) {
  std::vector<MarkerText> out;
  // Markers are numbered from 1, so the count itself is the last valid index.
  for (SInt32 i = 1; i <= inChunk.GetMarkersCount(); ++i) {
    MarkerPositionParams p;
    inChunk.GetMarkerData(i, p);
    out.push_back({p.markerID, p.channelCode, p.position, FromP(p.name)});
  }
  return out;
}
inline std::vector<RegionText> RegionsOf(const CAppSpecificChunk& inChunk) {
  std::vector<RegionText> out;
  // Regions count from 1 as well.
  for (SInt32 i = 1; i <= inChunk.GetRegionsCount(); ++i) {
    AudioRegionParams p;
    inChunk.GetRegionData(i, p);
    out.push_back({p.start, p.end, FromP(p.name)});
  }
  return out;
}
// Adds markers and regions with names.
inline void AddMarker(CAppSpecificChunk& ioChunk, UInt32 inPosition, const std::string& inName) {
  // Kept in a local so that the pointer passed below stays valid throughout the call.
  const std::string name = PStr(inName);
  // The 7 and the 1 are the same for each marker, so calls differ only in position and name.
  ioChunk.AddMarkerData(MarkerPositionParams{7, 1, inPosition, PStrPtr(name), nullptr});
}
inline void AddRegion(CAppSpecificChunk& ioChunk, UInt32 inStart, UInt32 inEnd, const std::string& inName) {
  const std::string name = PStr(inName);
  ioChunk.AddRegionData(AudioRegionParams{3, inStart, inEnd, PStrPtr(name), nullptr});
}

}  // namespace tph::test
