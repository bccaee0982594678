#include "Core/Display/CDisplayerSetter.h"

#include "Core/Display/CDisplayer.h"

CDisplayerSetter::~CDisplayerSetter() {
  // A view outliving its setter must not later leave a deleted one.
  for (CDisplayer* displayer : mDisplayers) {
    if (displayer && displayer->mSetter == this) displayer->mSetter = nullptr;
  }
  mDisplayers.RemoveAllItems();
}

SInt16 CDisplayerSetter::SetDisplayMode(SInt16 inMode) {
  if (!IsValidDisplayMode(inMode)) return kDisplayModeRefused;
  mMode = inMode;
  // A view that goes away while another redraws is neither skipped over nor called after it is gone.
  TPPArrayIterator<CDisplayer*> iterator(mDisplayers);
  CDisplayer* displayer = nullptr;
  while (iterator.Next(displayer)) {
    if (displayer) displayer->SetDisplayMode(inMode);
  }
  return 0;
}

SInt16 CDisplayerSetter::GetDisplayMode() const { return mMode; }

Boolean CDisplayerSetter::IsValidDisplayMode(SInt16) const { return true; }

SInt16 CDisplayerSetter::SetDisplayModeSelf() { return 0; }

void CDisplayerSetter::AddDisplayer(CDisplayer* inDisplayer) {
  if (inDisplayer && !mDisplayers.ContainsItem(inDisplayer)) mDisplayers.AddItem(inDisplayer);
}

void CDisplayerSetter::RemoveDisplayer(CDisplayer* inDisplayer) { mDisplayers.Remove(inDisplayer); }
