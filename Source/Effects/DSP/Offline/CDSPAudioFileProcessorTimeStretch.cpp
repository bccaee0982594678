// The full engine's time stretch: the selection through the time stretcher effect, longer or shorter with
// its pitch kept, and the two overlap-add stretches that do nothing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadExactly;
using tph::audiofiles::RunOperation;
using tph::audiofiles::WriteFrames;

namespace {

// Progress items of string list 6009.
enum : SInt16 { kProgressTextProcessing = 6, kProgressTitleTimeStretch = 16 };

// A count of frames from a double: the fraction dropped, held to 0 ... 2^32 - 1.
UInt32 FramesOf(double inValue) {
  if (!(inValue > 0.0)) return 0;
  return inValue >= 4294967295.0 ? std::numeric_limits<UInt32>::max() : UInt32(inValue);
}

}  // namespace

SInt16 CDSPAudioFileProcessor::DoTimeStretching(CAudioFile* inSource, CAudioFile* inDestination,
                                                CEditParameters* inPrms, UInt32* outFrames, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  return RunOperation("CDSPAudioFileProcessor::DoTimeStretching failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inPrms);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    CAudioSelection* selection = inPrms->mAudioSelection;
    ThrowIfNil_(selection);
    const UInt32 channels = inSource->GetNumOfChannels();
    if (channels != inDestination->GetNumOfChannels()) return kChannelsMismatchErr;
    if (channels == 0 || selection->GetEnd() < selection->GetStart()) Throw_(err_AssertFailed);
    // the effect works on one or two channels
    if (channels > CTphEffect::kProcessChannels) Throw_(kResultBadValue);
    auto* prms = dynamic_cast<CEPrmsProcessEffx*>(inPrms);
    ThrowIfNil_(prms);
    ThrowIfNil_(prms->mEffect);
    auto* effect = dynamic_cast<CEfxRTTimeStretcher*>(prms->mEffect);
    if (effect == nullptr) Throw_(kResultBadValue);

    effect->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
    const double ratio = effect->GetIORatio();
    const UInt32 outBlock = prms->mBufferLength;
    if (!std::isfinite(ratio) || !(ratio > 0.0) || outBlock == 0) Throw_(kResultBadValue);
    const UInt32 start = selection->GetStart(), end = selection->GetEnd();
    const UInt32 length = end - start;
    const UInt32 expected = FramesOf(ratio * double(length));
    const UInt32 inBlock = UInt32(std::max<SInt32>(CNumericalUtilities::Round(double(outBlock) / ratio), 1));
    const UInt32 latency = effect->GetIOLatency();
    // what one block reads or is given never passes the buffers
    const UInt32 capacity =
        std::max({FramesOf(effect->GetMaxTStretchingRatio() * double(outBlock)), inBlock, outBlock});
    input.Allocate(channels, capacity);
    output.Allocate(channels, capacity);
    if (!effect->IsAudioGeneratorOn()) {
      UInt8 on = 1;
      effect->DoCommand(kAudioGenCmd_TurnOn, &on);
    }
    const UInt32 total = length / inBlock;
    progress.Begin(total, kProgressTitleTimeStretch, kProgressTextProcessing, 1);
    const float rate = inSource->GetSamplingFreq();
    const UInt16 c = UInt16(channels);

    UInt32 position = start;
    // One block of input frames through the effect, expecting that many output frames; the frames given.
    const auto process = [&](UInt32 inFrames, UInt32 inExpected) -> UInt32 {
      UInt32 delivered = 0;
      ThrowIfOSErr_(effect->ProcessAudioBuffersSync(position, input.Get(), output.Get(), c, inFrames,
                                                    std::min(inExpected, capacity), &delivered, 0, rate));
      return std::min(delivered, capacity);
    };
    // The pre-roll: the effect's first latency frames of output answer nothing of the selection; a
    // selection shorter than it is followed by the file's frames, then silence.
    const auto preRoll = [&](UInt32 inFrames, UInt32 inExpected) {
      for (UInt32 ch = 0; ch < channels; ++ch) std::fill_n(input[ch], inFrames, 0.0f);
      tph::audiofiles::ReadUpTo(inSource, input.Get(), c, inFrames, position);
      process(inFrames, inExpected);
      position += inFrames;
    };
    if (latency != 0) {
      for (UInt32 k = 0; k < latency / outBlock; ++k) preRoll(inBlock, outBlock);
      if (const UInt32 rest = latency % outBlock; rest != 0)
        preRoll(std::min(FramesOf(double(rest) / ratio), capacity), rest);
    }

    UInt32 written = 0;
    for (UInt32 k = 0;;) {
      UInt32 read = inBlock;
      if (UInt64(position) + inBlock < end) {
        ReadExactly(inSource, input.Get(), c, inBlock, position);
      } else {
        // the last block: what is left of the selection, then silence
        read = position < end ? end - position : 0;
        if (read != 0) ReadExactly(inSource, input.Get(), c, read, position);
        for (UInt32 ch = 0; ch < channels; ++ch) std::fill(input[ch] + read, input[ch] + inBlock, 0.0f);
      }
      if (read == 0) break;
      const UInt32 delivered = process(inBlock, outBlock);
      if (delivered != 0) WriteFrames(inDestination, output.Get(), c, delivered, written, inWriteFlag, 0, &written);
      position += read;
      if (k <= total) progress.Update(++k);
    }

    // What the effect still holds, in pieces of at most a block.
    for (UInt32 held = effect->GetNumOfFramesOnBufferOut(), offset = 0; held != 0;) {
      UInt32 given = 0;
      ThrowIfOSErr_(effect->GetAudioBufferOut(output.Get(), c, std::min(held, outBlock), offset, &given));
      if (given == 0) break;
      WriteFrames(inDestination, output.Get(), c, given, written, inWriteFlag, 0, &written);
      offset += given;
      held -= std::min(held, given);
    }

    // In a pending edit a length other than the expected one is joined to the file; nothing written stands.
    *outFrames = written == 0 ? 0
                              : JoinToExpectedLength(inSource, inDestination, written, end, outBlock, expected, length,
                                                     inWriteFlag);
    return noErr;
  });
}

SInt16 CDSPAudioFileProcessor::DoTStretchWPSOLA(CAudioFile*, CAudioFile*, CEditParameters*, UInt32* outFrames,
                                                UInt8) {
  if (outFrames != nullptr) *outFrames = 0;
  return noErr;
}

SInt16 CDSPAudioFileProcessor::DoMultiTStretchWPSOLA(CAudioFile**, UInt32, CEditParameters*, UInt32* outFrames) {
  if (outFrames != nullptr) *outFrames = 0;
  return noErr;
}
