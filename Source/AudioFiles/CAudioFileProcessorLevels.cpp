// The sample-by-sample operations: fades, gain and silence, peak normalization, DC offset removal,
// polarity inversion, reversal, and the channel swap and copy of a file of two channels or more.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Text/CNumericalUtilities.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadExactly;
using tph::audiofiles::RunOperation;
using tph::audiofiles::SecondView;
using tph::audiofiles::SelectionSpan;
using tph::audiofiles::WriteFrames;

namespace {

// 'asrt' before anything is read when the files do not have two channels (different counts: -9379).
SInt16 CheckTwoChannels(CAudioFile* inSource, CAudioFile* inDestination, UInt32* outFrames) {
  // Cleared first, so that the early answers below also leave a count of 0.
  if (outFrames != nullptr) *outFrames = 0;
  if (inSource == nullptr || inDestination == nullptr) return noErr;  // the block loop answers 'nilP'
  if (inSource->GetNumOfChannels() != inDestination->GetNumOfChannels())
    return CAudioFileProcessor::kChannelsMismatchErr;
  if (inSource->GetNumOfChannels() < 2) return SInt16(err_AssertFailed);
  return noErr;
}

// The reverse of every channel, or with one channel the selection's (the other read forwards through a
// second view of the file): backward reads from the selection's end, not abortable.
SInt16 ReverseBlocks(CAudioFileProcessor& inEngine, CAudioFile* inSource, CAudioFile* inDestination,
                     CAudioSelection* inSelection, UInt32* outFrames, UInt8 inWriteFlag, bool inOneChannel) {
  ProgressScope progress(inEngine);
  BufferArray buffers, forward;
  std::unique_ptr<SecondView> view;
  return RunOperation("CAudioFileProcessor reverse failed", outFrames, [&]() -> SInt16 {
    const SelectionSpan span(inEngine, inSource, inDestination, inSelection, outFrames, buffers);
    const UInt16 channels = UInt16(span.channels);
    // The channel kept in its order is read forwards through a view of its own.
    const UInt32 kept = span.code == 0 ? 1 : 0;
    if (inOneChannel) {
      view = std::make_unique<SecondView>(inSource);
      forward.Allocate(span.channels, span.block);
    }
    progress.Begin(span.full, 17, 6, 0);
    UInt32 written = 0;
    span.ForEachBlock([&](UInt32 inIndex, UInt32 inDone, UInt32 inFrames) {
      UInt32 read = 0;
      // Direction -1 reads towards the start, and the samples are taken in the order the read
      // delivers them. For a selection from 100 to 400 in blocks of 128, the reads begin at 400,
      // 272 and 144, the last one covering the 44 frames that remain.
      const SInt16 err =
          inSource->ReadSync(buffers.Get(), channels, inFrames, &read, span.start + span.length - inDone, 0, -1);
      if (err != noErr || read < inFrames) Throw_(CAudioFileProcessor::kShortReadErr);
      if (view != nullptr) {
        // The forward read covers the same number of frames as the backward one, so the kept
        // channel and the reversed one stay aligned within the block. A file of one channel has no
        // channel to keep, hence the test before the copy.
        ReadExactly(view->Get(), forward.Get(), channels, inFrames, span.start + inDone);
        if (span.channels > 1) std::copy_n(forward[kept], inFrames, buffers[kept]);
      }
      // The position is the count written so far, so the destination is filled from 0 upwards
      // while the source is read downwards.
      WriteFrames(inDestination, buffers.Get(), channels, inFrames, written, inWriteFlag, 0, &written);
      if (inIndex < span.full) progress.Update(inIndex);
    });
    *outFrames = written;
    return noErr;
  });
}

}  // namespace

