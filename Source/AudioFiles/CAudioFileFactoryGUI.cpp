/*
 * Runs the open and save dialogs for audio files on top of Navigation Services. Open dialogs fill
 * an LArray with the supported files chosen, while NavObjectFilter decides what they list and a
 * preview player, if a hook supplies one, follows the selection. The audio save dialog adds its
 * own area of controls: callbacks create it, turn clicks into changes of two globals, bit depth
 * and file type, and the accepted values are copied to the caller at the end. Those globals
 * outlive a dialog, so the next one starts from them. Embedded dialogs and players come in through
 * hooks, which are null by default.
 */
#include "AudioFiles/CAudioFileFactoryGUI.h"

#include <cstring>
#include <memory>
#include <new>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LArray.h"
#include "ClassLib/LException.h"
#include "ClassLib/LFileTypeList.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFileDescriptor.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/Wrappers/TCFType.h"
#include "Toolbox/AEDataModel.h"
#include "Toolbox/Controls.h"
#include "Toolbox/MacWindows.h"

using tph::audiofiles::Guarded;
using tph::audiofiles::kNilResult;

// A bit-depth ID: 1, 2 and 3 are 8, 16 and 24 bits, 4 is 32-bit integer and 5 is 32-bit float.
// SetDefaultBitDepthCode and the clicks keep it within 1 to 5. Together with gFileType it must not
// reach the pair 5 and 'Sd2f' when a save dialog ends.
SInt16 gBitsPerSampleCode = 2;
UInt32 gFileType = 'AIFF';
// The save dialog that currently holds the custom controls. It is set at kNavCBStart and cleared
// at kNavCBTerminate; in between, Item finds controls through it. There is a single slot, so one
// such dialog can be open at a time.
DialogRef gNavServDITLResource = nullptr;

