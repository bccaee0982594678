/*
 * Joins the level setter if there is one; otherwise starts from the default mode, unattached.
 */
#include "Core/CLevelDisplayer.h"

#include "Core/CLevelDisplayerSetter.h"

CLevelDisplayer::CLevelDisplayer() {
  if (CLevelDisplayerSetter* setter = CLevelDisplayerSetter::GetLevelDisplayerSetter()) {
    SetDisplayerSetter(setter);
  } else {
    TakeMode(CLevelDisplayerSetter::GetDefaultLevelDisplayMode());
  }
}
