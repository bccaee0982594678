/*
 * Layers wrap-around and a special text at the maximum over the numeric field's own value setting.
 */
#include "GUI/Toolkit/Fields/CXEditCntrlWMaxValueSTR.h"

#include <cstring>

CXEditCntrlWMaxValueSTR::CXEditCntrlWMaxValueSTR(HIViewRef inView) : CXEditNumCntrl(inView) {}

CXEditCntrlWMaxValueSTR::~CXEditCntrlWMaxValueSTR() = default;

void CXEditCntrlWMaxValueSTR::SetSpecialSTR(const unsigned char* inText) {
  if (inText == nullptr) {
    mSpecial[0] = 0;
    return;
  }
  std::memmove(mSpecial, inText, 1 + static_cast<size_t>(inText[0]));
}

void CXEditCntrlWMaxValueSTR::ShowSpecialText() { SetText(mSpecial); }

void CXEditCntrlWMaxValueSTR::SetValue(SInt32 inValue) {
  const SInt32 minimum = TView::GetMinimum();
  const SInt32 maximum = TView::GetMaximum();
  // With a range of 0 to 10, 11 gives 0, while 10 and -1 both give 10 with the special text,
  // written last to replace the base field's text.
  if (inValue > maximum) {
    CXEditNumCntrl::SetValue(minimum, 0);
  } else if (inValue == maximum || inValue < minimum) {
    CXEditNumCntrl::SetValue(maximum, 0);
    ShowSpecialText();
  } else {
    CXEditNumCntrl::SetValue(inValue, 0);
  }
}
