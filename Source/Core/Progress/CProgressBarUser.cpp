#include "Core/Progress/CProgressBarUser.h"

#include "Core/Progress/CProgressBarImp.h"

CProgressBarImp* gProgressBarImp = nullptr;

CProgressBarUser::~CProgressBarUser() {
  if (mProgressBarImp) mProgressBarImp->Release(this);
}

CProgressBarImp* CProgressBarUser::Imp() const { return mProgressBarImp ? mProgressBarImp : gProgressBarImp; }

SInt16 CProgressBarUser::ProgressInitialize(SInt32 inTotal, SInt32 inDelayTicks, SInt16 inTitleIndex,
                                            SInt16 inTextIndex, UInt8 inAbortable, UInt8 inSpareFlag) {
  CProgressBarImp* imp = Imp();
  return imp ? imp->ProgressInitialize(inTotal, inDelayTicks, inTitleIndex, inTextIndex, inAbortable, inSpareFlag)
             : 0;
}

SInt16 CProgressBarUser::ProgressSetText(unsigned char* inTitle, unsigned char* inText) {
  CProgressBarImp* imp = Imp();
  return imp ? imp->ProgressSetText(inTitle, inText) : 0;
}

SInt16 CProgressBarUser::ProgressStart(UInt8 inShowNow) {
  CProgressBarImp* imp = Imp();
  if (imp) imp->ProgressStart(inShowNow);
  return 0;
}

SInt16 CProgressBarUser::ProgressEnd() {
  CProgressBarImp* imp = Imp();
  if (imp) imp->ProgressEnd();
  return 0;
}

SInt16 CProgressBarUser::ProgressUpdate(SInt32 inDone) {
  CProgressBarImp* imp = Imp();
  return imp ? imp->ProgressUpdate(inDone) : 0;
}

SInt16 CProgressBarUser::ProgressUpdate(UInt32 inDone) {
  CProgressBarImp* imp = Imp();
  return imp ? imp->ProgressUpdate(inDone) : 0;
}

SInt16 CProgressBarUser::ProgressUpdate(float inFraction) {
  CProgressBarImp* imp = Imp();
  return imp ? imp->ProgressUpdate(inFraction) : 0;
}

void CProgressBarUser::SetProgressBarImp(CProgressBarImp* inImp) {
  if (mProgressBarImp == inImp) return;
  if (mProgressBarImp) mProgressBarImp->Release(this);
  mProgressBarImp = inImp;
}

void CProgressBarUser::AssignProgressBarImp(CProgressBarImp* inImp) {
  if (gProgressBarImp == inImp) return;
  if (gProgressBarImp && gProgressBarImp->IsReferenced()) ReleaseProgressBarImp();
  gProgressBarImp = inImp;
}

void CProgressBarUser::ReleaseProgressBarImp() {
  CProgressBarImp* imp = gProgressBarImp;
  gProgressBarImp = nullptr;
  if (imp) imp->Release(nullptr);
}

CProgressBarImp* CProgressBarUser::GetDefaultProgressBarImp() { return gProgressBarImp; }
