// The positioned byte stream through which the program writes and reads its own persistent data: the
// project and preferences files, undo data, overview files, the application chunk of audio files,
// effect programs and presets. Every number is big-endian:
//
//   unsigned char 1 byte; short, unsigned short 2; long (SInt32), unsigned long (UInt32) 4, two's
//   complement; float 4 and double 8, IEEE-754 bits; bool 4, written 0 or 1, read true when not 0;
//   Rect 8 (top, left, bottom, right, 16-bit each); Str255 a length byte and its bytes; C string a 4-byte
//   length and its bytes, no NUL stored.
//
// A chunk is a 4-byte type, a 4-byte payload length and the payload; a chunk stream is a sequence of
// chunks back to back from a start position. A chunk closed with padding gets one zero byte after an odd
// payload and counts it in its length; readers skip the stored length rounded up to even.
//
// The base class holds a marker and a length but no data: its transfers fail (-20 writing, -19 reading).
// Subclasses (the file stream) supply PutBytes and GetBytes. Operators and the Block transfers throw the
// class library's exception on failure; chunk operations return result codes.
#pragma once

#include <cstddef>

#include "Core/Objects/CReferenceable.h"
#include "System/MacTypes.h"

// Positioning modes of SetMarker.
enum EStreamFrom : UInt16 {
  streamFrom_Start = 1,   // the offset is the new position
  streamFrom_End = 2,     // the new position is the length minus the offset
  streamFrom_Marker = 3   // the marker plus the offset
};

enum : SInt16 {
  kStreamReadError = -19,   // read error (the base class cannot read)
  kStreamWriteError = -20   // write error (the base class cannot write)
};

class CXStream : public CReferenceable {
public:
  // Type and payload length of a chunk, in host order once read.
  struct ChunkHeader {
    UInt32 type;
    UInt32 length;
  };

  CXStream() = default;
  ~CXStream() override;

  // Moves the marker (modes of EStreamFrom; another mode leaves it), clamped to 0 .. length. Returns 0.
  virtual SInt16 SetMarker(SInt64 inOffset, UInt16 inMode);
  virtual SInt64 GetMarker() const;
  // Stores the length (a negative one as 0); a marker beyond it moves to it. Returns 0.
  virtual SInt16 SetLength(SInt64 inLength);
  virtual SInt64 GetLength() const;

  // Transfer ioCount bytes at the marker and advance it; ioCount then holds the bytes moved.
  virtual SInt16 PutBytes(const void* inBuffer, SInt32& ioCount);
  // The bytes moved; errors are not reported.
  virtual SInt32 WriteSome(const void* inBuffer, SInt32 inCount);
  // Exactly inCount bytes or a throw: "nilP" for a null buffer, PutBytes' code, -20 for a short write.
  virtual void WriteBlock(const void* inBuffer, SInt32 inCount);
  // Bytes lying apart in memory, written one after another as one block (the file stream hands them to
  // the system in one call); the same throws as WriteBlock. The base writes them a block at a time.
  struct Piece {
    const void* bytes;
    SInt32 count;
  };
  virtual void WritePieces(const Piece* inPieces, size_t inCount);
  virtual SInt16 GetBytes(void* outBuffer, SInt32& ioCount);
  virtual SInt32 ReadSome(void* outBuffer, SInt32 inCount);

