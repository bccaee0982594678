// Apple-event dispatch: the handler table by (class, ID), sending to the program itself, and the quit
// event the application's 'quit' command becomes.
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "System/TextFolding.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBInternal.h"

namespace {

// Keeps a process-wide table of Apple event handlers and runs them synchronously, as the program
// is the only process an event can reach. Sending reads the class and ID from the event, picks the
// best matching table entry and calls its handler on the caller's stack, whose result becomes the
// result of the send. The launch functions turn paths into an open-documents event, or another
// core event when no path is usable, and the quit function falls back to ending the application
// loop. Nothing here locks the table.
struct HandlerEntry {
  AEEventClass eventClass;
  AEEventID eventID;
  AEEventHandlerUPP handler;
  void* refcon;
};

std::vector<HandlerEntry>& HandlerTable() {
  // Allocated once and never deleted, so the table can still be used while static objects are
  // being destroyed at exit.
  static auto* sTable = new std::vector<HandlerEntry>;
  return *sTable;
}

// The handler for the event: an exact entry first, then one of the class for any ID, then any class.
const HandlerEntry* FindHandler(AEEventClass inClass, AEEventID inID) {
  const HandlerEntry* best = nullptr;
  int bestRank = 0;
  for (const HandlerEntry& entry : HandlerTable()) {
    const bool classMatches = entry.eventClass == inClass || entry.eventClass == typeWildCard;
    const bool idMatches = entry.eventID == inID || entry.eventID == typeWildCard;
    if (!classMatches || !idMatches) continue;
    // Exact class and ID rank 4, exact class with any ID 3, any class with the exact ID 2, both
    // wild 1. The added 1 lets a fully wild entry beat the starting rank of 0.
    const int rank = (entry.eventClass == inClass ? 2 : 0) + (entry.eventID == inID ? 1 : 0) + 1;
    if (rank > bestRank) {
      best = &entry;
      bestRank = rank;
    }
  }
  return best;
}

// True when the event has no address, or has a process serial number of exactly {0,
// kCurrentProcess}. An address of another type counts as another process, even if it would lead
// back here.
bool AddressesSelf(const AppleEvent* inEvent) {
  AEDesc address{};
  if (AEGetParamDesc(inEvent, keyAddressAttr, typeWildCard, &address) != noErr) return true;  // no target: self
  bool self = false;
  if (address.descriptorType == typeProcessSerialNumber &&
      AEGetDescDataSize(&address) == static_cast<Size>(sizeof(ProcessSerialNumber))) {
    ProcessSerialNumber psn{};
    AEGetDescData(&address, &psn, sizeof(psn));
    self = psn.highLongOfPSN == 0 && psn.lowLongOfPSN == kCurrentProcess;
  }
  AEDisposeDesc(&address);
  return self;
}

}  // namespace

