/*
 * Builds the default name of a new item from a list text or a fallback, a separator and a number.
 */
#include "Core/EditModel/OwnedItemList.h"

#include <cstring>
#include <string>

#include "ClassLib/LStr255.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"

namespace tph::editmodel {

void MakeCountedName(SInt32 inList, SInt32 inItem, const char* inFallback, UInt32 inCounter, unsigned char* outName) {
  Str255 base;
  CStrUtilities::C2PStrCpy(inFallback, base, 255);
  CResourceUtilities::GetStringByID(inList, inItem, base);
  LStr255 name(base);
  name += " - ";
  // Widened before adding, so the highest counter, 4294967295, gives 4294967296 and not 0.
  name += std::to_string(UInt64(inCounter) + 1).c_str();
  const unsigned char* text = name;
  std::memcpy(outName, text, size_t(text[0]) + 1);
}

}  // namespace tph::editmodel
