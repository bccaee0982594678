/*
 * Shows a player's markers, selection, loop and regions as a folding table and turns clicks,
 * dialogs and buttons into commands to the player. User actions only send commands;
 * ListenFromManager then adds, moves, removes or redraws rows on the player's messages. Each cell
 * keeps a bare pointer, read as a marker above mRegionsRow and as a region below it, so
 * mRegionsRow must keep step with the generic marker rows. The table owns one reference per listed
 * marker or region. Wide-open row numbers count folded rows too; cells clicked or drawn come with
 * exposed numbers.
 */
#include "Editor/Drawers/CXMarkerManagerGUI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Drawers/CXDrawerCells.h"
#include "Editor/Views/CXRulerScales.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"

namespace {

constexpr RGBColor kSelectedColor{0x7500, 0x7500, 0x7500};
constexpr RGBColor kBorderColor{0x7500, 0x7500, 0x7500};
// The table's general column width; FinishCreate then sets the four columns one by one from
// kColumnWidths.
constexpr UInt16 kDefaultColumnWidth = 20;
constexpr FlavorType kRegionDragFlavor = 'RgeD';
constexpr FlavorType kSelectionDragFlavor = 'SSeD';

void PString(const char* inText, Str255 outText) {
  // The length byte is copied with the text, hence the + 1. An LStr255 holds at most 255 bytes, so
  // the copy fits the 256 bytes of a Str255.
  const LStr255 text(inText);
  std::memcpy(outText, static_cast<ConstStringPtr>(text), size_t(text.Length()) + 1);
}

// A failure of a row operation, shown to the user with its code.
void ShowFailure(const char* inMessage, SInt32 inCode) { DoError(LStr255(inMessage), inCode, false); }

// The name as plain text: UTF-8 when it is, else Mac OS Roman.
CFStringRef NameText(ConstStr255Param inName) {
  // Mac OS Roman is also the encoding AskForName writes names back in, so characters survive the
  // way through the dialog. The caller releases the result and has to allow for null.
  return CFStringCreateWithPascalString(nullptr, inName, kCFStringEncodingMacRoman);
}

// The cell less an indent on its left: a cell 20 wide with an indent of 8 leaves 12. A cell
// narrower than the indent gives width 0, not a negative one, and CXDrawerText then draws nothing.
HIRect TextBox(const Rect& inCell, float inIndent) {
  const float width = std::max(0.0f, float(inCell.right - inCell.left) - inIndent);
  return CGRectMake(inCell.left + inIndent, inCell.top, width, inCell.bottom - inCell.top);
}

// Keeps the drawer window from hiding while a dialog of its table runs, its setting back at the end.
class StKeepDrawerShown {
public:
  // The window may be null, when the view is in no CXWindow; both ends then do nothing.
  explicit StKeepDrawerShown(CXWindow* inWindow) : mWindow(inWindow) {
    // The call hands back the former setting, which the destructor restores, so a window that did
    // not hide before does not start to.
    if (mWindow != nullptr) mWasHiding = mWindow->SetHideOnDeactivated(false);
  }
  ~StKeepDrawerShown() {
    if (mWindow != nullptr) mWindow->SetHideOnDeactivated(mWasHiding);
  }
  // A copy would put the setting back a second time, possibly while the dialog still runs.
  StKeepDrawerShown(const StKeepDrawerShown&) = delete;
  StKeepDrawerShown& operator=(const StKeepDrawerShown&) = delete;

private:
  CXWindow* mWindow;
  bool mWasHiding = false;
};

}  // namespace

CXMarkerManagerGUI::CXMarkerManagerGUI(HIViewRef inView) : CXHierarchyTable(inView) {}

CXMarkerManagerGUI::~CXMarkerManagerGUI() {
  // The cells hold bare pointers, so dropping the storage alone would leak the references. They
  // are given back here, while the rows can still be read.
  if (mRows > 0 || CountStorageRows() > 0) DisposeAllMarkersRef();
  // LoadLockImages may have left either image null, when no row was ever drawn or a load failed.
  if (mClosedLock != nullptr) CGImageRelease(mClosedLock);
  if (mOpenLock != nullptr) CGImageRelease(mOpenLock);
}

CFStringRef CXMarkerManagerGUI::GetClassID() {
  // Made once, on the first call, and shared by all tables of this class.
  static const CFStringRef sID = MakeClassID("CXMarkerManagerGUI");
  return sID;
}

OSStatus CXMarkerManagerGUI::RegisterClass() { return RegisterViewClass<CXMarkerManagerGUI>(GetClassID()); }

SInt32 CXMarkerManagerGUI::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                  CXMarkerManagerGUI** outObject, HIViewRef inPlaceholder) {
  // The frame is dereferenced below, so null is refused here; the creator gets all other arguments
  // as they come.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXMarkerManagerGUI>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                                   inPlaceholder);
}

// Sets up an empty table of four columns; the rows come with the manager in SetManagerSelf.
// Failures leave as exceptions, so a return is always noErr.
SInt32 CXMarkerManagerGUI::FinishCreate(ControlRef inPlaceholder) {
  ThrowIfOSStatus_(CXHierarchyTable::FinishCreate(inPlaceholder));
  SetBackColor(&kCXDrawerBackColor);
  // Geometry and storage are in place before the columns are inserted, since the widths go to the
  // one and the cells to the other.
  SetTableGeometry(new CXTableMultiGeometry(this, kDefaultColumnWidth, kRowHeight));
  // A cell is exactly one pointer wide; GetStoredPointer checks for this size, so both must change
  // together.
  ThrowIfOSStatus_(SetTableStorage(new CXTableArrayStorage(this, sizeof(void*))));
  ThrowIfOSStatus_(InsertCols(4, 0, nullptr, 0, false));
  // Table columns count from 1, the width array from 0.
  for (TableIndexT col = 1; col <= 4; ++col) SetColWidth(kColumnWidths[col - 1], col, col);
  SetScrollUnit(1, 1);
  return noErr;
}

CAudioFilePlayer* CXMarkerManagerGUI::GetAudioFilePlayer() const {
  // Null without a manager and also when the manager is not an audio file player, so callers test
  // the result before use.
  return dynamic_cast<CAudioFilePlayer*>(GetManager());
}

void CXMarkerManagerGUI::ListText(SInt16 inListID, SInt16 inItem, const char* inDefault, Str255 outText) {
  // GetIndString gives an empty string for a missing list or item, and the built-in text then
  // takes its place. An item that is present but empty is replaced as well.
  GetIndString(outText, inListID, inItem);
  if (outText[0] == 0) PString(inDefault, outText);
}

void CXMarkerManagerGUI::LoadLockImages() {
  // Each image is loaded once and kept until the destructor. One that is still null is tried again
  // at the next call, which DrawLock makes for each lock it draws.
  if (mClosedLock == nullptr) CXLoadBundleImage(CFSTR("lucchetto.png"), &mClosedLock, kCXImageKindPNG);
  if (mOpenLock == nullptr) CXLoadBundleImage(CFSTR("lucchettoOpen2.png"), &mOpenLock, kCXImageKindPNG);
}

// --- Stored values ---

bool CXMarkerManagerGUI::GetStoredPointer(TableIndexT inWideOpenRow, void*& outPointer) const {
  // Cleared first, so a failed read leaves null and not a stray pointer. Column 1 is read
  // whichever column is being drawn or clicked. Success with a null pointer is normal: group rows
  // and the selection's rows store null. No reference is added for the caller.
  outPointer = nullptr;
  UInt32 size = sizeof(void*);
  GetCellData(STableCell(inWideOpenRow, 1), &outPointer, size);
  return size == sizeof(void*);
}

// The marker of a wide-open row, borrowed from the table: a caller that removes the row takes over
// its reference. Row 0 and rows past the end are reported as errors. Rows from mRegionsRow on give
// null silently, because their pointers are regions and must not be cast to markers. Group and
// selection rows give null too.
CAudioMarker* CXMarkerManagerGUI::GetAudioMarkerRef(TableIndexT inWideOpenRow) const {
  if (inWideOpenRow == 0 || inWideOpenRow > CountStorageRows()) {
    DoErrorDebug("Invalid index in CXMarkerManagerGUI::GetAudioMarkerRef()", kResultRefused);
    return nullptr;
  }
  if (inWideOpenRow >= mRegionsRow) return nullptr;
  void* stored = nullptr;
  if (!GetStoredPointer(inWideOpenRow, stored)) {
    DoErrorDebug("Error retrieving cell data in CXMarkerManagerGUI::GetAudioMarkerRef()", kResultRefused);
    return nullptr;
  }
  return static_cast<CAudioMarker*>(stored);
}

// The counterpart for the rows below mRegionsRow. A region's own row and its start and end rows
// all give the same region, so a caller needs the nesting level to tell which of the three it has.
// The group row itself gives null.
CAudioRegion* CXMarkerManagerGUI::GetAudioRegionRef(TableIndexT inWideOpenRow) const {
  if (inWideOpenRow == 0 || inWideOpenRow > CountStorageRows()) {
    DoErrorDebug("Invalid index in CXMarkerManagerGUI::GetAudioRegionRef()", kResultRefused);
    return nullptr;
  }
  if (inWideOpenRow <= mRegionsRow) return nullptr;
  void* stored = nullptr;
  if (!GetStoredPointer(inWideOpenRow, stored)) {
    DoErrorDebug("Error retrieving cell data in CXMarkerManagerGUI::GetAudioRegionRef()", kResultRefused);
    return nullptr;
  }
  return static_cast<CAudioRegion*>(stored);
}

