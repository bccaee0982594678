// The plug-in preference record ("plpD", version 2.54, 4232 bytes; a newer chunk is read as 2.54): the
// application's own VST plug-in folder, which folders are scanned and how, the plug-in database, the
// MIDI input device of hosted instruments, the buffer length of offline effect processing and the number
// of effect slots of new strips. The plug-ins pane edits it through commands 4021 to 4030 and through the
// record's MIDI input port, which exists only when the program has a MIDI client; command 4029 clears
// the VST plug-in database at once.
#pragma once

#include <memory>

#include "Application/Preferences/CAppPreference.h"

class CAppMIDIPort;

class CTphPlugInsPref : public CAppPreference {
public:
#pragma pack(push, 2)
  // The file's layout; numbers in host order in memory, big-endian in the file.
  struct Data {
    CAppPrefFSSpec mVSTPlugInFolderSpec;
    CAppPrefFSSpec mSpareFolderSpec;  // converted like the first; nothing sets or reads it
    UInt32 mMIDIDefaultInPortID;
    UInt32 mOffLineBufferLen;  // frames
    UInt8 mSearchVSTSystemFolderFlag;
    UInt8 mSearchVSTUserFolderFlag;
    UInt8 mSearchAUSystemFolderFlag;
    UInt8 mPad;
    UInt16 mAskBeforeToScanVSTFlag;
    UInt16 mUseVST_DBFlag;
    UInt32 mDefaultNumOfEffxSlots;
    UInt8 mReserved[4072];
  };
#pragma pack(pop)
  static_assert(sizeof(Data) == 4232);

  // The defaults (the slot count the document manager's); the input port on the MIDI port manager's
  // default input device when there is a MIDI client (a failure to make it leaves the record without).
  CTphPlugInsPref();
  ~CTphPlugInsPref() override;

  SInt16 CollectData() override;
  // The most effect slots a strip takes: as many as an effect chain makes.
  static const UInt32 kMostEffectSlots;

  // Every field into its owner; the offline buffer length held to 512..4096 (else 4096) and the slot
  // count to 1..kMostEffectSlots on the way. 0.
  SInt16 BroadcastData() override;
  // The default input device from the record's port (0 without one). 0.
  SInt16 CollectDataToBroadcast() override;
  // Any version: below 2.52 only the leading 152 bytes, the scan question, the database flag and the slot
  // count from their owners; below 2.53 the database flag, below 2.54 the slot count. The record's port
  // then selects the stored device.
  SInt16 LoadDataFromFile(CPreferencesFile* inFile) override;
  // 4021 the folder (a null FSSpec: 0, nothing); 4022 to 4028 and 4030 a 32-bit value (null: 2397, the
  // panes not told); 4029 clears the plug-in database at once, its result.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // The stored folder; "nilP" for a null pointer.
  virtual SInt16 GetVSTPlugInsDirectory(FSSpec* outSpec);
  virtual UInt32 GetOffLineBufferLen();
  virtual UInt8 GetSearchVSTSystemFolderFlag();
  virtual UInt8 GetSearchVSTUserFolderFlag();
  virtual UInt8 GetSearchAUSystemFolderFlag();
  // Stores the folder (only the record changes); -10245 for null.
  virtual SInt16 DoSetVSTPlugInsDir(const FSSpec* inSpec);

  Data* GetData() { return &mData; }
  // The pane's port chooser is bound to it (null without a MIDI client).
  CAppMIDIPort* GetMidiInPort() const { return mMIDIInPort.get(); }

private:
  SInt16 SwapRecordFields() override;

  Data mData;
  std::unique_ptr<CAppMIDIPort> mMIDIInPort;
};
