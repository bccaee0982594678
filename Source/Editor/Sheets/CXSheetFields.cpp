#include "Editor/Sheets/CXSheetFields.h"

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

template <class TView, class TPrms>
TView* Make(const CXWindow& inWindow, OSType inSignature, SInt32 inNumber) {
  ControlRef placeholder = CXSheetFields::Find(inWindow, inSignature, inNumber);
  SInt32 error = 0;
  TView* view = CXViewCreator<TView, TPrms>::Create(placeholder, nullptr, 1, &error);
  ThrowIfNil_(view);
  return view;
}

}  // namespace

ControlRef CXSheetFields::Find(const CXWindow& inWindow, OSType inSignature, SInt32 inNumber) {
  ControlRef control = inWindow.FindControlByID(inSignature, inNumber);
  ThrowIfNil_(control);
  return control;
}

CXTextControl* CXSheetFields::MakeText(const CXWindow& inWindow, SInt32 inNumber) {
  return Make<CXTextControl, CXTextControlPrms>(inWindow, kCXSheetFieldSignature, inNumber);
}

CXEditNumCntrl* CXSheetFields::MakeInteger(const CXWindow& inWindow, SInt32 inNumber) {
  return Make<CXEditNumCntrl, CXEditNumCntrlPrms>(inWindow, kCXSheetFieldSignature, inNumber);
}

CXFloatEditCntrl* CXSheetFields::MakeFloat(const CXWindow& inWindow, OSType inSignature, SInt32 inNumber) {
  return Make<CXFloatEditCntrl, CXFloatEditCntrlPrms>(inWindow, inSignature, inNumber);
}

CXMultiEditNumCntrl* CXSheetFields::MakeMilliseconds(const CXWindow& inWindow, SInt32 inNumber) {
  return Make<CXMultiEditNumCntrl, CXMultiEditNumCntrlPrms>(inWindow, kCXSheetFieldSignature, inNumber);
}

void CXSheetFields::AttachArrows(const CXWindow& inWindow, CXEditNumCntrl& inField, SInt32 inNumber) {
  ThrowIfOSStatus_(inField.SetLittleArrowsControl(Find(inWindow, kCXSheetArrowsSignature, inNumber)));
}

void CXSheetFields::SetText(CXView& inView, const std::string& inText) {
  CFStringRef text = CFStringCreateWithCString(nullptr, inText.c_str(), kCFStringEncodingUTF8);
  ThrowIfNil_(text);
  inView.SetDescriptor(text);
  CFRelease(text);
}
