/*
 * Puts a sends mixer window behind the shell's window interface. The installed maker creates the
 * window and hands it to an adapter, which forwards the shell's calls and disposes of the window
 * in its own destructor.
 */
#include "GUI/Mixer/CXSendsWindows.h"

#include "GUI/Mixer/CXAudioSendsMixerWnd.h"
#include "Toolbox/MacWindows.h"

CXAppSendsMixerWindow::CXAppSendsMixerWindow(CXAudioSendsMixerWnd* inWindow) : mWindow(inWindow) {}

CXAppSendsMixerWindow::~CXAppSendsMixerWindow() { CXDocWindow::Dispose(mWindow); }

void CXAppSendsMixerWindow::SetTitle(CFStringRef inTitle) { mWindow->SetDescriptor(inTitle); }
void CXAppSendsMixerWindow::Show() { mWindow->Show(); }
void CXAppSendsMixerWindow::Hide() { mWindow->Hide(); }
void CXAppSendsMixerWindow::Select() { mWindow->Select(); }
Boolean CXAppSendsMixerWindow::IsVisible() const { return IsWindowVisible(mWindow->GetWindowRef()); }
Boolean CXAppSendsMixerWindow::IsSelected() const {
  // A hidden window never counts as selected, whatever FrontWindow answers.
  return IsWindowVisible(mWindow->GetWindowRef()) && FrontWindow() == mWindow->GetWindowRef();
}
OSStatus CXAppSendsMixerWindow::GetGlobalBounds(Rect& outBounds) const { return mWindow->GetGlobalBounds(outBounds); }
OSStatus CXAppSendsMixerWindow::SetGlobalBounds(const Rect& inBounds) {
  // The window gets a local copy, so the caller's const rectangle stays unchanged.
  Rect bounds = inBounds;
  return mWindow->SetGlobalBounds(bounds);
}

void InstallSendsWindows() {
  CAppSeams::SetSendsWindowMaker([](CCommandHandler* inHandler, CAudioSendsMgr* inSends) -> std::unique_ptr<CAppSendsWindow> {
    CXAudioSendsMixerWnd* window = CXAudioSendsMixerWnd::CreateWindow(inHandler, inSends);
    // No adapter is made around a null window, since its methods dereference the pointer
    // unchecked.
    if (window == nullptr) return nullptr;
    return std::make_unique<CXAppSendsMixerWindow>(window);
  });
}