// A linear ramp over the whole selection: direction 0 fades in, direction 1 fades out, another
// value copies the samples unchanged. For 4 frames the factors are 0, 0.25, 0.5, 0.75 going in and
// 1, 0.75, 0.5, 0.25 going out, so neither ramp reaches its final value inside the selection.
SInt16 CAudioFileProcessor::DoFade(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                   UInt32* outFrames, SInt16 inDirection, UInt8 inWriteFlag) {
  const UInt32 length = inSelection != nullptr && inSelection->GetEnd() > inSelection->GetStart()
                            ? inSelection->GetSelectionLength()
                            : 0;
  // The reciprocal is taken once, in double precision; an empty or reversed selection gives 0
  // instead of a division by zero.
  const float k = length != 0 ? float(1.0 / double(length)) : 0.0f;
  // Frames handled in earlier blocks. It carries the ramp across block borders, so the blocks must
  // come in order and each must add its frames, whatever the direction.
  UInt32 n = 0;
  return ProcessSelectionBlocks(
      inSource, inDestination, inSelection, outFrames, inWriteFlag, 7, 1, 1,
      [&](float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt16 inCode) {
        if (inDirection == 0 || inDirection == 1)
          for (UInt32 i = 0; i < inFrames; ++i) {
            const float factor = inDirection == 0 ? float(n + i) * k : float(length - (n + i)) * k;
            for (UInt32 c = 0; c < inChannels; ++c)
              if (inCode == 2 || inCode == c) ioBuffers[c][i] *= factor;
          }
        n += inFrames;
        return SInt16(noErr);
      });
}

// The gain is a plain factor, 2 doubling a sample, and the product is not limited here. Silencing
// one channel still takes the ordinary path, because the other channels have to be read to be
// kept. Without a selection that path is taken too, even for a gain of 0.
SInt16 CAudioFileProcessor::DoApplyGain(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                        UInt32* outFrames, float inGain, UInt8 inWriteFlag) {
  if (inGain != 0.0f || inSelection == nullptr || inSelection->GetChannel() != 2)
    return ProcessSelectionBlocks(inSource, inDestination, inSelection, outFrames, inWriteFlag, 8, 1, 1,
                                  [inGain](float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt16 inCode) {
                                    for (UInt32 c = 0; c < inChannels; ++c)
                                      if (inCode == 2 || inCode == c)
                                        for (UInt32 i = 0; i < inFrames; ++i) ioBuffers[c][i] *= inGain;
                                    return SInt16(noErr);
                                  });
  // Silence of every channel: the zeroed buffers are written as allocated, the source is not read.
  ProgressScope progress(*this);
  BufferArray buffers;
  return RunOperation("CAudioFileProcessor::DoApplyGain failed", outFrames, [&]() -> SInt16 {
    const SelectionSpan span(*this, inSource, inDestination, inSelection, outFrames, buffers);
    progress.Begin(span.full, 8, 1, 1);
    UInt32 written = 0;
    span.ForEachBlock([&](UInt32 inIndex, UInt32 inDone, UInt32 inFrames) {
      WriteFrames(inDestination, buffers.Get(), UInt16(span.channels), inFrames, inDone, inWriteFlag, 0, &written);
      if (inIndex < span.full) progress.Update(inIndex);
    });
    *outFrames = written;
    return noErr;
  });
}

// Works in two passes over the selection, because the gain depends on the peak of all of it: the
// first finds the peak, the second reads the frames again and scales them. The selected channels
// share one gain, which keeps the balance between them.
SInt16 CAudioFileProcessor::DoNormalize(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                        UInt32* outFrames, UInt8 inWriteFlag, float inTarget) {
  ProgressScope progress(*this);
  BufferArray buffers;
  return RunOperation("CAudioFileProcessor::DoNormalize failed", outFrames, [&]() -> SInt16 {
    const SelectionSpan span(*this, inSource, inDestination, inSelection, outFrames, buffers);
    const UInt16 channels = UInt16(span.channels);
    // Two passes of full blocks make up the display; the second one therefore adds span.full to
    // its index.
    progress.Begin(2 * span.full, 9, 6, 1);
    // The start values are the far ends of the normal range, so that the first block replaces
    // them. Samples beyond that range still count: with values between -3 and -2 the maximum stays
    // at -1, but the minimum becomes -3 and gives the peak.
    float maximum = -1.0f, minimum = 1.0f;
    span.ForEachBlock([&](UInt32 inIndex, UInt32 inDone, UInt32 inFrames) {
      ReadExactly(inSource, buffers.Get(), channels, inFrames, span.start + inDone);
      for (UInt32 c = 0; c < span.channels; ++c) {
        if (!span.Selected(c)) continue;
        float blockMax = 0.0f, blockMin = 0.0f;
        CNumericalUtilities::CalcMaxMin(buffers[c], inFrames, &blockMax, &blockMin);
        maximum = std::max(maximum, blockMax);
        minimum = std::min(minimum, blockMin);
      }
      if (inIndex < span.full) progress.Update(inIndex);
    });
    // A maximum of 0.25 and a minimum of -0.5 give a peak of 0.5, and with a target of 1 a gain of
    // 2.
    const float peak = std::max(std::fabs(maximum), std::fabs(minimum));
    // Digital silence has no gain that reaches the target, and the division below would be by
    // zero. The answer comes before the first write, so the destination has received nothing.
    if (peak == 0.0f) return kSilentSelectionErr;
    const float gain = inTarget / peak;
    UInt32 written = 0;
    span.ForEachBlock([&](UInt32 inIndex, UInt32 inDone, UInt32 inFrames) {
      ReadExactly(inSource, buffers.Get(), channels, inFrames, span.start + inDone);
      for (UInt32 c = 0; c < span.channels; ++c)
        if (span.Selected(c))
          for (UInt32 i = 0; i < inFrames; ++i) buffers[c][i] *= gain;
      WriteFrames(inDestination, buffers.Get(), channels, inFrames, inDone, inWriteFlag, 0, &written);
      if (inIndex < span.full) progress.Update(span.full + inIndex);
    });
    *outFrames = written;
    return noErr;
  });
}

