// The editor's waveform view: the waveform of the file open in an editor window, drawn from its overview,
// kept in step with the file's player (CAudioSample) through the manager protocol. Everything it shows it
// reads from the player; every change it makes it sends to the player as a command, and it redraws when the
// player broadcasts the command back. It owns the overview buffer it draws through and the marker panes
// (a line over the waveform per marker, its head in the time ruler), and links the time ruler, the level
// ruler and the ruler corner placed around it. The editor shows it through its subclasses (the scrolling
// view, the overview, the loop window). Its mouse (CXAudioSampleWaveformGUIMouse.cpp) selects, drags the
// markers, scrolls by the time ruler, drags the selection out of the window and opens files dropped on it.
//
// Drawing covers only the update area's bounding box, in passes of at most 4094 columns (the buffer holds
// 4096 per channel, two more for the samples just outside the area at one frame per pixel). Markers that
// move only move their panes; the waveform is not redrawn for them. Bound to its player the view is opaque
// and keeps its drawing: the columns a moving marker line leaves are copied back from that drawing, and
// only what the view invalidates is drawn from the overview again (a pass the player could not answer is
// drawn as no wave and not kept).
//
// Messages from the player (ListenFromManager): 113 (undo or redo restored the data) everything re-read;
// 117 overview changed, a redraw; 118 colours; 144 playback position (a UInt32 frame); 152 selection
// (PlayerSelectionParams); 172 frame count; 183, 184, 185 vertical zoom in, out, full out; 2001, 2002, 2003
// loop start, loop end, edit position; 2004, 2005 (MarkerPositionParams) and 2006 (MarkerReferenceParams)
// a generic marker added; 2007 (an SInt32 ID, all 32 bits compared) one removed; 2008 the selected ones
// removed; 2010 (MarkerPositionParams) one moved; 2017 (UInt32 flag) loop markers on or off; 2501 to 2507
// and 2520 the regions; 2521, 2522 the selected region's start and end. Null parameters are ignored.
//
// View kind 'aswG'; class "org.tessaphon.CXAudioSampleWaveformGUI". The record adds the control IDs of the
// time ruler, the level ruler and the ruler corner ('C001' to 'C003', 4 bytes each, creator 'aswG';
// 'long' parameters of the initialisation event).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Editor/Views/CXWaveformPainter.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"

class CAudioMarker;
class CAudioSample;
class CAudioSelection;
class COverviewBuffer;
class CXLevelRulerView;
class CXMarkerHeadPane;
class CXMarkerPane;
class CXRulerCornerView;
class CXTimeRulerView;

enum : OSType {
  kCXAudioSampleWaveformCreator = 'aswG',
  kCXAudioSampleWaveformTimeRulerTag = 'C001',
  kCXAudioSampleWaveformLevelRulerTag = 'C002',
  kCXAudioSampleWaveformCornerTag = 'C003',
};

struct CXAudioSampleWaveformGUIPrms : CXScrollableViewPrms {
  SInt32 mTimeRulerID = 0;   // 'asTR' placeholder; 0: none
  SInt32 mLevelRulerID = 0;  // 'asLR'
  SInt32 mCornerID = 0;      // 'asCR'
};

class CXAudioSampleWaveformGUI : public CXWaveformGUI {
public:
  enum : OSType { kKind = 'aswG' };
  enum : UInt32 { kOverviewColumns = 4096, kColumnsPerPass = 4094 };
  enum : SInt16 { kNoManager = 2400 };

  // The most frames a pixel stands for: the last multiple of 128 a signed 32-bit value holds.
  static constexpr SInt32 kMostFramesPerPix = (0x7FFFFFFF / 128) * 128;

  explicit CXAudioSampleWaveformGUI(HIViewRef inView);
  ~CXAudioSampleWaveformGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 PrepareInitialize(TCarbonEvent& ioEvent, CXAudioSampleWaveformGUIPrms& inPrms);
  static SInt32 GetProperties(ControlRef inPlaceholder, CXAudioSampleWaveformGUIPrms* ioPrms);
  // The zoom that shows the frames across the width (at least 1 pixel): the fewest whole frames a pixel
  // that let them fit, so that they take (nearly) the whole width; 0 for no frames.
  static SInt32 FramesPerPixToFit(UInt64 inFrames, UInt64 inWidth);

