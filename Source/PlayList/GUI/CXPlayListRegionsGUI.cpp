/*
 * Shows the PlayList's regions as a table and turns clicks, drags and drops on it into PlayList
 * commands. Row 1 is the header, so the region of play order n stands in row n + 1. The handlers
 * do not edit the rows themselves: the PlayList's notification comes back through
 * ListenFromManager, which adds or removes a row, rebuilds them all or just redraws. Drawing and
 * clicks ask the PlayList by play order, while the IDs stored in the rows serve lookups that must
 * not depend on its present state. SetManagerSelf puts in the header and loads the images that
 * drawing needs.
 */
#include "PlayList/GUI/CXPlayListRegionsGUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Application/Drags/CAudioDrops.h"
#include "Application/Drags/CDocumentDragTask.h"
#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CPLTrackDragTask.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Drag/CXDroppedFile.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPlayListDragItems.h"
#include "PlayList/GUI/CXPlayListFileAdd.h"
#include "System/Ticks.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Events.h"
#include "Toolbox/MacWindows.h"

namespace {

// The PlayList's commands and broadcasts the table sends or hears.
enum : SInt32 {
  // A command and the notification it causes share one number: 177, 180, 203, 204 and 228 are sent
  // under these names and heard again as plain numbers in ListenFromManager.
  kRegionsCmdUndoRestored = 113,
  kRegionsCmdSetInsertion = 148,
  kRegionsCmdAdvanceInsertion = 149,
  kRegionsCmdSelectRegion = 177,
  kRegionsCmdUnselectAllRegions = 179,
  kRegionsCmdToggleRegion = 180,
  kRegionsCmdFadeInMode = 203,
  kRegionsCmdFadeOutMode = 204,
  kRegionsCmdCleared = 227,
  kRegionsCmdGoToRegion = 228,
  kRegionsMsgProjectRead = 244,
  kRegionsMsgPlayingRegionChanged = 245,
  kRegionsMsgRestored = 247,
};
// Application commands.
enum : SInt32 { kAppCmdRegionParameters = 1715 };

constexpr UInt16 kAudioFileEditorDocType = 1;
constexpr UInt16 kOptionKey = 0x0800;

bool HasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inFlavor) { return CXPLDragHasFlavor(inDrag, inItem, inFlavor); }

// Sets the member to none when the scope ends.
template <class T>
class StResetTo {
public:
  // The constructor leaves the value alone; the caller sets it beforehand. The end of the scope
  // writes inNone, not the earlier value, and the referenced member has to outlive the scope.
  StResetTo(T& ioValue, T inNone) : mValue(ioValue), mNone(inNone) {}
  ~StResetTo() { mValue = mNone; }
  StResetTo(const StResetTo&) = delete;
  StResetTo& operator=(const StResetTo&) = delete;

private:
  T& mValue;
  T mNone;
};

}  // namespace

CXPlayListRegionsGUI::CXPlayListRegionsGUI(HIViewRef inView) : CXPlayListTableGUI(inView) {}

CXPlayListRegionsGUI::~CXPlayListRegionsGUI() { ReleaseImages(); }

CFStringRef CXPlayListRegionsGUI::GetClassID() {
  // Made at the first call and kept as long as the program runs, so that RegisterClass and Create
  // name the same class.
  static const CFStringRef sID = MakeClassID("CXPlayListRegionsGUI");
  return sID;
}

OSStatus CXPlayListRegionsGUI::RegisterClass() { return RegisterViewClass<CXPlayListRegionsGUI>(GetClassID()); }

SInt32 CXPlayListRegionsGUI::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                    CXPlayListRegionsGUI** outObject, HIViewRef inPlaceholder) {
  // The frame is dereferenced for the creator, so a null one has to be turned away first.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXPlayListRegionsGUI>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                                     inPlaceholder);
}

SInt32 CXPlayListRegionsGUI::FinishCreate(ControlRef inPlaceholder) {
  ThrowIfOSStatus_(CXPlayListTableGUI::FinishCreate(inPlaceholder));
  SetUpTable(kColumnWidths, kColumnCount);
  // Both switches are needed: the first makes the window pass drags on to its controls, the second
  // lets this view take part. Without either, DragEnter and the drop would not be reached.
  SetAutomaticControlDragTrackingEnabledForWindow(GetOwner(), true);
  SetControlDragTrackingEnabled(GetViewRef(), true);
  ActivateInterface('drag');
  return noErr;
}

