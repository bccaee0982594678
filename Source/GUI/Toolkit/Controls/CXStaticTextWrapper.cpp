/*
 * Redirects the wrapper's text access from the control's title to the CFString held by a static
 * text control.
 */
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"

#include "CoreFoundation/CFString.h"

void CXStaticTextWrapper::SetDescriptor(CFStringRef inText) {
  if (inText == nullptr) return;
  SetControlData(mControlRef, kControlEntireControl, kControlStaticTextCFStringTag, sizeof(CFStringRef), &inText);
}

CFStringRef CXStaticTextWrapper::GetDescriptor() const {
  CFStringRef text = nullptr;
  if (GetControlData(mControlRef, kControlEntireControl, kControlStaticTextCFStringTag, sizeof(CFStringRef), &text,
                     nullptr) != noErr) {
    return nullptr;
  }
  return text;
}

// The base method converts the string, then calls the virtual CFString overload, so the static
// text is what changes.
void CXStaticTextWrapper::SetText(const unsigned char* inText) { CXControlWrapper::SetDescriptor(inText); }
