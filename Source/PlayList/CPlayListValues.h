// The PlayList's own conversions of command values and its failure codes, shared by its source files.
#pragma once

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CXString.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "System/MacTypes.h"

namespace playlist {

constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);
constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);

// A command's double as a frame count or play order: 0 .. 2^32 - 1, truncated.
inline UInt32 FramesOf(double inValue) {
  if (!(inValue > 0.0)) return 0;
  return inValue >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<UInt32>(inValue);
}

// A command's double as a signed amount: truncated, held to the 32-bit range.
inline SInt32 AmountOf(double inValue) {
  if (!(inValue == inValue)) return 0;
  return static_cast<SInt32>(std::clamp(inValue, -2147483648.0, 2147483647.0));
}

// A frame count of the PlayList: 0 .. 2^32 - 1.
inline UInt32 ClampFrames(SInt64 inFrames) { return static_cast<UInt32>(std::clamp<SInt64>(inFrames, 0, 0xFFFFFFFF)); }

// The name of a region or CD track that has none: "Untitled" from the PlayList's string table.
inline void AssignUntitled(CXString* outText) {
  if (CResourceUtilities::GetStringByID(CFSTR("PlayList"), CFSTR("Untitled"), outText) != 0) outText->Assign("Untitled");
}

}  // namespace playlist
