// The full engine's maker and its resampling operations.
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CSampleRateConverter.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadExactly;
using tph::audiofiles::RunOperation;
using tph::audiofiles::WriteFrames;

namespace {

// Supplies the engine through a maker function and converts a span of one audio file to another
// sampling rate, either by straight lines between neighbouring frames or through a band-limiting
// converter. Both conversions work block by block: read, compute, write at the running count of
// written frames, and set the destination's rate at the end. The linear one derives every output
// position from a count that runs across blocks and demands equal channel counts. The band-limited
// one mixes to the destination's channels before converting and keeps feeding silence after the
// span until the computed length is reached.
CAudioFileProcessor* MakeEngine() { return new (std::nothrow) CDSPAudioFileProcessor; }

}  // namespace

CDSPAudioFileProcessor::CDSPAudioFileProcessor() = default;
CDSPAudioFileProcessor::~CDSPAudioFileProcessor() = default;

tph::AudioFileProcessorMaker CDSPAudioFileProcessor::Install() { return tph::SetAudioFileProcessorMaker(&MakeEngine); }

// Positions come from the total of frames made so far, not from a per-block remainder, so rounding
// does not add up from block to block. The state carried between blocks is that total, the input
// frames done and each channel's last sample.
SInt16 CDSPAudioFileProcessor::DoLinearResample(CAudioFile* inSource, CAudioFile* inDestination,
                                                CAudioSelection* inSelection, UInt32* outFrames, float inNewRate,
                                                UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  return RunOperation("CDSPAudioFileProcessor::DoLinearResample failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(inSelection);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    const UInt32 channels = inSource->GetNumOfChannels();
    if (channels != inDestination->GetNumOfChannels()) return kChannelsMismatchErr;
    const double from = inSource->GetSamplingFreq(), to = inNewRate;
    // The rate tests are written as negated comparisons so that a NaN, which fails every
    // comparison, is refused along with zero and negative rates.
    if (channels == 0 || !(from > 0.0) || !(to > 0.0) || !std::isfinite(to)) return kResultBadValue;
    const double ratio = to / from;
    // Blocks of 12288 samples on the longer side.
    UInt32 inBlock = kBlockSamples / channels;
    // When the rate rises the output is the longer side, so the input block shrinks by the ratio:
    // mono from 22050 to 44100 Hz reads 6144 frames at a time. The minimum of 1 keeps the loop
    // advancing at extreme ratios.
    if (ratio > 1.0) inBlock = std::max<UInt32>(UInt32(double(inBlock) / ratio), 1);
    const UInt32 length = inSelection->GetEnd() > inSelection->GetStart() ? inSelection->GetSelectionLength() : 0;
    // Output frame j lies at input position j x old / new from the selection's start. A block of input
    // frames d ... d + F - 1 makes the output frames that lie up to its last frame (the position between
    // its last frame and the next block's first is the next block's); the last block makes the frames up
    // to the new length, floor(L x new / old), holding its last frame after it.
    const auto positionOf = [&](UInt64 inFrame) { return double(inFrame) * from / to; };
    // The + 1 turns the index of the last reachable output frame into a count. Doubling the rate
    // with input up to frame 6143 gives 12286 + 1 = 12287 frames, numbers 0 to 12286.
    const auto framesUpTo = [&](UInt64 inInput) { return UInt64(std::floor(double(inInput) * to / from)) + 1; };
    const UInt64 newLength = UInt64(std::floor(double(length) * to / from));
    float** array = nullptr;
    UInt32 full = 0, last = 0;
    ThrowIfOSErr_(PrepareProcessorPrms(channels, length, inBlock, &array, &full, &last));
    input.Adopt(array, channels);
    output.Allocate(channels, UInt32(std::ceil(ratio * double(inBlock))) + 2);
    std::vector<float> previous(channels, 0.0f);
    progress.Begin(full, 18, 6, 1);
    UInt32 written = 0;
    UInt64 made = 0;
    UInt32 i = 0;
    for (UInt32 done = 0; done < length; ++i) {
      const UInt32 frames = std::min(inBlock, length - done);
      ReadExactly(inSource, input.Get(), UInt16(channels), frames, inSelection->GetStart() + done);
      const bool lastBlock = done + frames == length;
      // Only the last block may go past its final input frame, up to the new length. The count can
      // be 0 when the rate drops so far that no output position falls into a short block.
      const UInt64 upTo = lastBlock ? newLength : std::min(newLength, framesUpTo(done + frames - 1));
      const UInt32 count = upTo > made ? UInt32(upTo - made) : 0;
      for (UInt32 c = 0; c < channels; ++c) {
        const float* x = input[c];
        float* y = output[c];
        for (UInt32 n = 0; n < count; ++n) {
          // Relative to the block the position can be negative, just before its first frame.
          // Doubling the rate, output frame 12287 lies at 6143.5; in the block starting at 6144
          // that is -0.5, so k is -1, f is 0.5 and the value is halfway between the previous
          // block's last sample and x[0].
          const double at = positionOf(made + n) - double(done);
          const SInt64 k = std::min<SInt64>(SInt64(std::floor(at)), SInt64(frames) - 1);
          const double f = std::max(at - double(k), 0.0);
          const double a = k < 0 ? previous[c] : x[k];
          const double b = k + 1 < SInt64(frames) ? x[k + 1] : x[frames - 1];
          y[n] = float(a + f * (b - a));
        }
        // Must follow the channel's interpolation loop, which still needs the sample of the block
        // before.
        previous[c] = x[frames - 1];
      }
      if (count > 0) WriteFrames(inDestination, output.Get(), UInt16(channels), count, written, inWriteFlag, 0, &written);
      made += count;
      done += frames;
      if (i < full) progress.Update(i);
    }
    *outFrames = written;
    inDestination->SetSamplingFreq(float(to));
    return noErr;
  });
}