// --- Refreshing ---

void CXMarkerManagerGUI::RefreshRowCell(TableIndexT inWideOpenRow, TableIndexT inColumn) {
  // Takes a wide-open row and redraws one of its cells. A row inside a folded group has exposed
  // index 0, so there is nothing on screen to redraw.
  if (inWideOpenRow == 0 || inWideOpenRow > CountStorageRows()) return;
  const TableIndexT exposed = GetCollapsableTree().GetExposedIndex(inWideOpenRow);
  if (exposed != 0) RefreshCell(STableCell(exposed, inColumn));
}

void CXMarkerManagerGUI::RefreshTable() { Invalidate(); }

SInt16 CXMarkerManagerGUI::SetDisplayModeSelf() {
  RefreshTable();
  return noErr;
}

// --- Building the table ---

SInt16 CXMarkerManagerGUI::SetupSetManager(CManager* inManager) {
  // The rows listed from the former manager go before the base class takes the new one, with the
  // references they hold.
  if (GetManager() != nullptr && CountStorageRows() > 0) RemoveAllRows(true);
  return CAudioGeneratorGUI::SetupSetManager(inManager);
}

// Lays down the ten rows that are always there: Main 1 with the playback marker 2 and edit marker
// 3, Selection 4 with start 5 and end 6, Loop 7 with start 8 and end 9, and the generic group 10.
// The row constants used for refreshing, clicking and drawing rest on this order. Throws when one
// of the player's four markers is missing or a row cannot be made.
void CXMarkerManagerGUI::InsertStandingRows(CAudioFilePlayer* inPlayer) {
  CAudioMarker* const standing[] = {inPlayer->GetPlaybackMarker(), inPlayer->GetEditMarker(),
                                    inPlayer->GetLoopStartMarker(), inPlayer->GetLoopEndMarker()};
  // All four are checked before the first row is made, so a null marker cannot later pass for one
  // of the selection's null rows.
  for (CAudioMarker* marker : standing) ThrowIfNil_(marker);
  void* const none = nullptr;
  // Each group with its two rows: the markers' pairs, or the selection's two rows (null).
  const struct {
    CAudioMarker* first;
    CAudioMarker* second;
  } groups[] = {{standing[0], standing[1]}, {nullptr, nullptr}, {standing[2], standing[3]}};
  for (const auto& group : groups) {
    const TableIndexT groupRow = AddLastChildRow(0, &none, sizeof(void*), true, false);
    ThrowIfNot_(groupRow != 0, kResultRefused);
    for (CAudioMarker* marker : {group.first, group.second}) {
      void* stored = marker;
      // The reference is taken before the row exists and given back if the row cannot be made, so
      // a listed marker is held at all times.
      if (marker != nullptr) marker->AddRef(nullptr);
      if (AddLastChildRow(groupRow, &stored, sizeof(void*), false, false) == 0) {
        if (marker != nullptr) marker->Release(nullptr);
        Throw_(kResultRefused);
      }
    }
    ExpandRow(groupRow);  // a new node starts folded
  }
  // Checks that the rows above came out as the constants expect. The regions' group is not there
  // yet, so mRegionsRow names the first row past the end, where it will go when there are no
  // generic markers.
  ThrowIfNot_(AddLastChildRow(0, &none, sizeof(void*), true, false) == kGenericGroupRow, kResultRefused);
  mRegionsRow = kFirstGenericRow;
}

// Fills the table from the player in the order of the rows: standing rows, generic markers, the
// regions' group, regions. Without a player the table stays empty, and that is no error. After a
// failure no half-filled table is left: all rows go, with their references.
SInt16 CXMarkerManagerGUI::SetManagerSelf() {
  CAudioFilePlayer* player = GetAudioFilePlayer();
  if (player == nullptr) return noErr;
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::SetManagerSelf", [&]() -> SInt32 {
    InsertStandingRows(player);
    // The player's indexes count from 1.
    for (UInt32 i = 1; i <= player->GetNumOfGenericMarkers(); ++i) {
      CAudioMarker* marker = player->GetGenericMarkerAtIndex(SInt32(i));
      ThrowIfNil_(marker);
      InsertGenericRow(marker, GenericRowAfterWhich(marker->GetPosition(), 0), true);
      // Counted up right after each row, as GenericRowAfterWhich searches upwards from mRegionsRow
      // - 1. Two markers take rows 11 and 12 and leave mRegionsRow at 13.
      ++mRegionsRow;
    }
    void* const none = nullptr;
    // The group has to land exactly on mRegionsRow, because that number alone decides whether a
    // cell's pointer is cast to a marker or a region.
    ThrowIfNot_(AddLastChildRow(0, &none, sizeof(void*), true, false) == mRegionsRow, kResultRefused);
    for (UInt32 i = 1; i <= player->GetNumOfRegions(); ++i) {
      CAudioRegion* region = player->GetAudioRegionAtIndex(SInt32(i));
      ThrowIfNil_(region);
      InsertRegionRow(region);
    }
    // The two long groups unfolded once they are full: their rows are exposed in one pass.
    ExpandRow(kGenericGroupRow);
    ExpandRow(mRegionsRow);
    LoadLockImages();
    RefreshTable();
    return noErr;
  });
  if (result != noErr) {
    // Releases what the rows made so far hold and puts mRegionsRow back to its starting value.
    RemoveAllRows(true);
    DoErrorDebug("CXMarkerManagerGUI::SetManager FAILED", result);
  }
  // The codes of the class library are four characters wide and do not fit the 16 bits returned
  // here, so the result is not simply cast.
  return CXFitCode16(result, kResultSetUpFailed);
}

SInt16 CXMarkerManagerGUI::DetachManagerSelf() {
  // The rows go before the base class detaches, while the manager is still there.
  RemoveAllRows(true);
  return CAudioGeneratorGUI::DetachManagerSelf();
}

// Gives back the table's references without touching the cells, which keep their pointers
// afterwards. The rows must therefore go right after it, as in RemoveAllRows, or the table itself,
// as in the destructor; a second call on the same rows would release twice.
void CXMarkerManagerGUI::DisposeAllMarkersRef() {
  const TableIndexT count = CountStorageRows();
  // With two generic markers and one region, mRegionsRow is 13: rows 2, 3, 8, 9, 11 and 12 are
  // released as markers and row 14 as a region. Rows 5 and 6 are null, and rows 15 and 16 on level
  // 2 repeat the region's pointer without a reference of their own.
  for (TableIndexT row = 1; row <= count; ++row) {
    // Markers on level 1 before H; regions once, from their own row on level 1 after it.
    if (row == mRegionsRow || GetNestingLevel(row) != 1) continue;
    void* stored = nullptr;
    if (!GetStoredPointer(row, stored)) {
      DoErrorDebug("Error retrieving cell data in CXMarkerManagerGUI::DisposeAllMarkersRef()", kResultRefused);
      continue;
    }
    if (stored == nullptr) continue;
    if (row < mRegionsRow) {
      static_cast<CAudioMarker*>(stored)->Release(nullptr);
    } else {
      static_cast<CAudioRegion*>(stored)->Release(nullptr);
    }
  }
}

void CXMarkerManagerGUI::RemoveAllRows(Boolean inRefresh) {
  // The references are read out of the cells, so this comes before the base class drops the rows.
  if (CountStorageRows() > 0) DisposeAllMarkersRef();
  CXHierarchyTable::RemoveAllRows(inRefresh);
  // Back to the value for no generic markers, on which InsertStandingRows and the next filling
  // build.
  mRegionsRow = kFirstGenericRow;
}

// --- Generic marker rows ---

TableIndexT CXMarkerManagerGUI::GenericRowAfterWhich(UInt32 inFrame, TableIndexT inSkipped) const {
  // The rows are in frame order, so the place is after the last one whose marker is not after the frame;
  // found from the end, as a player lists its markers in frame order.
  for (TableIndexT row = mRegionsRow - 1; row >= kFirstGenericRow; --row) {
    // UpdateGenericMarkerRow passes the row being moved, since its marker already has the new
    // position and must not be compared with itself. 0 skips none, as rows count from 1.
    if (row == inSkipped) continue;
    const CAudioMarker* listed = GetAudioMarkerRef(row);
    // Equal positions count as before, so a marker added at a frame already taken goes below the
    // ones there.
    if (listed == nullptr || listed->GetPosition() <= inFrame) return row;
  }
  // No marker stands before the frame: the group row is returned, which InsertGenericRow takes as
  // the place of the first child.
  return kGenericGroupRow;
}