void CXPlayListRegionsGUI::ReleaseImages() {
  // The loop goes over the members' addresses so that each is also set to null; a second call then
  // finds nothing to release.
  for (CGImageRef* image : {&mHeaderImage, &mPlayingImage, &mStoppedImage, &mDragHandleImage}) {
    if (*image != nullptr) CGImageRelease(*image);
    *image = nullptr;
  }
}

// Loading stops at the first failure and returns its code. Images loaded by then stay in their
// members until they are replaced or ReleaseImages runs.
SInt32 CXPlayListRegionsGUI::LoadImages() {
  SInt32 status = LoadHeaderImage();
  if (status == noErr) status = CXReplaceBundleImage(CFSTR("audioOn.png"), kCXImageKindPNG, mPlayingImage);
  if (status == noErr) status = CXReplaceBundleImage(CFSTR("audioOff.png"), kCXImageKindPNG, mStoppedImage);
  if (status == noErr) status = CXReplaceBundleImage(CFSTR("drag.png"), kCXImageKindPNG, mDragHandleImage);
  return status;
}

// --- The PlayList's protocol ---

SInt16 CXPlayListRegionsGUI::SetManagerSelf() {
  const SInt32 result = CXReportFailures("CXPlayListRegionsGUI::SetManagerSelf", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    // Rows from an earlier manager go first, otherwise a second header would be inserted. The
    // regions' own rows are not made here but by UpdateAllTrackIDToPlayList and DoAddTrackRow.
    if (mRows > 0) RemoveAllRows(true);
    InsertHeaderRow();
    const SInt32 status = LoadImages();
    if (status != noErr) {
      // Without its images the table is left empty rather than with a lone header, and the throw
      // reports the loader's code.
      RemoveAllRows(true);
      Throw_(status);
    }
    Invalidate();
    return noErr;
  });
  return CXFitCode16(result, SInt16(kResultBadValue));
}

SInt16 CXPlayListRegionsGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kRegionsCmdUndoRestored:
    case kPlayListCmd_DuplicateRegion:
    case kPlayListCmd_SetRegionPlayOrder:
    case kRegionsCmdCleared:
    case kRegionsMsgProjectRead:
    case kRegionsMsgRestored:
      // These can change the order or the whole set of regions, so a change of single rows would
      // not do and all stored IDs are renewed.
      UpdateAllTrackIDToPlayList();
      return noErr;
    case kPlayListCmd_AddRegion: {
      const auto* request = static_cast<const CPLNewTrackPrms*>(inParam);
      // The row stores the new region's ID, so a request that carries no track yet adds nothing.
      if (request != nullptr && request->GetTrackRef() != nullptr)
        DoAddTrackRow(request->mPosition, request->GetTrackRef()->GetAudioTrackItemID());
      return noErr;
    }
    case kPlayListCmd_DeleteRegion:
      if (inParam != nullptr) DoRemoveTrackRow(*static_cast<const SInt32*>(inParam));
      return noErr;
    case kRegionsMsgPlayingRegionChanged:
      if (inParam != nullptr) {
        // The parameter is a play order: 3 scrolls to row 4. The sum is made in 64 bits, so that
        // 4294967295 gives a row past the end, which is skipped, instead of wrapping round to 0.
        const UInt64 row = UInt64(*static_cast<const UInt32*>(inParam)) + 1;
        if (row <= mRows) ScrollCellIntoFrame(STableCell(TableIndexT(row), 1));
      }
      // Runs without a parameter too, because the marks are worked out from the playback position
      // and not from the message.
      RefreshPlayingMarks();
      return noErr;
    case 164: case 168: case 169: case 170: case 177: case 178: case 180: case 185: case 187: case 190:
    case 191: case 194: case 199: case 203: case 204: case 213: case 216: case 228:
      // The number and order of the rows stay as they are for these messages; only what the cells
      // show is drawn anew.
      Invalidate();
      return noErr;
    default:
      if (inMessage >= 121 && inMessage <= 133) {
        Invalidate();
        return noErr;
      }
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

// --- Rows ---

