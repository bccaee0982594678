// The audio-file handle's class-wide settings. The editor preference record takes its defaults from these
// values and pushes its stored values back at start-up; the sample-data writer reads the dither settings
// on the render thread, so they are atomic.
#pragma once

#include "System/MacTypes.h"

class CAudioFile {
public:
  // Cut and paste may work on one channel of a two-channel file (fixed on).
  static bool GetEnableSingleChannelCutPaste();
  // Temporary files take the edited file's resolution.
  static bool GetTempFileUseSameBitResolution();
  static void SetTempFileUseSameBitResolution(bool inValue);
  // The sample code of temporary files otherwise (1 8-bit ... 5 32-bit float).
  static SInt32 GetTempFileBitResolutionCode();
  static void SetTempFileBitResolutionCode(SInt32 inValue);
  static bool GetDitherApplyOnSave();
  static void SetDitherApplyOnSave(bool inValue);
  // Writes to files of 24 bits or more are not dithered.
  static bool GetDitherDoNotApplyOn24BitFiles();
  static void SetDitherDoNotApplyOn24BitFiles(bool inValue);
  static bool GetDitherApplyOnTempFile();
  static void SetDitherApplyOnTempFile(bool inValue);
};
