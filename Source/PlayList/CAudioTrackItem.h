// A file player that plays one frame range of one audio file: the base of a PlayList region and of a
// Batch Processor file. It carries an ID, a name ("Untitled" at first), a comment, the range (start frame
// and length in the file; start + length never passes the file's frame count) and a selected flag.
// The fade operations are placeholders here (2394, or a neutral value): the region implements them.
//
// Item IDs come from one counter shared by every item of every kind: 1 when the program starts, each
// constructed item takes the next. An ID set from outside (a project record read, a region's forced ID)
// raises the counter past it, so that later items never repeat an ID in use.
//
// Commands (a null parameter does nothing and answers 0): 189 CFString the name, 190 CFString the
// comment (both answer 0), 191 CAudioTrackItemFadePrms* a fade, 192 its length, 193 its curve, 194
// UInt32* the length, 195 UInt32[2] start and length, 196 / 197 SInt32* trim the start / the end (the
// frames moved written back), 198 UInt32* a fade reset; other numbers go to the file player.
//
// Project record: the player's record, the name (a length byte and at most 255 bytes of the program's
// text encoding; a longer name fails with "asrt" after the player's part), the ID (SInt32), start and length
// (UInt32), the selected flag (one byte). The comment is not stored.
//
// Threads: the main thread. Initialize holds the item's lock while it changes the player; the base's
// range setters take no lock (a region's override does).
//
// The layout stamp: one process-wide count raised after every change of an item's range, of a PlayList
// entry's offset and of a PlayList's list of entries. A render that keeps the regions' spans of its own
// compares it once a buffer and takes them again when it moved (acquire: what changed before the raise is
// seen by the render that sees the raise).
#pragma once

#include <atomic>
#include <memory>

#include "AudioEngine/CAudioFilePlayer.h"
#include "CoreFoundation/CFString.h"
#include "Effects/DSP/CEnvelopeStage.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioTrackItemFadePrms;
class CXString;

enum : SInt32 {
  kItemCmd_SetName = 189,
  kItemCmd_SetComment = 190,
  kItemCmd_SetFade = 191,
  kItemCmd_SetFadeLength = 192,
  kItemCmd_SetFadeCurve = 193,
  kItemCmd_SetLength = 194,
  kItemCmd_SetLocation = 195,
  kItemCmd_TrimStart = 196,
  kItemCmd_TrimEnd = 197,
  kItemCmd_ResetFadeLength = 198
};

class CAudioTrackItem : public CAudioFilePlayer {
public:
  CAudioTrackItem();
  ~CAudioTrackItem() override;

  // The value the next item takes.
  static SInt32 GetNextItemID();

  // The layout stamp (see the top of the file); any thread.
  static UInt64 GetLayoutStamp() noexcept { return sLayoutStamp.load(std::memory_order_acquire); }
  static void NoteLayoutChanged() noexcept { sLayoutStamp.fetch_add(1, std::memory_order_acq_rel); }

  // Under the lock: "nilP" for a null file; the file opened for reading only (a regular file, else
  // 2397), the player set up with the slots and buffer frames, the item named after the file. A failure
  // disposes the player.
  virtual SInt16 Initialize(FSRef* inFile, UInt32 inEffectSlots, UInt32 inBufferFrames);

  // --- Fades (placeholders) ---
  virtual SInt16 GetItemFade(UInt32 inFadeID, CAudioTrackItemFadePrms* outFade);
  virtual UInt32 GetItemFadeLength(UInt32 inFadeID);
  virtual UInt32 GetItemFadeMaxLength(UInt32 inFadeID);
  virtual float GetItemFadeCurveExp(UInt32 inFadeID);

  // --- Identity and range ---
  // New strings the caller releases; null without the object.
  virtual CFStringRef GetAudioTrackItemName();
  virtual CFStringRef GetAudioTrackItemComment();
  // The texts held, with no reference of the caller's: valid until the item's next change of them.
  CFStringRef AudioTrackItemNameHeld() const;
  CFStringRef AudioTrackItemCommentHeld() const;
  virtual UInt32 GetAudioTrackItemLength() const { return mLength; }
  virtual SInt32 GetAudioTrackItemID() const { return mItemID; }
  virtual UInt32 GetAudioTrackItemStartFrame() const { return mStartFrame; }
  // Start + length through the virtual getters.
  virtual UInt32 GetAudioTrackItemEndFrame() const;
  virtual Boolean IsItemSelected() const { return mSelected != 0; }
  virtual void SetItemSelected(UInt8 inSelected) { mSelected = inSelected != 0 ? 1 : 0; }
  // -10245 for a null string.
  virtual SInt16 DoSetAudioTrackItemName(CFStringRef inName);
  virtual SInt16 DoSetAudioTrackItemComment(CFStringRef inComment);

  // "nilP" for null; the length, then the curve, through the virtual setters; the first failure.
  virtual SInt16 DoSetItemFade(CAudioTrackItemFadePrms* inFade);
  virtual SInt16 DoSetItemFadeLength(UInt32 inFadeID, UInt32 inLength);
  virtual SInt16 DoSetItemFadeCurveByExp(UInt32 inFadeID, float inExponent);
  virtual SInt16 DoSetItemFadeCurve(UInt32 inFadeID, EnvelopeFadePrms* inCurve);
  virtual SInt16 DoSetItemFadeControlPoint(UInt32 inFadeID, CEnvelopeStage::EnvFadeControlPointArray* inPoints);
  // Clamped to the file's end; the same length answers 0 without a change.
  virtual SInt16 DoSetItemLength(UInt32 inLength);
  // 2397 when start or start + length (summed without wrapping) passes the file's frame count.
  virtual SInt16 DoSetItemLocation(UInt32 inStart, UInt32 inLength);
  virtual SInt16 DoResetItemFadeLength(UInt32 inFadeID);
  // The start moves, the end stays (negative: earlier); the frames moved are written back.
  virtual SInt16 DoTrimItemStart(SInt32& ioFrames);
  // The end moves, the start stays (negative: shorter); the frames moved are written back.
  virtual SInt16 DoTrimItemEnd(SInt32& ioFrames);

  // Stops without returning to the start-play position, then goes to the start frame (command 135).
  using CAudioFilePlayer::DoStop;
  SInt16 DoStop() override;

  using CAudioFilePlayer::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

protected:
  // An ID from outside; the counter is raised past it.
  void SetAudioTrackItemID(SInt32 inID);
  // Range changes of the overrides.
  void StoreItemLocation(UInt32 inStart, UInt32 inLength) {
    mStartFrame = inStart;
    mLength = inLength;
    NoteLayoutChanged();
  }
  // Whether start + length fits the file.
  bool FitsFile(UInt64 inStart, UInt64 inLength);

private:
  static std::atomic<UInt64> sLayoutStamp;

  std::unique_ptr<CXString> mName;
  std::unique_ptr<CXString> mComment;
  SInt32 mItemID = 0;
  UInt32 mStartFrame = 0;
  UInt32 mLength = 0;
  UInt8 mSelected = 0;
};
