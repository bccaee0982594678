/*
 * Lets the user pick a target slot and a name before a sample is sent: ExecuteDialog makes the
 * window, Fill loads it from the choice, and WriteBack stores the result only after OK. The popup
 * holds 1-based positions, which WriteBack turns back into sample numbers through the choice's
 * list, so that list must stay unchanged while the dialog runs. Names pass between 8-bit strings
 * and the field's CFString in SetName and GetName.
 */
#include "Samplers/GUI/CXSamplerTxDLG.h"

#include <algorithm>
#include <new>
#include <vector>

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "Samplers/GUI/CXMidiSDSDLG.h"
#include "Samplers/GUI/SamplerDialogs.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"
#include "Samplers/Transfer/CSampleFileName.h"
#include "Toolbox/Controls.h"

CXSamplerTxDLG::CXSamplerTxDLG() : CXDialog(CFSTR("CXSamplerTxDLG"), kCXIODialogsNib) {}
CXSamplerTxDLG::~CXSamplerTxDLG() = default;

OSStatus CXSamplerTxDLG::FinishCreate() {
  ThrowIfOSStatus_(CXDialog::FinishCreate());
  // Controllers are made once; a later call leaves them in place.
  if (mControlsMade) return noErr;
  mControlsMade = true;
  ControlRef slot = FindControlByID(kCXSamplerTxSignature, kCXSamplerTxSlotID);
  mName = FindControlByID(kCXSamplerTxSignature, kCXSamplerTxNameID);
  ThrowIfNil_(slot);
  ThrowIfNil_(mName);
  mSlot = std::make_unique<CXPopupMenuController>(slot);
  mMIDI = std::make_unique<CXSamplerMIDIControls>(*this, kCXSamplerTxSignature);
  return noErr;
}

void CXSamplerTxDLG::SetName(const std::string& inName) {
  // Bytes that don't form valid UTF-8 are read as Mac Roman, which has a character for each byte:
  // "Caf" followed by 0x8E shows as "Café".
  CFStringRef text = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inName.data()),
                                             CFIndex(inName.size()),
                                             CSampleFileName::IsValidUTF8(inName) ? kCFStringEncodingUTF8
                                                                                  : kCFStringEncodingMacRoman,
                                             false);
  if (text == nullptr) return;
  // The tag's data is the string reference itself, hence the address and size of the pointer.
  SetControlData(mName, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text);
  CFRelease(text);
}

std::string CXSamplerTxDLG::GetName() const {
  CFStringRef text = nullptr;
  // The string handed back belongs to the caller, so it is released at the end. A field that gives
  // none counts as an empty name.
  if (GetControlData(mName, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text, nullptr) != noErr ||
      text == nullptr)
    return {};
  // The samplers' names are 8-bit characters: Mac Roman where every character has one, else UTF-8.
  std::string name;
  bool roman = true;
  // Stops at the first character without a Mac Roman byte; what was gathered by then is replaced
  // by the UTF-8 text below.
  for (CFIndex i = 0; i < CFStringGetLength(text) && roman; ++i) {
    UInt8 byte = 0;
    roman = platform::cf::UnicodeToMacRoman(CFStringGetCharacterAtIndex(text, i), &byte);
    name += char(byte);
  }
  if (!roman) {
    // A UTF-16 unit takes at most three bytes in UTF-8, so four each plus the terminator is
    // enough: 10 units get 41 bytes.
    std::vector<char> bytes(size_t(CFStringGetLength(text)) * 4 + 1);
    name = CFStringGetCString(text, bytes.data(), CFIndex(bytes.size()), kCFStringEncodingUTF8) ? bytes.data() : "";
  }
  CFRelease(text);
  return name;
}

void CXSamplerTxDLG::Fill(const CSDSSampleSender::SamplerSendChoice& inChoice) {
  mSlot->DeleteAllMenuItems();
  SInt32 shown = 1;
  if (inChoice.samples != nullptr) {
    for (size_t i = 0; i < inChoice.samples->size(); ++i) {
      const SamplerSampleEntry& sample = (*inChoice.samples)[i];
      samplers::AppendSampleItem(*mSlot, sample);
      // The number is matched, not the position: a match at index 2 shows item 3. Of two entries
      // with the same number the later one is shown.
      if (sample.number == inChoice.number) shown = SInt32(i + 1);
    }
  }
  mSlot->SetMenuMinMax();
  mSlot->SetValue(shown);
  SetName(inChoice.name);
  mMIDI->Fill(inChoice.prms);
}

void CXSamplerTxDLG::WriteBack(CSDSSampleSender::SamplerSendChoice* ioChoice) const {
  const SInt32 item = mSlot->GetValue();
  // Without a list, or with an item outside it, the choice keeps the number it came with.
  if (ioChoice->samples != nullptr && item >= 1 && size_t(item) <= ioChoice->samples->size())
    ioChoice->number = (*ioChoice->samples)[size_t(item - 1)].number;
  ioChoice->name = GetName();
  ioChoice->samplerChanged = mMIDI->WriteBack(ioChoice->prms);
}

Boolean CXSamplerTxDLG::HandleCommand(const HICommandExtended& inCommand) {
  return samplers::CloseCancels(*this, inCommand) || CXDialog::HandleCommand(inCommand);
}

bool CXSamplerTxDLG::ExecuteDialog(CSDSSampleSender::SamplerSendChoice* ioChoice) {
  ThrowIfNil_(ioChoice);
  std::unique_ptr<CXSamplerTxDLG> dialog(new (std::nothrow) CXSamplerTxDLG);
  ThrowIfNil_(dialog);
  ThrowIfNil_(dialog->GetWindowRef());
  ThrowIfOSStatus_(dialog->FinishCreate());
  dialog->Fill(*ioChoice);
  // Cancel returns before WriteBack, so the choice keeps its number and name.
  if (!samplers::RunAppModal(*dialog)) return false;
  dialog->WriteBack(ioChoice);
  return true;
}

void CXSamplerTxDLG::InstallAsSendDialog() {
  CSDSSampleSender::SetSamplerSendDialog(
      [](CSDSSampleSender::SamplerSendChoice* ioChoice) { return ExecuteDialog(ioChoice); });
}
