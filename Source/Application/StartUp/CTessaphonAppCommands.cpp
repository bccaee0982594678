// The application's command table and menu state: the last handler of every command of the menus and of
// the commands the documents, windows and the project file send it. Each row forwards to its target (the
// document manager, the project manager, the driver router, the display setters, the once-only
// documents); a row whose target is missing is handled and does nothing.
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CTessaphonProject.h"
#include "Application/Preferences/CTphPrefManager.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CMenuText.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverManager.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Projects/CProjectManager.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"
#include "Toolbox/Menus.h"

namespace {

constexpr SInt32 kCmdTestDialog = 'teSt';
constexpr SInt32 kCmdUndo = 'undo';
constexpr SInt16 kMenuTextsList = 1003;
constexpr SInt16 kUndoRedoList = 6008;
constexpr SInt32 kProjectErrorsListID = 12019;
constexpr SInt32 kBatchChunkUnreadItem = 10;  // the project's Batch Processor chunk could not be read
constexpr SInt32 kSendsCmd_ClearHistory = 123;     // the sends chain forgets its effects' histories
constexpr SInt32 kEditorCmd_ProcessThroughSends = 2276;
constexpr SInt32 kEditorDocType = 1;
// Number of the document flag that command 2268 requires to be non-zero. Both the command itself
// and its menu state test it through GetFlagByID, so the two must keep using the same number.
constexpr UInt32 kFlagEditable = 3;
constexpr SInt32 kDriverFamilyNone = 0;
constexpr SInt32 kDriverFamilySystem = 2;          // the program's own driver on this system
constexpr SInt32 kDriverMenuFirstItem = 1500;        // its status question brings the drivers' items up to date
constexpr SInt32 kDriverMenuSeparator = 1400;        // the separator above the drivers' items
constexpr SInt32 kFirstDriverCommand = 1401;
// The range holds 99 drivers, 1499 - 1400. It cannot grow upward, because 1500 is itself a command
// that opens driver family 0.
constexpr SInt32 kLastDriverCommand = 1499;
constexpr SInt32 kWindowMenuFirstItem = 4012;        // its status question brings the documents' items up to date
constexpr SInt32 kWindowMenuSeparator = 4021;        // the separator above the documents' items
constexpr SInt32 kFirstWindowMenuValue = 4022;
// From 4022 to 4120 there are 99 values. RebuildWindowMenu stops handing them out here, and
// ObeyCommand and AskForCommandStatus take exactly this range as document items, so all three rely
// on the same bounds.
constexpr SInt32 kLastWindowMenuValue = 4120;

// Item n of a string list into a length-prefixed text; false when the list has no such item.
bool ListText(SInt16 inList, SInt16 inItem, Str255 outText) {
  // The text is read into a local buffer first, so a missing item leaves the caller's text as it
  // was. AskForCommandStatus relies on that to put a fixed text in its place or to keep the menu
  // item's present one.
  Str255 text = {0};
  GetIndString(text, inList, inItem);
  if (text[0] == 0) return false;
  // The length byte is copied along with the characters: a text of 4 characters takes 5 bytes.
  std::memcpy(outText, text, size_t{text[0]} + 1);
  return true;
}

// Builds the length-prefixed form of a C string: "Can't Undo" becomes the byte 10 followed by its
// 10 characters. The length has to fit one byte, so the text may have 255 characters at most.
void FixedText(const char* inText, Str255 outText) {
  const size_t length = std::strlen(inText);
  outText[0] = static_cast<unsigned char>(length);
  std::memcpy(outText + 1, inText, length);
}

// The three texts of a window toggle: hidden, visible and not selected, visible and selected.
void ToggleText(Boolean inVisible, Boolean inSelected, SInt16 inHidden, SInt16 inVisibleItem, SInt16 inSelectedItem,
                Str255 outText) {
  // Hidden is tested first, so the selected state counts only for a visible window. The item
  // numbers come in the order hidden, visible, selected: with 32, 34, 33 a visible window that is
  // not selected gets item 34. A number missing from the list leaves the text unchanged.
  ListText(kMenuTextsList, !inVisible ? inHidden : inSelected ? inSelectedItem : inVisibleItem, outText);
}

// Takes out of the menu every item whose command lies in the range (the items a menu lists as it opens).
void DeleteItemsOfCommands(MenuRef inMenu, SInt32 inFirst, SInt32 inLast) {
  // Runs from the last item to the first because deleting an item moves those after it up by one.
  // With item 5 of 8 deleted, the old item 6 becomes 5, but the loop goes on with 4 and skips
  // nothing.
  for (MenuItemIndex item = CountMenuItems(inMenu); item >= 1; --item) {
    MenuCommand command = 0;
    if (GetMenuItemCommandID(inMenu, item, &command) == noErr && SInt32(command) >= inFirst && SInt32(command) <= inLast)
      DeleteMenuItem(inMenu, item);
  }
}

// An item a menu lists as it opens: its command and its text.
struct ListedItem {
  // The command doubles as the item's identity: ListsItems and DeleteItemsOfCommands recognise
  // listed items by its range, not by their position in the menu.
  MenuCommand command;
  CFStringHold text;
};

// True when the menu's items of the range are already the separator and the items, in order.
bool ListsItems(MenuRef inMenu, SInt32 inSeparator, SInt32 inLast, const std::vector<ListedItem>& inItems) {
  // Counts the items matched so far and is also the index of the one expected next, which is how
  // the order gets checked in a single pass.
  size_t next = 0;
  bool separator = false;
  for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
    MenuCommand command = 0;
    // Items outside the range are the menu's fixed ones. They are passed over and may stand
    // anywhere without spoiling the match.
    if (GetMenuItemCommandID(inMenu, item, &command) != noErr || SInt32(command) < inSeparator ||
        SInt32(command) > inLast)
      continue;
    if (SInt32(command) == inSeparator) {
      // A second separator, or one that comes after listed items, means the layout is not the
      // wanted one and the list has to be built again.
      if (separator || next != 0) return false;
      separator = true;
      continue;
    }
    // Fails for an item above the separator, for one more item than wanted, and for a command
    // other than the next expected.
    if (!separator || next >= inItems.size() || command != inItems[next].command) return false;
    CFStringRef shown = nullptr;
    if (CopyMenuItemTextAsCFString(inMenu, item, &shown) != noErr || shown == nullptr) return false;
    const bool same = CFStringCompare(shown, inItems[next].text.get(), 0) == kCFCompareEqualTo;
    // The copied text belongs to this function, so it is released before the result is looked at;
    // both ways out of the comparison are then covered.
    CFRelease(shown);
    if (!same) return false;
    ++next;
  }
  // Rejects a menu that stops short of the list. The separator must be there exactly when there
  // are items, so an empty list matches only a menu without a leftover separator.
  return next == inItems.size() && separator == !inItems.empty();
}

