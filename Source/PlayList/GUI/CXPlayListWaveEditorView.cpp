/*
 * Assembles the wave editor on the placeholders of a view tree and connects its parts.
 * FinishCreate runs first and makes the views, rulers, scrollers, buttons and zoom menu;
 * SetManagerSelf then ties them to the PlayList. A click-mode button becomes a PlayList command,
 * and the PlayList's message in turn sets the buttons. Zoom choices go to the scrolling view
 * instead.
 */
#include "PlayList/GUI/CXPlayListWaveEditorView.h"

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPlayList.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPLWaveformOverviewGUI.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"

namespace {

// The zoom menu's items and the scrolling view's messages they stand for (the other items separate them).
constexpr struct {
  SInt32 item;
  SInt32 message;
} kZoomItems[] = {{1, kPLZoomMsg_HFullZoomIn},    {2, kPLZoomMsg_HFullZoomOut},
                  {4, kPLZoomMsg_VFullZoomOut},   {6, kPLZoomMsg_HVFullZoomOut},
                  {8, kPLZoomMsg_ZoomToSelectedRegions}, {10, kPLZoomMsg_ZoomToPlayback}};

// Throws when the view is not found, so call it only where failures are caught, as within
// FinishCreate's CXReportFailures.
HIViewRef Require(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) found = nullptr;
  ThrowIfNil_(found);
  return found;
}

}  // namespace

CXPlayListWaveEditorView::CXPlayListWaveEditorView() = default;

// The menu controller comes from a plain new in FinishCreate and has to be deleted by hand.
CXPlayListWaveEditorView::~CXPlayListWaveEditorView() { delete mZoomMenu; }

CPlayList* CXPlayListWaveEditorView::GetPlayList() const { return dynamic_cast<CPlayList*>(mManager); }

// Item 6 gives kPLZoomMsg_HVFullZoomOut; a number not in the table, such as 3, gives 0.
SInt32 CXPlayListWaveEditorView::MessageOfZoomItem(SInt32 inItem) {
  for (const auto& entry : kZoomItems) {
    if (entry.item == inItem) return entry.message;
  }
  return 0;
}

// The first missing placeholder or failing call ends the work, leaving the later members unset.
// The other methods therefore test each part for null before using it.
SInt32 CXPlayListWaveEditorView::FinishCreate(HIViewRef inRoot) {
  return CXReportFailures(" CXPlayListWaveEditorView::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    HIViewRef scrolling = Require(inRoot, kCXPLWaveformScrollingKind, kScrollingID);
    mScrolling = CXCreateOnPlaceholder<CXPLWaveformScrollingGUI>(scrolling);
    mScrollingRuler = CXCreateOnPlaceholder<CXPLTimeRulerView, CXRulerViewPrms>(Require(inRoot, kCXPLTimeRulerKind, kScrollingRulerID));
    ThrowIfOSStatus_(mScrolling->SetTimeRuler(mScrollingRuler));
    // The scroller is made on the same placeholder as the view it scrolls, and after it, because
    // InstallView needs the finished view.
    mScrollingScroller = CXCreateOnPlaceholder<CXScrollerView, CXScrollerViewPrms>(scrolling);
    ThrowIfOSStatus_(mScrollingScroller->InstallView(mScrolling));

    HIViewRef overview = Require(inRoot, kCXPLWaveformOverviewKind, kOverviewID);
    mOverview = CXCreateOnPlaceholder<CXPLWaveformOverviewGUI>(overview);
    mOverviewRuler = CXCreateOnPlaceholder<CXPLTimeRulerView, CXRulerViewPrms>(Require(inRoot, kCXPLTimeRulerKind, kOverviewRulerID));
    ThrowIfOSStatus_(mOverview->SetTimeRuler(mOverviewRuler));
    mOverviewScroller = CXCreateOnPlaceholder<CXScrollerView, CXScrollerViewPrms>(overview);
    ThrowIfOSStatus_(mOverviewScroller->InstallView(mOverview));

    mFrameWindow = CXCreateOnPlaceholder<CXFrameWindowView>(Require(inRoot, CXFrameWindowView::kKind, kFrameWindowID));

    for (size_t i = 0; i < kZoomButtonCount; ++i) {
      mZoomButtons[i] = CXCreateOnPlaceholder<CXButton, CXButtonPrms>(Require(inRoot, kCXButtonKind, kZoomButtonIDs[i]));
      // A button's message is its own ID, except for 1106, which sends kSelectedRegionsButtonMsg.
      mZoomButtons[i]->SetValueMessage(kZoomButtonIDs[i] == 1106 ? kSelectedRegionsButtonMsg : kZoomButtonIDs[i]);
    }
    for (size_t i = 0; i < kClickModeCount; ++i) {
      // The IDs are consecutive, so a button's index is its click mode;
      // ListenToMessageFromController relies on this when it subtracts kFirstClickModeID.
      const SInt32 id = kFirstClickModeID + SInt32(i);
      mClickModeButtons[i] = CXCreateOnPlaceholder<CXToggleButton, CXToggleButtonPrms>(Require(inRoot, kCXToggleButtonKind, id));
      mClickModeButtons[i]->SetValueMessage(id);
      mClickModeButtons[i]->AddReceiver(this);
    }

    mZoomMenu = new CXBevelController(Require(inRoot, kZoomMenuSignature, kZoomMenuID));
    // Gives the menu the ID that ListenToMessageFromController tests for.
    mZoomMenu->SetControlCommandID(kZoomMenuID);
    mZoomMenu->AddReceiver(this);
    return 0;
  });
}

