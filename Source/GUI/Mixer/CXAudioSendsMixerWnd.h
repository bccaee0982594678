// The sends mixer window of one effect chain ("Master Effx" for the master bus, "<name> - Effx" for a
// document's chain): window "CXAudioSendsHMixerWnd" of the nib "Effx", whose placeholder ('armG' 1101)
// becomes the return mixer (CXAudioRetMixerGUI) inside a scroller, bound to the chain. Its owner creates it,
// titles and shows it, and deletes it; closing only hides it. Main thread only.
#pragma once

#include "Application/Documents/CXDocWindow.h"

class CAudioSendsMgr;
class CCommandHandler;
class CXAudioRetMixerGUI;

enum : SInt32 { kCXSendsMixerHorzWindowID = 1308, kCXSendsMixerVertWindowID = 1313 };

class CXAudioSendsMixerWnd : public CXDocWindow {
public:
  CXAudioSendsMixerWnd(CFStringRef inWindowName, CCommandHandler* inOwner);
  ~CXAudioSendsMixerWnd() override;

  // 1308 while the strips lie one above the other (always), else 1313.
  static SInt32 GetWindowID();
  // The window of that ID (1308 only is built), set up for the chain and not shown; null for another ID.
  // A window whose set-up failed is returned without strips.
  static CXAudioSendsMixerWnd* CreateWindow(CCommandHandler* inOwner, CAudioSendsMgr* inChain);
  static CXAudioSendsMixerWnd* CreateWindow(SInt32 inWindowID, CCommandHandler* inOwner, CAudioSendsMgr* inChain);

  // The return mixer made and bound, inside its scroller. "nilP" without a chain; 0 without the placeholder.
  virtual SInt32 Initialize(CAudioSendsMgr* inChain);
  // Hides the window.
  void Close() override;

  CXAudioRetMixerGUI* GetReturnMixer() const { return mReturnMixer; }

private:
  CXAudioRetMixerGUI* mReturnMixer = nullptr;  // a view of the window
};
