/*
 * Shows the documents of a manager as a two-level table and turns clicks, button messages and
 * drops into commands. Opening or closing a document goes out through the manager's DoCommand;
 * rows follow from the announcements that reach ListenFromManager. The shared state is the record
 * in column 1 of the table's rows, which holds the document pointer and the selected flag, with
 * mAnchorRow beside it for Shift clicks. FinishCreate has to set up geometry, storage and columns
 * before rows are added. A drag out starts in ClickCell and its file is made later in
 * DoDragSendData.
 */
#include "GUI/Mixer/CXAudioGeneratorMgrGUI.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <string>

#include "Application/Drags/CAudioDrops.h"
#include "Application/Drags/CDocumentDragTask.h"
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Files/CXFileUtilities.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "CoreFoundation/CFString.h"
#include "Files/Folders.h"
#include "GUI/Toolkit/Drag/CXDroppedFile.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "System/Ticks.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/Events.h"
#include "Toolbox/HITheme.h"

namespace {

const CFStringRef kManagerTable = CFSTR("AudioGeneratorManager");
constexpr RGBColor kBackColor{0xA300, 0xA300, 0xA300};
constexpr RGBColor kGroupColor{0x5900, 0x9A00, 0x9900};
constexpr RGBColor kSelectedColor{0x7500, 0x7500, 0x7500};
constexpr RGBColor kOddRowColor{0xB200, 0xB200, 0xB200};
constexpr RGBColor kEvenRowColor{0xBB00, 0xBB00, 0xBB00};
constexpr RGBColor kTextColor{0x0700, 0x0700, 0x0700};
// Ticks run at about 60 a second, so 30 of them make the half second that ClickCell waits.
constexpr UInt32 kDragHoldTicks = 30;
constexpr UInt16 kEditorDocumentType = 1;  // the audio file editor's documents

// The regular file an item names: folders, FIFOs, devices and names of nothing are no files to open.
bool DroppedRegularFile(DragRef inDrag, DragItemRef inItem, FSRef* outFile) {
  // outFile may already be filled when a later test fails, so callers must use it on true alone. A
  // path whose UTF-8 form does not fit in 4096 bytes with its terminator counts as no file. The
  // error_code overload makes a failed lookup answer false instead of throwing.
  if (!CXGetDroppedFile(inDrag, inItem, outFile)) return false;
  CFStringRef path = CXFileUtilities::FSRefGetFullPathName(outFile);
  if (path == nullptr) return false;
  char bytes[4096] = {};
  const bool converted = CFStringGetCString(path, bytes, sizeof bytes, kCFStringEncodingUTF8);
  CFRelease(path);
  std::error_code error;
  return converted && std::filesystem::is_regular_file(std::filesystem::path(bytes), error);
}
constexpr SInt32 kAppCmdOpenAudioFiles = 1198;
constexpr SInt32 kAppCmdHideAllDocuments = 1199;
constexpr UInt32 kHICmdFileInfo = 4019;

// Colour components are 16-bit, hence the division by 65535: 0xA300 is 41728, which gives about
// 0.64. Antialiasing is off during the fill so that box edges stay hard, and it is switched on
// afterwards whatever it was before.
void FillCrisp(CGContextRef inContext, const RGBColor& inColor, const CGRect& inBox) {
  CGContextSetShouldAntialias(inContext, false);
  CGContextSetRGBFillColor(inContext, inColor.red / 65535.0f, inColor.green / 65535.0f, inColor.blue / 65535.0f, 1);
  CGContextFillRect(inContext, inBox);
  CGContextSetShouldAntialias(inContext, true);
}

// Draws one line, vertically centred and shortened in the middle when it is too long. Null text is
// accepted, so callers can pass on a failed string creation without a test of their own.
void DrawRowText(CGContextRef inContext, CFStringRef inText, const HIRect& inBox) {
  if (inText == nullptr || inBox.size.width <= 0) return;
  HIThemeTextInfo info{kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeMiniSystemFont,
                       kHIThemeTextHorizontalFlushLeft, kHIThemeTextVerticalFlushCenter, 0,
                       kHIThemeTextTruncationMiddle, 1, false};
  CGContextSetRGBFillColor(inContext, kTextColor.red / 65535.0f, kTextColor.green / 65535.0f,
                           kTextColor.blue / 65535.0f, 1);
  HIThemeDrawTextBox(inText, &inBox, &info, inContext, kHIThemeOrientationNormal);
}

// ListenFromManager casts the parameter of these commands to OpenDocumentParams without a check. A
// command may be added here only if it is announced with that structure.
bool IsOpenCommand(SInt32 inMessage) {
  switch (inMessage) {
    case kAGMCmd_OpenAudioFileEditorDoc:
    case kAGMCmd_GetDocByFSRef:
    case kAGMCmd_RegisterDocument:
    case kAGMCmd_NewXYSynthesizer:
    case kAGMCmd_OpenAudioInput:
    case kAGMCmd_NewRecording:
    case kAGMCmd_NewVSTi:
    case kAGMCmd_NewAUi:
    case kAGMCmd_NewPlayList:
      return true;
    default:
      return false;
  }
}

}  // namespace