TableIndexT CXMarkerManagerGUI::InsertGenericRow(CAudioMarker* inMarker, TableIndexT inAfter, bool inTakeReference) {
  // Inserts the marker's row below inAfter and returns its index. The caller adjusts mRegionsRow,
  // because a moved row leaves the count as it was. Without inTakeReference the caller's reference
  // passes to the row; either way a failure releases one reference and throws, so the caller must
  // not release it again.
  void* stored = inMarker;
  if (inTakeReference) inMarker->AddRef(nullptr);
  // The group row is one level up, so a marker placed right below it is its child; below another
  // marker it is that one's sibling.
  const TableIndexT index = inAfter == kGenericGroupRow
                                ? InsertChildRows(1, kGenericGroupRow, &stored, sizeof(void*), false, false)
                                : InsertSiblingRows(1, inAfter, &stored, sizeof(void*), false, false);
  if (index == 0) {
    // The row could not be made: the reference goes with it.
    inMarker->Release(nullptr);
    Throw_(kResultRefused);
  }
  return index;
}

TableIndexT CXMarkerManagerGUI::FindGenericRow(SInt32 inMarkerID) const {
  // Markers are matched by ID, not by pointer. 0 means that none is listed, since rows count from
  // 1.
  for (TableIndexT row = kFirstGenericRow; row < mRegionsRow; ++row) {
    const CAudioMarker* listed = GetAudioMarkerRef(row);
    if (listed != nullptr && listed->GetMarkerID() == inMarkerID) return row;
  }
  return 0;
}

// Lists a marker the player has added, at its place in frame order. A null marker is only logged;
// a failed insertion is shown to the user.
void CXMarkerManagerGUI::AddGenericMarkerRow(CAudioMarker* inMarker) {
  if (inMarker == nullptr) {
    DoErrorDebug("Error: nil marker reference in CXMarkerManagerGUI::AddGenericMarkerRow()", kResultRefused);
    return;
  }
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::AddGenericMarkerRow", [&]() -> SInt32 {
    const TableIndexT after = GenericRowAfterWhich(inMarker->GetPosition(), 0);
    const TableIndexT index = InsertGenericRow(inMarker, after, true);
    // Only after the insertion, which throws on failure: the boundary must not move for a row that
    // does not exist.
    ++mRegionsRow;
    RefreshRowsDownFrom(after == kGenericGroupRow ? kGenericGroupRow : index);
    return noErr;
  });
  if (result != noErr) ShowFailure("CXMarkerManagerGUI::AddGenericMarkerRow() FAILED", result);
}

// Called once the marker has its new position. It redraws the time alone if the marker is still
// between its neighbours, and otherwise moves the row. This keeps the frame order that
// GenericRowAfterWhich relies on.
void CXMarkerManagerGUI::UpdateGenericMarkerRow(CAudioMarker* inMarker) {
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::UpdateGenericMarkerRow", [&]() -> SInt32 {
    ThrowIfNil_(inMarker);
    const TableIndexT own = FindGenericRow(inMarker->GetMarkerID());
    ThrowIfNot_(own != 0, err_AssertFailed);
    CAudioMarker* listed = GetAudioMarkerRef(own);
    ThrowIfNil_(listed);
    const UInt32 frame = listed->GetPosition();
    // The first and last generic rows have a neighbour on one side only. The rows beyond them are
    // the two groups, which are not markers, so null stands for no limit there.
    const CAudioMarker* before = own > kFirstGenericRow ? GetAudioMarkerRef(own - 1) : nullptr;
    const CAudioMarker* after = own + 1 < mRegionsRow ? GetAudioMarkerRef(own + 1) : nullptr;
    if ((before == nullptr || before->GetPosition() <= frame) && (after == nullptr || after->GetPosition() >= frame)) {
      RefreshRowCell(own, kTimeColumn);  // it passed no neighbour
      return noErr;
    }
    TableIndexT place = GenericRowAfterWhich(frame, own);
    // The row moves, its reference with it.
    RemoveRows(1, own, false);
    // Removing the row moves those below it up by one. With markers at 100, 200 and 300 in rows 11
    // to 13 and the first moved to 250, the place found is row 12; after the removal that marker
    // is in row 11, and the moved one goes in below it as row 12.
    if (place > own) --place;
    // The reference held by the old row passes on, so none is added. One row went and one came, so
    // mRegionsRow stays.
    InsertGenericRow(listed, place, false);
    RefreshRowsDownFrom(kGenericGroupRow);
    return noErr;
  });
  if (result != noErr) ShowFailure("CXMarkerManagerGUI::UpdateGenericMarkerRow() FAILED", result);
}

void CXMarkerManagerGUI::RemoveGenericMarkerRow(SInt32 inMarkerID) {
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::RemoveGenericMarkerRow", [&]() -> SInt32 {
    const TableIndexT row = FindGenericRow(inMarkerID);
    ThrowIfNot_(row != 0, err_AssertFailed);
    // Read before the removal, after which the same number names the next row.
    CAudioMarker* listed = GetAudioMarkerRef(row);
    RemoveRows(1, row, false);
    // The regions' group has moved up by one, and the boundary with it. Left behind, it would make
    // the table read rows below the markers as markers.
    --mRegionsRow;
    // Released last, when no cell holds the pointer any more.
    if (listed != nullptr) listed->Release(nullptr);
    RefreshTable();
    return noErr;
  });
  if (result != noErr) ShowFailure("CXMarkerManagerGUI::RemoveGenericMarkerRow() FAILED", result);
}

void CXMarkerManagerGUI::RemoveSelectedMarkerRows() {
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::RemoveSelectedMarkerRows", [&]() -> SInt32 {
    UInt32 removed = 0;
    // Goes from the bottom up, so a removal shifts only rows already visited and the decrement of
    // mRegionsRow does not disturb the loop.
    for (TableIndexT row = mRegionsRow - 1; row >= kFirstGenericRow; --row) {
      CAudioMarker* listed = GetAudioMarkerRef(row);
      // The selection is asked of the markers themselves, which the references held by the rows
      // keep alive until their rows are removed.
      if (listed == nullptr || !listed->IsSelected()) continue;
      RemoveRows(1, row, false);
      --mRegionsRow;
      ++removed;
      listed->Release(nullptr);
    }
    // The message came although no listed marker is selected: table and player disagree, and the
    // user is told.
    ThrowIfNot_(removed != 0, err_AssertFailed);
    RefreshTable();
    return noErr;
  });
  if (result != noErr) ShowFailure("CXMarkerManagerGUI::RemoveSelectedMarkerRows() FAILED", result);
}

// --- Region rows ---

void CXMarkerManagerGUI::InsertRegionChildren(TableIndexT inRegionRow, CAudioRegion* inRegion) {
  // Gives the region's row its start and end rows, in this order. Both store the region's pointer
  // and add no reference. The other methods know the start row by its being directly below its
  // parent, so nothing may be inserted between them.
  void* stored = inRegion;
  ThrowIfNot_(InsertChildRows(2, inRegionRow, &stored, sizeof(void*), false, false) != 0, kResultRefused);
}

// Appends a region with its three rows, unfolded, and returns the index of its own row. One
// reference covers all three rows.
TableIndexT CXMarkerManagerGUI::InsertRegionRow(CAudioRegion* inRegion) {
  void* stored = inRegion;
  inRegion->AddRef(nullptr);
  const TableIndexT index = AddLastChildRow(mRegionsRow, &stored, sizeof(void*), true, false);
  if (index == 0) {
    inRegion->Release(nullptr);
    Throw_(kResultRefused);
  }
  try {
    InsertRegionChildren(index, inRegion);
    ExpandRow(index);
  } catch (...) {
    // Removing the region's row also takes any children already made, so neither a partial entry
    // nor its reference remains.
    RemoveRows(1, index, false);
    inRegion->Release(nullptr);
    throw;
  }
  return index;
}

TableIndexT CXMarkerManagerGUI::NextRegionRow(TableIndexT inRegionRow) const {
  // Steps over the region's start and end rows, folded or not: from row 14 with two descendants to
  // 14 + 1 + 2 = 17. For the last region the result lies past the end of the table, which ends the
  // callers' loops.
  return inRegionRow + 1 + CountAllDescendents(inRegionRow);
}

// New regions go to the end of the group, whatever play order they have; MoveRegionToPosition
// places them on a later message.
void CXMarkerManagerGUI::AddRegionRow(CAudioRegion* inRegion) {
  if (inRegion == nullptr) {
    DoErrorDebug("Error: nil region reference in CXMarkerManagerGUI::AddRegionRow()", kResultRefused);
    return;
  }
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::AddRegionRow", [&]() -> SInt32 {
    InsertRegionRow(inRegion);
    RefreshRowsDownFrom(mRegionsRow);
    RefreshTable();
    return noErr;
  });
  if (result != noErr) ShowFailure("CXMarkerManagerGUI::AddRegionRow() FAILED", result);
}

void CXMarkerManagerGUI::RemoveRegionAt(TableIndexT inRegionRow) {
  // The pointer is fetched while the row exists and released after no row holds it, since this may
  // be the last reference.
  CAudioRegion* listed = GetAudioRegionRef(inRegionRow);
  RemoveRows(1, inRegionRow, false);  // with its start and end rows
  if (listed != nullptr) listed->Release(nullptr);
  RefreshTable();
}

void CXMarkerManagerGUI::RemoveRegionRow(SInt16 inRegionID) {
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::RemoveRegionRow", [&]() -> SInt32 {
    // The row count is read afresh at each turn, and the loop is left as soon as a row has been
    // removed, so it never steps on from a removed row.
    for (TableIndexT row = mRegionsRow + 1; row <= CountStorageRows(); row = NextRegionRow(row)) {
      const CAudioRegion* listed = GetAudioRegionRef(row);
      if (listed == nullptr || listed->GetRegionID() != inRegionID) continue;
      RemoveRegionAt(row);
      return noErr;
    }
    // Reached when no listed region has the ID; the failure is shown to the user.
    Throw_(err_AssertFailed);
  });
  if (result != noErr) ShowFailure("CXMarkerManagerGUI::RemoveRegionRow() FAILED", result);
}

