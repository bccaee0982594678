// The PlayList window's editor area put together: in place of the window's placeholders, the scrolling
// timeline and the overview (each in a scroller of its own, each with its time ruler), the frame window over
// the overview, the five zoom buttons, the zoom menu and the three mouse-click-mode buttons; then, bound to
// the PlayList, the views take it, the zoom buttons are heard by the scrolling view, the frame window is
// given to both views and the click-mode buttons show the PlayList's stored click mode. A manager GUI of the
// PlayList without a view of its own.
//
// Placeholders under the root (all required; a missing one or a view that cannot be made is "nilP"):
//   'plsG' 1100  the scrolling view, and the scroller around it   'plTR' 1105  its time ruler
//   'ploG' 1410  the overview, and the scroller around it          'plTR' 1420  its time ruler
//   'fwWV' 1440  the frame window view
//   'cBtn' 1103, 1104, 1110, 1111, 1106  the zoom buttons (1106 sends 1116: zoom to the selected regions)
//   'tBtn' 1500, 1501, 1502  the click modes 0 move, 1 cut, 2 split CD track (PlayList command 260)
//   'plWE' 1250  the zoom menu (a bevel button with a menu): items 1, 2, 4, 6, 8, 10 are the scrolling
//                view's messages 1112, 1113, 1114, 1115, 1116, 1118; any other item message 0.
//
// The buttons show a click mode only when the PlayList's 260 comes back: a press sends the command and
// changes nothing itself. Made by the PlayList window: the constructor, FinishCreate with the window's root
// view, then SetManager with the PlayList. Main thread only.
#pragma once

#include "Core/Display/CTimeDisplayer.h"
#include "Core/Objects/CManagerGUI.h"
#include "Toolbox/Controls.h"

class CPlayList;
class CXBevelController;
class CXButton;
class CXFrameWindowView;
class CXPLTimeRulerView;
class CXPLWaveformOverviewGUI;
class CXPLWaveformScrollingGUI;
class CXScrollerView;
class CXToggleButton;

class CXPlayListWaveEditorView : public CManagerGUI, public CTimeDisplayer {
public:
  enum : SInt32 {
    kScrollingID = 1100,
    kScrollingRulerID = 1105,
    kOverviewID = 1410,
    kOverviewRulerID = 1420,
    kFrameWindowID = 1440,
    kZoomMenuID = 1250,
    kFirstClickModeID = 1500,  // 1500, 1501, 1502: click modes 0, 1, 2
  };
  static constexpr OSType kZoomMenuSignature = 'plWE';
  static constexpr size_t kZoomButtonCount = 5;
  static constexpr size_t kClickModeCount = 3;
  static constexpr SInt32 kZoomButtonIDs[kZoomButtonCount] = {1103, 1104, 1110, 1111, 1106};
  static constexpr SInt32 kSelectedRegionsButtonMsg = 1116;  // the value message of button 1106

  CXPlayListWaveEditorView();
  // Deletes the zoom menu's controller (the views go with the window).
  ~CXPlayListWaveEditorView() override;

  // The views and buttons in place of their placeholders: 0, "nilP" for a null root or a missing
  // placeholder, or a creator's code (traced as " CXPlayListWaveEditorView::FinishCreate() FAILED").
  virtual SInt32 FinishCreate(HIViewRef inRoot);
  // The mode on the three buttons (1, 0, 0 / 0, 1, 0 / 0, 0, 1) without a message; 2397 for another mode,
  // the buttons left. Missing buttons are skipped.
  virtual SInt16 SetMouseTrackClickModeBtns(SInt32 inMode);

  // "nilP" without a PlayList; else the views' binding codes; 0.
  SInt16 SetManagerSelf() override;
  // 260: the buttons show the PlayList's stored mode. Others change nothing.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // With a PlayList: 1500-1502 command 260 with the mode; 1250 (SInt32* the item) the item's message to the
  // scrolling view, whose answer is returned. Others 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // A choice from the zoom menu's own menu, as message 1250 with the item; false for any other command.
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override;

  // The scrolling view's message for a zoom menu item (0 for any other item).
  static SInt32 MessageOfZoomItem(SInt32 inItem);

  CPlayList* GetPlayList() const;
  CXPLWaveformScrollingGUI* GetScrollingView() const { return mScrolling; }
  CXPLWaveformOverviewGUI* GetOverview() const { return mOverview; }
  CXFrameWindowView* GetFrameWindowView() const { return mFrameWindow; }
  CXPLTimeRulerView* GetScrollingRuler() const { return mScrollingRuler; }
  CXPLTimeRulerView* GetOverviewRuler() const { return mOverviewRuler; }
  CXScrollerView* GetScrollingScroller() const { return mScrollingScroller; }
  CXScrollerView* GetOverviewScroller() const { return mOverviewScroller; }
  CXButton* GetZoomButton(size_t inIndex) const { return inIndex < kZoomButtonCount ? mZoomButtons[inIndex] : nullptr; }
  CXToggleButton* GetClickModeButton(size_t inMode) const {
    return inMode < kClickModeCount ? mClickModeButtons[inMode] : nullptr;
  }
  CXBevelController* GetZoomMenu() const { return mZoomMenu; }

private:
  CXFrameWindowView* mFrameWindow = nullptr;
  CXPLWaveformOverviewGUI* mOverview = nullptr;
  CXPLWaveformScrollingGUI* mScrolling = nullptr;
  CXPLTimeRulerView* mScrollingRuler = nullptr;
  CXPLTimeRulerView* mOverviewRuler = nullptr;
  CXScrollerView* mScrollingScroller = nullptr;
  CXScrollerView* mOverviewScroller = nullptr;
  CXButton* mZoomButtons[kZoomButtonCount] = {};
  CXToggleButton* mClickModeButtons[kClickModeCount] = {};
  CXBevelController* mZoomMenu = nullptr;
  bool mQuiet = false;  // while the buttons are set: their messages are not heard
};
