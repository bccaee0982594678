// The class library's folder chooser over Navigation Services: an application-modal choose-folder
// dialog whose chosen folder comes back as the FSSpec naming it and its own directory ID.
#pragma once

#include "Files/Files.h"
#include "Toolbox/Navigation.h"

class LFileChooser {
public:
  LFileChooser();
  ~LFileChooser() = default;
  LFileChooser(const LFileChooser&) = delete;
  LFileChooser& operator=(const LFileChooser&) = delete;

  // The options the next dialog is created with (the defaults, application-modal); texts set here stay
  // owned by the caller and must outlive the dialog.
  NavDialogCreationOptions* GetDialogOptions() { return &mOptions; }
  void SetObjectFilterProc(NavObjectFilterUPP inFilter) { mFilter = inFilter; }

  // Shows the dialog. A folder chosen: true, ioFolder names it (volume, parent directory, name) and
  // outDirID is the folder's own directory ID. Cancelled, or the dialog failed: false, both unchanged.
  bool AskChooseFolder(FSSpec& ioFolder, SInt32& outDirID);

  // The last dialog's result code (noErr, userCanceledErr or the failure).
  OSStatus GetLastResult() const { return mLastResult; }

private:
  NavDialogCreationOptions mOptions{};
  NavObjectFilterUPP mFilter = nullptr;
  OSStatus mLastResult = noErr;
};
