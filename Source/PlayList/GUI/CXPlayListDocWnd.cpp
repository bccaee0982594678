/*
 * Builds the contents of the PlayList document's window on nib placeholders and turns its button
 * clicks into commands. Initialize makes each part, binds it to the one PlayList and stores it;
 * the gain strip, transport, position display and wave editor are owned here through unique_ptr,
 * while views and tables are kept as plain pointers. A button's ID doubles as its message, so a
 * click comes back through ListenToMessageFromController and ButtonCommand to the document's
 * ObeyCommand. SetCDTracksTableMaker must run before Initialize, the one place that consults the
 * maker. Unbind drops the four owned controllers after a failed build and at destruction.
 */
#include "PlayList/GUI/CXPlayListDocWnd.h"

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXSplitView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPlayList.h"
#include "PlayList/GUI/CXPlayListPositionGUI.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "PlayList/GUI/CXPlayListWaveEditorView.h"

namespace {

// The window's title: the document's name.
constexpr SInt16 kDocumentNamesListID = 1001;
constexpr SInt16 kPlayListNameItem = 6;

// The document's buttons and the commands they send (the document's and the application's).
constexpr struct {
  SInt32 button;
  SInt32 command;
} kButtons[] = {{2213, 4017}, {2214, 1711}, {2215, 1726}, {2216, 1705},  {2217, 1710},  {2218, 1716},
                {2219, 1715}, {2220, 1717}, {2221, 1724}, {2223, 1760},  {2224, 17610}, {2225, 17620},
                {2226, 17613}, {6000, 4010}, {6001, 1301}};

// A function-local static is constructed at its first use, so a maker can be installed even during
// another unit's static initialisation.
CXPlayListDocWnd::TableMaker& CDTracksTableMaker() {
  static CXPlayListDocWnd::TableMaker sMaker;
  return sMaker;
}

}  // namespace

// The old maker is moved out before the new one is stored, so a caller can put it back later.
// Windows already built keep their table.
CXPlayListDocWnd::TableMaker CXPlayListDocWnd::SetCDTracksTableMaker(TableMaker inMaker) {
  TableMaker previous = std::move(CDTracksTableMaker());
  CDTracksTableMaker() = std::move(inMaker);
  return previous;
}

// 0 can mean "not a document button" because no entry in the table has command 0. Message 2213
// gives 4017; 2222, which the table skips, gives 0.
SInt32 CXPlayListDocWnd::ButtonCommand(SInt32 inButtonID) {
  for (const auto& entry : kButtons) {
    if (entry.button == inButtonID) return entry.command;
  }
  return 0;
}

CXPlayListDocWnd::CXPlayListDocWnd(CCommandHandler* inDocument)
    : CXDocWindow(CFSTR("CXPlayListDocWnd"), CFSTR("PlayList"), inDocument) {}

CXPlayListDocWnd::~CXPlayListDocWnd() { Unbind(); }

// Resetting an empty pointer does nothing, so this may run after a failed Initialize and again
// from the destructor. There it runs before the base window is destroyed.
void CXPlayListDocWnd::Unbind() {
  mTransport.reset();
  mPosition.reset();
  mGain.reset();
  mEditor.reset();
}

// Null also for a table ID whose placeholder the nib lacks, since Initialize records a button only
// after making it.
CXButton* CXPlayListDocWnd::GetButton(SInt32 inButtonID) const {
  for (const auto& [id, button] : mButtons) {
    if (id == inButtonID) return button;
  }
  return nullptr;
}

