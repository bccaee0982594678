// The audio driver: what every kind of audio device driver shares. It holds the lists of input and output
// managers it feeds and pulls (CAudioInputManager, CAudioOutputManager; not owned), the per-channel float
// buffers of the device's inputs and outputs, the channel counts, sample rates, latencies and buffer sizes
// and the driver state; it answers the driver commands of the router, the preferences and the device
// dialog, and offers the main-thread fill used when the output is not rendered on the device's I/O thread.
// A concrete driver provides CanSamplingFrequency, DoStart and DoStop and overrides the opening, closing,
// rate, buffer-size and list operations (the base answers 2394 to those).
//
// State: 0 no device open; the concrete driver sets 2 when it has opened its device, 4 when it has started
// it and 3 when it has stopped it (above 1: a device is open; above 3: it runs).
//
// Commands (DoCommand; a result of 0 reaches the driver's GUIs under the same number):
//   2801 FSSpec* or null: DoOpenDriver          2802 DoCloseDriver; 0
//   2803 DoStart; its result                     2804 DoStop, then message 2804 to every receiver; 0
//   2805 float*: DoSetOutputSampleRate           2806 float*: DoSetInputSampleRate
//   2811 UInt32*: DoChangeAudioBufferSize        2813 UInt8*: DoSetDirectAudioMonitor
//   2814 DoUpdateAudioDriverList
// 2805, 2806, 2811 and 2813 without a parameter answer 2397 and change nothing; every other number does
// nothing and answers 0. Messages a concrete driver broadcasts to the I/O managers: 2815 (its channels,
// sizes and buffers were re-read; parameter: the driver, as CAudioDriver*) and 2816 (a current device was
// chosen, or a device's data source changed; no parameter).
//
// One device cycle (render thread, the concrete driver's I/O procedure): it enters the driver through
// its lock's render cycle (CLockable::RenderCycleGuard: a locked driver skips the cycle with 3290 and
// touches nothing), returns when the state is not 4, puts the device input into the input buffers and
// calls DeliverInputToManagers, then in IRQ mode RenderOutputManagers (the output buffers are cleared,
// every output manager adds its bus into them) and takes the output buffers to the device.
//
// Threads. The manager lists, the channel counts, the maxima and the buffers change only while the
// driver is locked: the first Lock waits until the cycle inside the driver has left, so that nothing the
// main thread then changes or frees is in use. AllocateAudioBuffers and DeallocateAudioBuffers lock the
// driver themselves. The state, the current buffer sizes, the sample rates and the flags are atomic.
// Lock releases the pinning of both lists' storage as the count leaves 0 and Unlock pins it again as
// the count returns to 0 (bookkeeping of the lists; they are pinned while the driver is unlocked).
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "ClassLib/TPPArray.h"
#include "Core/Objects/CController.h"
#include "Core/Objects/CManager.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioIOManager;
class CAudioInputManager;
class CAudioOutputManager;
class LArray;

// The driver's codes (the concrete driver answers the opening and running ones).
enum : SInt16 {
  kAudioDriverDeviceUIDNotFound = -10084,  // a stored device UID names no present device
  kAudioDriverNoSampleRate = -10088,       // the output sample rate is 0: no latency in milliseconds
  kAudioDriverNoLatency = -10090,          // the latency is not available
  kAudioDriverSecondSingleton = -10098,    // a second driver of a single-instance kind
  kAudioDriverNotRunning = -10099,         // stop while not running
  kAudioDriverNotOpenOrNotClosed = -10100, // start while not open, or open while not closed
  kAudioDriverAlreadyClosed = -10101,      // close while closed
  kAudioDriverLatenciesUnknown = -1000     // GetAudioLatencies: one of the latencies is not available
};

enum : SInt32 {
  kAudioDriverCmd_Open = 2801,
  kAudioDriverCmd_Close = 2802,
  kAudioDriverCmd_Start = 2803,
  kAudioDriverCmd_Stop = 2804,
  kAudioDriverCmd_SetOutputSampleRate = 2805,
  kAudioDriverCmd_SetInputSampleRate = 2806,
  kAudioDriverCmd_ChangeBufferSize = 2811,
  kAudioDriverCmd_SetDirectMonitor = 2813,
  kAudioDriverCmd_UpdateDriverList = 2814,
  kAudioDriverMsg_ParametersChanged = 2815,  // parameter: the driver (CAudioDriver*)
  kAudioDriverMsg_DeviceChosen = 2816        // no parameter
};