OSErr AEInstallEventHandler(AEEventClass inClass, AEEventID inID, AEEventHandlerUPP inHandler, void* inRefcon,
                            Boolean) {
  if (inHandler == nullptr) return paramErr;
  // An existing pair is overwritten in place, which keeps each (class, ID) pair unique; removal
  // and lookup rely on this when they stop at the first match.
  for (HandlerEntry& entry : HandlerTable()) {
    if (entry.eventClass == inClass && entry.eventID == inID) {
      entry.handler = inHandler;
      entry.refcon = inRefcon;
      return noErr;
    }
  }
  try {
    HandlerTable().push_back(HandlerEntry{inClass, inID, inHandler, inRefcon});
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSErr AERemoveEventHandler(AEEventClass inClass, AEEventID inID, AEEventHandlerUPP inHandler, Boolean) {
  auto& table = HandlerTable();
  for (auto it = table.begin(); it != table.end(); ++it) {
    // A null handler removes whatever is installed for the pair; a non-null one must be the
    // installed handler, or the entry stays and errAEHandlerNotFound is returned.
    if (it->eventClass == inClass && it->eventID == inID && (inHandler == nullptr || it->handler == inHandler)) {
      table.erase(it);
      return noErr;
    }
  }
  return errAEHandlerNotFound;
}

// Matches the literal pair only, without the wildcard fallback of dispatch. On a miss the handler
// comes back null, but outRefcon is left untouched.
OSErr AEGetEventHandler(AEEventClass inClass, AEEventID inID, AEEventHandlerUPP* outHandler, void** outRefcon,
                        Boolean) {
  if (outHandler != nullptr) *outHandler = nullptr;
  for (const HandlerEntry& entry : HandlerTable()) {
    if (entry.eventClass == inClass && entry.eventID == inID) {
      if (outHandler != nullptr) *outHandler = entry.handler;
      if (outRefcon != nullptr) *outRefcon = entry.refcon;
      return noErr;
    }
  }
  return errAEHandlerNotFound;
}

OSErr TBDispatchAppleEvent(const AppleEvent* inEvent) {
  return AESend(inEvent, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
}

OSErr AESend(const AppleEvent* inEvent, AppleEvent* outReply, AESendMode inSendMode, AESendPriority, SInt32,
             AEIdleUPP, AEFilterUPP) {
  // Done before any check, so the early error returns leave the caller an initialised descriptor.
  if (outReply != nullptr) AEInitializeDesc(outReply);
  if (inEvent == nullptr || inEvent->descriptorType != typeAppleEvent) return paramErr;
  if (!AddressesSelf(inEvent)) return paramErr;  // there are no other processes to address
  AEEventClass eventClass = 0;
  AEEventID eventID = 0;
  if (AEGetAttributePtr(inEvent, keyEventClassAttr, typeType, nullptr, &eventClass, sizeof(eventClass), nullptr) !=
          noErr ||
      AEGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &eventID, sizeof(eventID), nullptr) != noErr) {
    return paramErr;
  }
  const HandlerEntry* found = FindHandler(eventClass, eventID);
  if (found == nullptr) return errAEEventNotHandled;
  const HandlerEntry entry = *found;  // the handler may change the table
  AppleEvent reply{};
  // kAEWaitReply shares its bits with the other reply modes, so the whole mask is compared; a test
  // for any common bit would also accept kAENoReply.
  const bool wantsReply = outReply != nullptr && (inSendMode & kAEWaitReply) == kAEWaitReply;
  if (wantsReply) {
    if (OSErr err = AECreateDesc(typeAERecord, nullptr, 0, &reply); err != noErr) return err;
  }
  const OSErr result = entry.handler(inEvent, wantsReply ? &reply : nullptr, entry.refcon);
  // The reply passes to the caller even when the handler returned an error, and the caller then
  // has to dispose of it.
  if (wantsReply) {
    *outReply = reply;
  }
  return result;
}

void TBRemoveAppleEventHandlers() { HandlerTable().clear(); }

namespace {

// A path as a line of stderr: bytes outside printable ASCII as \xNN, so that no name can drive the terminal.
std::string Printable(const std::string& inPath) {
  std::string text;
  for (unsigned char c : inPath) {
    // The backslash is escaped too, as \x5C, so an escape in the output cannot be confused with
    // the same characters in a name.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
      text += escaped;
    }
  }
  return text;
}

}  // namespace

OSErr TBMakeLaunchEvent(const std::vector<std::string>& inPaths, AEEventID inNoPathsID, AppleEvent* outEvent) {
  if (outEvent == nullptr) return paramErr;
  AEInitializeDesc(outEvent);
  AEDescList documents{};
  if (OSErr err = AECreateList(nullptr, 0, false, &documents); err != noErr) return err;
  for (const std::string& path : inPaths) {
    FSRef ref{};
    const auto* bytes = reinterpret_cast<const UInt8*>(path.c_str());
    // A length mismatch means an embedded NUL, at which the C string given to FSPathMakeRef would
    // end, naming a different file.
    if (path.empty() || path.size() != std::char_traits<char>::length(path.c_str()) ||
        !platform::system::IsValidUTF8(bytes, static_cast<UInt32>(path.size()))) {
      std::fprintf(stderr, "Not opened, the name is not UTF-8: %s\n", Printable(path).c_str());
      continue;
    }
    // A file that is not there goes as its URL, for the application to tell the user.
    const bool found = FSPathMakeRef(bytes, &ref, nullptr) == noErr;
    if (!found) std::fprintf(stderr, "Not opened, there is no such file: %s\n", Printable(path).c_str());
    std::error_code error;
    const std::string where = found ? path : std::filesystem::absolute(path, error).string();
    const OSErr err = found ? AEPutPtr(&documents, 0, typeFSRef, &ref, sizeof(ref))
                            : AEPutPtr(&documents, 0, typeFileURL, where.data(), static_cast<Size>(where.size()));
    if (err != noErr) {
      AEDisposeDesc(&documents);
      return err;
    }
  }
  SInt32 count = 0;
  AECountItems(&documents, &count);
  // Reached with an empty list or when every path was skipped; an ID of 0 means there is then no
  // event to make.
  if (count == 0 && inNoPathsID == 0) {
    AEDisposeDesc(&documents);
    return errAEDescNotFound;
  }
  OSErr err = AECreateAppleEvent(kCoreEventClass, count > 0 ? kAEOpenDocuments : inNoPathsID, nullptr,
                                 kAutoGenerateReturnID, kAnyTransactionID, outEvent);
  if (err == noErr && count > 0) err = AEPutParamDesc(outEvent, keyDirectObject, &documents);
  if (err != noErr) AEDisposeDesc(outEvent);
  AEDisposeDesc(&documents);
  return err;
}

OSErr TBDeliverLaunchEvent(const std::vector<std::string>& inPaths, AEEventID inNoPathsID) {
  AppleEvent event{};
  OSErr err = TBMakeLaunchEvent(inPaths, inNoPathsID, &event);
  if (err == noErr) err = TBDispatchAppleEvent(&event);
  // Runs after a failure as well, since event starts out zeroed.
  AEDisposeDesc(&event);
  return err;
}

namespace platform::toolbox {

void QuitThroughAppleEvent() {
  AppleEvent quit{};
  if (AECreateAppleEvent(kCoreEventClass, kAEQuitApplication, nullptr, kAutoGenerateReturnID, kAnyTransactionID,
                         &quit) != noErr) {
    QuitApplicationEventLoop();
    return;
  }
  const OSErr result = TBDispatchAppleEvent(&quit);
  AEDisposeDesc(&quit);
  // Only an unhandled quit ends the loop here. Any other result, such as a handler's refusal,
  // leaves the decision with the application.
  if (result == errAEEventNotHandled) QuitApplicationEventLoop();
}

}  // namespace platform::toolbox
