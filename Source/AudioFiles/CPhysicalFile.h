// The one object that stands for an audio file on disk while the program has it open: the open file
// and its data fork, the format header, the file's parameters. Every audio-file handle on the same disk
// file holds a reference on the same physical file.
//
// This is the part of the class that the format headers work through: the original file, its forks and
// markers, and the synchronous reads and writes at absolute positions. The subclasses supply the
// direct synchronous transfer (IOSyncFunc).
#pragma once

#include "Core/Objects/CReferenceable.h"
#include "Core/Streams/CXStream.h"
#include "System/MacTypes.h"

class CAppSpecificChunk;
class CAudioFileHeader;
class CAudioFilePrms;
class CFile;

// Operation codes of IOFunc and IOSyncFunc.
enum : UInt16 { kIOReadASync = 0, kIOReadSync = 1, kIOWriteASync = 2, kIOWriteSync = 3 };

enum : SInt16 {
  kObjectIsNotInitializedErr = -2891,
  kOpCodeNotSupportedErr = -2890
};

class CPhysicalFile : public CReferenceable {
public:
  CPhysicalFile();
  // Deletes the header and releases the original file and the parameters.
  ~CPhysicalFile() override;
  CPhysicalFile(const CPhysicalFile&) = delete;
  CPhysicalFile& operator=(const CPhysicalFile&) = delete;

  // --- The original file (forwarded to its CFile) ---
  virtual CFile* GetOrgFile();
  virtual SInt16 GetOrgFileDataForkRefNum();
  virtual SInt16 SetOrgFileMarker(SInt64 inOffset, EStreamFrom inFrom);
  virtual SInt64 GetOrgFileMarker();
  // Permission 1 to read, 3 to read and write; -10245 without a file.
  virtual SInt16 OpenOrgFileResourceFork(SInt16 inPermission);
  virtual SInt16 CloseOrgFileResourceFork();
  virtual SInt16 GetOrgFileResourceForkRefNum();
  // The data fork's length; 0 without a file.
  virtual SInt64 GetLength();
  // Offset of the first sample, from the header; 0 without a header.
  virtual UInt32 GetOrgFileSoundStartMarker();

  // Synchronous transfers at an absolute position of the data fork (a negative one: the original
  // file's current marker), through IOSyncFunc. The marker is neither used for anything else nor moved
  // by the transfer itself. A read that meets the end returns -39 with the bytes it got.
  virtual SInt16 ReadOrigSync(void* outData, UInt32 inCount, UInt32* outActual, SInt64 inPosition);
  virtual SInt16 WriteOrigSync(const void* inData, UInt32 inCount, UInt32* outActual, SInt64 inPosition);

  // --- Header and chunks (forwarded to the header) ---
  virtual CAudioFileHeader* GetAudioFileHeader() const { return mHeader; }
  // On success of a load or save the parameters are clean.
  virtual SInt16 LoadAudioFileHeader();
  virtual SInt16 SaveAudioFileHeader();
  virtual SInt16 SaveAppChunk(CAppSpecificChunk* inChunk);
  virtual CAppSpecificChunk* LoadAppChunk();
  // 0 when there is no header.
  virtual SInt16 SaveAdaptecCDInfo(CAppSpecificChunk* inChunk);
  virtual SInt16 LoadAdaptecCDInfo(CAppSpecificChunk* inChunk);

  virtual UInt8 AreAudioFilePrmsDirty() const { return mPrmsDirty; }
  virtual void DoSetAudioFilePrmsDirty(UInt8 inFlag) { mPrmsDirty = inFlag != 0; }

  // The header class of a file type: 'Sd2f' Sound Designer II, 'WAVE' WAVE, 'AIFF' AIFF and AIFC, any
  // other type raw. Null when it cannot be made.
  static CAudioFileHeader* NewAudioFileHeader(OSType inFileType);

protected:
  // Direct synchronous transfer (operation 1 read, 3 write) at the original file's marker.
  virtual SInt16 IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) = 0;
  // The header's references do not count, so that header and file do not keep each other alive.
  Boolean ValidateAddRefCaller(void* inCaller) override;
  Boolean ValidateReleaseCaller(void* inCaller) override;

  // Takes one reference on the file (the old one is released).
  void SetOrgFile(CFile* inFile);
  // Takes ownership of the header (the old one is deleted).
  void SetAudioFileHeader(CAudioFileHeader* inHeader);

  CFile* mOrgFile = nullptr;
  CAudioFileHeader* mHeader = nullptr;
  UInt8 mPrmsDirty = 0;
};
