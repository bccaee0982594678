/*
 * Turns three commands into changes of the insertion ID and passes the others to the transport.
 */
#include "PlayList/CAudioTrack.h"

SInt16 CAudioTrack::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kTrackCmd_SetInsertionID:
      if (ioParam) SetInsertionID(*static_cast<SInt32*>(ioParam));
      return 0;
    case kTrackCmd_NextInsertionID:
      // With 5 items the ID steps from 5 to 6 and stops.
      if (static_cast<UInt32>(GetInsertionID()) <= GetTracksCount()) SetInsertionID(GetInsertionID() + 1);
      return 0;
    case kTrackCmd_PrevInsertionID:
      if (GetInsertionID() > 0) SetInsertionID(GetInsertionID() - 1);
      return 0;
    default:
      return CTransportUser::DoCommandSelf(inCommand, ioParam);
  }
}
