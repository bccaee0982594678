// The program's single project: the documents, windows and devices saved together in one project file
// and reopened in one step. The manager owns the project file, lists the project clients, keeps a dirty
// flag and runs the project commands; the application's subclass supplies DoSaveSelf and DoLoadSelf
// (which write and read the whole project through GetProjectFile()) and DoCloseAll.
//
//   3291 DoSave   3292 DoSaveAs()   3293 DoSaveACopyAs()   3294 AskConfirmRevert
//   3295 DoLoad, the user chooses the file   3296 DoLoad of the FSRef* parameter
//   3297 DoNew    3298 DoClose()
//
// Saving never writes into the project file itself: the project is written into a new file beside it,
// which replaces the old one only when every write, the flush and the close succeeded. A failed save
// leaves the old file exactly as it was, a shorter save leaves nothing of a longer one behind, and a
// replace chosen in the put-file dialog keeps the existing file until the new one is complete. Loading
// opens the file read-only.
#pragma once

#include <vector>

#include "Core/Objects/CManager.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CFile;
class CProjectClient;

enum : SInt32 {
  kProjectCmd_Save = 3291,
  kProjectCmd_SaveAs = 3292,
  kProjectCmd_SaveACopyAs = 3293,
  kProjectCmd_Revert = 3294,
  kProjectCmd_Open = 3295,
  kProjectCmd_OpenFile = 3296,
  kProjectCmd_New = 3297,
  kProjectCmd_Close = 3298
};

enum : SInt16 {
  kProjectNoFile = 22943,
  kProjectDataTypeMismatch = 5924  // project data that cannot be read (5925, a newer version: ResultCodes.h)
};

class CProjectManager : public CManager, public CXFileNavigationClient {
public:
  // Untitled, clean, no clients.
  CProjectManager();
  // Lets every client go, deletes the project file object; the single instance is forgotten.
  ~CProjectManager() override;

  using CManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // True while the project has a file.
  virtual Boolean canRevert();
  // Each marks the project dirty whatever its result. Add: 0, 2396 when it cannot be stored (a client
  // listed by another manager leaves it; a client already listed stays listed once). Remove: 2412 with
  // no client listed, 2411 for one not listed.
  virtual SInt16 AddProjectClient(CProjectClient* inClient);
  virtual SInt16 RemoveProjectClient(CProjectClient* inClient);
  virtual SInt16 RemoveAllProjectClients();
  // A new string: the project file's name, or "Untitled.prj".
  CFStringRef GetDescriptor() override;
  // 2397 for a null argument, 22943 without a project file.
  virtual SInt16 GetProjectSpecifier(FSRef* outRef);
  virtual Boolean IsProjectDirty();
  virtual void SetProjectDirty(unsigned char inDirty);
  virtual void ClearDirtyFlag();
  // The discard-changes question; agreeing reverts. The question's result (0 when it cannot be shown).
  virtual SInt32 AskConfirmRevert();
  // Writes the project into its file and cleans it. A project without a file asks where, as Save As.
  SInt32 DoSave() override;
  // The put-file dialog; confirming calls DoSaveAs(url, replacing).
  SInt32 DoSaveAs() override;
  // Binds the project to the chosen file and saves it. With replacing, the existing file is replaced
  // only once the new contents are complete; without, the file is created (an existing one is refused).
  SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing) override;
  // The put-file dialog; confirming calls DoSaveACopyAs(url, replacing).
  virtual SInt32 DoSaveACopyAs();
  // Writes a copy of the project at the chosen place; the project keeps its own file and dirty flag.
  SInt32 DoSaveACopyAs(CFURLRef inURL, bool inReplacing) override;
  // Closes the present project, then opens the given file (null: the user chooses one). Failures are
  // shown (5924 and other unreadable data: list 12019 item 2; 5925: item 7; codes with a text of their
  // own: that text; a cancelled choice: nothing) and returned.
  virtual SInt32 DoLoad(FSRef* inFile);
  virtual SInt32 DoNew();
  // Loads the project file again; nothing without one.
  SInt32 DoRevert() override;
  // Closes the project. With the ask flag, a dirty project that has a file first asks whether to save
  // (the quitting flag is passed on: Cancel then answers -128 and the project stays as it is).
  virtual SInt32 DoClose(unsigned char inAsk, unsigned char inQuitting);
  SInt32 DoClose() override;
  // Hooks for the application's subclass; 0 in the base.
  virtual SInt32 DoCloseAll();
  // The open dialog's filters: the project file type (as it was at this manager's first call), and
  // names ending in ".prj" (case-sensitive).
  Boolean SupportFileIdentifiedByOSType(UInt32 inFileType) override;
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName) override;
  // Write or read the whole project through GetProjectFile(), whose data fork is open for writing or
  // reading. A failure of DoSaveSelf is the subclass's to show; it is returned.
  virtual SInt32 DoSaveSelf();
  virtual SInt32 DoLoadSelf();

  UInt32 CountProjectClients() const { return static_cast<UInt32>(mClients.size()); }
  CProjectClient* GetProjectClient(UInt32 inIndex) const;  // 1-based; null out of range

  static CProjectManager* GetProjectManager();
  // Makes the manager the single project manager (null: none), without deleting the one before.
  static void SetProjectManagerStaticInstance(CProjectManager* inManager);
  static void DisposeProjectManagerStaticInstance();
  static void SetProjectFileType(UInt32 inType);
  static UInt32 GetProjectFileType();

protected:
  // The file DoSaveSelf writes or DoLoadSelf reads: while a save runs, the file being written (the
  // new contents of the project file, or of a copy); otherwise the project file (null without one).
  CFile* GetProjectFile() const;
  // The clients in the order of adding.
  const std::vector<CProjectClient*>& GetProjectClients() const { return mClients; }

private:
  enum class ReplaceFailure { ShowSaveFailure, ShowReplaceFailure };
  // Writes the project into a new file beside the target and puts it in place of the target.
  SInt32 SaveProjectInto(const FSRef& inTarget, ReplaceFailure inReplaceAlert);
  // The file a Save As or a copy goes to: the existing file when replacing, else a new one.
  SInt32 PrepareTarget(CFURLRef inURL, bool inReplacing, FSRef* outTarget, bool* outCreated);
  void ReleaseProjectFile();
  static void ReportLoadFailure(SInt32 inCode);

  Boolean mDirty = false;
  CFile* mProjectFile = nullptr;  // one reference, owned
  CFile* mSavingFile = nullptr;   // while DoSaveSelf runs
  std::vector<CProjectClient*> mClients;
  UInt32 mFilterFileType = 0;
  bool mFilterFileTypeRead = false;
  SInt32 mSaveResultInQuestion = 0;
  bool mInSaveQuestion = false;
};
