// A static text of a nib: the control wrapper whose text operations set and read the static text itself.
#pragma once

#include "GUI/Toolkit/Controls/CXControlWrapper.h"

class CXStaticTextWrapper : public CXControlWrapper {
public:
  explicit CXStaticTextWrapper(ControlRef inControl) : CXControlWrapper(inControl) {}

  void SetDescriptor(CFStringRef inText) override;
  CFStringRef GetDescriptor() const override;
  using CXControlWrapper::GetDescriptor;
  using CXControlWrapper::SetDescriptor;

  // The Str255 text (program encoding) replaces the shown text.
  virtual void SetText(const unsigned char* inText);
};