SInt16 CAudioFileProcessor::DoDCSuppression(CAudioFile* inSource, CAudioFile* inDestination,
                                            CAudioSelection* inSelection, UInt32* outFrames, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray buffers;
  return RunOperation("CAudioFileProcessor::DoDCSuppression failed", outFrames, [&]() -> SInt16 {
    // Checked here already, because the source is asked for its length before the span is built.
    ThrowIfNil_(inSource);
    // No selection: the whole file.
    CAudioSelection whole(2, 0, inSource->GetNumOfFrames());
    const SelectionSpan span(*this, inSource, inDestination, inSelection != nullptr ? inSelection : &whole, outFrames, buffers);
    const UInt16 channels = UInt16(span.channels);
    progress.Begin(2 * span.full, 10, 6, 1);
    // Sums first and means after the division below. Double precision matters, since a long
    // selection adds up millions of small values and a float sum would lose the late ones.
    std::vector<double> mean(span.channels, 0.0);
    span.ForEachBlock([&](UInt32 inIndex, UInt32 inDone, UInt32 inFrames) {
      ReadExactly(inSource, buffers.Get(), channels, inFrames, span.start + inDone);
      for (UInt32 c = 0; c < span.channels; ++c)
        if (span.Selected(c))
          for (UInt32 i = 0; i < inFrames; ++i) mean[c] += double(buffers[c][i]);
      if (inIndex < span.full) progress.Update(inIndex);
    });
    for (double& m : mean) m /= double(span.length);
    UInt32 written = 0;
    // A channel whose mean is exactly 0 skips the subtraction, and its samples are written as they
    // were read.
    span.ForEachBlock([&](UInt32 inIndex, UInt32 inDone, UInt32 inFrames) {
      ReadExactly(inSource, buffers.Get(), channels, inFrames, span.start + inDone);
      for (UInt32 c = 0; c < span.channels; ++c)
        if (span.Selected(c) && mean[c] != 0.0)
          for (UInt32 i = 0; i < inFrames; ++i) buffers[c][i] = float(double(buffers[c][i]) - mean[c]);
      WriteFrames(inDestination, buffers.Get(), channels, inFrames, inDone, inWriteFlag, 0, &written);
      if (inIndex < span.full) progress.Update(span.full + inIndex);
    });
    *outFrames = written;
    return noErr;
  });
}

// Channels outside the selection's code are passed through unchanged. Inverting twice gives back
// the same samples in the buffers.
SInt16 CAudioFileProcessor::DoInvert(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                     UInt32* outFrames, UInt8 inWriteFlag) {
  return ProcessSelectionBlocks(inSource, inDestination, inSelection, outFrames, inWriteFlag, 11, 6, 1,
                                [](float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt16 inCode) {
                                  for (UInt32 c = 0; c < inChannels; ++c)
                                    if (inCode == 2 || inCode == c)
                                      for (UInt32 i = 0; i < inFrames; ++i)
                                        ioBuffers[c][i] = -ioBuffers[c][i];  // the sign bit alone
                                  return SInt16(noErr);
                                });
}