  // The rulers and the corner made in place of their placeholders (level ruler first), subviews allowed,
  // the cursor area registered. Failures traced " CXAudioSampleWaveformGUI::FinishCreate() FAILED".
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // Bound to the player for the view's life (a second binding is refused): the overview buffer for its
  // channels, the zoom that fits the file, the selection cache, the marker and region panes.
  virtual SInt16 Initialize(CAudioSample* inSample);
  virtual SInt32 SetDrawSampleLines(UInt8 inFlag);
  virtual UInt8 GetDrawSampleLines();
  // Once each (a second one 2397): the ruler takes the view's colours and is bound to it.
  virtual SInt32 SetTimeRuler(CXTimeRulerView* inRuler);
  virtual SInt32 SetLevelRuler(CXLevelRulerView* inRuler);
  void ResizeImageBy(CGSize& inDelta, bool inRedraw) override;
  virtual SInt32 YCoordToSampleFrameValue(float inY, float* outValue, SInt32* outChannel);  // 0, 0; 0
  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  Boolean ScrollBy(const CGPoint& inDelta, bool inRedraw) override;
  Boolean ScrollTo(const CGPoint& inPosition, bool inRedraw) override;
  using CXScrollableView::ScrollTo;
  virtual SInt16 InitMarkers();
  virtual SInt16 InitRegionPanes();
  // Here only a redraw when asked (the subclasses resize their image).
  virtual SInt16 RefreshWaveformLength(UInt8 inResizeImage, UInt8 inKeepPosition, UInt8 inRedraw);
  virtual SInt16 RefreshWaveformData();
  virtual SInt16 AddGenericMarkerPane(CAudioMarker* inMarker);  // "nilP" for a null marker
  virtual SInt16 RemoveGenericMarkerPane(SInt32 inMarkerID);
  virtual SInt16 RemoveSelectedMarkerPanes();
  virtual SInt16 UpdateMarkerPosition(CXMarkerPane* inPane, CXMarkerHeadPane* inHead);
  virtual SInt16 UpdatePlaybackPosition(UInt32 inFrame);
  virtual SInt16 UpdateLoopStartPosition();
  virtual SInt16 UpdateLoopEndPosition();
  virtual SInt16 UpdateEditPosition();
  virtual SInt16 UpdateGenericMarkerPosition(CAudioMarker* inMarker);
  virtual SInt16 UpdateAllMarkersPosition(UInt8 inRedraw);
  // An end before the start is refused ("asrt", traced); a changed cache redraws the whole view.
  virtual SInt16 UpdateAudioSelection(const CAudioSelection* inSelection);
  virtual SInt16 UpdateLoopMarkersState(UInt8 inOn);
  virtual SInt16 UpdateRegionStartPosition();
  virtual SInt16 UpdateRegionEndPosition();
  virtual SInt16 UpdateRegionState();

  // The drawing steps, for the subclasses.
  virtual void DrawWaveform(CGContextRef inContext, SInt16** inArrays, SInt32& ioIndex, SInt32 inCount,
                            const Rect& inPiece, UInt8 inSelected, UInt16 inChannel);
  virtual void DrawBackPlane(CGContextRef inContext, const Rect& inPiece, UInt8 inSelected, UInt16 inChannel);
  virtual void DrawNoWaveform(CGContextRef inContext, const Rect& inArea);
  // The selection in image pixels, in local columns; 0, 0 and channel 2 without one; the has-selection flag.
  virtual Boolean GetImageSelection(float& outStart, float& outEnd, SInt32& outChannel);
  virtual Boolean GetLocalSelection(float& outStart, float& outEnd, SInt32& outChannel);
  virtual float GetEndWaveImagePoint();
  virtual float GetEndWaveLocalPoint();
  // The theme I-beam.
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;

