// The document manager's drawer (window "CXDocumentMgrWnd" of the nib "Master"), attached to the audio
// control window: its list (CXAudioGeneratorMgrGUI in place of {'agmG', 1000}, inside a scroller made in
// place of the same placeholder), the column headers ({'hImg', 1000 and 1001}) and the buttons
// {'cBtn', 1251 to 1256} whose value messages (2000, 2003, 2002, 2005, 2006, 2004) go to the list.
//
// Its project record (big-endian): "agmW", version 1.1, the global bounds (top, left, bottom, right) and
// open (1 or 0). Another ID answers 5923, another version 5925; the whole record is read before the drawer
// changes, so a record cut short leaves it as it was. Main thread only.
#pragma once

#include "Core/Projects/CProjectClient.h"
#include "GUI/Toolkit/Windows/CXDrawerWindow.h"

class CAudioGeneratorManager;
class CXAudioGeneratorMgrGUI;

enum : UInt32 { kCXAudioGeneratorMgrWndIDCode = 'agmW' };
enum : SInt32 { kCXAGMListPlaceholder = 1000, kCXAGMFirstButton = 1251, kCXAGMLastButton = 1256 };

class CXAudioGeneratorMgrWnd : public CXDrawerWindow, public CProjectClient {
public:
  CXAudioGeneratorMgrWnd(CFStringRef inWindowName, CFStringRef inNibName, WindowRef inParent, OptionBits inEdge);
  ~CXAudioGeneratorMgrWnd() override;

  // The drawer of the nib "Master" on the parent's default edge, offsets 0 and 16; null without the nib's window.
  static CXAudioGeneratorMgrWnd* CreateDrawer(WindowRef inParent);

  // The views, the list bound to the manager: "nilP" without a manager or for a view that cannot be made.
  virtual SInt32 Initialize(CAudioGeneratorManager* inManager);

  // 2397 without a stream; the record and its length.
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  // 2397 without a stream; 5923, 5925 or the stream's code.
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  CXAudioGeneratorMgrGUI* GetList() const { return mList; }

private:
  CXAudioGeneratorMgrGUI* mList = nullptr;  // a view of the drawer
};
