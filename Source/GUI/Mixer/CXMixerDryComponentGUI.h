// The strip class of the sends mixer: one component of an effect chain (CAudioSendsMgr; index 0 the
// chain's dry side, 1 to n its slots) with its two gain sliders, its on switch, the chain's off switch,
// the chain's effects-file menu and a meters strip, made from a strip template of the nib "Effx" whose
// subviews it takes. Its moves become the chain's commands for its component index; its controls follow
// the chain's broadcasts, the strip not hearing them meanwhile.
//
// Controls under the template (each optional):
//   'cImg' 1000, 'bsVi' 2000 .. 2002       the backdrops, behind every other view
//   'PctS' 1100 / 1120 (else 'RotS')      the left / right gain slider, fields 'flEc' 10154 / 10155: the
//                                         strips' decibel table, 0 dB its reset, "-INF" at its bottom
//   'tBtn' 1106                           the component's on switch (on at first): 1129
//   'tBtn' 2001                           the chain's off switch: 108
//   'mdrV' 2002                           the effects-file menu: 1 load a preset (".efx", 'TPef'), 2 save
//                                         it ("Untitled.efx"), 3 copy the chain (1138), 4 paste (1139),
//                                         5 clear every effect (1140)
//   the meters strip (CXAGVMetersGUI) over the bars, readouts and lights
//
// A slider moved sends 1130 or 1131 with its gain (0 at the bottom); with the sliders linked (the link
// flag, inverted by Shift) the other follows by the same ratio, or with Option takes the same gain. A
// move while the on switch is off switches it on first. Presets are read and written by the chain, which
// checks a whole file before it changes (a foreign, newer or cut-short file leaves it as it was) and
// writes beside and exchanges (a failed save keeps the old file). Main thread only.
#pragma once

#include <memory>

#include "Core/Files/CXFileNavigationClient.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXView.h"

class CAudioSendsMgr;
class CAudioExtSendsMgr;
class CXAGVMetersGUI;
class CXBevelController;
class CXMessageSlider;
class CXToggleButton;

enum : SInt32 {
  kCXDryLeftSlider = 1100,
  kCXDryRightSlider = 1120,
  kCXDryLeftField = 10154,
  kCXDryRightField = 10155,
  kCXDryOnSwitch = 1106,
  kCXDryChainOffSwitch = 2001,
  kCXDryEffxFileMenu = 2002,
};
enum : OSType { kCXMixerDryComponentKind = 'mdrV' };

// The effects-file menu's items.
enum : SInt32 {
  kCXDryLoadPreset = 1,
  kCXDrySavePreset = 2,
  kCXDryCopyChain = 3,
  kCXDryPasteChain = 4,
  kCXDryClearChain = 5,
};

class CXMixerDryComponentGUI : public CXAudioGeneratorGainCtrlGUI, public CXView, public CXFileNavigationClient {
public:
  explicit CXMixerDryComponentGUI(HIViewRef inView);
  ~CXMixerDryComponentGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{kCXMixerDryComponentKind, kCXMixerDryComponentKind}; }

  // The template's subviews taken and the controls made: "nilP" for a null template, else 0 or the code.
  SInt32 FinishCreate(ControlRef inTemplate) override;
  virtual CXAGVMetersGUI* GetVMetersGUI() const { return mMeters.get(); }
  // The position's table value of slider 1100 or 1120 (any other ID or a missing slider: the position),
  // and the inverse.
  virtual float SliderNorm2TableValue(float inPosition, SInt32 inSliderID);
  virtual float SliderTableValue2Norm(float inTableValue, SInt32 inSliderID);
  // The menu's item (above); without a chain, or another item, nothing. 0 or the code.
  virtual SInt32 DoEffxFileIO(SInt32 inItem);
  virtual SInt32 DoLoadPreset();
  virtual SInt32 DoSavePreset();
  // 1136 / 1137 with the file ("nilP" without a chain or file). A file replaced is exchanged by the
  // chain's save, never deleted before it.
  virtual SInt32 DoLoadPreset(CFURLRef inURL);
  virtual SInt32 DoSavePreset(CFURLRef inURL, bool inReplacing);
  virtual Boolean SupportPresetFileByDotExtension(CFStringRef inName);
  virtual Boolean SupportPresetFileByOSType(UInt32 inFileType);

  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The chain's state for this component shown (as after 115).
  SInt16 SetManagerSelf() override;
  CFStringRef GetDescriptor() override { return CXView::GetDescriptor(); }
  using CXView::GetDescriptor;
  WindowRef GetWindow() const override;

  CAudioExtSendsMgr* GetSendsMgr() const;
  SInt32 GetComponentIndex() const { return mComponentIndex; }
  CXMessageSlider* GetLeftSlider() const { return mLeftSlider; }
  CXMessageSlider* GetRightSlider() const { return mRightSlider; }
  CXToggleButton* GetOnSwitch() const { return mOnSwitch; }
  CXToggleButton* GetChainOffSwitch() const { return mChainOffSwitch; }
  CXBevelController* GetEffxFileMenu() const { return mEffxFileMenu.get(); }

  static SInt32 NavDoLoadPresetCallback(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavDoSavePresetAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                    SInt32* inUserData);
  static unsigned char NavNavSupportPresetFileByDotExtCallback(CFStringRef inName, CXFileNavigationClient* inClient,
                                                               SInt32* inUserData);
  static unsigned char NavNavSupportPresetFileByOSTypeCallback(UInt32 inType, CXFileNavigationClient* inClient,
                                                               SInt32* inUserData);

protected:
  // A slider moved: its gain sent, the other following when linked.
  SInt16 MoveGain(bool inLeft, const void* inSliderMsg);
  // The slider at the gain (linear), through its table, without a message.
  static void ShowGain(CXMessageSlider* inSlider, float inGain);
  void ShowChainState();

  SInt32 mComponentIndex = 0;
  CXMessageSlider* mLeftSlider = nullptr;  // views of the strip
  CXMessageSlider* mRightSlider = nullptr;
  std::unique_ptr<CXAGVMetersGUI> mMeters;
  CXToggleButton* mOnSwitch = nullptr;
  CXToggleButton* mChainOffSwitch = nullptr;
  std::unique_ptr<CXBevelController> mEffxFileMenu;
};
