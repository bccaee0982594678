// Gestalt with the fixed answers of this system: Mac OS X 10.4.9 ('sysv' 0x1049), the file-system
// attributes with bit 14 (paths convert through Core Foundation, UTF-8 both ways); no PowerPC features
// and no Classic environment, so 'ppcf', 'bbox' and every other selector are undefined (-5551).
#pragma once

#include "System/MacErrors.h"
#include "System/MacTypes.h"

enum : OSType {
  gestaltSystemVersion = 'sysv',
  gestaltFSAttr = 'fs  ',
  gestaltPowerPCProcessorFeatures = 'ppcf',
  gestaltBlueBoxAttr = 'bbox',
};

// Bit 14 of the file-system attributes: the path conversion mode the program reads.
enum { gestaltFSPathConversionBit = 14 };

OSErr Gestalt(OSType selector, SInt32* response);
