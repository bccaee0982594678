/*
 * Creates Apple events addressed to this program and either sends them or logs their class and ID
 * in a list that lives until exit; errors from creating and sending are thrown.
 */
#include "ClassLib/AppleEvents/UAppleEventsMgr.h"

#include "ClassLib/LException.h"

namespace {

std::vector<UAppleEventsMgr::RecordedEvent>& Recorded() {
  static std::vector<UAppleEventsMgr::RecordedEvent> events;
  return events;
}

}  // namespace

void UAppleEventsMgr::MakeAppleEvent(AEEventClass inClass, AEEventID inID, AppleEvent& outEvent) {
  ThrowIfOSErr_(AECreateAppleEvent(inClass, inID, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &outEvent));
}

void UAppleEventsMgr::SendAppleEvent(AppleEvent& inEvent, Boolean inExecute) {
  if (!inExecute) {
    // Zeroed first, so an attribute that cannot be read is recorded as 0.
    RecordedEvent recorded{};
    AEGetAttributePtr(&inEvent, keyEventClassAttr, typeType, nullptr, &recorded.eventClass,
                      sizeof(recorded.eventClass), nullptr);
    AEGetAttributePtr(&inEvent, keyEventIDAttr, typeType, nullptr, &recorded.eventID, sizeof(recorded.eventID),
                      nullptr);
    Recorded().push_back(recorded);
    return;
  }
  ThrowIfOSErr_(AESend(&inEvent, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr));
}

// This is a reference to the live list: later recordings or a clear change what the caller sees.
const std::vector<UAppleEventsMgr::RecordedEvent>& UAppleEventsMgr::GetRecordedEvents() { return Recorded(); }

void UAppleEventsMgr::ClearRecordedEvents() { Recorded().clear(); }