// The menu's items of the range become a separator and the items (none without items); a menu that
// lists them already is left as it is, so that opening it again changes nothing.
void ListItems(MenuRef inMenu, SInt32 inSeparator, SInt32 inLast, const std::vector<ListedItem>& inItems) {
  if (ListsItems(inMenu, inSeparator, inLast, inItems)) return;
  // Old items go before new ones are appended, otherwise the menu would hold two sets with the
  // same commands. With an empty list this is all that happens, and the separator goes too.
  DeleteItemsOfCommands(inMenu, inSeparator, inLast);
  if (inItems.empty()) return;
  // The separator is given a command of its own, the first of the range, so that the next
  // comparison or deletion finds it. Without one, separators would pile up each time the list
  // changed.
  AppendMenuItemTextWithCFString(inMenu, nullptr, kMenuItemAttrSeparator, static_cast<MenuCommand>(inSeparator),
                                 nullptr);
  for (const ListedItem& item : inItems)
    AppendMenuItemTextWithCFString(inMenu, item.text.get(), 0, item.command, nullptr);
}

// Accepts null, so callers can pass a document that was never made. The visibility and selection
// questions in this file are asked only after it, or after a null test, where a document may lack
// its window.
bool HasWindow(CDocument* inDocument) { return inDocument != nullptr && inDocument->GetWindow() != nullptr; }

// Visible and selected: hidden; visible: selected; hidden: shown.
void ToggleDocument(CDocument* inDocument) {
  // A document without a window is left alone in each of the three states.
  if (!HasWindow(inDocument)) return;
  if (inDocument->IsDocWndVisible()) {
    if (inDocument->IsDocWndSelected())
      inDocument->Hide();
    else
      inDocument->MakeCurrent();
  } else {
    inDocument->Show();
  }
}

}  // namespace

// The PlayList and its document are separate objects: the document is asked from the PlayList on
// each call and is null when there is no PlayList. A non-null answer therefore also proves that
// mPlayListDoc is set.
CDocument* CTessaphonApp::PlayListDocument() const {
  return mPlayListDoc != nullptr ? mPlayListDoc->GetDocument() : nullptr;
}

CDocument* CTessaphonApp::BatchProcessorDocument() const {
  return mBatchProcessorDoc != nullptr ? mBatchProcessorDoc->GetDocument() : nullptr;
}

SInt32 CTessaphonApp::SendToManager(SInt32 inCommand, void* ioParam) {
  // The 0 for a missing manager looks the same as success. A caller that must tell them apart
  // tests mAudioGeneratorMgr itself, as DoPutInFrontDocByUniqueID does.
  return mAudioGeneratorMgr != nullptr ? mAudioGeneratorMgr->DoCommand(inCommand, ioParam) : 0;
}

SInt32 CTessaphonApp::SendToProjectManager(SInt32 inCommand, void* ioParam) {
  // The project manager is looked up on each call and not kept, so the command goes to whichever
  // one exists at that moment.
  CProjectManager* projects = CProjectManager::GetProjectManager();
  return projects != nullptr ? projects->DoCommand(inCommand, ioParam) : 0;
}

SInt32 CTessaphonApp::OpenRequestToManager(SInt32 inCommand, FSRef* inFile, CAudioGeneratorDoc* inDocument,
                                           void* inUserData) {
  if (mAudioGeneratorMgr == nullptr) return 0;
  // The request lives on the stack, and the user data often points to a local of the caller, such
  // as the item number in ObeyCommand. Both are valid only until the manager's DoCommand returns.
  OpenDocumentParams open(inFile, mAudioDriverRouter, inDocument, 1, 0, inUserData);
  return SendToManager(inCommand, &open);
}

SInt32 CTessaphonApp::DoPutInFrontDocByUniqueID(SInt32 inUniqueID, SInt32 inCommand, void* inCommandData) {
  // Tested here and not left to SendToManager, whose 0 would tell the caller that the document had
  // been brought to the front.
  if (mAudioGeneratorMgr == nullptr) return kResultMissingObject;
  CAudioGeneratorManager::PutInFrontDocumentParams front{inUniqueID, inCommand, inCommandData};
  return SendToManager(kAGMCmd_PutInFrontDocByUniqueID, &front);
}

void CTessaphonApp::DoSetMasterOutputs() {
  // The routing dialog of the output manager comes with the mixer's user interface.
  if (mAudioGeneratorMgr != nullptr && CAppSeams::HasOutputAssignmentDialog())
    CAppSeams::RunOutputAssignmentDialog(mAudioGeneratorMgr->GetAudioOutputManager());
}

SInt32 CTessaphonApp::DoBurnAudioCDByPlayList() {
  if (mCDROMBurner == nullptr || mPlayListDoc == nullptr) return kResultMissingObject;
  // The burner gets a plain pointer; the application keeps ownership of the PlayList, which must
  // stay alive while the burner works on it.
  return mCDROMBurner->DoBurnPlayList(mPlayListDoc.get());
}

