// The undo history of one document, with no limit on the number of steps. Step i holds the clients'
// state before the i-th change; the current index is the last step in effect (0: nothing to undo) and
// the steps above it can be redone. Redoing step i restores the state held by step i + 1, or, for the
// last step, the redo snapshot taken when it was undone.
//
// The history is a manager: undo, redo, multi-level undo and redo, clearing, adding and removing steps
// are commands, and the history's views hear of each one that succeeds.
//
//   5201 DoUndo                  no parameter
//   5202 DoRedo                  no parameter
//   5203 DoMultiLevelUndoRedo    UInt32* target index (required)
//   5204 DoClearUndoRedoHistory  no parameter
//   5205 DoAddUndoRedoAction     UndoRedoActionRecord* (required)
//   5206 DoRemoveUndoRedoAction  UInt32* index of the last step (required)
//
// A failed undo or redo puts every client back into the state it had before and leaves the index as it
// was. Menu texts and step names come from string list 6008 (items 1-4 the menu texts, 5 the warning when
// a step cannot be prepared, further items step names) or from the "UndoRedo" table.
#pragma once

#include <vector>

#include "Core/Objects/CManager.h"
#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"

class CUndoRedoAction;
class CUndoRedoActionPrms;
class CUndoRedoClient;

enum : SInt32 {
  kUndoRedoCmd_Undo = 5201,
  kUndoRedoCmd_Redo = 5202,
  kUndoRedoCmd_MultiLevel = 5203,
  kUndoRedoCmd_Clear = 5204,
  kUndoRedoCmd_AddAction = 5205,
  kUndoRedoCmd_RemoveAction = 5206
};

enum : SInt16 { kUndoRedoListID = 6008 };

// The parameter of command 5205.
struct UndoRedoActionRecord {
  UInt32 reserved = 0;
  CUndoRedoAction* action = nullptr;
};

class CUndoRedoManager : public CManager {
public:
  CUndoRedoManager();
  // Clears the history, then lets every client go.
  ~CUndoRedoManager() override;

  using CManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  SInt16 Initialize();

  // Appends the client (it first leaves any other history; a client already listed stays listed once)
  // and links it to this history. 2396 when it cannot be stored, -50 for a null client.
  virtual SInt16 AddUndoRedoClient(CUndoRedoClient* inClient);
  // 2412 when no client is listed, 2411 when this one is not; otherwise it leaves and forgets us.
  virtual SInt16 RemoveUndoRedoClient(CUndoRedoClient* inClient);

  virtual Boolean CanUndo() const;
  virtual Boolean CanRedo() const;
  // The menu texts: "Can't Undo", or "Undo " and the current step's name (list 6008 items 1 and 3);
  // likewise "Can't Redo" / "Redo " and the next step's name (items 2 and 4). At most 255 bytes.
  virtual void GetUndoString(Str255 outText) const;
  virtual void GetRedoString(Str255 outText) const;
  virtual UInt32 GetCurrentActionIndex() const;

  // Prepare a step while the state is still the old one: every client writes its block into a new
  // step, returned through ioAction. A failure asks the user (list 6008 item 5, OK and Cancel): OK
  // answers 0 with no step (the change goes ahead without undo), Cancel the failure code.
  // A name that is a CFString is a key of the "UndoRedo" table (null: "Edit"); a name index is an item
  // of list 6008 ("Edit" when missing). Without an ID: action ID 1, user data 0, no pointer.
  virtual SInt16 PrepareUndo(CUndoRedoAction** ioAction, CFStringRef inName);
  virtual SInt16 PrepareUndo(CUndoRedoAction** ioAction, CFStringRef inName, UInt32 inActionID, UInt32 inUserData,
                             void* inUserDataPtr);
  virtual SInt16 PrepareUndo(CUndoRedoAction** ioAction, SInt16 inNameIndex);
  virtual SInt16 PrepareUndo(CUndoRedoAction** ioAction, CUndoRedoActionPrms* inPrms);
  virtual SInt16 PrepareUndo(CUndoRedoAction** ioAction, SInt16 inNameIndex, UInt32 inActionID, UInt32 inUserData,
                             void* inUserDataPtr);
  // Lets every client release the step's data, deletes the step (its temporary file goes with it) and
  // clears the pointer. 2399 for a null step.
  virtual SInt16 DisposeUndoRedoAction(CUndoRedoAction** ioAction);

  // To the state at the target index (clamped to the number of steps).
  virtual SInt16 DoMultiLevelUndoRedo(UInt32 inTarget);
  // 2399 nothing to undo, 2397 a target above the current index.
  virtual SInt16 DoMultiLevelUndo(UInt32 inTarget);
  // 2399 nothing to redo, 2397 a target below the current index.
  virtual SInt16 DoMultiLevelRedo(UInt32 inTarget);
  // 2399 when there is nothing to undo or redo.
  virtual SInt16 DoUndo();
  virtual SInt16 DoRedo();
  virtual SInt16 DoClearUndoRedoHistory();
  // Removes the redo tail (command 5206 for each step above the current index, last first), appends
  // the step, which the history now owns, and drops the redo snapshot. 2397 for a null step.
  virtual SInt16 DoAddUndoRedoAction(CUndoRedoAction* inAction);
  // Removes and disposes of the last step (the index tells the views which one); 2396 without steps.
  virtual SInt16 DoRemoveUndoRedoAction(UInt32 inIndex);
  // Hooks run before the clients restore from a step, or write into a new one; 0 in the base.
  virtual SInt16 DoUndoSelf(CUndoRedoAction* inAction);
  virtual SInt16 DoRedoSelf(CUndoRedoAction* inAction);
  virtual SInt16 PrepareUndoSelf(CUndoRedoAction* inAction);
  // Every client forgets this history; the list is emptied.
  virtual void RemoveAllUndoRedoClients();

  UInt32 CountUndoRedoActions() const { return static_cast<UInt32>(mActions.size()); }
  // The step at a 1-based index, or null.
  CUndoRedoAction* GetUndoRedoAction(UInt32 inIndex) const;
  CUndoRedoAction* GetRedoSnapshot() const { return mRedoSnapshot; }
  UInt32 CountUndoRedoClients() const { return static_cast<UInt32>(mClients.size()); }

private:
  // Every client restores its state from the step (its stream first set to 0); the first failure.
  SInt16 RestoreAllClients(CUndoRedoAction* inAction, bool inStopAtFailure);
  // A snapshot of the present state named after the step (the preparation's question included).
  SInt16 PrepareSnapshotOf(const CUndoRedoAction* inAction, CUndoRedoAction** outSnapshot);
  void ReplaceRedoSnapshot(CUndoRedoAction* inSnapshot);

  std::vector<CUndoRedoAction*> mActions;  // owned; index 0 holds step 1
  std::vector<CUndoRedoClient*> mClients;  // not owned; the order in which they write and restore
  CUndoRedoAction* mRedoSnapshot = nullptr;
  UInt32 mCurrentIndex = 0;
};