CXAudioGeneratorMgrGUI::CXAudioGeneratorMgrGUI(HIViewRef inView) : CXHierarchyTable(inView) {}

// The manager is let go in the body, while the whole object still exists. Bases are destroyed in
// reverse order, so the table part would already be gone when CManagerGUI's own destructor runs.
CXAudioGeneratorMgrGUI::~CXAudioGeneratorMgrGUI() { CManagerGUI::SetManager(nullptr); }

CFStringRef CXAudioGeneratorMgrGUI::GetClassID() {
  // Made on the first call and kept for the life of the program; callers get the same string each
  // time and must not release it.
  static const CFStringRef sID = MakeClassID("CXAudioGeneratorMgrGUI");
  return sID;
}

OSStatus CXAudioGeneratorMgrGUI::RegisterClass() { return RegisterViewClass<CXAudioGeneratorMgrGUI>(GetClassID()); }

// The order matters: the base view comes first, then geometry and storage, then the columns, and
// the widths last because they address columns 1 and 2, which InsertCols has just made. A failing
// status throws out of the lambda, and CXReportFailures handles it.
SInt32 CXAudioGeneratorMgrGUI::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXAudioGeneratorMgrGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXHierarchyTable::FinishCreate(inPlaceholder));
    SetBackColor(&kBackColor);
    SetTableGeometry(new CXTableMultiGeometry(this, 20, kRowHeight));
    // The cell size is that of Row, and GetRow accepts a cell only when it gives back exactly that
    // many bytes. Anything stored in column 1 must therefore be a whole Row.
    ThrowIfOSStatus_(SetTableStorage(new CXTableArrayStorage(this, sizeof(Row))));
    ThrowIfOSStatus_(InsertCols(2, 0, nullptr, 0, false));
    SetColWidth(kFlagColumnWidth, 1, 1);
    SetColWidth(kNameColumnWidth, 2, 2);
    SetScrollUnit(1, 1);
    // Every cell fills its box, and the back colour what lies past the rows: nothing under the list paints.
    SetPaintsWholeBounds(true);
    // Files dropped from the desktop.
    SetAutomaticControlDragTrackingEnabledForWindow(GetOwner(), true);
    SetControlDragTrackingEnabled(GetViewRef(), true);
    ActivateInterface('drag');
    return 0;
  });
}

// Null both when no manager is set and when the one set is of another class, so callers have to
// test the answer.
CAudioGeneratorManager* CXAudioGeneratorMgrGUI::GetAudioGeneratorManager() const {
  return dynamic_cast<CAudioGeneratorManager*>(GetManager());
}

// Reads the record from column 1, whichever column is being drawn or clicked. Row 0 and rows past
// the end give false before the storage is touched. The size goes in as the room available and
// comes back as the bytes found, so a cell without a full record also gives false.
bool CXAudioGeneratorMgrGUI::GetRow(TableIndexT inRow, Row& outRow) const {
  TableIndexT rows = 0;
  TableIndexT cols = 0;
  GetWideOpenTableSize(rows, cols);
  if (inRow == 0 || inRow > rows) return false;
  UInt32 size = sizeof(Row);
  GetCellData(STableCell(inRow, 1), &outRow, size);
  return size == sizeof(Row);
}

// Null means either a group row or a row that does not exist. In both cases outSelected is left
// untouched, so a caller that reads it must set it beforehand.
CAudioGeneratorDoc* CXAudioGeneratorMgrGUI::GetAudioGeneratorDocRef(TableIndexT inRow, UInt8* outSelected) const {
  Row row;
  if (!GetRow(inRow, row)) return nullptr;
  if (row.document != nullptr && outSelected != nullptr) *outSelected = row.selected;
  return row.document;
}