SInt32 CTessaphonApp::DoBurnAudioCDByFile(Boolean inFlag) {
  if (mCDROMBurner == nullptr) return kResultMissingObject;
  return mCDROMBurner->DoBurnFile(inFlag);
}

void CTessaphonApp::DoProcessThroughMasterEffects() {
  CAudioGeneratorDoc* document = mAudioGeneratorMgr != nullptr ? mAudioGeneratorMgr->GetCurrentAudioGeneratorDoc()
                                                                : nullptr;
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  // The same tests as the menu state of 2268, with the bus added, because the command can also
  // arrive without a menu. They come before the driver is suspended, so this early return has
  // nothing to resume.
  if (document == nullptr || document->GetType() != kEditorDocType || document->GetFlagByID(kFlagEditable) == 0 ||
      bus == nullptr)
    return;
  CAudioDriverRouter::sSuspendAudioDriver();
  try {
    if (CAudioSendsMgr* sends = bus->GetAudioSendsManager()) {
      // The histories are cleared before the editor starts, so that what the effects still hold
      // from earlier sound does not run into the processed file. The chain itself is then handed
      // to the editor as the command's parameter.
      sends->DoCommand(kSendsCmd_ClearHistory, nullptr);
      ForwardToDocument(document, kEditorCmd_ProcessThroughSends, sends);
    }
  } catch (...) {
    // Suspend and resume must pair on every way out. Without this branch an exception from the
    // editor would leave the driver suspended after the command had ended.
    CAudioDriverRouter::sResumeAudioDriver();
    throw;
  }
  CAudioDriverRouter::sResumeAudioDriver();
}

void CTessaphonApp::ToggleMasterEffxWnd() {
  if (mMasterEffxWnd == nullptr) return;
  // Follows the same three states as ToggleDocument, but goes through the application's own window
  // methods: hidden is shown, visible but behind is selected, visible and selected is hidden.
  if (IsMixerWndVisible()) {
    if (IsMixerWndSelected())
      ShowHideMixerWnd(false);
    else
      SelectMixerWnd();
  } else {
    ShowHideMixerWnd(true);
  }
}

Boolean CTessaphonApp::ForwardToDocument(CDocument* inDocument, SInt32 inCommand, void* ioParam) {
  // The previous value is kept because forwards can nest: a document may send a different command
  // whose row forwards in its turn. The inner call then puts the outer command back when it ends,
  // not 0.
  const SInt32 outer = std::exchange(mForwardedCommand, inCommand);
  try {
    const Boolean handled = inDocument->ObeyCommand(inCommand, ioParam);
    mForwardedCommand = outer;
    return handled;
  } catch (...) {
    // Restored on an exception as well. Otherwise the command would stay marked as forwarded, and
    // ObeyCommand would refuse it from then on, even when chosen from a menu.
    mForwardedCommand = outer;
    throw;
  }
}

