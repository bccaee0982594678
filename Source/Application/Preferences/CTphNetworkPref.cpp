/*
 * Keeps the sampler transfer settings in mData and exchanges them with the program's settings, the
 * preference file and the network pane. The two device ids have a second home in the record's own
 * MIDI ports: a load moves the ports to the stored ids, and CollectDataToBroadcast copies the
 * ports' selections back into mData. BroadcastData then sends mData to the settings and to the
 * ports that do the system-exclusive transfers, which are fetched separately from the record's
 * own.
 */
#include "Application/Preferences/CTphNetworkPref.h"

#include <cstddef>
#include <cstring>

#include "Application/Shell/CAppSeams.h"
#include "System/MacErrors.h"

namespace {

// Also the limit below which a load reads only kBytesBefore254 bytes. If it is raised, 2.54 chunks
// would lose their stored time-out unless that test keeps the old number.
constexpr float kVersion = 2.54f;
constexpr UInt32 kBytesBefore254 = 36;  // the fields up to the time-out

static_assert(offsetof(CTphNetworkPref::Data, mNumOfScsiBusses) == 12);
static_assert(offsetof(CTphNetworkPref::Data, mSMDISamplerMaxSampleID) == 20);
static_assert(offsetof(CTphNetworkPref::Data, mUnknownSmplOffsetLoopsLen) == 32);
static_assert(offsetof(CTphNetworkPref::Data, mTicksToWaitMidiMsg) == kBytesBefore254);

// A missing port is skipped, and the port gets only the low 16 bits of the id: 0x10002 selects
// device 2.
void Select(CAppMIDIPort* inPort, UInt32 inDevice) {
  if (inPort != nullptr) inPort->SelectDevice(static_cast<UInt16>(inDevice & 0xFFFF));
}

}  // namespace

CTphNetworkPref::CTphNetworkPref() {
  SetRecordData(&mData, sizeof mData);
  mTag = 'ntpD';
  mVersion = kVersion;
  std::memset(&mData, 0, sizeof mData);
  mData.mSDSUseHandshaking = 1;
  mData.mScsiID = 5;
  mData.mNumOfScsiBusses = 1;
  mData.mOpenAudioFileAfterRx = 1;
  mData.mRxOptionFlagA = 1;
  mData.mRxOptionFlagB = 1;
  mData.mSMDISamplerMaxSampleID = 512;
  mData.mNegSMDIBufferLength = 4096;
  mData.mKnownSmplOffsetLoopsFlag = 1;
  mData.mTicksToWaitMidiMsg = 600;
  // The ports start on the default devices, but mSysExInPortID and mSysExOutPortID stay 0 until
  // they are collected, loaded or set by command.
  mMIDIInPort = CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Input, Setting32(EAppSetting::MIDIDefaultInPortID));
  mMIDIOutPort = CAppSeams::MakeMIDIPort(EAppMIDIPortKind::Output, Setting32(EAppSetting::MIDIDefaultOutPortID));
}

// The explicit resets fix the order: left to themselves, members are destroyed in reverse order of
// declaration, and the output port would go first.
CTphNetworkPref::~CTphNetworkPref() {
  mMIDIInPort.reset();
  mMIDIOutPort.reset();
}

SInt16 CTphNetworkPref::CollectData() {
  mData.mSysExInPortID = Setting32(EAppSetting::SamplerSysExInPortID);
  mData.mSysExOutPortID = Setting32(EAppSetting::SamplerSysExOutPortID);
  mData.mSDSUseHandshaking = Setting8(EAppSetting::SamplerSDSUseHandshaking);
  mData.mScsiBusID = Setting8(EAppSetting::SamplerScsiBusID);
  mData.mScsiID = Setting8(EAppSetting::SamplerScsiID);
  mData.mNumOfScsiBusses = Setting32(EAppSetting::SamplerNumOfScsiBusses);
  mData.mOpenAudioFileAfterRx = Setting8(EAppSetting::DocManagerOpenAudioFileAfterRx);
  mData.mSMDISamplerMaxSampleID = Setting32(EAppSetting::SamplerSMDIMaxSampleID);
  mData.mNegSMDIBufferLength = Setting32(EAppSetting::SamplerSMDIBufferLength);
  mData.mKnownSmplOffsetLoopsFlag = Setting8(EAppSetting::SamplerKnownSmplOffsetLoops);
  mData.mUnknownSmplOffsetLoopsFlag = Setting8(EAppSetting::SamplerUnknownSmplOffsetLoops);
  // This length is signed, so it is cast from the setting itself and not read through Setting32
  // like the unsigned fields.
  mData.mUnknownSmplOffsetLoopsLen =
      static_cast<SInt32>(CAppSeams::GetSetting(EAppSetting::SamplerUnknownSmplOffsetLen));
  mData.mTicksToWaitMidiMsg = Setting32(EAppSetting::SamplerTicksToWaitMidiMsg);
  return noErr;
}

