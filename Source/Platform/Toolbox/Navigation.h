// Navigation Services: the put-file, get-file, choose-file, choose-folder and ask-save-changes /
// ask-discard-changes dialogs, with their event callbacks and replies.
//
// Life of a dialog: create → NavDialogRun → the event callback of a file dialog hears kNavCBCustomize
// (customRect first empty, then the last answer, until the answer stays the same, at most eight
// rounds; every later message carries the settled rectangle), then kNavCBStart, then (once the user
// has answered) kNavCBUserAction with the action, then kNavCBTerminate; NavDialogGetReply reads the
// answer during the user action (or after it); NavDialogDispose ends it. An application-modal dialog
// (modality kWindowModalityAppModal, or no parent window) answers inside NavDialogRun; a window-modal
// one (a sheet on its parent) returns from NavDialogRun at once and answers later, from the loop. A sheet
// whose parent window is disposed of before the answer ends with it, as if the user had cancelled
// (kNavCBUserAction with the cancel, then kNavCBTerminate, inside DisposeWindow).
//
// The reply's selection lists 'fsrf' FSRef items: the chosen files, the chosen folder, or the folder a
// save goes into (with the name in saveFileName). A custom area is a dialog-item list (NavCustomControl);
// its controls keep their values for the hooks that read them at the user action. A put-file dialog shows the texts
// of the options' popupExtension (a CFArray of CFStrings) in its format pop-up: choosing one sends kNavCBPopupMenuSelect
// with a NavMenuItemSpec whose menuType is the item's index in that array (from 0). An object filter, given to the open, choose and
// choose-folder dialogs, decides item by item (folders too) what the dialog shows: it receives the item
// as an 'fsrf' descriptor and a NavFileOrFolderInfo. Previews and translation are not offered here (the
// option bits are accepted).
#pragma once

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "System/MacErrors.h"
#include "Toolbox/AEDataModel.h"
#include "Toolbox/Events.h"
#include "Toolbox/MacWindows.h"

typedef struct __NavDialog* NavDialogRef;
typedef UInt32 NavDialogOptionFlags;
typedef UInt32 NavUserAction;
typedef SInt32 NavEventCallbackMessage;
typedef UInt32 NavAskSaveChangesAction;
typedef UInt32 NavAskSaveChangesResult;
typedef UInt32 WindowModality;
typedef void* NavCallBackUserData;

enum : OSStatus {
  kNavWrongDialogStateErr = -5694,
  kNavWrongDialogClassErr = -5695,
  kNavInvalidSystemConfigErr = -5696,
  kNavCustomControlMessageFailedErr = -5697,
  kNavInvalidCustomControlMessageErr = -5698,
};

enum : NavDialogOptionFlags {
  kNavDefaultNavDlogOptions = 0x000000E4,
  kNavNoTypePopup = 0x00000001,
  kNavDontAutoTranslate = 0x00000002,
  kNavDontAddTranslateItems = 0x00000004,
  kNavAllFilesInPopup = 0x00000010,
  kNavAllowStationery = 0x00000020,
  kNavAllowPreviews = 0x00000040,
  kNavAllowMultipleFiles = 0x00000080,
  kNavAllowInvisibleFiles = 0x00000100,
  kNavDontResolveAliases = 0x00000200,
  kNavSelectDefaultLocation = 0x00000400,
  kNavSelectAllReadableItem = 0x00000800,
  kNavPreserveSaveFileExtension = 0x00020000,
};

enum : WindowModality {
  kWindowModalityNone = 0,
  kWindowModalitySystemModal = 1,
  kWindowModalityAppModal = 2,
  kWindowModalityWindowModal = 3,
};

