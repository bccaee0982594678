// The view of one PlayList region on the timeline: the GUI of the region (its manager, a
// CPlayListTrack) and a waveform view whose width is the region's length at the timeline's frames per
// pixel. The timeline makes one per region, places it, paints it through DrawWaveform (its own Draw
// draws nothing) and listens to it. The view
// - draws the region's waveform from the file's overview (min/max columns, or at one frame per pixel the
//   samples joined by lines entering from the sample before the rectangle and leaving to the one after
//   it) and, when the envelope is shown, the region's gain envelope;
// - hosts five handles per channel (fade-in length, fade-in curve point, gain, fade-out length, fade-out
//   curve point), placed from the region's values after each of its notifications, whose drags it turns
//   into requests for new values;
// - turns clicks into requests (select, move, trim, cut, split a CD track, loop over the region) by the
//   PlayList's mouse click mode and the modifier keys.
// It never changes the PlayList: every request is a message to its receivers (messages below).
//
// Frames per pixel: at least 1; up to 128 an odd value other than 1 becomes the next even one, above
// 128 a value is raised to the next multiple of 128 and an exact multiple stays, so the view takes the
// timeline's stored value unchanged.
//
// Drawing fetches the overview of the redrawn columns into one buffer of 4096 pixels per channel, in
// pieces of at most 4093 columns (a wider rectangle draws piece by piece, the same pixels); nothing is
// allocated per redraw but the two envelope arrays. A region whose overview cannot be had (no file,
// locked) shows its background alone.
//
// Failures: "nilP" without a region, rectangle, buffer or handle; "asrt" for frames per pixel 0 where a
// division needs them; 2397 for frames per pixel below 1; traced, no alert. Main thread only.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "Toolbox/QuickDraw.h"

class COverviewBuffer;
class CPlayListTrack;
class CX_XYController;

// The frames per pixel a timeline gives its regions' views, shared with them: a view out of sight takes it
// only when it is read or the view comes back, so that a zoom costs the regions in view. mStrays counts the
// views out of sight that were given another value of their own meanwhile (the timeline then tells each view
// again).
struct CXPLTimelineZoom {
  SInt32 mFramesPerPixel = 0;  // the track views' stored form; 0: none yet
  UInt32 mStrays = 0;
};

enum : OSType { kCXPLTrackWaveformKind = 'ptwG' };

// The handles, by index (the same for both channels).
enum : UInt32 {
  kTrackHandleFadeInLength = 0,
  kTrackHandleFadeInCurve = 1,
  kTrackHandleGain = 2,
  kTrackHandleFadeOutLength = 3,
  kTrackHandleFadeOutCurve = 4,
  kTrackHandleCount = 5
};

// A handle's messages: value 1500 + index (two float deltas), first 2000 + index, last 3000 + index,
// double click 4000 + index.
enum : SInt32 {
  kTrackHandleValueMsg = 1500,
  kTrackHandleFirstMsg = 2000,
  kTrackHandleLastMsg = 3000,
  kTrackHandleDoubleClickMsg = 4000
};

// What the view asks its receivers for.
enum : SInt32 {
  kTrackMsg_Move = 2005,              // TrackMoveMsg
  kTrackMsg_Cut = 2006,               // TrackFrameMsg
  kTrackMsg_SplitCDTrack = 2007,      // TrackFrameMsg
  kTrackMsg_Select = 2008,            // TrackFrameMsg (a double click's too)
  kTrackMsg_AddToSelection = 2009,    // TrackFrameMsg
  kTrackMsg_ToggleSelection = 2010,   // TrackFrameMsg
  kTrackMsg_LoopOnTrack = 2011,       // SInt32 ID
  kTrackMsg_SetGain = 2012,           // TrackGainMsg
  kTrackMsg_SetFadeInLength = 2013,   // TrackLengthMsg
  kTrackMsg_SetFadeOutLength = 2014,  // TrackLengthMsg
  kTrackMsg_MoveFadeInPoint = 2015,   // TrackMoveMsg (pixels)
  kTrackMsg_MoveFadeOutPoint = 2016,  // TrackMoveMsg (negated pixels)
  kTrackMsg_GainBegins = 2017,        // the begins and ends: SInt32 ID
  kTrackMsg_FadeInLengthBegins = 2018,
  kTrackMsg_FadeOutLengthBegins = 2019,
  kTrackMsg_MoveBegins = 2020,        // TrackFrameMsg (the frame of the press)
  kTrackMsg_FadeInPointBegins = 2021,
  kTrackMsg_FadeOutPointBegins = 2022,
  kTrackMsg_GainEnds = 2023,
  kTrackMsg_FadeInLengthEnds = 2024,
  kTrackMsg_FadeOutLengthEnds = 2025,
  kTrackMsg_MoveEnds = 2026,          // TrackFrameMsg
  kTrackMsg_FadeInPointEnds = 2027,
  kTrackMsg_FadeOutPointEnds = 2028,
  kTrackMsg_FadeInLengthMode = 2029,  // double clicks: SInt32 ID
  kTrackMsg_FadeOutLengthMode = 2030,
  kTrackMsg_ResetFadeInCurve = 2031,
  kTrackMsg_ResetFadeOutCurve = 2032,
  kTrackMsg_ResetGain = 2033,
  kTrackMsg_TrimStart = 2034,         // TrackMoveMsg
  kTrackMsg_TrimEnd = 2035,           // TrackMoveMsg
  kTrackMsg_TrimStartBegins = 2036,   // TrackFrameMsg
  kTrackMsg_TrimEndBegins = 2037,
  kTrackMsg_TrimEndEnds = 2038,
  kTrackMsg_TrimStartEnds = 2039
};

