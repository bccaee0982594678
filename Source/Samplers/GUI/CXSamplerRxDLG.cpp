/*
 * Runs the list receive as one modal pass: ExecuteDialog makes the window, fills the popups and
 * the MIDI rows from the caller's choice record and, after OK, reports either another sampler or
 * the chosen numbers with a folder. Popup items are 1-based positions in the list given to Fill,
 * so Chosen needs that same list. FinishCreate must come before both, as it makes the controllers
 * they use. The folder chooser is one replaceable function shared by the whole process.
 */
#include "Samplers/GUI/CXSamplerRxDLG.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "ClassLib/LException.h"
#include "Samplers/GUI/CXMidiSDSDLG.h"
#include "Samplers/GUI/SamplerDialogs.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"
#include "Samplers/Transfer/CSampleFileName.h"

namespace {

// The static is built on first use, and the reference returned lets SetFolderChooser replace it in
// place.
CXSamplerRxDLG::FolderChooser& FolderChooserSlot() {
  static CXSamplerRxDLG::FolderChooser chooser = [](FSRef* outFolder) {
    CXNavFileUtilities navigation;
    return navigation.ModalAskChooseFolder(outFolder, nullptr, nullptr);
  };
  return chooser;
}

}  // namespace

CXSamplerRxDLG::CXSamplerRxDLG() : CXDialog(CFSTR("CXSamplerRxDLG"), kCXIODialogsNib) {}
CXSamplerRxDLG::~CXSamplerRxDLG() = default;

OSStatus CXSamplerRxDLG::FinishCreate() {
  ThrowIfOSStatus_(CXDialog::FinishCreate());
  // A repeated call keeps the controllers already made.
  if (mControlsMade) return noErr;
  mControlsMade = true;
  ControlRef first = FindControlByID(kCXSamplerRxSignature, kCXSamplerRxFirstID);
  ControlRef last = FindControlByID(kCXSamplerRxSignature, kCXSamplerRxLastID);
  ThrowIfNil_(first);
  ThrowIfNil_(last);
  mFirst = std::make_unique<CXPopupMenuController>(first);
  mLast = std::make_unique<CXPopupMenuController>(last);
  mMIDI = std::make_unique<CXSamplerMIDIControls>(*this, kCXSamplerRxSignature);
  return noErr;
}

void CXSamplerRxDLG::Fill(const std::vector<SamplerSampleEntry>& inSamples) {
  for (CXPopupMenuController* popup : {mFirst.get(), mLast.get()}) {
    popup->DeleteAllMenuItems();
    for (const SamplerSampleEntry& sample : inSamples) samplers::AppendSampleItem(*popup, sample);
    popup->SetMenuMinMax();
  }
  mFirst->SetValue(1);
  // With five samples this shows item 5; an empty list gives 1 rather than 0, as popup items count
  // from 1.
  mLast->SetValue(SInt32(std::max<size_t>(inSamples.size(), 1)));
}

std::vector<UInt32> CXSamplerRxDLG::Chosen(const std::vector<SamplerSampleEntry>& inSamples) const {
  std::vector<UInt32> chosen;
  const SInt32 a = mFirst->GetValue(), b = mLast->GetValue();
  // Sorted and clamped to the list: popups at 4 and 2 of five samples give items 2 to 4, indexes 1
  // to 3. An empty list makes the upper end 0, so the loop doesn't run.
  const SInt32 from = std::max<SInt32>(std::min(a, b), 1), to = std::min<SInt32>(std::max(a, b), SInt32(inSamples.size()));
  for (SInt32 item = from; item <= to; ++item)
    if (!inSamples[size_t(item - 1)].empty) chosen.push_back(inSamples[size_t(item - 1)].number);
  return chosen;
}

Boolean CXSamplerRxDLG::HandleCommand(const HICommandExtended& inCommand) {
  return samplers::CloseCancels(*this, inCommand) || CXDialog::HandleCommand(inCommand);
}

bool CXSamplerRxDLG::RunModal() { return samplers::RunAppModal(*this); }

bool CXSamplerRxDLG::ExecuteDialog(CAudioFileNetworkMngr::ListChoice* ioChoice) {
  ThrowIfNil_(ioChoice);
  ThrowIfNil_(ioChoice->samples);
  std::unique_ptr<CXSamplerRxDLG> dialog(new (std::nothrow) CXSamplerRxDLG);
  ThrowIfNil_(dialog);
  ThrowIfNil_(dialog->GetWindowRef());
  ThrowIfOSStatus_(dialog->FinishCreate());
  dialog->Fill(*ioChoice->samples);
  dialog->GetMIDIControls()->Fill(ioChoice->prms);
  if (!dialog->RunModal()) return false;
  ioChoice->samplerChanged = dialog->GetMIDIControls()->WriteBack(ioChoice->prms);
  // The popups still list the sampler addressed before, so their numbers are not taken.
  if (ioChoice->samplerChanged) return true;
  std::vector<UInt32> chosen = dialog->Chosen(*ioChoice->samples);
  // The numbers were copied out above because they are read from the popups, which end here,
  // before the folder dialog runs.
  dialog.reset();
  FSRef folder{};
  // Any nonzero answer counts as Cancel and leaves the record's chosen numbers and folder as they
  // were.
  if (FolderChooserSlot()(&folder) != 0) return false;
  ioChoice->chosen = std::move(chosen);
  ioChoice->folder = folder;
  return true;
}

void CXSamplerRxDLG::InstallAsListDialog() {
  CAudioFileNetworkMngr::SetListDialog([](CAudioFileNetworkMngr::ListChoice* ioChoice) {
    return ExecuteDialog(ioChoice);
  });
}

CXSamplerRxDLG::FolderChooser CXSamplerRxDLG::SetFolderChooser(FolderChooser inChooser) {
  // Answers the previous chooser, so that a caller can put it back.
  return std::exchange(FolderChooserSlot(), std::move(inChooser));
}
