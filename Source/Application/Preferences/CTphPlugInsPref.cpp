/*
 * Keeps the plug-in settings in mData: the folder and search flags, the off-line buffer length,
 * the effect slots and the default MIDI input. Commands store values as given, and BroadcastData
 * applies the limits while pushing, so the record and the owners may hold different numbers. The
 * MIDI input is chosen through the record's own port, which a load sets from mData and
 * CollectDataToBroadcast reads back. Resetting the plug-in database is the one command here that
 * acts at once and leaves mData alone.
 */
#include "Application/Preferences/CTphPlugInsPref.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioExtSendsMgr.h"
#include "AudioFiles/CEditParameters.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "System/MacErrors.h"

namespace {

constexpr float kVersion = 2.54f;
constexpr UInt32 kBytesBefore252 = 152;  // up to the three search flags
constexpr UInt32 kShortestOffLineBuffer = 512;
constexpr UInt32 kLongestOffLineBuffer = 4096;
constexpr UInt32 kFewestSlots = 1;

// The values run on from 4021 to 4030, so an entry inserted in the middle renumbers those after
// it. The first and last entries are the range DoCommandSelf accepts; a new command at the end has
// to move that bound.
enum : SInt32 {
  kSetVSTFolder = 4021,
  kSetMIDIDefaultInPort,
  kSetOffLineBufferLen,
  kSetSearchVSTSystemFolder,
  kSetSearchVSTUserFolder,
  kSetSearchAUSystemFolder,
  kSetAskBeforeToScanVST,
  kSetUseVSTDataBase,
  kResetVSTDataBase,
  kSetDefaultNumOfEffxSlots
};

// These tie the struct to the file format: if a field moves, the build stops, where
// kBytesBefore252 would otherwise cut an old chunk at the wrong place.
static_assert(offsetof(CTphPlugInsPref::Data, mMIDIDefaultInPortID) == 140);
static_assert(offsetof(CTphPlugInsPref::Data, mAskBeforeToScanVSTFlag) == kBytesBefore252);
static_assert(offsetof(CTphPlugInsPref::Data, mDefaultNumOfEffxSlots) == 156);

// Not a clamp: a length outside 512 to 4096 becomes 4096 on either side. 256 and 8192 both give
// 4096, while 1000 stays 1000.
UInt32 HeldOffLineBuffer(UInt32 inFrames) {
  return inFrames >= kShortestOffLineBuffer && inFrames <= kLongestOffLineBuffer ? inFrames : kLongestOffLineBuffer;
}

}  // namespace

const UInt32 CTphPlugInsPref::kMostEffectSlots = CAudioExtSendsMgr::kMaxNumOfAudioEffectControls;

// The slot count comes from its present setting, not from a constant. The port starts on the
// default input device, while mMIDIDefaultInPortID stays 0 until it is collected, loaded or set.
CTphPlugInsPref::CTphPlugInsPref() {
  SetRecordData(&mData, sizeof mData);
  mTag = 'plpD';
  mVersion = kVersion;
  std::memset(&mData, 0, sizeof mData);
  mData.mOffLineBufferLen = 2048;
  mData.mSearchVSTSystemFolderFlag = 1;
  mData.mSearchVSTUserFolderFlag = 1;
  mData.mSearchAUSystemFolderFlag = 1;
  mData.mAskBeforeToScanVSTFlag = 1;
  mData.mUseVST_DBFlag = 1;
  mData.mDefaultNumOfEffxSlots = Setting32(EAppSetting::DocManagerDefaultNumOfEffxSlots);
  mMIDIInPort = CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Input, Setting32(EAppSetting::MIDIDefaultInPortID));
}

CTphPlugInsPref::~CTphPlugInsPref() = default;