SInt32 CXPlayListRegionsGUI::RowIndexToTrackID(TableIndexT inRow, Boolean inFromStorage) {
  // An error code and an ID come back through the same return value. With 3 regions the table has
  // 4 rows: row 5 gives err_AssertFailed, the header row 0, and row 2 the ID at play order 1.
  if (inRow > mRows) return err_AssertFailed;
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) return err_NilPointer;
  if (inRow <= kHeaderRow) return 0;
  if (inFromStorage) return GetStoredID(inRow);
  // A row past the PlayList's last region gives 0, which covers a table not yet brought in line
  // with a shorter PlayList.
  return inRow - 1 <= playList->GetTracksCount() ? playList->PlayOrderToTrackID(inRow - 1) : 0;
}

TableIndexT CXPlayListRegionsGUI::TrackIDToRowIndex(SInt32 inID, Boolean inFromStorage) {
  // The stored IDs still find the row of a region that the PlayList no longer lists; the loop
  // below finds only regions it has now, asking row by row. Either way the rows start at 1, which
  // leaves 0 free for "not found" in the loop.
  if (inFromStorage) return FindStoredRow(inID);
  for (TableIndexT row = 2; row <= mRows; ++row) {
    if (RowIndexToTrackID(row, false) == inID) return row;
  }
  return 0;
}

TableIndexT CXPlayListRegionsGUI::TrackPlayOrderToRowIndex(UInt32 inPlayOrder) {
  // With 4 rows, play order 2 gives row 3, 9 is held at row 4, and 0 gives the header row.
  // Widening before the addition keeps the largest play order from wrapping.
  return TableIndexT(std::min<UInt64>(UInt64(inPlayOrder) + 1, mRows));
}

// The header gives 0, which is no play order, since these count from 1.
UInt32 CXPlayListRegionsGUI::RowIndexToTrackPlayOrder(TableIndexT inRow) { return inRow > 1 ? inRow - 1 : 0; }

SInt32 CXPlayListRegionsGUI::UpdateAllTrackIDToPlayList() {
  CPlayList* playList = GetPlayList();
  // RebuildRows gets the count and a function from play order to ID, so the rows follow the
  // PlayList's present order. A failure is reported here because ListenFromManager does not look
  // at the result.
  const SInt32 result = playList == nullptr
                            ? SInt32(err_NilPointer)
                            : RebuildRows(playList->GetTracksCount(),
                                          [&](UInt32 inPlayOrder) { return playList->PlayOrderToTrackID(inPlayOrder); });
  if (result != noErr) DoErrorDebug("CXPlayListRegionsGUI::UpdateAllTrackIDToPlayList", result);
  return result;
}

SInt32 CXPlayListRegionsGUI::DoAddTrackRow(SInt32 inPosition, SInt32 inID) { return AddRowAfter(inPosition, inID); }

SInt32 CXPlayListRegionsGUI::DoRemoveTrackRow(SInt32 inID) { return RemoveRowOfID(inID); }

// Counts the regions that start at or before the playback position, which is the play order of the
// last one begun as long as starts rise with play order. With starts 0, 1000 and 5000, position
// 1200 gives 2, and so does 1000 exactly. Before the first start the result is 0; in a gap after a
// region it stays with that region.
UInt32 CXPlayListRegionsGUI::PlayingIndex() const {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr) return 0;
  const UInt32 position = playList->GetPlaybackPosition();
  UInt32 index = 0;
  for (UInt32 order = 1; order <= playList->GetTracksCount(); ++order) {
    if (playList->GetTrackOffsetByPlayOrder(order) <= position) ++index;
  }
  return index;
}

void CXPlayListRegionsGUI::RefreshPlayingMarks() {
  const TableIndexT playing = TrackPlayOrderToRowIndex(PlayingIndex());
  // The row marked by the last drawing is redrawn to lose its icon, the new one to gain it. The
  // test leaves out the header, which stands for "nothing begun", and a marked row that has since
  // been removed.
  for (const TableIndexT row : {mMarkedRow, playing}) {
    if (row > kHeaderRow && row <= mRows) RefreshCell(STableCell(row, kPlayingColumn));
  }
}

// --- Clicks ---