enum : UInt16 {
  kAudioDriverStateClosed = 0,
  kAudioDriverStateOpen = 2,
  kAudioDriverStateStopped = 3,
  kAudioDriverStateRunning = 4
};

// The program-wide play-using-interrupt flag: 1 (at start) renders the output on the device's I/O
// thread; 0 renders it at idle time on the main thread (FillAudioBuffersNoIRQ).
extern std::atomic<UInt8> gUsingIRQ;

class CAudioDriver : public CManager, public CController, public CTimePollReceiver {
public:
  // Empty lists (pinned), counts 0, latencies -1, rates 0.0, state 0, no buffers, granularities -1, flags 0.
  CAudioDriver();
  // Every I/O manager removed, the buffers freed, the lists unpinned; then the bases.
  ~CAudioDriver() override;

  using CManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // CLockable's, with the pinning of both manager lists (see above).
  void Lock() override;
  void Unlock() override;

  // Main thread. Null does nothing; otherwise appended to the input list (inInput non-zero) or the output
  // list under the lock (a manager already listed is not listed twice) and registered as a receiver of
  // the driver. Removing takes it out of that list under the lock and unregisters the receiver.
  virtual void AddAudioIOManager(CAudioIOManager* inManager, UInt8 inInput);
  virtual void RemoveAudioIOManager(CAudioIOManager* inManager, UInt8 inInput);
  virtual void AddAudioInputManager(CAudioInputManager* inManager);
  virtual void AddAudioOutputManager(CAudioOutputManager* inManager);
  virtual void RemoveAudioInputManager(CAudioInputManager* inManager);
  virtual void RemoveAudioOutputManager(CAudioOutputManager* inManager);
  // Every input manager, then every output manager, until both lists are empty.
  virtual void RemoveAllAudioIOManagers();

  // The getters write only the pointers given.
  virtual SInt16 GetNumOfAudioChannels(UInt32* outInputs, UInt32* outOutputs);
  // -1000 when either latency is -1, else 0.
  virtual SInt16 GetAudioLatencies(SInt32* outInput, SInt32* outOutput);
  // The latency in milliseconds at the output sample rate, truncated; the result is -1 first: a latency
  // below 0 answers -10090, an output rate that is not above 0 answers -10088.
  virtual SInt16 GetOutputLatencyInMsec(SInt32* outMsec);
  virtual SInt16 GetInputLatencyInMsec(SInt32* outMsec);
  virtual SInt32 GetCurrentAudioBufferOutSize();
  virtual SInt32 GetMinAudioBufferOutSize();
  virtual SInt32 GetMaxAudioBufferOutSize();
  virtual SInt32 GetCurrentAudioBufferInSize();
  virtual SInt32 GetMinAudioBufferInSize();
  virtual SInt32 GetMaxAudioBufferInSize();
  virtual SInt16 GetAudioBufferInSize(SInt32* outMinimum, SInt32* outMaximum, SInt32* outPreferred,
                                      SInt32* outGranularity);
  virtual SInt16 GetAudioBufferOutSize(SInt32* outMinimum, SInt32* outMaximum, SInt32* outPreferred,
                                       SInt32* outGranularity);
  virtual Boolean CanSamplingFrequency(float inRate) = 0;
  virtual float GetOutputSampleRate();
  // The base answers the output rate.
  virtual float GetInputSampleRate();
  // The base answers 1.
  virtual SInt32 GetCurrentDriverIndex();
  virtual UInt16 GetNumOfOutputAudioChannels();
  virtual UInt16 GetNumOfInputAudioChannels();
  // The base answers 2394.
  virtual SInt16 GetInputChannelsList(LArray* outList);
  virtual SInt16 GetOutputChannelsList(LArray* outList);
  virtual UInt16 GetCurrentState();
  virtual Boolean IsDriverLoaded();
  // Main thread, at idle when the output is not rendered on the I/O thread: in state 4, the output
  // buffers are cleared over the current output size and every output manager adds into them (its
  // results ignored). Nothing in another state; 3290 and nothing while the driver is locked; else 0.
  virtual SInt16 FillAudioBuffersNoIRQ();
  virtual Boolean HasOptionDialog();
  virtual Boolean CanDirectAudioMonitor();
  virtual Boolean IsDirectAudioMonitorActive();
  virtual Boolean AreInputsActive();