namespace {

constexpr SInt32 kTitles = 6000;
constexpr SInt32 kButtons = 1002;
constexpr SInt32 kFormatTexts = 6193;
constexpr SInt32 kReplaceWarnings = 12007;
constexpr OSType kCreator = 'Tph+';

CAudioFileFactoryGUI::Hooks sHooks = CAudioFileFactoryGUI::DefaultHooks();

// A new string, released with its holder.
struct CFHeld : TCFType {
  explicit CFHeld(CFTypeRef inRef) { SetCFRef(inRef, kCFOwnershipAdopt); }
  CFStringRef String() const { return static_cast<CFStringRef>(GetCFRef()); }
};

// An item of a string list, or the text given when the list has none.
void ListText(SInt32 inList, SInt32 inIndex, const char* inDefault, Str255 outText) {
  CStrUtilities::C2PStrCpy(inDefault, outText, 255);
  CResourceUtilities::GetStringByID(inList, inIndex, outText);
}

// The caller owns the string and should put it straight into a CFHeld. It can be null if the text
// can't be converted.
CFStringRef NewListText(SInt32 inList, SInt32 inIndex, const char* inDefault) {
  Str255 text;
  ListText(inList, inIndex, inDefault, text);
  return CFStringCreateWithPascalString(kCFAllocatorDefault, text, GetApplicationTextEncoding());
}

// The custom item of a save dialog's area.
ControlRef Item(const CAudioFileFactoryGUI::PutDialogRecord& inRecord, DialogItemIndex inItem) {
  if (gNavServDITLResource == nullptr) return nullptr;
  ControlRef control = nullptr;
  GetDialogItemAsControl(gNavServDITLResource, static_cast<DialogItemIndex>(inRecord.firstItem + inItem), &control);
  return control;
}

void SetItemValue(const CAudioFileFactoryGUI::PutDialogRecord& inRecord, DialogItemIndex inItem, SInt32 inValue) {
  if (ControlRef control = Item(inRecord, inItem); control != nullptr) SetControl32BitValue(control, inValue);
}

void EnableItem(const CAudioFileFactoryGUI::PutDialogRecord& inRecord, DialogItemIndex inItem, bool inEnabled) {
  if (ControlRef control = Item(inRecord, inItem); control != nullptr) {
    if (inEnabled) {
      EnableControl(control);
    } else {
      DisableControl(control);
    }
  }
}

constexpr DialogItemIndex kSizeItems[] = {CAudioFileFactoryGUI::kItem8Bit, CAudioFileFactoryGUI::kItem16Bit,
                                          CAudioFileFactoryGUI::kItem24Bit, CAudioFileFactoryGUI::kItem32Bit,
                                          CAudioFileFactoryGUI::kItem32BitFloat};  // by bit-depth ID 1 to 5
// Runs parallel to kFormatTypes: ShowSettings uses one index for both, so a new format has to take
// the same place in each.
constexpr DialogItemIndex kFormatItems[] = {CAudioFileFactoryGUI::kItemAIFF, CAudioFileFactoryGUI::kItemWAVE,
                                            CAudioFileFactoryGUI::kItemSDII};
constexpr UInt32 kFormatTypes[] = {'AIFF', 'WAVE', 'Sd2f'};

// The radio buttons of each group show the settings: exactly one on (a setting outside the group leaves
// them as they are).
void ShowSettings(const CAudioFileFactoryGUI::PutDialogRecord& inRecord) {
  if (gBitsPerSampleCode >= 1 && gBitsPerSampleCode <= 5)
    for (SInt16 id = 1; id <= 5; ++id) SetItemValue(inRecord, kSizeItems[id - 1], id == gBitsPerSampleCode);
  for (size_t i = 0; i < 3; ++i)
    if (gFileType == kFormatTypes[i])
      for (size_t j = 0; j < 3; ++j) SetItemValue(inRecord, kFormatItems[j], i == j);
  SetItemValue(inRecord, CAudioFileFactoryGUI::kItemAddExtension, CAudioFileFactory::GetAddFileExtension() != 0);
}

// Joins a fixed prefix to a text from the string list, so the number stays in code and the word
// can be translated: "16 " and "bit" give "16 bit". If either string can't be made, the control
// keeps the title it had.
void SetItemTitle(const CAudioFileFactoryGUI::PutDialogRecord& inRecord, DialogItemIndex inItem, const char* inPrefix,
                  SInt32 inIndex, const char* inDefault) {
  ControlRef control = Item(inRecord, inItem);
  if (control == nullptr) return;
  Str255 text;
  ListText(kFormatTexts, inIndex, inDefault, text);
  CFHeld suffix(CFStringCreateWithPascalString(kCFAllocatorDefault, text, GetApplicationTextEncoding()));
  if (suffix.GetCFRef() == nullptr) return;
  CFHeld title(CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%s%@"), inPrefix, suffix.GetCFRef()));
  if (title.GetCFRef() != nullptr) SetControlTitleWithCFString(control, title.String());
}

// The order matters. The controls must be added before their first number can be asked for, and
// gNavServDITLResource must be set before ShowSettings and SetItemTitle, which otherwise find no
// control and do nothing. No item is disabled here; that begins with the first click.
void StartCustomArea(NavCBRecPtr ioRecord, CAudioFileFactoryGUI::PutDialogRecord& ioPut) {
  SInt16 list = CAudioFileFactoryGUI::kCustomAreaList;
  if (NavCustomControl(ioRecord->context, kNavCtlAddControlList, &list) != noErr) return;  // the area stays empty
  ioPut.window = NavDialogGetWindow(ioRecord->context);
  NavCustomControl(ioRecord->context, kNavCtlGetFirstControlID, &ioPut.firstItem);
  gNavServDITLResource = GetDialogFromWindow(ioPut.window);
  // Saved as floats, a Sound Designer II file would lose its samples: the choice goes to 32-bit integers.
  if (gFileType == 'Sd2f' && gBitsPerSampleCode == 5) gBitsPerSampleCode = 4;
  ShowSettings(ioPut);
  SetItemTitle(ioPut, CAudioFileFactoryGUI::kItem8Bit, "8 ", 12, "bit");
  SetItemTitle(ioPut, CAudioFileFactoryGUI::kItem16Bit, "16 ", 12, "bit");
  SetItemTitle(ioPut, CAudioFileFactoryGUI::kItem24Bit, "24 ", 12, "bit");
  SetItemTitle(ioPut, CAudioFileFactoryGUI::kItem32Bit, "32 ", 12, "bit");
  SetItemTitle(ioPut, CAudioFileFactoryGUI::kItem32BitFloat, "32 ", 13, "bit float");
  SetItemTitle(ioPut, CAudioFileFactoryGUI::kItemFormatTitle, "", 2, "File Format:");
  SetItemTitle(ioPut, CAudioFileFactoryGUI::kItemSampleSizeTitle, "", 6, "Sample Size:");
}

// A click on a custom item: its rule.
void ClickCustomItem(const CAudioFileFactoryGUI::PutDialogRecord& inRecord, DialogItemIndex inItem) {
  ControlRef control = Item(inRecord, inItem);
  // A click is matched to an item by position, and a dimmed control has a position too. The two
  // items that can be dimmed therefore test this flag before they change anything.
  const bool enabled = control != nullptr && IsControlEnabled(control);
  switch (inItem) {
    case CAudioFileFactoryGUI::kItem8Bit:
    case CAudioFileFactoryGUI::kItem16Bit:
    case CAudioFileFactoryGUI::kItem24Bit:
    case CAudioFileFactoryGUI::kItem32Bit:
      // The item numbers of 8, 16 and 24 bits serve directly as IDs 1, 2 and 3, so those items
      // must keep their numbers. The 32-bit integer item is mapped to 4 by hand.
      gBitsPerSampleCode = inItem == CAudioFileFactoryGUI::kItem32Bit ? 4 : SInt16(inItem);
      // An integer size suits Sound Designer II, so the format is offered again after a float
      // choice had dimmed it.
      EnableItem(inRecord, CAudioFileFactoryGUI::kItemSDII, true);
      break;
    case CAudioFileFactoryGUI::kItem32BitFloat:
      // A Sound Designer II file has no floating-point samples.
      if (!enabled) return;
      gBitsPerSampleCode = 5;
      // Can happen when the dialog opened with 'Sd2f', since the float button is not yet dimmed
      // then. The latest click wins and the format gives way.
      if (gFileType == 'Sd2f') gFileType = 'AIFF';
      EnableItem(inRecord, CAudioFileFactoryGUI::kItemSDII, false);
      break;
    case CAudioFileFactoryGUI::kItemAIFF:
    case CAudioFileFactoryGUI::kItemWAVE:
      gFileType = inItem == CAudioFileFactoryGUI::kItemAIFF ? 'AIFF' : 'WAVE';
      EnableItem(inRecord, CAudioFileFactoryGUI::kItem32BitFloat, true);
      break;
    case CAudioFileFactoryGUI::kItemSDII:
      if (!enabled) return;
      gFileType = 'Sd2f';
      // The mirror case: the dialog opened with float samples and this button still enabled. The
      // size gives way, from 5 to 4, so it stays at 32 bits.
      if (gBitsPerSampleCode == 5) gBitsPerSampleCode = 4;
      EnableItem(inRecord, CAudioFileFactoryGUI::kItem32BitFloat, false);
      break;
    case CAudioFileFactoryGUI::kItemAddExtension:
      CAudioFileFactory::SetAddFileExtension(CAudioFileFactory::GetAddFileExtension() ? 0 : 1);
      break;
    default:
      return;  // the texts
  }
  // Redraws the choice from the globals, because a click may have changed the other group as well.
  ShowSettings(inRecord);
}

// Navigation Services passes on events that it doesn't handle for the added controls. Updates
// redraw them and a mouse press changes a setting at once, without waiting for the release.
void HandleEvent(NavCBRecPtr ioRecord, const CAudioFileFactoryGUI::PutDialogRecord& inRecord) {
  const EventRecord* event = ioRecord->eventData.eventDataParms.event;
  if (event == nullptr || gNavServDITLResource == nullptr || inRecord.window == nullptr) return;
  if (event->what == updateEvt) {
    // For an update event the message field carries the window, and updates for other windows come
    // through here too.
    if (reinterpret_cast<WindowRef>(event->message) != inRecord.window) return;
    // Walks the item numbers from the first to the last, so all custom items must lie within this
    // range to be redrawn.
    for (DialogItemIndex i = CAudioFileFactoryGUI::kItem8Bit; i <= CAudioFileFactoryGUI::kItemAddExtension; ++i)
      if (ControlRef control = Item(inRecord, i); control != nullptr) Draw1Control(control);
    return;
  }
  if (event->what != mouseDown) return;
  Rect content{};
  if (GetWindowBounds(inRecord.window, kWindowContentRgn, &content) != noErr) return;
  // The event gives the click in screen coordinates and FindDialogItem wants them relative to the
  // window's content. With the content at top 100 and left 200, a click at v 150, h 260 becomes
  // 50, 60.
  const Point local{static_cast<SInt16>(event->where.v - content.top), static_cast<SInt16>(event->where.h - content.left)};
  const DialogItemIndex index = FindDialogItem(gNavServDITLResource, local);
  if (index < 0) return;
  // FindDialogItem counts from 0 and dialog items from 1, hence the added 1. With firstItem 20,
  // index 21 is dialog item 22 and so custom item 2. The dialog's own items give 0 or less, which
  // ClickCustomItem ignores.
  ClickCustomItem(inRecord, static_cast<DialogItemIndex>(index + 1 - inRecord.firstItem));
}

// The supported files of a reply's selection appended to the array as FSSpec records.
void AppendChosenFiles(const NavReplyRecord& inReply, LArray* outFiles) {
  SInt32 count = 0;
  if (AECountItems(&inReply.selection, &count) != noErr) return;
  // Apple event lists count from 1.
  for (SInt32 i = 1; i <= count; ++i) {
    FSRef ref;
    if (AEGetNthPtr(&inReply.selection, i, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr) != noErr) continue;
    if (!CAudioFileFactory::IsAudioFileFormatSupported(&ref)) continue;
    FSSpec spec;
    if (FSRefMakeFSSpec(&ref, &spec) != noErr) continue;
    outFiles->AddItem(&spec, sizeof spec);
  }
}

// The length is written as 3 where the type lists are built, so it has to change together with
// this array.
const OSType kOpenTypes[] = {'AIFF', 'WAVE', 'Sd2f'};

}  // namespace

void CAudioFileFactoryGUI::SetHooks(const Hooks& inHooks) { sHooks = inHooks; }
CAudioFileFactoryGUI::Hooks CAudioFileFactoryGUI::GetHooks() { return sHooks; }
// Null hooks are valid: the open dialog then has no preview player, and ChooseToGetNewAudioFile
// returns false without showing anything.
CAudioFileFactoryGUI::Hooks CAudioFileFactoryGUI::DefaultHooks() { return {nullptr, nullptr}; }

// Gives the factory one function to create its GUI object and one to delete it, so new and delete
// stay paired here. When memory runs out the maker returns null and doesn't throw.
void CAudioFileFactoryGUI::Install() {
  CAudioFileFactory::SetGUIMaker({[](CAudioFileFactory* inOwner) -> CAudioFileFactoryGUI* {
                                    return new (std::nothrow) CAudioFileFactoryGUI(inOwner);
                                  },
                                  [](CAudioFileFactoryGUI* inGUI) { delete inGUI; }});
}

CAudioFileFactoryGUI::CAudioFileFactoryGUI(CAudioFileFactory* inOwner) : mOwner(inOwner) {}

CAudioFileFactoryGUI::~CAudioFileFactoryGUI() { delete mPreviewPlayer; }

// An ID outside 1 to 5 is ignored, so the last valid choice remains: 0 or 6 after 3 leaves 3.
// SetDefaultFileType treats unknown types in the same way.
void CAudioFileFactoryGUI::SetDefaultBitDepthCode(SInt32 inCode) {
  if (inCode >= 1 && inCode <= 5) gBitsPerSampleCode = static_cast<SInt16>(inCode);
}

void CAudioFileFactoryGUI::SetDefaultFileType(UInt32 inType) {
  if (inType == 'AIFF' || inType == 'WAVE' || inType == 'Sd2f') gFileType = inType;
}

// ---------------------------------------------------------------------------------------------------
// Open dialogs

bool CAudioFileFactoryGUI::DesignateNewFileToLoad(LArray* outFiles, UInt8 inAllowSeveral, UInt8& ioFlag) {
  const LFileTypeList types(3, kOpenTypes);
  return AskToGetFileListNS_X(types, outFiles, inAllowSeveral, ioFlag);
}

bool CAudioFileFactoryGUI::ChooseExistingAudioFile2(unsigned char* inPrompt, LArray* outFiles, UInt8 inAllowSeveral) {
  const LFileTypeList types(3, kOpenTypes);
  return AskToGetFileListNS2(types, inPrompt, outFiles, inAllowSeveral);
}

// Uses the older NavGetFile call, whose options hold Pascal strings, and turns previews off. The
// array is emptied first, so it never keeps files from an earlier call.
bool CAudioFileFactoryGUI::AskToGetFileListNS2(const LFileTypeList&, unsigned char* inPrompt, LArray* outFiles,
                                               UInt8 inAllowSeveral) {
  const SInt16 err = Guarded("CAudioFileFactoryGUI::AskToGetFileListNS2 failed", [&]() -> SInt16 {
    ThrowIfNil_(outFiles);
    outFiles->RemoveAllItems();
    NavDialogOptions options;
    ThrowIfOSErr_(NavGetDefaultDialogOptions(&options));
    ListText(kTitles, 7, "Open Audio File", options.windowTitle);
    // A Pascal string starts with its length, so the copy takes that byte as well: a prompt of 5
    // characters copies 6 bytes. The largest, 256, is exactly the size of a Str255.
    if (inPrompt != nullptr) std::memcpy(options.message, inPrompt, size_t(inPrompt[0]) + 1);
    ListText(kButtons, 14, "Open", options.actionButtonLabel);
    ListText(kButtons, 2, "Cancel", options.cancelButtonLabel);
    if (inAllowSeveral) {
      options.dialogOptionFlags |= kNavAllowMultipleFiles;
    } else {
      options.dialogOptionFlags &= ~kNavAllowMultipleFiles;
    }
    options.dialogOptionFlags &= ~kNavAllowPreviews;
    options.dialogOptionFlags |= kNavSelectAllReadableItem;
    NavReplyRecord reply{};
    const OSErr asked = NavGetFile(nullptr, &reply, &options, NavServicesGetFileDlgHook, nullptr, NavObjectFilter,
                                   nullptr, this);
    // Cancelling is no error: the array is empty at this point, so the method returns false and no
    // error is raised.
    if (asked == userCanceledErr) return noErr;
    ThrowIfOSErr_(asked);
    if (reply.validRecord) AppendChosenFiles(reply, outFiles);
    NavDisposeReply(&reply);
    return noErr;
  });
  // The error is tested first, so that GetCount isn't called on a nil array, which the lambda
  // turns away with a throw.
  return err == noErr && outFiles->GetCount() > 0;
}

bool CAudioFileFactoryGUI::AskToGetFileListNS_X(const LFileTypeList&, LArray* outFiles, UInt8 inAllowSeveral,
                                                UInt8& ioFlag) {
  // Kept outside the lambda so that the dialog can still be disposed of when a step inside throws.
  NavDialogRef dialog = nullptr;
  const UInt8 flag = ioFlag;
  const SInt16 err = Guarded("CAudioFileFactoryGUI::AskToGetFileListNS_X failed", [&]() -> SInt16 {
    ThrowIfNil_(outFiles);
    outFiles->RemoveAllItems();
    // Drops a player that may be left before the hook creates another, since mPreviewPlayer owns
    // just one at a time.
    delete mPreviewPlayer;
    mPreviewPlayer = nullptr;
    if (sHooks.newPreviewPlayer != nullptr) ThrowIfOSErr_(sHooks.newPreviewPlayer(&mPreviewPlayer));
    NavDialogCreationOptions options;
    ThrowIfOSErr_(NavGetDefaultDialogCreationOptions(&options));
    options.modality = kWindowModalityAppModal;
    options.parentWindow = nullptr;
    options.optionFlags |= kNavAllowPreviews | kNavSelectAllReadableItem;
    // One file when the caller asks for one.
    if (inAllowSeveral) {
      options.optionFlags |= kNavAllowMultipleFiles;
    } else {
      options.optionFlags &= ~kNavAllowMultipleFiles;
    }
    // The options only borrow these strings. The holders must outlive the call that creates the
    // dialog, so they can't be temporaries in the assignments below.
    CFHeld title(NewListText(kTitles, 5, "Open Audio File"));
    CFHeld action(NewListText(kButtons, 14, "Open"));
    CFHeld cancel(NewListText(kButtons, 2, "Cancel"));
    options.windowTitle = title.String();
    options.actionButtonLabel = action.String();
    options.cancelButtonLabel = cancel.String();
    options.clientName = CFSTR("Tessaphon");
    ThrowIfOSErr_(NavCreateGetFileDialog(&options, nullptr, NavServicesGetFileDlgHook, nullptr, NavObjectFilter, this,
                                         &dialog));
    ThrowIfOSErr_(NavDialogRun(dialog));
    const NavUserAction userAction = NavDialogGetUserAction(dialog);
    // After a cancel no reply is read, the array stays empty and the result is false.
    if (userAction != kNavUserActionNone && userAction != kNavUserActionCancel) {
      NavReplyRecord reply{};
      if (NavDialogGetReply(dialog, &reply) == noErr) {
        if (reply.validRecord) AppendChosenFiles(reply, outFiles);
        NavDisposeReply(&reply);
      }
    }
    return noErr;
  });
  // The dialog goes before the player, because its callback uses mPreviewPlayer. The pointer is
  // then cleared, so neither the destructor nor the prompt version of the dialog meets a deleted
  // player.
  if (dialog != nullptr) NavDialogDispose(dialog);
  delete mPreviewPlayer;
  mPreviewPlayer = nullptr;
  ioFlag = flag;
  return err == noErr && outFiles->GetCount() > 0;
}

// ---------------------------------------------------------------------------------------------------
// Save dialogs

bool CAudioFileFactoryGUI::DesignateNewFileToSave(const unsigned char* inName, CFileDescriptor* outFile,
                                                  unsigned char* outReplacing, UInt32 inType, unsigned char* inUnused,
                                                  unsigned char* inMessage) {
  return CFileUtilities::DesignateNewFileToSave(inName, outFile, outReplacing, inType, inUnused, inMessage);
}

bool CAudioFileFactoryGUI::DesignateNewAudioFileToSave(const unsigned char* inName, CFileDescriptor* outFile,
                                                       unsigned char* outReplacing, UInt32* ioBitDepthID,
                                                       UInt32* ioType) {
  // The pointers are tested here because the next steps read two of them before the guarded part
  // begins.
  if (outFile == nullptr || outReplacing == nullptr || ioBitDepthID == nullptr || ioType == nullptr) {
    DoErrorDebug("CAudioFileFactoryGUI::DesignateNewAudioFileToSave failed", kNilResult);
    return false;
  }
  // The caller's values become the starting choice: 3 and 'WAVE' open the dialog on 24-bit WAVE. A
  // value that isn't recognised leaves the setting from the previous dialog in place.
  SetDefaultBitDepthCode(SInt32(*ioBitDepthID));
  SetDefaultFileType(*ioType);
  return AskToPutAudioFileNS_X(inName, outFile, outReplacing, ioBitDepthID, ioType);
}

// The callbacks work on the two globals while the dialog runs, and the caller's variables are
// written only after every step has succeeded. After a cancel the caller's values are therefore
// unchanged, although the globals keep what was clicked.
bool CAudioFileFactoryGUI::AskToPutAudioFileNS_X(const unsigned char* inName, CFileDescriptor* outFile,
                                                 unsigned char* outReplacing, UInt32* ioBitDepthID, UInt32* ioType) {
  NavDialogRef dialog = nullptr;
  bool chosen = false;
  const SInt16 err = Guarded("CAudioFileFactoryGUI::AskToPutAudioFileNS_X failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    ThrowIfNil_(outReplacing);
    ThrowIfNil_(ioBitDepthID);
    ThrowIfNil_(ioType);
    NavDialogCreationOptions options;
    ThrowIfOSErr_(NavGetDefaultDialogCreationOptions(&options));
    options.modality = kWindowModalityAppModal;
    options.parentWindow = nullptr;
    options.optionFlags &= ~(kNavAllowPreviews | kNavAllowMultipleFiles);
    // The format is picked with the radio buttons of the custom area, so the dialog's own type
    // menu is turned off.
    options.optionFlags |= kNavNoTypePopup;
    CFHeld title(NewListText(kTitles, 6, "Save Audio File As"));
    CFHeld action(NewListText(kButtons, 11, "Save"));
    CFHeld cancel(NewListText(kButtons, 2, "Cancel"));
    CFHeld name(inName != nullptr
                    ? CFStringCreateWithPascalString(kCFAllocatorDefault, inName, GetApplicationTextEncoding())
                    : nullptr);
    options.windowTitle = title.String();
    options.actionButtonLabel = action.String();
    options.cancelButtonLabel = cancel.String();
    options.clientName = CFSTR("Tessaphon");
    options.saveFileName = name.String();
    // Passed to the callbacks as user data. It carries the window and the item offset from
    // kNavCBStart to the later events, so it has to exist for as long as the dialog runs.
    PutDialogRecord record;
    ThrowIfOSErr_(
        NavCreatePutFileDialog(&options, gFileType, kCreator, NavServicesPutFileDlgHook, &record, &dialog));
    ThrowIfOSErr_(NavDialogRun(dialog));
    const NavUserAction userAction = NavDialogGetUserAction(dialog);
    if (userAction == kNavUserActionNone || userAction == kNavUserActionCancel) return noErr;
    NavReplyRecord reply{};
    ThrowIfOSErr_(NavDialogGetReply(dialog, &reply));
    // Disposes of the reply on each way out from here, including the early return and the throws
    // below.
    std::unique_ptr<NavReplyRecord, OSStatus (*)(NavReplyRecord*)> disposed(&reply, NavDisposeReply);
    if (!reply.validRecord || reply.saveFileName == nullptr) return noErr;
    SPutFileAnswer answer{};
    ThrowIfOSErr_(AEGetNthPtr(&reply.selection, 1, typeFSRef, nullptr, nullptr, &answer.folder, sizeof answer.folder,
                              nullptr));
    // Borrowed from the reply, so the descriptor must be filled before the reply is disposed of at
    // the end of the lambda.
    answer.name = reply.saveFileName;
    answer.replacing = reply.replacing;
    ThrowIfOSErr_(CFileUtilities::SetFileDescriptor(answer, outFile));
    *ioBitDepthID = UInt32(gBitsPerSampleCode);
    *ioType = gFileType;
    *outReplacing = reply.replacing;
    // Set last, so that true means the descriptor and the three other outputs are all filled in.
    chosen = true;
    return noErr;
  });
  if (dialog != nullptr) NavDialogDispose(dialog);
  return err == noErr && chosen;
}