SInt32 CXPlayListRegionsGUI::ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) {
  return CXReportFailures("CXPlayListRegionsGUI::ClickCell", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    if (playList == nullptr || inCell.row <= kHeaderRow || !IsValidCell(inCell)) return noErr;
    // Taken at the press, so that a drag or a mode change acts on the region that was under the
    // mouse, whatever happens during the tracking below.
    const SInt32 id = RowIndexToTrackID(inCell.row, false);
    const UInt32 clicks = GetClickCount(inEvent);
    // The first click of the pair has already run as a single click, so the region's selection was
    // handled then. Three clicks or more do nothing.
    if (clicks == 2) return DoDoubleClick(inCell, inEvent);
    if (clicks != 1) return noErr;
    const UInt32 pressTicks = TickCount();
    // The handle column drags at once. Elsewhere the length of the press decides: released within
    // kClickTicks it is a click, held longer it is a drag.
    bool drag = inCell.col == kDragColumn;
    if (!drag) {
      WindowRef window = GetOwner();
      ThrowIfNil_(window);
      MouseTrackingResult tracking = kMouseTrackingMouseDown;
      // The wait ends after 0.1 seconds even if the mouse does not move, so a press held still is
      // measured against the limit too, and the drag starts at most about that much late.
      while (true) {
        Point port{0, 0};
        UInt32 modifiers = 0;
        ThrowIfOSStatus_(TrackMouseLocationWithOptions(GetWindowPort(window), 0, 0.1, &port, &modifiers, &tracking));
        const bool late = TickCount() - pressTicks > kClickTicks;
        if (tracking == kMouseTrackingMouseUp) {
          // A release noticed only after the limit still counts as a drag, as it would have
          // without the release.
          drag = late;
          break;
        }
        if (late) {
          drag = true;
          break;
        }
      }
    }
    if (drag) return DoRowDrag(inCell, inEvent, id);
    // Selection comes first in every column; the mode and playing columns then add their own
    // action for the same region.
    DoOneClick(inCell, inEvent);
    CPlayList::TrackValueParams mode{id, 0.0, 0.0};
    switch (inCell.col) {
      case kFadeInModeColumn:
      case kFadeOutModeColumn: {
        CPlayListTrackPrms* prms = nullptr;
        if (!playList->GetTrackPrmsByID(id, &prms) || prms == nullptr) return SInt32(kResultBadValue);
        const bool manual = inCell.col == kFadeInModeColumn ? prms->GetFadeInLengthManualModeOn() != 0
                                                            : prms->GetFadeOutLengthManualModeOn() != 0;
        // The value sent is the new manual flag: a manual fade sends 0.0 and becomes automatic, an
        // automatic one sends 1.0.
        mode.value = manual ? 0.0 : 1.0;
        return SendCommand(inCell.col == kFadeInModeColumn ? kRegionsCmdFadeInMode : kRegionsCmdFadeOutMode, &mode,
                           "CXPlayListRegionsGUI::ClickCell");
      }
      case kPlayingColumn: {
        // This command names the region by play order, unlike the selection and mode commands,
        // which take its ID.
        UInt32 order = RowIndexToTrackPlayOrder(inCell.row);
        return playList->DoCommand(GetGUIID(), kRegionsCmdGoToRegion, &order, true, true);
      }
      default:
        return noErr;
    }
  });
}

SInt32 CXPlayListRegionsGUI::DoOneClick(const STableCell& inCell, TCarbonEvent& inEvent) {
  if (GetPlayList() == nullptr) return err_NilPointer;
  if (inCell.row <= kHeaderRow || inCell.row > mRows) return noErr;
  // The table's shared click handling gets this table's three selection commands and a way to turn
  // a row into a region ID, with 0 for the header.
  return DoSelectionClick(inCell.row, ModifiersOf(inEvent), kRegionsCmdUnselectAllRegions, kRegionsCmdSelectRegion,
                          kRegionsCmdToggleRegion, [&](TableIndexT inRow) {
                            const SInt32 id = RowIndexToTrackID(inRow, false);
                            return inRow > kHeaderRow ? id : 0;
                          });
}