enum : NavUserAction {
  kNavUserActionNone = 0,
  kNavUserActionCancel = 1,
  kNavUserActionOpen = 2,
  kNavUserActionSaveAs = 3,
  kNavUserActionChoose = 4,
  kNavUserActionNewFolder = 5,
  kNavUserActionSaveChanges = 6,
  kNavUserActionDontSaveChanges = 7,
  kNavUserActionDiscardChanges = 8,
  kNavUserActionReviewDocuments = 9,
  kNavUserActionDiscardDocuments = 10,
};

enum : NavEventCallbackMessage {
  kNavCBEvent = 0,
  kNavCBCustomize = 1,
  kNavCBStart = 2,
  kNavCBTerminate = 3,
  kNavCBAdjustRect = 4,
  kNavCBNewLocation = 5,
  kNavCBShowDesktop = 6,
  kNavCBSelectEntry = 7,
  kNavCBPopupMenuSelect = 8,
  kNavCBAccept = 9,
  kNavCBCancel = 10,
  kNavCBAdjustPreview = 11,
  kNavCBUserAction = 12,
};

enum : NavAskSaveChangesAction {
  kNavSaveChangesClosingDocument = 1,
  kNavSaveChangesQuittingApplication = 2,
  kNavSaveChangesOther = 0,
};

enum : UInt16 { kNavDialogCreationOptionsVersion = 0, kNavReplyRecordVersion = 2, kNavCBRecVersion = 1 };

struct NavDialogCreationOptions {
  UInt16 version;
  NavDialogOptionFlags optionFlags;
  Point location;
  CFStringRef clientName;
  CFStringRef windowTitle;
  CFStringRef actionButtonLabel;
  CFStringRef cancelButtonLabel;
  CFStringRef saveFileName;
  CFStringRef message;
  UInt32 preferenceKey;
  CFArrayRef popupExtension;
  WindowModality modality;
  WindowRef parentWindow;
  char reserved[16];
};

struct NavReplyRecord {
  UInt16 version;
  Boolean validRecord;
  Boolean replacing;
  Boolean isStationery;
  Boolean translationNeeded;
  AEDescList selection;
  ScriptCode keyScript;
  void* fileTranslation;
  UInt32 reserved1;
  CFStringRef saveFileName;
  Boolean saveFileExtensionHidden;
  UInt8 reserved2;
  char reserved[225];
};

struct NavEventData {
  union {
    EventRecord* event;
    void* param;
  } eventDataParms;
  SInt16 itemHit;
};

struct NavCBRec {
  UInt16 version;
  NavDialogRef context;
  WindowRef window;
  Rect customRect;
  Rect previewRect;
  NavEventData eventData;
  NavUserAction userAction;
  char reserved[218];
};
typedef NavCBRec* NavCBRecPtr;

// The pop-up item chosen (kNavCBPopupMenuSelect: the event data's param).
enum : UInt16 { kNavMenuItemSpecVersion = 0 };
struct NavMenuItemSpec {
  UInt16 version;
  OSType menuCreator;
  OSType menuType;  // the item's index in the options' popupExtension
  Str255 menuItemName;
  char reserved[245];
};

typedef void (*NavEventProcPtr)(NavEventCallbackMessage inSelector, NavCBRecPtr ioParams, NavCallBackUserData inContext);
typedef NavEventProcPtr NavEventUPP;
inline NavEventUPP NewNavEventUPP(NavEventProcPtr inProc) { return inProc; }
inline void DisposeNavEventUPP(NavEventUPP) {}

// What an object filter is told about an item (filter mode kNavFilteringBrowserList).
enum : SInt16 { kNavFilteringBrowserList = 0 };
enum : UInt16 { kNavFileOrFolderVersion = 1 };
struct NavFileOrFolderInfo {
  UInt16 version;
  Boolean isFolder;
  Boolean visible;
  UInt32 creationDate;
  UInt32 modificationDate;
  union {
    struct {
      Boolean locked;
      Boolean resourceOpen;
      Boolean dataOpen;
      Boolean reserved1;
      UInt32 dataSize;
      UInt32 resourceSize;
      FInfo finderInfo;  // Finder type and creator of the file
      FXInfo finderXInfo;
    } fileInfo;
    struct {
      Boolean shareable;
      Boolean sharePoint;
      Boolean mounted;
      Boolean readable;
      Boolean writeable;
      Boolean reserved2;
      UInt32 numberOfFiles;
      DInfo finderDInfo;
      DXInfo finderDXInfo;
    } folderInfo;
  } fileAndFolder;
};

