// The record a handle builds for the offline file processor: the edit parameters with the source and the
// destination files. Made on the stack by the operations; it holds a reference on every file of both
// arrays and on the edit parameters while it lives. Without destinations the destinations are the
// sources, so that the operation works in place. Main thread.
#pragma once

#include "System/MacTypes.h"

class CAudioFile;
class CEditParameters;

class CAFProcessorOpPrms {
public:
  CAFProcessorOpPrms() = default;
  // Dispose.
  virtual ~CAFProcessorOpPrms();
  CAFProcessorOpPrms(const CAFProcessorOpPrms&) = delete;
  CAFProcessorOpPrms& operator=(const CAFProcessorOpPrms&) = delete;

  // Disposes of what it held, then copies the sources with a reference each; null destinations or a
  // count of 0 make the destinations a second copy of the sources (each file one more reference), else
  // they are copied with a reference each; the parameters (null allowed) with a reference. "nilP" when an
  // array cannot be allocated (traced); 0.
  virtual SInt16 Initialize(CEditParameters* inPrms, CAudioFile** inSources, UInt32 inSourceCount,
                            CAudioFile** inDestinations, UInt32 inDestinationCount);
  // Releases every file and the parameters and frees both arrays.
  virtual void Dispose();

  CAudioFile** mSrcFiles = nullptr;
  UInt32 mNumOfSrcFiles = 0;
  CAudioFile** mDstFiles = nullptr;
  UInt32 mNumOfDstFiles = 0;
  CEditParameters* mEditPrms = nullptr;
};
