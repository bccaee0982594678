/*
 * Runs commands for a manager and tells the registered GUIs about the outcome. DoCommand passes
 * the command to the DoCommandSelf hook, turns thrown errors into a result code and, when that
 * code calls for it, broadcasts the same command number and parameter to the GUIs. Registration
 * hands out rising IDs, and that order is what lets a broadcast carry on while GUIs come and go.
 */
#include "Core/Objects/CManager.h"

#include <algorithm>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManagerGUI.h"
#include "System/MacErrors.h"

namespace {

bool NotifiesGUIs(SInt16 inResult) { return inResult == 0 || inResult == kResultDoneNotifyGUIs; }

}  // namespace

CManager::CManager() {
  try {
    mRegistry = std::make_unique<std::vector<Entry>>();
  } catch (const std::bad_alloc&) {
    Throw_(err_NilPointer);
  }
}

CManager::~CManager() {
  // Every GUI still registered forgets this manager (it does not unregister: the registry goes with us).
  ForEachEntry([](const Entry& entry) { entry.gui->DetachManager(); });
  mRegistry.reset();
}

template <class Fn>
void CManager::ForEachEntry(Fn&& fn) {
  if (!mRegistry || mRegistry->empty()) return;
  // The registry is ordered by ID, so "the entry after the last one visited" survives any removal, and
  // the last ID present at the start bounds the walk to the entries that were there then.
  const UInt32 lastID = mRegistry->back().id;
  UInt32 visited = 0;
  for (;;) {
    if (!mRegistry) return;
    // With IDs 1, 2 and 3, if the call for 1 removes 2, the search for an ID above 1 finds 3. A
    // GUI registered meanwhile as 4 lies beyond the last ID of 3 and is not visited.
    const auto next = std::upper_bound(mRegistry->begin(), mRegistry->end(), visited,
                                       [](UInt32 id, const Entry& entry) { return id < entry.id; });
    if (next == mRegistry->end() || next->id > lastID) return;
    // A copy, because the call may add or erase entries and so invalidate the iterator.
    const Entry entry = *next;
    visited = entry.id;
    fn(entry);
  }
}

SInt16 CManager::RegisterGUI(CManagerGUI* inGUI, UInt32* outID) {
  if (!mRegistry) return kManagerNoRegistry;
  if (!inGUI) return paramErr;
  const UInt32 id = mNextGUIID;
  try {
    // Appending keeps the IDs ascending, which the binary search in ForEachEntry needs. The same
    // GUI registered twice gets two entries and hears each message twice.
    mRegistry->push_back(Entry{id, inGUI});
  } catch (const std::bad_alloc&) {
    return static_cast<OSErr>(err_NilPointer);
  }
  // Advanced only after the entry is stored, so a failed registration uses up no ID.
  ++mNextGUIID;
  if (outID) *outID = id;
  return 0;
}

SInt16 CManager::UnregisterGUI(UInt32 inID) {
  if (!mRegistry) return kManagerNoRegistry;
  if (mRegistry->empty()) return kManagerNoGUIRegistered;
  const auto found =
      std::find_if(mRegistry->begin(), mRegistry->end(), [inID](const Entry& entry) { return entry.id == inID; });
  if (found == mRegistry->end()) return kManagerGUINotRegistered;
  mRegistry->erase(found);
  return 0;
}

Boolean CManager::IsValidID(UInt32 inID) const {
  // 0 stands for no particular sender and is accepted even without a registry.
  if (inID == 0) return true;
  if (!mRegistry) return false;
  return std::any_of(mRegistry->begin(), mRegistry->end(), [inID](const Entry& entry) { return entry.id == inID; });
}

SInt16 CManager::DoCommandSelf(SInt32, void*) { return 0; }

namespace {

// The operation's boundary: a thrown code becomes the 16-bit result (Code16: never success).
template <class Fn>
SInt16 RunCommand(Fn&& fn) {
  try {
    return fn();
  } catch (const LException& error) {
    return Code16(error.GetErrorCode());
  } catch (const std::bad_alloc&) {
    return static_cast<OSErr>(err_NilPointer);
  }
}

}  // namespace

SInt16 CManager::DoCommand(SInt32 inCommand, void* ioParam) {
  const SInt16 result = RunCommand([&] { return DoCommandSelf(inCommand, ioParam); });
  // Broadcast only after the operation has finished, to every registered GUI.
  if (NotifiesGUIs(result)) BroadcastMessageToGUI(inCommand, ioParam, 0, true);
  return result;
}

SInt16 CManager::DoCommand(UInt32 inSenderID, SInt32 inCommand, void* ioParam, Boolean inNotify,
                           Boolean inIncludeSender) {
  // An unknown sender is refused before the command runs, so nothing has changed when this code
  // comes back.
  if (!IsValidID(inSenderID)) return kManagerSenderNotRegistered;
  const SInt16 result = RunCommand([&] { return DoCommandSelf(inCommand, ioParam); });
  if (inNotify && NotifiesGUIs(result)) BroadcastMessageToGUI(inCommand, ioParam, inSenderID, inIncludeSender);
  return result;
}

SInt16 CManager::BroadcastMessageToGUI(SInt32 inMessage, void* ioParam, UInt32 inSenderID, Boolean inIncludeSender) {
  ForEachEntry([&](const Entry& entry) {
    if (!inIncludeSender && entry.id == inSenderID) return;
    entry.gui->ListenFromManager(inMessage, ioParam);
  });
  return 0;
}
