/*
 * Passes a code through a text field: ExecuteDialog has Initialize put it in, runs the modal loop
 * and on OK has GetEANText write the field's text back into the same buffer. Lengths are in bytes,
 * with the count in byte 0, so the buffer must hold 33 bytes.
 */
#include "PlayList/GUI/CXCDROMDiscInfoDLG.h"

#include <cstring>
#include <memory>
#include <string>

#include "ClassLib/LException.h"
#include "Editor/Sheets/CXSheetFields.h"
#include "PlayList/CDBurnerTexts.h"
#include "PlayList/GUI/CXAudioCDROMBurnerDLG.h"
#include "Toolbox/MacWindows.h"

CXCDROMDiscInfoDLG::CXCDROMDiscInfoDLG() : CXDialog(CFSTR("CXCDROMDiscInfoDLG"), kCXCDROMBurnerNib) {}

CXCDROMDiscInfoDLG::~CXCDROMDiscInfoDLG() = default;

UInt8 CXCDROMDiscInfoDLG::ExecuteDialog(unsigned char* ioCode) {
  ThrowIfNil_(ioCode);
  auto dialog = std::make_unique<CXCDROMDiscInfoDLG>();
  ThrowIfNil_(dialog->GetWindowRef());
  ThrowIfOSStatus_(dialog->Initialize(ioCode));
  dialog->Show();
  RunAppModalLoopForWindow(dialog->GetWindowRef());
  dialog->Hide();
  const UInt8 result = dialog->GetResult();
  if (result == 1) dialog->GetEANText(ioCode);
  return result;
}

OSStatus CXCDROMDiscInfoDLG::FinishCreate() {
  CXDialog::FinishCreate();
  // The view tree holds the field, so it is not freed here; the test keeps a second call from
  // making another one.
  if (mField == nullptr) mField = CXSheetFields::MakeText(*this, kCXDiscInfoCodeField);
  return noErr;
}

OSStatus CXCDROMDiscInfoDLG::Initialize(const unsigned char* inCode) {
  ThrowIfNil_(inCode);
  FinishCreate();
  const size_t length = std::min<size_t>(inCode[0], kCXDiscInfoMaxCode);
  CXSheetFields::SetText(*mField, std::string(reinterpret_cast<const char*>(inCode + 1), length));
  return noErr;
}

void CXCDROMDiscInfoDLG::GetEANText(unsigned char* outCode) const {
  if (outCode == nullptr) return;
  std::string text;
  if (mField != nullptr) {
    CFStringRef shown = mField->GetDescriptor();
    text = CDBurnerTexts::UTF8(shown);
    if (shown) CFRelease(shown);
  }
  if (text.size() > kCXDiscInfoMaxCode) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that no character is split: when a
    // two-byte character fills bytes 31 and 32, cut goes from 32 to 31 and the whole character is
    // dropped.
    size_t cut = kCXDiscInfoMaxCode;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  outCode[0] = static_cast<unsigned char>(text.size());
  std::memcpy(outCode + 1, text.data(), text.size());
}
