// The audio device dialog's view ('acdG', made in place of the placeholder 'acdG' 1000 of the window
// "CXCoreAudioDriverDLG"): a GUI of the system audio driver (CCoreAudioDriver) over the window's controls
// of signature 'cauD', input on the left, output on the right.
//
//   3000 settings device (every device)   2001 input device   2101 output device   2200 keep both in step
//   3009/3109 streams   3001/3101 stream formats   3002/3102 buffer size   3004-3006/3104-3106 the stream's
//   bits and format, channels, rate   3007/3107 sources   3008/3108 clocks   3200 play-through
//
// Every choice is sent to the driver at once as its command (2818, 2819, 2820, 2821 for both sides,
// 2823, 2825, 2826, 2828) for the device chosen in 3000; nothing is applied or undone when the dialog
// closes. The driver's notices only mark the view: 2814 (the device list changed) a rebuild of every menu,
// 2822 of a rate, format, buffer size or play-through a refresh of the settings; the next time poll does
// the work on the main thread, so a notice from the notification thread touches no control. A device name
// matches the current one byte for byte (the later of two equal names is selected). Names are shown as
// the driver gives them (at most 255 bytes, not UTF-8: Mac OS Roman). Lists without items show "None"
// (devices, streams, formats), "Unavailable" (sources) or "Internal" (clocks), disabled.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "Audio/AudioHardware.h"
#include "Core/Objects/CManagerGUI.h"
#include "GUI/Toolkit/Views/CXView.h"

class CCoreAudioDriver;
class CXControlWrapper;
class CXPopupMenuController;
class CXStaticTextWrapper;
class LArray;

enum : OSType { kCXCoreAudioDriverKind = 'acdG', kCXCoreAudioControlSignature = 'cauD' };
enum : SInt32 {
  kCXDeviceViewPlaceholder = 1000,
  kCXSettingsDevicePopup = 3000,
  kCXInputDevicePopup = 2001,
  kCXOutputDevicePopup = 2101,
  kCXSyncDevicesBox = 2200,
  kCXPlayThruBox = 3200,
  kCXInputFormatsPopup = 3001,
  kCXInputBufferPopup = 3002,
  kCXInputBitsText = 3004,
  kCXInputChannelsText = 3005,
  kCXInputRateText = 3006,
  kCXInputSourcesPopup = 3007,
  kCXInputClocksPopup = 3008,
  kCXInputStreamsPopup = 3009,
  kCXOutputOffset = 100,  // the output side's control of an input one
};

class CXCoreAudioDriverGUI : public CManagerGUI, public CXView {
public:
  static constexpr std::array<UInt32, 8> kBufferSizes = {32, 64, 128, 256, 512, 1024, 2048, 4096};

  explicit CXCoreAudioDriverGUI(HIViewRef inView);
  ~CXCoreAudioDriverGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXCoreAudioDriverKind, kCXCoreAudioDriverKind}; }

  // The controls of the view's window wrapped (a missing one wraps nothing) and heard. 0 or the code.
  SInt32 FinishCreate(ControlRef inUnused) override;
  // The device menus from the driver's list, then the settings. 0 or the code (traced).
  virtual SInt16 DoBuildDeviceMenus();
  // The streams, sources, clocks, play-through and buffer sizes of the settings device, then both stream
  // panels. 0 or the code; the controls not yet reached keep what they show.
  virtual SInt16 DoUpdateDeviceSettings();
  virtual SInt16 DoUpdateInputChannelInfo();
  virtual SInt16 DoUpdateOutputChannelInfo();

  SInt16 SetManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  void DoTimePoll(EventRecord* inEvent) override;

  CCoreAudioDriver* GetDriver() const;
  CXPopupMenuController* GetPopup(SInt32 inID) const;
  CXControlWrapper* GetCheckBox(SInt32 inID) const;
  CXStaticTextWrapper* GetText(SInt32 inID) const;

private:
  SInt16 UpdateChannelInfo(UInt8 inInput);
  // The device chosen in 3000; throws the lookup's code.
  AudioDeviceID SettingsDevice() const;
  void SendForDevice(SInt32 inCommand, UInt32 inIndex, UInt8 inDirection, UInt32 inValue);

  std::vector<std::unique_ptr<CXPopupMenuController>> mPopups;
  std::vector<std::unique_ptr<CXControlWrapper>> mBoxes;
  std::vector<std::unique_ptr<CXStaticTextWrapper>> mTexts;
  std::vector<AudioDeviceID> mInputIDs;
  std::vector<AudioDeviceID> mOutputIDs;
  std::atomic<bool> mRefresh{false};
  std::atomic<bool> mRebuild{false};
  bool mWrapped = false;
};