Boolean CTessaphonApp::ObeyCommand(SInt32 inCommand, void* ioParam) {
  // A document that does not take a command the application forwarded to it gives it back: it ends here.
  if (mForwardedCommand != 0 && inCommand == mForwardedCommand) return false;
  // The numbered ranges first.
  if (inCommand >= 1261 && inCommand <= 1280) {
    // Turns the command into a number counted from 1: 1263 asks for recent file 3, and the range
    // reaches 20. The manager gets the address of this local as the request's user data.
    SInt32 number = inCommand - 1260;
    OpenRequestToManager(kAGMCmd_OpenRecentAudioFile, nullptr, nullptr, &number);
    return true;
  }
  if (inCommand >= 1281 && inCommand <= 1299) {
    // Counted from 1 like the recent files, but the range ends at 1299, so the highest project
    // number is 19.
    SInt32 number = inCommand - 1280;
    OpenRequestToManager(kAGMCmd_OpenRecentProject, nullptr, nullptr, &number);
    return true;
  }
  if (inCommand >= 1311 && inCommand <= 1314) {
    // Modes count from 0: 1311 sets mode 0 and 1314 sets mode 3. The mark in AskForCommandStatus
    // subtracts the same 1311, so the two must change together.
    if (mTimeDisplayerSetter != nullptr) mTimeDisplayerSetter->SetDisplayMode(SInt16(inCommand - 1311));
    return true;
  }
  if (inCommand >= 1371 && inCommand <= 1373) {
    if (mLevelDisplayerSetter != nullptr) mLevelDisplayerSetter->SetDisplayMode(SInt16(inCommand - 1371));
    return true;
  }
  // The distance from the separator's command is the driver's index, counted from 1: 1403 opens
  // driver 3. RebuildDriverMenu numbers its items the same way.
  if (inCommand >= kFirstDriverCommand && inCommand <= kLastDriverCommand) {
    if (mAudioDriverRouter != nullptr)
      mAudioDriverRouter->OpenAudioDriver(kDriverFamilySystem, inCommand - kDriverMenuSeparator);
    return true;
  }
  // The instruments menus: a new VST or Audio Unit instrument document of the plug-in the item numbers.
  SInt32 instrumentCommand = 0;
  SInt32 instrumentNumber = 0;
  // The manager decides whether the number is an instrument's and splits it into its own command
  // and the plug-in's number. As this is asked before the switch, a number it accepts never
  // reaches a row below.
  if (CAudioGeneratorManager::GetInstrumentDocCommand(inCommand, &instrumentCommand, &instrumentNumber)) {
    OpenRequestToManager(instrumentCommand, nullptr, nullptr, &instrumentNumber);
    return true;
  }
  if (inCommand >= 3121 && inCommand <= 3126) {
    SendToManager(kAGMCmd_MidiSDSRx + 4 + (inCommand - 3121), nullptr);  // 519 to 524
    return true;
  }
  if (inCommand >= kFirstWindowMenuValue && inCommand <= kLastWindowMenuValue) {
    // The value was given to the document by RebuildWindowMenu. When no document holds it any
    // more, the command still counts as handled and nothing comes to the front.
    if (CAudioGeneratorDoc* document = CAudioGeneratorDoc::FindByCommandValue(inCommand)) document->MakeCurrent();
    return true;
  }

  CDocument* playList = PlayListDocument();
  CDocument* batch = BatchProcessorDocument();
  // Many rows read ioParam as a type fixed by the command number alone, so a sender must pass
  // exactly that type. HandleCommand passes null for menu commands, which is why each row that
  // needs a parameter tests it first and otherwise does nothing.
  switch (inCommand) {
    case 4:
      SendToManager(kAGMCmd_CloseCurrentDoc, nullptr);
      return true;
    case 1198:
      if (ioParam != nullptr) DoOpenAudioFileByUser(*static_cast<UInt8*>(ioParam));
      return true;
    case 1199:
      SendToManager(kAGMCmd_HideAllDocuments, nullptr);
      return true;
    case kAppCmd_OpenAudioFileDialog:
      DoOpenAudioFileByUser(1);
      return true;
    case 1203:
    case 1238:
    case 1239:
      if (ioParam != nullptr) {
        FSRef file;
        // The file reference is copied because ioParam is untyped: the request then points to a
        // properly aligned local, and the sender's own reference stays unchanged. The rows 1249
        // and 12220 do the same.
        std::memcpy(&file, ioParam, sizeof file);
        OpenRequestToManager(inCommand == 1203 ? kAGMCmd_OpenAudioFileEditorDoc : kAGMCmd_GetDocByFSRef, &file,
                             nullptr, nullptr);
      }
      return true;
    case 1204:
      SendToManager(kAGMCmd_LoadProject, nullptr);
      return true;
    case 1205:
      if (ioParam != nullptr) {
        CloseDocumentParams close;
        // The manager works on a copy, so whatever it writes into the record does not reach the
        // sender. Row 1207 differs: it passes the sender's own record on.
        std::memcpy(&close, ioParam, sizeof close);
        SendToManager(kAGMCmd_CloseDocument, &close);
      }
      return true;
    case kAppCmd_CloseAllDocuments:
      // Without a record each document asks before it goes.
      CloseAllDocuments(nullptr);
      return true;
    case 1207:
      if (ioParam != nullptr) SendToManager(kAGMCmd_RevertAudioFileEditorDoc, ioParam);
      return true;
    case 1211:
      AskNewAudioFileByUser();
      return true;
    case 1213:
      SendToManager(kAGMCmd_NewXYSynthesizer, nullptr);
      return true;
    case 1214:
      OpenRequestToManager(kAGMCmd_OpenAudioInput, nullptr, nullptr, nullptr);
      return true;
    case 1215:
      OpenRequestToManager(kAGMCmd_NewRecording, nullptr, nullptr, nullptr);
      return true;
    case 1216:
      OpenRequestToManager(kAGMCmd_NewMasterOutRecording, nullptr, nullptr, nullptr);
      return true;
    case 1221:
      AskImportRawAudioFile(1);
      return true;
    case 1222:
      DoImportByQuickTime();
      return true;
    case 1233:
    case 1234:
    case 1235:
    case 1236:
      // Relies on four project commands numbered in a row from kProjectCmd_Save: 1235 sends
      // kProjectCmd_Save + 2. Inserting a command among them would shift what these menu items do.
      SendToProjectManager(kProjectCmd_Save + (inCommand - 1233), nullptr);
      return true;
    case 1237:
      SendToProjectManager(kProjectCmd_New, nullptr);
      return true;
    case kAppCmd_RegisterLoadedDocument:
      if (ioParam != nullptr)
        OpenRequestToManager(kAGMCmd_RegisterDocument, nullptr, static_cast<CAudioGeneratorDoc*>(ioParam), nullptr);
      return true;
    case kAppCmd_ReadAppProjectData:
      if (ioParam != nullptr) ReadProjectData(static_cast<CXStream*>(ioParam), nullptr);
      return true;
    case kAppCmd_HideAppWindows:
      DoCloseAllAppWindows();
      return true;
    case kAppCmd_ClearMasterEffects:
      DoDisposeAllMixerEffx();
      return true;
    case kAppCmd_ProjectLoadEnd:
      if (ioParam != nullptr) ProjectLoadEnd(static_cast<CXStream*>(ioParam));
      return true;
    case kAppCmd_ProjectSaveEnd:
      if (ioParam != nullptr) ProjectSaveEnd(static_cast<CXStream*>(ioParam));
      return true;
    case kAppCmd_ReadBatchProjectData:
      if (ioParam != nullptr && mBatchProcessorDoc != nullptr) {
        const SInt16 read = mBatchProcessorDoc->ReadProjectData(static_cast<CXStream*>(ioParam), nullptr);
        // A chunk that cannot be read is reported here with its code, and the command still counts
        // as handled, so the sender does not learn of the failure from the answer.
        if (read != 0) CAppError::DoErrorByID(kProjectErrorsListID, kBatchChunkUnreadItem, read, false);
      }
      return true;
    case 1249:
      if (ioParam != nullptr && mAudioGeneratorMgr != nullptr) {
        FSRef file;
        std::memcpy(&file, ioParam, sizeof file);
        OpenDocumentParams find(&file, mAudioDriverRouter, nullptr, 1, 0, nullptr);
        // Closes the file's document only if it is open: the lookup must answer 0 and also fill in
        // the document. A file without a document ends here quietly.
        if (mAudioGeneratorMgr->GetAudioGeneratorDocByFSRef(&find) == 0 && find.mDocument != nullptr) {
          CloseDocumentParams close{1, 0, find.mDocument};
          SendToManager(kAGMCmd_CloseDocument, &close);
        }
      }
      return true;
    case 1260:
    case 3200:
    case 3201:
      // Taken without doing anything, so these numbers do not go on to the base class.
      return true;
    case 1655:
      if (mBatchProcessorDoc != nullptr) DoAddAudioFilesToBatchProcessor(0);
      return true;
    case 1663:
      if (mBatchProcessorDoc != nullptr && ioParam != nullptr) {
        FSRef* file = nullptr;
        // The position starts at -1, which stands for the end of the list. The record's layout is
        // known to the Batch Processor alone, which unpacks file, position and item pointer;
        // without a file nothing is added.
        SInt32 position = -1;
        void** item = nullptr;
        if (mBatchProcessorDoc->ReadNewItemRecord(ioParam, &file, &position, &item) && file != nullptr)
          DoAddAudioFileToBatchProcByFSRef(file, position, item, 0);
      }
      return true;
    case 1303:
      SendToManager(kAGMCmd_WaveformsColorsChanged, nullptr);
      return true;
    case 1321:
      CAppSeams::SetSetting(EAppSetting::EditorPlaybackMarkerMode, 0);
      return true;
    case 1322:
      // The modes do not follow the command order: 1321, 1322 and 1323 set 0, 2 and 1. The table
      // kModes in AskForCommandStatus repeats this order for the marks and must be changed with
      // it.
      CAppSeams::SetSetting(EAppSetting::EditorPlaybackMarkerMode, 2);
      return true;
    case 1323:
      CAppSeams::SetSetting(EAppSetting::EditorPlaybackMarkerMode, 1);
      return true;
    case 1340:
      if (mAudioDriverRouter != nullptr) mAudioDriverRouter->SetAudioDevice();
      return true;
    case 1380:
      CAudioFilePlayer::SetAutoZeroPositionFlag(!CAudioFilePlayer::IsAutoZeroPositionEnabled());
      return true;
    case 1382:
      CTransportUser::SetReturnToStartPositionOnStopFlag(!CTransportUser::GetReturnToStartPositionOnStopFlag());
      return true;
    case 1500:
      if (mAudioDriverRouter != nullptr) mAudioDriverRouter->OpenAudioDriver(kDriverFamilyNone, 0);
      return true;
    case 1501:
      // Index 0 asks for the family and no particular driver, which opens its first one. The
      // numbered items 1401 to 1499 open the same family with an index.
      if (mAudioDriverRouter != nullptr) mAudioDriverRouter->OpenAudioDriver(kDriverFamilySystem, 0);
      return true;
    case 1656:
      if (mBatchProcessorDoc != nullptr && ioParam != nullptr) mBatchProcessorDoc->DoAddNewTrackByNewItemPrms(ioParam);
      return true;
    case kAppCmd_ClearBatchList:
      if (mBatchProcessorDoc != nullptr) mBatchProcessorDoc->DoClearBatchProcessor(true, false);
      return true;
    case kAppCmd_HideBatchWindow:
    case 4005:
      if (HasWindow(batch) && batch->IsDocWndVisible()) batch->Hide();
      return true;
    case 1705:
    case 1723:
      if (playList != nullptr) {
        // The PlayList comes to the front first because the open dialog is attached to its window.
        // Both commands share the row and differ only in the flag, which is true for 1723.
        playList->MakeCurrent();
        DoAddAudioFilesToPlayList(inCommand == 1723, 0);
      }
      return true;
    case 1706:
      if (mPlayListDoc != nullptr && ioParam != nullptr) {
        playList->MakeCurrent();
        mPlayListDoc->DoAddNewTrack(ioParam);
      }
      return true;
    case kAppCmd_ClearPlayList:
      if (playList != nullptr) ForwardToDocument(playList, kAppCmd_ClearPlayList, nullptr);
      return true;
    case 1711:
      if (mPlayListDoc != nullptr && mPlayListDoc->GetRegionsCount() > 0) {
        playList->MakeCurrent();
        ForwardToDocument(playList, 1711, nullptr);
      }
      return true;
    case 1713:
      if (ioParam != nullptr) DoAddAudioFileToPlayListByFSRef(ioParam, 0);
      return true;
    case 1715:
    case 17613:
      if (playList != nullptr) {
        playList->MakeCurrent();
        ForwardToDocument(playList, inCommand, nullptr);
      }
      return true;
    case 1721:
    case 1728:
      if (playList != nullptr) {
        playList->MakeCurrent();
        // Both commands reach the document under the one number 'open', so it is 'open', not 1721
        // or 1728, that is refused if the document hands it back.
        ForwardToDocument(playList, 'open', nullptr);
      }
      return true;
    case 1726:
      if (mPlayListDoc != nullptr && mCDROMBurner != nullptr && mPlayListDoc->GetCDTracksCount() > 0)
        DoBurnAudioCDByPlayList();
      return true;
    case kAppCmd_HidePlayListWindow:
    case 4007:
      if (HasWindow(playList) && playList->IsDocWndVisible()) playList->Hide();
      return true;
    case 1736:
      if (mCDROMBurner != nullptr) DoBurnAudioCDByFile(true);
      return true;
    case 1760:
      if (mCDROMBurner != nullptr) mCDROMBurner->DoEditDiscInfo();
      return true;
    case 1800:
      if (ioParam != nullptr) {
        const auto* front = static_cast<const CAudioGeneratorManager::PutInFrontDocumentParams*>(ioParam);
        // Goes through the method and not straight to the manager, so that a missing manager is
        // dealt with there and the record is built afresh.
        DoPutInFrontDocByUniqueID(front->mUniqueID, front->mCommand, front->mCommandData);
      }
      return true;
    case 2268:
      DoProcessThroughMasterEffects();
      return true;
    case 3111:
      SendToManager(kAGMCmd_MidiSDSRx, nullptr);
      return true;
    case 3113:
      SendToManager(kAGMCmd_MidiSDSRx + 1, nullptr);  // 516
      return true;
    case 3114:
      // 3114 and 3115 are crossed: they send 518 and 517. The row therefore cannot be merged with
      // its neighbours into one offset calculation like that of 3121 to 3126.
      SendToManager(kAGMCmd_MidiSDSRx + 3, nullptr);  // 518
      return true;
    case 3115:
      SendToManager(kAGMCmd_MidiSDSRx + 2, nullptr);  // 517
      return true;
    case 4006:
      ToggleDocument(batch);
      return true;
    case 4008:
      ToggleDocument(playList);
      return true;
    case 4009:
      if (ioParam != nullptr) ShowHideMixerWnd(*static_cast<UInt8*>(ioParam) != 0);
      return true;
    case 4012:
      if (mAudioControlWnd != nullptr) {
        if (mAudioControlWnd->IsVisible())
          mAudioControlWnd->Hide();
        else
          mAudioControlWnd->Show();
      }
      return true;
    case 4013:
      if (mAudioControlWnd != nullptr) {
        if (!mAudioControlWnd->IsSendsWndVisible())
          mAudioControlWnd->ShowHideSendsWnd(true);
        else if (mAudioControlWnd->IsSendsWndSelected())
          mAudioControlWnd->ShowHideSendsWnd(false);
        else
          mAudioControlWnd->SelectSendsWnd();
      }
      return true;
    case 4014:
      if (mAudioGeneratorMgrWnd != nullptr) {
        if (mAudioGeneratorMgrWnd->IsVisible()) {
          mAudioGeneratorMgrWnd->Hide();
        } else {
          // Showing this window brings the audio control window out and selects it first; hiding
          // it leaves the audio control window as it is.
          if (mAudioControlWnd != nullptr) {
            mAudioControlWnd->Show();
            mAudioControlWnd->Select();
          }
          mAudioGeneratorMgrWnd->Show();
        }
      }
      return true;
    case 4015:
      ToggleMasterEffxWnd();
      return true;
    case 4016:
      ToggleDocument(mMasterOutRecDoc.get());
      return true;
    case 5000:
      DoSetMasterOutputs();
      return true;
    case 11000:
      CAudioDriver::SetPlayUsingIRQFlag(!CAudioDriver::IsUsingIRQ());
      return true;
    case 12000:
      if (CTimePoller* poller = CTimePoller::GetTimePoller()) {
        // Hands the poller one null event (what is 0) directly, which gives it a round of work at
        // once without waiting for the event loop.
        EventRecord poll{};
        poll.what = 0;
        poll.message = 12000;
        poller->SpendTime(poll);
      }
      return true;
    case 12001:
      if (ioParam != nullptr) CTimePoller::AddReceiverToTimePoller(static_cast<CTimePollReceiver*>(ioParam));
      return true;
    case 12220:
      if (ioParam != nullptr) {
        FSRef file;
        std::memcpy(&file, ioParam, sizeof file);
        // This overload converts the given file; the one without an argument, used by 1222, asks
        // the user for the file first.
        DoImportByQuickTime(&file);
      }
      return true;
    case kCmdTestDialog:
      DoTest();
      return true;
    default:
      return CXApplication::ObeyCommand(inCommand, ioParam);
  }
}

