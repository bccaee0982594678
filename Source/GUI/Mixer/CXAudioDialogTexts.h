// The texts the audio dialogs show of their own (string list 6300) and the driver's names as menu items.
#pragma once

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

enum : SInt16 {
  kCXAudioDialogTexts = 6300,
  kCXAudioDialogNone = 1,
  kCXAudioDialogUnavailable = 2,
  kCXAudioDialogInternal = 3,
  kCXAudioDialogNoValue = 4,
  kCXAudioDialogHertz = 5,
  kCXAudioDialogBits = 6,
};

// The item of list 6300 (the caller releases it); the empty text when the list lacks it.
CFStringRef CXCopyAudioDialogText(SInt16 inItem);
// A driver's name (at most 255 bytes) as shown: UTF-8 when the bytes are, else Mac OS Roman, controls
// dropped. The caller releases it.
CFStringRef CXCopyDriverName(ConstStr255Param inName);
