// The audio preference record ("aupD", version 1.0, the only one it reads; 1908 bytes): the driver
// family the driver router opens, the system audio driver's devices (or the system's default devices),
// and the default assignment of driver inputs and outputs to the left and right channels of new input
// and output managers. The audio pane edits it through commands 4100 to 4106, of which 4100 (the family),
// 4101 (the device dialog) and 4102 (the default-devices flag) act on the audio engine at once.
//
// The start-up driver file, the sample rate, the buffer size and the option code (offsets 276 to 359)
// are kept in the byte order of the machine that wrote the file, as the format has them; nothing reads
// them, and the start-up driver file is never pushed: nothing is loaded from a setting.
#pragma once

#include "Application/Preferences/CAppPreference.h"

class CTphAudioPref : public CAppPreference {
public:
#pragma pack(push, 2)
  // The file's layout; the driver family and the channels big-endian in the file.
  struct Data {
    UInt32 mDefaultAudioDriverID;
    UInt8 mReserved1[272];
    CAppPrefFSSpec mStartupAsioDriverSpec;  // host order
    UInt8 mPad1[2];
    float mSampleRate;         // host order; stored only
    UInt32 mBufferSize;        // host order; stored only
    UInt32 mAudioOptionCode;   // host order; stored only
    UInt8 mUseDefaultIODevices;
    Str255 mInputDeviceUID;
    Str255 mOutputDeviceUID;
    UInt8 mUseDefaultAssignedInputs;
    SInt16 mDefaultAssignedInputL;
    SInt16 mDefaultAssignedInputR;
    UInt8 mUseDefaultAssignedOutputs;
    UInt8 mPad2;
    SInt16 mDefaultAssignedOutputL;
    SInt16 mDefaultAssignedOutputR;
    UInt8 mReserved2[1024];
  };
#pragma pack(pop)
  static_assert(sizeof(Data) == 1908);

  // The defaults, the assignments those of the I/O managers.
  CTphAudioPref();
  ~CTphAudioPref() override;

  // The family (the router's current one, else its default), the system audio driver's defaults and the
  // two assignments. 0.
  SInt16 CollectData() override;
  // The family (a refusal ignored), the driver's defaults, the assignments. 0.
  SInt16 BroadcastData() override;
  // The driver's devices in use become its stored ones when it does not use the system's defaults; then
  // the family and the driver's defaults as CollectData takes them. 0.
  SInt16 CollectDataToBroadcast() override;
  // Any version but 1.0 is refused ("asrt"); no upgrade.
  SInt16 LoadDataFromFile(CPreferencesFile* inFile) override;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  virtual Data* GetData() { return &mData; }
  // -1 without a driver router, else its current family (-1 when none is current).
  virtual SInt32 GetCurrentAudioDriverManagerID();
  virtual UInt8 GetCoreAudioUseDefaultIODevFlag();
  // The assignment dialog over a temporary manager of the current driver's channels; on OK its channels
  // 0 and 1 become the default left and right (each only when its query succeeds). "nilP" without a
  // router, a current driver or the dialog; a failure's code; else 0.
  virtual SInt16 DoConfigAssignedInputs();
  virtual SInt16 DoConfigAssignedOutputs();

private:
  SInt16 SwapRecordFields() override;
  void CollectDriverSettings();

  Data mData;
};
