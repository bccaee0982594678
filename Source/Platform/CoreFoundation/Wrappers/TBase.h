// The interface of the Core Foundation holders: the four operations on the held object.
#pragma once

#include "CoreFoundation/CFBase.h"

class TBase {
public:
  // A new description of the held object; the caller releases it.
  virtual CFStringRef CopyDescription() const = 0;
  virtual CFIndex GetRetainCount() const = 0;
  // Removes one reference, balancing an earlier Retain.
  virtual void Release() = 0;
  // Adds a reference and returns the object.
  virtual CFTypeRef Retain() = 0;

protected:
  TBase() = default;
  ~TBase() = default;  // holders are destroyed through TCFType, whose destructor is virtual
};