// The cursors of the click modes and zones (colour cursor resources).
enum : UInt16 {
  kTrackCursorCut = 1520,
  kTrackCursorSplit = 1521,
  kTrackCursorMove = 1523,
  kTrackCursorTrimEnd = 1524,
  kTrackCursorTrimStart = 1525
};

// The hit-test zones: 1 the body, 2 the start edge, 3 the end edge (views wider than 20 pixels only).
enum : ControlPartCode { kTrackZoneBody = 1, kTrackZoneStartEdge = 2, kTrackZoneEndEdge = 3 };

struct TrackFrameMsg {
  SInt32 trackID;
  UInt32 frame;
};
struct TrackMoveMsg {
  SInt32 dx;  // frames (track moves and trims) or pixels (curve points)
  SInt32 dy;
  SInt32 trackID;
  SInt32 modifiers;  // the keys at the press (0 for the curve points)
};
struct TrackGainMsg {
  float gain;  // linear
  SInt32 trackID;
};
struct TrackLengthMsg {
  SInt32 trackID;
  SInt32 length;  // frames
};

class CXPLTrackWaveformGUI : public CXWaveformGUI {
public:
  static constexpr RGBColor kTrackSelectionColor{0x6C6C, 0xBCBC, 0xBCBC};
  static constexpr RGBColor kTrackBackPlaneColor{0x3030, 0x3C3C, 0x3C3C};
  static constexpr RGBColor kTrackSelectionBackColor{0x3C3C, 0x6464, 0x6464};
  static constexpr RGBColor kTrackEnvelopeColor{0xDD00, 0xDD00, 0xDD00};
  static constexpr UInt32 kOverviewPixels = 4096;
  static constexpr SInt32 kColumnsPerPiece = 4093;  // with the samples before and after: within the buffer
  static constexpr float kHandleSize = 6;

