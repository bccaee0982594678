/*
 * Builds the window in two stages: CreateWindow makes it from the nib, then Initialize turns the
 * nib's placeholder into a return mixer bound to the chain and puts it in a scroller. A window
 * that cannot be made is deleted and answered as null, while the code of a failed Initialize is
 * dropped and the window still returned. The mixer pointer is null until Initialize makes the
 * view; the destructor relies on that to know whether there is a chain to unbind.
 */
#include "GUI/Mixer/CXAudioSendsMixerWnd.h"

#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Mixer/CXAudioRetMixerGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

CXAudioSendsMixerWnd::CXAudioSendsMixerWnd(CFStringRef inWindowName, CCommandHandler* inOwner)
    : CXDocWindow(inWindowName, CFSTR("Effx"), inOwner) {}

CXAudioSendsMixerWnd::~CXAudioSendsMixerWnd() {
  // Unbound while the view still exists, since the window's own parts are torn down after this
  // body.
  if (mReturnMixer != nullptr) mReturnMixer->CManagerGUI::SetManager(nullptr);
}

SInt32 CXAudioSendsMixerWnd::GetWindowID() {
  return CXAudioRetMixerGUI::GetSndEffxUseHorzModules() ? kCXSendsMixerHorzWindowID : kCXSendsMixerVertWindowID;
}

CXAudioSendsMixerWnd* CXAudioSendsMixerWnd::CreateWindow(CCommandHandler* inOwner, CAudioSendsMgr* inChain) {
  return CreateWindow(GetWindowID(), inOwner, inChain);
}

CXAudioSendsMixerWnd* CXAudioSendsMixerWnd::CreateWindow(SInt32 inWindowID, CCommandHandler* inOwner,
                                                         CAudioSendsMgr* inChain) {
  if (inWindowID != kCXSendsMixerHorzWindowID) {
    // The strips side by side are not built: nothing in the program asks for them.
    DoErrorDebug(LStr255("CXAudioSendsMixerWnd::CreateWindow"), kResultBadValue, false);
    return nullptr;
  }
  auto* window = new CXAudioSendsMixerWnd(CFSTR("CXAudioSendsHMixerWnd"), inOwner);
  if (window->GetWindowRef() == nullptr) {
    delete window;
    return nullptr;
  }
  window->Initialize(inChain);
  return window;
}

SInt32 CXAudioSendsMixerWnd::Initialize(CAudioSendsMgr* inChain) {
  return CXReportFailures("CXAudioSendsMixerWnd::Initialize FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inChain);
    ControlRef placeholder = FindControlByID(kCXAudioRetMixerKind, kCXRetMixerPlaceholder);
    if (placeholder == nullptr) return 0;
    SInt32 error = 0;
    // The mixer and the scroller are both made from this one placeholder, the mixer first so that
    // the scroller has a view to take in.
    mReturnMixer = CXViewCreator<CXAudioRetMixerGUI, CXScrollableViewPrms>::Create(placeholder, nullptr, 1, &error);
    // A null view with no code still throws, so it cannot pass for success.
    if (mReturnMixer == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    ThrowIfOSStatus_(mReturnMixer->CManagerGUI::SetManager(inChain));
    CXScrollerView* scroller = CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(placeholder, nullptr, 1, &error);
    if (scroller == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    ThrowIfOSStatus_(scroller->InstallView(mReturnMixer));
    return 0;
  });
}

void CXAudioSendsMixerWnd::Close() { Hide(); }