SInt16 CTphPlugInsPref::CollectData() {
  mData.mMIDIDefaultInPortID = Setting32(EAppSetting::MIDIDefaultInPortID);
  mData.mVSTPlugInFolderSpec = FromFSSpec(CAppSeams::GetVSTPlugInFolder());
  mData.mOffLineBufferLen = CEPrmsProcessEffx::GetDefaultBufferLength();
  mData.mSearchVSTSystemFolderFlag = Setting8(EAppSetting::VSTSearchSystemFolder);
  mData.mSearchVSTUserFolderFlag = Setting8(EAppSetting::VSTSearchUserFolder);
  mData.mSearchAUSystemFolderFlag = Setting8(EAppSetting::AUSearch);
  mData.mAskBeforeToScanVSTFlag = Setting8(EAppSetting::VSTAskBeforeScan);
  mData.mUseVST_DBFlag = Setting8(EAppSetting::VSTUseDataBase);
  mData.mDefaultNumOfEffxSlots = Setting32(EAppSetting::DocManagerDefaultNumOfEffxSlots);
  return noErr;
}

SInt16 CTphPlugInsPref::BroadcastData() {
  CAppSeams::SetSetting(EAppSetting::MIDIDefaultInPortID, mData.mMIDIDefaultInPortID);
  CAppSeams::SetVSTPlugInFolder(ToFSSpec(mData.mVSTPlugInFolderSpec));
  // The limit applies to the pushed value only; mData keeps what was set. The slot count below is
  // treated alike, where 0 is pushed as 1.
  CEPrmsProcessEffx::SetDefaultBufferLength(HeldOffLineBuffer(mData.mOffLineBufferLen));
  CAppSeams::SetSetting(EAppSetting::VSTSearchSystemFolder, mData.mSearchVSTSystemFolderFlag);
  CAppSeams::SetSetting(EAppSetting::VSTSearchUserFolder, mData.mSearchVSTUserFolderFlag);
  CAppSeams::SetSetting(EAppSetting::AUSearch, mData.mSearchAUSystemFolderFlag);
  CAppSeams::SetSetting(EAppSetting::VSTAskBeforeScan, LowByte(mData.mAskBeforeToScanVSTFlag));
  CAppSeams::SetSetting(EAppSetting::VSTUseDataBase, LowByte(mData.mUseVST_DBFlag));
  CAppSeams::SetSetting(EAppSetting::DocManagerDefaultNumOfEffxSlots,
                        std::clamp(mData.mDefaultNumOfEffxSlots, kFewestSlots, kMostEffectSlots));
  return noErr;
}

// The port's selection replaces any id set by command; without a port the id becomes 0.
SInt16 CTphPlugInsPref::CollectDataToBroadcast() {
  mData.mMIDIDefaultInPortID = mMIDIInPort != nullptr ? mMIDIInPort->GetSelectedDevice() : 0;
  return noErr;
}

// Each field added since 2.52 has its own test, so an older chunk takes exactly the ones it lacks
// from the settings. A 2.5 chunk is read for 152 bytes and takes all three; a 2.52 chunk is read
// whole, keeps its ask-before-scan flag and takes the database flag and the slot count.
SInt16 CTphPlugInsPref::LoadDataFromFile(CPreferencesFile* inFile) {
  float stored = 0;
  UInt32 available = 0;
  SInt16 err = FindRecordChunk(inFile, &stored, &available);
  if (err != noErr) return err;
  const bool before252 = stored < 2.52f;
  err = ReadRecordData(inFile, &mData, before252 ? kBytesBefore252 : UInt32{sizeof mData}, available);
  if (err != noErr) return err;
  if (before252) mData.mAskBeforeToScanVSTFlag = Setting8(EAppSetting::VSTAskBeforeScan);
  if (stored < 2.53f) mData.mUseVST_DBFlag = Setting8(EAppSetting::VSTUseDataBase);
  if (stored < kVersion) mData.mDefaultNumOfEffxSlots = Setting32(EAppSetting::DocManagerDefaultNumOfEffxSlots);
  // Moves the port to the loaded device; otherwise CollectDataToBroadcast would put the port's
  // earlier selection back into the record.
  if (mMIDIInPort != nullptr) mMIDIInPort->SelectDevice(static_cast<UInt16>(mData.mMIDIDefaultInPortID & 0xFFFF));
  return noErr;
}

