// The plug-ins pane of the preferences dialog ("plpG" 6003), over the plug-ins record: the VST plug-in
// folder (its path in 1100; 1101 chooses another in a sheet on the dialog), the buffer length of
// off-line processing (popup 1200: 512, 1024, 2048, 4096 frames; a stored length of none of them shows
// 2048), which folders are searched (1110 VST system, 1111 VST user, 1120 Audio Units), the VST plug-in
// database (1113 uses it, 1114 clears it at once), and the effect slots of new strips (1201, 1 to the most an effect chain makes).
// Changes tell the record's other GUIs; the chosen folder tells everyone, so that this pane shows its
// path. The MIDI port chooser ("omsG" 4010) is made by the shell's maker on the record's input port, once;
// without a MIDI client (no port) its placeholder stays empty.
#pragma once

#include <memory>

#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/PrefsDialog/CXPrefPaneView.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "CoreFoundation/CFURL.h"

class CXEditNumCntrl;
class CXPopupMenuController;
class CXStaticTextWrapper;

enum : OSType { kCXTphPlugInsPrefSignature = 'plpG' };

class CXTphPlugInsPrefGUI : public CXPrefPane<CXTphPlugInsPrefGUI, CTphPlugInsPref>, public CXFileNavigationClient {
public:
  static constexpr const char* kClassName = "CXTphPlugInsPrefGUI";

  explicit CXTphPlugInsPrefGUI(HIViewRef inView);
  ~CXTphPlugInsPrefGUI() override;

  // 4021 (the folder set) shows the folder's path; the rest is ignored.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The folder's full path in 1100, or its name alone when the path cannot be made (that code is the
  // result). "nilP" without the text or a record.
  virtual SInt32 UpdtVSTPlugInsDirText();
  // The chosen folder to the record: "nilP" for a null URL, fnfErr for one that names nothing, "asrt" for
  // one that names no folder (the record unchanged); nothing without a record.
  virtual SInt32 DoSetVSTPlugInsDir(CFURLRef inURL);
  // The folder sheet's callback: -1 without a client.
  static SInt32 CXNavSetVSTPlugInsDir(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);

protected:
  SInt32 BuildControls() override;
  void LoadControls() override;
  bool HandleMessage(SInt32 inMessage, void* ioParam) override;

private:
  SInt32 ChooseFolder();

  CXStaticTextWrapper* mFolderText = nullptr;         // 1100
  CXPopupMenuController* mBufferLengthPopup = nullptr;  // 1200
  CXControlWrapper* mUseDataBaseBox = nullptr;         // 1113
  CXControlWrapper* mResetDataBaseButton = nullptr;    // 1114
  CXControlWrapper* mFolderButton = nullptr;           // 1101
  CXControlWrapper* mVSTSystemBox = nullptr;           // 1110
  CXControlWrapper* mVSTUserBox = nullptr;             // 1111
  CXControlWrapper* mAUSystemBox = nullptr;            // 1120
  CXEditNumCntrl* mSlotCount = nullptr;                // 1201
  std::unique_ptr<CAppPortChooser> mInPortChooser;     // 4010
};
