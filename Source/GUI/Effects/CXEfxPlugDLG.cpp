/*
 * Keeps the parts of an effect's sheet window, among them a counted reference to the previewer,
 * and gives them up together in DisposeParts.
 */
#include "GUI/Effects/CXEfxPlugDLG.h"

#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CAudioEffectPrgControl.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Effects/CXAudioEffectGUI.h"
#include "GUI/Effects/CXAudioEffectPrgCntrlGUI.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"

CXEfxPlugDLG::CXEfxPlugDLG(CFStringRef inWindowName, CFStringRef inNibName, WindowRef inParent,
                           CCommandHandler* inHandler)
    : CXSheetDLG(inNibName, inWindowName, inParent, inHandler) {}

CXEfxPlugDLG::~CXEfxPlugDLG() { DisposeParts(); }

void CXEfxPlugDLG::KeepPreviewer(CAEPreviewer* inPreviewer) {
  // The new reference is taken before the old one is given back, so passing the previewer already
  // held cannot drop its last reference in between.
  if (inPreviewer != nullptr) inPreviewer->AddRef(this);
  if (mPreviewer != nullptr) mPreviewer->Release(this);
  mPreviewer = inPreviewer;
}

// Each part is left null, so the destructor may run this again after an earlier call.
void CXEfxPlugDLG::DisposeParts() {
  mProgramStrip.reset();
  mProgramControl.reset();
  mBalanceSlider.reset();
  mTransport.reset();
  KeepPreviewer(nullptr);
}

SInt32 CXEfxPlugDLG::DoResizeEffectViewTo(SInt16 inWidth, SInt16 inHeight) { return ResizeWindowTo(inWidth, inHeight); }

SInt16 CXEfxPlugDLG::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage == kAudioEffectMsg_EditorSize && GetManager() != nullptr) Invalidate();
  return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
}