  static Boolean IsUsingIRQ();
  // Main thread. Also waits until the cycle inside the router's current driver has left, so that no cycle
  // that read the old flag is still running.
  static void SetPlayUsingIRQFlag(UInt8 inFlag);

  // What the managers see (render thread inside the cycle, or main thread): one buffer per channel of
  // the maximum size of its side, null when that maximum is below 1; null arrays without channels.
  float* const* GetInputBuffers() const { return mInputBuffers.empty() ? nullptr : mInputBuffers.data(); }
  float* const* GetOutputBuffers() const { return mOutputBuffers.empty() ? nullptr : mOutputBuffers.data(); }
  // The channels the buffer arrays hold (the counts at the last allocation).
  UInt32 CountInputBuffers() const { return static_cast<UInt32>(mInputBuffers.size()); }
  UInt32 CountOutputBuffers() const { return static_cast<UInt32>(mOutputBuffers.size()); }
  UInt32 CountAudioInputManagers() const { return mInputManagers.GetCount(); }
  UInt32 CountAudioOutputManagers() const { return mOutputManagers.GetCount(); }
  Boolean AreManagerListsPinned() const { return mInputManagers.IsLocked() && mOutputManagers.IsLocked(); }

protected:
  virtual SInt16 DoStart() = 0;
  virtual SInt16 DoStop() = 0;
  // The base answers 2394 to each of these.
  virtual SInt16 DoOpenDriver(FSSpec* inSpec);
  virtual SInt16 DoCloseDriver();
  virtual SInt16 DoSetOutputSampleRate(float inRate);
  virtual SInt16 DoSetInputSampleRate(float inRate);
  virtual SInt16 DoChangeAudioBufferSize(UInt32 inFrames);
  virtual SInt16 DoSetDirectAudioMonitor(UInt8 inOn);
  virtual SInt16 DoUpdateAudioDriverList();
  // Under the driver's lock: the old buffers go; one zeroed buffer of the maximum input size per input
  // channel (none when that size is below 1), the same for the outputs; then CreateDriverBuffers.
  // "nilP" when memory is short (no buffers are left then); failures are returned.
  virtual SInt16 AllocateAudioBuffers();
  virtual void DeallocateAudioBuffers();
  // The concrete driver's own buffers; the base makes none and answers 0.
  virtual SInt16 CreateDriverBuffers();

  // Render thread, inside the driver's render cycle. Every input manager gets the input buffers, the
  // input channel count and the current input size (at most the maximum), in list order.
  void DeliverInputToManagers();
  // The output buffers are cleared over the current output size (at most the maximum), then every
  // output manager adds into them, in list order. The frames cleared.
  UInt32 RenderOutputManagers();

  // The concrete driver keeps these current: the counts and maxima change under the lock, with
  // AllocateAudioBuffers inside the same lock, so that no cycle sees counts and buffers that differ.
  // Sizes in frames.
  UInt32 mNumOfInputChannels = 0;
  UInt32 mNumOfOutputChannels = 0;
  SInt32 mInputLatency = -1;
  SInt32 mOutputLatency = -1;
  std::atomic<float> mOutputSampleRate{0.0f};
  std::atomic<float> mInputSampleRate{0.0f};
  std::atomic<UInt16> mState{kAudioDriverStateClosed};
  std::atomic<SInt32> mCurrentInputBufferSize{0};
  SInt32 mMaxInputBufferSize = 0;
  SInt32 mMinInputBufferSize = 0;
  SInt32 mPreferredInputBufferSize = 0;
  SInt32 mInputBufferGranularity = -1;
  std::atomic<SInt32> mCurrentOutputBufferSize{0};
  SInt32 mMaxOutputBufferSize = 0;
  SInt32 mMinOutputBufferSize = 0;
  SInt32 mPreferredOutputBufferSize = 0;
  SInt32 mOutputBufferGranularity = -1;
  std::atomic<UInt8> mInputsActive{0};
  UInt8 mHasOptionDialog = 0;
  UInt8 mCanDirectMonitor = 0;

private:
  TPPArray<CAudioInputManager*> mInputManagers;
  TPPArray<CAudioOutputManager*> mOutputManagers;
  std::vector<std::unique_ptr<float[]>> mInputStorage;
  std::vector<std::unique_ptr<float[]>> mOutputStorage;
  std::vector<float*> mInputBuffers;
  std::vector<float*> mOutputBuffers;
};
