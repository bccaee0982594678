// The base of the program's sheets: a window of a nib shown as a sheet of its parent window, which locks
// the commands of the document that opened it while it is shown and, on OK or Cancel, sends a stored
// command with its parameter to that document's command handler and deletes itself.
//
// A subclass makes its sheet from an operation of its own (the sheet with the parent window and the
// document's handler, its controls filled in FinishCreate, then Show); it overrides DoClose to send its own
// command with what the user entered, then calls the base's. From Show on the sheet owns itself.
//
// A sheet without a parent window is never shown and never locks or unlocks. A sheet unlocks only the
// lock it took, once. When a document goes while one of its sheets is up, ForgetCommandHandler closes
// those sheets without sending anything.
#pragma once

#include "Core/Objects/CCommandHandler.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "GUI/Toolkit/Windows/CXWindowHold.h"

class CXSheetDLG : private CXWindowHold, public CXWindow {
public:
  // The window of the nib; the parent retained when one is given (null: none); the handler not owned.
  CXSheetDLG(CFStringRef inNibName, CFStringRef inWindowName, WindowRef inParent, CCommandHandler* inHandler);
  // Hides the sheet (unlocking what it locked) and releases the parent; then the window goes.
  ~CXSheetDLG() override;

  // The sheets of a handler that goes: each forgets it, hides and deletes itself, sending nothing.
  static void ForgetCommandHandler(CCommandHandler* inHandler);

  // With a parent: shown as its sheet, then the handler's commands locked. Without one nothing.
  void Show() override;
  // With a parent: the sheet hidden, then the handler's commands unlocked when the sheet locked them.
  void Hide() override;
  // "ok  " result 1, "not!" result 0, each then DoClose (handled); the rest the platform window's.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  virtual WindowRef GetSheetParent();
  // A visible sheet is hidden first; the old parent released, the new one (null allowed) retained; 0.
  virtual SInt32 SetSheetParent(WindowRef inParent);
  virtual SInt32 FinishCreate();  // for the subclasses' controls; 0
  virtual UInt8 GetResult();
  // The command and its parameter copied; a null one traced and "nilP", the stored command kept.
  virtual SInt32 SetOKCmd(const ObeyCommandStruct* inCommand);
  virtual SInt32 SetCancelCmd(const ObeyCommandStruct* inCommand);
  // Hide; then with a handler, Cancel's command after result 0, OK's after result 1 (a command 0 sends
  // nothing); then the sheet deleted. 0.
  virtual SInt32 DoClose();

  CCommandHandler* GetCommandHandler() const { return mHandler; }
  const ObeyCommandStruct& GetOKCmd() const { return mOKCommand; }
  const ObeyCommandStruct& GetCancelCmd() const { return mCancelCommand; }

private:
  static SInt32 CopyCommand(const ObeyCommandStruct* inCommand, ObeyCommandStruct& outStored, const char* inFailure);

  UInt8 mResult = 0;
  WindowRef mParent = nullptr;
  CCommandHandler* mHandler = nullptr;
  ObeyCommandStruct mOKCommand;
  ObeyCommandStruct mCancelCommand;
  bool mLocked = false;   // the handler's commands locked by this sheet
  bool mClosing = false;  // DoClose is sending its command
};
