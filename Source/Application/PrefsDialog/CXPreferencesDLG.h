// The preferences dialog: the application-modal window "CXPreferencesDLG" of the nib "ApplicationDLGs"
// with a tab control ("prfD" 2000) over six pane containers ("prfD" 2001 to 2006, tab n showing
// container 2000 + n), each holding one pane bound to its preference record: general ("dgpG" 6001),
// editor ("edpG" 6002), editor 2 ("ed2G" 6010, the editor record again), network ("ntpG" 6003), plug-ins
// ("plpG" 6003) and audio ("aupG" 6005). The panes edit the records in place; what becomes of the
// edits when the dialog ends (applied and saved on OK, dropped on Cancel) is the preferences manager's.
// The tab shown last is shown at the next opening within the run (gDefaultPanelID, 1 at start).
// Main thread only.
#pragma once

#include <memory>

#include "Application/Preferences/CTphPrefManager.h"
#include "Application/PrefsDialog/CXTabHandler.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"

enum : OSType { kCXPreferencesDLGSignature = 'prfD' };
enum : SInt32 { kCXPreferencesTabControlID = 2000 };

// The tab the dialog opens with (1 at start, for the life of the process).
extern SInt16 gDefaultPanelID;

// A dialog of the nib "ApplicationDLGs" whose tab control switches pane containers.
class CXPreferencesDLG : public CXDialog {
public:
  explicit CXPreferencesDLG(CFStringRef inWindowName);
  ~CXPreferencesDLG() override;

  // The buttons' titles, then the tab handler over the tab control ("nilP" without one).
  OSStatus FinishCreate() override;
  CXTabHandler* GetTabHandler() const { return mTabHandler.get(); }

protected:
  std::unique_ptr<CXTabHandler> mTabHandler;
};

class CXTessaphonPrefDLG : public CXPreferencesDLG {
public:
  CXTessaphonPrefDLG();
  // Keeps the tab shown for the next opening.
  ~CXTessaphonPrefDLG() override;

  // The base's, then the six containers given to the tab handler and the tab of gDefaultPanelID shown.
  OSStatus FinishCreate() override;
  // Each pane, in the order general, editor, editor 2, network, plug-ins, audio, found in the window
  // (made in place of its nib placeholder) and bound to its record, which loads it. "nilP" for a null
  // list, a missing pane or one without a view; a pane's own failure is the result. Binding stops at
  // the first failure.
  SInt32 Initialize(CTphPrefManagerGUI::TphPrefManagerData* inData);

  // Registers the panes' classes, builds, initialises and runs the dialog, and answers true for OK.
  // False for Cancel, and when the dialog cannot be built or bound (nothing is shown then).
  static Boolean ExecuteDialog(CTphPrefManagerGUI::TphPrefManagerData* inData);
  // The panes' view classes, registered once per run.
  static OSStatus RegisterPaneClasses();
};