SInt16 CXPlayListWaveEditorView::SetManagerSelf() {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (mScrolling != nullptr) {
    // Both waveform views must accept the PlayList before anything is linked; the first error is
    // returned and the remaining steps are skipped.
    if (const SInt32 err = mScrolling->Initialize(playList); err != 0) return static_cast<SInt16>(err);
  }
  if (mOverview != nullptr) {
    if (const SInt32 err = mOverview->Initialize(playList); err != 0) return static_cast<SInt16>(err);
  }
  if (mScrolling != nullptr) {
    for (CXButton* button : mZoomButtons) {
      // The HasReceiver test keeps a second binding from adding the scrolling view twice, which
      // would deliver each click twice.
      if (button != nullptr && !button->HasReceiver(mScrolling, false)) button->AddReceiver(mScrolling);
    }
  }
  if (const SInt16 err = SetMouseTrackClickModeBtns(CPlayList::GetMouseTrackClickMode()); err != 0) return err;
  // Both waveform views share the one frame window view, so it is handed out only when all three
  // exist.
  if (mFrameWindow != nullptr && mOverview != nullptr && mScrolling != nullptr) {
    if (const SInt32 err = mOverview->SetFrameWindowView(mFrameWindow); err != 0) return static_cast<SInt16>(err);
    if (const SInt32 err = mScrolling->SetFrameWindowView(mFrameWindow); err != 0) return static_cast<SInt16>(err);
  }
  return 0;
}

SInt16 CXPlayListWaveEditorView::SetMouseTrackClickModeBtns(SInt32 inMode) {
  // While set, ListenToMessageFromController ignores messages, so setting the buttons from here
  // cannot send the mode back to the PlayList as a new command.
  mQuiet = true;
  SInt16 result = 0;
  // Mode 2 switches the third button on and the others off. A mode out of range changes no button
  // and returns kResultBadValue.
  if (inMode >= 0 && inMode < SInt32(kClickModeCount)) {
    for (size_t i = 0; i < kClickModeCount; ++i) {
      CXToggleButton* button = mClickModeButtons[i];
      if (button == nullptr) continue;
      const Boolean wasBroadcasting = button->StopBroadcasting();
      button->SetValue(SInt32(i) == inMode ? 1 : 0, 0);
      // Broadcasting resumes only if it was on before, so a button silenced elsewhere stays
      // silent.
      if (wasBroadcasting) button->StartBroadcasting();
    }
  } else {
    result = kResultBadValue;
  }
  mQuiet = false;
  return result;
}

SInt16 CXPlayListWaveEditorView::ListenFromManager(SInt32 inMessage, const void*) {
  // The mode is read back from CPlayList, not from the message's parameter, so the buttons show
  // what the PlayList actually holds.
  if (inMessage == kPlayListCmd_SetMouseClickMode) SetMouseTrackClickModeBtns(CPlayList::GetMouseTrackClickMode());
  return 0;
}

SInt16 CXPlayListWaveEditorView::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr || mQuiet) return 0;
  if (inMessage >= kFirstClickModeID && inMessage < kFirstClickModeID + SInt32(kClickModeCount)) {
    // DoCommand receives the address of this local. Its result is not passed on: the method
    // returns 0 either way.
    SInt32 mode = inMessage - kFirstClickModeID;
    playList->DoCommand(kPlayListCmd_SetMouseClickMode, &mode);
    return 0;
  }
  if (inMessage == kZoomMenuID) {
    if (ioParam == nullptr || mScrolling == nullptr || mZoomMenu == nullptr) return 0;
    // ioParam must point to an SInt32 item number, counted from 1. An item without a message is
    // forwarded as 0.
    return mScrolling->ListenToMessageFromController(MessageOfZoomItem(*static_cast<const SInt32*>(ioParam)), nullptr);
  }
  return 0;
}

Boolean CXPlayListWaveEditorView::ListenToCommandFromController(const HICommandExtended& inCommand) {
  // Only a choice from this view's own zoom menu is taken; false reports any other command as not
  // handled.
  if (inCommand.attributes != kHICommandFromMenu || mZoomMenu == nullptr || inCommand.source.menu.menuRef == nullptr ||
      inCommand.source.menu.menuRef != mZoomMenu->GetMacMenuH()) {
    return false;
  }
  SInt32 item = inCommand.source.menu.menuItemIndex;
  // Takes the same path as the menu's controller message, so both routes share one item table. The
  // command counts as handled whatever the zoom returns.
  ListenToMessageFromController(kZoomMenuID, &item);
  return true;
}
