// Holder of the current display mode of one kind (times or levels) and of the views that follow it:
// changing its mode passes the new mode to every displayer, in the order they joined.
#pragma once

#include "ClassLib/TPPArray.h"
#include "System/MacTypes.h"

class CDisplayer;

class CDisplayerSetter {
public:
  CDisplayerSetter() = default;
  // Displayers still following it keep their mode and are left without a setter.
  virtual ~CDisplayerSetter();
  CDisplayerSetter(const CDisplayerSetter&) = delete;
  CDisplayerSetter& operator=(const CDisplayerSetter&) = delete;

  // 7283 (nothing changes) for a mode IsValidDisplayMode refuses; else stores it, passes it to every
  // displayer (their results unused) and returns 0.
  virtual SInt16 SetDisplayMode(SInt16 inMode);
  virtual SInt16 GetDisplayMode() const;
  // The base accepts every mode.
  virtual Boolean IsValidDisplayMode(SInt16 inMode) const;
  // 0 in the base; nothing calls it here.
  virtual SInt16 SetDisplayModeSelf();

  // The displayers' side of joining and leaving (CDisplayer::SetDisplayerSetter).
  void AddDisplayer(CDisplayer* inDisplayer);
  void RemoveDisplayer(CDisplayer* inDisplayer);
  UInt32 CountDisplayers() const { return mDisplayers.GetCount(); }

protected:
  // For the kinds' constructors: the starting mode, unchecked.
  void TakeMode(SInt16 inMode) { mMode = inMode; }

private:
  TPPArray<CDisplayer*> mDisplayers;
  SInt16 mMode = 0;
};