SInt16 CAudioFileProcessor::DoReverse(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                      UInt32* outFrames, UInt8 inWriteFlag) {
  if (outFrames != nullptr) *outFrames = 0;
  // Nil files are let through here; the reversal itself deals with them.
  if (inSource != nullptr && inDestination != nullptr &&
      inSource->GetNumOfChannels() != inDestination->GetNumOfChannels())
    return kChannelsMismatchErr;
  // Only a file of several channels with code 0 or 1 needs the second, forward read. A mono file
  // goes the simple way whatever its code, as there is no other channel to keep in order.
  if (inSource != nullptr && inSelection != nullptr && inSource->GetNumOfChannels() > 1 &&
      inSelection->GetChannel() <= 1)
    return DoReverseSingleChannel(inSource, inDestination, inSelection, outFrames, inWriteFlag);
  return DoReverseAllChannels(inSource, inDestination, inSelection, outFrames, inWriteFlag);
}

SInt16 CAudioFileProcessor::DoReverseAllChannels(CAudioFile* inSource, CAudioFile* inDestination,
                                                 CAudioSelection* inSelection, UInt32* outFrames, UInt8 inWriteFlag) {
  return ReverseBlocks(*this, inSource, inDestination, inSelection, outFrames, inWriteFlag, false);
}

SInt16 CAudioFileProcessor::DoReverseSingleChannel(CAudioFile* inSource, CAudioFile* inDestination,
                                                   CAudioSelection* inSelection, UInt32* outFrames,
                                                   UInt8 inWriteFlag) {
  return ReverseBlocks(*this, inSource, inDestination, inSelection, outFrames, inWriteFlag, true);
}

// Exchanges the first two channels and leaves further ones alone. The check comes first because
// the block function uses buffers 0 and 1 without testing the channel count.
SInt16 CAudioFileProcessor::DoSwapLRChannels(CAudioFile* inSource, CAudioFile* inDestination,
                                             CAudioSelection* inSelection, UInt32* outFrames, UInt8 inWriteFlag) {
  const SInt16 err = CheckTwoChannels(inSource, inDestination, outFrames);
  if (err != noErr) return err;
  return ProcessSelectionBlocks(inSource, inDestination, inSelection, outFrames, inWriteFlag, 30, 6, 1,
                                [](float** ioBuffers, UInt32, UInt32 inFrames, UInt16 inCode) {
                                  // Only a selection of all channels is swapped; with code 0 or 1
                                  // the frames are written as they were read.
                                  if (inCode == 2) std::swap_ranges(ioBuffers[0], ioBuffers[0] + inFrames, ioBuffers[1]);
                                  return SInt16(noErr);
                                });
}

// Direction 0 copies channel 0 over channel 1, direction 1 the reverse. Another direction changes
// nothing, and the frames are still written to the destination.
SInt16 CAudioFileProcessor::DoCopyOnOtherChannel(CAudioFile* inSource, CAudioFile* inDestination,
                                                 CAudioSelection* inSelection, SInt32 inDirection, UInt32* outFrames,
                                                 UInt8 inWriteFlag) {
  const SInt16 err = CheckTwoChannels(inSource, inDestination, outFrames);
  if (err != noErr) return err;
  // The selection's channel code is not consulted: the copy takes whole channels.
  CAudioSelection frames;
  // Only the frame range is taken over, with code 2 in place of the caller's. A missing selection
  // is handed on as nil instead of this empty one, so that the block loop decides what it means.
  if (inSelection != nullptr) frames = CAudioSelection(2, inSelection->GetStart(), inSelection->GetEnd());
  return ProcessSelectionBlocks(inSource, inDestination, inSelection != nullptr ? &frames : nullptr, outFrames,
                                inWriteFlag, 35, 6, 1, [inDirection](float** ioBuffers, UInt32, UInt32 inFrames, UInt16) {
                                  if (inDirection == 0) std::copy_n(ioBuffers[0], inFrames, ioBuffers[1]);
                                  if (inDirection == 1) std::copy_n(ioBuffers[1], inFrames, ioBuffers[0]);
                                  return SInt16(noErr);
                                });
}