// The steps run inside CXReportFailures, so a throw anywhere ends the build and comes back as the
// result code. mPlayList is stored last: GetPlayList stays null until the whole build has
// succeeded.
SInt32 CXPlayListDocWnd::Initialize(CPlayList* inPlayList) {
  const SInt32 result = CXReportFailures(" CXPlayListDocWnd::Initialize() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(GetWindowRef());
    for (UInt32 interface : {UInt32('drag'), UInt32('BndC'), UInt32('adjM')}) {
      ThrowIfOSStatus_(ActivateInterface(interface));
    }
    ThrowIfNil_(inPlayList);
    Str255 name = {0};
    CResourceUtilities::GetStringByID(kDocumentNamesListID, kPlayListNameItem, name);
    // Byte 0 of a Pascal string is its length; an empty name leaves the window's title as it was.
    if (name[0] > 0) {
      CFStringRef title = CFStringCreateWithPascalString(kCFAllocatorDefault, name, kCFStringEncodingMacRoman);
      ThrowIfNil_(title);
      SetWindowTitleWithCFString(GetWindowRef(), title);
      // The string was created here and is released here; the window holds on to its title by
      // itself.
      CFRelease(title);
    }
    // Both ends are included, 22 IDs in all, and an ID without a placeholder is skipped.
    for (SInt32 id = kFirstImageID; id <= kLastImageID; ++id) {
      ControlRef placeholder = FindControlByID(kCXImageKind, id);
      if (placeholder == nullptr) continue;
      CXImage* image = CXCreateOnPlaceholder<CXImage, CXImagePrms>(placeholder);
      // With no sibling given, "below" means beneath all of them. Images made later therefore end
      // up under earlier ones: 1001 lies behind 1000.
      ThrowIfOSStatus_(HIViewSetZOrder(image->GetViewRef(), kHIViewZOrderBelow, nullptr));
    }

    ControlRef root = GetRootControl();
    // Each controller is stored in its member before FinishCreate and SetManager run, so a throw
    // from either leaves it where Unbind finds it.
    mGain = std::make_unique<CXAudioGeneratorGainCtrlGUI>();
    ThrowIfOSStatus_(mGain->FinishCreate(root));
    ThrowIfOSStatus_(mGain->SetManager(inPlayList));
    mTransport = std::make_unique<CXAudioGeneratorPlayCtrlGUI>();
    ThrowIfOSStatus_(mTransport->FinishCreate(root));
    ThrowIfOSStatus_(mTransport->SetManager(inPlayList));
    mPosition = std::make_unique<CXPlayListPositionGUI>();
    ThrowIfOSStatus_(mPosition->FinishCreate(root));
    ThrowIfOSStatus_(mPosition->SetManager(inPlayList));

    if (ControlRef placeholder = FindControlByID(kCXSplitViewKind, kMainSplitID)) {
      mMainSplit = CXCreateOnPlaceholder<CXSplitView, CXSplitViewPrms>(placeholder);
    }
    if (ControlRef placeholder = FindControlByID(kCXSplitViewKind, kInnerSplitID)) {
      mInnerSplit = CXCreateOnPlaceholder<CXSplitView, CXSplitViewPrms>(placeholder);
    }
    // The inner split view becomes the second pane of the main one, which needs both; with only
    // one present, that one stands alone.
    if (mMainSplit != nullptr && mInnerSplit != nullptr) ThrowIfOSStatus_(mMainSplit->SetSubViewB(mInnerSplit->GetViewRef()));
    if (mMainSplit != nullptr) {
      if (ControlRef pane = FindControlByID(kPaneSignature, kMainPaneAID)) ThrowIfOSStatus_(mMainSplit->SetSubViewA(pane));
    }

    if (ControlRef placeholder = FindControlByID(CXPlayListRegionsGUI::kKind, kRegionsTableID)) {
      // One placeholder serves twice, first for the table and then for the scroller that takes the
      // table in. The table is bound to the PlayList before it is installed.
      mRegionsTable = CXCreateOnPlaceholder<CXPlayListRegionsGUI>(placeholder);
      ThrowIfOSStatus_(mRegionsTable->SetManager(inPlayList));
      mRegionsScroller = CXCreateOnPlaceholder<CXScrollerView, CXScrollerViewPrms>(placeholder);
      ThrowIfOSStatus_(mRegionsScroller->InstallView(mRegionsTable));
      if (mInnerSplit != nullptr) {
        // The split view takes the 'plWD' pane, not the scroller itself.
        if (ControlRef pane = FindControlByID(kPaneSignature, kRegionsPaneID)) ThrowIfOSStatus_(mInnerSplit->SetSubViewA(pane));
      }
    }
    if (ControlRef placeholder = FindControlByID(kCDTracksTableSignature, kCDTracksTableID)) {
      if (const TableMaker& maker = CDTracksTableMaker()) {
        SInt32 error = 0;
        mCDTracksTable = maker(placeholder, &error);
        // A maker that returns null without setting a code is reported as err_NilPointer, so the
        // failure cannot pass as 0.
        if (mCDTracksTable == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
        ThrowIfOSStatus_(mCDTracksTable->SetManager(inPlayList));
        mCDTracksScroller = CXCreateOnPlaceholder<CXScrollerView, CXScrollerViewPrms>(placeholder);
        ThrowIfOSStatus_(mCDTracksScroller->InstallView(mCDTracksTable));
      }
      // Outside the maker's test: the pane goes into the split view even when no table was made.
      if (mInnerSplit != nullptr) {
        if (ControlRef pane = FindControlByID(kPaneSignature, kCDTracksPaneID)) ThrowIfOSStatus_(mInnerSplit->SetSubViewB(pane));
      }
    }

    mEditor = std::make_unique<CXPlayListWaveEditorView>();
    ThrowIfOSStatus_(mEditor->FinishCreate(root));
    ThrowIfOSStatus_(mEditor->SetManager(inPlayList));

    for (const auto& entry : kButtons) {
      ControlRef placeholder = FindControlByID(kCXButtonKind, entry.button);
      if (placeholder == nullptr) continue;
      CXButton* button = CXCreateOnPlaceholder<CXButton, CXButtonPrms>(placeholder);
      // The message is the button's own ID, the key ButtonCommand looks up when the click arrives.
      button->SetValueMessage(entry.button);
      button->AddReceiver(this);
      mButtons.emplace_back(entry.button, button);
    }
    ThrowIfOSStatus_(MaximazeWindowToMainDisplay(kLeftInset, kTopInset));
    mPlayList = inPlayList;
    return 0;
  });
  if (result != 0) Unbind();  // nothing half bound stays on the PlayList
  return result;
}

