// What the editor's sheets share: their nib "AudioEditor", the making of a sheet object whose window the
// nib must hold ("nilP" and no object left when it does not), and its showing: a sheet that cannot be shown
// (no parent window, or one that shows another sheet) is deleted and -5615 thrown, so that no sheet is
// left hidden, owning itself, with nobody to close it.
#pragma once

#include <memory>
#include <utility>

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"

#define kCXAudioEditorNib CFSTR("AudioEditor")

class CXEditorSheet {
public:
  CXEditorSheet() = delete;

  // The new object, its window made; "nilP" (the object gone) when the nib has no such window.
  template <class TSheet, class... TArgs>
  static std::unique_ptr<TSheet> Make(TArgs&&... inArgs) {
    auto sheet = std::make_unique<TSheet>(std::forward<TArgs>(inArgs)...);
    ThrowIfNil_(sheet->GetWindowRef());
    return sheet;
  }

  // Shown, the sheet owns itself (its DoClose deletes it); not shown, it goes and -5615 is thrown.
  template <class TSheet>
  static void Show(std::unique_ptr<TSheet> inSheet) {
    inSheet->Show();
    if (!IsWindowVisible(inSheet->GetWindowRef())) Throw_(windowWrongStateErr);
    inSheet.release();
  }
};
