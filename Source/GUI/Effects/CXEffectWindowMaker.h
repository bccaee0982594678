// The maker of the effect slots' windows (CEffectSlotHost::WindowMaker), installed at start-up
// (InstallEffectWindows, from InstallOfflineEffectsGUI):
//   a built-in effect   its CXTphEffectDLG when the pane table holds its pane (none otherwise, and the
//                       effect loads without a window); a pane its nib lacks fails the load ("nilP").
//   a plug-in           when it has an editor of its own that opens: CXVSTPlugInEditorDLG for a VST
//                       plug-in, CXAUPlugInEditorDLG for an Audio Unit; else the generic CXAUPlugInNoEditorDLG.
// Main thread only.
#pragma once

#include "Effects/Hosting/CEffectSlotHost.h"

class CXEffectWindowMaker : public CEffectSlotHost::WindowMaker {
public:
  SInt16 NewIntEffectWindow(const CAudioEffectCreators::Pane& inPane, CAudioEffect* inEffect,
                            std::unique_ptr<CAudioEffectWindow>* outWindow) override;
  std::unique_ptr<CAudioEffectWindow> NewPlugInWindow(SInt16 inFamily, CAudioEffect* inEffect,
                                                      Boolean inCustomEditor) override;
};

// The maker given to the slots.
void InstallEffectWindows();