void CXMarkerManagerGUI::RemoveSelectedRegionRow() {
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::RemoveSelectedRegionRow", [&]() -> SInt32 {
    // Stops at the first selected region, so one message removes at most one region.
    for (TableIndexT row = mRegionsRow + 1; row <= CountStorageRows(); row = NextRegionRow(row)) {
      const CAudioRegion* listed = GetAudioRegionRef(row);
      if (listed == nullptr || !listed->IsSelected()) continue;
      RemoveRegionAt(row);
      return noErr;
    }
    Throw_(err_AssertFailed);
  });
  if (result != noErr) ShowFailure("CXMarkerManagerGUI::RemoveSelectedRegionRow() FAILED", result);
}

// Moves a region's rows to its new place in play order, counted from 1. An unknown ID is only
// logged, and a region already in place is left alone.
void CXMarkerManagerGUI::MoveRegionToPosition(SInt16 inRegionID, UInt32 inPlayOrder) {
  TableIndexT found = 0;
  UInt32 position = 0;
  UInt32 counted = 0;
  for (TableIndexT row = mRegionsRow + 1; row <= CountStorageRows(); row = NextRegionRow(row)) {
    // Counts regions, not rows: a region takes three rows but one place.
    ++counted;
    const CAudioRegion* listed = GetAudioRegionRef(row);
    if (listed != nullptr && listed->GetRegionID() == inRegionID) {
      found = row;
      position = counted;
      break;
    }
  }
  if (found == 0) {
    DoErrorDebug("Warning: invalid region ID in CXMarkerManagerGUI::MoveRegionToPosition()", kResultRefused);
    return;
  }
  if (position == inPlayOrder) return;
  CAudioRegion* region = GetAudioRegionRef(found);
  if (region == nullptr) return;
  // Read before the rows go, because a newly made node starts folded.
  const bool expanded = GetCollapsableTree().IsExpanded(found);
  RemoveRows(1, found, false);  // the reference stays with the region
  const SInt32 result = CXReportFailures("CXMarkerManagerGUI::MoveRegionToPosition", [&]() -> SInt32 {
    void* stored = region;
    TableIndexT index = 0;
    // Play order 0 is treated like 1: the region becomes the group's first child.
    if (inPlayOrder <= 1) {
      index = InsertChildRows(1, mRegionsRow, &stored, sizeof(void*), true, false);
    } else {
      // After the region row counted (play order - 1) among the others; past them all, at the end.
      TableIndexT after = 0;
      UInt32 count = 0;
      // Counted after the region's own rows have gone. Moving the first of A, B, C to place 3
      // leaves B, C; the second of these is C, so the order becomes B, C, A. Moving C to place 2
      // leaves A, B, and C goes below A.
      for (TableIndexT row = mRegionsRow + 1; row <= CountStorageRows(); row = NextRegionRow(row)) {
        after = row;
        if (++count == inPlayOrder - 1) break;
      }
      // No other region is listed, so there is no sibling to insert after.
      index = after == 0 ? AddLastChildRow(mRegionsRow, &stored, sizeof(void*), true, false)
                         : InsertSiblingRows(1, after, &stored, sizeof(void*), true, false);
    }
    ThrowIfNot_(index != 0, kResultRefused);
    // Only the region's own row was put back; its start and end rows went with the old row and are
    // made anew, without another reference.
    InsertRegionChildren(index, region);
    if (expanded) ExpandRow(index);  // a region that was folded stays folded
    RefreshRowsDownFrom(mRegionsRow);
    return noErr;
  });
  if (result != noErr) {
    // The row is lost: its reference goes, and the table is listed again from the player.
    region->Release(nullptr);
    RefreshTable();
  }
}

// --- Following the player ---

SInt16 CXMarkerManagerGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // Brings the table up to date with what the player reports. Structural messages insert or remove
  // rows, the others redraw the cells they can change. What inParam points to depends on the
  // message, so each case casts it to its own type, and messages that need it are ignored when it
  // is null.
  switch (inMessage) {
    case kPlayerMsg_OverviewChanged:
      RefreshTable();
      break;
    case kCmdUpdatePlaybackPosition:
      RefreshRowCell(kPlaybackRow, kTimeColumn);
      break;
    case kPlayerCmd_SetSelection:
      for (TableIndexT row : {kSelectionRow, kSelectionStartRow, kSelectionEndRow}) RefreshRowCell(row, kTimeColumn);
      break;
    case kCmdSetLoopStartMarker:
      // The loop row shows the length, which changes with either end.
      RefreshRowCell(kLoopRow, kTimeColumn);
      RefreshRowCell(kLoopStartRow, kTimeColumn);
      break;
    case kCmdSetLoopEndMarker:
      RefreshRowCell(kLoopRow, kTimeColumn);
      RefreshRowCell(kLoopEndRow, kTimeColumn);
      break;
    case kCmdSetEditPosition:
      RefreshRowCell(kEditRow, kTimeColumn);
      break;
    case kCmdAddPositionMarker:
    case kCmdAddGenericMarker:
      if (inParam != nullptr) AddGenericMarkerRow(static_cast<const MarkerPositionParams*>(inParam)->marker);
      break;
    case kCmdAddAudioMarker:
      if (inParam != nullptr) AddGenericMarkerRow(static_cast<const MarkerReferenceParams*>(inParam)->marker);
      break;
    case kCmdRemoveGenericMarker:
      // The parameter is the marker's ID itself; the region case below carries an SInt16 instead.
      if (inParam != nullptr) RemoveGenericMarkerRow(*static_cast<const SInt32*>(inParam));
      break;
    case kCmdRemoveSelectedMarkers:
      RemoveSelectedMarkerRows();
      break;
    case kCmdSetGenericMarkerPosition:
      if (inParam != nullptr) UpdateGenericMarkerRow(static_cast<const MarkerPositionParams*>(inParam)->marker);
      break;
    case kCmdSetGenericMarkerName:
      // Names do not affect the order, so no row moves, and the generic part is redrawn without
      // looking up the marker.
      RefreshRowsDownFrom(kGenericGroupRow);
      break;
    case kCmdSelectMarker:
    case kCmdSwitchMarkerSelection:
    case kCmdDeselectAllMarkers:
    case kCmdSwitchMarkerFixed:
      RefreshTable();
      break;
    case kCmdLockLoopMarkers:
      RefreshRowCell(kLoopRow, kLockColumn);
      break;
    case kCmdActivateLoopMarkers:
      RefreshRowCell(kLoopStartRow, kLockColumn);
      RefreshRowCell(kLoopEndRow, kLockColumn);
      break;
    case kCmdAddRegion:
    case kCmdInsertRegion:
      if (inParam != nullptr) AddRegionRow(static_cast<const AudioRegionParams*>(inParam)->region);
      break;
    case kCmdRemoveRegion:
      if (inParam != nullptr) RemoveRegionRow(*static_cast<const SInt16*>(inParam));
      break;
    case kCmdRemoveSelectedRegion:
      RemoveSelectedRegionRow();
      break;
    case kCmdSetRegionPlayOrder:
      if (inParam != nullptr) {
        const auto* order = static_cast<const AudioRegionValueParams*>(inParam);
        MoveRegionToPosition(order->regionID, order->value);
      }
      break;
    default:
      // The remaining region messages change only a selection, a lock, a name or a boundary, never
      // a row. The test relies on the numeric order of the command codes; those handled above,
      // such as adding and removing, do not come this far.
      if ((inMessage >= kCmdSelectRegion && inMessage <= kCmdFreeRegionEnd) ||
          (inMessage >= kCmdSetRegionName && inMessage <= kCmdSetRegionEnd)) {
        RefreshRowsDownFrom(mRegionsRow);
      }
      break;
  }
  return noErr;
}

// --- Commands to the player ---

SInt16 CXMarkerManagerGUI::SendCommand(SInt32 inCommand, void* ioParam) {
  // The single way from the table to the player. The table's own GUI ID goes with each command,
  // and without a manager nothing is sent.
  CManager* manager = GetManager();
  if (manager == nullptr) return kResultMissingObject;
  return manager->DoCommand(GetGUIID(), inCommand, ioParam, true, true);
}

SInt16 CXMarkerManagerGUI::SendRegionCommand(SInt32 inCommand, const CAudioRegion* inRegion) {
  // These commands need only the region's ID; frames, name and pointer stay empty.
  AudioRegionParams params{inRegion->GetRegionID(), 0, 0, nullptr, nullptr};
  return SendCommand(inCommand, &params);
}

SInt16 CXMarkerManagerGUI::SendMarkerStatus(SInt32 inCommand, CAudioMarker* inMarker, UInt8 inFlag) {
  // Type and ID go together, so one command serves the standing and the generic markers. inFlag is
  // the state to set.
  MarkerStatusParams params{inMarker->GetMarkerType(), inMarker->GetMarkerID(), inFlag, nullptr};
  return SendCommand(inCommand, &params);
}

