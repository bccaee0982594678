// The PlayList's timeline: one horizontal view over the whole PlayList (its manager) in which every region
// is a track view (CXPLTrackWaveformGUI) placed at the region's offset, consecutive regions alternating
// between an upper and a lower lane, with the playback marker and each CD track's start and pause markers
// as marker panes over it (and their heads in the time ruler; the first CD track's hidden). The base of the
// PlayList window's scrolling view and overview.
//
// The PlayList keeps its playback position as a frame: the timeline's own playback marker (type 1) follows
// it (notification 144) and is what the playback pane and head show and drag (135). The CD tracks' markers
// are their records' own; the entries follow 156, 159, 249 and every rebuild, rebound to the records'
// markers, which an undo replaces.
//
// The timeline never edits the PlayList: the track views' gestures (messages 2005 to 2041), the marker
// drags of the ruler and the heads become numbered PlayList commands, and the timeline rebuilds its
// subviews only from the notifications the PlayList broadcasts back (ListenFromManager).
//
// Lanes, for a view H pixels high and a splitter s pixels high (3 without an image): lane 0 from 0 to
// H/2 - s/2 - 1, lane 1 from H/2 - s/2 + s to H. A region's view is x = offset / frames per pixel + the
// image origin, width = length / frames per pixel (at least 1 pixel: a region narrower than a pixel is
// still shown and the ones after it still placed); with frames per pixel 0 nothing is placed. Positions
// are computed in 64 bits, so a PlayList of 2^32 - 1 frames at one frame per pixel does not wrap.
//
// Failures: "nilP" without a PlayList, a request or a view; "asrt" when the track views and the PlayList
// disagree; the PlayList's own result for a refused command; traced with the operation's name, nothing
// reaches the user. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "Toolbox/CGImage.h"
#include "Toolbox/QuickDraw.h"

class CAudioMarker;
class CPLNewTrackPrms;
class CPlayList;
class CPlayListTrack;
class CXFrameWindowView;
class CXMarkerHeadPane;
class CXMarkerPane;
class CXPLTimeRulerView;
class CXPLTrackWaveformGUI;
class CXControl;
struct CXPLTimelineZoom;

enum : OSType { kCXPlayListWaveformKind = 'plwG' };

// The PlayList commands the timeline sends and the notifications it follows.
enum : SInt32 {
  kPLTimelineCmd_Locate = 135,
  kPLTimelineCmd_SplitCDTrack = 158,
  kPLTimelineCmd_CDMarkerDragBegins = 162,
  kPLTimelineCmd_CDMarkerDragEnds = 163,
  kPLTimelineCmd_SetCDTrackPause = 164,
  kPLTimelineCmd_SetCDTrackStart = 165,
  kPLTimelineCmd_PauseAutoMode = 171,
  kPLTimelineCmd_SelectCDTrack = 173,
  kPLTimelineCmd_DeselectCDTracks = 175,
  kPLTimelineCmd_SelectRegion = 177,
  kPLTimelineCmd_DeselectRegions = 179,
  kPLTimelineCmd_ToggleRegion = 180,
  kPLTimelineCmd_MoveBegins = 183,
  kPLTimelineCmd_MoveEnds = 184,
  kPLTimelineCmd_MoveBy = 185,
  kPLTimelineCmd_CutRegion = 187,
  kPLTimelineCmd_SetGain = 191,
  kPLTimelineCmd_TrimStartBy = 213,
  kPLTimelineCmd_TrimEndBy = 216,
  kPLTimelineCmd_RemoveMarker = 2007,
  // A CD track's marker head double-clicked (CXMarkerHeadClick): its automatic pause mode switched on.
  kPLTimelineMsg_CDHeadDoubleClick = 2041
};

// The creation record: three longs of no effect, the splitter image's name (length-prefixed) and kind
// (0 JPEG, 1 PNG, other any readable format).
struct CXPlayListWaveformGUIPrms : CXScrollableViewPrms {
  SInt32 mPrm1 = 0;
  SInt32 mPrm2 = 0;
  SInt32 mPrm3 = 0;
  Str255 mSplitterName = {0};
  SInt32 mSplitterKind = 1;
};

