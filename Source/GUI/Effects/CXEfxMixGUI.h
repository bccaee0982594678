// The pane of the Mix effect (CEfxMix): no controls of its own, two gain panes (CXEfxInOutGainGUI) side by
// side, the left one over envelope 1 (the selection's own audio), the right one over envelope 2 (the
// clipboard's audio mixed in). Each half is made from the control 'iogG' 6150 of the nib window
// "CXEfxMixSubGUI" of "AudioEditor", looked up once for each: the left one where the control lies in its
// window, the right one beside it at (the left one's width, 0). A missing window leaves the halves out and
// the pane still works. Attached to the mix, each half is attached to its envelope, so what it sends goes
// to that envelope and its echoes come back to it alone. Placeholder 'mixG' 6156 of the nib window
// "CXEfxMixGUI"; kind 'mixG'. Main thread only.
#pragma once

#include "GUI/Effects/CXDSPEffectGUI.h"

class CXEfxInOutGainGUI;

enum : OSType { kCXEfxMixKind = 'mixG', kCXEfxMixPlaceholder = 'mixG' };
enum : SInt32 { kCXEfxMixPane = 6156 };

class CXEfxMixGUI : public CXDSPEffectGUI {
public:
  explicit CXEfxMixGUI(HIViewRef inView);
  ~CXEfxMixGUI() override;

  static CFStringRef GetClassID();
  // The pane's class, then the gain pane's, each once.
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxMixKind, kCXEfxMixKind}; }

  // The view's step; the root's subviews moved into the pane; the two halves made. A failure of the view
  // machinery is traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // Each half attached to its envelope (let go of with the mix). A manager that is no mix: -10245; else
  // the first failure of the halves, or 0.
  SInt16 SetManagerSelf() override;

  CXEfxInOutGainGUI* GetSubPane1() const { return mSubPanes[0]; }
  CXEfxInOutGainGUI* GetSubPane2() const { return mSubPanes[1]; }

private:
  CXEfxInOutGainGUI* mSubPanes[2] = {};  // subviews; null when the nib has none
};
