// The envelope of five stages per channel ("[HAHD] Enveloper", 'eIOg'): hold, attack, hold, decay, hold.
// Initialize lays out both lists alike, every stage from gain 1.0 to 1.0:
//   1 hold before   length 0          jump (kind 0)
//   2 attack        length 0          exponent 0.5, the straight line
//   3 main hold     endless           exponent 0.5
//   4 decay         length 0          exponent 0.5 (unplaced until the main hold gets a length)
//   5 hold after    length 0          exponent 0.5 (unplaced as well)
// The fade effect derives from it and gives the stages their meaning.
#pragma once

#include "Effects/DSP/CEfxEnvelope.h"
#include "System/MacTypes.h"

class CEfxHAHDHEnv : public CEfxEnvelope {
public:
  static constexpr UInt32 kNumOfStages = 5;

  CEfxHAHDHEnv();
  ~CEfxHAHDHEnv() override;

  // The envelope's Initialize (its failure answered), then the five stages appended to both lists
  // through command 144, all under the lock.
  SInt16 Initialize(UInt32 inSampleRate) override;
  // A stage from a template through command 143: on the left list for code 0 or 2, then the right for
  // code 1 or 2; while the channels are in sync the code is 2. 0.
  virtual SInt16 DoSetHAHDStage(UInt32 inIndex, CEnvelopeStage* inTemplate, SInt16 inChannelCode);

protected:
  explicit CEfxHAHDHEnv(ETphEffect inKind);
};