  // --- The mouse ---
  // By the click count: 1, 2, 3 the clicks below, others nothing (0). Each click answers 0 or its failure
  // ("nilP" without a player), traced "ERROR into CXAudioSampleWaveformGUI::Do...Click()".
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;
  // Selects by the click and the drag (shift extends; a still press of 0.5 s inside the selection, then a
  // move, drags the selection out), moving the playback position where nothing was selected.
  virtual SInt32 DoSingleClick(TCarbonEvent& inEvent, ControlPartCode* outPart);
  // From the stop before the click to the stop after it (with shift the nearer end of the selection).
  virtual SInt32 DoDoubleClick(TCarbonEvent& inEvent, ControlPartCode* outPart);
  // The whole file, on the channel the height picks.
  virtual SInt32 DoTripleClick(TCarbonEvent& inEvent, ControlPartCode* outPart);
  // The channel a local height picks: 0 on a mono file; on more channels the top band (the channel band
  // fraction of the height) 0, the bottom band 1, between them 2.
  virtual SInt32 GetChannelSelByYCoord(float inY);
  // The marker drags of the panes and the time ruler's heads (window points), each a command to the
  // player, which decides what moves: 173 and 174 around the drag; a generic marker released outside the
  // window is removed (2007).
  Boolean AllowMarkerDrag() override;
  SInt32 StartMarkerDrag(CAudioMarker* inMarker, SInt32 inModifiers, CGPoint& ioWindowPoint) override;
  SInt32 MoveMarkerToPortPoint(CAudioMarker* inMarker, CGPoint& ioWindowPoint) override;
  SInt32 EndMarkerDrag(CAudioMarker* inMarker, CGPoint& ioWindowPoint) override;
  // A point beyond the left or right edge scrolls the view by its distance beyond it (times the
  // auto-scroll factor); when it scrolled the point is moved back inside. Whether it scrolled.
  virtual Boolean ScrollByMoveMarker(CGPoint& ioWindowPoint);
  // The moves by type, each to the frame under the window point (0 at or left of the image's start).
  virtual SInt32 MovePlaybackMarker(CGPoint& ioWindowPoint);
  virtual SInt32 MoveLoopMarker(CGPoint& ioWindowPoint, UInt16 inType);
  virtual SInt32 MoveEditMarker(CGPoint& ioWindowPoint);
  virtual SInt32 MoveGenericMarker(CGPoint& ioWindowPoint, SInt32 inMarkerID);  // all 32 bits of the ID
  virtual SInt32 MoveRegionStartMarker(CGPoint& ioWindowPoint);
  virtual SInt32 MoveRegionEndMarker(CGPoint& ioWindowPoint);
  // The time ruler's drag scrolls the view with the mouse.
  Boolean StartTimeRulerDrag() override;
  Boolean DragTimeRulerBy(float inPixels) override;
  void EndTimeRulerDrag() override;
  // Drops of audio files ('hfs '): a supported file opens in its own editor (1203), an importable one after
  // the conversion question (12220); anything else -1857.
  Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) override;
  SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem) override;
  // The promised file of a selection dragged out: the selection written in the file's own format under a
  // unique name in the private temporary folder, never where the receiver says; refusals thrown.
  void DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) override;

  // Milliseconds at an image x: 0 at or left of 0, without a player, or at a rate of 0 (traced 2397).
  float ImageToMSec(float inX) override;
  // The base's, then the level ruler shows the new factor.
  SInt32 DoVZoomIn(UInt32 inFactor) override;
  SInt32 DoVZoomOut(UInt32 inFactor) override;
  SInt32 DoSetVZoomTo(float inFactor) override;

  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 SetupSetManager(CManager* inManager) override;
  SInt16 SetManagerSelf() override;
  SInt16 DetachManagerSelf() override;

  CAudioSample* GetAudioSample() const;
  CXTimeRulerView* GetTimeRuler() const { return mTimeRuler; }
  CXLevelRulerView* GetLevelRuler() const { return mLevelRuler; }
  CXRulerCornerView* GetRulerCorner() const { return mRulerCorner; }
  COverviewBuffer* GetOverviewBuffer() const { return mOverview.get(); }
  SInt32 GetTimeRulerID() const { return mTimeRulerID; }
  SInt32 GetLevelRulerID() const { return mLevelRulerID; }
  SInt32 GetRulerCornerID() const { return mRulerCornerID; }
  UInt8 IsTracking() const { return mTrackingFlag; }
  void SetTracking(UInt8 inFlag) { mTrackingFlag = inFlag; }
  // What the mouse and the scrolling views read: the height fraction of the bands that pick one channel
  // (0.12), the page margin of the playback following (0.01), the auto-scroll factor (1), the window point
  // where the last marker drag began.
  float GetChannelBandFraction() const { return mChannelBandFraction; }
  float GetPageMarginFraction() const { return mPageMarginFraction; }
  SInt16 GetAutoScrollFactor() const { return mAutoScrollFactor; }
  const CGPoint& GetDragStartPoint() const { return mDragStartPoint; }
  void SetDragStartPoint(const CGPoint& inPoint) { mDragStartPoint = inPoint; }
  CXMarkerPane* GetPlaybackPane() const { return mPlaybackPane; }
  CXMarkerHeadPane* GetPlaybackHead() const { return mPlaybackHead; }
  CXMarkerPane* GetRegionStartPane() const { return mRegionStartPane; }
  const std::vector<std::pair<CXMarkerPane*, CXMarkerHeadPane*>>& GetGenericPanes() const { return mGenericPanes; }

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  bool DragWithin(DragRef inDrag) override;  // nothing: 0
  bool DragLeave(DragRef inDrag) override;   // nothing: 0
  // The drag of the selection out of the view, outlined by the rectangle (local): the player's selection
  // dragged with this view's send procedure; a cancel counts as done. The drag's answer.
  virtual SInt16 DoSelectionDrag(TCarbonEvent& inEvent, const CGRect& inOutline);
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  Boolean ScrollToImageX(double inImageX, bool inRedraw) override;
  // The columns left .. right of one pass; false when the player gave no overview.
  virtual bool DrawPass(CGContextRef inContext, SInt32 inLeft, SInt32 inRight, SInt16 inTop, SInt16 inBottom);
  CXWaveformPainter Painter();
  // The panes of the playback and edit markers, of the loop markers when asked, and of every generic
  // marker; 2400 (traced) without a player.
  SInt16 MakeMarkerPanes(bool inLoopMarkers);

