#include "Core/Progress/CTimePollReceiver.h"

CTimePollReceiver::~CTimePollReceiver() = default;

SInt16 CTimePollReceiver::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kTimePollMessage:
      DoTimePoll(static_cast<EventRecord*>(ioParam));
      break;
    case kUpdateGrafPortMessage:
      DoUpdateGrafPort(static_cast<EventRecord*>(ioParam));
      break;
    default:
      break;
  }
  return 0;
}

void CTimePollReceiver::DoTimePoll(EventRecord*) {}

void CTimePollReceiver::DoUpdateGrafPort(EventRecord*) {}