// Compares pointers and does not look into the document, so it can be asked about one that has
// just been closed.
TableIndexT CXAudioGeneratorMgrGUI::FindDocumentRow(const CAudioGeneratorDoc* inDocument) const {
  if (inDocument == nullptr) return 0;
  for (TableIndexT r = 1; r <= CountStorageRows(); ++r) {
    if (GetAudioGeneratorDocRef(r, nullptr) == inDocument) return r;
  }
  return 0;
}

// A group row does not store its type; it is read from the first child, which sits directly below
// it. With rows group, type 1, type 1, group, type 4, a search for 4 rejects row 1 through row 2,
// skips the nested rows 2 and 3, and returns 4 through row 5. The loop stops before the last row
// because a group there would have no child to ask.
TableIndexT CXAudioGeneratorMgrGUI::FindRootRowByType(UInt16 inType) const {
  for (TableIndexT r = 1; r < CountStorageRows(); ++r) {
    if (GetNestingLevel(r) != 0) continue;
    CAudioGeneratorDoc* first = GetAudioGeneratorDocRef(r + 1, nullptr);
    if (first != nullptr && first->GetType() == inType) return r;
  }
  return 0;
}

// Finds or makes the group of the document's type, then appends the document as its last child.
// Whatever is thrown inside becomes a result code and is shown by DoError, so the manager's
// announcement is not interrupted by an exception.
void CXAudioGeneratorMgrGUI::AddDocumentRow(CAudioGeneratorDoc* inDocument) {
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    ThrowIfNil_(inDocument);
    // One row per document: a document found again (502) or announced twice keeps its row.
    if (FindDocumentRow(inDocument) != 0) return 0;
    TableIndexT group = FindRootRowByType(inDocument->GetType());
    if (group == 0) {
      const Row groupRow{};
      // Parent 0 puts the row at the top level. An index of 0 coming back means that the table
      // took no row, as it does for the document row below.
      group = AddLastChildRow(0, &groupRow, sizeof groupRow, true, false);
      if (group == 0) Throw_(kResultRefused);
    }
    const Row row{inDocument, 0};
    if (AddLastChildRow(group, &row, sizeof row, false, false) == 0) Throw_(kResultRefused);
    // A group opens with its documents shown.
    if (!GetCollapsableTree().IsExpanded(group)) ExpandRow(group);
    Invalidate();
    return 0;
  });
  // DoError takes a Pascal string, whose first byte is its length: octal 057 is 47, the number of
  // characters that follow. Change the text and this byte must change with it; RemoveDocumentRow
  // has 062, which is 50.
  if (result != 0) DoError(reinterpret_cast<ConstStr255Param>("\057CXAudioGeneratorMgrGUI::AddDocumentRow() FAILED"), result, false);
}

// Does nothing for a document without a row, so a repeated announcement does no harm. The pointer
// is used for comparison alone.
void CXAudioGeneratorMgrGUI::RemoveDocumentRow(CAudioGeneratorDoc* inDocument) {
  const SInt32 result = CatchAsResult([&]() -> SInt32 {
    const TableIndexT row = FindDocumentRow(inDocument);
    if (row == 0) return 0;
    // The parent must be read before the row goes, since the index then belongs to another row or
    // to none. The group's own index stays right because a group lies above its children.
    const TableIndexT group = GetParentIndex(row);
    RemoveRows(1, row, false);
    if (group != 0 && CountAllDescendents(group) == 0) RemoveRows(1, group, false);
    // The anchor is a row index, not a document. With the anchor at 5 and 4 rows left it goes back
    // to 1; that is a group row, which a Shift range passes over without selecting it.
    if (mAnchorRow > CountStorageRows()) mAnchorRow = 1;
    Invalidate();
    return 0;
  });
  if (result != 0) DoError(reinterpret_cast<ConstStr255Param>("\062CXAudioGeneratorMgrGUI::RemoveDocumentRow() FAILED"), result, false);
}

void CXAudioGeneratorMgrGUI::RemoveAllRows(Boolean inRefresh) {
  CXHierarchyTable::RemoveAllRows(inRefresh);
  mAnchorRow = 1;
}

// Group rows are not counted: two groups holding three documents fill five rows and give 3.
UInt32 CXAudioGeneratorMgrGUI::GetItemsCount() const {
  UInt32 count = 0;
  for (TableIndexT r = 1; r <= CountStorageRows(); ++r) count += GetAudioGeneratorDocRef(r, nullptr) != nullptr ? 1 : 0;
  return count;
}

