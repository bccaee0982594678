// A progress display: the model side of the program's progress reporting. The shared progress window is
// the implementation the application installs; tests install their own.
#pragma once

#include "Core/Objects/CReferenceable.h"
#include "System/MacTypes.h"

enum : SInt16 { kProgressStringList = 6009 };

class CProgressBarImp : public CReferenceable {
public:
  CProgressBarImp() = default;
  ~CProgressBarImp() override;

  // Title and text as items of string list 6009 (a missing item gives an empty text), then the Str255 form.
  virtual SInt16 ProgressInitialize(SInt32 inTotal, SInt32 inDelayTicks, SInt16 inTitleIndex, SInt16 inTextIndex,
                                    UInt8 inAbortable, UInt8 inSpareFlag);
  virtual SInt16 ProgressInitialize(SInt32 inTotal, SInt32 inDelayTicks, unsigned char* inTitle,
                                    unsigned char* inText, UInt8 inAbortable, UInt8 inSpareFlag) = 0;
  virtual SInt16 ProgressSetNTotData(SInt32 inTotal) = 0;
  virtual SInt16 ProgressSetText(unsigned char* inTitle, unsigned char* inText) = 0;
  virtual SInt16 ProgressReset() = 0;
  virtual SInt16 ProgressStart(UInt8 inShowNow) = 0;
  virtual SInt16 ProgressEnd() = 0;
  virtual SInt16 ProgressUpdate(UInt32 inDone);
  // -128 when the user cancelled.
  virtual SInt16 ProgressUpdate(SInt32 inDone) = 0;
  virtual SInt16 ProgressUpdate(float inFraction) = 0;

protected:
  UInt8 mAbortable = 0;
};
