// The audio CD burner: writes the tracks of a burn list (see CAudioCDROMBurnList.h) to a blank disc of
// one of the Disc layer's writers, with each track's pause, ISRC, pre-emphasis and copy flags and the
// disc's EAN/UPC as its catalogue number; it also keeps that code and checks the forms of EAN/UPC and
// ISRC codes for the CD tracks and the editor.
//
// A burn (command 101 or DoBurn): the device (the dialogs' choice when there are several), the media
// reserved, the wait for a blank disc (a disc that is not blank is ejected), the speed and Start, the
// burn with its progress, Done; then the dialog hidden and the reservation released. The images are
// opened read-only when Start is pressed and kept in the burner's own table until the burn has ended.
//
// Status: 0 not initialised, 1 idle, 3 waiting for a blank disc, 4 a blank disc present, 5 burning,
// 6 done, 7 failed or the device gone.
//
// Threads: main thread, but for the producer of the tracks' audio, which runs on the Disc layer's burn
// thread while the main thread waits in the dialog's modal loop; it only reads the burn list, the spans
// and the opened images, which nobody changes meanwhile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Objects/CManager.h"
#include "Core/Objects/CReferenceable.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Disc/DiscRecording.h"
#include "PlayList/CAudioCDROMBurnLayout.h"
#include "PlayList/CAudioCDROMBurnList.h"
#include "PlayList/CAudioCDROMBurnerDialogs.h"

class CAudioFile;
class CXStream;

enum : SInt32 {
  kCDBurnerCmdBurn = 101,
  kCDBurnerCmdSetDevice = 102,
  kCDBurnerCmdSetSpeed = 103,
  kCDBurnerCmdStart = 104,
  kCDBurnerCmdCancel = 105,
  kCDBurnerCmdSetDiscCode = 106,
};

enum : SInt16 {
  kCDBurnerFailed = -8020,       // the writer reported a failed burn
  kCDBurnerMediaReserved = -8021,  // another program holds the media
  kCDBurnerNotCompleted = -8022,   // the burn was not completed, or no blank disc came
  kCDBurnerNoDevice = -8023,       // no writer
};

enum ECDBurnerStatus : SInt32 {
  kCDBurnerNotInitialized = 0,
  kCDBurnerIdle = 1,
  kCDBurnerWaitingForBlank = 3,
  kCDBurnerBlankPresent = 4,
  kCDBurnerBurning = 5,
  kCDBurnerDone = 6,
  kCDBurnerFailedStatus = 7,
};

inline constexpr const char* kCDBurnerStringTable = "CDROM Burner";

class CAudioCDROMBurner : public CManager, public CReferenceable, public CProgressBarUser {
public:
  CAudioCDROMBurner();
  ~CAudioCDROMBurner() override;

  // The dialogs every burner makes at its initialisation; the default is the interim set of the shared
  // progress window and alerts (CXCDROMBurnerProgressDLG). Returns the maker replaced.
  static CAudioCDROMBurnerDialogsMaker SetDialogsMaker(CAudioCDROMBurnerDialogsMaker inMaker);

  virtual SInt16 Initialize();
  virtual Boolean HasBeenInitialized();
  // Burns the list; 0 or the code (its alert shown).
  virtual SInt16 DoBurn(CXStream* inStream);
  virtual SInt32 GetCurrentDeviceIndex();
  virtual SInt32 GetNumOfDevices();
  virtual DRDeviceRef GetDeviceAtIndex(SInt32 inIndex);
  // A new string "vendor product", or null for an index out of range.
  virtual CFStringRef GetDeviceNameAtIndex(SInt32 inIndex);
  // The powers of two up to the device's maximum write speed (in multiples of 1x) when a disc is in it.
  virtual SInt16 GetDeviceBurnSpeeds(DRDeviceRef inDevice, std::vector<UInt32>* outSpeeds);
  // The disc information dialog over the disc's code; the confirmed code goes through command 106.
  virtual SInt16 DoEditDiscInfo();
  virtual void Dispose();
  virtual SInt32 GetDiskRecordingVersion() { return 1; }

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  using CManager::DoCommand;

  SInt32 GetStatus() const { return mStatus; }
  const std::string& GetStatusText() const { return mStatusText; }
  UInt32 GetBurnSpeed() const { return mBurnSpeed; }
  CAudioCDROMBurnerDialogs* GetDialogs() const { return mDialogs.get(); }
  // The name the image burner's destination dialog proposes (the PlayList's or the file's).
  void SetImageName(const std::string& inName) { mImageName = inName; }

