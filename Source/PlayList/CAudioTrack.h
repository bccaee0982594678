// An ordered collection of items with an insertion point: the base of the PlayList and of the Batch
// Processor's list of files. The insertion ID is a position in the owner's item order (from 1; the item
// count + 1 is after the last) where the owner adds a new item; this class only stores and steps it.
//
// Commands (answer 0, and every GUI hears them): 148 long*: the insertion ID (null does nothing), 149
// one later while it is not above the item count, 150 one earlier while above 0. Other numbers go to
// the transport.
#pragma once

#include "PlayList/CAudioBufferUser.h"

enum : SInt32 {
  kTrackCmd_SetInsertionID = 148,
  kTrackCmd_NextInsertionID = 149,
  kTrackCmd_PrevInsertionID = 150
};

class CAudioTrack : public CAudioBufferUser {
public:
  CAudioTrack() = default;
  ~CAudioTrack() override = default;

  virtual UInt32 GetTracksCount() = 0;
  virtual SInt32 GetInsertionID() const { return mInsertionID; }
  virtual void SetInsertionID(SInt32 inID) { mInsertionID = inID; }

  using CTransportUser::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

private:
  SInt32 mInsertionID = 0;
};
