// The window of the PlayList document, from the nib "PlayList", window "CXPlayListDocWnd": the editor area
// (CXPlayListWaveEditorView), the regions table and the CD-tracks table in their scrollers, arranged by two
// split views, the gain strip and the transport of the PlayList, the position display, decorative images
// and a row of buttons that send commands to the document. Closing it only hides it.
//
// Controls: 'cImg' 1000 to 1021 images (behind their siblings); 'splW' 1100 the main split view, 'splW' 1111
// the inner one (its second pane), 'plWD' 1110 the main one's first pane; 'pllG' 1000 the regions table
// and 'plCD' 1001 the CD-tracks table, each in a scroller made on its placeholder, in 'plWD' 1101 and 1102,
// the inner split view's panes; 'plWD' 1000, 1001, 1002 the group kept centred as the width changes;
// 'cBtn' the document's buttons (ButtonCommand). Every one of them may be missing but the centred group,
// which a width change needs ("nilP", traced).
//
// The CD-tracks table's class is not this folder's to name: it is made by the installed table maker
// (SetCDTracksTableMaker), and without one its placeholder stays as it is.
//
// Made by MakePlayListDocWnd (CXPlayListWindows.h): the constructor with the document, then Initialize
// with the PlayList. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Application/Documents/CXDocWindow.h"
#include "Core/Objects/CReceiver.h"

class CManagerGUI;
class CPlayList;
class CXAudioGeneratorGainCtrlGUI;
class CXAudioGeneratorPlayCtrlGUI;
class CXButton;
class CXPlayListPositionGUI;
class CXPlayListRegionsGUI;
class CXPlayListWaveEditorView;
class CXScrollerView;
class CXPlayListTableGUI;
class CXSplitView;

class CXPlayListDocWnd : public CXDocWindow, public CReceiver {
public:
  enum : SInt32 {
    kFirstImageID = 1000,
    kLastImageID = 1021,
    kMainSplitID = 1100,
    kInnerSplitID = 1111,
    kMainPaneAID = 1110,
    kRegionsPaneID = 1101,
    kCDTracksPaneID = 1102,
    kRegionsTableID = 1000,
    kCDTracksTableID = 1001,
    kFirstGroupID = 1000,
    kLastGroupID = 1002,
  };
  static constexpr OSType kPaneSignature = 'plWD';
  static constexpr OSType kCDTracksTableSignature = 'plCD';
  // The application's command that hides the PlayList's window.
  static constexpr SInt32 kCmdHidePlayList = 4007;
  // The left and top insets of the window sized to the main display.
  static constexpr SInt32 kLeftInset = 135;
  static constexpr SInt32 kTopInset = 10;

  // A table of the PlayList made in place of the placeholder, not bound yet; null with the code for a
  // table that cannot be made.
  using TableMaker = std::function<CXPlayListTableGUI*(HIViewRef inPlaceholder, SInt32* outError)>;
  // Installs the maker of the CD-tracks table (an empty one removes it); returns the previous one.
  static TableMaker SetCDTracksTableMaker(TableMaker inMaker);

  explicit CXPlayListDocWnd(CCommandHandler* inDocument);
  // The transport, the display, the strip and the editor area's controller go first.
  ~CXPlayListDocWnd() override;

  // Builds the contents bound to the PlayList: 0, "nilP" without it or for a part that cannot be made, or
  // the first failure of the parts (nothing left bound to the PlayList).
  virtual SInt32 Initialize(CPlayList* inPlayList);
  // A document button's message: its command to the document (ObeyCommand, no parameter); 0. Others go to
  // the receiver base.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // With a document: command 4007 (the application hides the window); without one the window hides and
  // goes.
  void Close() override;
  // A width change centres the group again.
  void BoundsChanged(UInt32 inAttributes, const CGRect& inOriginal, const CGRect& inCurrent) override;

  // The document's command of a button (0 for an ID without a button).
  static SInt32 ButtonCommand(SInt32 inButtonID);

  CPlayList* GetPlayList() const { return mPlayList; }
  CXAudioGeneratorPlayCtrlGUI* GetTransport() const { return mTransport.get(); }
  CXPlayListPositionGUI* GetPositionDisplay() const { return mPosition.get(); }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGain.get(); }
  CXPlayListWaveEditorView* GetEditor() const { return mEditor.get(); }
  CXSplitView* GetMainSplit() const { return mMainSplit; }
  CXSplitView* GetInnerSplit() const { return mInnerSplit; }
  CXPlayListRegionsGUI* GetRegionsTable() const { return mRegionsTable; }
  CXPlayListTableGUI* GetCDTracksTable() const { return mCDTracksTable; }
  CXScrollerView* GetRegionsScroller() const { return mRegionsScroller; }
  CXScrollerView* GetCDTracksScroller() const { return mCDTracksScroller; }
  CXButton* GetButton(SInt32 inButtonID) const;

private:
  void Unbind();
  SInt16 CenterGroup(float inWindowWidth);

  CPlayList* mPlayList = nullptr;
  std::unique_ptr<CXAudioGeneratorPlayCtrlGUI> mTransport;
  std::unique_ptr<CXPlayListPositionGUI> mPosition;
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGain;
  std::unique_ptr<CXPlayListWaveEditorView> mEditor;
  CXSplitView* mMainSplit = nullptr;
  CXSplitView* mInnerSplit = nullptr;
  CXPlayListRegionsGUI* mRegionsTable = nullptr;
  CXPlayListTableGUI* mCDTracksTable = nullptr;
  CXScrollerView* mRegionsScroller = nullptr;
  CXScrollerView* mCDTracksScroller = nullptr;
  std::vector<std::pair<SInt32, CXButton*>> mButtons;
};