  // The disc's code (empty, 12 or 13 digits).
  static std::string GetEAN_UPCCode();
  static void GetEAN_UPCCode(Str255 outCode);
  // Takes a valid code (an alert for another; an empty or refused code leaves none).
  static void SetEAN_UPCCode(const std::string& inCode);
  static void SetEAN_UPCCode(ConstStr255Param inCode);
  // 1 when valid; with the alert flag a failing code shows its message.
  static Boolean CheckEANCode(const std::string& inCode, Boolean inAlert);
  static Boolean CheckEANCode(ConstStr255Param inCode, Boolean inAlert);
  static Boolean CheckISRCCode(const std::string& inCode, Boolean inAlert);
  static Boolean CheckISRCCode(ConstStr255Param inCode, Boolean inAlert);

  static Boolean DRUDeviceContainsBlankMedia(DRDeviceRef inDevice, Boolean* outPresent);
  static Boolean DRUDeviceIsBecomingReady(DRDeviceRef inDevice);
  static Boolean DRUMediaIsReserved(DRDeviceRef inDevice);
  static CFStringRef DRUGetDeviceShortDescription(DRDeviceRef inDevice);

  // The Disc layer's callbacks.
  static OSStatus SampleTrackProducerCallback(DRTrackRef inTrack, DRTrackMessage inMessage, void* ioParam);
  static void TrackRefConDestructor(void* inRefCon);
  static void DRUProgressCallback(DRNotificationCenterRef inCenter, void* inObserver, CFStringRef inName,
                                  DRTypeRef inObject, CFDictionaryRef inInfo);
  static void DRUWaitForBlankMedia(DRNotificationCenterRef inCenter, void* inObserver, CFStringRef inName,
                                   DRTypeRef inObject, CFDictionaryRef inInfo);

protected:
  virtual SInt16 InitAudioFiles();
  virtual void ReleaseAudioFiles();
  virtual SInt16 DoBurn(DRDeviceRef inDevice, CXStream* inStream);
  virtual SInt16 Burn(DRBurnRef inBurn);
  virtual SInt16 PromptForBlankMediaInDevice(DRDeviceRef inDevice);
  // A new array of the tracks (null with the code in outError).
  virtual CFArrayRef AIFFFileInfo2DRTrackCFArray(SInt16* outError);
  virtual CFDictionaryRef CreateAudioTrackProperties(UInt32 inLength, UInt32 inPregap, UInt8 inPregapFlag,
                                                     const std::string& inISRC, UInt8 inPreEmphasis,
                                                     UInt8 inCopyProtected);
  virtual SInt16 WriteDiscProperties(DRBurnRef inBurn);
  virtual OSStatus FillAudioBuffers(UInt32 inTrack, DRTrackProductionInfo* ioInfo, Boolean inPregap);
  virtual void SetCDROMBurnerStatus(SInt32 inStatus) { mStatus = inStatus; }
  virtual void ProgressUpdate(CFStringRef inText, UInt32 inTrack, float inFraction);
  virtual SInt16 RunModalDLGLoop();
  virtual void StopModalDLGLoop();

private:
  struct TrackRefCon {
    UInt32 track;  // from 1
    CAudioCDROMBurner* burner;
  };
  struct OpenedImage {
    CAudioFile* file = nullptr;
    UInt64 frames = 0;
    UInt16 channels = 0;
  };

  SInt16 ReportFailure(SInt16 inCode);
  void ShowBurnerAlert(const char* inKey, SInt32 inErrorNumber = 0, const std::string& inTail = {});
  bool IsImageBurner(DRDeviceRef inDevice);
  SInt16 ChooseImageDestination();

  CFArrayRef mDevices = nullptr;
  std::vector<CCDBurnRecord> mBurnList;
  std::vector<OpenedImage> mImages;  // one per record, while a burn runs
  std::vector<CCDTrackSpan> mSpans;
  SInt32 mCurrentDevice = 0;
  SInt32 mStatus = kCDBurnerNotInitialized;
  SInt32 mResult = 0;
  std::string mStatusText;
  UInt32 mBurnSpeed = 0;
  std::unique_ptr<CAudioCDROMBurnerDialogs> mDialogs;
  std::string mImageName;
  std::vector<float> mProduceLeft, mProduceRight;  // the producer's buffers (burn thread)
};
