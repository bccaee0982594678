// Opening a web address in the user's browser.
#pragma once

#include "System/MacTypes.h"

class CInternetUtilities {
public:
  CInternetUtilities() = delete;
  // Opens a length-prefixed http(s) address; returns the error.
  static OSStatus LaunchURL(const unsigned char* inURL);
};