class CXPlayListWaveformGUI : public CXWaveformGUI {
public:
  // One CD track's markers: its ID, the start and pause panes over the timeline and their heads in the ruler.
  struct CXCDTrackMarkersStruct {
    SInt32 mID = 0;
    CXMarkerPane* mStartPane = nullptr;
    CXMarkerHeadPane* mStartHead = nullptr;
    CXMarkerPane* mPausePane = nullptr;
    CXMarkerHeadPane* mPauseHead = nullptr;
    bool mOutOfSight = false;  // far from the visible columns: hidden, left where they stood
  };
  struct LaneEdges {
    float top;
    float bottom;
  };
  static constexpr float kDefaultSplitterHeight = 3;
  static constexpr float kPageMarginFraction = 0.01f;
  static constexpr float kPlaybackHeadWidth = 9;
  static constexpr float kCDTrackHeadWidth = 5;

  explicit CXPlayListWaveformGUI(HIViewRef inView);
  ~CXPlayListWaveformGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // Made in the parent at the frame from the record (null: the defaults).
  static SInt32 Create(HIViewRef* outView, const CXPlayListWaveformGUIPrms* inPrms, const HIRect& inFrame,
                       HIViewRef inParent, CXPlayListWaveformGUI** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCXPlayListWaveformKind, kCXPlayListWaveformKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

  // Binding: the PlayList becomes the manager, then the markers are made.
  virtual SInt32 Initialize(CPlayList* inPlayList);
  SInt16 SetManagerSelf() override;
  // Once only: a second ruler 2397, the first kept. Given after the binding, the markers' heads are made.
  virtual SInt32 SetTimeRuler(CXPLTimeRulerView* inRuler);
  virtual SInt32 SetFrameWindowView(CXFrameWindowView* inFrameView);
  // A bundle image drawn between the lanes; an empty name or a missing image leaves none (-50).
  virtual SInt32 SetTrackSplitterGraphics(CFStringRef inName, SInt32 inKind);
  virtual SInt32 SetTrackSplitterGraphics(ConstStr255Param inName, SInt32 inKind);
  virtual SInt32 InitMarkers();

  CPlayList* GetPlayList() const;
  CXPLTimeRulerView* GetTimeRuler() const { return mTimeRuler; }
  CXFrameWindowView* GetFrameWindowView() const { return mFrameWindowView; }
  const std::vector<CXPLTrackWaveformGUI*>& GetTrackViews() const { return mTrackViews; }
  const std::vector<CXCDTrackMarkersStruct>& GetCDTrackMarkers() const { return mCDTrackMarkers; }
  CXMarkerPane* GetPlaybackMarkerPane() const { return mPlaybackPane; }
  CXMarkerHeadPane* GetPlaybackMarkerHead() const { return mPlaybackHead; }
  CAudioMarker* GetPlaybackMarker() const { return mPlaybackMarker; }
  UInt8 IsMarkerDragInProgress() const { return mDragInProgress; }
  UInt8 GetShowEnvelopeCurves() const { return mShowEnvelopes; }

  // Track views.
  virtual SInt32 DoAddPlayListTrack(CPLNewTrackPrms* inRequest);
  virtual SInt32 DoRemovePlayListTrack(SInt32 inTrackID);
  virtual SInt32 DoMoveTrackToPosition(SInt32 inTrackID, UInt32 inPosition);
  virtual SInt32 UpdateGUIListOrderByPlayListPlayOrder();
  // The views made, kept or disposed so that there is one per region in play order.
  virtual SInt32 SyncTrackViewsWithPlayList();
  virtual SInt32 UpdateTrackWaveformGUIList();
  virtual SInt32 UpdateAllTrackWaveformGUIPosition();
  // Both of the above: the views placed from the PlayList (inZoom: also told the zoom); throws.
  SInt32 LayOutTrackViews(bool inZoom);
  virtual LaneEdges GetTrackViewHeight(UInt32 inLane);
  virtual float GetEndWaveImagePoint();
  virtual float GetEndWaveLocalPoint();
  virtual SInt32 RefreshWaveformLength(UInt8 inRedraw);
  virtual SInt32 RefreshWaveformData();

  // Track commands.
  virtual SInt32 DoMovePlayListTrackBy(SInt32 inTrackID, SInt32 inDelta, SInt32 inVDelta, SInt32 inModifiers);
  virtual SInt32 DoCutPlayListTrackBy(SInt32 inTrackID, UInt32 inFrame);
  virtual SInt32 DoSplitPlayListTrackBy(SInt32 inTrackID, UInt32 inFrame);
  virtual SInt32 DoSetPlayListTrackGainBy(SInt32 inTrackID, float inGain);
  virtual SInt32 DoTrimPlayListTrackBy(SInt32 inTrackID, SInt32 inDelta, UInt32 inEdge);

  // Markers.
  virtual SInt32 UpdatePlaybackPosition(UInt32 inFrame);
  virtual SInt32 UpdateAllMarkersPosition(UInt8 inFlag);
  virtual void UpdateMarkerPosition(CXMarkerPane* inPane, CXMarkerHeadPane* inHead);
  virtual void DoRemoveAllCDTrackMarkers();
  // The entry of the CD track at the index: its start (alignment 1) and pause (alignment 2) panes and,
  // with a ruler, their heads (5 px, double-click message 2041 to the timeline); "nilP" without a
  // PlayList or a marker, nothing kept on a failure.
  virtual SInt32 DoAddCDTrackMarkers(UInt32 inCDIndex);
  // "asrt" for an ID below 1; nothing when no entry has it.
  virtual SInt32 DoRemoveCDTrackMarkers(SInt32 inID);
  virtual void DisposeCDTrackMarkersStruct(CXCDTrackMarkersStruct& ioEntry);
  // The entries made one per CD track of the PlayList: those of CD tracks gone disposed, the others
  // rebound to their records' markers, the new ones made; then every marker placed.
  virtual SInt32 UpdateCDTracMarkesListByPlayList();
  // A pane over the timeline (1 px wide, its height) or a head in the ruler showing the marker, placed;
  // null on a failure (traced) or, for a head, without a ruler.
  virtual CXMarkerPane* CreateMarkerPane(CAudioMarker* inMarker, SInt32 inAlignment);
  virtual CXMarkerHeadPane* CreateMarkerHeadPane(CAudioMarker* inMarker, float inWidth, SInt32 inAlignment);
  Boolean AllowMarkerDrag() override { return 1; }
  SInt32 StartMarkerDrag(CAudioMarker* inMarker, SInt32 inModifiers, CGPoint& ioWindowPoint) override;
  SInt32 MoveMarkerToPortPoint(CAudioMarker* inMarker, CGPoint& ioWindowPoint) override;
  SInt32 EndMarkerDrag(CAudioMarker* inMarker, CGPoint& ioWindowPoint) override;
  Boolean StartTimeRulerDrag() override { return 1; }
  Boolean DragTimeRulerBy(float inPixels) override;
  void EndTimeRulerDrag() override {}
  // Past the right or left edge: scrolled by the overshoot x the drag scroll factor, the point put back
  // inside; whether it scrolled.
  virtual Boolean ScrollByMoveMarker(CGPoint& ioWindowPoint);

  // Scrolling and zoom.
  Boolean ScrollTo(const CGPoint& inPosition, bool inRedraw) override;
  Boolean ScrollBy(const CGPoint& inDelta, bool inRedraw) override;
  void ResizeImageBy(CGSize& inDelta, bool inRedraw) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;
  SInt32 DoVZoomIn(UInt32 inFactor) override;
  SInt32 DoVZoomOut(UInt32 inFactor) override;
  SInt32 DoSetVZoomTo(float inFactor) override;
  float ImageToMSec(float inX) override;

  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  // Drops: a file from the desktop is opened (a supported one, application command 1203) or converted
  // after the question (12220), never added; a PlayList region ("PtFv") is duplicated after the region
  // under the drop point (188); an editor's selected region ("RgeD") or selection ("SSeD", the whole
  // file without one) is appended (153). The program's flavours are tokens of live drags of this
  // process; anything else finds nothing. The answer is the last command's, -1857 when none was sent.
  bool DragWithin(DragRef inDrag) override;
  bool DragLeave(DragRef inDrag) override;
  Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) override;
  SInt32 ReceiveDragItem(DragRef inDrag, DragItemRef inItem) override;
  void DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) override;
  // The play order a drop at the frame inserts at: that of the first region playing there + 1, else 1.
  virtual UInt32 DropPositionAt(UInt32 inFrame);

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  // Every zoom of the base scrolls through here: the markers and the track views follow.
  Boolean ScrollToImageX(double inImageX, bool inRedraw) override;
  // The PlayList's command (its result), or through the entry that names this view as the sender.
  SInt16 SendCommand(SInt32 inCommand, void* ioParam);
  SInt16 SendCommandAsSender(SInt32 inCommand, void* ioParam);
  // The frame under a window point (0 left of the image).
  UInt32 FrameAtWindowPoint(const CGPoint& inWindowPoint);
  // A track view of the region inserted at the list index (thrown failures); one let go.
  CXPLTrackWaveformGUI* MakeTrackView(CPlayListTrack* inTrack, size_t inIndex);
  void DisposeTrackView(CXPLTrackWaveformGUI* inView);
  // The sheet of table "PlayList" with that text, on the view's window.
  void ShowRefusal(const char* inKey);
  // A marker pane or head hidden, out of its superview and let go.
  static void DisposePane(CXControl* inPane);
  // The spans and places kept for the next layout forgotten: read again from the PlayList and every view.
  void ForgetRegionSpans() { mSpansStale = true; }
  // Every entry's panes and heads shown but the first CD track's.
  void ShowCDTrackMarkersByIndex();
  // One CD track's markers shown (unless out of sight) or hidden.
  void ShowCDTrackMarkers(const CXCDTrackMarkersStruct& inEntry, bool inShown);

  UInt8 mShowEnvelopes = 1;
  CXPLTimeRulerView* mTimeRuler = nullptr;
  CXFrameWindowView* mFrameWindowView = nullptr;
  CGImageRef mSplitterImage = nullptr;
  std::vector<CXPLTrackWaveformGUI*> mTrackViews;
  CXMarkerPane* mPlaybackPane = nullptr;
  std::vector<CXCDTrackMarkersStruct> mCDTrackMarkers;
  CXMarkerHeadPane* mPlaybackHead = nullptr;
  CAudioMarker* mPlaybackMarker = nullptr;
  CGPoint mDragStartPoint{0, 0};
  UInt8 mDragInProgress = 0;
  float mPageMargin = kPageMarginFraction;
  SInt16 mDragScrollFactor = 1;