// Finds the topmost selected row; outRow is written only when there is one and may be null.
Boolean CXAudioGeneratorMgrGUI::IsThereASelectedCell(TableIndexT* outRow) const {
  for (TableIndexT r = 1; r <= CountStorageRows(); ++r) {
    if (IsCellSelected(r)) {
      if (outRow != nullptr) *outRow = r;
      return true;
    }
  }
  return false;
}

Boolean CXAudioGeneratorMgrGUI::IsCellSelected(TableIndexT inRow) const {
  Row row;
  return GetRow(inRow, row) && row.document != nullptr && row.selected != 0;
}

// The one place where the flag changes. The record is read whole, altered and written back whole,
// so the document pointer is kept. An unchanged flag returns early, which spares the write and the
// redraw when all rows are walked.
SInt32 CXAudioGeneratorMgrGUI::SetSelected(TableIndexT inRow, int inHow) {
  if (inRow == 0 || inRow > CountStorageRows()) return kResultBadValue;
  Row row;
  if (!GetRow(inRow, row)) return kResultRefused;
  if (row.document == nullptr) return 0;  // group rows are never selected
  const UInt8 selected = inHow < 0 ? UInt8(row.selected == 0 ? 1 : 0) : UInt8(inHow);
  if (selected == row.selected) return 0;
  row.selected = selected;
  SetCellData(STableCell(inRow, 1), &row, sizeof row);
  Invalidate();
  return 0;
}

SInt32 CXAudioGeneratorMgrGUI::ToggleSelection(TableIndexT inRow) { return SetSelected(inRow, -1); }
SInt32 CXAudioGeneratorMgrGUI::SelectCell(TableIndexT inRow) { return SetSelected(inRow, 1); }
SInt32 CXAudioGeneratorMgrGUI::UnselectCell(TableIndexT inRow) { return SetSelected(inRow, 0); }

// Group rows need no test here, since SetSelected answers 0 for them and leaves them alone.
void CXAudioGeneratorMgrGUI::SelectAllCells() {
  for (TableIndexT r = 1; r <= CountStorageRows(); ++r) SelectCell(r);
}

void CXAudioGeneratorMgrGUI::UnselectAllCells() {
  for (TableIndexT r = 1; r <= CountStorageRows(); ++r) UnselectCell(r);
}

// A click on a group row leaves both selection and anchor as they are. Only a plain click moves
// the anchor: with it at 5, Shift on row 2 selects 2 to 5, and a following Shift on row 7 selects
// 5 to 7. Shift wins when Command is held too.
void CXAudioGeneratorMgrGUI::SelectByClick(TableIndexT inRow, UInt32 inModifiers) {
  if (GetAudioGeneratorDocRef(inRow, nullptr) == nullptr) return;
  if ((inModifiers & shiftKey) != 0) {
    UnselectAllCells();
    const TableIndexT first = std::min(mAnchorRow, inRow);
    const TableIndexT last = std::max(mAnchorRow, inRow);
    for (TableIndexT r = first; r <= last; ++r) SelectCell(r);
  } else if ((inModifiers & cmdKey) != 0) {
    ToggleSelection(inRow);
  } else {
    UnselectAllCells();
    mAnchorRow = inRow;
    SelectCell(inRow);
  }
}

// The cell's row counts the rows shown, while records are addressed by wide-open index, so it is
// translated first. The modifiers start at 0, so an event without that parameter acts as a plain
// click.
Boolean CXAudioGeneratorMgrGUI::ClickSelect(const STableCell& inCell, TCarbonEvent& inEvent) {
  UInt32 modifiers = 0;
  inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  SelectByClick(GetWideOpenIndex(inCell.row), modifiers);
  return true;
}

