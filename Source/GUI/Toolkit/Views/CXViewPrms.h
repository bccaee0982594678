// The creation parameters every view shares; each view class's record derives from it and appends its
// own fields. The base fields travel in the initialisation event as "A001" to "A004" and are read from a
// nib placeholder's properties of creator "Cxvw" under the same tags.
#pragma once

#include <algorithm>
#include <cstring>

#include "System/MacTypes.h"

struct CXViewPrms {
  CXViewPrms() = default;
  CXViewPrms(SInt32 inValueMessage, ConstStr255Param inDescriptor, SInt32 inFontID, SInt32 inJustificationID)
      : mValueMessage(inValueMessage), mFontID(inFontID), mJustificationID(inJustificationID) {
    if (inDescriptor != nullptr) std::memcpy(mDescriptor, inDescriptor, 1 + inDescriptor[0]);
  }
  virtual ~CXViewPrms() = default;

  SInt32 mValueMessage = 0;      // broadcast with the view's value; 0: none
  Str255 mDescriptor = {0};      // the view's text
  SInt32 mFontID = 0;            // the toolkit's font ID (0 to 19, CXView::SetFontID)
  SInt32 mJustificationID = 1;   // 0 left, 1 centre, 2 right
};

// The four-character tags of the base fields, and the creator of a placeholder's base properties.
enum : UInt32 {
  kCXViewPropertyCreator = 'Cxvw',
  kCXViewValueMessageTag = 'A001',
  kCXViewDescriptorTag = 'A002',
  kCXViewFontIDTag = 'A003',
  kCXViewJustificationTag = 'A004',
};
