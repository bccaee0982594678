// The general preference record ("gnlD", version 3.1, 2184 bytes): the audio file factory's four
// working folders (temporary files, overview files, recordings, Batch Processor output), what happens
// to overview files at quit and to document windows when they are closed, the linked gain sliders, the
// level meters' peak hold and peak detection, and the overview drawing options. The general pane edits it
// through commands 4021 to 4032; only the record changes until the next BroadcastData.
#pragma once

#include "Application/Preferences/CAppPreference.h"

class CGeneralTphPref : public CAppPreference {
public:
#pragma pack(push, 2)
  // The file's layout; numbers in host order in memory, big-endian in the file.
  struct Data {
    CAppPrefFSSpec mTempFolderSpec;
    CAppPrefFSSpec mOvrwFolderSpec;
    CAppPrefFSSpec mRecFolderSpec;
    UInt16 mDelOvrwFilesFlag;
    UInt16 mDisposeDocOnCloseFlag;
    UInt16 mLinkLRSlidersCntrlsFlag;
    SInt16 mGeneralOptionCode;  // stored only: every collection sets it to 1
    UInt16 mKeepValueForPeakLevelFlag;
    CAppPrefFSSpec mBatchProcFolderSpec;
    UInt16 mUseAltivecForGraphicOvrw;  // stored only
    UInt16 mUseFastRebuildForGraphicOvrw;
    SInt16 mVMPeakDetectionCodeID;
    UInt8 mReserved[1888];
  };
#pragma pack(pop)
  static_assert(sizeof(Data) == 2184);

  CGeneralTphPref();
  ~CGeneralTphPref() override;

  // The factory's folders, then the flags, the code set to 1, the overview settings and the peak
  // detection; 0.
  SInt16 CollectData() override;
  // The four folders in the order temporary, overview, recordings, Batch Processor: at the first the
  // factory refuses (after its own alert) the rest stay as they were and string list 12008 item 2 is
  // shown; then, in every case, the flags and the peak detection. 0.
  SInt16 BroadcastData() override;
  // A stored version above 3.1 is refused ("asrt"); older versions take the fields they lacked from
  // their owners.
  SInt16 LoadDataFromFile(CPreferencesFile* inFile) override;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // The stored folder as an FSRef; the File Manager's code.
  virtual SInt16 GetTempFileDirectory(FSRef* outRef);
  virtual SInt16 GetOvrwFileDirectory(FSRef* outRef);
  virtual SInt16 GetRecFileDirectory(FSRef* outRef);
  virtual SInt16 GetBatchProcFileDirectory(FSRef* outRef);
  // The low byte of the flag.
  virtual UInt8 GetDelOvrwFilesFlag();
  virtual UInt8 GetDisposeDocOnCloseFlag();
  virtual UInt8 GetLinkLRSlidersCntrlsFlag();
  virtual UInt8 GetKeepValueForPeakLevelFlag();
  // Stores the folder (only the record changes): "nilP" for null, the conversion's code on failure.
  virtual SInt16 DoSetBatchProcFileDir(const FSRef* inRef);
  virtual SInt16 DoSetTempFileDir(const FSRef* inRef);
  virtual SInt16 DoSetOvrwFileDir(const FSRef* inRef);
  virtual SInt16 DoSetRecFileDir(const FSRef* inRef);

  Data* GetData() { return &mData; }

private:
  SInt16 SwapRecordFields() override;
  static SInt16 FolderRef(const CAppPrefFSSpec& inField, FSRef* outRef);
  static SInt16 StoreFolder(const FSRef* inRef, CAppPrefFSSpec* outField);

  Data mData;
};