// The spare folder is converted too, although nothing else here uses it, so that the whole record
// is in one byte order. The three search flags are single bytes and need no change.
SInt16 CTphPlugInsPref::SwapRecordFields() {
  UInt8* base = reinterpret_cast<UInt8*>(&mData);
  ToggleOrderFSSpec(base + offsetof(Data, mVSTPlugInFolderSpec));
  ToggleOrderFSSpec(base + offsetof(Data, mSpareFolderSpec));
  for (size_t at : {offsetof(Data, mMIDIDefaultInPortID), offsetof(Data, mOffLineBufferLen),
                    offsetof(Data, mDefaultNumOfEffxSlots)})
    ToggleOrder32(base + at);
  ToggleOrder16(base + offsetof(Data, mAskBeforeToScanVSTFlag));
  ToggleOrder16(base + offsetof(Data, mUseVST_DBFlag));
  return noErr;
}

SInt16 CTphPlugInsPref::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand < kSetVSTFolder || inCommand > kSetDefaultNumOfEffxSlots)
    return CAppPreference::DoCommandSelf(inCommand, ioParam);
  // The folder command is handled before the 32-bit read because its parameter is an FSSpec, and
  // the reset before the null test because it uses no parameter. A null parameter therefore gives
  // 0 for the folder, is ignored by the reset, and gives kResultBadValue for the rest.
  if (inCommand == kSetVSTFolder)
    return ioParam == nullptr ? SInt16{noErr} : DoSetVSTPlugInsDir(static_cast<const FSSpec*>(ioParam));
  if (inCommand == kResetVSTDataBase) return CAppSeams::ResetPlugInDataBase();
  if (ioParam == nullptr) return kResultBadValue;
  UInt32 value;
  std::memcpy(&value, ioParam, sizeof value);
  switch (inCommand) {
    case kSetMIDIDefaultInPort: mData.mMIDIDefaultInPortID = value; break;
    case kSetOffLineBufferLen: mData.mOffLineBufferLen = value; break;
    case kSetSearchVSTSystemFolder: mData.mSearchVSTSystemFolderFlag = LowByte(value); break;
    case kSetSearchVSTUserFolder: mData.mSearchVSTUserFolderFlag = LowByte(value); break;
    case kSetSearchAUSystemFolder: mData.mSearchAUSystemFolderFlag = LowByte(value); break;
    // The two word flags keep 16 bits, but BroadcastData passes only the low byte: 0x0100 is
    // stored as 256 and pushed as 0.
    case kSetAskBeforeToScanVST: mData.mAskBeforeToScanVSTFlag = static_cast<UInt16>(value & 0xFFFF); break;
    case kSetUseVSTDataBase: mData.mUseVST_DBFlag = static_cast<UInt16>(value & 0xFFFF); break;
    case kSetDefaultNumOfEffxSlots: mData.mDefaultNumOfEffxSlots = value; break;
  }
  return noErr;
}

SInt16 CTphPlugInsPref::GetVSTPlugInsDirectory(FSSpec* outSpec) {
  if (outSpec == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outSpec = ToFSSpec(mData.mVSTPlugInFolderSpec);
  return noErr;
}

// Returns the stored length without the limit: after a command with 256 this gives 256, although a
// broadcast hands over 4096.
UInt32 CTphPlugInsPref::GetOffLineBufferLen() { return mData.mOffLineBufferLen; }
UInt8 CTphPlugInsPref::GetSearchVSTSystemFolderFlag() { return mData.mSearchVSTSystemFolderFlag; }
UInt8 CTphPlugInsPref::GetSearchVSTUserFolderFlag() { return mData.mSearchVSTUserFolderFlag; }
UInt8 CTphPlugInsPref::GetSearchAUSystemFolderFlag() { return mData.mSearchAUSystemFolderFlag; }

// Changes the record only; the folder in use follows at the next broadcast. Command 4021 answers a
// null parameter itself, so this error code is seen only by direct callers.
SInt16 CTphPlugInsPref::DoSetVSTPlugInsDir(const FSSpec* inSpec) {
  if (inSpec == nullptr) return kResultMissingObject;
  mData.mVSTPlugInFolderSpec = FromFSSpec(*inSpec);
  return noErr;
}
