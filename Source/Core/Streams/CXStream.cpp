/*
 * Builds typed reading and writing on the two primitives PutBytes and GetBytes, which a concrete
 * stream must override. Numbers, strings and blocks pass through WriteBlock and ReadBlock, which
 * throw on an error or a short count, while SaveChunk, LoadChunk and the chunk search mostly
 * return codes. Numbers are stored big-endian whatever the machine. Chunks are an eight-byte
 * header of type and length followed by the payload, and walking them depends on the marker
 * standing exactly on a header. Marker and length are kept here as plain numbers that the
 * positioning methods hold in range.
 */
#include "Core/Streams/CXStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "System/ByteOrder.h"
#include "System/MacErrors.h"

namespace {

constexpr SInt64 kMaxStream = std::numeric_limits<SInt64>::max();

// Overflow needs both operands to have the same sign, so the sign of b alone tells which limit was
// passed. SetMarker then clamps the result to the stream, where a wrapped sum would have landed at
// the wrong end.
SInt64 SaturatingAdd(SInt64 a, SInt64 b) {
  SInt64 sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMaxStream : std::numeric_limits<SInt64>::min();
  return sum;
}

SInt64 SaturatingSub(SInt64 a, SInt64 b) {
  SInt64 difference = 0;
  // Here a negative b pushes the result upward: 100 minus the smallest SInt64 gives kMaxStream.
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? kMaxStream : std::numeric_limits<SInt64>::min();
  return difference;
}

void EncodeHeader(UInt32 inType, UInt32 inLength, unsigned char outBytes[8]) {
  platform::byteorder::StoreBE32(outBytes, inType);
  platform::byteorder::StoreBE32(outBytes + 4, inLength);
}

CXStream::ChunkHeader DecodeHeader(const unsigned char inBytes[8]) {
  return CXStream::ChunkHeader{platform::byteorder::LoadBE32(inBytes), platform::byteorder::LoadBE32(inBytes + 4)};
}

}  // namespace

CXStream::~CXStream() = default;

// ---- Positioning

SInt16 CXStream::SetMarker(SInt64 inOffset, UInt16 inMode) {
  SInt64 position = 0;
  switch (inMode) {
    case streamFrom_Start:
      position = inOffset;
      break;
    case streamFrom_End:
      // Offsets from the end count backwards: with a length of 100, an offset of 10 gives 90, and
      // -10 gives 110, which is clamped to 100.
      position = SaturatingSub(GetLength(), inOffset);
      break;
    case streamFrom_Marker:
      position = SaturatingAdd(GetMarker(), inOffset);
      break;
    default:
      // An unknown mode leaves the marker where it is and still answers 0.
      return 0;
  }
  // The marker stays between 0 and the length, so seeking past the end stops at the end and
  // reports no error. The inner max keeps the upper bound from falling below the lower, which
  // std::clamp requires.
  mMarker = std::clamp<SInt64>(position, 0, std::max<SInt64>(GetLength(), 0));
  return 0;
}

SInt64 CXStream::GetMarker() const { return mMarker; }

SInt16 CXStream::SetLength(SInt64 inLength) {
  mLength = std::max<SInt64>(inLength, 0);
  // Shortening the stream pulls the marker back, so it never stands beyond the end.
  if (mMarker > mLength) mMarker = mLength;
  return 0;
}

SInt64 CXStream::GetLength() const { return mLength; }

// ---- Transfers

SInt16 CXStream::PutBytes(const void*, SInt32& ioCount) {
  // The count is zeroed so that WriteSome, which looks only at the count, reports that nothing was
  // written.
  ioCount = 0;
  DoErrorDebug(" PutBytes() not overridden", kStreamWriteError);
  return kStreamWriteError;
}

SInt16 CXStream::GetBytes(void*, SInt32& ioCount) {
  ioCount = 0;
  DoErrorDebug(" GetBytes() not overridden", kStreamReadError);
  return kStreamReadError;
}