private:
  // One view's region as the last full layout read it (its entry's offset, its length), in play order.
  struct RegionSpan {
    UInt32 offset = 0;
    UInt32 length = 0;
    bool placed = false;  // a view without a region is left where it is
  };
  // What a layout needs of the regions, read from the PlayList and the views by a full layout after any
  // change (a notification, a view made, moved or gone): a zoom or scroll then visits the views in sight
  // before and after it alone, the others waiting hidden with the shared zoom.
  std::vector<RegionSpan> mSpans;
  std::vector<UInt32> mInSight;  // the views in sight after the last layout, ascending
  std::vector<UInt32> mVisit, mNextInSight;
  bool mSpansStale = true;
  UInt32 mSpansTotal = 0;  // the PlayList's length when the spans were read
  bool mSpansInOrder = false;  // every region placed, starts and ends rising in play order
  std::shared_ptr<CXPLTimelineZoom> mZoom;
  UInt32 mZoomStrays = 0;
  // Each CD-track entry's marker frames as last read through its panes, in the entries' order: good while
  // no marker has been made, set or gone since (CAudioMarker::PositionChanges) and the entries and their
  // panes' markers stay, so that a zoom or scroll reads this short array rather than every pane's marker.
  struct MarkerFrames {
    UInt32 start = 0;
    UInt32 pause = 0;
    bool hasStart = false;  // a pane with a marker
    bool hasPause = false;
  };
  std::vector<MarkerFrames> mMarkerFrames;
  std::uint64_t mMarkerFramesChanges = 0;
  bool mMarkerFramesStale = true;
  void ForgetMarkerFrames() { mMarkerFramesStale = true; }
};
