// The mixin of every object whose state can be undone (physical files, audio-file handles, overviews,
// section lists, players). A client registers with one undo history (CUndoRedoManager); when a step is
// prepared every registered client writes one block into the step's data stream, and undoing or redoing
// a step asks every client to find its block again and restore its state from it.
//
// Block layout (all numbers big-endian, blocks back to back with no padding):
//   0  4  client ID (unsigned)
//   4  4  data length n (signed): the bytes that follow
//   8  n  the client's own data
//
// A subclass with state overrides PrepareUndoSelf: it notes the stream position of the length field,
// writes a length of 0, writes its data and calls UpdateBlockLength(stream, that position). A client
// that can gather its whole data before writing any of it overrides GathersUndoData and GatherUndoData
// instead: the block, header and data, then goes to the stream in one write. DoUndoSelf reads the data
// back from the position FindClientChunk left the stream at. Blocks never hold addresses:
// an object a block refers to is entered in the step (CUndoRedoAction::RegisterReferencedObject) and the
// block stores the token.
//
// Every operation returns 0 or a 16-bit failure code; none throws.
#pragma once

#include <vector>

#include "Core/Streams/CXStream.h"
#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"

class CUndoRedoAction;
class CUndoRedoManager;

enum : SInt16 { kUndoRedoBlockNotFound = -11043 };  // the client's block is missing from the step

class CUndoRedoClient {
public:
  // Takes a program-wide unique client ID; not registered, enabled.
  CUndoRedoClient();
  // Leaves its history when registered.
  virtual ~CUndoRedoClient();
  CUndoRedoClient(const CUndoRedoClient&) = delete;
  CUndoRedoClient& operator=(const CUndoRedoClient&) = delete;

  // Finds the block in the step and lets DisposeUndoRedoActionSelf release what it refers to. Nothing
  // for a null step; "nilP" for a step without a stream; -11043 when the block is missing.
  virtual SInt16 DisposeUndoRedoAction(CUndoRedoAction* inAction);
  // Writes the client ID, then PrepareUndoSelf. Nothing for a null step; "nilP" when it has no stream.
  virtual SInt16 PrepareUndo(CUndoRedoAction* inAction);
  // Finds the block and lets DoUndoSelf restore the state from it. Nothing for a null step; "nilP" for a
  // step without a stream; -11043 when the block is missing.
  virtual SInt16 DoUndo(CUndoRedoAction* inAction);
  // Asks the history to forget every step (command 5204). -11041 disabled, -11042 no history.
  virtual SInt16 DoClearUndoRedoHistory();

  // Disabling nests: each DisableUndoRedo needs one EnableUndoRedo. EnableUndoRedo lowers the count
  // when it is above 0 and answers the count left (0: enabled again).
  virtual SInt32 EnableUndoRedo();
  virtual void DisableUndoRedo();
  virtual Boolean IsUndoRedoEnabled() const;

  // Hooks. The base releases nothing, writes an empty block (a length of 0), restores nothing, and
  // ignores the steps a multi-level undo or redo passes over.
  virtual SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction);
  virtual SInt16 PrepareUndoSelf(CUndoRedoAction* inAction);
  virtual SInt16 DoUndoSelf(CUndoRedoAction* inAction);
  virtual SInt16 GetActionBeforeUndo(CUndoRedoAction* inAction);
  // Whether the client gathers its data (the base does not). When it does, PrepareUndo asks
  // GatherUndoData for the data as pieces appended to ioPieces, whose bytes stay the client's until the
  // block is written, and writes them behind the block's header in one write; PrepareUndoSelf is not
  // called then. The base appends nothing.
  virtual Boolean GathersUndoData() const;
  virtual SInt16 GatherUndoData(CUndoRedoAction* inAction, std::vector<CXStream::Piece>& ioPieces);

  // Closes a block whose length field lies at inPosition: the bytes written after the field become its
  // length and the stream ends after the block. 2397 when the stream stands before the field's end (or
  // the block is too long for the field), "nilP" for a null stream.
  virtual SInt16 UpdateBlockLength(CXStream* inStream, UInt32 inPosition);
  // Walks the blocks from position 0 to this client's; true with the stream at the start of its data.
  // False (with a debug note) when the stream ends first, a stored length runs past its end, or there is
  // no stream at all.
  virtual Boolean FindClientChunk(CXStream* inStream);

  // Prepares a step through the history while the state is still the old one (user data 0, no
  // pointer): the name is a key of the "UndoRedo" table, or an item of string list 6008. -11041
  // disabled, -11042 no history; otherwise the history's answer.
  virtual SInt16 SetupUndoRedoAction(CUndoRedoAction** ioAction, CFStringRef inName, UInt32 inActionID);
  virtual SInt16 SetupUndoRedoAction(CUndoRedoAction** ioAction, SInt16 inNameIndex, UInt32 inActionID);
  // After the change: with a result of 0 the step joins the history (command 5205), otherwise it is
  // disposed. The pointer is cleared in every case, since the step is no longer the caller's. -11041
  // disabled and -11042 no history are still answered, but a given step is disposed of then too, so
  // that its temporary file does not outlive it.
  virtual SInt16 ReleaseUndoRedoAction(SInt16 inResult, CUndoRedoAction** ioAction);

  UInt32 GetUndoRedoClientID() const { return mClientID; }
  CUndoRedoManager* GetUndoRedoManager() const { return mUndoRedoManager; }
  SInt32 GetUndoRedoDisableCount() const { return mDisableCount; }

private:
  friend class CUndoRedoManager;  // sets and clears the link as the client joins and leaves
  void SetUndoRedoManager(CUndoRedoManager* inManager) { mUndoRedoManager = inManager; }

  CUndoRedoManager* mUndoRedoManager = nullptr;
  UInt32 mClientID;
  SInt32 mDisableCount = 0;
};
