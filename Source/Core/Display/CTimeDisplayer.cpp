/*
 * Gives a new time view its mode, from the installed setter or else the stored default.
 */
#include "Core/Display/CTimeDisplayer.h"

#include "Core/Display/CTimeDisplayerSetter.h"

CTimeDisplayer::CTimeDisplayer() {
  if (CTimeDisplayerSetter* setter = CTimeDisplayerSetter::GetTimeDisplayerSetter()) {
    SetDisplayerSetter(setter);
  } else {
    TakeMode(CTimeDisplayerSetter::GetDefaultTimeDisplayMode());
  }
}
