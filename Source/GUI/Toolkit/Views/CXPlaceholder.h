// A view of class T made in place of the placeholder (signature, ID) found under a root view: the
// controllers that bind a window's controls (the strips, the transport, the time display) find each of
// their controls this way. A placeholder that is not there gives null and no failure; a placeholder whose
// view cannot be made throws the creator's code. The view takes the placeholder's layout and help.
#pragma once

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/Controls.h"

// The view of class T made in place of a placeholder already found (in its superview, with its layout and
// help); the creator's code thrown when it cannot be made.
template <class T, class TPrms = void>
T* CXCreateOnPlaceholder(HIViewRef inPlaceholder) {
  SInt32 error = 0;
  T* view = CXViewCreator<T, TPrms>::Create(inPlaceholder, nullptr, 1, &error);
  if (view == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  return view;
}

template <class T, class TPrms = void>
T* CXCreateInPlaceOf(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  if (inRoot == nullptr) return nullptr;
  HIViewRef placeholder = nullptr;
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &placeholder) != noErr || placeholder == nullptr) {
    return nullptr;
  }
  return CXCreateOnPlaceholder<T, TPrms>(placeholder);
}
