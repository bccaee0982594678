// What the marker and region managers share: frame arithmetic that never wraps, the flags they raise for
// the length of an operation, the values they hold inside the sound, and the lists of items they own
// (stored and claimed, found, released, named by a counter).
#pragma once

#include <algorithm>
#include <new>
#include <vector>

#include "ClassLib/TPPArray.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/ChangedForScope.h"
#include "System/MacTypes.h"

namespace tph::editmodel {

// Sums stop at the top of the 32-bit range, differences at 0.
inline UInt32 AddFrames(UInt32 inFrame, UInt32 inDistance) {
  return static_cast<UInt32>(std::min<UInt64>(UInt64(inFrame) + inDistance, 0xFFFFFFFFu));
}
inline UInt32 SubFrames(UInt32 inFrame, UInt32 inDistance) { return inFrame > inDistance ? inFrame - inDistance : 0; }
inline UInt32 FrameDistance(UInt32 inA, UInt32 inB) { return inA > inB ? inA - inB : inB - inA; }

// A flag raised for the life of the scope; its old value comes back afterwards.
struct FlagScope : ChangedForScope<UInt8> {
  explicit FlagScope(UInt8& ioFlag) : ChangedForScope(ioFlag, 1) {}
};

// A value held at most (at least) at the limit; a limited value makes the result "done, notify the GUIs".
inline void HoldAtMost(UInt32& ioValue, UInt32 inMost, SInt16& ioResult) {
  if (ioValue <= inMost) return;
  ioValue = inMost;
  ioResult = kResultDoneNotifyGUIs;
}
inline void HoldAtLeast(UInt32& ioValue, UInt32 inLeast, SInt16& ioResult) {
  if (ioValue >= inLeast) return;
  ioValue = inLeast;
  ioResult = kResultDoneNotifyGUIs;
}

// A start and an end held within 0 ... length, the end not before the start.
inline void HoldSpanInSound(UInt32& ioStart, UInt32& ioEnd, UInt32 inLength, SInt16& ioResult) {
  HoldAtMost(ioStart, inLength, ioResult);
  if (ioEnd < ioStart)
    HoldAtLeast(ioEnd, ioStart, ioResult);
  else
    HoldAtMost(ioEnd, inLength, ioResult);
}

// Appends the item and claims it for the key; false (the item released) when it cannot be stored.
template <class Item>
bool StoreOwned(TPPArray<Item*>& ioList, Item* inItem, void* inKey) {
  try {
    ioList.AddItem(inItem);
  } catch (const std::bad_alloc&) {
    inItem->Release(inKey);
    return false;
  }
  inItem->SetOwner(inKey, true);
  return true;
}

// Empties the list first, then lets each item go (the release may reach back into the owner).
template <class Item, class LetGo>
void ReleaseOwned(TPPArray<Item*>& ioList, LetGo inLetGo) {
  const std::vector<Item*> items(ioList.begin(), ioList.end());
  ioList.RemoveAllItems();
  for (Item* item : items) inLetGo(item);
}

// The first item the test accepts, in list order; null for none.
template <class Item, class Test>
Item* FirstWhere(const TPPArray<Item*>& inList, Test inTest) {
  for (Item* item : inList)
    if (inTest(item)) return item;
  return nullptr;
}

// 1-based; null outside the list.
template <class Item>
Item* OwnedAt(const TPPArray<Item*>& inList, SInt32 inIndex) {
  Item* item = nullptr;
  return inList.FetchItemAt(inIndex, item) ? item : nullptr;
}

// The default name of the next item: the string list's text (the fallback where the list has none),
// " - " and the counter + 1.
void MakeCountedName(SInt32 inList, SInt32 inItem, const char* inFallback, UInt32 inCounter, unsigned char* outName);

}  // namespace tph::editmodel
