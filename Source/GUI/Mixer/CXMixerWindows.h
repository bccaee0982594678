// The mixer's windows of the application: InstallMixerWindows gives the shell's seam (CAppSeams's
// mixer-window maker) the maker of the audio control window (CXAudioControlWnd over the master bus, its
// receiver part on the time poller) and of the document manager's drawer, and the shell's document-window
// hooks: the live input's window (CXAudioInputWnd), the recorders' (CXAudioInputRecDocWnd,
// CXAudioMasterOutRecDocWnd) and the instruments' (CXInstrumentWnd), each bound to the input, the recorder
// or the slot once it holds its instrument. Called once by the program's entry. Main thread only.
#pragma once

#include "Application/Shell/CAppSeams.h"

class CXAudioControlWnd;
class CXAudioGeneratorMgrWnd;

// The shell's face of the audio control window, which it owns.
class CXAppAudioControlWindow : public CAppMixerWindow {
public:
  explicit CXAppAudioControlWindow(CXAudioControlWnd* inWindow);
  ~CXAppAudioControlWindow() override;

  void Show() override;
  void Hide() override;
  Boolean IsVisible() const override;
  void Select() override;
  void ShowHideSendsWnd(Boolean inShow) override;
  Boolean IsSendsWndVisible() const override;
  Boolean IsSendsWndSelected() const override;
  void SelectSendsWnd() override;
  void Invalidate() override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  CXAudioControlWnd* GetWindow() const { return mWindow; }

private:
  CXAudioControlWnd* mWindow = nullptr;  // owned
};

// The shell's face of the document manager's drawer, which it owns: shown is open, hidden closed; no sends.
class CXAppDocumentMgrDrawer : public CAppMixerWindow {
public:
  explicit CXAppDocumentMgrDrawer(CXAudioGeneratorMgrWnd* inDrawer);
  ~CXAppDocumentMgrDrawer() override;

  void Show() override;
  void Hide() override;
  Boolean IsVisible() const override;
  void Select() override {}
  void ShowHideSendsWnd(Boolean) override {}
  Boolean IsSendsWndVisible() const override { return false; }
  Boolean IsSendsWndSelected() const override { return false; }
  void SelectSendsWnd() override {}
  void Invalidate() override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  CXAudioGeneratorMgrWnd* GetDrawer() const { return mDrawer; }

private:
  CXAudioGeneratorMgrWnd* mDrawer = nullptr;  // owned
};

// The makers installed in the shell's seam.
void InstallMixerWindows();