SInt16 CTphNetworkPref::BroadcastData() {
  CAppSeams::SetSetting(EAppSetting::SamplerSysExInPortID, mData.mSysExInPortID);
  CAppSeams::SetSetting(EAppSetting::SamplerSysExOutPortID, mData.mSysExOutPortID);
  Select(CAppSeams::GetSysExPort(EAppMIDIPortKind::Input), mData.mSysExInPortID);
  Select(CAppSeams::GetSysExPort(EAppMIDIPortKind::Output), mData.mSysExOutPortID);
  CAppSeams::SetSetting(EAppSetting::SamplerSDSUseHandshaking, mData.mSDSUseHandshaking);
  CAppSeams::SetSetting(EAppSetting::SamplerScsiBusID, mData.mScsiBusID);
  CAppSeams::SetSetting(EAppSetting::SamplerScsiID, mData.mScsiID);
  CAppSeams::SetSetting(EAppSetting::DocManagerOpenAudioFileAfterRx, mData.mOpenAudioFileAfterRx);
  CAppSeams::SetSetting(EAppSetting::SamplerSMDIMaxSampleID, mData.mSMDISamplerMaxSampleID);
  CAppSeams::SetSetting(EAppSetting::SamplerSMDIBufferLength, mData.mNegSMDIBufferLength);
  CAppSeams::SetSetting(EAppSetting::SamplerKnownSmplOffsetLoops, mData.mKnownSmplOffsetLoopsFlag);
  CAppSeams::SetSetting(EAppSetting::SamplerUnknownSmplOffsetLoops, mData.mUnknownSmplOffsetLoopsFlag);
  CAppSeams::SetSetting(EAppSetting::SamplerUnknownSmplOffsetLen, mData.mUnknownSmplOffsetLoopsLen);
  CAppSeams::SetSetting(EAppSetting::SamplerTicksToWaitMidiMsg, mData.mTicksToWaitMidiMsg);
  return noErr;
}

// The ports' selections win over the ids in mData: if command 4021 stored 3 while the input port
// has device 1 selected, the field becomes 1.
SInt16 CTphNetworkPref::CollectDataToBroadcast() {
  mData.mSysExInPortID = mMIDIInPort != nullptr ? mMIDIInPort->GetSelectedDevice() : 0;
  mData.mSysExOutPortID = mMIDIOutPort != nullptr ? mMIDIOutPort->GetSelectedDevice() : 0;
  return noErr;
}

SInt16 CTphNetworkPref::LoadDataFromFile(CPreferencesFile* inFile) {
  float stored = 0;
  UInt32 available = 0;
  SInt16 err = FindRecordChunk(inFile, &stored, &available);
  if (err != noErr) return err;
  const bool before254 = stored < kVersion;
  // For a 2.53 chunk only the 36 bytes before the time-out are requested, and the time-out is then
  // taken from its setting.
  err = ReadRecordData(inFile, &mData, before254 ? kBytesBefore254 : UInt32{sizeof mData}, available);
  if (err != noErr) return err;
  if (before254) mData.mTicksToWaitMidiMsg = Setting32(EAppSetting::SamplerTicksToWaitMidiMsg);
  // Without this the ports would keep their earlier selection, and the next CollectDataToBroadcast
  // would write it over the ids just loaded.
  SelectStoredDevices();
  return noErr;
}

void CTphNetworkPref::SelectStoredDevices() {
  Select(mMIDIInPort.get(), mData.mSysExInPortID);
  Select(mMIDIOutPort.get(), mData.mSysExOutPortID);
}

// Covers the seven 32-bit fields; the remaining fields are single bytes with no order. A new
// multi-byte field must be listed here.
SInt16 CTphNetworkPref::SwapRecordFields() {
  UInt8* base = reinterpret_cast<UInt8*>(&mData);
  for (size_t at : {offsetof(Data, mSysExInPortID), offsetof(Data, mSysExOutPortID), offsetof(Data, mNumOfScsiBusses),
                    offsetof(Data, mSMDISamplerMaxSampleID), offsetof(Data, mNegSMDIBufferLength),
                    offsetof(Data, mUnknownSmplOffsetLoopsLen), offsetof(Data, mTicksToWaitMidiMsg)})
    ToggleOrder32(base + at);
  return noErr;
}

SInt16 CTphNetworkPref::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The range is tested before the pointer, so commands outside it reach the base class even with
  // a null parameter. It also lets the switch do without a default.
  if (inCommand < 4021 || inCommand > 4034) return CAppPreference::DoCommandSelf(inCommand, ioParam);
  if (ioParam == nullptr) return noErr;
  // Every command here reads four bytes, so a byte flag must also be passed as a 32-bit value;
  // 0x102 is stored as 2.
  UInt32 value;
  std::memcpy(&value, ioParam, sizeof value);
  switch (inCommand) {
    case 4021: mData.mSysExInPortID = value; break;
    case 4022: mData.mSysExOutPortID = value; break;
    case 4023: mData.mSDSUseHandshaking = LowByte(value); break;
    case 4024: mData.mScsiID = LowByte(value); break;
    case 4025: mData.mScsiBusID = LowByte(value); break;
    case 4026: mData.mNegSMDIBufferLength = value; break;
    case 4027: mData.mOpenAudioFileAfterRx = LowByte(value); break;
    case 4028: mData.mRxOptionFlagB = LowByte(value); break;
    case 4029: mData.mRxOptionFlagA = LowByte(value); break;
    case 4030: mData.mSMDISamplerMaxSampleID = value; break;
    case 4031: mData.mKnownSmplOffsetLoopsFlag = LowByte(value); break;
    case 4032: mData.mUnknownSmplOffsetLoopsFlag = LowByte(value); break;
    case 4033: mData.mUnknownSmplOffsetLoopsLen = static_cast<SInt32>(value); break;
    case 4034: mData.mTicksToWaitMidiMsg = value; break;
  }
  return noErr;
}
