/*
 * Joins the time setter if there is one; otherwise starts from the default mode, unattached.
 */
#include "Core/CTimeDisplayer.h"

#include "Core/CTimeDisplayerSetter.h"

CTimeDisplayer::CTimeDisplayer() {
  if (CTimeDisplayerSetter* setter = CTimeDisplayerSetter::GetTimeDisplayerSetter()) {
    SetDisplayerSetter(setter);
  } else {
    TakeMode(CTimeDisplayerSetter::GetDefaultTimeDisplayMode());
  }
}