SInt32 CXPlayListRegionsGUI::DoDoubleClick(const STableCell& inCell, TCarbonEvent&) {
  CPlayList* playList = GetPlayList();
  if (playList == nullptr || inCell.row <= kHeaderRow || inCell.row > mRows) return noErr;
  if (inCell.col == kPlayingColumn) {
    UInt32 order = RowIndexToTrackPlayOrder(inCell.row);
    return playList->DoCommand(GetGUIID(), kRegionsCmdGoToRegion, &order, true, true);
  }
  // Passed by address, so the ID is valid only while the call runs; a receiver that needs it
  // longer has to copy it.
  SInt32 id = RowIndexToTrackID(inCell.row, false);
  return tph::ProcessCommandByApp(kAppCmdRegionParameters, &id);
}

// Reports nothing itself: it throws and counts on the failure report around ClickCell, its caller.
SInt32 CXPlayListRegionsGUI::DoRowDrag(const STableCell& inCell, TCarbonEvent& inEvent, SInt32 inID) {
  CPlayList* playList = GetPlayList();
  ThrowIfNil_(playList);
  CGRect cell{};
  GetLocalCellRectD(inCell, cell);
  LocalToGlobalCoord(&cell);
  // The edges are rounded, not the size, so that neighbouring cells keep meeting: a cell at 100.4
  // with height 17.2 runs from 100 to 118. The order is top, left, bottom, right, in the global
  // coordinates the drag works with.
  const Rect outline{SInt16(std::lround(cell.origin.y)), SInt16(std::lround(cell.origin.x)),
                     SInt16(std::lround(cell.origin.y + cell.size.height)),
                     SInt16(std::lround(cell.origin.x + cell.size.width))};
  // The drag task takes a classic event record, made up here with the cell's top left corner as
  // its place and the present time, not those of the real press.
  const EventRecord press{mouseDown, 0, TickCount(), Point{outline.top, outline.left},
                          EventModifiers(ModifiersOf(inEvent))};
  CPLTrackDragTask task(press, outline, playList->GetTrackByID(inID));
  // Both are set before DoDrag, because the drop can arrive in this same view while DoDrag is
  // still running, and ReceiveDragItem reads them to tell its own drag and where the row came
  // from.
  mDragSourceRow = inCell.row;
  mOwnDrag = task.GetDragReference();
  // These clear the two members on every way out, a throw included; a later drag from elsewhere
  // would otherwise pass for this one. Declared after the task, they run before it is destroyed,
  // so mOwnDrag does not outlive the drag.
  const StResetTo<TableIndexT> sourceGoes(mDragSourceRow, kNoRow);
  const StResetTo<DragRef> dragGoes(mOwnDrag, nullptr);
  // The pointer travels as void*, so it is fixed as the CXView base first; with several base
  // classes its address can differ from that of the whole object.
  ThrowIfOSErr_(SetDragSendProc(task.GetDragReference(), NewDragSendDataUPP(&CXView::HandleDragSendData),
                                static_cast<CXView*>(this)));
  return task.DoDrag();
}

// --- Drawing ---

void CXPlayListRegionsGUI::DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) {
  CXReportFailures("CXPlayListRegionsGUI::DrawCell", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    if (playList == nullptr) return noErr;
    if (inCell.row == kHeaderRow) {
      // Indexed by column number less 1, so the order has to follow the column constants; the two
      // "Mode" entries belong to the fade standing before each.
      static const char* const kHeaders[kColumnCount] = {"",     "",       "ID",   "Start",   "Name", "Length",
                                                         "Gain", "FadeIn", "Mode", "FadeOut", "Mode", "Comment"};
      DrawCellBackground(inContext, inCell, inLocalRect, false);
      if (inCell.col == kPlayingColumn) {
        // The header shows whether the PlayList plays at all; which region plays is marked in the
        // rows.
        DrawCellIcon(inContext, playList->GetPlayingState() != 0 ? mPlayingImage : mStoppedImage, inLocalRect);
      } else if (inCell.col >= 1 && inCell.col <= kColumnCount) {
        DrawCellCText(inContext, kHeaders[inCell.col - 1], inLocalRect, kTextInset);
      }
      return noErr;
    }
    DrawRegionCell(inContext, inCell, inLocalRect, *playList);
    if (inCell.row == mDropLine.Line()) DrawDividingLine(inLocalRect, inContext);
    return noErr;
  });
}

