// The list receive's dialog (window "CXSamplerRxDLG" of the nib "IODialogs", signature 'smrD'): the
// sampler's samples listed in two popups (4600 the first, 4601 the last to receive, each item "number
// name"); on OK every sample from the first to the last that is not empty is chosen, then the folder to
// receive into (an application-modal choose-folder dialog). For the Roland and the S-760 the MIDI ports and
// the device ID too (`CXSamplerMIDIControls`): an OK that addresses another sampler asks no folder and lets
// the manager list that sampler's samples in the dialog again. The transfer manager's list dialog.
#pragma once

#include <memory>

#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Samplers/GUI/CXSamplerMIDIControls.h"
#include "Samplers/Transfer/CAudioFileNetworkMngr.h"

enum : OSType { kCXSamplerRxSignature = 'smrD' };
enum : SInt32 { kCXSamplerRxFirstID = 4600, kCXSamplerRxLastID = 4601 };

class CXSamplerRxDLG : public CXDialog {
public:
  CXSamplerRxDLG();
  ~CXSamplerRxDLG() override;

  // The dialog's set-up, then its two popups ("nilP" thrown when one is missing).
  OSStatus FinishCreate() override;
  // The popups list the samples; the first shows the first sample, the last the last.
  virtual void Fill(const std::vector<SamplerSampleEntry>& inSamples);
  // The samples from the first to the last popup's (either order), the empty ones left out.
  virtual std::vector<UInt32> Chosen(const std::vector<SamplerSampleEntry>& inSamples) const;
  // Closing the window cancels.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  CXPopupMenuController* GetFirstPopup() const { return mFirst.get(); }
  CXPopupMenuController* GetLastPopup() const { return mLast.get(); }
  CXSamplerMIDIControls* GetMIDIControls() const { return mMIDI.get(); }

  // True for OK with a folder chosen (the samples and the folder in the record) or with another sampler
  // addressed (samplerChanged, nothing chosen), false for a Cancel of either dialog; "nilP" thrown for a
  // null record or a dialog that cannot be made.
  static bool ExecuteDialog(CAudioFileNetworkMngr::ListChoice* ioChoice);
  // The transfer manager's list dialog from here on.
  static void InstallAsListDialog();
  // The folder dialog the OK is followed by (the program's application-modal one unless a test installs
  // another): 0 and the folder, or -128.
  using FolderChooser = std::function<SInt32(FSRef* outFolder)>;
  static FolderChooser SetFolderChooser(FolderChooser inChooser);

private:
  bool RunModal();

  bool mControlsMade = false;
  std::unique_ptr<CXPopupMenuController> mFirst;
  std::unique_ptr<CXPopupMenuController> mLast;
  std::unique_ptr<CXSamplerMIDIControls> mMIDI;  // before the window goes: the choosers leave their ports
};