// Asks twice: first for the format through a hook, then for name and place. The hook gets the
// caller's own pointers, so the format values may have changed even if the second dialog is
// cancelled and false is returned.
bool CAudioFileFactoryGUI::ChooseToGetNewAudioFile(FSSpec* outFile, UInt32* ioType, UInt32* ioSampleRate,
                                                   UInt32* ioBitDepthID, UInt32* ioStereoMonoID, UInt8 inFirstLayout,
                                                   unsigned char* inName) {
  bool chosen = false;
  const SInt16 err = Guarded("CAudioFileFactoryGUI::ChooseToGetNewAudioFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    ThrowIfNil_(ioType);
    if (sHooks.getNewFilePrms == nullptr ||
        !sHooks.getNewFilePrms(inFirstLayout ? CFSTR("CXNewFileFormatDLG") : CFSTR("CXNewFileFormatDLG2"), ioType,
                               ioSampleRate, ioBitDepthID, ioStereoMonoID)) {
      return noErr;
    }
    CFileDescriptor descriptor;
    unsigned char replacing = 0;
    if (!CFileUtilities::DesignateNewFileToSave(inName, &descriptor, &replacing, *ioType, nullptr, nullptr))
      return noErr;
    if (descriptor.HasFSSpec()) {
      // An existing file: kept in place until the new file is written whole, and refused when loaded.
      if (mOwner != nullptr && mOwner->IsAudioFileLoaded(&descriptor.GetFSSpec())) {
        DoErrorByID(kReplaceWarnings, 1, CAudioFileFactory::kFileIsLoadedErr, false);
        return noErr;
      }
      *outFile = descriptor.GetFSSpec();
    } else {
      // No FSSpec in the descriptor means that the file doesn't exist yet. One is built from the
      // parent folder and the name.
      FSSpec folder;
      ThrowIfOSErr_(FSGetCatalogInfo(&descriptor.GetParentFolder(), kFSCatInfoNone, nullptr, nullptr, &folder,
                                     nullptr));
      Str255 name;
      // An FSSpec needs a Pascal name in the application's encoding. A name that doesn't convert
      // or doesn't fit ends as bdNamErr and is not cut short.
      ThrowIfNot_(CFStringGetPascalString(descriptor.GetFileName(), name, sizeof name, GetApplicationTextEncoding()),
                  bdNamErr);
      const SInt16 made = CFileUtilities::GetFSSpecByDirAndName(*outFile, name, &folder);
      // fnfErr is the expected answer for a new file: the FSSpec is valid and nothing exists there
      // yet. Other errors are real ones.
      if (made != fnfErr) ThrowIfOSErr_(made);
    }
    chosen = true;
    return noErr;
  });
  return err == noErr && chosen;
}