void CXPlayListRegionsGUI::DrawRegionCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect,
                                          CPlayList& inPlayList) {
  // The region of the row's play order (what RowIndexToTrackID names), found without a search by ID.
  CPlayListTrackPrms* prms = nullptr;
  CPlayListTrack* track = nullptr;
  if (inPlayList.GetTrackPrmsByPlayOrder(RowIndexToTrackPlayOrder(inCell.row), &prms) && prms != nullptr)
    track = prms->GetPlayListTrackRef();
  DrawCellBackground(inContext, inCell, inLocalRect, track != nullptr && track->IsItemSelected());
  // A row without a region keeps its plain background. Past this point prms is not null either,
  // since the track was reached through it.
  if (track == nullptr) return;
  // Start, length and fades are all formatted with the region's own sampling rate, not the
  // PlayList's.
  const double rate = track->GetSamplingFreq();
  const auto drawTime = [&](UInt32 inFrames) {
    DrawCellCText(inContext, FormatTimeValue(GetDisplayMode(), inFrames, rate, false), inLocalRect, kTimeInset);
  };
  // Takes over the text and releases it after drawing, so it may be given only a text the caller
  // owns. A null text leaves the cell empty.
  const auto drawCopied = [&](CFStringRef inText) {
    if (inText == nullptr) return;
    DrawCellText(inContext, inText, inLocalRect, kTextInset);
    CFRelease(inText);
  };
  switch (inCell.col) {
    case kDragColumn: DrawCellIcon(inContext, mDragHandleImage, inLocalRect); break;
    case kPlayingColumn:
      // The playing state is tested first, because PlayingIndex walks through all regions and this
      // runs for each row drawn.
      if (inPlayList.GetPlayingState() != 0 && PlayingIndex() == RowIndexToTrackPlayOrder(inCell.row)) {
        DrawCellIcon(inContext, mPlayingImage, inLocalRect);
        // Remembered so that RefreshPlayingMarks can find this cell again once playback has moved
        // on.
        mMarkedRow = inCell.row;
      }
      break;
    case kPlayOrderColumn:
      DrawCellCText(inContext, FormatPlace(RowIndexToTrackPlayOrder(inCell.row)), inLocalRect, kTextInset);
      break;
    case kStartColumn: drawTime(prms->GetTrackOffset()); break;
    case kNameColumn: drawCopied(track->GetAudioTrackItemName()); break;
    case kLengthColumn: drawTime(prms->GetTrackLength()); break;
    case kGainColumn: {
      char text[32];
      // The stored gain is linear: 1.0 shows as 0.00, 0.1 as -20.00.
      std::snprintf(text, sizeof(text), "%.2f", double(CNumericalUtilities::AmpTodB(track->GetPlayListItemGain())));
      DrawCellCText(inContext, text, inLocalRect, kTextInset);
      break;
    }
    case kFadeInColumn: drawTime(track->GetItemFadeInLength()); break;
    case kFadeInModeColumn:
      DrawCellCText(inContext, prms->GetFadeInLengthManualModeOn() != 0 ? "Man" : "Auto", inLocalRect, kTextInset);
      break;
    case kFadeOutColumn: drawTime(track->GetItemFadeOutLength()); break;
    case kFadeOutModeColumn:
      DrawCellCText(inContext, prms->GetFadeOutLengthManualModeOn() != 0 ? "Man" : "Auto", inLocalRect, kTextInset);
      break;
    case kCommentColumn: drawCopied(track->GetAudioTrackItemComment()); break;
    default: break;
  }
}

void CXPlayListRegionsGUI::DrawDividingLine(const Rect&, CGContextRef) {}

// --- Drags and drops ---

bool CXPlayListRegionsGUI::DragEnter(DragRef inDrag) {
  const bool accepted = CXPlayListTableGUI::DragEnter(inDrag);
  // The drop line is started whatever the base answers; the acceptance returned is the base's
  // alone.
  mDropLine.Enter();
  return accepted;
}

bool CXPlayListRegionsGUI::DragWithin(DragRef inDrag) {
  Point mouse{0, 0}, pinned{0, 0};
  if (GetDragMouse(inDrag, &mouse, &pinned) == noErr) {
    TableIndexT row = kNoRow;
    if (GetDividingLineGivenPoint(GlobalToLocalCoord(mouse, GetViewRef()), row) == noErr && mDropLine.Follow(row)) {
      Invalidate();
      // Drawn at once, since the drag's own tracking holds up the normal updates and the line
      // would lag behind the mouse.
      DrawNow();
    }
    if (GetPlayList() != nullptr && mDropLine.Line() != kNoRow) {
      // The PlayList is told the insertion place during the movement, so that dropped selections,
      // documents and files, which are added at kPLPositionInsertionPoint, land at the line.
      SInt32 line = SInt32(mDropLine.Line());
      SendCommand(kRegionsCmdSetInsertion, &line, "CXPlayListRegionsGUI::DragWithin");
    }
  }
  return CXPlayListTableGUI::DragWithin(inDrag);
}

