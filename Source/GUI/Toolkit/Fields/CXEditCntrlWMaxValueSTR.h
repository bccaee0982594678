// A numeric field with a special text ("MAX" unless set) at its maximum, whose own SetValue(long) wraps at
// the range's ends: one above the maximum gives the minimum, one below the minimum the maximum with the
// special text. Changes made by dragging, the press buttons and the little arrows keep the numeric field's
// text rule (the decimal value at the maximum unless a maximum text is set). It opens no dialog, and a
// click on it when not editable does nothing. Only its subclasses are made.
#pragma once

#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"

enum : OSType { kCXEditCntrlWMaxValueSTRKind = 'eCSc' };

typedef CXEditNumCntrlPrms CXEditCntrlWMaxValueSTRPrms;

class CXEditCntrlWMaxValueSTR : public CXEditNumCntrl {
public:
  explicit CXEditCntrlWMaxValueSTR(HIViewRef inView);
  ~CXEditCntrlWMaxValueSTR() override;

  ControlKind GetKind() override { return ControlKind{kCXEditCntrlWMaxValueSTRKind, kCXEditCntrlWMaxValueSTRKind}; }

  using CXEditNumCntrl::SetValue;
  // The value, wrapped at the range's ends (see above), without force.
  virtual void SetValue(SInt32 inValue);
  // The special text (no redraw).
  virtual void SetSpecialSTR(const unsigned char* inText);

protected:
  bool EditsOnDoubleClick() override { return false; }
  void ClickWhileNotEditable() override {}

private:
  void ShowSpecialText();

  Str255 mSpecial = {3, 'M', 'A', 'X'};
};
