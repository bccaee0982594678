// The base of every document: it joins the program-wide list of documents, owns its window, its undo
// history and the history's drawer, answers the standard file commands ("rvrt", "clos", "open", "save",
// "svas") and their menu state, runs the open, save-as, save-changes and revert dialogs on its window, and
// gives every other command to the application.
//
// The document is its own file dialogs' client: locking its commands through that facet (as the dialogs
// do while a sheet is up) sets the command handler's flag, and the quit is refused while any document has
// its commands locked.
//
// As a model object (kind "docu") the document is found by its descriptor: it answers its name ("pnam")
// and modification ("imod"), accepts the core close and save events, reverts on the revert event, and
// sends save and close events about itself to the program.
//
// The destructor deletes, in this order, the drawer, the undo history and the window (whose destructor
// unregisters it from the document), then leaves the list. Main thread only.
#pragma once

#include <memory>

#include <string>

#include "Application/Documents/CFlagKeeper.h"
#include "ClassLib/AppleEvents/LModelObject.h"
#include "ClassLib/TPPArray.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "Core/Objects/CCommandHandler.h"
#include "Core/Objects/CController.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAppUndoDrawer;
class CUndoRedoAction;
class CUndoRedoManager;
class CXDocWindow;
class CXNavFileUtilities;

// The message a closing document broadcasts to its receivers, with itself as the parameter.
enum : SInt32 { kMsg_DocumentClosing = 10030 };

// String list of the undo failures: item 4 undo (and clearing without a history), item 5 redo.
enum : SInt16 { kEditErrorsListID = 12016, kEditErrorUndoItem = 4, kEditErrorRedoItem = 5 };