// The result code is dropped; a return below inCount is the caller's only sign of a failure.
SInt32 CXStream::WriteSome(const void* inBuffer, SInt32 inCount) {
  if (inCount <= 0) return 0;
  SInt32 count = inCount;
  PutBytes(inBuffer, count);
  return count;
}

SInt32 CXStream::ReadSome(void* outBuffer, SInt32 inCount) {
  if (inCount <= 0) return 0;
  SInt32 count = inCount;
  GetBytes(outBuffer, count);
  return count;
}

void CXStream::WriteBlock(const void* inBuffer, SInt32 inCount) {
  ThrowIfNil_(inBuffer);
  if (inCount < 0) Throw_(paramErr);
  SInt32 count = inCount;
  ThrowIfOSErr_(PutBytes(inBuffer, count));
  // A primitive may report success and still move fewer bytes, so the count is checked as well as
  // the code.
  if (count != inCount) Throw_(kStreamWriteError);
}

// Empty pieces are skipped, so their pointer may be null, which WriteBlock would refuse. A failure
// partway leaves the earlier pieces written.
void CXStream::WritePieces(const Piece* inPieces, size_t inCount) {
  if (inCount > 0) ThrowIfNil_(inPieces);
  for (size_t i = 0; i < inCount; ++i)
    if (inPieces[i].count != 0) WriteBlock(inPieces[i].bytes, inPieces[i].count);
}

void CXStream::ReadBlock(void* outBuffer, SInt32 inCount) {
  ThrowIfNil_(outBuffer);
  if (inCount < 0) Throw_(paramErr);
  SInt32 count = inCount;
  ThrowIfOSErr_(GetBytes(outBuffer, count));
  // A short read throws eofErr, but the bytes that did arrive are already in the buffer.
  if (count != inCount) Throw_(eofErr);
}

// ---- Strings

SInt32 CXStream::WritePString(ConstStr255Param inText) {
  ThrowIfNil_(inText);
  const SInt32 n = inText[0];
  // The length byte and the text go out as one block: a three-letter string writes and returns 4.
  WriteBlock(inText, n + 1);
  return n + 1;
}

SInt32 CXStream::ReadPString(StringPtr outText) {
  ThrowIfNil_(outText);
  unsigned char n = 0;
  ReadBlock(&n, 1);
  // The length stays 0 until the text has arrived, so a read that fails midway leaves an empty
  // string. The buffer needs room for n + 1 bytes, at most 256.
  outText[0] = 0;
  if (n > 0) ReadBlock(outText + 1, n);
  outText[0] = n;
  return n + 1;
}

SInt32 CXStream::WriteCString(const char* inText) {
  ThrowIfNil_(inText);
  const size_t n = std::strlen(inText);
  // The limit leaves room for the four length bytes, so the returned n + 4 fits an SInt32. "abc"
  // is stored as 00 00 00 03 followed by its three letters, without a terminator, and returns 7.
  if (n > static_cast<size_t>(std::numeric_limits<SInt32>::max() - 4)) Throw_(paramErr);
  *this << static_cast<UInt32>(n);
  if (n > 0) WriteBlock(inText, static_cast<SInt32>(n));
  return static_cast<SInt32>(n) + 4;
}

SInt32 CXStream::ReadCString(char* outText) { return ReadCString(outText, 256); }

