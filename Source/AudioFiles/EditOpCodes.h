// The edit opcodes the audio files' edits, the editor, the Batch Processor, the document manager and
// the offline file processor share (a long). 26 and numbers outside 1 to 33 are no operations.
#pragma once

#include "System/MacTypes.h"

enum : SInt32 {
  kOpCodeCut = 1,
  kOpCodeClear = 2,
  kOpCodeCopy = 3,
  kOpCodePaste = 4,
  kOpCodeTrim = 5,
  kOpCodeReplace = 6,
  kOpCodeNormalize = 7,
  kOpCodeFadeIn = 8,
  kOpCodeFadeOut = 9,
  kOpCodeSilence = 10,
  kOpCodeDCSuppression = 11,
  kOpCodeInvert = 12,
  kOpCodeReverse = 13,
  kOpCodeGain = 14,
  kOpCodeTStretchWPSOLA = 15,
  kOpCodeMultiTStretchWPSOLA = 16,
  kOpCodeExport = 17,
  kOpCodeProcessEffx = 18,
  kOpCodeProcessIntoNewFile = 19,
  kOpCodeProcessEffxByMode = 20,
  kOpCodeLRToStereo = 21,
  kOpCodeLinearResample = 22,
  kOpCodeResample = 23,
  kOpCodeXPaste = 24,
  kOpCodeSwapLRChannels = 25,
  kOpCodeAlgorithmInPlace = 27,
  kOpCodeSingleChannelCut = 28,
  kOpCodeSingleChannelClear = 29,
  kOpCodeSingleChannelReplace = 30,
  kOpCodeSingleChannelInsert = 31,
  kOpCodeCopyOnOtherChannel = 32,
  kOpCodeDevelopment = 33
};
