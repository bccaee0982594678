/*
 * Connects the application shell to the mixer's windows through abstract faces.
 * InstallMixerWindows stores the makers in CAppSeams; a later request by kind creates the concrete
 * window, wraps it in a face that owns it, initializes it and hands it out as a CAppMixerWindow.
 * Document windows take two steps instead: MakeDocWindow creates one from its nib for a document,
 * and BindDocWindow later gives it its model. The audio control window has to exist before the
 * drawer, which attaches to it.
 */
#include "GUI/Mixer/CXMixerWindows.h"

#include "Application/Manager/CAudioGeneratorManager.h"
#include "ClassLib/LException.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Mixer/CXAudioControlWnd.h"
#include "GUI/Mixer/CXAudioGeneratorMgrWnd.h"
#include "GUI/Mixer/CXAudioInputWnd.h"
#include "GUI/Mixer/CXAudioRecorderWnds.h"
#include "GUI/Mixer/CXInstrumentWnd.h"
#include "Toolbox/MacWindows.h"

// Takes ownership of the window, which must not be null: the methods below forward to it without a
// check.
CXAppAudioControlWindow::CXAppAudioControlWindow(CXAudioControlWnd* inWindow) : mWindow(inWindow) {}

// Defined here because the header only forward-declares the window's class, and deleting needs the
// full type.
CXAppAudioControlWindow::~CXAppAudioControlWindow() { delete mWindow; }

void CXAppAudioControlWindow::Show() { mWindow->Show(); }
void CXAppAudioControlWindow::Hide() { mWindow->Hide(); }
Boolean CXAppAudioControlWindow::IsVisible() const { return IsWindowVisible(mWindow->GetWindowRef()); }
void CXAppAudioControlWindow::Select() { mWindow->Select(); }
void CXAppAudioControlWindow::ShowHideSendsWnd(Boolean inShow) { mWindow->ShowHideSendsWnd(inShow ? 1 : 0); }
Boolean CXAppAudioControlWindow::IsSendsWndVisible() const { return mWindow->IsSendsMgrGUIVisible(); }
Boolean CXAppAudioControlWindow::IsSendsWndSelected() const { return mWindow->IsSendsMgrGUISelected(); }
void CXAppAudioControlWindow::SelectSendsWnd() { mWindow->SelectSendsWnd(); }
void CXAppAudioControlWindow::Invalidate() { mWindow->Invalidate(); }
SInt16 CXAppAudioControlWindow::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return mWindow->WriteProjectData(inStream, outLength);
}
SInt16 CXAppAudioControlWindow::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  return mWindow->ReadProjectData(inStream, outLength);
}

CXAppDocumentMgrDrawer::CXAppDocumentMgrDrawer(CXAudioGeneratorMgrWnd* inDrawer) : mDrawer(inDrawer) {}

CXAppDocumentMgrDrawer::~CXAppDocumentMgrDrawer() { delete mDrawer; }

void CXAppDocumentMgrDrawer::Show() { mDrawer->Show(); }
void CXAppDocumentMgrDrawer::Hide() { mDrawer->Hide(); }
// Only the fully open state counts; a drawer still sliding open or closed answers false.
Boolean CXAppDocumentMgrDrawer::IsVisible() const { return mDrawer->GetDrawerState() == kWindowDrawerOpen; }
void CXAppDocumentMgrDrawer::Invalidate() { mDrawer->Invalidate(); }
SInt16 CXAppDocumentMgrDrawer::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return mDrawer->WriteProjectData(inStream, outLength);
}
SInt16 CXAppDocumentMgrDrawer::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  return mDrawer->ReadProjectData(inStream, outLength);
}

