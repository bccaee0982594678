// A receiver that hears nothing for a scope: a view that writes to its own controls (a slider to its
// field, a pane to its fields, which tell their values when set) is not told of what it wrote. Receiving
// comes back at the scope's end only if it was on before. Main thread only.
#pragma once

#include "Core/Objects/CReceiver.h"

class CXQuietReceiver {
public:
  explicit CXQuietReceiver(CReceiver& ioReceiver) : mReceiver(ioReceiver), mWasReceiving(ioReceiver.IsReceiving()) {
    mReceiver.StopReceiving();
  }
  ~CXQuietReceiver() {
    if (mWasReceiving) mReceiver.StartReceiving();
  }
  CXQuietReceiver(const CXQuietReceiver&) = delete;
  CXQuietReceiver& operator=(const CXQuietReceiver&) = delete;

private:
  CReceiver& mReceiver;
  bool mWasReceiving;
};
