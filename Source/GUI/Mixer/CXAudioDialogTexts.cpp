/*
 * Fetches dialog texts from a string list and converts them and driver names to CFStrings the
 * caller owns.
 */
#include "GUI/Mixer/CXAudioDialogTexts.h"

#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Effects/CXEffectText.h"

CFStringRef CXCopyAudioDialogText(SInt16 inItem) {
  Str255 text = {};
  // A failed lookup resets the length byte, giving an empty text.
  if (CResourceUtilities::GetStringByID(kCXAudioDialogTexts, inItem, text) != 0) text[0] = 0;
  return CXCopyEffectText(text);
}

CFStringRef CXCopyDriverName(ConstStr255Param inName) { return CXCopyEffectText(inName); }