  // Writes the 8-byte header and, when inLength is not 0 and inData not null, the payload, without a pad
  // byte. inPosition 0 or more first moves the marker there; -1 writes at the marker. Returns 0, or the
  // first write error (so that a failed save is never taken for a good one).
  virtual SInt16 SaveChunk(UInt32 inType, const void* inData, UInt32 inLength, SInt32 inPosition);
  // Finds the chunk from position 0, leaves the marker at its payload and reads inSize bytes of it (the
  // caller's size, whatever the stored length; a short read is not an error). Returns the search's code.
  virtual SInt16 LoadChunk(UInt32 inType, void* outBuffer, UInt32 inSize);
  // Closes a chunk written with the placeholder protocol: the bytes written after its length field at
  // inLengthPosition become its length (plus a zero pad byte after an odd payload when inPad is set); the
  // marker ends after the chunk. 2397 when the marker stands before the field's end.
  virtual SInt16 UpdateChunkLength(UInt32 inLengthPosition, Boolean inPad);
  // Steps over the chunk at the marker; the new marker goes to outNewPosition when not null.
  virtual SInt16 GoToNextChunk(SInt32* outNewPosition);
  // Reads the header at the marker (valid only for a result of 0). A null record throws "nilP".
  virtual SInt16 GetCurrentChunkHeader(ChunkHeader* outHeader);
  // Searches the chunk stream from inStart for the first chunk of the type: 0 with its header's position
  // in outFound and the marker at its payload, else the read's code (-39 at the end of a file). A chunk
  // whose stored length runs past the end of the stream ends the search with -39.
  virtual SInt16 FindChunk(UInt32 inType, SInt32 inStart, SInt32* outFound);

  // Exactly inCount bytes or a throw ("nilP", GetBytes' code, -39 for a short read).
  void ReadBlock(void* outBuffer, SInt32 inCount);
  // Length byte and text; returns n + 1.
  SInt32 WritePString(ConstStr255Param inText);
  // Into a 256-byte buffer; returns n + 1.
  SInt32 ReadPString(StringPtr outText);
  // 4-byte length and the bytes; returns n + 4.
  SInt32 WriteCString(const char* inText);
  // Into a 256-byte buffer: the first min(n, 255) bytes and a NUL; the rest of the stored text is skipped
  // so that the marker ends after the record. Returns 4 + n. A stored length beyond the end of the stream
  // throws -39.
  SInt32 ReadCString(char* outText);
  // The same into a buffer of inCapacity bytes (at least 1), for texts such as paths that may be longer.
  SInt32 ReadCString(char* outText, UInt32 inCapacity);

  // Boolean (unsigned char) is 1 byte; bool is 4. A 64-bit integer must be cast to the width the record
  // keeps, and a pointer other than a text never reaches the stream (it would be taken for a bool).
  CXStream& operator<<(unsigned char inValue);
  CXStream& operator<<(const void* inPointer) = delete;
  CXStream& operator<<(SInt16 inValue);
  CXStream& operator<<(UInt16 inValue);
  CXStream& operator<<(SInt32 inValue);
  CXStream& operator<<(UInt32 inValue);
  CXStream& operator<<(float inValue);
  CXStream& operator<<(double inValue);
  CXStream& operator<<(bool inValue);
  CXStream& operator<<(const Rect& inValue);
  CXStream& operator<<(ConstStr255Param inText);  // Str255
  CXStream& operator<<(const char* inText);       // C string

  CXStream& operator>>(unsigned char& outValue);
  CXStream& operator>>(SInt16& outValue);
  CXStream& operator>>(UInt16& outValue);
  CXStream& operator>>(SInt32& outValue);
  CXStream& operator>>(UInt32& outValue);
  CXStream& operator>>(float& outValue);
  CXStream& operator>>(double& outValue);
  CXStream& operator>>(bool& outValue);
  CXStream& operator>>(Rect& outValue);
  CXStream& operator>>(StringPtr outText);  // Str255 (256-byte buffer)
  CXStream& operator>>(char* outText);      // C string (256-byte buffer)

private:
  void WriteBigEndian(UInt64 inValue, int inBytes);
  UInt64 ReadBigEndian(int inBytes);
  // Moves past a chunk payload of the stored length (rounded up to even, but never past the end); -39
  // when the payload itself runs past the end.
  SInt16 SkipChunkPayload(UInt32 inStoredLength);

  SInt64 mMarker = 0;
  SInt64 mLength = 0;
};