// Expects the caller to pass enabled and marked as false and the text empty, as
// UpdateCommandStatus does. Rows set only what differs: one that returns true without touching
// enabled, such as 1212 or 4010, leaves its item disabled, and an empty text keeps the item's
// wording.
Boolean CTessaphonApp::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                           Str255 outItemText) {
  if ((inCommand >= 1260 && inCommand <= 1299) || (inCommand >= 2600 && inCommand <= 2999) ||
      (inCommand >= 7000 && inCommand <= 7999)) {
    outEnabled = true;
    return true;
  }
  if (inCommand >= 1311 && inCommand <= 1314) {
    outEnabled = true;
    outMarked = mTimeDisplayerSetter != nullptr && mTimeDisplayerSetter->GetDisplayMode() == inCommand - 1311;
    return true;
  }
  if (inCommand >= 1371 && inCommand <= 1373) {
    outEnabled = true;
    outMarked = mLevelDisplayerSetter != nullptr && mLevelDisplayerSetter->GetDisplayMode() == inCommand - 1371;
    return true;
  }
  if (inCommand >= kFirstWindowMenuValue && inCommand <= kLastWindowMenuValue) {
    CAudioGeneratorDoc* document = CAudioGeneratorDoc::FindByCommandValue(inCommand);
    // A value no document holds is passed to the base class here, whereas ObeyCommand takes the
    // same value and does nothing.
    if (document == nullptr) return CXApplication::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
    outEnabled = true;
    outMarked = document->IsDocWndSelected();
    return true;
  }
  if (inCommand >= kFirstDriverCommand && inCommand <= kLastDriverCommand) {
    if (mAudioDriverRouter == nullptr) return CXApplication::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
    // The driver in use is the one the open driver names: the kind opens the same driver whatever the
    // index asked for, and index 0 (as at start-up) is its first.
    outMarked = mAudioDriverRouter->GetAudioDriverManagerType() == kDriverFamilySystem &&
                mAudioDriverRouter->GetCurrentAudioDriverIndex() == inCommand - kDriverMenuSeparator;
    outEnabled = mAudioDriverRouter->IsAudioDriverManagerSelectable(kDriverFamilySystem);
    return true;
  }

  // The once-only documents and the MIDI client are looked up by the rows that need them only.
  switch (inCommand) {
    // Always enabled: the items of the menus whose work is elsewhere or always possible.
    case 1100: case 1101: case 1102: case 1103: case 1104: case 1105: case 1150: case 1199: case 1200: case 1201:
    case 1204: case 1210: case 1211: case 1214: case 1215: case 1216: case 1220: case 1221: case 1222: case 1225:
    case 1234: case 1235: case 1237: case 1244: case 1245: case 1310: case 1320: case 1340: case 1370: case 1400:
    case 1650: case 2269: case 2298: case 3100: case 3110: case 3120: case 3121: case 3123: case 3124: case 3125:
    case 3126: case 5998:
      outEnabled = true;
      return true;
    case 11:
    case kCmdUndo:
      outEnabled = false;
      // The text comes from the string list when it has the item; the fixed English wording stands
      // in only when it does not.
      if (!ListText(kUndoRedoList, 1, outItemText)) FixedText("Can't Undo", outItemText);
      return true;
    case 28:
      outEnabled = false;
      if (!ListText(kUndoRedoList, 2, outItemText)) FixedText("Can't Redo", outItemText);
      return true;
    case 27:
      outEnabled = mPrefManager != nullptr;
      return true;
    case 1212:
      return true;
    case 1233:
      // Without a project manager enabled keeps the caller's value, which from UpdateCommandStatus
      // is false. The same holds for 1236.
      if (CProjectManager* projects = CProjectManager::GetProjectManager()) outEnabled = projects->IsProjectDirty();
      return true;
    case 1236:
      if (CProjectManager* projects = CProjectManager::GetProjectManager()) outEnabled = projects->canRevert();
      return true;
    case 1321:
    case 1322:
    case 1323: {
      static constexpr SInt64 kModes[] = {0, 2, 1};
      outEnabled = true;
      outMarked = CAppSeams::GetSetting(EAppSetting::EditorPlaybackMarkerMode) == kModes[inCommand - 1321];
      return true;
    }
    case 1380:
      outEnabled = true;
      outMarked = CAudioFilePlayer::IsAutoZeroPositionEnabled();
      return true;
    case 1382:
      outEnabled = true;
      outMarked = CTransportUser::GetReturnToStartPositionOnStopFlag() != 0;
      return true;
    case 1500:
    case 1501:
      // Leaves the switch, so without a router the base class answers for both items.
      if (mAudioDriverRouter == nullptr) break;
      if (inCommand == 1500) {
        outEnabled = true;
        outMarked = mAudioDriverRouter->GetAudioDriverManagerType() == kDriverFamilyNone;
      } else {
        outEnabled = mAudioDriverRouter->IsAudioDriverManagerSelectable(kDriverFamilySystem);
        outMarked = mAudioDriverRouter->GetAudioDriverManagerType() == kDriverFamilySystem;
      }
      return true;
    case 1705:
    case 1711: {
      CDocument* playList = PlayListDocument();
      // The order of the tests matters: a window is found only when the PlayList exists, so
      // mPlayListDoc is not reached while null. Adding files (1705) needs just the visible window,
      // 1711 also at least one region.
      outEnabled = HasWindow(playList) && playList->IsDocWndVisible() &&
                   (inCommand == 1705 || mPlayListDoc->GetRegionsCount() > 0);
      return true;
    }
    case 1719:
    case 1721:
    case 1723:
    case 1725:
    case 1728:
      outEnabled = mPlayListDoc != nullptr;
      return true;
    case 1760:  // the disc information is the burner's
      outEnabled = mCDROMBurner != nullptr;
      return true;
    case 1726:
      outEnabled = mPlayListDoc != nullptr && mCDROMBurner != nullptr && mPlayListDoc->GetRegionsCount() > 0;
      return true;
    case 1735:
    case 1736:
      outEnabled = mCDROMBurner != nullptr;
      return true;
    case 2268: {
      CAudioGeneratorDoc* document =
          mAudioGeneratorMgr != nullptr ? mAudioGeneratorMgr->GetCurrentAudioGeneratorDoc() : nullptr;
      // Must agree with the tests in DoProcessThroughMasterEffects; otherwise the item would be
      // enabled for a document on which the command does nothing.
      outEnabled = document != nullptr && document->GetType() == kEditorDocType &&
                   document->GetFlagByID(kFlagEditable) != 0;
      return true;
    }
    case 3111:
    case 3113:
    case 3114:
    case 3115:
    case 3122:
    case 3200:
    case 3201:
      outEnabled = CAppSeams::HasMIDIClient();
      return true;
    case 4006: {
      CDocument* batch = BatchProcessorDocument();
      outEnabled = batch != nullptr;
      // The document alone enables the item, so it can be enabled while it has no window yet; the
      // text is then the hidden one, item 35.
      ToggleText(HasWindow(batch) && batch->IsDocWndVisible(), HasWindow(batch) && batch->IsDocWndSelected(), 35, 37,
                 36, outItemText);
      return true;
    }
    case 4008: {
      CDocument* playList = PlayListDocument();
      outEnabled = playList != nullptr;
      ToggleText(HasWindow(playList) && playList->IsDocWndVisible(),
                 HasWindow(playList) && playList->IsDocWndSelected(), 32, 34, 33, outItemText);
      return true;
    }
    case 4010:
      ListText(kMenuTextsList, 11, outItemText);
      return true;
    case 4011:
      ListText(kMenuTextsList, 9, outItemText);
      return true;
    case 4017:
      ListText(kMenuTextsList, 17, outItemText);
      return true;
    case 4018:
      ListText(kMenuTextsList, 15, outItemText);
      return true;
    case 4012:
      outEnabled = mAudioControlWnd != nullptr;
      // Two texts are enough here, since 4012 only shows or hides this window and does not look at
      // whether it is selected.
      ListText(kMenuTextsList, mAudioControlWnd != nullptr && mAudioControlWnd->IsVisible() ? 2 : 1, outItemText);
      return true;
    case 4013:
      outEnabled = mAudioControlWnd != nullptr;
      ToggleText(mAudioControlWnd != nullptr && mAudioControlWnd->IsSendsWndVisible(),
                 mAudioControlWnd != nullptr && mAudioControlWnd->IsSendsWndSelected(), 3, 25, 4, outItemText);
      return true;
    case 4014:
      outEnabled = mAudioGeneratorMgrWnd != nullptr;
      ListText(kMenuTextsList, mAudioGeneratorMgrWnd != nullptr && mAudioGeneratorMgrWnd->IsVisible() ? 6 : 5,
               outItemText);
      return true;
    case 4015:
      outEnabled = mMasterEffxWnd != nullptr;
      ToggleText(IsMixerWndVisible(), IsMixerWndSelected(), 7, 26, 8, outItemText);
      return true;
    case 4016: {
      CDocument* recorder = mMasterOutRecDoc.get();
      // Stricter than 4006 and 4008: the recorder must have a window, because ToggleDocument does
      // nothing without one.
      outEnabled = HasWindow(recorder);
      ToggleText(HasWindow(recorder) && recorder->IsDocWndVisible(), HasWindow(recorder) && recorder->IsDocWndSelected(),
                 13, 27, 14, outItemText);
      return true;
    }
    case 5000:
      outEnabled = mAudioGeneratorMgr != nullptr && CAppSeams::HasOutputAssignmentDialog();
      return true;
    case 11000:
      outEnabled = true;
      outMarked = CAudioDriver::IsUsingIRQ();
      return true;
    default:
      break;
  }
  // Reached by numbers that have no row and by the rows that leave the switch early.
  return CXApplication::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
}

