/*
 * Keeps the link between a view and its setter consistent on both sides: the view leaves the old
 * setter before joining another, and again on destruction, so that no setter passes modes to a
 * deleted view.
 */
#include "Core/Display/CDisplayer.h"

#include "Core/Display/CDisplayerSetter.h"

CDisplayer::~CDisplayer() {
  if (mSetter) mSetter->RemoveDisplayer(this);
  mSetter = nullptr;
}

SInt16 CDisplayer::SetDisplayerSetter(CDisplayerSetter* inSetter) {
  if (mSetter) mSetter->RemoveDisplayer(this);
  mSetter = inSetter;
  if (mSetter) {
    mMode = mSetter->GetDisplayMode();
    mSetter->AddDisplayer(this);
  }
  return 0;
}

SInt16 CDisplayer::SetDisplayMode(SInt16 inMode) {
  if (!mSetter || !mSetter->IsValidDisplayMode(inMode)) return kDisplayModeRefused;
  mMode = inMode;
  return SetDisplayModeSelf();
}

SInt16 CDisplayer::GetDisplayMode() const { return mMode; }

SInt16 CDisplayer::SetDisplayModeSelf() { return 0; }
