// One step of an undo history: a named record that owns the temporary file in which every registered
// client saved its state (one block per client, CUndoRedoClient.h gives the layout). The file lives in
// the temporary working folder and deletes itself from the disk when the step is deleted.
#pragma once

#include <functional>
#include <vector>

#include "Core/Streams/CXStream.h"
#include "System/DateTime.h"
#include "System/MacTypes.h"

class CUndoRedoActionPrms;

class CUndoRedoAction {
public:
  // Where the data streams of steps come from: a new stream positioned at 0, of which the caller gets
  // the one reference; 0 or a failure code. By default a temporary file of type and creator 'trsh' in
  // the temporary folder, opened for reading and writing.
  using DataStreamSource = std::function<SInt16(CXStream** outStream)>;

  // No stream, empty name, action ID 1, no user data; the time stamp is the present date and time.
  CUndoRedoAction();
  // Releases the data stream (a temporary file then removes itself from the disk).
  virtual ~CUndoRedoAction();
  CUndoRedoAction(const CUndoRedoAction&) = delete;
  CUndoRedoAction& operator=(const CUndoRedoAction&) = delete;

  // Moves the data stream's marker; nothing when there is no stream. Returns the stream's answer.
  virtual SInt16 SetDataStreamMarker(SInt32 inPosition, EStreamFrom inFrom);

  // Releases the stream held so far, takes a new one from the source (a missing stream throws "nilP", a
  // failure of the source is thrown with its code), then copies name, ID and user data. A null
  // description throws "nilP".
  void Initialize(const CUndoRedoActionPrms* inPrms);

  CXStream* GetDataStream() const { return mDataStream; }
  ConstStringPtr GetUndoName() const { return mUndoName; }
  void SetUndoName(ConstStr255Param inName);
  UInt32 GetActionID() const { return mActionID; }
  void SetActionID(UInt32 inID) { mActionID = inID; }
  void* GetUserDataPtr() const { return mUserDataPtr; }
  void SetUserDataPtr(void* inPointer) { mUserDataPtr = inPointer; }
  UInt32 GetUserData() const { return mUserData; }
  void SetUserData(UInt32 inData) { mUserData = inData; }
  const DateTimeRec& GetTimeStamp() const { return mTimeStamp; }
  // Copies the time stamp taken when the step was made into the record; nothing for a null record.
  void GetDateTime(DateTimeRec* outDateTime) const {
    if (outDateTime != nullptr) *outDateTime = mTimeStamp;
  }

  // A step waiting in a history keeps no file open, so that the number of steps is not bounded by the
  // number of open files: the history closes a step's file when the step joins it and opens it again
  // around every use. Streams that are not files need neither. OpenDataStream answers 0 or the code.
  SInt16 OpenDataStream();
  void CloseDataStream();
  Boolean IsDataStreamOpen() const;

  // Objects a client's block refers to are entered here and the block stores the token (never an
  // address). Tokens count from 1; GetReferencedObject answers null for a token this step did not give.
  UInt32 RegisterReferencedObject(void* inObject);
  void* GetReferencedObject(UInt32 inToken) const;

  // Replaces the source of new data streams (an empty function restores the default); returns the
  // previous one.
  static DataStreamSource SetDataStreamSource(DataStreamSource inSource);
  // The default source: a new temporary file ('trsh', 'trsh') in the temporary folder, open for
  // reading and writing, created exclusively under an unpredictable name.
  static SInt16 MakeTemporaryDataStream(CXStream** outStream);

private:
  CXStream* mDataStream = nullptr;  // one reference, owned
  Str255 mUndoName;
  UInt32 mActionID = 1;
  void* mUserDataPtr = nullptr;
  UInt32 mUserData = 0;
  DateTimeRec mTimeStamp;
  std::vector<void*> mReferencedObjects;
};
