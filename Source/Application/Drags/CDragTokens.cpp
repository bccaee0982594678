/*
 * Keeps a process-wide map from serial numbers to dragged objects and sends the serials over a
 * drag as small tokens. A drag task calls Register, puts the token on the drag with AddToDrag and
 * calls Revoke when it ends. A drop target calls Find, which reads the token back and looks up its
 * serial.
 */
#include "Application/Drags/CDragTokens.h"

#include <unistd.h>

#include <map>
#include <utility>

#include "AudioFiles/CAudioFileFactory.h"

namespace {

std::map<UInt32, CDragTokens::Entry>& Registry() {
  static std::map<UInt32, CDragTokens::Entry> sEntries;
  return sEntries;
}

UInt32 ThisProcess() { return static_cast<UInt32>(::getpid()); }

// The next serial not in use (never 0).
UInt32 NextSerial() {
  static UInt32 sLast = 0;
  // After 0xFFFFFFFF the counter wraps to 0, which means no object and is skipped, as is a serial
  // still registered.
  do {
    ++sLast;
  } while (sLast == 0 || Registry().count(sLast) != 0);
  return sLast;
}

}  // namespace

DragObjectToken CDragTokens::Register(FlavorType inFlavor, void* inObject, std::vector<UInt32> inIDs) {
  const DragObjectToken token{ThisProcess(), NextSerial()};
  Registry()[token.serial] = Entry{inFlavor, inObject, std::move(inIDs)};
  return token;
}

void CDragTokens::Revoke(const DragObjectToken& inToken) {
  if (inToken.process == ThisProcess()) Registry().erase(inToken.serial);
}

DragObjectToken CDragTokens::NullToken() { return DragObjectToken{ThisProcess(), 0}; }

const CDragTokens::Entry* CDragTokens::Find(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor) {
  DragObjectToken token;
  Size size = 0;
  // The size is checked before the read, so that data of another length is not taken for a token,
  // and again afterwards, because GetFlavorData sets it to what was delivered.
  if (GetFlavorDataSize(inDrag, inItem, inFlavor, &size) != noErr || size != Size{sizeof(token)}) return nullptr;
  if (GetFlavorData(inDrag, inItem, inFlavor, &token, &size, 0) != noErr || size != Size{sizeof(token)})
    return nullptr;
  if (token.process != ThisProcess() || token.serial == 0) return nullptr;
  const auto found = Registry().find(token.serial);
  if (found == Registry().end() || found->second.flavor != inFlavor) return nullptr;
  // Map entries do not move, so the pointer holds while other tokens come and go, until this one
  // is revoked.
  return &found->second;
}

OSErr CDragTokens::AddToDrag(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor, const DragObjectToken& inToken) {
  return AddDragItemFlavor(inDrag, inItem, inFlavor, &inToken, sizeof(inToken), 0);
}

void CDragTokens::AddFilePromise(DragRef inDrag, DragItemRef inItem, OSType inFileType, FlavorType inPromised) {
  const PromiseHFSFlavor promise{inFileType, CAudioFileFactory::kProgramCreator, kPromisedFileFinderFlags,
                                 inPromised};
  AddDragItemFlavor(inDrag, inItem, flavorTypePromiseHFS, &promise, sizeof(promise), 0);
  AddDragItemFlavor(inDrag, inItem, inPromised, nullptr, 0, 0);
}