// Tells a double click, a short click and a hold apart, and only the hold starts a drag. The call
// does not return until the button is released, the hold time is over or the drag has ended.
SInt32 CXAudioGeneratorMgrGUI::ClickCell(const STableCell& inCell, TCarbonEvent& inEvent) {
  const TableIndexT row = GetWideOpenIndex(inCell.row);
  if (GetAudioGeneratorDocRef(row, nullptr) == nullptr) return 0;
  if (GetClickCount(inEvent) >= 2) {
    DoDoubleClick(inCell);
    return 0;
  }
  // A hold of more than half a second drags the documents; a click released sooner does nothing more.
  const UInt32 start = TickCount();
  while (StillDown()) {
    if (TickCount() - start > kDragHoldTicks) break;
  }
  // The loop ends either on release or on the time limit; asking again separates the two, and also
  // catches a release just after the limit.
  if (!StillDown()) return 0;
  CAudioGeneratorDocArray documents;
  // Holding a selected row drags the whole selection. A row that is not selected, as a Command
  // click can leave it, is dragged alone.
  ThrowIfOSStatus_(PrepareSelectedDocArray(&documents, IsCellSelected(row) ? 0 : row));
  Rect cell{};
  GetLocalCellRect(inCell, cell);
  // The drag outline is a box 140 wide that starts 16 in from the cell's left edge and has the
  // cell's height. It is moved to global coordinates before rounding; Rect takes top, left,
  // bottom, right, so y comes before x below.
  CGRect global = CGRectMake(cell.left + 16, cell.top, 140, cell.bottom - cell.top);
  LocalToGlobalCoord(&global);
  const Rect outline{SInt16(std::lround(global.origin.y)), SInt16(std::lround(global.origin.x)),
                     SInt16(std::lround(global.origin.y + global.size.height)),
                     SInt16(std::lround(global.origin.x + global.size.width))};
  UInt32 modifiers = 0;
  inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  // The drag task wants a classic mouse-down record, so one is built here. Its place is the
  // outline's top left corner, vertical coordinate first, and not the spot where the mouse went
  // down.
  const EventRecord press{mouseDown, 0, TickCount(), Point{outline.top, outline.left}, EventModifiers(modifiers)};
  CDocumentDragTask task(press, outline, &documents);
  // Must be set before DoDrag, because a receiver can ask for the promised file while the drag is
  // still running. The pointer travels as an untyped one, and with two base classes the CXView
  // part need not begin at the address of this; without the cast the procedure could work on the
  // wrong address.
  ThrowIfOSErr_(SetDragSendProc(task.GetDragReference(), NewDragSendDataUPP(&CXView::HandleDragSendData),
                                static_cast<CXView*>(this)));  // the procedure takes a CXView
  const SInt16 answer = task.DoDrag();
  // A drag that the user gives up is a normal end, not an error.
  return answer == userCanceledErr ? 0 : answer;
}

void CXAudioGeneratorMgrGUI::DoDoubleClick(const STableCell& inCell) {
  if (CAudioGeneratorDoc* document = GetAudioGeneratorDocRef(GetWideOpenIndex(inCell.row), nullptr)) document->MakeCurrent();
}

// The list is emptied first, so nothing from an earlier use remains. Documents come in row order.
// A group row or a row past the end gives an empty list and still answers 0.
SInt32 CXAudioGeneratorMgrGUI::PrepareSelectedDocArray(CAudioGeneratorDocArray* outDocuments, TableIndexT inRow) const {
  if (outDocuments == nullptr) return err_NilPointer;
  TPPArray<CAudioGeneratorDoc*>& items = outDocuments->GetItemsArray();
  items.RemoveAllItems();
  if (inRow == 0) {
    for (TableIndexT r = 1; r <= CountStorageRows(); ++r) {
      if (IsCellSelected(r)) items.AddItem(GetAudioGeneratorDocRef(r, nullptr));
    }
  } else if (CAudioGeneratorDoc* document = GetAudioGeneratorDocRef(inRow, nullptr)) {
    items.AddItem(document);
  }
  return 0;
}

// Repeats until no selected row is left, which the single step reports as kResultUnchanged and
// which counts as success here. Each successful step must take one row out of the selection, by
// removal or by unselecting, or the loop would not end. Any other code stops it with the remaining
// rows still selected.
SInt32 CXAudioGeneratorMgrGUI::DoRemoveSelectedDocuments(UInt8 inAsk) {
  SInt32 result = 0;
  do {
    result = DoRemoveFirstSelectedDocument(inAsk);
  } while (result == 0);
  return result == kResultUnchanged ? 0 : result;
}

SInt32 CXAudioGeneratorMgrGUI::DoRemoveFirstSelectedDocument(UInt8 inAsk) {
  CAudioGeneratorManager* manager = GetAudioGeneratorManager();
  if (manager == nullptr) return err_NilPointer;
  TableIndexT row = 0;
  if (!IsThereASelectedCell(&row)) return kResultUnchanged;
  CAudioGeneratorDoc* document = GetAudioGeneratorDocRef(row, nullptr);
  if (document == nullptr) return err_NilPointer;
  CloseDocumentParams close{1, inAsk, document};
  const SInt32 result = manager->DoCommand(GetGUIID(), kAGMCmd_CloseDocument, &close, true, true);
  if (result != 0) return result;
  // A document that stayed (the user kept it) keeps its row: it is no longer taken as selected.
  if (FindDocumentRow(document) == row) {
    UnselectCell(row);
  }
  return 0;
}

