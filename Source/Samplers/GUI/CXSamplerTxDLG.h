// The other samplers' send dialog (window "CXSamplerTxDLG" of the nib "IODialogs", signature 'smtD'): the
// sampler's slots or records in a popup (4600, items "number name") to send to, and the name field (4700)
// the sample goes under (the sender cuts it to the kind's length), and for the Roland and the S-760 the
// MIDI ports and the device ID (`CXSamplerMIDIControls`). The editor's sender's dialog.
#pragma once

#include <memory>
#include <string>

#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Samplers/GUI/CXSamplerMIDIControls.h"
#include "Samplers/Transfer/CSDSSampleSender.h"

enum : OSType { kCXSamplerTxSignature = 'smtD' };
enum : SInt32 { kCXSamplerTxSlotID = 4600, kCXSamplerTxNameID = 4700 };

class CXSamplerTxDLG : public CXDialog {
public:
  CXSamplerTxDLG();
  ~CXSamplerTxDLG() override;

  // The dialog's set-up, then the popup and the name field ("nilP" thrown when one is missing).
  OSStatus FinishCreate() override;
  // The popup lists the samples, showing the choice's number (else the first); the field its name; the
  // MIDI rows on the record.
  virtual void Fill(const CSDSSampleSender::SamplerSendChoice& inChoice);
  // The number picked and the name typed (Mac Roman where the text allows, else UTF-8) into the choice,
  // the device ID into the record, and whether another sampler is addressed now.
  virtual void WriteBack(CSDSSampleSender::SamplerSendChoice* ioChoice) const;
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  CXPopupMenuController* GetSlotPopup() const { return mSlot.get(); }
  CXSamplerMIDIControls* GetMIDIControls() const { return mMIDI.get(); }
  ControlRef GetNameField() const { return mName; }
  void SetName(const std::string& inName);
  std::string GetName() const;

  // True for OK (the choice written), false for Cancel; "nilP" thrown for a null choice or a dialog that
  // cannot be made.
  static bool ExecuteDialog(CSDSSampleSender::SamplerSendChoice* ioChoice);
  // The editor's sender's dialog from here on.
  static void InstallAsSendDialog();

private:
  bool mControlsMade = false;
  std::unique_ptr<CXPopupMenuController> mSlot;
  ControlRef mName = nullptr;
  std::unique_ptr<CXSamplerMIDIControls> mMIDI;  // before the window goes: the choosers leave their ports
};
