// A named span of a sound between two boundary markers that the region owns (types 6 and 7). The markers
// carry the start and end and the per-boundary fixed and selected states, so that the editor draws and
// drags them like any other marker. A region has one owner, its region manager, whose key every change
// must present.
#pragma once

#include "Core/Objects/CReferenceable.h"
#include "Core/Objects/CSecurable.h"
#include "Core/Streams/CStreamUser.h"
#include "System/MacTypes.h"

class CAudioMarker;
class CAudioRegion;

// The program-wide seed of region IDs: a region built new takes its low 16 bits and increments it.
extern UInt32 gCAudioRegionSeed;

enum : SInt16 {
  kRegionWrongKey = -14098,          // the key is not the region's owner
  kRegionEndBeforeStart = -14099,
  kRegionStartAfterEnd = -14100
};

// Payload records of the region commands.
struct AudioRegionParams {
  SInt16 regionID;
  UInt32 start;                  // frame
  UInt32 end;                    // frame
  const unsigned char* name;     // Str255, or null for the default name
  CAudioRegion* region;          // out for most commands, in for the insert command
};

struct AudioRegionValueParams {
  SInt16 regionID;
  UInt32 value;                  // the new play order
};

class CAudioRegion : public CReferenceable, public CSecurable, public CStreamUser {
public:
  // "Region", a new ID, both boundaries at 0.
  CAudioRegion();
  // The given name ("Region" for null), a new ID; an end before the start is moved to the start.
  CAudioRegion(UInt32 inStart, UInt32 inEnd, const unsigned char* inName);
  // Name, the same ID, selected, length fixed, play order and version; new boundary markers at the
  // source's start and end, neither fixed nor selected.
  CAudioRegion(const CAudioRegion& inOther);
  CAudioRegion& operator=(const CAudioRegion&) = delete;
  // Releases both boundary markers.
  ~CAudioRegion() override;

  virtual const unsigned char* GetRegionName() const;
  virtual SInt16 GetRegionID() const;
  virtual UInt8 IsSelected() const;
  virtual UInt8 IsStartSelected() const;
  virtual UInt8 IsEndSelected() const;
  virtual UInt8 IsLengthFixed() const;
  virtual UInt8 IsStartFixed() const;
  virtual UInt8 IsEndFixed() const;
  virtual UInt32 GetPlayOrder() const;
  // The boundary markers stay owned by the region.
  virtual CAudioMarker* GetRegionStartMarker() const;
  virtual UInt32 GetRegionStart() const;
  virtual CAudioMarker* GetRegionEndMarker() const;
  virtual UInt32 GetRegionEnd() const;
  virtual UInt32 GetRegionLength() const;
  virtual bool IsEmpty() const;
  // start <= frame <= end.
  virtual bool IsInside(UInt32 inFrame) const;

  // Each first checks the key (-14098, nothing changes).
  virtual SInt16 SetRegionName(const unsigned char* inName, void* inKey);  // null: "Region"
  // Deselecting also deselects both boundary markers.
  virtual SInt16 SetSelected(UInt8 inFlag, void* inKey);
  virtual SInt16 SetStartSelected(UInt8 inFlag, void* inKey);
  virtual SInt16 SetEndSelected(UInt8 inFlag, void* inKey);
  virtual SInt16 SetFixedLength(UInt8 inFlag, void* inKey);
  virtual SInt16 SetFixedStart(UInt8 inFlag, void* inKey);
  virtual SInt16 SetFixedEnd(UInt8 inFlag, void* inKey);
  virtual SInt16 SetPlayOrder(UInt32 inOrder, void* inKey);
  // 0 unchanged or moved, -13998 for a fixed start marker, -14100 beyond the end.
  virtual SInt16 SetRegionStart(UInt32 inFrame, void* inKey);
  // 0 unchanged or moved, -13998 for a fixed end marker, -14099 before the start.
  virtual SInt16 SetRegionEnd(UInt32 inFrame, void* inKey);
  // Moves both boundaries; a reversed span changes nothing (a developer note, result 0); a fixed start
  // stops the whole move. Callers compare the boundaries afterwards to see whether it moved.
  virtual SInt16 SetAudioRegion(UInt32 inStart, UInt32 inEnd, void* inKey);

  // The record (21 + name length bytes): version 1.0 (float), name (Str255), ID (2), selected (1),
  // length fixed (1), start (4), end (4), play order (4). Reading throws 2416 for another version before
  // reading on; the boundaries move with the region as key (a fixed boundary keeps its place); an end
  // that would lie before the start is taken as the start, so that a damaged record never yields a
  // reversed region. A record cut short changes nothing and throws the stream's code.
  SInt16 ReadFromStream(CXStream* inStream, UInt32* outByteCount) override;
  SInt16 WriteToStream(CXStream* inStream, UInt32* outByteCount) override;

  float GetVersion() const { return mVersion; }

private:
  // Makes the two boundary markers at the positions (the end moved to the start when before it).
  void BuildMarkers(UInt32 inStart, UInt32 inEnd);
  bool AcceptsKey(void* inKey, const char* inOperation) const;

  Str255 mName;
  SInt16 mRegionID = 0;
  UInt8 mSelected = 0;
  UInt8 mLengthFixed = 0;
  UInt32 mPlayOrder = 0;
  CAudioMarker* mStartMarker = nullptr;
  CAudioMarker* mEndMarker = nullptr;
  float mVersion = 1.0f;
};
