// The one way to the audio driver: the router owns one driver manager per kind of driver, knows which
// kind and which driver of it is current, opens and closes drivers (falling back to the previous one
// when an opening fails), suspends and resumes the current driver around every reconfiguration (the
// suspend count nests: only the last resume starts the device again), registers the I/O managers with
// the drivers of every kind, and answers the static questions of other subsystems about the current
// buffer sizes and sample rates. One instance, gAudioDriverRouter; main thread only.
//
// Kinds: 0 Sound Manager and 1 ASIO have slots and IDs but no drivers (their managers are never built:
// -5258 and -5259); 2 is the system's audio driver, whose manager comes from the factory the concrete
// driver installs (SetCoreAudioDriverManagerFactory). The device dialog that SetAudioDevice runs belongs
// to the mixer's user interface, which installs it (SetAudioDeviceDialog).
#pragma once

#include <functional>

#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioDriver;
class CAudioDriverManager;
class CAudioInputManager;
class CAudioOutputManager;
class CReceiver;
class LArray;

enum : SInt32 {
  kSoundMgrAudioDriverID = 0,
  kASIOAudioDriverID = 1,
  kCoreAudioDriverID = 2,
  kNoAudioDriverID = -1,
  kNumOfAudioDriverKinds = 3
};

enum : SInt16 {
  kAudioDriverKindSoundMgrMissing = -5258,  // the Sound Manager kind has no driver here
  kAudioDriverKindASIOMissing = -5259       // the ASIO kind has no driver here
};

enum : SInt16 {
  kAudioDriverStringList = 12002,  // the audio driver's alerts
  kAudioDriverOpenFailedItem = 1   // the driver could not be opened (a code without a text of its own)
};

class CAudioDriverRouter;
extern CAudioDriverRouter* gAudioDriverRouter;
extern SInt32 gDefaultAudioDriverID;  // 2: the kind opened at start-up
extern FSSpec gStartupAsioDriverFSSpec;

class CAudioDriverRouter {
public:
  // Makes the manager of the system's audio driver (owned by the router: one reference), or null.
  using DriverManagerFactory = std::function<CAudioDriverManager*()>;
  // Runs the device dialog with the driver, application-modal; its result is not looked at.
  using DeviceDialog = std::function<SInt16(CAudioDriver*)>;

  // No kind current (-1, index 0), no managers, suspend count 0.
  CAudioDriverRouter();
  // Releases every driver manager there is.
  virtual ~CAudioDriverRouter();
  CAudioDriverRouter(const CAudioDriverRouter&) = delete;
  CAudioDriverRouter& operator=(const CAudioDriverRouter&) = delete;

  // The single instance: an existing router is disposed of first; "nilP" when it cannot be made.
  static SInt16 CreateAudioDriverRouterStaticInstance();
  static CAudioDriverRouter* GetAudioDriverRouter();
  static void DisposeAudioDriverRouterStaticInstance();
  // 2397 for a kind outside 0 to 2, else stored; 0.
  static SInt16 SetDefaultAudioDriverID(SInt32 inKind);
  static SInt32 GetDefaultAudioDriverID();
  static void SetStartupAsioDriverFSSpec(const FSSpec& inSpec);
  // The concrete driver's factory and the mixer's device dialog (empty: none).
  static void SetCoreAudioDriverManagerFactory(DriverManagerFactory inFactory);
  static void SetAudioDeviceDialog(DeviceDialog inDialog);

  // The managers in the order ASIO, Sound Manager, system audio; failures go to the debug trace. 0.
  SInt16 PreInitialize();
  // Build nothing: -5259 and -5258.
  SInt16 CreateASIODriverManager();
  SInt16 CreateSoundMgrDriverManager();
  // The system audio kind's manager in slot 2 (one already there is traced and replaced), initialised;
  // its failure is returned (and the slot stays empty). -10245 without a factory or when it makes none.
  SInt16 CreateCoreAudioDriverManager();
  // The managers of empty slots, then the default kind's driver 0 opened. On a failure to open the user
  // sees the alert of its code (or of string list 12002 item 1 with the code), every manager is released
  // and the code is returned.
  SInt16 Initialize(CAudioOutputManager* inMasterOutput);