namespace {

// On failure out keeps what it held, since it is assigned only after everything has succeeded.
SInt32 MakeAudioControlWindow(CAudioManager* inBus, CAudioOutputManager* inOutputs,
                              std::unique_ptr<CAppMixerWindow>& out) {
  CXAudioControlWnd* window = CXAudioControlWnd::CreateWindow();
  if (window == nullptr) return err_NilPointer;
  // The face takes the window before Initialize runs, so the early return on failure deletes both.
  auto face = std::make_unique<CXAppAudioControlWindow>(window);
  if (const SInt32 result = window->Initialize(inBus, inOutputs); result != 0) return result;
  // Registered only once initialized, so a window that failed is not added to the poller here.
  // Without a poller the window is still made.
  if (CTimePoller::GetTimePoller() != nullptr) CTimePoller::AddReceiverToTimePoller(window);
  out = std::move(face);
  return 0;
}

// The drawer of the audio control window, listing the application's documents.
SInt32 MakeDocumentMgrDrawer(CAppMixerWindow* inParent, std::unique_ptr<CAppMixerWindow>& out) {
  // The cast also yields null for a null parent or another kind of face; the drawer needs this
  // kind for the WindowRef it attaches to.
  auto* parent = dynamic_cast<CXAppAudioControlWindow*>(inParent);
  CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  if (parent == nullptr || manager == nullptr) return err_NilPointer;
  CXAudioGeneratorMgrWnd* drawer = CXAudioGeneratorMgrWnd::CreateDrawer(parent->GetWindow()->GetWindowRef());
  if (drawer == nullptr) return err_NilPointer;
  auto face = std::make_unique<CXAppDocumentMgrDrawer>(drawer);
  if (const SInt32 result = drawer->Initialize(manager); result != 0) return result;
  // Starts closed until Show is called through the face.
  drawer->Hide();
  out = std::move(face);
  return 0;
}

// A window of the nib, deleted when it has no window record.
template <class TWindow>
CXDocWindow* MakeNibDocWindow(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inDocument) {
  auto* window = new TWindow(inWindowName, inNibName, inDocument);
  if (window->GetWindowRef() != nullptr) return window;
  // The document is detached as command handler before the disposal, so the window goes without a
  // link to it.
  window->SetCommandHandler(nullptr);
  CXDocWindow::Dispose(window);
  return nullptr;
}

// The window comes back without its model, which BindDocWindow supplies. Null means that the nib
// window could not be made or that the kind is none of the four.
CXDocWindow* MakeDocWindow(EAppDocWindow inKind, CCommandHandler* inDocument) {
  switch (inKind) {
    case EAppDocWindow::AudioInput:
      return MakeNibDocWindow<CXAudioInputWnd>(CFSTR("CAudioInputDoc"), CFSTR("AudioInputOutput"), inDocument);
    case EAppDocWindow::Instrument:
      return MakeNibDocWindow<CXInstrumentWnd>(CFSTR("CPlugInInstrumentDoc"), CFSTR("Instrument"), inDocument);
    case EAppDocWindow::InputRecorder:
      return MakeNibDocWindow<CXAudioInputRecDocWnd>(CFSTR("CAudioInputRecorderDoc"), CFSTR("AudioInputOutput"),
                                                     inDocument);
    case EAppDocWindow::MasterOutRecorder:
      return MakeNibDocWindow<CXAudioMasterOutRecDocWnd>(CFSTR("CAudioMasterOutRecDoc"), CFSTR("AudioInputOutput"),
                                                         inDocument);
  }
  return nullptr;
}

// inModel is untyped and static_cast cannot check it, so it must have been passed as exactly the
// type the kind implies: CAudioInput, CAudioEffectControl, CAudioInputRecorder or
// CAudioMasterOutRec. The window's class is checked: a null window or one of another class is left
// unbound, with result 0 as for success.
SInt32 BindDocWindow(EAppDocWindow inKind, CXDocWindow* inWindow, void* inModel) {
  switch (inKind) {
    case EAppDocWindow::AudioInput:
      if (auto* window = dynamic_cast<CXAudioInputWnd*>(inWindow))
        return window->Initialize(static_cast<CAudioInput*>(inModel));
      return 0;
    case EAppDocWindow::Instrument:
      if (auto* window = dynamic_cast<CXInstrumentWnd*>(inWindow)) {
        auto* slot = static_cast<CAudioEffectControl*>(inModel);
        if (const SInt32 result = window->Initialize(slot); result != 0) return result;
        window->SetEffGainControlGUI(slot);  // a slot without instrument leaves the gain strip unbound
      }
      return 0;
    case EAppDocWindow::InputRecorder:
      if (auto* window = dynamic_cast<CXAudioInputRecDocWnd*>(inWindow))
        return window->Initialize(static_cast<CAudioInputRecorder*>(inModel));
      return 0;
    case EAppDocWindow::MasterOutRecorder:
      if (auto* window = dynamic_cast<CXAudioMasterOutRecDocWnd*>(inWindow))
        return window->Initialize(static_cast<CAudioMasterOutRec*>(inModel));
      return 0;
  }
  return 0;
}

}  // namespace

void InstallMixerWindows() {
  CAppSeams::SetDocWindowHooks({&MakeDocWindow, &BindDocWindow});
  // The lambda captures nothing; the request brings all it needs. The bus and outputs serve only
  // the audio control window, the parent only the drawer.
  CAppSeams::SetMixerWindowMaker([](EAppMixerWindow inKind, CAudioManager* inBus, CAudioOutputManager* inOutputs,
                                    CAppMixerWindow* inParent, std::unique_ptr<CAppMixerWindow>& out) -> SInt32 {
    switch (inKind) {
      case EAppMixerWindow::AudioControl:
        return MakeAudioControlWindow(inBus, inOutputs, out);
      case EAppMixerWindow::DocumentManager:
        return MakeDocumentMgrDrawer(inParent, out);
      default:
        return err_NilPointer;
    }
  });
}
