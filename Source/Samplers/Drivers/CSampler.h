// The base of every sampler driver: progress reporting (the program's progress window unless the driver
// has its own) and reference counting, and the class-wide loop-end correction for samplers that count
// loop points differently, which the network preferences set.
#pragma once

#include "Core/Objects/CReferenceable.h"
#include "Core/Progress/CProgressBarUser.h"
#include "System/MacTypes.h"

class CAudioLoop;

class CSampler : public CProgressBarUser, public CReferenceable {
public:
  CSampler() = default;
  ~CSampler() override;

  // Whether the known models' drivers correct loop ends (on at start), whether the drivers of other
  // samplers do (off), and the correction in sample frames (0).
  static void SetKnownSmplOffsetLoopsFlag(UInt8 inFlag);
  static UInt8 GetKnownSmplOffsetLoopsFlag();
  static void SetUnknownSmplOffsetLoopsFlag(UInt8 inFlag);
  static UInt8 GetUnknownSmplOffsetLoopsFlag();
  static void SetUnknownSmplOffsetLoopsLen(SInt32 inFrames);
  static SInt32 GetUnknownSmplOffsetLoopsLen();

  // The loop end to send, and the one to keep from a received loop, with the correction d over a length of
  // frames: sending end + d, receiving end - d, each only when the end stays inside 0 ... length (so that a
  // loop sent and received again keeps its end).
  static UInt32 OffsetLoopEndToSend(UInt32 inEnd, SInt32 inOffset, UInt32 inLength);
  static UInt32 OffsetLoopEndReceived(UInt32 inEnd, SInt32 inOffset, UInt32 inLength);
  // A received loop within the frames that arrived: a start beyond them becomes 0, an end beyond them
  // the last of them, each time with no loop.
  static void LimitLoopToFrames(CAudioLoop* ioLoop, UInt32 inFrames);
};
