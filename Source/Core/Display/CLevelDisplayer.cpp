/*
 * Joins the level setter if there is one, copying its mode; otherwise starts unattached from the
 * default.
 */
#include "Core/Display/CLevelDisplayer.h"

#include "Core/Display/CLevelDisplayerSetter.h"

CLevelDisplayer::CLevelDisplayer() {
  if (CLevelDisplayerSetter* setter = CLevelDisplayerSetter::GetLevelDisplayerSetter()) {
    SetDisplayerSetter(setter);
  } else {
    TakeMode(CLevelDisplayerSetter::GetDefaultLevelDisplayMode());
  }
}
