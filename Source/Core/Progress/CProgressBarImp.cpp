#include "Core/Progress/CProgressBarImp.h"

#include "Core/Utilities/CResourceUtilities.h"

CProgressBarImp::~CProgressBarImp() = default;

SInt16 CProgressBarImp::ProgressInitialize(SInt32 inTotal, SInt32 inDelayTicks, SInt16 inTitleIndex,
                                           SInt16 inTextIndex, UInt8 inAbortable, UInt8 inSpareFlag) {
  Str255 title;
  Str255 text;
  title[0] = 0;
  text[0] = 0;
  CResourceUtilities::GetStringByID(kProgressStringList, inTitleIndex, title);
  CResourceUtilities::GetStringByID(kProgressStringList, inTextIndex, text);
  return ProgressInitialize(inTotal, inDelayTicks, title, text, inAbortable, inSpareFlag);
}

SInt16 CProgressBarImp::ProgressUpdate(UInt32 inDone) { return ProgressUpdate(static_cast<SInt32>(inDone)); }