void CTessaphonApp::RebuildWindowMenu(MenuRef inMenu) {
  // Every generator document with a window, in creation order, gets the next value while there is one.
  std::vector<ListedItem> items;
  const TPPArray<CAudioGeneratorDoc*>& documents = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  SInt32 value = kFirstWindowMenuValue;
  // The list counts from 1, so the count itself is a valid index.
  for (UInt32 i = 1; i <= documents.GetCount(); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    if (!documents.FetchItemAt(static_cast<ArrayIndexT>(i), document) || document == nullptr) continue;
    if (document->GetWindow() == nullptr || value > kLastWindowMenuValue) {
      // Resetting to 0 takes back a value from an earlier opening of the menu. Otherwise a
      // document that lost its window could still answer to a number now given to another.
      document->SetCommandValue(0);
      continue;
    }
    // Documents without a window use up no number: with three documents of which the second has
    // none, the values are 4022, 0 and 4023. The highest value, 4120, fits in 16 bits.
    document->SetCommandValue(static_cast<SInt16>(value));
    CFStringRef title = document->GetDescriptor();
    items.push_back({static_cast<MenuCommand>(value), CFStringHold(title != nullptr ? title : CFSTR(""), &CFRelease)});
    // The holder releases its string when it goes. A title from GetDescriptor is handed over to
    // it, but the constant empty string is not ours to release, so it is retained once to balance
    // that.
    if (title == nullptr) CFRetain(items.back().text.get());
    ++value;
  }
  ListItems(inMenu, kWindowMenuSeparator, kLastWindowMenuValue, items);
}

