// One program of an effect, carried between the effect and a stream: a preset file, a program of a bank,
// the bank inside a project. It holds the effect's unique ID, the program's name, and either a list of
// parameter values or one opaque chunk of the effect's state, with the effect's version as stored.
//
// The layout written is the VST 2 program record that other hosts exchange; every number big-endian,
// floats IEEE 754 single precision:
//   0 'CcnK'   4 byte size (the record's length minus 8)   8 'FxCk' (parameters) or 'FPCh' (a chunk)
//   12 format version 1   16 unique ID   20 version (the float's whole part)   24 parameter count (0 for a
//   chunk)   28 the name: 28 bytes, at most 27 of text and a zero byte, the rest zero
//   56 the parameter values, 4 bytes each; or 56 the chunk size (at least 1) and 60 the chunk's bytes.
// A program of 3 parameters is 68 bytes.
//
// Load reads that record or the program's own older layout, told apart by the first four bytes:
//   0 version (a float, exactly the object's version: 1.0)   4 unique ID   8 the name: a length byte and
//   32 bytes   41 chunk flag (0 parameters)   42 count (parameters, or the chunk's length)   46 the data.
// LoadVST reads the 'CcnK' form alone. The byte size and the format version are not read.
//
// What a file says is checked before it is used: a count or size below 0 is 0; one beyond the bytes left
// in the stream or beyond the sane maximum (65536 parameters, a chunk of 64 MiB) is refused before anything
// is allocated, with 2402 in a 'CcnK' record and -39 (the end of the file) in the older layout; a
// parameter that is not a finite number is refused with 2397. Names read are the program's text (UTF-8,
// else Mac OS Roman), cut at a character boundary to 32 bytes; names written are cut to 27 bytes. A
// failed load leaves the object holding what it had read by then.
#pragma once

#include <vector>

#include "System/MacTypes.h"

class CAudioEffect;
class CXStream;

// The four-character codes of the program and bank records.
enum : UInt32 {
  kEffectFileChunkMagic = 'CcnK',
  kEffectProgramMagic = 'FxCk',
  kEffectProgramChunkMagic = 'FPCh',
  kEffectBankMagic = 'FxBk',
  kEffectBankChunkMagic = 'FBCh'
};

// The codes of the program and bank objects (CAudioEffectBnk answers them too).
enum : SInt16 {
  kEffectNoChunkToSave = 8,              // saving a chunk program or bank without chunk bytes
  kEffectProgramOutOfRange = -9378,      // no such program in the effect, or an effect without programs
  kEffectBankPositionOutOfRange = -10888,  // no such program in the bank; a count that does not match
  kEffectOldLayoutVersion = -10889,      // the older layout with a version other than the object's
  kEffectFillFailed = -10890             // the program or bank could not be taken from the effect
};

class CAudioEffectPrg {
public:
  static constexpr UInt32 kNameBytes = 32;        // the longest name held and handed out
  static constexpr UInt32 kRecordNameField = 28;  // the name field of the 'CcnK' record
  static constexpr SInt32 kMaxParameters = 65536;
  static constexpr SInt32 kMaxChunkLength = 64 * 1024 * 1024;
  static constexpr UInt32 kRecordHeaderSize = 56;  // the 'CcnK' record up to its values or chunk size

  // Empty name, no parameters, unique ID four question marks, parameter form, version 1.0.
  CAudioEffectPrg();
  virtual ~CAudioEffectPrg();
  CAudioEffectPrg(const CAudioEffectPrg&) = delete;
  CAudioEffectPrg& operator=(const CAudioEffectPrg&) = delete;

  // The effect's program inIndex: the effect is switched to it (command 129) when another is current, and
  // back afterwards; the name, then the parameter values, or the effect's program chunk when it takes
  // chunks; the effect's unique ID; version 1.0. -9378 for an index not below the effect's program count,
  // -10890 for any other failure (the object then holds nothing).
  virtual SInt16 Initialize(CAudioEffect* inEffect, SInt32 inIndex);
  // From the arguments: inCountOrLength parameter values copied from inData (all 0.0 without data), or a
  // chunk of that many bytes copied from inData. A count below 0 is 0. 0, or -10890 when memory is short.
  virtual SInt16 Initialize(UInt32 inUniqueID, ConstStr255Param inName, Boolean inIsChunk, SInt32 inCountOrLength,
                            const void* inData);