SInt16 CXMarkerManagerGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CAudioFilePlayer* player = GetAudioFilePlayer();
  // The drawer's buttons send their own IDs as messages. The table does not change its rows here
  // but waits for the player's message, which also covers changes made elsewhere. Messages it does
  // not know go to the base class.
  switch (inMessage) {
    case kAddMarkerButton: {
      MarkerPositionParams params{0, 0, 0, nullptr, nullptr};
      SendCommand(kCmdAddPositionMarker, &params);
      return noErr;
    }
    case kRemoveMarkersButton:
      SendCommand(kCmdRemoveSelectedMarkers, nullptr);
      return noErr;
    case kAddRegionButton: {
      if (player == nullptr) return noErr;
      // Without a selection the new region spans the whole file, from 0 to the number of frames;
      // with one, its start and end replace both values.
      AudioRegionParams params{0, 0, player->GetNumOfFrames(), nullptr, nullptr};
      if (player->IsThereAudioSelection()) {
        params.start = player->GetAudioSelectionStart();
        params.end = player->GetAudioSelectionEnd();
      }
      SendCommand(kCmdAddRegion, &params);
      return noErr;
    }
    case kRemoveRegionButton:
      SendCommand(kCmdRemoveSelectedRegion, nullptr);
      return noErr;
    default:
      return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

// --- Clicks ---

void CXMarkerManagerGUI::CalcCellFlagRect(const STableCell& inCell, Rect& outRect) {
  // An empty rectangle leaves no triangle to draw or hit in the other three columns.
  if (inCell.col != kTriangleColumn) {
    outRect = Rect{0, 0, 0, 0};
    return;
  }
  CXHierarchyTable::CalcCellFlagRect(inCell, outRect);
}

// Routes a click by the part of the table it falls in. Two or more clicks go to the dialogs; a
// single one selects or switches a lock. The cell carries an exposed row, which is translated
// before it is compared with mRegionsRow.
SInt32 CXMarkerManagerGUI::ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) {
  if (!IsValidRow(inCell.row)) return noErr;
  if (GetClickCount(inEvent) >= 2) {
    DoDoubleClick(inCell, inEvent);
    return noErr;
  }
  const TableIndexT row = GetWideOpenIndex(inCell.row);
  if (row > mRegionsRow) return DoOneClickOnRegionRow(inCell, inEvent);
  if (row < mRegionsRow && GetAudioMarkerRef(row) != nullptr) return DoOneClickOnMarkerRow(inCell, inEvent);
  // Group and selection rows have no marker, so one click does nothing there, except on the loop
  // row's lock.
  if (row == kLoopRow && inCell.col == kLockColumn) {
    UInt16 toggle = 2;
    SendCommand(kCmdLockLoopMarkers, &toggle);
  }
  return noErr;
}

namespace {

// The shift key of the event; false when the event carries no modifiers.
SInt32 ShiftHeld(TCarbonEvent& inEvent, bool& outShift) {
  UInt32 modifiers = 0;
  const OSStatus status = inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  // An event without modifiers counts as one without shift; other errors go back to the caller,
  // which throws them.
  if (status != noErr && status != eventParameterNotFoundErr) return status;
  outShift = (modifiers & shiftKey) != 0;
  return noErr;
}

}  // namespace

// A plain click makes the marker the selection; with shift its selection is switched and the
// others are left to the player. A click in the lock column also switches the marker's lock, after
// the selection.
SInt32 CXMarkerManagerGUI::DoOneClickOnMarkerRow(const STableCell& inCell, TCarbonEvent& inEvent) {
  return CXReportFailures(" [CXMarkerManagerGUI::DoOneClickOnMarkerRow] failed", [&]() -> SInt32 {
    CAudioMarker* marker = GetAudioMarkerRef(GetWideOpenIndex(inCell.row));
    CAudioFilePlayer* player = GetAudioFilePlayer();
    ThrowIfNil_(marker);
    ThrowIfNil_(player);
    bool shift = false;
    ThrowIfOSStatus_(ShiftHeld(inEvent, shift));
    if (!shift) {
      SendMarkerStatus(kCmdSelectMarker, marker, 1);
      // Ends of a region are selected alongside markers, so a plain click on a marker also has to
      // drop those of the selected region. The region itself stays selected.
      if (CAudioRegion* region = player->GetSelectedAudioRegion(); region != nullptr) {
        if (region->IsStartSelected()) SendRegionCommand(kCmdDeselectRegionStart, region);
        if (region->IsEndSelected()) SendRegionCommand(kCmdDeselectRegionEnd, region);
      }
    } else {
      SendMarkerStatus(kCmdSwitchMarkerSelection, marker, marker->IsSelected() ? 0 : 1);
    }
    if (inCell.col == kLockColumn) SendMarkerStatus(kCmdSwitchMarkerFixed, marker, marker->IsFixed() ? 0 : 1);
    return noErr;
  });
}

// Handles the three rows of a region: a click in the lock column changes only a lock, one on the
// region's own row switches its selection, and one on the start or end row selects that end.
SInt32 CXMarkerManagerGUI::DoOneClickOnRegionRow(const STableCell& inCell, TCarbonEvent& inEvent) {
  return CXReportFailures(" [CXMarkerManagerGUI::DoOneClickOnRegionRow] failed", [&]() -> SInt32 {
    const TableIndexT row = GetWideOpenIndex(inCell.row);
    if (row <= mRegionsRow) return noErr;
    CAudioRegion* region = GetAudioRegionRef(row);
    CAudioFilePlayer* player = GetAudioFilePlayer();
    ThrowIfNil_(region);
    ThrowIfNil_(player);
    const UInt32 level = GetNestingLevel(row);
    // The start is the row directly below its parent: for a region in row 14, row 15 is the start
    // and row 16 the end.
    const bool isStart = level == 2 && GetParentIndex(row) + 1 == row;
    const bool isEnd = level == 2 && !isStart;
    if (inCell.col == kLockColumn) {
      // Each of the three rows has its own lock: start, end or length. The click returns without
      // touching the selection.
      if (isStart) SendRegionCommand(region->IsStartFixed() ? kCmdFreeRegionStart : kCmdFixRegionStart, region);
      else if (isEnd) SendRegionCommand(region->IsEndFixed() ? kCmdFreeRegionEnd : kCmdFixRegionEnd, region);
      else SendRegionCommand(region->IsLengthFixed() ? kCmdFreeRegionLength : kCmdFixRegionLength, region);
      return noErr;
    }
    const bool selected = player->GetSelectedAudioRegion() == region;
    if (!isStart && !isEnd) {
      SendRegionCommand(selected ? kCmdDeselectRegion : kCmdSelectRegion, region);
      return noErr;
    }
    bool shift = false;
    ThrowIfOSStatus_(ShiftHeld(inEvent, shift));
    // The region is selected before its end, as DrawCell marks an end only while its region is
    // selected.
    if (!selected) SendRegionCommand(kCmdSelectRegion, region);
    if (isStart) {
      if (!region->IsStartSelected()) SendRegionCommand(kCmdSelectRegionStart, region);
      // With shift the other end and the markers keep their selection, so several can be selected
      // together; without it they are dropped below.
      if (shift) return noErr;
      SendRegionCommand(kCmdDeselectRegionEnd, region);
    } else {
      if (!region->IsEndSelected()) SendRegionCommand(kCmdSelectRegionEnd, region);
      if (shift) return noErr;
      SendRegionCommand(kCmdDeselectRegionStart, region);
    }
    SendCommand(kCmdDeselectAllMarkers, nullptr);
    return noErr;
  });
}

CGPoint CXMarkerManagerGUI::DialogPoint(TCarbonEvent& inEvent) {
  HIPoint where{0, 0};
  inEvent.GetParameter(kEventParamMouseLocation, &where);
  CGPoint point{where.x, where.y};
  // The event gives the mouse in the view's coordinates, while the dialogs are placed by global
  // ones.
  LocalToGlobalCoord(&point);
  return point;
}

// Opens the dialog that fits the cell: names for generic markers and regions, positions or lengths
// in the time column. Other cells do nothing.
void CXMarkerManagerGUI::DoDoubleClick(const STableCell& inCell, TCarbonEvent& inEvent) {
  StKeepDrawerShown keep(CXWindow::GetCXWindowFromWindowRef(GetControlOwner(GetViewRef())));
  const SInt32 result = CXReportFailures(" [CXMarkerManagerGUI::DoDoubleClick] failed", [&]() -> SInt32 {
    CAudioFilePlayer* player = GetAudioFilePlayer();
    ThrowIfNil_(player);
    const CGPoint where = DialogPoint(inEvent);
    const TableIndexT row = GetWideOpenIndex(inCell.row);
    if (row < mRegionsRow) {
      CAudioMarker* marker = GetAudioMarkerRef(row);
      if (marker == nullptr) {
        // Rows without a marker: the selection's three and the loop row have an editable time, the
        // other group rows have nothing to edit.
        if (inCell.col != kTimeColumn) return noErr;
        if (row == kSelectionRow || row == kSelectionStartRow || row == kSelectionEndRow) {
          return HandleSelectionPositionDLG(row, where);
        }
        if (row == kLoopRow) return HandleLoopLengthDLG(where);
        return noErr;
      }
      // The playback, edit and loop markers lie above the generic group, so their names cannot be
      // edited here.
      if (inCell.col == kNameColumn && row > kGenericGroupRow) return HandleMarkerNameDLG(marker, where);
      if (inCell.col == kTimeColumn) return HandleMarkerPositionDLG(marker, where);
      return noErr;
    }
    if (row == mRegionsRow) return noErr;
    CAudioRegion* region = GetAudioRegionRef(row);
    ThrowIfNil_(region);
    // The region is selected before its dialog opens and stays so even if the dialog is cancelled.
    if (player->GetSelectedAudioRegion() != region) SendRegionCommand(kCmdSelectRegion, region);
    const UInt32 level = GetNestingLevel(row);
    // Only the region's own row edits the name; the start and end rows show it as part of a
    // composed text.
    if (inCell.col == kNameColumn && level == 1) return HandleRegionNameDLG(region, where);
    if (inCell.col == kTimeColumn) {
      const SInt16 which =
          level == 1 ? kRegionLength : (GetParentIndex(row) + 1 == row ? kRegionStart : kRegionEnd);
      return HandleRegionPositionDLG(region, which, where);
    }
    return noErr;
  });
  (void)result;
}

