// The sends windows of the program: InstallSendsWindows gives the shell's seam (CAppSeams's sends-window
// maker) the maker of CXAudioSendsMixerWnd, so that the start-up makes "Master Effx" over the master bus's
// chain and every generator document its "<name> - Effx" window, each shown, selected and hidden through
// the shell's CAppSendsWindow. Called once by the program's entry. Main thread only.
#pragma once

#include <memory>

#include "Application/Shell/CAppSeams.h"

class CXAudioSendsMixerWnd;

// The shell's face of one sends mixer window, which it owns.
class CXAppSendsMixerWindow : public CAppSendsWindow {
public:
  explicit CXAppSendsMixerWindow(CXAudioSendsMixerWnd* inWindow);
  ~CXAppSendsMixerWindow() override;

  void SetTitle(CFStringRef inTitle) override;
  void Show() override;
  void Hide() override;
  void Select() override;
  Boolean IsVisible() const override;
  Boolean IsSelected() const override;
  OSStatus GetGlobalBounds(Rect& outBounds) const override;
  OSStatus SetGlobalBounds(const Rect& inBounds) override;

  CXAudioSendsMixerWnd* GetWindow() const { return mWindow; }

private:
  CXAudioSendsMixerWnd* mWindow = nullptr;  // owned (CXDocWindow::Dispose)
};

// The maker of the sends windows installed in the shell's seam.
void InstallSendsWindows();
