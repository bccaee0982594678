// The base of the preference records. A record is a copy of one group of the user's settings (the
// statics of the subsystems that use them) in one fixed-size data structure, which is also its chunk in
// the preferences file: tag, length (4 + data size), the version as a big-endian float, then the
// structure in file byte order. A record pushes its values into their owners (BroadcastData), copies
// the values in force back (CollectData), takes back what the preferences dialog changed outside the
// structure (CollectDataToBroadcast), and writes and reads its chunk. Its GUIs are the dialog's panes,
// which change it only through its commands (CManager::DoCommand).
#pragma once

#include "Core/Objects/CManager.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CPreferencesFile;
enum class EAppSetting;

#pragma pack(push, 2)
// A folder or file as the records' structures hold it: volume, parent folder ID and a length-prefixed
// name, 70 bytes without padding (the in-memory FSSpec has a gap after the volume).
struct CAppPrefFSSpec {
  SInt16 vRefNum;
  SInt32 parID;
  UInt8 name[64];
};
#pragma pack(pop)
static_assert(sizeof(CAppPrefFSSpec) == 70);

class CAppPreference : public CManager {
public:
  CAppPreference();
  ~CAppPreference() override;

  // The base does nothing and answers 2394 (not implemented).
  virtual SInt16 CollectData();
  virtual SInt16 BroadcastData();
  virtual SInt16 CollectDataToBroadcast();
  virtual SInt16 LoadDataFromFile(CPreferencesFile* inFile);
  // The record's chunk at the file's marker (SaveRecordChunk) with the structure its constructor named
  // (SetRecordData); 2394 without one.
  virtual SInt16 SaveDataToFile(CPreferencesFile* inFile);
  // Convert the data structure in place between host and file byte order: both toggle the structure's
  // fields (SwapRecordFields, the same call goes both ways).
  virtual SInt16 SwapDataStructHostToFile();
  virtual SInt16 SwapDataStructFileToHost();

  UInt32 GetTag() const { return mTag; }
  float GetVersion() const { return mVersion; }

  // The field as an FSSpec, its name's length held to the 63 characters the name holds.
  static FSSpec ToFSSpec(const CAppPrefFSSpec& inField);
  static CAppPrefFSSpec FromFSSpec(const FSSpec& inSpec);

  // What the records store of a 32-bit value and of a program setting: its low byte, its low 32 bits.
  static UInt8 LowByte(UInt32 inValue) { return static_cast<UInt8>(inValue & 0xFF); }
  static UInt8 Setting8(EAppSetting inSetting);
  static UInt32 Setting32(EAppSetting inSetting);

protected:
  // The record's structure, named once by the subclass's constructor: the base saves it.
  void SetRecordData(void* inData, UInt32 inSize) {
    mRecordData = inData;
    mRecordSize = inSize;
  }
  // Toggles every multi-byte field of the structure between host and file order; the base has none (0).
  virtual SInt16 SwapRecordFields();

  // Turn a field between host and file (big-endian) order; the same call goes both ways.
  static void ToggleOrder16(void* ioField);
  static void ToggleOrder32(void* ioField);
  static void ToggleOrderFSSpec(void* ioField);

  // Writes the record's chunk at the file's marker: header, version, and the inSize bytes of the
  // structure swapped to file order for the write (host order again afterwards). "nilP" for a null file
  // or structure; the swaps' codes; the write's first error.
  SInt16 SaveRecordChunk(CPreferencesFile* inFile, void* ioData, UInt32 inSize);

  // Finds the record's chunk from the start of the file (its fork open for reading) and reads the stored
  // version into outStored; outAvailable is what the chunk holds after the version. "nilP" for a null
  // file; -39 (end of file) when there is no such chunk or it is too short to hold a version.
  SInt16 FindRecordChunk(CPreferencesFile* inFile, float* outStored, UInt32* outAvailable);
  // Reads, at the chunk's data, the structure's leading inWanted bytes, no more than the chunk holds
  // (inAvailable), so that a short chunk never reads into the next one; the bytes not read keep their
  // values. Then swaps them to host order (the swap's code). The count read is the result's only use
  // of a short file: what a file cut short lacks keeps its value too.
  SInt16 ReadRecordData(CPreferencesFile* inFile, void* outData, UInt32 inWanted, UInt32 inAvailable);

  UInt32 mTag = 'none';   // the chunk type
  float mVersion = 1.0f;  // the version written in front of the data

private:
  void* mRecordData = nullptr;
  UInt32 mRecordSize = 0;
};