// --- Dialogs ---

UInt8 CXMarkerManagerGUI::HandleMarkerPositionDLG(UInt32& ioFrames, CGPoint inWhere) {
  // Asks for a frame count in the unit the table displays. Used for positions and lengths alike.
  // Returns 1 only when the dialog was confirmed; after a cancel, a failure or an unknown display
  // mode it returns 0, and ioFrames keeps its value.
  UInt8 confirmed = 0;
  CXReportFailures(" [CXMarkerManagerGUI::HandleMarkerPositionDLG] failed", [&]() -> SInt32 {
    CAudioFilePlayer* player = GetAudioFilePlayer();
    ThrowIfNil_(player);
    const double rate = player->GetSamplingFreq();
    // The rate is a divisor below, so zero, negative and non-finite rates are refused before any
    // dialog opens.
    ThrowIfNot_(std::isfinite(rate) && rate > 0, kResultBadValue);
    const double length = player->GetNumOfFrames();
    // Every value typed is held in range in doubles before it becomes frames.
    const auto toFrames = [&](double inFrames) { return UInt32(std::trunc(std::clamp(inFrames, 0.0, length))); };
    switch (GetDisplayMode()) {
      case kTimeDisplayFrames: {
        // The dialog works on a signed 32-bit number, so larger frame counts are offered as
        // 0x7FFFFFFF.
        SInt32 value = SInt32(std::min<UInt32>(ioFrames, 0x7FFFFFFF));
        if (CXIntegerNumericalTextInputDLG::ExecuteDialog(value, inWhere) != 1) return noErr;
        ioFrames = toFrames(double(value));
        break;
      }
      case kTimeDisplayClock:
      case kTimeDisplayMilliseconds: {
        const double maximum = std::trunc(length * 1000.0 / rate);
        // Whole milliseconds: frame 66150 at 44100 Hz is offered as 1500, and 2000 typed in gives
        // frame 88200. Fractions are cut both ways, so frame 100 is offered as 2 and comes back as
        // 88.
        SInt32 value = SInt32(std::min(std::trunc(double(ioFrames) * 1000.0 / rate), 2147483647.0));
        // Clock and millisecond display share the value and differ only in the dialog that edits
        // it.
        const UInt8 answer = GetDisplayMode() == kTimeDisplayClock
                                 ? CXTimeTextInputDLG::ExecuteDialog(value, inWhere)
                                 : CXIntegerNumericalTextInputDLG::ExecuteDialog(value, inWhere);
        if (answer != 1) return noErr;
        const double milliseconds = std::clamp(double(value), 0.0, maximum);
        ioFrames = toFrames(std::trunc(milliseconds * rate / 1000.0));
        break;
      }
      case kTimeDisplaySeconds: {
        double seconds = double(ioFrames) / rate;
        if (CXFloatingNumericalTextInputDLG::ExecuteDialog(seconds, inWhere) != 1) return noErr;
        // Clamping cannot deal with NaN, so non-finite input is settled first: plus infinity
        // becomes the end of the file, minus infinity and NaN become 0.
        if (!std::isfinite(seconds)) seconds = seconds > 0 ? length / rate : 0.0;
        seconds = std::clamp(seconds, 0.0, length / rate);
        ioFrames = toFrames(std::trunc(rate * seconds));
        break;
      }
      default:
        return noErr;
    }
    // Set only here, after a case has stored its frames; the early returns and exceptions leave it
    // 0.
    confirmed = 1;
    return noErr;
  });
  return confirmed;
}

// Asks for a marker's new position and sends the command for its type. The marker is not changed
// here: the row follows when the player reports the new position.
SInt32 CXMarkerManagerGUI::HandleMarkerPositionDLG(CAudioMarker* inMarker, CGPoint inWhere) {
  return CXReportFailures(" [CXMarkerManagerGUI::HandleMarkerPositionDLG] failed", [&]() -> SInt32 {
    ThrowIfNil_(inMarker);
    const UInt32 type = inMarker->GetMarkerType();
    // The range test relies on the marker types being numbered from playback to generic. It keeps
    // the default case below for generic markers alone.
    ThrowIfNot_(type >= kMarkerPlayback && type <= kMarkerGeneric, kResultBadValue);
    UInt32 frame = inMarker->GetPosition();
    if (HandleMarkerPositionDLG(frame, inWhere) != 1) return noErr;
    // The playback position belongs to the transport, so it is set by a go-to command and not
    // between the two positioning commands.
    if (type == kMarkerPlayback) {
      SendCommand(kTransportCmd_GoTo, &frame);
      return noErr;
    }
    // The change is enclosed in a start and an end command, sent in pairs; no return lies between
    // them.
    SendCommand(kPlayerCmd_StartMarkerPositioning, inMarker);
    switch (type) {
      case kMarkerEdit:
        SendCommand(kCmdSetEditPosition, &frame);
        break;
      case kMarkerLoopStart:
        SendCommand(kCmdSetLoopStartMarker, &frame);
        break;
      case kMarkerLoopEnd:
        SendCommand(kCmdSetLoopEndMarker, &frame);
        break;
      default: {
        MarkerPositionParams params{inMarker->GetMarkerID(), 2, frame, nullptr, nullptr};
        SendCommand(kCmdSetGenericMarkerPosition, &params);
        break;
      }
    }
    SendCommand(kPlayerCmd_EndMarkerPositioning, inMarker);
    return noErr;
  });
}

// Edits the start, the end or the length of the selection, depending on the row, and sends the
// changed selection to the player.
SInt32 CXMarkerManagerGUI::HandleSelectionPositionDLG(TableIndexT inRow, CGPoint inWhere) {
  return CXReportFailures(" [CXMarkerManagerGUI::HandleSelectionPositionDLG] failed", [&]() -> SInt32 {
    CAudioFilePlayer* player = GetAudioFilePlayer();
    ThrowIfNil_(player);
    CAudioSelection* selection = player->GetAudioSelection();
    ThrowIfNil_(selection);
    // Gives back the reference GetAudioSelection handed out on every way out: cancel, success or
    // exception.
    struct Releaser {
      CAudioSelection* selection;
      ~Releaser() { selection->Release(nullptr); }
    } releaser{selection};
    UInt32 value = inRow == kSelectionStartRow ? selection->GetStart()
                   : inRow == kSelectionEndRow ? selection->GetEnd()
                                               : selection->GetSelectionLength();
    if (HandleMarkerPositionDLG(value, inWhere) != 1) return noErr;
    if (inRow == kSelectionStartRow) {
      // The opposite end is pushed along first, so start never passes end at any step. In a
      // selection from 1000 to 2000, a start of 3000 moves the end to 3000 and leaves an empty
      // selection there; an end below the start does the reverse.
      if (value > selection->GetEnd()) selection->SetEnd(value);
      selection->SetStart(value);
    } else if (inRow == kSelectionEndRow) {
      if (value < selection->GetStart()) selection->SetStart(value);
      selection->SetEnd(value);
    } else {
      // The end held at the last frame number a 32-bit position can name.
      selection->SetEnd(UInt32(std::min<UInt64>(UInt64(selection->GetStart()) + value, 0xFFFFFFFFu)));
    }
    PlayerSelectionParams params{selection, 1};
    // Sent while the releaser still holds the selection, so the pointer in the parameters is valid
    // during the command.
    SendCommand(kPlayerCmd_SetSelection, &params);
    return noErr;
  });
}

// The loop's length is changed by moving its end; the start stays.
SInt32 CXMarkerManagerGUI::HandleLoopLengthDLG(CGPoint inWhere) {
  return CXReportFailures(" [CXMarkerManagerGUI::HandleLoopLengthDLG] failed", [&]() -> SInt32 {
    CAudioFilePlayer* player = GetAudioFilePlayer();
    ThrowIfNil_(player);
    CAudioMarker* loopEnd = player->GetLoopEndMarker();
    ThrowIfNil_(loopEnd);
    // With the length locked or the end marker fixed the end may not move, so no dialog opens, and
    // this is not reported as a failure.
    if (player->IsLoopLengthLocked() || loopEnd->IsFixed()) return noErr;
    const UInt32 start = player->GetLoopStartPosition();
    UInt32 length = player->GetLoopLength();
    if (HandleMarkerPositionDLG(length, inWhere) != 1) return noErr;
    // Added in 64 bits and held at the largest 32-bit value, so a sum too large does not wrap to a
    // small frame: 4,000,000,000 + 500,000,000 gives 4,294,967,295.
    UInt32 end = UInt32(std::min<UInt64>(UInt64(start) + length, 0xFFFFFFFFu));
    SendCommand(kCmdSetLoopEndMarker, &end);
    return noErr;
  });
}

