// The base of the drivers that talk MIDI system-exclusive: whether the transfer waits for the sampler's
// handshake after each message, and the class-wide time a driver waits for each reply.
#pragma once

#include "Samplers/Drivers/CSampler.h"

class CMIDISampler : public CSampler {
public:
  CMIDISampler() = default;
  ~CMIDISampler() override;

  virtual UInt8 IsUsingMidiHandshaking() const;
  virtual void SetUseMidiHandshaking(UInt8 inFlag);

  // In ticks of 1/60 s; 600 (10 s) at start.
  static void SetTicksToWaitMidiMsg(UInt32 inTicks);
  static UInt32 GetTicksToWaitMidiMsg();

protected:
  UInt8 mUseHandshaking = 0;
};
