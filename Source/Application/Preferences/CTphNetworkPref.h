// The sampler network preference record ("ntpD", version 2.54, 1064 bytes; a newer chunk is read as
// 2.54): the MIDI devices of system-exclusive transfers, Sample Dump handshaking, the sampler's SCSI bus
// and target, SMDI listing and packet length, the loop-point offsets, the reply time-out of MIDI
// samplers, and whether a received sample opens in an editor. The network pane edits it through commands
// 4021 to 4034 and through the record's two MIDI ports, which exist only when the program has a MIDI
// client.
#pragma once

#include <memory>

#include "Application/Preferences/CAppPreference.h"

class CAppMIDIPort;

class CTphNetworkPref : public CAppPreference {
public:
#pragma pack(push, 2)
  // The file's layout; numbers in host order in memory, big-endian in the file.
  struct Data {
    UInt32 mSysExInPortID;
    UInt32 mSysExOutPortID;
    UInt8 mSDSUseHandshaking;
    UInt8 mScsiID;
    UInt8 mScsiBusID;
    UInt8 mPad1;
    UInt32 mNumOfScsiBusses;  // collected, never pushed
    UInt8 mOpenAudioFileAfterRx;
    UInt8 mRxOptionFlagA;  // stored only
    UInt8 mRxOptionFlagB;  // stored only
    UInt8 mPad2;
    UInt32 mSMDISamplerMaxSampleID;
    UInt32 mNegSMDIBufferLength;  // bytes
    UInt8 mKnownSmplOffsetLoopsFlag;
    UInt8 mUnknownSmplOffsetLoopsFlag;
    UInt8 mPad3[2];
    SInt32 mUnknownSmplOffsetLoopsLen;  // frames
    UInt32 mTicksToWaitMidiMsg;         // ticks of 1/60 s
    UInt8 mReserved[1024];
  };
#pragma pack(pop)
  static_assert(sizeof(Data) == 1064);

  // The defaults; the two ports on the MIDI port manager's default devices when there is a MIDI client
  // (a failure to make them leaves what was made).
  CTphNetworkPref();
  // Deletes the input port, then the output port.
  ~CTphNetworkPref() override;

  SInt16 CollectData() override;
  // Every field into its owner (what an owner refuses it keeps); the system-exclusive port manager's
  // ports select the two devices. 0.
  SInt16 BroadcastData() override;
  // The two device indices from the record's ports (0 without a port). 0.
  SInt16 CollectDataToBroadcast() override;
  // Any version: below 2.54 only the leading 36 bytes, the time-out from its owner. The record's ports
  // then select the stored devices.
  SInt16 LoadDataFromFile(CPreferencesFile* inFile) override;
  // A null parameter does nothing and answers 0; byte fields take the low 8 bits.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  Data* GetData() { return &mData; }
  // The pane's port choosers are bound to these (null without a MIDI client).
  CAppMIDIPort* GetMIDIMidiSysexInPort() const { return mMIDIInPort.get(); }
  CAppMIDIPort* GetMIDIMidiSysexOutPort() const { return mMIDIOutPort.get(); }

private:
  SInt16 SwapRecordFields() override;
  void SelectStoredDevices();

  Data mData;
  std::unique_ptr<CAppMIDIPort> mMIDIInPort;
  std::unique_ptr<CAppMIDIPort> mMIDIOutPort;
};
