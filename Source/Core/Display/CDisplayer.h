// A view that shows values of one kind (times or levels) in the display mode the user chose once for the
// whole program. It follows a setter (CDisplayerSetter), which passes every change of mode to it; the view
// redraws in SetDisplayModeSelf.
#pragma once

#include "System/MacTypes.h"

class CDisplayerSetter;

enum : SInt16 { kDisplayModeRefused = 7283 };  // no setter, or a mode out of range

class CDisplayer {
public:
  CDisplayer() = default;
  // Leaves its setter.
  virtual ~CDisplayer();
  CDisplayer(const CDisplayer&) = delete;
  CDisplayer& operator=(const CDisplayer&) = delete;

  // Leaves the old setter; joins the new one (when not null) and copies its mode, without redrawing.
  // Returns 0.
  virtual SInt16 SetDisplayerSetter(CDisplayerSetter* inSetter);
  // 7283 (nothing changes) without a setter or for a mode the setter refuses; else stores the mode and
  // returns SetDisplayModeSelf's result.
  virtual SInt16 SetDisplayMode(SInt16 inMode);
  virtual SInt16 GetDisplayMode() const;
  // The view's redraw in the new mode; 0 in the base.
  virtual SInt16 SetDisplayModeSelf();

  CDisplayerSetter* GetDisplayerSetter() const { return mSetter; }

protected:
  // For the kinds' constructors: the mode to show while no setter exists.
  void TakeMode(SInt16 inMode) { mMode = inMode; }

private:
  friend class CDisplayerSetter;  // forgets itself in its displayers when it is destroyed

  CDisplayerSetter* mSetter = nullptr;
  SInt16 mMode = 0;
};
