// The mixin of every object that contributes a block of its own to the project file (the application,
// the documents, the audio input and output managers, windows, MIDI ports). A client is listed by one
// project manager at a time; the manager never deletes it, and the client leaves the list when it goes.
// Its block is named by its ID code and starts with that code and the client's project version.
#pragma once

#include "System/MacTypes.h"

class CProjectManager;
class CXStream;

class CProjectClient {
public:
  // Not listed; ID code four question marks, version 1.1.
  CProjectClient();
  // Leaves its manager.
  virtual ~CProjectClient();
  CProjectClient(const CProjectClient&) = delete;
  CProjectClient& operator=(const CProjectClient&) = delete;

  // Leaves the present manager, then joins the given one (null: the single project manager, when there
  // is one). Returns 0 in every case.
  virtual SInt16 AddToProjectManager(CProjectManager* inManager);
  // Leaves the manager that lists it, if any; 0.
  virtual SInt16 RemoveFromProjectManager();
  virtual UInt32 GetProjectClientIDCode();
  virtual float GetProjectVersion();
  // Read or write the client's data at the stream's marker (the project file, while a project is
  // loaded or saved). The base does nothing and answers 0; a non-zero result is a failure code.
  virtual SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength);
  virtual SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength);

  CProjectManager* GetProjectManagerOfClient() const { return mProjectManager; }

protected:
  UInt32 mIDCode = 0x3F3F3F3F;  // the four question marks
  float mProjectVersion = 1.1f;

private:
  friend class CProjectManager;  // sets and clears the link as the client joins and leaves
  CProjectManager* mProjectManager = nullptr;
};