SInt32 CXAudioGeneratorMgrGUI::DoShowHideSelectedDocuments(UInt8 inShow) {
  CAudioGeneratorManager* manager = GetAudioGeneratorManager();
  if (manager == nullptr) return err_NilPointer;
  SInt32 result = 0;
  // The documents are gathered before the first command goes out, so that the walk over the rows
  // does not depend on what listeners do to the table meanwhile. A failure does not stop the
  // others, and only the last result is returned.
  std::vector<CAudioGeneratorDoc*> documents;
  for (TableIndexT r = 1; r <= CountStorageRows(); ++r) {
    if (IsCellSelected(r)) documents.push_back(GetAudioGeneratorDocRef(r, nullptr));
  }
  for (CAudioGeneratorDoc* document : documents) {
    result = manager->DoCommand(GetGUIID(), inShow != 0 ? kAGMCmd_ShowDocument : kAGMCmd_HideDocument, document,
                                true, true);
  }
  return result;
}

// Passes 1 as the ask flag, so that closing may still ask about single documents after this
// general question. Any answer but the OK button leaves everything as it was.
void CXAudioGeneratorMgrGUI::RemoveSelectedAfterAsking() {
  if (!IsThereASelectedCell(nullptr)) {
    DoErrorByID(kManagerTable,
                CFSTR("There are not selected items to remove. Please select first the items you wish to remove "
                      "from the list."),
                0, nullptr, kStandardButtonCFText);
    return;
  }
  if (DoWarningConfirmByID(kManagerTable, CFSTR("Do you really want to remove the selected item(s)?"), 0, nullptr,
                           kStandardButtonCFText, kStandardButtonCFText, nullptr) == kAlertStdAlertOKButton)
    DoRemoveSelectedDocuments(1);
}

// The manager is not tested here; ListenToMessageFromController calls this only when there is one.
void CXAudioGeneratorMgrGUI::RemoveAllAfterAsking() {
  CAudioGeneratorManager* manager = GetAudioGeneratorManager();
  if (GetItemsCount() == 0) {
    DoErrorByID(kManagerTable, CFSTR("Sorry, the table is empty."), 0, nullptr, kStandardButtonCFText);
    return;
  }
  if (DoWarningConfirmByID(kManagerTable, CFSTR("Do you really want to remove all the items?"), 0, nullptr,
                           kStandardButtonCFText, kStandardButtonCFText, nullptr) != kAlertStdAlertOKButton)
    return;
  // No single document is named, and the ask flag, the second field, is 0, unlike the 1 that
  // RemoveSelectedAfterAsking hands down.
  CloseDocumentParams close{1, 0, nullptr};
  manager->DoCommand(GetGUIID(), kAGMCmd_CloseAllDocuments, &close, true, true);
}

// Messages known here answer 0 even without a manager, and the results of the commands they start
// are dropped. Everything else goes to the base class.
SInt16 CXAudioGeneratorMgrGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CAudioGeneratorManager* manager = GetAudioGeneratorManager();
  switch (inMessage) {
    case kCXAGMOpenFilesMsg:
      if (manager != nullptr) tph::ProcessCommandByApp(kAppCmdOpenAudioFiles, nullptr);
      return 0;
    case kCXAGMCloseCurrentMsg:
      if (manager != nullptr) manager->DoCommand(kAGMCmd_CloseCurrentDoc, nullptr);
      return 0;
    case kCXAGMFileInfoMsg:
      if (manager != nullptr) {
        HICommand command{};
        command.commandID = kHICmdFileInfo;
        ProcessHICommand(&command);
      }
      return 0;
    case kCXAGMRemoveSelectedMsg:
      if (manager != nullptr) RemoveSelectedAfterAsking();
      return 0;
    case kCXAGMRemoveAllMsg:
      if (manager != nullptr) RemoveAllAfterAsking();
      return 0;
    case kCXAGMShowSelectedMsg:
    case kCXAGMHideSelectedMsg:
      if (manager != nullptr) DoShowHideSelectedDocuments(inMessage == kCXAGMShowSelectedMsg ? 1 : 0);
      return 0;
    case kCXAGMHideAllMsg:
      if (manager != nullptr) tph::ProcessCommandByApp(kAppCmdHideAllDocuments, nullptr);
      return 0;
    default:
      return CManagerGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

// The message decides which structure inParam points to, so each branch must cast to the one its
// command carries. Messages of no interest are ignored with 0.
SInt16 CXAudioGeneratorMgrGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inParam == nullptr) return 0;
  if (IsOpenCommand(inMessage)) {
    AddDocumentRow(static_cast<const OpenDocumentParams*>(inParam)->mDocument);
  } else if (inMessage == kAGMCmd_DocumentClosed) {
    RemoveDocumentRow(static_cast<const CloseDocumentParams*>(inParam)->mDocument);
  }
  return 0;
}