SInt32 CXStream::ReadCString(char* outText, UInt32 inCapacity) {
  ThrowIfNil_(outText);
  if (inCapacity == 0) Throw_(paramErr);
  outText[0] = 0;
  UInt32 n = 0;
  *this >> n;
  // Keeps one byte of the buffer for the terminator. With a capacity of 256 and a stored length of
  // 300, 255 bytes are read, 45 are skipped and 304 is returned, so the marker still ends up
  // behind the whole record.
  const UInt32 kept = std::min<UInt32>(n, std::min<UInt32>(inCapacity - 1, std::numeric_limits<SInt32>::max()));
  if (kept > 0) ReadBlock(outText, static_cast<SInt32>(kept));
  outText[kept] = 0;
  const SInt64 rest = static_cast<SInt64>(n) - kept;
  if (rest > 0) {
    // The stored text runs past the end of the stream: a damaged record, not a shorter text.
    if (rest > GetLength() - GetMarker()) Throw_(eofErr);
    ThrowIfOSErr_(SetMarker(rest, streamFrom_Marker));
  }
  return static_cast<SInt32>(std::min<SInt64>(4 + static_cast<SInt64>(n), std::numeric_limits<SInt32>::max()));
}

// ---- Numbers

// The low inBytes (1 to 8) bytes of the value, most significant first: the value's big-endian bytes
// shifted to the top of eight.
void CXStream::WriteBigEndian(UInt64 inValue, int inBytes) {
  unsigned char bytes[8];
  // For 0x1234 in two bytes the shift is 48, which puts 12 34 at the front of the buffer. inBytes
  // must not be 0, as a shift by 64 is undefined.
  platform::byteorder::StoreBE64(bytes, inValue << (8 * (8 - inBytes)));
  WriteBlock(bytes, inBytes);
}

UInt64 CXStream::ReadBigEndian(int inBytes) {
  unsigned char bytes[8] = {};
  ReadBlock(bytes, inBytes);
  // The bytes read sit at the top of the eight, so the shift brings them down and fills with
  // zeros. Signed readers restore the sign by casting through the unsigned type of the same width.
  return platform::byteorder::LoadBE64(bytes) >> (8 * (8 - inBytes));
}

CXStream& CXStream::operator<<(unsigned char inValue) {
  WriteBigEndian(inValue, 1);
  return *this;
}
CXStream& CXStream::operator<<(SInt16 inValue) {
  WriteBigEndian(static_cast<UInt16>(inValue), 2);
  return *this;
}
CXStream& CXStream::operator<<(UInt16 inValue) {
  WriteBigEndian(inValue, 2);
  return *this;
}
CXStream& CXStream::operator<<(SInt32 inValue) {
  WriteBigEndian(static_cast<UInt32>(inValue), 4);
  return *this;
}
CXStream& CXStream::operator<<(UInt32 inValue) {
  WriteBigEndian(inValue, 4);
  return *this;
}
CXStream& CXStream::operator<<(float inValue) {
  // The float's bit pattern is stored as it is, so every value comes back bit for bit.
  WriteBigEndian(std::bit_cast<UInt32>(inValue), 4);
  return *this;
}
CXStream& CXStream::operator<<(double inValue) {
  WriteBigEndian(std::bit_cast<UInt64>(inValue), 8);
  return *this;
}
CXStream& CXStream::operator<<(bool inValue) {
  // A bool takes four bytes in the stream, and the reader must consume four as well; any non-zero
  // value reads back as true.
  WriteBigEndian(inValue ? 1 : 0, 4);
  return *this;
}
CXStream& CXStream::operator<<(const Rect& inValue) {
  // The order top, left, bottom, right is part of the stored form and must match the reading
  // operator.
  return *this << inValue.top << inValue.left << inValue.bottom << inValue.right;
}
CXStream& CXStream::operator<<(ConstStr255Param inText) {
  WritePString(inText);
  return *this;
}
CXStream& CXStream::operator<<(const char* inText) {
  WriteCString(inText);
  return *this;
}

