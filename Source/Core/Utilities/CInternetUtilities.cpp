/*
 * Hands a length-prefixed address to Internet Config inside one start and stop of an instance.
 */
#include "Core/Utilities/CInternetUtilities.h"

#include "System/InternetConfig.h"
#include "System/MacErrors.h"

OSStatus CInternetUtilities::LaunchURL(const unsigned char* inURL) {
  if (inURL == nullptr) return paramErr;
  ICInstance instance = nullptr;
  OSStatus err = ICStart(&instance, 'Tph+');
  if (err != noErr) return err;
  SInt32 selStart = 0;
  SInt32 selEnd = inURL[0];
  static const unsigned char kNoHint[1] = {0};
  // The selection covers bytes 0 to the length, so the whole text is the address.
  err = ICLaunchURL(instance, kNoHint, inURL + 1, inURL[0], &selStart, &selEnd);
  ICStop(instance);
  return err;
}