typedef Boolean (*NavObjectFilterProcPtr)(AEDesc* inItem, void* inInfo, NavCallBackUserData inContext, SInt16 inFilterMode);
typedef NavObjectFilterProcPtr NavObjectFilterUPP;
inline NavObjectFilterUPP NewNavObjectFilterUPP(NavObjectFilterProcPtr inProc) { return inProc; }
inline void DisposeNavObjectFilterUPP(NavObjectFilterUPP) {}
typedef void* NavPreviewUPP;
typedef void* NavTypeListHandle;

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* outOptions);

OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* inOptions, OSType inFileType, OSType inFileCreator,
                                NavEventUPP inEventProc, void* inClientData, NavDialogRef* outDialog);
// The kinds of file the dialog lists, as type identifiers: a file name extension ("wav", "aif") or a
// uniform type identifier the layer knows ("public.aiff-audio", "com.microsoft.waveform-audio",
// "public.mp3", "public.audio"; others are left out). They become the dialog's name filters; folders are
// always listed, and a dialog with an object filter lets that filter decide alone. -50 for a dialog that
// is gone or a list that is not one of strings.
OSStatus NavDialogSetFilterTypeIdentifiers(NavDialogRef inDialog, CFArrayRef inTypeIdentifiers);

OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* inOptions, NavTypeListHandle inTypeList,
                                NavEventUPP inEventProc, NavPreviewUPP inPreviewProc, NavObjectFilterUPP inFilterProc,
                                void* inClientData, NavDialogRef* outDialog);
OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions* inOptions, NavTypeListHandle inTypeList,
                                   NavEventUPP inEventProc, NavPreviewUPP inPreviewProc,
                                   NavObjectFilterUPP inFilterProc, void* inClientData, NavDialogRef* outDialog);
OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* inOptions, NavEventUPP inEventProc,
                                     NavObjectFilterUPP inFilterProc, void* inClientData, NavDialogRef* outDialog);
OSStatus NavCreateAskSaveChangesDialog(const NavDialogCreationOptions* inOptions, NavAskSaveChangesAction inAction,
                                       NavEventUPP inEventProc, void* inClientData, NavDialogRef* outDialog);
OSStatus NavCreateAskDiscardChangesDialog(const NavDialogCreationOptions* inOptions, NavEventUPP inEventProc,
                                          void* inClientData, NavDialogRef* outDialog);

// Quitting with several documents changed: Review Changes… (kNavUserActionReviewDocuments), Discard
// Changes (kNavUserActionDiscardDocuments) or Cancel; always application-modal.
OSStatus NavCreateAskReviewDocumentsDialog(const NavDialogCreationOptions* inOptions, UInt32 inDocumentCount,
                                           NavEventUPP inEventProc, void* inClientData, NavDialogRef* outDialog);

OSStatus NavDialogRun(NavDialogRef inDialog);
NavUserAction NavDialogGetUserAction(NavDialogRef inDialog);
// -5694 before the user accepted (no action yet, or Cancel).
OSStatus NavDialogGetReply(NavDialogRef inDialog, NavReplyRecord* outReply);
OSStatus NavDisposeReply(NavReplyRecord* ioReply);
OSStatus NavCompleteSave(NavReplyRecord* ioReply, UInt32 inHowToTranslate);
CFStringRef NavDialogGetSaveFileName(NavDialogRef inDialog);  // not retained
OSStatus NavDialogSetSaveFileName(NavDialogRef inDialog, CFStringRef inName);
WindowRef NavDialogGetWindow(NavDialogRef inDialog);  // the custom area's window; null without one
// Disposing from inside the dialog's own callbacks is safe (the usual place is kNavCBTerminate).
void NavDialogDispose(NavDialogRef inDialog);