CXStream& CXStream::operator>>(unsigned char& outValue) {
  outValue = static_cast<unsigned char>(ReadBigEndian(1));
  return *this;
}
CXStream& CXStream::operator>>(SInt16& outValue) {
  outValue = static_cast<SInt16>(static_cast<UInt16>(ReadBigEndian(2)));
  return *this;
}
CXStream& CXStream::operator>>(UInt16& outValue) {
  outValue = static_cast<UInt16>(ReadBigEndian(2));
  return *this;
}
CXStream& CXStream::operator>>(SInt32& outValue) {
  outValue = static_cast<SInt32>(static_cast<UInt32>(ReadBigEndian(4)));
  return *this;
}
CXStream& CXStream::operator>>(UInt32& outValue) {
  outValue = static_cast<UInt32>(ReadBigEndian(4));
  return *this;
}
CXStream& CXStream::operator>>(float& outValue) {
  outValue = std::bit_cast<float>(static_cast<UInt32>(ReadBigEndian(4)));
  return *this;
}
CXStream& CXStream::operator>>(double& outValue) {
  outValue = std::bit_cast<double>(ReadBigEndian(8));
  return *this;
}
CXStream& CXStream::operator>>(bool& outValue) {
  outValue = ReadBigEndian(4) != 0;
  return *this;
}
CXStream& CXStream::operator>>(Rect& outValue) {
  return *this >> outValue.top >> outValue.left >> outValue.bottom >> outValue.right;
}
// Takes no capacity, so the buffer must hold 256 bytes, the longest string ReadPString can
// deliver.
CXStream& CXStream::operator>>(StringPtr outText) {
  ReadPString(outText);
  return *this;
}
CXStream& CXStream::operator>>(char* outText) {
  ReadCString(outText);
  return *this;
}

// ---- Chunks

SInt16 CXStream::SaveChunk(UInt32 inType, const void* inData, UInt32 inLength, SInt32 inPosition) {
  // A negative position means writing at the present marker.
  if (inPosition >= 0) {
    const SInt16 err = SetMarker(inPosition, streamFrom_Start);
    if (err != noErr) return err;
  }
  unsigned char header[8];
  EncodeHeader(inType, inLength, header);
  SInt32 count = 8;
  SInt16 err = PutBytes(header, count);
  if (err != noErr) return err;
  if (count != 8) return kStreamWriteError;
  // With a length but no data, only the header is written and the marker stays right behind it. No
  // pad byte is added after an odd payload.
  if (inLength == 0 || inData == nullptr) return noErr;

  const unsigned char* data = static_cast<const unsigned char*>(inData);
  UInt32 left = inLength;
  while (left > 0) {
    // A UInt32 length may exceed what the SInt32 count can carry, so the data goes out in pieces
    // of at most 1073741824 bytes: 2500000000 bytes take two full pieces and one of 352516352.
    const SInt32 piece = static_cast<SInt32>(std::min<UInt32>(left, 1u << 30));
    count = piece;
    err = PutBytes(data, count);
    if (err != noErr) return err;
    if (count != piece) return kStreamWriteError;
    data += piece;
    left -= static_cast<UInt32>(piece);
  }
  return noErr;
}

SInt16 CXStream::LoadChunk(UInt32 inType, void* outBuffer, UInt32 inSize) {
  SInt32 found = 0;
  const SInt16 err = FindChunk(inType, 0, &found);
  if (err != noErr) {
    DoErrorDebug("CFile::LoadChunk failed", err);
    return err;
  }
  // The position found is that of the header, so the payload begins eight bytes further on.
  SetMarker(static_cast<SInt64>(found) + 8, streamFrom_Start);
  if (inSize != 0 && outBuffer != nullptr) {
    unsigned char* buffer = static_cast<unsigned char*>(outBuffer);
    UInt32 left = inSize;
    while (left > 0) {
      const SInt32 piece = static_cast<SInt32>(std::min<UInt32>(left, 1u << 30));
      const SInt32 got = ReadSome(buffer, piece);
      if (got != piece) break;
      buffer += piece;
      left -= static_cast<UInt32>(piece);
    }
  }
  return noErr;
}

