// What the effects that sum several sources through Fade envelopes share (the mix, the cross-fade
// replace, the loop cross-fader, the cross-fade paste): the envelopes they own, and the processing step
// that shapes each source by its envelope and writes the sum.
//
// The step (ProcessEnvelopedSources): the input holds one group of C channels per source (C the channel
// count, above 2 counted as 2), source k in buffers k x C to k x C + C - 1, all on the same frames. Out-count
// 0; 0 frames -9380; 3290 when the effect is locked, -9382 when it is off (the latter wins); -10245 for a
// missing buffer. With an input and none of these: unless the effect is bypassed or an envelope is
// missing, each envelope runs in place over its group (their processing entry, the block's position,
// no accumulation) and the frames delivered are the fewest any envelope covered, so that a source whose
// envelope skipped the block (locked while it is laid out again) is never added unshaped. With none delivered the
// first group is copied to the output (replacing it, even with the accumulate flag) and every frame is
// counted; otherwise each delivered frame of the output is the sum of the groups' frames, added to
// what the output holds with the accumulate flag. The meters take the first group over the out-count,
// and are cleared on any failure.
//
// Threads: the step on the render thread (previewing) or the main thread (offline), inside the effect's
// render cycle; the envelopes are made and released by the owner's set-up under its lock.
#pragma once

#include <memory>

#include "Effects/DSP/CEfxInOutGain.h"
#include "System/MacTypes.h"

class CAudioSelection;
class CTphEffect;

namespace tph::dsp {

// The three levels of a Fade envelope: before its range, inside it, after it.
struct EnvelopeLevels {
  float before, main, after;
};

struct EnvelopeRelease {
  void operator()(CEfxInOutGain* inEnvelope) const;
};
// One reference on a Fade effect, given back with the holder.
using EnvelopeRef = std::unique_ptr<CEfxInOutGain, EnvelopeRelease>;

// A new Fade effect; "nilP" is thrown when it cannot be made.
EnvelopeRef MakeEnvelope();
// Turns a Fade effect on (1) or off (0) through its command entry.
void TurnEnvelope(CEfxInOutGain& ioEnvelope, UInt8 inOn);
// A fade length or a curve exponent for both channels through an envelope's command entry (its panes
// hear it); a missing envelope is skipped. The envelope's answer.
SInt16 SendFade(CEfxInOutGain* ioEnvelope, SInt32 inCommand, UInt32 inLength);
SInt16 SendFadeCurve(CEfxInOutGain* ioEnvelope, SInt32 inCommand, float inExponent);
// Message 123 to each envelope there is; -10245 when one is missing, else 0.
SInt16 ClearEnvelopes(const EnvelopeRef* inEnvelopes, UInt32 inCount);

// The answers before a block is shaped (inside the render cycle or not): 3290 not entered, -9382 switched
// off (over the former), -10245 for a missing buffer of a given input (inInputBuffers of them) or of the
// output (inChannels); 0 when it may be processed.
SInt16 BlockStatus(const CTphEffect& inEffect, bool inEntered, float* const* inBuffers, UInt32 inInputBuffers,
                   float* const* outBuffers, UInt16 inChannels);

// The envelopes are read inside the effect's render cycle.
SInt16 ProcessEnvelopedSources(CTphEffect& ioEffect, const EnvelopeRef* inEnvelopes, UInt32 inSources,
                               UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                               UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate);

}  // namespace tph::dsp