// ---------------------------------------------------------------------------------------------------
// Callbacks

void CAudioFileFactoryGUI::NavServicesPutFileDlgHook(NavEventCallbackMessage inMessage, NavCBRecPtr ioRecord,
                                                     void* inUserData) {
  auto* put = static_cast<PutDialogRecord*>(inUserData);
  if (ioRecord == nullptr || put == nullptr) return;
  switch (inMessage) {
    case kNavCBCustomize: {
      Rect& area = ioRecord->customRect;
      // The area must hold the item list and also reach a least size, so the larger of the two
      // counts.
      constexpr SInt16 kWidth = kItemListWidth > kLeastAreaWidth ? kItemListWidth : kLeastAreaWidth;
      constexpr SInt16 kHeight = kItemListHeight > kLeastAreaHeight ? kItemListHeight : kLeastAreaHeight;
      // Only ever widens. If 400 were needed, an area 300 wide would get its right edge at left +
      // 400, while one 450 wide would stay. Asking again about a large enough area thus changes
      // nothing.
      if (area.right - area.left < kWidth) area.right = SInt16(area.left + kWidth);
      if (area.bottom - area.top < kHeight) area.bottom = SInt16(area.top + kHeight);
      put->customRect = area;
      break;
    }
    case kNavCBStart:
      StartCustomArea(ioRecord, *put);
      break;
    case kNavCBEvent:
      HandleEvent(ioRecord, *put);
      break;
    case kNavCBTerminate:
      // The window is about to go. With both pointers null, Item and HandleEvent do nothing if
      // something still arrives.
      gNavServDITLResource = nullptr;
      put->window = nullptr;
      break;
    default:
      break;
  }
}

