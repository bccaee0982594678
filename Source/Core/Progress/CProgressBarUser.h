// The mixin of a class that runs a long operation: its progress calls go to its own progress display
// when it has one, else to the program's default display; with neither they do nothing and answer 0.
#pragma once

#include "System/MacTypes.h"

class CProgressBarImp;

class CProgressBarUser {
public:
  CProgressBarUser() = default;
  virtual ~CProgressBarUser();
  CProgressBarUser(const CProgressBarUser&) = delete;
  CProgressBarUser& operator=(const CProgressBarUser&) = delete;

  // Callers pass a delay of 20 ticks and the spare flag 1; the result has no meaning.
  SInt16 ProgressInitialize(SInt32 inTotal, SInt32 inDelayTicks, SInt16 inTitleIndex, SInt16 inTextIndex,
                            UInt8 inAbortable, UInt8 inSpareFlag);
  SInt16 ProgressSetText(unsigned char* inTitle, unsigned char* inText);
  SInt16 ProgressStart(UInt8 inShowNow);
  SInt16 ProgressEnd();
  // -128 means that the user cancelled: the caller stops its operation with that code.
  SInt16 ProgressUpdate(SInt32 inDone);
  SInt16 ProgressUpdate(UInt32 inDone);
  SInt16 ProgressUpdate(float inFraction);

  // The user's own display (the user takes over the caller's reference; it is released with the user).
  void SetProgressBarImp(CProgressBarImp* inImp);
  CProgressBarImp* GetProgressBarImp() const { return mProgressBarImp; }

  // The default display: a referenced old one is released first; the new one takes over the caller's
  // reference.
  static void AssignProgressBarImp(CProgressBarImp* inImp);
  static void ReleaseProgressBarImp();
  static CProgressBarImp* GetDefaultProgressBarImp();

private:
  CProgressBarImp* Imp() const;

  CProgressBarImp* mProgressBarImp = nullptr;
};

extern CProgressBarImp* gProgressBarImp;