SInt16 CXAudioGeneratorMgrGUI::SetupSetManager(CManager* inManager) {
  // The rows hold pointers to documents of the manager being left, so they go before the base
  // class takes the new one.
  if (GetManager() != nullptr && CountStorageRows() > 0) RemoveAllRows(true);
  return CManagerGUI::SetupSetManager(inManager);
}

// Only redraws: no rows are made from documents that the manager already has.
SInt16 CXAudioGeneratorMgrGUI::SetManagerSelf() {
  Invalidate();
  return 0;
}

// Works with two row numbers: inCell.row is the place among the rows shown and decides stripes and
// lines, while the wide-open index finds the record. Column 1 holds the group's flag, column 2 the
// text.
void CXAudioGeneratorMgrGUI::DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) {
  const TableIndexT row = GetWideOpenIndex(inCell.row);
  Row record;
  const CGRect box = CGRectMake(inLocalRect.left, inLocalRect.top, inLocalRect.right - inLocalRect.left,
                                inLocalRect.bottom - inLocalRect.top);
  if (row == 0 || !GetRow(row, record)) {
    DrawBackground(inContext, box);
    return;
  }
  const bool group = record.document == nullptr;
  // Stripes follow the rows shown, so they keep alternating below a collapsed group.
  const RGBColor& fill = group                 ? kGroupColor
                         : record.selected != 0 ? kSelectedColor
                         : inCell.row % 2 != 0  ? kOddRowColor
                                                : kEvenRowColor;
  FillCrisp(inContext, fill, box);
  // A line between rows, below the first row shown.
  STableCell topLeft;
  STableCell botRight;
  FetchIntersectingCells(Bounds(), topLeft, botRight);
  const TableIndexT firstRow = topLeft.row;
  // The line takes the top pixel of the cell itself, leaving 15 of a 16-pixel row in the fill
  // colour. It has to come after the fill, which would cover it.
  if (inCell.row > firstRow) FillCrisp(inContext, kBackColor, CGRectMake(box.origin.x, box.origin.y, box.size.width, 1));
  if (inCell.col == 1) {
    if (group) DrawDropFlag(inContext, inCell, row);
    return;
  }
  if (group) {
    // As in FindRootRowByType, the group speaks through the child directly below it. The
    // descriptor string belongs to this method once returned and is released after drawing.
    CAudioGeneratorDoc* first = GetAudioGeneratorDocRef(row + 1, nullptr);
    CFStringRef type = first != nullptr ? first->GetTypeDescriptor() : nullptr;
    DrawRowText(inContext, type, box);
    if (type != nullptr) CFRelease(type);
    return;
  }
  Str255 name = {0};
  record.document->GetDescriptorAsPString(name);
  std::string text = record.document->IsModified() ? "* " : "";
  // The first byte of a Pascal string is its length and the characters start at the second. With
  // the mark in front the text can reach 257 bytes, more than a Str255 holds, hence the
  // std::string.
  text.append(reinterpret_cast<const char*>(name + 1), name[0]);
  CFStringRef shown = CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()), CFIndex(text.size()),
                                              kCFStringEncodingMacRoman, false);
  // The name is indented by 16 from its group's type, which leaves 294 of the 310-pixel column for
  // it.
  DrawRowText(inContext, shown, CGRectMake(box.origin.x + 16, box.origin.y, box.size.width - 16, box.size.height));
  if (shown != nullptr) CFRelease(shown);
}

// Applies the same tests as ReceiveDragItem, native formats and importable ones; the two must stay
// in step, or a drag would be offered a drop that is then refused.
Boolean CXAudioGeneratorMgrGUI::ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) {
  FSRef file{};
  if (!DroppedRegularFile(inDrag, inItem, &file)) return false;
  return CAudioFileFactory::IsAudioFileFormatSupported(&file) ||
         CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file);
}

