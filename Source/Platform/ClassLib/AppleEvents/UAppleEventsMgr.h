// Events the program sends to itself: made addressed to the program, and sent either to be executed at
// once (the handlers run inside the call) or only recorded (kept in the record of sent events, which a
// script recorder would read; nothing runs).
#pragma once

#include <vector>

#include "ClassLib/AppleEvents/AEObjectModel.h"

class UAppleEventsMgr {
public:
  UAppleEventsMgr() = delete;

  // A new event of the class and ID to the program itself (the caller disposes it); errors thrown.
  static void MakeAppleEvent(AEEventClass inClass, AEEventID inID, AppleEvent& outEvent);
  // Executed: the handler's error is thrown. Recorded: the event's class and ID are added to the record.
  static void SendAppleEvent(AppleEvent& inEvent, Boolean inExecute = true);

  struct RecordedEvent {
    AEEventClass eventClass;
    AEEventID eventID;
  };
  static const std::vector<RecordedEvent>& GetRecordedEvents();
  static void ClearRecordedEvents();
};