void CAudioFileFactoryGUI::NavServicesGetFileDlgHook(NavEventCallbackMessage inMessage, NavCBRecPtr ioRecord,
                                                     void* inUserData) {
  auto* gui = static_cast<CAudioFileFactoryGUI*>(inUserData);
  // The prompt version of the dialog uses this callback too, but has no player, so the null test
  // ends it here.
  if (inMessage != kNavCBSelectEntry || gui == nullptr || gui->mPreviewPlayer == nullptr || ioRecord == nullptr) return;
  const auto* selection = static_cast<const AEDescList*>(ioRecord->eventData.eventDataParms.param);
  SInt32 count = 0;
  FSRef file;
  // Plays when exactly one file is selected and it can be read as an FSRef. With none or several,
  // the sound of the former selection is stopped.
  if (selection != nullptr && AECountItems(selection, &count) == noErr && count == 1 &&
      AEGetNthPtr(selection, 1, typeFSRef, nullptr, nullptr, &file, sizeof file, nullptr) == noErr) {
    gui->mPreviewPlayer->DoStartPlay(&file);
  } else {
    gui->mPreviewPlayer->DoStopPlay();
  }
}

// Decides what the open dialogs let the user pick. Missing data or an unknown descriptor type
// hides the item.
Boolean CAudioFileFactoryGUI::NavObjectFilter(AEDesc* inItem, void* inInfo, void*, SInt16) {
  if (inItem == nullptr || inInfo == nullptr) return false;
  // Folders are let through before any format test, or the user couldn't move through the disk.
  if (static_cast<const NavFileOrFolderInfo*>(inInfo)->isFolder) return true;
  FSRef ref;
  // Items may arrive as FSSpec or as FSRef. Both are brought to an FSRef, so that the same format
  // test serves here and in AppendChosenFiles.
  if (inItem->descriptorType == typeFSS) {
    FSSpec spec;
    if (AEGetDescData(inItem, &spec, sizeof spec) != noErr || FSpMakeFSRef(&spec, &ref) != noErr) return false;
  } else if (inItem->descriptorType == typeFSRef) {
    if (AEGetDescData(inItem, &ref, sizeof ref) != noErr) return false;
  } else {
    return false;
  }
  return CAudioFileFactory::IsAudioFileFormatSupported(&ref);
}