  // The parameter values (writable), null when there are none.
  virtual float* GetPrmsBuffer();
  virtual SInt32 GetNumOfPrms() const;
  virtual UInt32 GetEffUniqueID() const;
  // The name, at most 32 bytes.
  virtual void GetProgramName(StringPtr outName) const;
  // The value, 0.0 when there are no values or the index is not below the count.
  virtual float GetParameter(SInt32 inIndex) const;
  virtual Boolean IsUsingChunk() const;
  // The chunk's bytes (the object's own), null when there are none.
  virtual const void* GetChunk() const;
  virtual SInt32 GetChunkLength() const;

  // Writes the 'CcnK' record at the stream's marker. "nilP" for a missing stream or a parameter program
  // without values, 8 for a chunk program without bytes (nothing is written in either case); the
  // stream's code when a write fails.
  virtual SInt16 Save(CXStream* inStream);
  // Either layout, chosen by the first four bytes (the marker is put back before reading).
  virtual SInt16 Load(CXStream* inStream);
  // The 'CcnK' record: 2402 for another magic, a count beyond the bytes left or the maximum.
  virtual SInt16 LoadVST(CXStream* inStream);

  float GetVersion() const { return mVersion; }
  // The length of the 'CcnK' record Save writes.
  UInt64 GetRecordSize() const;

  // The name field of a record from a name: at most 27 bytes of it, cut at a character boundary, a zero
  // byte and zeros to the end.
  static void NameToRecordField(ConstStr255Param inName, UInt8 outField[kRecordNameField]);
  // A name read from a file: the bytes up to a zero byte, decoded as the program's text, at most
  // inMaxBytes (up to 255) of UTF-8 cut at a character boundary.
  static void NameFromFileBytes(const UInt8* inBytes, UInt32 inLength, UInt32 inMaxBytes, StringPtr outName);
  // The version a record stores: the float's whole part (0 for a value that is not a number, held within
  // the 32-bit range).
  static SInt32 VersionToRecord(float inVersion);
  // The bytes of the stream after its marker.
  static UInt64 BytesLeft(const CXStream& inStream);
  // Reads inCount floats into outValues; a value that is not finite is refused with 2397.
  static void ReadValues(CXStream& inStream, float* outValues, SInt32 inCount);
  // The opening of a 'CcnK' record, up to its count: the unique ID, whether the form is inChunkForm (else
  // inForm) and the version; the byte size and the format version are passed over. 2402 for another
  // magic or form.
  static SInt16 ReadRecordOpening(CXStream& inStream, UInt32 inForm, UInt32 inChunkForm, UInt32& outID,
                                  Boolean& outIsChunk, float& outVersion);
  // A copy of the effect's program chunk (inIsPreset) or bank chunk; the effect's failure is thrown.
  static void CopyEffectChunk(CAudioEffect& inEffect, Boolean inIsPreset, std::vector<UInt8>& outChunk);
  // Whether the record at the marker is a 'CcnK' one (the marker stays where it is).
  static bool IsVSTRecord(CXStream& inStream);
  // The chunk of a 'CcnK' record: its size (below 0 it is 0) and its bytes; 2402 for a size beyond the
  // bytes left or the maximum. And the writing of one.
  static SInt16 ReadChunk(CXStream& inStream, std::vector<UInt8>& outChunk);
  static void WriteChunk(CXStream& inStream, const std::vector<UInt8>& inChunk);

private:
  SInt16 LoadOldLayout(CXStream& inStream);
  void FreeData();
  void SetName(ConstStr255Param inName);

  Str255 mName;
  SInt32 mNumOfPrms = 0;
  UInt32 mUniqueID = 0x3F3F3F3F;  // the four question marks
  Boolean mIsChunk = false;
  std::vector<float> mParameters;
  std::vector<UInt8> mChunk;
  float mVersion = 1.0f;
};
