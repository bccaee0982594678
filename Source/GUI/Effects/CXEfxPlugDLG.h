// The base of the sheets that show an effect's pane on a window: a toolkit sheet that is also a GUI of
// the effect, holding what it shows beside the pane: the program strip with its program control, the
// preview transport over a previewer (one reference held), and the dry/wet slider of its nib.
//
// 140 from the effect (its editor asked for another size) redraws the sheet; every message then goes to
// the gain and meter base. The parts go with the sheet: the program strip, its control and the slider's
// wrapper, then the transport; then the previewer is released.
#pragma once

#include <memory>

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

class CAEPreviewer;
class CAudioEffectPrgControl;
class CXAudioEffectGUI;
class CXAudioEffectPrgCntrlGUI;
class CXAudioGeneratorPlayCtrlGUI;
class CXSliderController;

class CXEfxPlugDLG : public CXSheetDLG, public CAudioGeneratorGUI {
public:
  CXEfxPlugDLG(CFStringRef inWindowName, CFStringRef inNibName, WindowRef inParent, CCommandHandler* inHandler);
  ~CXEfxPlugDLG() override;

  virtual CXAudioEffectGUI* GetAudioEffectGUI() { return mPane; }
  // The window at that size. Its result.
  virtual SInt32 DoResizeEffectViewTo(SInt16 inWidth, SInt16 inHeight);
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXAudioEffectPrgCntrlGUI* GetProgramStrip() const { return mProgramStrip.get(); }
  CAudioEffectPrgControl* GetProgramControl() const { return mProgramControl.get(); }
  CXAudioGeneratorPlayCtrlGUI* GetTransport() const { return mTransport.get(); }
  CXSliderController* GetBalanceSlider() const { return mBalanceSlider.get(); }
  CAEPreviewer* GetPreviewer() const { return mPreviewer; }

protected:
  // Holds a reference on the previewer (the one before released).
  void KeepPreviewer(CAEPreviewer* inPreviewer);
  // The parts deleted and the previewer released (each once).
  void DisposeParts();

  CXAudioEffectGUI* mPane = nullptr;  // a view of the sheet
  std::unique_ptr<CXAudioEffectPrgCntrlGUI> mProgramStrip;
  std::unique_ptr<CXAudioGeneratorPlayCtrlGUI> mTransport;
  std::unique_ptr<CXSliderController> mBalanceSlider;
  std::unique_ptr<CAudioEffectPrgControl> mProgramControl;
  CAEPreviewer* mPreviewer = nullptr;  // one reference held
};
