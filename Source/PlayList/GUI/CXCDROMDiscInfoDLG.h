// The disc's EAN/UPC code (window "CXCDROMDiscInfoDLG" of the nib "CDROMBurner"): one text field holding
// the code, which travels in and out as a length-prefixed string of at most 32 characters. The dialog
// hands over the whole text; the burner checks it. Main thread only.
#pragma once

#include "GUI/Toolkit/Dialogs/CXDialog.h"

class CXTextControl;

enum : SInt32 { kCXDiscInfoCodeField = 2000 };
inline constexpr size_t kCXDiscInfoMaxCode = 32;

class CXCDROMDiscInfoDLG : public CXDialog {
public:
  CXCDROMDiscInfoDLG();
  ~CXCDROMDiscInfoDLG() override;

  // 'nilP' for a null code. Shows the code in the dialog's modal loop; on OK the field's text (at most 32
  // characters) replaces it, Cancel leaves it. 1 OK, 0 Cancel.
  static UInt8 ExecuteDialog(unsigned char* ioCode);

  // The base's, then the field in place of its placeholder ("nilP" when it cannot be made).
  OSStatus FinishCreate() override;
  virtual OSStatus Initialize(const unsigned char* inCode);
  // The field's text, cut to 32 bytes at a character boundary.
  virtual void GetEANText(unsigned char* outCode) const;

  CXTextControl* GetField() const { return mField; }

private:
  CXTextControl* mField = nullptr;  // in the window's view tree
};
