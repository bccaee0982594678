// A named frame position in a sound: the playback and edit positions, the two loop points, the user's
// generic markers, the boundaries of regions and the CD points of the PlayList.
//
// Markers are shared: views hold references to draw and drag them, but only the marker's owner (a marker
// manager or a region) may change it. Every setter takes the caller's key: it must be the owner, or null
// while the marker has no owner. Every accepted change, also one that stores the old value again, is
// broadcast as message 27483 with the marker as the parameter, so that its panes redraw.
#pragma once

#include <cstdint>

#include "Core/Objects/CController.h"
#include "Core/Objects/CReferenceable.h"
#include "Core/Objects/CSecurable.h"
#include "Core/Streams/CStreamUser.h"
#include "System/MacTypes.h"

// Marker types.
enum : UInt32 {
  kMarkerPlayback = 1,
  kMarkerEdit = 2,
  kMarkerLoopStart = 3,
  kMarkerLoopEnd = 4,
  kMarkerGeneric = 5,
  kMarkerRegionStart = 6,
  kMarkerRegionEnd = 7,
  kMarkerCDIndex = 8,
  kMarkerCDPause = 9,
  kMarkerCDSubIndex = 10,
  kMarkerUnspecified = 11
};

enum : SInt16 {
  kMarkerPlaybackNotFixable = -13997,  // the playback position can never be fixed
  kMarkerIsFixed = -13998,             // a fixed marker cannot be moved
  kMarkerWrongKey = -13999,            // the key is not the marker's owner
  kMarkerBadChannel = -14000           // a channel code above 2
};

enum : SInt32 { kMarkerChangedMessage = 27483 };

class CAudioMarker;

// Payload records of the marker commands (the manager fills the marker field).
struct MarkerPositionParams {
  SInt32 markerID;
  UInt32 channelCode;            // 0, 1 or 2
  UInt32 position;               // frame
  const unsigned char* name;     // Str255, or null for the default name
  CAudioMarker* marker;          // out
};

struct MarkerNameParams {
  SInt32 markerID;
  const unsigned char* name;     // Str255
  CAudioMarker* marker;          // out
};

struct MarkerStatusParams {
  UInt32 markerKind;             // 1 playback, 2 edit, 3 loop start, 4 loop end, 5 generic by ID
  SInt32 markerID;               // kind 5 only
  UInt8 flag;                    // the new fixed or selected state
  CAudioMarker* marker;          // out: the marker found, null when none
};

struct MarkerReferenceParams {
  CAudioMarker* source;          // the marker to copy
  CAudioMarker* marker;          // out: the copy added
};

class CAudioMarker : public CReferenceable, public CSecurable, public CStreamUser, public CController {
public:
  // "Unknown Marker", type 11, ID 0, active, not fixed, not selected, channel 2, frame 0.
  CAudioMarker();
  // Stores the values as given (the channel code is not checked here); a null name takes the type's
  // default name.
  CAudioMarker(UInt32 inType, UInt32 inPosition, SInt32 inID, UInt32 inChannelCode, const unsigned char* inName,
               UInt8 inActive, UInt8 inFixed, UInt8 inSelected);
  // Every field; the copy has no owner, no receivers and one reference.
  CAudioMarker(const CAudioMarker& inOther);
  CAudioMarker& operator=(const CAudioMarker&) = delete;
  ~CAudioMarker() override;

  // The name a marker of the type takes when it is built without one.
  static const unsigned char* GetDefaultName(UInt32 inType);

  virtual const unsigned char* GetMarkerName() const;
  virtual UInt32 GetMarkerType() const;
  virtual SInt32 GetMarkerID() const;
  virtual UInt8 IsActive() const;
  virtual UInt8 IsFixed() const;
  virtual UInt8 IsSelected() const;
  virtual UInt32 GetChannelCode() const;
  virtual UInt32 GetPosition() const;

  // Each: -13999 for a wrong key, then the setter's own refusal, else stores, broadcasts 27483 and
  // returns 0. A null name sets the type's default name.
  virtual SInt16 SetMarkerName(const unsigned char* inName, void* inKey);
  virtual SInt16 SetMarkerType(UInt32 inType, void* inKey);
  virtual SInt16 SetMarkerID(SInt32 inID, void* inKey);
  virtual SInt16 SetActive(UInt8 inFlag, void* inKey);
  virtual SInt16 SetFixed(UInt8 inFlag, void* inKey);         // -13997 for the playback position
  virtual SInt16 SetSelected(UInt8 inFlag, void* inKey);
  virtual SInt16 SetChannelCode(UInt32 inCode, void* inKey);  // -14000 above 2
  virtual SInt16 SetPosition(UInt32 inFrame, void* inKey);    // -13998 for a fixed marker moved

  // Counts every marker's position set (a marker made, moved or read from a stream), over all markers:
  // a view that keeps markers' positions read at one count may trust them while the count stays.
  static std::uint64_t PositionChanges();

  // The record (24 + name length bytes): version 1.0 (float), name (Str255), type, ID, active, fixed,
  // selected, channel code, position. Reading throws 2416 for another version before reading on, checks
  // no key and broadcasts nothing; a channel code above 2 is taken as 2; a record cut short changes
  // nothing and throws the stream's code.
  SInt16 ReadFromStream(CXStream* inStream, UInt32* outByteCount) override;
  SInt16 WriteToStream(CXStream* inStream, UInt32* outByteCount) override;

  float GetVersion() const { return mVersion; }

private:
  // The key check of every setter (with its developer note on refusal).
  bool AcceptsKey(void* inKey, const char* inOperation) const;
  void Changed();

  Str255 mName;
  UInt32 mType = kMarkerUnspecified;
  SInt32 mID = 0;
  UInt8 mActive = 1;
  UInt8 mFixed = 0;
  UInt8 mSelected = 0;
  UInt32 mChannelCode = 2;
  UInt32 mPosition = 0;
  float mVersion = 1.0f;
};