SInt16 CXPlayListDocWnd::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  const SInt32 command = ButtonCommand(inMessage);
  if (command == 0) return CReceiver::ListenToMessageFromController(inMessage, ioParam);
  // Without a document the click is still consumed and answers 0. What ObeyCommand returns is not
  // passed on.
  if (CCommandHandler* handler = GetCommandHandler()) handler->ObeyCommand(command, nullptr);
  return 0;
}

void CXPlayListDocWnd::Close() {
  if (CCommandHandler* handler = GetCommandHandler()) {
    handler->ObeyCommand(kCmdHidePlayList, nullptr);
    return;
  }
  Hide();
  // Must stay the last step, as the window may no longer exist once Dispose returns.
  CXDocWindow::Dispose(this);
}

// Works in two passes: all three frames are read first, so a missing member returns before
// anything has moved. One shift then applies to all, which keeps the spacing inside the group.
SInt16 CXPlayListDocWnd::CenterGroup(float inWindowWidth) {
  HIViewRef members[kLastGroupID - kFirstGroupID + 1] = {};
  HIRect frames[kLastGroupID - kFirstGroupID + 1] = {};
  for (SInt32 id = kFirstGroupID; id <= kLastGroupID; ++id) {
    HIViewRef member = FindControlByID(kPaneSignature, id);
    if (member == nullptr) return static_cast<SInt16>(err_NilPointer);
    members[id - kFirstGroupID] = member;
    HIViewGetFrame(member, &frames[id - kFirstGroupID]);
  }
  const HIRect& last = frames[kLastGroupID - kFirstGroupID];
  // The group's extent runs from the left edge of the first ID to the right edge of the last, so
  // 1000 must be the leftmost member and 1002 the rightmost.
  const float dx = CXAudioFileEditorWnd::CentringShift(inWindowWidth, frames[0].origin.x, last.origin.x + last.size.width);
  for (HIViewRef member : members) {
    if (const OSStatus err = HIViewMoveBy(member, dx, 0); err != noErr) return static_cast<SInt16>(err);
  }
  return 0;
}

void CXPlayListDocWnd::BoundsChanged(UInt32 inAttributes, const CGRect& inOriginal, const CGRect& inCurrent) {
  CXDocWindow::BoundsChanged(inAttributes, inOriginal, inCurrent);
  // Moves and pure height changes end here; only the width affects the centring.
  if (inOriginal.size.width == inCurrent.size.width) return;
  if (const SInt16 err = CenterGroup(inCurrent.size.width); err != 0) {
    DoErrorDebug("CXPlayListDocWnd::BoundsChanged()", err);
  }
}