class CDocument : public CFlagKeeper,
                  public CCommandHandler,
                  public LModelObject,
                  public CController,
                  public CXFileNavigationClient {
public:
  CDocument();
  ~CDocument() override;

  // Commands and their menu state.
  SInt32 UnregisterCaller(void* inCaller) override;
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;

  // The window.
  virtual Boolean WindowIsSelected();
  virtual Boolean IsModified();
  virtual void SetModified(Boolean inModified);
  // The descriptor as a length-prefixed string (UTF-8, cut at a character boundary); returns the buffer.
  virtual unsigned char* GetDescriptorAsPString(Str255 outName);
  // A new string: a copy of the window's title, or the empty string without a window.
  CFStringRef GetDescriptor() override;
  // A new string: the descriptor with the file-name extension unless it already ends with it.
  CFStringRef GetDefaultFileName() override;
  // The extension retained for the caller; SetFileNameExt replaces it (null: none).
  virtual CFStringRef GetFileNameExt();
  virtual void SetFileNameExt(CFStringRef inExtension);
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName) override;
  Boolean SupportFileIdentifiedByOSType(UInt32 inFileType) override;
  CFArrayRef GetNavFilterTypeIdentifiers() override;
  virtual Boolean UsesFileSpec(const FSSpec& inFile);
  // Cascading on the active non-floating window (relative) or on the main screen; the system's result.
  virtual OSStatus RepositionWindow(bool inRelativeToFront);
  virtual void HideDocumentWindow();
  virtual Boolean IsDocWndVisible();
  virtual Boolean IsDocWndSelected();
  virtual void Hide();
  virtual void Show();
  // Gives the window a title no other document's window has; 0 (nothing without a window).
  virtual SInt32 NameDocWindow(CFStringRef inName);
  virtual void MakeCurrent();
  UInt32 GetFileType() const override;

  // Saving and closing.
  virtual SInt32 DoSaveWithPermission(bool inAsk);
  // DoClose when AskPermissionToClose agrees, else -128 and the document stays.
  virtual SInt32 DoAttemptClose(Boolean inForce);
  virtual Boolean AskPermissionToClose(Boolean inForce);
  // The open dialog (a sheet on the window, else application-modal); -10245 when it cannot be made.
  virtual SInt32 DoOpen();
  using CXFileNavigationClient::DoOpen;
  // Broadcasts 10030 with the document, then deletes it; 0. Nothing of the document may be touched after.
  SInt32 DoClose() override;
  SInt32 DoSave() override;
  SInt32 DoSaveAs() override;
  using CXFileNavigationClient::DoSaveAs;
  virtual SInt32 DoSaveACopyAs();
  using CXFileNavigationClient::DoSaveACopyAs;
  // The document window, null until the subclass gives one and after it unregistered itself.
  CXDocWindow* GetDocWindow() const { return mWindow; }
  WindowRef GetWindow() const override;

  // The object model.
  void MakeSelfSpecifier(AEDesc& inSuperSpecifier, AEDesc& outSelfSpecifier) override;
  bool GetModelName(std::string& outName) override;
  void HandleAppleEvent(const AppleEvent& inAppleEvent, AppleEvent& outAEReply, AEDesc& outResult,
                        SInt32 inAENumber) override;
  void GetAEProperty(DescType inProperty, const AEDesc& inRequestedType, AEDesc& outPropertyDesc) override;
  bool AEPropertyExists(DescType inProperty) override;
  // A save event about the document: the file, and its type unless it is '****'; executed at once or only
  // recorded. Errors thrown.
  virtual void SendAESaveAs(const FSSpec& inFile, UInt32 inFileType, Boolean inExecute);
  // A close event with the save option, and the file when the option is "yes " and the file has a name.
  virtual void SendAEClose(UInt32 inSaveOption, const FSSpec& inFile, Boolean inExecute);

  // Undo.
  virtual Boolean CanUndo();
  virtual Boolean CanRedo();
  virtual void GetUndoString(Str255 outText);
  virtual void GetRedoString(Str255 outText);
  virtual Boolean IsUndoRedoWindowVisible();

  // Activation of the document's window: the drawer hidden while inactive comes back.
  SInt32 Activated() override;
  SInt32 Deactivated() override;
  void LockCmds() override;
  void UnlockCmds() override;

  // The dialogs of the file commands.
  virtual SInt32 AskConfirmRevert();
  // Quitting: application-modal, the dialog's result (-128 Cancel); otherwise a sheet answering later.
  virtual SInt32 AskSaveChanges(bool inQuitting, bool inCloseAfterSave);
  // The save dialog answering through the callback ("nilP" without one).
  virtual SInt32 DoSaveAs(NavPutCallback inCallback);
  virtual Boolean SetOutEnableTrue();

  virtual Boolean HasUndoRedoManager();
  virtual SInt32 InitUndoRedoManager();
  virtual SInt32 Undo();
  virtual SInt32 Redo();
  virtual SInt32 ClearUndoHistory();
  virtual SInt32 AddUndoRedoAction(CUndoRedoAction* inAction);
  virtual SInt32 PrepareUndo(CUndoRedoAction** ioAction, CFStringRef inName);
  virtual SInt32 DisposeUndoRedoAction(CUndoRedoAction** ioAction);
  virtual SInt32 CreateUndoRedoWindow();

  CUndoRedoManager* GetUndoRedoManager() const { return mUndoRedoManager; }

  // Any live document with its commands locked.
  static Boolean DoExistDocumentWithCmdsLocked();
  // The first document whose descriptor equals the name; null for a null name or when none matches.
  static CDocument* FindNamedDocument(CFStringRef inName);
  static const TPPArray<CDocument*>& GetDocumentList() { return sDocumentList; }

protected:
  // The subclass's window; the document owns it from here on.
  void SetDocWindow(CXDocWindow* inWindow) { mWindow = inWindow; }
  // The undo-history drawer, null until made.
  CAppUndoDrawer* GetUndoRedoDrawer() const { return mUndoRedoWnd.get(); }
  // A new dialog object for one file dialog (it deletes itself as its dialog ends); null when it cannot be
  // made.
  virtual CXNavFileUtilities* NewNavFileUtilities();

private:
  // The one document list search: the first document other than the one left out with that descriptor.
  static CDocument* FindNamedDocumentExcept(CFStringRef inName, const CDocument* inLeftOut);

  CUndoRedoManager* mUndoRedoManager = nullptr;      // owned
  std::unique_ptr<CAppUndoDrawer> mUndoRedoWnd;      // owned
  Boolean mUndoRedoWndWasOpen = false;
  CXDocWindow* mWindow = nullptr;                    // owned
  CFStringRef mFileNameExt = nullptr;                // owned

  static TPPArray<CDocument*> sDocumentList;
};