  explicit CXPLTrackWaveformGUI(HIViewRef inView);
  ~CXPLTrackWaveformGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // Made in the parent at the frame, shown, with its handles; "nilP" for a missing view or object.
  static SInt32 Create(HIViewRef* outView, const HIRect& inFrame, HIViewRef inParent, CXPLTrackWaveformGUI** outObject,
                       HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXPLTrackWaveformKind, kCXPLTrackWaveformKind}; }

  // The handles made (the curve points above the others), the envelope hidden.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // A fresh overview buffer; the region becomes the manager ("nilP" for null).
  virtual SInt32 Initialize(CPlayListTrack* inTrack);
  SInt16 SetManagerSelf() override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  // Out of sight, the timeline's shared zoom (see CXPLTimelineZoom) taken first.
  SInt32 GetAudioFramesPerPix() override;
  float SampleFrameToImage(float inFrame) override;
  float ImageToSampleFrame(float inX) override;
  SInt32 SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool inRedraw) override;
  // The track view's own rule (see above) for a value of at least 1.
  static SInt32 RoundTrackFramesPerPix(SInt32 inFramesPerPixel);
  OSStatus SetFrame(const HIRect& inFrame) override;
  virtual SInt32 GetPlayListTrackID(UInt8 inUseCached = 0);
  virtual SInt32 RefreshWaveformLength(UInt8 inRefresh);
  virtual UInt8 IsEnvCurveVisible() { return mEnvelopeVisible; }
  virtual SInt32 ShowHideEnvCurve(UInt8 inShow);
  // "nilP" without a region, "asrt" for frames per pixel 0 (the handles stay); nothing while hidden.
  virtual SInt32 PlaceStageCntrls(UInt8 inRefresh);
  // The timeline's layout: while held, a placing of the handles is only noted, and made once when let go
  // (no repaint asked: the layout repaints the timeline).
  void HoldHandlePlacement(bool inHold);
  // A region far from the timeline's visible columns: hidden, its handles unplaced and its frame left as it
  // was until the timeline brings it back (placing what was noted meanwhile).
  // While out of sight the view follows the shared zoom, if it has one.
  void SetOutOfSight(bool inOutOfSight);
  bool IsOutOfSight() const { return mOutOfSight; }
  // The timeline's zoom, followed while the view is out of sight.
  void ShareTimelineZoom(std::shared_ptr<CXPLTimelineZoom> inZoom);
  // Out of sight with the timeline's zoom: the view follows it (again, after a value of its own); out of
  // sight with another, it counts as a stray.
  void FollowTimelineZoom();

  // The timeline's paint of this region: the rectangle in the timeline's coordinates, its first and
  // last timeline frame.
  virtual SInt32 DrawWaveform(CGContextRef inContext, const Rect* inRect, UInt32 inFirstFrame, UInt32 inLastFrame);
  virtual SInt32 DrawEnvelope(CGContextRef inContext, const Rect& inRect, UInt32 inFirstFileFrame, UInt8 inSelected);

  // Clicks.
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;
  virtual SInt32 DoSingleClick(TCarbonEvent& inEvent);
  virtual SInt32 DoSingleClickToDrag(TCarbonEvent& inEvent);
  virtual SInt32 DoSingleClickToCut(TCarbonEvent& inEvent);
  virtual SInt32 DoSingleClickToSplitCDTrack(TCarbonEvent& inEvent);
  virtual SInt32 DoDoubleClick(TCarbonEvent& inEvent);
  virtual SInt32 DoTripleClick(TCarbonEvent& inEvent);
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  ControlPartCode HitTest(const HIPoint& inWhere) override;

  CPlayListTrack* GetPlayListTrack() const;
  CX_XYController* GetHandle(UInt32 inChannel, UInt32 inIndex) const;
  COverviewBuffer* GetOverviewBuffer() const { return mOverview.get(); }

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  // One piece of at most kColumnsPerPiece columns of the drawing rectangle; whether its overview came.
  virtual bool DrawPiece(CGContextRef inContext, CPlayListTrack* inTrack, const Rect& inPiece, UInt32 inFirstFileFrame,
                         bool inSelected);
  virtual void DrawWaveform(CGContextRef inContext, SInt16** inArrays, SInt32& ioIndex, SInt32 inCount, const Rect& inRect,
                            bool inSelected);
  virtual void DrawOneMinMaxChannel(CGContextRef inContext, const SInt16* inFirst, const SInt16* inSecond, SInt32& ioIndex,
                                    const Rect& inBand, bool inSelected);
  virtual void DrawOneLineChannel(CGContextRef inContext, const SInt16* inSamples, SInt32& ioIndex, SInt32 inCount,
                                  const Rect& inBand, bool inSelected);

private:
  struct Band {
    SInt32 top;
    SInt32 bottom;
  };
  // The handle bands in the view's bounds (y0 the bounds' top) or in its frame (the timeline's).
  Band ChannelBand(UInt32 inChannel, bool inInFrame);
  static Band ChannelBandIn(const TRect& inBox, UInt32 inChannel, UInt32 inChannels);
  UInt32 ChannelCount();
  // The frame under a view point (not below 0).
  UInt32 FrameAtViewX(float inX);
  void BroadcastID(SInt32 inMessage);
  void BroadcastFrame(SInt32 inMessage, UInt32 inFrame);
  SInt16 HandleDrag(UInt32 inIndex, const float* inDeltas);
  // Following the timeline's zoom: its value stored, the handles' placing noted when it changed.
  void TakeTimelineZoom();
  // A handle shown or hidden, unless it already is.
  void ShowHandle(UInt32 inChannel, UInt32 inIndex, bool inShow);

  CX_XYController* mHandles[2][kTrackHandleCount] = {};
  // Where each handle was last placed (nothing else moves them); none at first.
  CGPoint mHandlePlaces[2][kTrackHandleCount] = {
      {{NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}},
      {{NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}, {NAN, NAN}}};
  SInt8 mHandleShown[2][kTrackHandleCount] = {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}};  // -1: not yet set
  std::unique_ptr<COverviewBuffer> mOverview;
  SInt32 mTrackID = 0;
  UInt8 mEnvelopeVisible = 1;
  bool mHoldHandles = false;
  bool mOutOfSight = false;
  bool mHandlesStale = false;  // a placing noted while held or out of sight
  std::shared_ptr<CXPLTimelineZoom> mTimelineZoom;
  bool mFollowsZoom = false;  // out of sight, the stored value may lag the timeline's zoom
};