namespace {

// The text dialog on the name: true with the new name when confirmed and it fits 255 bytes.
bool AskForName(ConstStr255Param inName, CGPoint inWhere, float inWidth, Str255 outName) {
  CFStringRef current = NameText(inName);
  // The dialog edits this copy, whose length is not limited (the 0). A name that cannot be
  // converted starts as an empty text.
  CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, current != nullptr ? current : CFSTR(""));
  if (current != nullptr) CFRelease(current);
  ThrowIfNil_(text);
  bool confirmed = false;
  try {
    confirmed = CXTextInputDLG::ExecuteDialog(text, inWhere, inWidth) == 1 &&
                CFStringGetPascalString(text, outName, 256, kCFStringEncodingMacRoman);
  } catch (...) {
    // The text has to be released on this way out too, before the exception goes on to the
    // caller's report.
    CFRelease(text);
    throw;
  }
  CFRelease(text);
  return confirmed;
}

}  // namespace

SInt32 CXMarkerManagerGUI::HandleMarkerNameDLG(CAudioMarker* inMarker, CGPoint inWhere) {
  return CXReportFailures(" [CXMarkerManagerGUI::HandleMarkerNameDLG] failed", [&]() -> SInt32 {
    ThrowIfNil_(inMarker);
    Str255 name;
    // Cancelling and a name that does not fit both end here without a command.
    if (!AskForName(inMarker->GetMarkerName(), inWhere, kNameDialogWidth, name)) return noErr;
    // The parameters point at the local name buffer, which lives until the command has returned.
    MarkerNameParams params{inMarker->GetMarkerID(), name, nullptr};
    SendCommand(kCmdSetGenericMarkerName, &params);
    return noErr;
  });
}

SInt32 CXMarkerManagerGUI::HandleRegionNameDLG(CAudioRegion* inRegion, CGPoint inWhere) {
  return CXReportFailures(" [CXMarkerManagerGUI::HandleRegionNameDLG] failed", [&]() -> SInt32 {
    ThrowIfNil_(inRegion);
    Str255 name;
    if (!AskForName(inRegion->GetRegionName(), inWhere, kNameDialogWidth, name)) return noErr;
    // Only ID and name are filled in; the two zeros are not a new start and end.
    AudioRegionParams params{inRegion->GetRegionID(), 0, 0, name, nullptr};
    SendCommand(kCmdSetRegionName, &params);
    return noErr;
  });
}

// Edits a region's start, end or length. A new length is turned into a new end, so only two
// commands are needed.
SInt32 CXMarkerManagerGUI::HandleRegionPositionDLG(CAudioRegion* inRegion, SInt16 inWhich, CGPoint inWhere) {
  return CXReportFailures(" [CXMarkerManagerGUI::HandleRegionPositionDLG] failed", [&]() -> SInt32 {
    ThrowIfNil_(inRegion);
    ThrowIfNot_(inWhich >= kRegionLength && inWhich <= kRegionEnd, kResultBadValue);
    UInt32 value = inWhich == kRegionLength  ? inRegion->GetRegionLength()
                   : inWhich == kRegionStart ? inRegion->GetRegionStart()
                                             : inRegion->GetRegionEnd();
    if (HandleMarkerPositionDLG(value, inWhere) != 1) return noErr;
    // Both boundaries are filled with the present values, and only the edited one is replaced
    // below.
    AudioRegionParams params{inRegion->GetRegionID(), inRegion->GetRegionStart(), inRegion->GetRegionEnd(), nullptr,
                             nullptr};
    SInt32 command = kCmdSetRegionEnd;
    CAudioMarker* moved = inRegion->GetRegionEndMarker();
    if (inWhich == kRegionLength) {
      // A region starting at 1000 with 500 typed as its length ends at 1500. The sum is held
      // within 32 bits, as for the loop.
      params.end = UInt32(std::min<UInt64>(UInt64(params.start) + value, 0xFFFFFFFFu));
    } else if (inWhich == kRegionStart) {
      params.start = value;
      command = kCmdSetRegionStart;
      // The positioning commands name the marker that moves, which is the start marker here and
      // the end marker for an end or a length.
      moved = inRegion->GetRegionStartMarker();
    } else {
      params.end = value;
    }
    ThrowIfNil_(moved);
    SendCommand(kPlayerCmd_StartMarkerPositioning, moved);
    SendCommand(command, &params);
    SendCommand(kPlayerCmd_EndMarkerPositioning, moved);
    return noErr;
  });
}

void CXMarkerManagerGUI::ApplyForeAndBackColors() {}

// --- Drops ---

void CXMarkerManagerGUI::EnterDropArea(DragRef, Boolean) {}
void CXMarkerManagerGUI::LeaveDropArea(DragRef) {}
void CXMarkerManagerGUI::InsideDropArea(DragRef) {}

Boolean CXMarkerManagerGUI::ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) {
  // The flags are not used: GetFlavorFlags returns noErr only when the item has the flavour, and
  // one of the two is enough.
  FlavorFlags flags = 0;
  return GetFlavorFlags(inDrag, inItem, kRegionDragFlavor, &flags) == noErr ||
         GetFlavorFlags(inDrag, inItem, kSelectionDragFlavor, &flags) == noErr;
}

SInt32 CXMarkerManagerGUI::ReceiveDragItem(DragRef, DragItemRef) { return noErr; }

void CXMarkerManagerGUI::DoDragSendData(FlavorType, DragItemRef, DragRef) {}

// --- Drawing ---

void CXMarkerManagerGUI::FormatTimeValue(UInt32 inFrames, Str255 outText) const {
  // Frames become text in the current display mode, from both milliseconds and the plain frame
  // count: 66150 frames at 44100 Hz are passed as 1500 and 66150. Without a player the rate is 0,
  // which ends in the text "0" like any other unusable rate.
  CAudioFilePlayer* player = GetAudioFilePlayer();
  const double rate = player != nullptr ? player->GetSamplingFreq() : 0.0;
  if (!std::isfinite(rate) || rate <= 0) {
    DoErrorDebug("Invalide SamplingFreq in CXMarkerManagerGUI::DrawTimeValue()", kResultBadValue);
    PString("0", outText);
    return;
  }
  CXFormatTimeLabel(GetDisplayMode(), double(inFrames) * 1000.0 / rate, double(inFrames), outText);
}

void CXMarkerManagerGUI::DrawTimeValue(CGContextRef inContext, UInt32 inFrames, const Rect& inLocalRect) {
  Str255 text;
  FormatTimeValue(inFrames, text);
  CFStringRef shown = CFStringCreateWithPascalString(nullptr, text, kCFStringEncodingMacRoman);
  CXDrawerText(inContext, shown, TextBox(inLocalRect, 0), kHIThemeTextHorizontalFlushCenter);
  // The string can be null if the conversion failed; CXDrawerText accepts that, CFRelease does
  // not.
  if (shown != nullptr) CFRelease(shown);
}

void CXMarkerManagerGUI::DrawLeftBorderCell(CGContextRef inContext, const Rect& inLocalRect) {
  CXDrawerFillCrisp(inContext, kBorderColor, CGRectMake(inLocalRect.left, inLocalRect.top, 1,
                                                        inLocalRect.bottom - inLocalRect.top));
}

void CXMarkerManagerGUI::DrawCellBackground(CGContextRef inContext, TableIndexT inWideOpenRow,
                                            const Rect& inLocalRect, Boolean inSelected, Boolean inFirstVisible) {
  // The groups' colour comes first, so a group row never looks selected. The two greys go by the
  // wide-open row, so a row keeps its shade when others above it are folded.
  const RGBColor& fill = GetNestingLevel(inWideOpenRow) == 0 ? kCXDrawerMarkedColor
                         : inSelected                        ? kSelectedColor
                         : inWideOpenRow % 2 == 0            ? kCXDrawerEvenRowColor
                                                             : kCXDrawerOddRowColor;
  CXDrawerFillCrisp(inContext, fill, CXDrawerRect(inLocalRect));
  // The one-pixel line at the top separates a row from the one above it. The first row has none
  // above and needs no line.
  if (!inFirstVisible) {
    CXDrawerFillCrisp(inContext, kCXDrawerBackColor,
                      CGRectMake(inLocalRect.left, inLocalRect.top, inLocalRect.right - inLocalRect.left, 1));
  }
}

void CXMarkerManagerGUI::DrawName(CGContextRef inContext, const Rect& inLocalRect, ConstStr255Param inName,
                                  float inIndent) {
  CFStringRef text = NameText(inName);
  CXDrawerText(inContext, text, TextBox(inLocalRect, inIndent));
  if (text != nullptr) CFRelease(text);
}

