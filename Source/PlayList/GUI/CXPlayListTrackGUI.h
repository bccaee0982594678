// The GUI object of one PlayList region: the owner of the region's own effect-sends mixer window. Made by
// the PlayList for each region it adds (the maker that InstallPlayListWindows installs), held by the
// region's entry; it has no view of its own. The window comes from the shell's sends window maker
// (CAppSeams::MakeSendsWindow, this object as its command handler, the region's sends manager) on first
// use, titled "<region name> - Effx" (" - Effx" for a region without a name), and is hidden rather than
// closed between uses; renaming the region (its message 189) retitles a window that exists. No sends
// manager or no window made: "nilP", traced, and showing does nothing. It handles no command itself.
// Main thread only.
#pragma once

#include <memory>

#include "Core/Objects/CCommandHandler.h"
#include "Core/Objects/CReferenceable.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "PlayList/CPlayListItemGUI.h"

class CAppSendsWindow;
class CPlayListTrack;

class CXPlayListTrackGUI : public CAudioGeneratorGUI,
                           public CReferenceable,
                           public CCommandHandler,
                           public CPlayListItemGUI {
public:
  CXPlayListTrackGUI();
  // Deletes the window.
  ~CXPlayListTrackGUI() override;

  // The maker the PlayList calls for a new region: a GUI bound to the region, with its one reference.
  static CReferenceable* MakeForRegion(CPlayListTrack* inRegion);

  // The window, once: 0 (also when it exists or without a region), "nilP" without a sends manager or a
  // window made.
  virtual SInt32 CreateAudioSendsMixerWnd();
  Boolean IsMixerWndVisible() override;
  void ShowHideMixerWnd(Boolean inShow) override;
  void ShowHideMixerWnd() override;

  // 189 (CFStringRef the new name): the window's title. Others go to the generator GUI.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 SetManagerSelf() override { return 0; }

  CAppSendsWindow* GetMixerWnd() const { return mWindow.get(); }
  // "<name> - Effx".
  static CFStringRef MakeTitle(CFStringRef inName);

private:
  std::unique_ptr<CAppSendsWindow> mWindow;
};