SInt32 CXAudioGeneratorMgrGUI::ReceiveDragItem(DragRef inDrag, DragItemRef inItem) {
  CAudioGeneratorManager* manager = GetAudioGeneratorManager();
  FSRef file{};
  if (manager == nullptr || !DroppedRegularFile(inDrag, inItem, &file)) return dragNotAcceptedErr;
  // An LException gives back its own code; anything else thrown ends as dragNotAcceptedErr, so no
  // exception leaves the drop.
  try {
    if (CAudioFileFactory::IsAudioFileFormatSupported(&file)) {
      OpenDocumentParams open(&file, CAudioDriverRouter::GetAudioDriverRouter(), nullptr, 0, 0, nullptr);
      const SInt16 result = manager->DoCommand(GetGUIID(), kAGMCmd_OpenAudioFileEditorDoc, &open, true, true);
      // kResultUnchanged is not taken as a failure and joins the ordinary ending below.
      if (result != 0 && result != kResultUnchanged) return result;
    } else if (CAudioFileFactory::IsAudioFileFormatSupportedByImport(&file)) {
      tph::drops::AskToConvertDroppedFile(file);
    }
  } catch (const LException& error) {
    return error.GetErrorCode();
  } catch (...) {
  }
  return dragNotAcceptedErr;
}

// Runs when a receiver asks for the promised file: it picks the source, makes a temporary copy and
// puts the copy's record into the drag. Every refusal is a throw, and the flavour is checked
// before anything is written.
void CXAudioGeneratorMgrGUI::DoDragSendData(FlavorType inFlavor, DragItemRef inItem, DragRef inDrag) {
  if (inFlavor != kDocumentsPromisedFlavor) Throw_(badDragFlavorErr);
  CAudioGeneratorDocArray documents;
  if (!CDocumentDragTask::GetDraggedDocuments(inDrag, inItem, documents)) Throw_(dragNotAcceptedErr);
  TPPArray<CAudioGeneratorDoc*>& items = documents.GetItemsArray();
  FSRef source{};
  bool found = false;
  // The array counts from 1, and the search stops at the first match. GetSpecifier comes last in
  // the condition, so source is filled only from an editor document with an AIFF player.
  for (ArrayIndexT i = 1; i <= ArrayIndexT(items.GetCount()) && !found; ++i) {
    auto* player = items[i] != nullptr ? dynamic_cast<CAudioFilePlayer*>(items[i]->GetAudioGeneratorRef()) : nullptr;
    found = player != nullptr && items[i]->GetType() == kEditorDocumentType &&
            player->GetAudioFileType() == 'AIFF' && player->GetSpecifier(&source) == noErr;
  }
  if (!found) Throw_(dragNotAcceptedErr);
  UInt8 sourcePath[4096] = {};
  ThrowIfOSErr_(FSRefMakePath(&source, sourcePath, sizeof(sourcePath)));
  FSRef folder{};
  ThrowIfOSErr_(FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &folder));
  UInt8 folderPath[4096] = {};
  ThrowIfOSErr_(FSRefMakePath(&folder, folderPath, sizeof(folderPath)));
  // Never where the receiver says: a fresh name of our own, made at once so that no other file takes it.
  const std::filesystem::path from(reinterpret_cast<const char*>(sourcePath));
  std::string path =
      std::string(reinterpret_cast<const char*>(folderPath)) + "/" + from.stem().string() + "-XXXXXX.aif";
  // The 4 is the length of the ending ".aif", which mkstemps leaves alone while it replaces the
  // six X's in place. A source named "Take 1.aiff" gives "Take 1-XXXXXX.aif" as the pattern.
  const int made = mkstemps(path.data(), 4);
  if (made < 0) Throw_(ioErr);
  close(made);
  std::error_code error;
  // The target already exists, empty, from mkstemps, so without overwrite_existing the copy would
  // fail. Errors land in the error code, which lets the cleanup below run.
  std::filesystem::copy_file(from, path, std::filesystem::copy_options::overwrite_existing, error);
  FSRef written{};
  HFSFlavor promised{};
  if (!error && FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &written, nullptr) == noErr &&
      FSRefMakeFSSpec(&written, &promised.fileSpec) == noErr) {
    promised.fileType = 'AIFF';
    promised.fileCreator = CAudioFileFactory::kProgramCreator;
    ThrowIfOSErr_(SetFlavorData(inDrag, inItem, inFlavor, &promised, sizeof(promised), 0));
    return;
  }
  // Reached when the copy or the making of its record failed: the file made above is removed
  // before the throw.
  unlink(path.c_str());
  Throw_(ioErr);
}
