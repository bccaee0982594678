// One file of the Batch Processor's list: a range of one audio file (the whole file, or the selection it
// was made with, on one channel or on all), the player of the open document that holds the file (its
// file owner, referenced while the item lives) and which channels it covers (0 left, 1 right, 2 all).
// It is a track item, so it carries a name, an ID, a range and a selected flag of its own.
//
// Threads: the main thread.
#pragma once

#include "Files/Files.h"
#include "PlayList/CAudioTrackItem.h"
#include "System/MacTypes.h"

class CAudioFilePlayer;
class CAudioSelection;

class CBatchProcessorItem : public CAudioTrackItem {
public:
  CBatchProcessorItem() = default;
  // The owner's reference goes first, then the player's file.
  ~CBatchProcessorItem() override;

  // "nilP" for a null file; the track item's failure is returned. Without a selection the item covers
  // the whole file on all channels and follows its length; with one, that range and its channel.
  virtual SInt16 Initialize(FSRef* inFile, CAudioSelection* inSelection, CAudioFilePlayer* inOwner, UInt32 inEffectSlots,
                            UInt32 inBufferFrames);
  virtual SInt16 Initialize(FSRef* inFile, CAudioFilePlayer* inOwner, UInt32 inEffectSlots, UInt32 inBufferFrames);
  using CAudioTrackItem::Initialize;

  virtual Boolean IsUsingAllTheFile() const { return mUseAllTheFile != 0; }
  virtual void SetUseAllTheFile(UInt8 inFlag) { mUseAllTheFile = inFlag != 0 ? 1 : 0; }
  virtual CAudioFilePlayer* GetFileOwner() const { return mFileOwner; }
  // The previous owner released, the new one referenced (none for null); 0.
  virtual SInt16 SetFileOwner(CAudioFilePlayer* inOwner);
  virtual SInt32 GetChannelCode() const { return mChannelCode; }
  // The range brought into line with the owner's frame count: a whole-file item covers it all, another
  // keeps its start and end cut to the count. "nilP" without an owner.
  virtual SInt16 ResyncWFileOwner();

private:
  UInt8 mUseAllTheFile = 1;
  CAudioFilePlayer* mFileOwner = nullptr;
  SInt32 mChannelCode = 2;
};