// The classic forms: options with length-prefixed texts (application text encoding; empty: the
// standard text), one call that creates, runs (application-modal) and disposes the dialog and hands back
// its reply. noErr with a valid reply (the caller disposes it with NavDisposeReply), userCanceledErr when
// the user cancels, or the failure. The default location (may be null) names the folder it opens in.
// The callbacks receive the same messages as the dialog objects', with inCallBackUD as their context.
enum : UInt16 { kNavDialogOptionsVersion = 0 };
struct NavDialogOptions {
  UInt16 version;
  NavDialogOptionFlags dialogOptionFlags;
  Point location;
  Str255 clientName;
  Str255 windowTitle;
  Str255 actionButtonLabel;
  Str255 cancelButtonLabel;
  Str255 savedFileName;
  Str255 message;
  UInt32 preferenceKey;
  void* popupExtension;
  char reserved[494];
};
OSErr NavGetDefaultDialogOptions(NavDialogOptions* outOptions);
OSErr NavGetFile(AEDesc* inDefaultLocation, NavReplyRecord* outReply, NavDialogOptions* inOptions,
                 NavEventUPP inEventProc, NavPreviewUPP inPreviewProc, NavObjectFilterUPP inFilterProc,
                 NavTypeListHandle inTypeList, void* inCallBackUD);
OSErr NavPutFile(AEDesc* inDefaultLocation, NavReplyRecord* outReply, NavDialogOptions* inOptions,
                 NavEventUPP inEventProc, OSType inFileType, OSType inFileCreator, void* inCallBackUD);
OSErr NavChooseFolder(AEDesc* inDefaultLocation, NavReplyRecord* outReply, NavDialogOptions* inOptions,
                      NavEventUPP inEventProc, NavObjectFilterUPP inFilterProc, void* inCallBackUD);

// Controls of a dialog. Set location (the folder it lists when it opens: an AEDesc* of an 'fsrf' or
// 'fss ' item naming an existing folder) takes effect before the dialog is shown, i.e. up to its start
// message; get location fills an AEDesc* (null descriptor when none was set; the caller disposes it).
// Add control (ioParms: a ControlRef) moves the view, with the views it holds, into the custom area (a
// plain window of the settled area's size made for it when the dialog has none yet), keeping its frame;
// the view then belongs to the dialog and goes with it. Add control list (ioParms: a const SInt16* naming the dialog-item list Resources/Nibs/DITL/<id>.ui)
// loads the list as the custom area, once per dialog, at the start message or later: its window is
// NavDialogGetWindow's (hidden; its items through GetDialogFromWindow and GetDialogItemAsControl,
// numbered from the first custom item number + 1) and goes with the dialog; the nib's error when it
// cannot be loaded (the area stays empty). Get first control ID (ioParms: a DialogItemIndex*) answers that
// number, kNavFirstCustomItem. Get selection (ioParms: an AEDescList*) fills a new list of 'fsrf' items,
// the file list's selection as last reported to the callbacks (items gone from the disk left out; empty
// before any; the caller disposes it). Other selectors answer kNavInvalidCustomControlMessageErr.
typedef SInt32 NavCustomControlMessage;
enum : NavCustomControlMessage {
  kNavCtlGetLocation = 7,
  kNavCtlSetLocation = 8,
  kNavCtlGetSelection = 9,
  kNavCtlAddControl = 18,
  kNavCtlAddControlList = 19,
  kNavCtlGetFirstControlID = 20,
};
enum : SInt16 { kNavFirstCustomItem = 20 };
OSStatus NavCustomControl(NavDialogRef inDialog, NavCustomControlMessage inSelector, void* ioParms);