  // 2397 for a kind outside 0 to 2, without a manager, or an index beyond its drivers (the current driver
  // stays). Otherwise the previous system audio driver closes, the new kind and index become current and
  // a system audio driver opens; when that fails and there was a previous kind, the previous kind and
  // index are opened again and that result is returned.
  SInt16 OpenAudioDriver(SInt32 inKind, SInt32 inIndex);

  CAudioDriver* GetCurrentAudioDriver() const;
  // 0 without a current driver.
  SInt32 GetCurrentAudioDriverIndex() const;
  // 0 for a kind outside 0 to 2 or without a manager.
  SInt32 GetAudioDriverIndex(SInt32 inKind) const;
  Boolean IsAudioDriverManagerSelectable(SInt32 inKind) const;
  CAudioDriverManager* GetAudioDriverManager(SInt32 inKind) const;
  // The slot of the kind takes the manager (and its one reference; null empties the slot), releasing the
  // manager it held; 2397 for a kind outside 0 to 2. How a kind gets a manager without a factory.
  SInt16 InstallAudioDriverManager(SInt32 inKind, CAudioDriverManager* inManager);
  SInt32 GetAudioDriverManagerType() const { return mAudioDriverManagerType; }
  SInt32 GetCurrentDriverIndexInKind() const { return mCurrentDriverIndex; }
  SInt32 GetSuspendCount() const { return mSuspendCount; }
  // The current driver's lists; -5261 without one.
  SInt16 GetInputChannelsList(LArray* outList);
  SInt16 GetOutputChannelsList(LArray* outList);
  // The driver suspended, the device dialog run for a system audio driver, the driver resumed. 0.
  SInt16 SetAudioDevice();

  // -5261 without a current driver; otherwise driver command 2804 (every suspend stops the driver) and,
  // when it succeeds, the count rises. Its result.
  SInt16 SuspendAudioDriver();
  // Only at a count of exactly 1 command 2803 is sent (-5261 without a current driver); a count of at
  // least 1 falls when the result is 0 (a failed start leaves it at 1). A resume without a suspend sends
  // nothing and answers 0.
  SInt16 ResumeAudioDriver();
  // The same on the single router; -5260 without one.
  static SInt16 sSuspendAudioDriver();
  static SInt16 sResumeAudioDriver();

  // 2397 for null; otherwise added to (or removed from) the driver of every manager, in kind order. 0.
  virtual SInt16 AddAudioInputManager(CAudioInputManager* inManager);
  virtual SInt16 AddAudioOutputManager(CAudioOutputManager* inManager);
  virtual SInt16 RemoveAudioInputManager(CAudioInputManager* inManager);
  virtual SInt16 RemoveAudioOutputManager(CAudioOutputManager* inManager);
  // The receiver registered with every driver there is; nothing for null. 0 (also without a router).
  SInt16 AddReceiverToAudioDrivers(CReceiver* inReceiver);
  static SInt16 sAddReceiverToAudioDrivers(CReceiver* inReceiver);

  // The current driver's current input or output buffer size; without a router or a current driver the
  // user sees the error alert with -10245 and the answer is 0.
  static UInt32 sGetAudioDriverBufferInputSize();
  static UInt32 sGetAudioDriverBufferOutputSize();
  // The current driver's rates; without a router or a current driver the debug trace hears of it and the
  // answer is 44100.0.
  static double sGetAudioDriverOutSampleRate();
  static double sGetAudioDriverInSampleRate();

  // At idle: -5261 without a current driver; nothing in IRQ mode; else the driver's idle fill. 0.
  SInt16 FillAudioBuffersNoIRQ();

private:
  // Stores the manager in its slot, releasing the one there.
  void PutManager(SInt32 inKind, CAudioDriverManager* inManager);
  void ReleaseAllManagers();

  SInt32 mAudioDriverManagerType = kNoAudioDriverID;
  SInt32 mCurrentDriverIndex = 0;
  CAudioDriverManager* mAudioDriverManagerList[kNumOfAudioDriverKinds] = {};
  SInt32 mSuspendCount = 0;
};
