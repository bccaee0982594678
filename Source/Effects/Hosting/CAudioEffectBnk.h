// All programs of an effect, carried between the effect and a stream (a bank file, the bank inside a
// project): either the programs one by one (CAudioEffectPrg, each with its parameter values) or one opaque
// chunk of the whole effect's state, with the effect's unique ID and version.
//
// The layout written is the VST 2 bank record that other hosts exchange, big-endian:
//   0 'CcnK'   4 byte size (the record's length minus 8)   8 'FxBk' (programs) or 'FBCh' (a chunk)
//   12 format version 1   16 unique ID   20 version (the float's whole part)   24 program count
//   28 128 zero bytes   156 the programs' own 'CcnK' records one after the other (each with version 1), or
//   156 the chunk size (at least 1) and 160 the chunk's bytes.
// A bank of 2 programs of 3 parameters is 292 bytes.
//
// Load reads that record or the older layout of the program's own (told apart by the first four bytes):
//   0 version (a float, exactly the object's version: 1.0)   4 unique ID   8 chunk flag (0 programs)
//   9 count (programs, or the chunk's length)   13 the chunk's bytes, or for each program a 33-byte name
//   (a length byte and 32 bytes), an unsigned 32-bit parameter count and the values.
// Of each program record inside a 'CcnK' bank only the parameter count and the name are used: every
// program is read as parameters, whatever its magic says. Counts and sizes are checked against the bytes
// left and the maxima (65536 programs; those of CAudioEffectPrg) before anything is allocated, with 2402
// in a 'CcnK' record and -39 in the older layout; a failed load leaves what had been read.
#pragma once

#include <memory>
#include <vector>

#include "Effects/Hosting/CAudioEffectPrg.h"
#include "System/MacTypes.h"

class CAudioEffect;
class CXStream;

class CAudioEffectBnk {
public:
  static constexpr SInt32 kMaxPrograms = 65536;
  static constexpr UInt32 kRecordHeaderSize = 156;  // the 'CcnK' record up to its programs or chunk size

  // No programs, unique ID 'xxxx', program form, version 1.0.
  CAudioEffectBnk();
  virtual ~CAudioEffectBnk();
  CAudioEffectBnk(const CAudioEffectBnk&) = delete;
  CAudioEffectBnk& operator=(const CAudioEffectBnk&) = delete;

  // From the effect: its program count and version; then every program (each switched to through
  // command 129, the current one selected again at the end), or, for an effect that takes chunks, its
  // bank chunk. -9378 for an effect without programs that takes no chunks; -10890 for any other failure.
  virtual SInt16 Initialize(CAudioEffect* inEffect);
  // A bank of no programs for that effect: what a project holds for an effect without programs.
  void InitializeEmpty(UInt32 inUniqueID, float inVersion);

  // The program at a position counted from 1 (the bank's own): 0, or -10888 past the count.
  virtual SInt16 GetAudioEffectPrgAt(SInt32 inPosition, CAudioEffectPrg** outProgram);
  virtual SInt32 GetNumOfPrograms() const;
  virtual UInt32 GetEffUniqueID() const;
  virtual Boolean IsUsingChunk() const;
  virtual const void* GetChunk() const;
  virtual SInt32 GetChunkLength() const;

  // Writes the 'CcnK' record at the stream's marker. A program bank whose count differs from its programs
  // shows the alert of string list 12011 item 3 and answers -10888; a chunk bank without bytes answers 8;
  // a missing stream "nilP"; nothing is written in these cases.
  virtual SInt16 Save(CXStream* inStream);
  // Either layout, chosen by the first four bytes.
  virtual SInt16 Load(CXStream* inStream);
  // The 'CcnK' record alone: 2402 for another magic or a count beyond the bytes left or the maximum.
  virtual SInt16 LoadVST(CXStream* inStream);

  float GetVersion() const { return mVersion; }

private:
  SInt16 LoadOldLayout(CXStream& inStream);
  void FreeChunk();
  SInt16 AddProgram(ConstStr255Param inName, SInt32 inCount, CXStream& inStream);

  std::vector<std::unique_ptr<CAudioEffectPrg>> mPrograms;
  SInt32 mNumOfPrograms = 0;
  UInt32 mUniqueID = 'xxxx';
  Boolean mIsChunk = false;
  std::vector<UInt8> mChunk;
  float mVersion = 1.0f;
};
