/*
 * Adds a bit depth popup and a handshaking box to the shared Sample Dump dialog. Each override
 * calls the base version first, then handles these two controls, and the sample sender gets a
 * function that runs the dialog.
 */
#include "Samplers/GUI/CXMidiSDSTxDLG.h"

#include "Samplers/Drivers/CNetworkTxRxPrms.h"
#include "Samplers/Transfer/CSDSSampleSender.h"

namespace {

constexpr UInt8 kBitsOfItems[] = {8, 12, 14, 16};

}  // namespace

CXMidiSDSTxDLG::CXMidiSDSTxDLG() : CXMidiSDSDLG(CFSTR("CXMidiSDSTxDLG"), kCXMidiSDSTxSignature) {}

OSStatus CXMidiSDSTxDLG::FinishCreate() {
  ThrowIfOSStatus_(CXMidiSDSDLG::FinishCreate());
  // The tests keep existing controls when this is called again, as the base class does with its
  // own.
  if (!mBitsPopup) mBitsPopup = std::make_unique<CXPopupMenuController>(Required(Signature(), kCXMidiSDSBitsPopupID));
  if (!mHandshakeBox) mHandshakeBox = std::make_unique<CXControlWrapper>(Required(Signature(), kCXMidiSDSHandshakeID));
  return noErr;
}

// Only the first three depths are compared; the rest falls to item 4, so 12 gives item 2 and 24
// gives item 4.
SInt32 CXMidiSDSTxDLG::ItemOfBits(UInt8 inBits) {
  for (SInt32 item = 1; item < 4; ++item)
    if (kBitsOfItems[item - 1] == inBits) return item;
  return 4;
}

UInt8 CXMidiSDSTxDLG::BitsOfItem(SInt32 inItem) { return inItem >= 1 && inItem <= 3 ? kBitsOfItems[inItem - 1] : 16; }

void CXMidiSDSTxDLG::Fill(const CMidiSDSRxTxPrms& inPrms) {
  CXMidiSDSDLG::Fill(inPrms);
  mHandshakeBox->SetValue(inPrms.mUseHandshaking != 0 ? 1 : 0);
  mBitsPopup->SetValue(ItemOfBits(inPrms.mBitsPerSample));
}

void CXMidiSDSTxDLG::WriteBack(CMidiSDSRxTxPrms* ioPrms) {
  CXMidiSDSDLG::WriteBack(ioPrms);
  ioPrms->mUseHandshaking = mHandshakeBox->GetValue() != 0 ? 1 : 0;
  ioPrms->mBitsPerSample = BitsOfItem(mBitsPopup->GetValue());
}

bool CXMidiSDSTxDLG::ExecuteDialog(CMidiSDSRxTxPrms* ioPrms) { return Execute<CXMidiSDSTxDLG>(ioPrms); }

void CXMidiSDSTxDLG::InstallAsSendDialog() { CSDSSampleSender::SetSendDialog(&CXMidiSDSTxDLG::ExecuteDialog); }