// Reduces the two rates to a whole-number ratio, then lets the converter say how much input it
// wants for each output block. The target length, not the end of the input, ends a normal run.
SInt16 CDSPAudioFileProcessor::DoResample(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                          UInt32* outFrames, float inNewRate, float inAttenuation,
                                          float inTransitionWidth, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  // Held outside the operation because a failed read leaves the loop without throwing; the code
  // after the operation then returns the read's error together with the frames already written.
  SInt16 readError = noErr;
  UInt32 written = 0;
  const SInt16 err = RunOperation("CDSPAudioFileProcessor::DoResample failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    const float sourceRate = inSource->GetSamplingFreq();
    // Rates of at least 1 stay at least 1 when cut to whole numbers below, so neither the common
    // divisor nor the factors can become 0.
    if (!(inNewRate >= 1.0f) || !(sourceRate >= 1.0f) || !std::isfinite(inNewRate)) Throw_(err_AssertFailed);
    const SInt32 from = SInt32(sourceRate), to = SInt32(inNewRate);
    // The span: the selection within the file, or the whole file.
    const UInt32 frames = inSource->GetNumOfFrames();
    const UInt32 start = inSelection != nullptr ? std::min(inSelection->GetStart(), frames) : 0;
    // Both ends are limited to the file before subtracting, so a selection that is reversed or
    // lies wholly past the file's end gives 0 instead of wrapping around.
    const UInt32 length = inSelection == nullptr ? frames : std::min(inSelection->GetEnd(), frames) > start
                                                                ? std::min(inSelection->GetEnd(), frames) - start
                                                                : 0;
    const UInt16 code = inSelection != nullptr ? inSelection->GetChannel() : 2;
    const UInt32 sourceChannels = inSource->GetNumOfChannels();
    const UInt32 channels = inDestination->GetNumOfChannels();
    if (sourceChannels == 0 || channels == 0) return kResultBadValue;
    tph::audiofiles::CheckChannelCode(code, sourceChannels);
    if (length == 0) {
      inDestination->SetSamplingFreq(inNewRate);
      return noErr;
    }
    // For 44100 to 48000 Hz the divisor is 300, so up is 160 and down is 147, and the input block
    // is 147 x 4096 / 160 + 1 = 3764 frames.
    const SInt32 g = CNumericalUtilities::GCD(from, to);
    const UInt32 up = UInt32(to / g), down = UInt32(from / g);
    const UInt32 inBlock = ResampleInputFrames(up, down);
    // The mix below works in place, so the input needs room for whichever side has more channels.
    input.Allocate(std::max(sourceChannels, channels), inBlock);
    output.Allocate(channels, kResampleOutFrames);
    const std::unique_ptr<CSampleRateConverter> converter = CSampleRateConverter::MakeSampleRateConverter(
        UInt16(channels), up, down, inAttenuation, double(inNewRate) * double(inTransitionWidth), UInt32(from), nullptr);
    ThrowIfNil_(converter.get());
    const bool normalize = CNumericalUtilities::GetMixUseNormalization() != 0;
    progress.Begin(length / inBlock, 18, 6, 1);
    const UInt32 end = start + length;
    // The new length, floor(L x new / old): after the span the converter runs on over silence (its
    // filter's tail) until that many frames are out.
    const UInt64 newLength = UInt64(length) * up / down;
    UInt32 p = start;
    SInt32 result = noErr;
    while (result == noErr && written < newLength) {
      // The converter's wish is capped by the allocated input block here and by the rest of the
      // span below, so no read goes past the selection.
      UInt32 need = std::min(converter->GetRequiredFrames(kResampleOutFrames), inBlock);
      UInt32 read = 0;
      if (p < end) {
        need = std::min(need, end - p);
        const SInt16 r = inSource->ReadSync(input.Get(), UInt16(sourceChannels), need, &read, p, 0, 1);
        // A read that fails or comes back short inside the span stops the conversion with what was
        // written.
        if ((r != noErr && r != eofErr) || read < need) {
          readError = r != noErr && r != eofErr ? r : SInt16(kShortReadErr);
          break;
        }
        ThrowIfOSErr_(CNumericalUtilities::MixBufferArray(input.Get(), input.Get(), read, sourceChannels, channels,
                                                          code, normalize));
      } else {
        for (UInt32 c = 0; c < channels; ++c) std::fill_n(input[c], need, 0.0f);
        read = need;
      }
      UInt32 made = 0;
      result = converter->Process(input.Get(), UInt16(channels), read, output.Get(), kResampleOutFrames, &made, 0,
                                  nullptr);
      // Cuts the converter's last block so that the total never passes the new length.
      made = UInt32(std::min<UInt64>(made, newLength - written));
      if (made > 0) WriteFrames(inDestination, output.Get(), UInt16(channels), made, written, inWriteFlag, 0, &written);
      if (made == 0 && read == 0) break;  // the converter holds nothing more
      // Stays at the span's end once the silence starts, which keeps progress at 1 at most.
      p = std::min(p + read, end);
      ThrowIfOSErr_(ProgressUpdate(float(p - start) / float(length)));
    }
    // The converter's end code counts as a normal finish. The loop tests the result only after the
    // block it came with has been written, so those frames are kept.
    if (result == eofErr) result = noErr;
    *outFrames = written;
    inDestination->SetSamplingFreq(inNewRate);
    return SInt16(result);
  });
  if (err == noErr && readError != noErr) {
    *outFrames = written;
    inDestination->SetSamplingFreq(inNewRate);
    DoErrorDebug("CDSPAudioFileProcessor::DoResample stopped at a read", readError);
    return readError;
  }
  return err;
}
