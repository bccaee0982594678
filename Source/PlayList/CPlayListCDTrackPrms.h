// One CD track of the PlayList: where its pause begins (the pause marker, type 9) and where the track
// starts (the index marker, type 8), its length after the start, and the disc's data of the track: ISRC,
// copy-protection and pre-emphasis flags, title and comment; its selection, whether its pause follows its
// region (auto mode) and the region it belongs to (owner ID, 0 none).
//
// Every record made, copies included, takes the next ID of one program-wide counter; a record read back
// keeps its stored ID and raises the counter past it, so that later records never repeat an ID in use.
// The record's markers have no owner: the record moves them with a null key.
//
// Stream form (big-endian): ID, length, ISRC (Str255), copy-protected, pre-emphasis, selected, auto mode,
// owner ID, title and comment (Str255, the program's 8-bit text), then the two markers' own records
// (version 1.0). A title or comment the 8-bit text cannot hold (past 255 bytes) fails the write with
// "asrt" before a byte is written; an ISRC read back that is not a valid 12-character code is dropped.
#pragma once

#include <memory>

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

class CAudioMarker;
class CXStream;
class CXString;

class CPlayListCDTrackPrms {
public:
  CPlayListCDTrackPrms(UInt32 inStart, UInt32 inPause, UInt32 inLength, CFStringRef inTitle, SInt32 inOwnerID,
                       ConstStr255Param inISRC, UInt8 inCopyProtected, UInt8 inEmphasis, CFStringRef inComment);
  // The defaults, then (with a source) its values but its ID.
  explicit CPlayListCDTrackPrms(const CPlayListCDTrackPrms* inSource);
  CPlayListCDTrackPrms(const CPlayListCDTrackPrms&) = delete;
  CPlayListCDTrackPrms& operator=(const CPlayListCDTrackPrms&) = delete;
  virtual ~CPlayListCDTrackPrms();

  // The ID the next record takes; raising the counter past an ID kept elsewhere (undo, a record).
  static SInt32 GetNextCDTrackID();
  static void RaiseCDTrackIDCounterPast(SInt32 inID);

  virtual CAudioMarker* GetCDTrackStartMarker() const { return mStartMarker; }
  virtual CAudioMarker* GetCDTrackPauseMarker() const { return mPauseMarker; }
  virtual UInt32 GetCDTrackStart() const;
  virtual UInt32 GetCDTrackPause() const;  // start - from, 0 when the from lies after the start
  virtual UInt32 GetCDTrackLength() const { return mLength; }
  virtual SInt32 GetCDTrackItemID() const { return mID; }
  virtual UInt32 GetCDTrackFrom() const;
  virtual UInt32 GetCDTrackTo() const;  // start + length, held to the frame axis
  virtual ConstStr255Param GetCDTrackISRCCode() const { return mISRC; }
  virtual Boolean IsCDTrackCopyProtected() const { return mCopyProtected != 0; }
  virtual Boolean HasCDTrackEmphasis() const { return mEmphasis != 0; }
  // A new copy the caller releases; null when none can be made.
  virtual CFStringRef GetCDTrackTitle() const;
  virtual CFStringRef GetCDTrackComment() const;
  virtual Boolean GetPauseAutoModeOn() const { return mPauseAutoMode != 0; }
  virtual Boolean IsItemSelected() const { return mSelected != 0; }
  virtual void SetItemSelected(Boolean inSelected) { mSelected = inSelected ? 1 : 0; }

  // The pause moves with the start and is cut to it ("nilP" without markers; a marker's refusal passes).
  virtual SInt16 SetCDTrackStart(UInt32 inStart);
  // The pause marker at start - min(start, pause) (-10245 without markers).
  virtual SInt16 SetCDTrackPause(UInt32 inPause);
  virtual SInt16 SetCDTrackLength(UInt32 inLength);
  virtual SInt16 SetCDTrackISRCCode(ConstStr255Param inCode);  // stored as given; null clears
  virtual SInt16 SetCDTrackCopyProtected(UInt8 inFlag);
  virtual SInt16 SetCDTrackEmphasis(UInt8 inFlag);
  virtual SInt16 SetCDTrackTitle(CFStringRef inTitle);    // 2397 for null
  virtual SInt16 SetCDTrackComment(CFStringRef inComment);  // 2397 for null
  virtual SInt16 SetPauseAutoModeOn(UInt8 inOn);
  virtual SInt16 SetOwnerID(SInt32 inOwnerID);
  virtual SInt32 GetOwnerID() const { return mOwnerID; }

  virtual SInt16 ReadInternalDataFromStream(CXStream* inStream);
  virtual SInt16 WriteInternalDataToStream(CXStream* inStream);

private:
  void MakeMarkers();

  CAudioMarker* mStartMarker = nullptr;
  CAudioMarker* mPauseMarker = nullptr;
  SInt32 mID = 0;
  UInt32 mLength = 0;
  Str255 mISRC{};
  UInt8 mCopyProtected = 1;
  UInt8 mEmphasis = 0;
  std::unique_ptr<CXString> mTitle;
  std::unique_ptr<CXString> mComment;
  UInt8 mSelected = 0;
  UInt8 mPauseAutoMode = 1;
  SInt32 mOwnerID = 0;
};