bool CXPlayListRegionsGUI::DragLeave(DragRef inDrag) {
  mDropLine.Leave();
  Invalidate();
  return CXPlayListTableGUI::DragLeave(inDrag);
}

SInt32 CXPlayListRegionsGUI::GetDividingLineGivenPoint(CGPoint inLocalPoint, TableIndexT& outRow) {
  // The mouse is in the view's frame and rows are counted in the scrolled image, so the height is
  // converted first; otherwise a scrolled table would give a row too near the top.
  outRow = CXTableDropLine::LineAt(FrameToImageY(float(inLocalPoint.y)), kRowHeight, mRows);
  return noErr;
}

Boolean CXPlayListRegionsGUI::ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) {
  return tph::drops::IsAudioDropItem(inDrag, inItem) || CPLTrackDragTask::GetDraggedTrack(inDrag, inItem) != nullptr;
}

SInt32 CXPlayListRegionsGUI::ReceiveDragItem(DragRef inDrag, DragItemRef inItem) {
  if (GetPlayList() == nullptr) return kResultMissingObject;
  // The leave of the drag comes before its drop: the line of its last movement is where it lands (after
  // the last row when it never moved over the table).
  const TableIndexT line = mDropLine.ForDrop(mRows);
  const UInt32 target = UInt32(line > 0 ? line - 1 : 0) + (line < mDragSourceRow ? 1 : 0);
  SInt32 result = dragNotAcceptedErr;
  const auto take = [&](SInt32 inResult) { result = inResult; };
  CXReportFailures("CXPlayListRegionsGUI::ReceiveDragItem", [&]() -> SInt32 {
    // The tests do not exclude one another: each flavor present is received in turn and the last
    // result stands. A track moves only within the drag this view itself began; with no flavor
    // taken the result stays dragNotAcceptedErr.
    if (inDrag == mOwnDrag && HasFlavor(inDrag, inItem, kTrackDragFlavor)) take(ReceiveTrack(inDrag, inItem, target));
    if (HasFlavor(inDrag, inItem, kPlayerRegionDragFlavor)) take(ReceivePlayerRegion(inDrag, inItem, target));
    if (HasFlavor(inDrag, inItem, kSelectionDragFlavor)) take(ReceiveSelection(inDrag, inItem));
    if (HasFlavor(inDrag, inItem, kDocumentsDragFlavor)) take(ReceiveDocuments(inDrag, inItem));
    if (HasFlavor(inDrag, inItem, flavorTypeHFS)) take(ReceiveFile(inDrag, inItem));
    return result;
  });
  Invalidate();
  // Comes after the target was worked out; without it the next drop could land at this drag's
  // line.
  mDropLine.Clear();
  return result;
}

SInt32 CXPlayListRegionsGUI::ReceiveTrack(DragRef inDrag, DragItemRef inItem, UInt32 inTarget) {
  // The cast gives null both for an item without a track and for a track of another kind, and
  // either is refused.
  auto* track = dynamic_cast<CAudioTrackItem*>(CPLTrackDragTask::GetDraggedTrack(inDrag, inItem));
  if (track == nullptr) return dragNotAcceptedErr;
  SInt16 modifiers = 0, downModifiers = 0, upModifiers = 0;
  GetDragModifiers(inDrag, &modifiers, &downModifiers, &upModifiers);
  CPlayList::TrackValueParams request{track->GetAudioTrackItemID(), double(inTarget), 0.0};
  // Only the modifiers held at the moment of the drop count: with Option the region is copied to
  // the target, otherwise it is moved there.
  const bool duplicate = (UInt16(modifiers) & kOptionKey) != 0;
  return SendCommand(duplicate ? kPlayListCmd_DuplicateRegion : kPlayListCmd_SetRegionPlayOrder, &request,
                     "CXPlayListRegionsGUI::ReceiveTrack");
}

