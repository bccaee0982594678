// The director of the object model: it installs one Toolbox handler for each event of the program's table
// and hands every such event, by its number, to the object it is for: the document its direct object
// names, else the tell target, else the default model (the application). A failure thrown by the object is
// the event's result; an event no object handles answers -1708. One director at a time.
#pragma once

#include "ClassLib/AppleEvents/LModelObject.h"

class LModelDirector {
public:
  // Makes the model the default one and installs the handlers (their errors are kept, see GetStatus).
  explicit LModelDirector(LModelObject* inDefaultModel);
  // Removes the handlers.
  ~LModelDirector();
  LModelDirector(const LModelDirector&) = delete;
  LModelDirector& operator=(const LModelDirector&) = delete;

  OSErr GetStatus() const { return mStatus; }

  // The number of an event of the table; 0 for any other.
  static SInt32 GetEventNumber(AEEventClass inClass, AEEventID inID);

private:
  static OSErr HandleEvent(const AppleEvent* inEvent, AppleEvent* outReply, void* inRefcon);

  OSErr mStatus = noErr;
};