// Fills in a length field once the payload is written: the marker must stand at the payload's end,
// and inLengthPosition is the field's own offset. With the field at 4 and the marker at 15, the
// payload is 15 - 4 - 4 = 7 bytes; padding makes it 8, the 8 is stored at offset 4, and the marker
// moves on to 16. The stored length thus includes the pad byte.
SInt16 CXStream::UpdateChunkLength(UInt32 inLengthPosition, Boolean inPad) {
  try {
    const SInt64 position = inLengthPosition;
    SInt64 length = GetMarker() - position - 4;
    if (inPad && length > 0 && (length & 1) != 0) {
      *this << static_cast<unsigned char>(0);
      ++length;
    }
    ThrowIfOSErr_(SetMarker(position, streamFrom_Start));
    // A negative length means the marker stood before the end of the length field.
    if (length < 0 || length > static_cast<SInt64>(std::numeric_limits<UInt32>::max())) Throw_(kResultBadValue);
    *this << static_cast<UInt32>(length);
    if (length != 0) ThrowIfOSErr_(SetMarker(length, streamFrom_Marker));
    return noErr;
  } catch (const LException& error) {
    DoErrorDebug(" CFile::UpdateChunkLength FAILED.", error.GetErrorCode());
    return static_cast<OSErr>(error.GetErrorCode());
  }
}

// Throws only for a null argument; read failures come back as codes, so FindChunk can end its walk
// on them. On success the marker stands on the payload.
SInt16 CXStream::GetCurrentChunkHeader(ChunkHeader* outHeader) {
  ThrowIfNil_(outHeader);
  unsigned char bytes[8];
  SInt32 count = 8;
  const SInt16 err = GetBytes(bytes, count);
  if (err != noErr) return err;
  if (count != 8) return eofErr;
  *outHeader = DecodeHeader(bytes);
  return noErr;
}

SInt16 CXStream::SkipChunkPayload(UInt32 inStoredLength) {
  const SInt64 left = GetLength() - GetMarker();
  if (static_cast<SInt64>(inStoredLength) > left) return eofErr;
  // The pad byte of an odd payload may be missing at the very end (a chunk saved without padding).
  const SInt64 skip = std::min<SInt64>((static_cast<SInt64>(inStoredLength) + 1) & ~SInt64{1}, left);
  return SetMarker(skip, streamFrom_Marker);
}

SInt16 CXStream::GoToNextChunk(SInt32* outNewPosition) {
  ChunkHeader header{0, 0};
  SInt16 err = GetCurrentChunkHeader(&header);
  if (err != noErr) return err;
  err = SkipChunkPayload(header.length);
  if (err != noErr) return err;
  // Only the reported position is capped to the SInt32 range; the marker itself goes to the true
  // place.
  if (outNewPosition) *outNewPosition = static_cast<SInt32>(std::min<SInt64>(GetMarker(), std::numeric_limits<SInt32>::max()));
  return noErr;
}

// inStart must be the offset of a chunk header, since the walk takes whatever eight bytes it finds
// there as type and length. On a match the marker is left behind the header; if no chunk matches,
// the error that ended the reading is returned and outFound is not written.
SInt16 CXStream::FindChunk(UInt32 inType, SInt32 inStart, SInt32* outFound) {
  if (outFound == nullptr) return kResultBadValue;
  SInt16 err = SetMarker(inStart, streamFrom_Start);
  if (err != noErr) return err;
  for (;;) {
    const SInt64 headerPosition = GetMarker();
    ChunkHeader header{0, 0};
    err = GetCurrentChunkHeader(&header);
    if (err != noErr) return err;
    if (GetMarker() <= headerPosition) return ioErr;  // a stream that does not advance would never end
    if (header.type == inType) {
      // A match beyond the SInt32 range is refused, as its position could not be returned intact.
      if (headerPosition > std::numeric_limits<SInt32>::max()) return posErr;
      *outFound = static_cast<SInt32>(headerPosition);
      return noErr;
    }
    err = SkipChunkPayload(header.length);
    if (err != noErr) return err;
  }
}