SInt32 CXPlayListRegionsGUI::ReceivePlayerRegion(DragRef inDrag, DragItemRef inItem, UInt32 inTarget) {
  CAudioFilePlayer* player = tph::drops::DraggedRegionPlayer(inDrag, inItem);
  if (player == nullptr) return kResultRefused;
  CAudioRegion* region = player->GetSelectedAudioRegion();
  if (region == nullptr) return dragNotAcceptedErr;
  // Lands at the drop line through the target, while selections and files go to the PlayList's
  // insertion point.
  CPLNewTrackPrms request(SInt32(inTarget), player, 0, region->GetRegionStart(), region->GetRegionEnd(), -1, 1, 0);
  return SendCommand(kPlayListCmd_AddRegion, &request, "CXPlayListRegionsGUI::ReceivePlayerRegion");
}

SInt32 CXPlayListRegionsGUI::ReceiveSelection(DragRef inDrag, DragItemRef inItem) {
  CAudioSample* sample = CSelectionDragTask::GetDraggedSample(inDrag, inItem);
  if (sample == nullptr) return kResultRefused;
  const UInt32 start = sample->GetAudioSelectionStart(), end = sample->GetAudioSelectionEnd();
  // An empty selection stands for the whole sample: a cursor at 500 in 44100 frames adds 0 to
  // 44100, while a selection from 100 to 300 adds just that.
  const bool whole = start == end;
  CPLNewTrackPrms request(kPLPositionInsertionPoint, sample, whole ? 1 : 0, whole ? 0 : start,
                          whole ? sample->GetNumOfFrames() : end, -1, 1, 0);
  return SendCommand(kPlayListCmd_AddRegion, &request, "CXPlayListRegionsGUI::ReceiveSelection");
}

SInt32 CXPlayListRegionsGUI::ReceiveDocuments(DragRef inDrag, DragItemRef inItem) {
  CAudioGeneratorDocArray documents;
  if (!CDocumentDragTask::GetDraggedDocuments(inDrag, inItem, documents)) return dragNotAcceptedErr;
  // Stands if no document can be used; otherwise the result is that of the last file tried, and a
  // failed one does not stop those after it.
  SInt32 result = dragNotAcceptedErr;
  TPPArray<CAudioGeneratorDoc*>& items = documents.GetItemsArray();
  for (UInt32 index = 1; index <= items.GetCount(); ++index) {
    CAudioGeneratorDoc* document = items[index];
    FSRef file{};
    if (document == nullptr || document->GetType() != kAudioFileEditorDocType) continue;
    // A document that cannot name its file is passed over, because the PlayList is given files,
    // not open documents.
    if (document->GetFileSpecifier(&file) != noErr) continue;
    result = AddFileAtInsertion(file);
  }
  return result;
}

SInt32 CXPlayListRegionsGUI::ReceiveFile(DragRef inDrag, DragItemRef inItem) {
  FSRef file{};
  if (!CXGetDroppedFile(inDrag, inItem, &file)) return dragNotAcceptedErr;
  // Formats that can be added directly are tested first; only a file that fails here and can be
  // imported leads to the question about importing.
  if (CAudioFileFactory::IsAudioFileFormatSupported(&file)) {
    const SInt32 result = AddFileAtInsertion(file);
    // The window comes to the front whether or not the add succeeded.
    if (WindowRef window = GetOwner(); window != nullptr) SelectWindow(window);
    return result;
  }
  if (CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file)) return CXPLAskToImportFile(file);
  return dragNotAcceptedErr;
}

SInt32 CXPlayListRegionsGUI::AddFileAtInsertion(const FSRef& inFile) {
  const SInt32 result = CXPlayListSendFileAdd(inFile, kPLPositionInsertionPoint);
  if (result != noErr) {
    DoErrorDebug("CXPlayListRegionsGUI::AddFileAtInsertion", result);
    return result;
  }
  // Moving the insertion point on after each added file keeps several files in their order: A,
  // then B behind it. A failed add returns earlier and leaves the point where it was.
  return SendCommand(kRegionsCmdAdvanceInsertion, nullptr, "CXPlayListRegionsGUI::AddFileAtInsertion");
}

void CXPlayListRegionsGUI::DoDragSendData(FlavorType, DragItemRef, DragRef) {}