void CTessaphonApp::RebuildDriverMenu(MenuRef inMenu) {
  std::vector<ListedItem> items;
  CAudioDriverManager* manager =
      mAudioDriverRouter != nullptr ? mAudioDriverRouter->GetAudioDriverManager(kDriverFamilySystem) : nullptr;
  // Without a router or a manager the count is 0 and ListItems removes whatever the submenu still
  // lists. Otherwise it is capped at 99, so that the last item stays at 1499.
  const UInt32 count =
      manager != nullptr ? std::min<UInt32>(manager->GetNumOfDrivers(), kLastDriverCommand - kDriverMenuSeparator) : 0;
  for (UInt32 index = 1; index <= count; ++index) {
    Str255 name = {0};
    // A driver whose name cannot be read is left out without closing the gap: if driver 2 fails,
    // the items are 1401 and 1403. The command thus still gives the driver's true index to
    // ObeyCommand.
    if (manager->GetDriverName(index, name) != 0) continue;
    CFStringHold text = MenuText(name);
    if (text == nullptr) continue;
    items.push_back({static_cast<MenuCommand>(kDriverMenuSeparator + index), std::move(text)});
  }
  ListItems(inMenu, kDriverMenuSeparator, kLastDriverCommand, items);
}

Boolean CTessaphonApp::HandleCommand(const HICommandExtended& inCommand) {
  // A row whose target is missing also answers true, so the base class sees only commands the
  // table really did not take.
  if (ObeyCommand(static_cast<SInt32>(inCommand.commandID), nullptr)) return true;
  return CXApplication::HandleCommand(inCommand);
}

Boolean CTessaphonApp::UpdateCommandStatus(const HICommandExtended& inCommand) {
  // Only a question that comes from a menu names an item to apply the state to; others go straight
  // to the base class. The lists are rebuilt before the state is asked, so that the documents
  // already hold their new command values.
  if ((inCommand.attributes & kHICommandFromMenu) != 0) {
    Boolean enabled = false;
    Boolean marked = false;
    Str255 text;
    text[0] = 0;  // an answer without a text keeps the item's
    // The Window menu lists the documents as it opens.
    if (inCommand.commandID == kWindowMenuFirstItem && inCommand.source.menu.menuRef != nullptr)
      RebuildWindowMenu(inCommand.source.menu.menuRef);
    // The driver submenu lists the router's drivers as it opens.
    if (inCommand.commandID == kDriverMenuFirstItem && inCommand.source.menu.menuRef != nullptr)
      RebuildDriverMenu(inCommand.source.menu.menuRef);
    if (AskForCommandStatus(static_cast<SInt32>(inCommand.commandID), enabled, marked, text)) {
      ApplyMenuItemStatus(inCommand, enabled, marked, text);
      return true;
    }
  }
  return CXApplication::UpdateCommandStatus(inCommand);
}
