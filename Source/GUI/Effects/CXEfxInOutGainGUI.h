// The gain pane of the Fade effect (CEfxInOutGain): the pane of Change Gain and each half of the Mix
// pane. A fade pane (CXEfxFadeInOutGUI, whose fade controls it shows and sends when its nib window holds
// them) with a gain slider. Placeholder 'iogG' 6150 of the nib window "CXEfxInOutGainGUI" of
// "AudioEditor"; kind 'iogG'.
//
//   'stSL' 2002  the gain (float field 'flEc' 5002, in dB) over -96, -48, -24, -12, -6, -3, 0, +6 dB at
//                equal steps, starting at 0 dB; "-INF" at its lowest position. A move sends 153 with the
//                gain dBToAmp (value), 0.0 at the lowest position, the sender told; 153 from the effect
//                moves it to AmpTodB (gain) (a gain of 0 its lowest position), sending nothing.
// Attached to its effect the pane shows the gain of channel 0. Main thread only.
#pragma once

#include "GUI/Effects/CXEfxFadeInOutGUI.h"

enum : OSType { kCXEfxInOutGainKind = 'iogG', kCXEfxInOutGainPlaceholder = 'iogG' };
enum : SInt32 { kCXEfxInOutGainPane = 6150, kCXFadeGainSlider = 2002, kCXFadeGainField = 5002 };

class CXEfxInOutGainGUI : public CXEfxFadeInOutGUI {
public:
  explicit CXEfxInOutGainGUI(HIViewRef inView);
  ~CXEfxInOutGainGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // A gain pane made from code in the parent at the frame, shown, and finished with the placeholder
  // (whose subviews it takes): 0 or the failure, the pane and its view in the out parameters (null on
  // failure).
  static SInt32 Create(HIViewRef* outView, const HIRect& inFrame, HIViewRef inParent, CXEfxInOutGainGUI** outPane,
                       HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXEfxInOutGainKind, kCXEfxInOutGainKind}; }

  // The fade pane's set-up, then the gain slider with its field, table, 0 dB and "-INF".
  SInt32 FinishCreate(ControlRef inRoot) override;
  // The fade pane's, then the gain slider at the effect's gain.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXStandardSlider* GetGainSlider() const { return mGainSlider; }

private:
  CXStandardSlider* mGainSlider = nullptr;  // a subview
};