void CXMarkerManagerGUI::DrawLock(CGContextRef inContext, const Rect& inLocalRect, Boolean inClosed) {
  LoadLockImages();
  if (CGImageRef image = inClosed ? mClosedLock : mOpenLock; image != nullptr) {
    const HIRect box = CXDrawerRect(inLocalRect);
    HIViewDrawCGImage(inContext, &box, image);
  }
}

// The name column of the rows above mRegionsRow. Rows with a marker show its name; the six without
// one take their text from the string list, or the English word given here.
void CXMarkerManagerGUI::DrawMarkerNameCell(CGContextRef inContext, TableIndexT inWideOpenRow,
                                            const Rect& inLocalRect, CAudioMarker* inMarker) {
  if (inMarker != nullptr) {
    DrawName(inContext, inLocalRect, inMarker->GetMarkerName(), 8);
    return;
  }
  const struct {
    TableIndexT row;
    const char* text;
    SInt16 item;
  } texts[] = {{kMainRow, "Main", 2},           {kSelectionRow, "Selection", 3}, {kSelectionStartRow, "Selection Start", 4},
               {kSelectionEndRow, "Selection End", 5}, {kLoopRow, "Loop", 6},       {kGenericGroupRow, "Generic Markers", 7}};
  for (const auto& entry : texts) {
    if (entry.row != inWideOpenRow) continue;
    Str255 text;
    ListText(kMarkerTextsListID, entry.item, entry.text, text);
    // The selection's start and end get the same indent of 8 as marker names, since they too are
    // children of a group.
    const bool indented = inWideOpenRow == kSelectionStartRow || inWideOpenRow == kSelectionEndRow;
    DrawName(inContext, inLocalRect, text, indented ? 8 : 0);
  }
}

// The selection and loop rows hold no marker, so their times are asked of the player at each
// drawing. The main and generic group rows get only the border.
void CXMarkerManagerGUI::DrawMarkerTimeCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                            CAudioMarker* inMarker) {
  CAudioFilePlayer* player = GetAudioFilePlayer();
  if (inMarker != nullptr) {
    DrawTimeValue(inContext, inMarker->GetPosition(), inLocalRect);
  } else if (player != nullptr) {
    switch (inWideOpenRow) {
      case kSelectionRow:
        DrawTimeValue(inContext, player->GetAudioSelectionLength(), inLocalRect);
        break;
      case kSelectionStartRow:
        DrawTimeValue(inContext, player->GetAudioSelectionStart(), inLocalRect);
        break;
      case kSelectionEndRow:
        DrawTimeValue(inContext, player->GetAudioSelectionEnd(), inLocalRect);
        break;
      case kLoopRow:
        DrawTimeValue(inContext, player->GetLoopLength(), inLocalRect);
        break;
      default:
        break;
    }
  }
  DrawLeftBorderCell(inContext, inLocalRect);
}

void CXMarkerManagerGUI::DrawMarkerStatusCell(CGContextRef inContext, TableIndexT inWideOpenRow,
                                              const Rect& inLocalRect, CAudioMarker* inMarker) {
  // The loop row has no marker: its lock stands for the loop's length. The playback marker gets no
  // lock, and nor do the group and selection rows.
  if (inWideOpenRow == kLoopRow) {
    CAudioFilePlayer* player = GetAudioFilePlayer();
    if (player != nullptr) DrawLock(inContext, inLocalRect, player->IsLoopLengthLocked());
  } else if (inMarker != nullptr && inWideOpenRow != kPlaybackRow) {
    DrawLock(inContext, inLocalRect, inMarker->IsFixed() != 0);
  }
  DrawLeftBorderCell(inContext, inLocalRect);
}

void CXMarkerManagerGUI::DrawRegionNameCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                            CAudioRegion* inRegion) {
  const float width = float(inLocalRect.right - inLocalRect.left);
  // Of the rows drawn here only the regions' group has a null pointer, so null means the group's
  // title.
  if (inRegion == nullptr) {
    Str255 text;
    ListText(kRegionTextsListID, 1, "Audio Regions", text);
    DrawName(inContext, inLocalRect, text, 0);
    return;
  }
  if (GetNestingLevel(inWideOpenRow) == 1) {
    // In a column too narrow for the indent, the text starts at the left edge instead of
    // vanishing.
    DrawName(inContext, inLocalRect, inRegion->GetRegionName(), width > 8 ? 8 : 0);
    return;
  }
  const bool isStart = GetParentIndex(inWideOpenRow) + 1 == inWideOpenRow;
  Str255 word;
  ListText(kRegionTextsListID, isStart ? 2 : 3, isStart ? "Start" : "End", word);
  // The region's name, a space and the word, within 255 bytes.
  Str255 text;
  ConstStr255Param name = inRegion->GetRegionName();
  size_t length = std::min<size_t>(name[0], 255);
  std::memcpy(text + 1, name + 1, length);
  // A name of 255 bytes leaves no room for the space or the word. One of 250 takes the space as
  // byte 251, and four letters are left, so "Start" is cut to "Star".
  if (length < 255) text[1 + length++] = ' ';
  const size_t more = std::min<size_t>(word[0], 255 - length);
  std::memcpy(text + 1 + length, word + 1, more);
  // The length byte is written last, when the total is known; it is at most 255 and fits.
  text[0] = static_cast<unsigned char>(length + more);
  DrawName(inContext, inLocalRect, text, width > 16 ? 16 : 0);
}

void CXMarkerManagerGUI::DrawRegionTimeCell(CGContextRef inContext, TableIndexT inWideOpenRow, const Rect& inLocalRect,
                                            CAudioRegion* inRegion) {
  if (inRegion != nullptr) {
    // Level 1 is the region's own row and shows the length; the rows below it show the start and
    // the end.
    if (GetNestingLevel(inWideOpenRow) == 1) {
      DrawTimeValue(inContext, inRegion->GetRegionLength(), inLocalRect);
    } else {
      const bool isStart = GetParentIndex(inWideOpenRow) + 1 == inWideOpenRow;
      DrawTimeValue(inContext, isStart ? inRegion->GetRegionStart() : inRegion->GetRegionEnd(), inLocalRect);
    }
  }
  DrawLeftBorderCell(inContext, inLocalRect);
}

void CXMarkerManagerGUI::DrawRegionStatusCell(CGContextRef inContext, TableIndexT inWideOpenRow,
                                              const Rect& inLocalRect, CAudioRegion* inRegion) {
  if (inRegion != nullptr) {
    // The same split as for the times: the length's lock on the region's row, each end's lock on
    // its own row.
    if (GetNestingLevel(inWideOpenRow) == 1) {
      DrawLock(inContext, inLocalRect, inRegion->IsLengthFixed() != 0);
    } else {
      const bool isStart = GetParentIndex(inWideOpenRow) + 1 == inWideOpenRow;
      DrawLock(inContext, inLocalRect, (isStart ? inRegion->IsStartFixed() : inRegion->IsEndFixed()) != 0);
    }
  }
  DrawLeftBorderCell(inContext, inLocalRect);
}

// Draws one cell in two steps: the background for the whole row's state, then the content of the
// column. The row is translated to its wide-open number once, and all helpers get that number.
void CXMarkerManagerGUI::DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) {
  const TableIndexT row = GetWideOpenIndex(inCell.row);
  void* stored = nullptr;
  if (row == 0 || !GetStoredPointer(row, stored)) {
    DoErrorDebug("Error retrieving cell data in CXMarkerManagerGUI::DrawCell()", kResultRefused);
    DrawBackground(inContext, CXDrawerRect(inLocalRect));  // nothing of the row: the table's background
    return;
  }
  // The pointer's type is known only from the row's side of mRegionsRow. On the group row itself
  // both pointers are null, and markerPart is false, so the region methods draw it.
  const bool markerPart = row < mRegionsRow;
  auto* marker = markerPart ? static_cast<CAudioMarker*>(stored) : nullptr;
  auto* region = row > mRegionsRow ? static_cast<CAudioRegion*>(stored) : nullptr;
  bool selected = false;
  if (marker != nullptr) {
    selected = marker->IsSelected() != 0;
  } else if (region != nullptr && region->IsSelected()) {
    // A region's own row is marked whenever the region is selected, its start and end rows only
    // when that end is selected as well.
    if (GetNestingLevel(row) == 1) selected = true;
    else selected = (GetParentIndex(row) + 1 == row ? region->IsStartSelected() : region->IsEndSelected()) != 0;
  }
  // The exposed row decides about the line at the top, because it is the place on screen that
  // counts.
  DrawCellBackground(inContext, row, inLocalRect, selected, inCell.row == 1);
  switch (inCell.col) {
    case kTriangleColumn:
      DrawDropFlag(inContext, inCell, row);
      break;
    case kNameColumn:
      markerPart ? DrawMarkerNameCell(inContext, row, inLocalRect, marker)
                 : DrawRegionNameCell(inContext, row, inLocalRect, region);
      break;
    case kTimeColumn:
      markerPart ? DrawMarkerTimeCell(inContext, row, inLocalRect, marker)
                 : DrawRegionTimeCell(inContext, row, inLocalRect, region);
      break;
    case kLockColumn:
      markerPart ? DrawMarkerStatusCell(inContext, row, inLocalRect, marker)
                 : DrawRegionStatusCell(inContext, row, inLocalRect, region);
      break;
    default:
      break;
  }
}