private:
  CXMarkerPane* CreateMarkerPane(CAudioMarker* inMarker);
  CXMarkerHeadPane* CreateHeadPane(CAudioMarker* inMarker);
  void RemovePanes(CXMarkerPane* inPane, CXMarkerHeadPane* inHead);
  void ReinitializePanes(CXMarkerPane* inPane, CXMarkerHeadPane* inHead, CAudioMarker* inMarker);
  void SetSelectionCache(const CAudioSelection* inSelection);
  void AfterScroll(Boolean inMoved);
  // The hold-to-drag of a single click: the open hand until the mouse moves (then the drag) or the
  // button is released (nothing).
  void DragSelectionOut(TCarbonEvent& inEvent, const CGPoint& inLocalMouse);

  std::unique_ptr<COverviewBuffer> mOverview;
  SInt32 mTimeRulerID = 0;
  CXTimeRulerView* mTimeRuler = nullptr;
  SInt32 mLevelRulerID = 0;
  CXLevelRulerView* mLevelRuler = nullptr;
  SInt32 mRulerCornerID = 0;
  CXRulerCornerView* mRulerCorner = nullptr;
  CXMarkerPane* mPlaybackPane = nullptr;
  CXMarkerPane* mLoopStartPane = nullptr;
  CXMarkerPane* mLoopEndPane = nullptr;
  CXMarkerPane* mEditPane = nullptr;
  std::vector<std::pair<CXMarkerPane*, CXMarkerHeadPane*>> mGenericPanes;
  CXMarkerHeadPane* mPlaybackHead = nullptr;
  CXMarkerHeadPane* mLoopStartHead = nullptr;
  CXMarkerHeadPane* mLoopEndHead = nullptr;
  CXMarkerHeadPane* mEditHead = nullptr;
  CXMarkerPane* mRegionStartPane = nullptr;
  CXMarkerPane* mRegionEndPane = nullptr;
  CXMarkerHeadPane* mRegionStartHead = nullptr;
  CXMarkerHeadPane* mRegionEndHead = nullptr;
  SInt32 mSelectionStart = 0;
  SInt32 mSelectionEnd = 0;
  UInt16 mSelectionChannel = 2;
  UInt8 mHasSelection = 0;
  CGPoint mDragStartPoint{0, 0};
  UInt8 mTrackingFlag = 0;
  UInt8 mDrawSampleLines = 1;
  float mChannelBandFraction = 0.12f;
  float mPageMarginFraction = 0.01f;
  SInt16 mAutoScrollFactor = 1;
};
