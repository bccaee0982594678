// How the editor's sheets put their fields in place of the nib's placeholders: a text control, an integer
// field, a floating field or a milliseconds field made by the toolkit's view creator in front of the
// placeholder (signature, number) of a window, and the text a field shows. A missing placeholder or a
// failed creation throws "nilP", so a sheet's filling stops at its first failure.
#pragma once

#include <string>

#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

enum : OSType { kCXSheetFieldSignature = 'TxCT', kCXSheetArrowsSignature = 'larr' };

class CXSheetFields {
public:
  CXSheetFields() = delete;

  static CXTextControl* MakeText(const CXWindow& inWindow, SInt32 inNumber);
  static CXEditNumCntrl* MakeInteger(const CXWindow& inWindow, SInt32 inNumber);
  static CXFloatEditCntrl* MakeFloat(const CXWindow& inWindow, OSType inSignature, SInt32 inNumber);
  static CXMultiEditNumCntrl* MakeMilliseconds(const CXWindow& inWindow, SInt32 inNumber);
  // The little arrows (larr, number) of the window step the field; missing arrows are "nilP".
  static void AttachArrows(const CXWindow& inWindow, CXEditNumCntrl& inField, SInt32 inNumber);
  // The UTF-8 text as the view's descriptor.
  static void SetText(CXView& inView, const std::string& inText);
  // The control of the window ("nilP" when missing).
  static ControlRef Find(const CXWindow& inWindow, OSType inSignature, SInt32 inNumber);
};
