// The declick pass: frames of N samples with 50 % overlap, each windowed for resynthesis and analysed
// unwindowed; bursts that a linear predictor cannot explain are taken as missing and rebuilt by
// least-squares autoregressive interpolation, then the frames are overlap-added.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadUpTo;
using tph::audiofiles::RunOperation;
using tph::audiofiles::WriteFrames;

namespace {

// Removes short clicks from a span by working on half-overlapping frames. Each frame is predicted
// from its own neighbouring samples; places where the prediction error bursts are marked as gaps,
// and the gaps are refilled in a windowed copy of the frame. Adding the overlapping copies gives
// back the audio, with untouched parts unchanged apart from rounding. A hop is complete only when
// the following frame has been added, so writing runs one step behind reading and one extra step
// closes the span.
constexpr float kPredictorNoise = 0.001f;
constexpr float kFillNoise = 0.005f;
// Compared with squared errors, so in amplitude it is a factor of about 2.7: with a threshold of
// 0.0001 the error must exceed about 0.027.
constexpr float kClickFactor = 7.5f;
constexpr UInt32 kThresholdPercent = 70;

// Gaps are collected in ascending order without overlap; the cut at the span's end and the use of
// the first and last gap as the stretch's bounds rely on it.
struct Gap {
  UInt32 first, last;  // within the extended frame, inclusive
};

// Per-channel pointers at an offset into a buffer array.
std::vector<float*> At(const BufferArray& inBuffers, UInt32 inChannels, UInt32 inOffset) {
  // The pointers only borrow the buffers' memory, so offset plus frames used must stay within the
  // allocated length.
  std::vector<float*> at(inChannels);
  for (UInt32 c = 0; c < inChannels; ++c) at[c] = inBuffers[c] + inOffset;
  return at;
}

}  // namespace

// The order is a quarter of the frame in each case. The prediction error below depends on it being
// no more than half a frame, or it would read outside the frame.
CDSPAudioFileProcessor::DeclickSizes CDSPAudioFileProcessor::GetDeclickSizes(UInt32 inRate) {
  if (inRate <= 22050) return {768, 192, 3};
  if (inRate <= 44100) return {1024, 256, 5};
  return {2048, 512, 9};
}

int CDSPAudioFileProcessor::floatcompare(const void* inA, const void* inB) {
  const float a = *static_cast<const float*>(inA), b = *static_cast<const float*>(inB);
  // Compares instead of subtracting, since a difference such as 0.3 would become 0 as an int.
  return a < b ? -1 : a > b ? 1 : 0;
}

SInt16 CDSPAudioFileProcessor::DoDevelopment(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                             UInt32* outFrames, UInt8 /*inWriteFlag*/) {
  ProgressScope progress(*this);
  BufferArray input, extended, output;
  return RunOperation("CDSPAudioFileProcessor::DoDevelopment failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    const UInt32 channels = inSource->GetNumOfChannels();
    if (channels != inDestination->GetNumOfChannels()) return kChannelsMismatchErr;
    // The span: the selection within the file, or the whole file.
    const UInt32 fileFrames = inSource->GetNumOfFrames();
    const CAudioSelection* selection = inPrms != nullptr ? inPrms->mAudioSelection : nullptr;
    const UInt32 start = selection != nullptr ? std::min(selection->GetStart(), fileFrames) : 0;
    // A reversed selection collapses to an empty span here, which returns below with nothing
    // written.
    const UInt32 end = selection != nullptr ? std::min(std::max(selection->GetEnd(), start), fileFrames) : fileFrames;
    const UInt16 code = selection != nullptr ? selection->GetChannel() : 2;
    tph::audiofiles::CheckChannelCode(code, channels);
    const UInt32 length = end - start;
    if (length == 0) return noErr;

    const DeclickSizes sizes = GetDeclickSizes(UInt32(inSource->GetSamplingFreq()));
    // At 44100 Hz the frame n is 1024, the hop h 512, and the extended frame m is 1024 + 2 x 256 =
    // 1536 samples.
    const UInt32 n = sizes.frame, p = sizes.order, wd = sizes.smoothing, h = n / 2, m = n + 2 * p;
    input.Allocate(channels, n);
    extended.Allocate(channels, m);
    output.Allocate(channels, n);
    std::vector<float> window(n), coefficients(p), energy(n), smoothed(n), sorted(n);
    // A raised cosine whose values half a frame apart add up to 1, so overlapping windowed frames
    // restore the original level without any further scaling.
    for (UInt32 k = 0; k < n; ++k)
      window[k] = float(0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * (double(k) - double(n - 1) / 2.0) / double(n)));
    std::vector<std::vector<float>> matrix;
    std::vector<float*> rows;
    std::vector<Gap> gaps;
    std::vector<UInt32> missing;
    // The fill noise comes from a generator of the pass's own, the same on every run.
    std::minstd_rand noise(1);
    std::uniform_real_distribution<float> fill(-kFillNoise, kFillNoise);

    const UInt32 total = length / n;
    progress.Begin(total, 39, 6, 1);
    // Pre-roll: the first half holds the hop before the span (silence before the file's start).
    const UInt32 before = std::min(h, start);
    // Placed against the middle of the frame so that it joins the first hop: with 100 frames
    // before the span and h = 512 it fills 412 to 511.
    if (before > 0) ReadUpTo(inSource, At(input, channels, h - before).data(), UInt16(channels), before, start - before);

    UInt32 readAt = start, consumed = 0, written = 0, lastHop = 0;
    bool ended = false;
    // With h = 512 a span of 1300 frames is taken in as 512, 512 and 276. The fourth step takes in
    // none and is the closing one; steps 2 to 4 write 512, 512 and 276.
    for (UInt32 step = 1;; ++step) {
      // 1. The next hop into the second half: the span's frames, then what follows it in the file.
      const UInt32 fromSpan = std::min(h, length - consumed);
      if (fromSpan == 0) ended = true;
      const bool lastHopNow = fromSpan > 0 && length - consumed <= h;
      if (lastHopNow) lastHop = fromSpan;
      for (UInt32 c = 0; c < channels; ++c) std::fill_n(input[c] + h, h, 0.0f);
      // Reading on past the span gives the last frames real audio as context; where the file ends,
      // the zeros just filled in remain.
      readAt += ReadUpTo(inSource, At(input, channels, h).data(), UInt16(channels), h, readAt);
      // 2. The windowed frame between margins of silence.
      for (UInt32 c = 0; c < channels; ++c)
        for (UInt32 k = 0; k < n; ++k) extended[c][p + k] = input[c][k] * window[k];
      // 3. Every channel to repair.
      for (UInt32 c = 0; c < channels; ++c) {
        // Code 2 means every channel, otherwise the code is the channel's index. A skipped channel
        // still passes through the window and the overlap-add, so it stays aligned with the
        // repaired one.
        if (code != 2 && code != c) continue;
        const float* x = input[c];
        UInt32 order = 0;
        float error = 0.0f;
        if (CNumericalUtilities::LPCEstimate(x, n, 1, p, &order, &error, coefficients.data(), kPredictorNoise) != 0)
          continue;
        for (UInt32 k = 0; k < n; ++k) {
          double e = x[k];
          // The first half is predicted from the samples after it, the second from those before
          // it, so no index leaves the frame. With n = 1024 and order 256, sample 511 uses 512 to
          // 767 and sample 512 uses 511 down to 256.
          for (UInt32 j = 0; j < order; ++j) e -= double(coefficients[j]) * (k < h ? x[k + 1 + j] : x[k - 1 - j]);
          energy[k] = float(e * e);
        }
        for (UInt32 k = 0; k < n; ++k) {
          float sum = 0.0f;
          // A centred mean, for wd = 5 over k - 2 to k + 2. At the frame's ends fewer samples are
          // summed but the divisor stays wd, so values there come out lower.
          for (UInt32 i = k >= wd / 2 ? k - wd / 2 : 0; i < std::min(n, k + wd - wd / 2); ++i) sum += energy[i] / float(wd);
          smoothed[k] = sum;
        }
        // Sorting a copy leaves the smoothed energies in time order for the search for runs.
        sorted = smoothed;
        std::qsort(sorted.data(), n, sizeof(float), &floatcompare);
        // The largest value is last; if it is 0 the predictor explains the frame completely, as in
        // silence, and there is nothing to mark.
        if (!(sorted[n - 1] > 0.0f)) continue;
        // For n = 1024 this is element 716 of the ascending order.
        const float threshold = sorted[n * kThresholdPercent / 100];
        gaps.clear();
        bool open = false, click = false;
        UInt32 first = 0;
        for (UInt32 k = 0; k < n; ++k) {
          if (!open) {
            if (smoothed[k] > threshold) {
              open = true;
              click = false;
              first = k;
            }
            if (!open) continue;
          }
          // Smoothed energy decides where a run begins and ends, but one raw value must stand out
          // for the run to count as a click.
          if (energy[k] > kClickFactor * threshold) click = true;
          const bool closesBefore = !(smoothed[k] > threshold);
          if (closesBefore || k == n - 1) {
            const UInt32 last = closesBefore ? (k > first ? k - 1 : first) : k;
            // Adding p moves the run from frame positions to positions in the extended frame,
            // behind its leading margin.
            if (click) gaps.push_back({p + first, p + last});
            open = false;
          }
        }
        // Nothing beyond the span's end is repaired.
        if (lastHopNow || ended) {
          // In the step that brings in the last hop, the span ends h + lastHop samples into the
          // frame; in the closing step that hop has moved to the first half, so h drops out.
          const UInt32 limit = p + lastHop + (ended ? 0 : h);
          std::vector<Gap> kept;
          for (const Gap& g : gaps) {
            if (g.first > limit) break;
            kept.push_back({g.first, std::min(g.last, limit)});
          }
          gaps.swap(kept);
        }
        if (gaps.empty()) continue;
        // The repaired stretch: the order's length either side of the gaps.
        const UInt32 from = gaps.front().first - p;
        const UInt32 to = std::min(gaps.back().last + p, m - 1);
        const UInt32 count = to - from + 1;
        missing.clear();
        for (const Gap& g : gaps)
          for (UInt32 i = g.first; i <= g.last; ++i) missing.push_back(i - from);
        // The work matrix is made only when the first click turns up, then reused for all later
        // frames and channels. At m = 1536 it holds about 2.4 million floats.
        if (rows.empty()) {
          matrix.assign(m, std::vector<float>(m, 0.0f));
          for (auto& row : matrix) rows.push_back(row.data());
        }
        // The repair works on the windowed copy, so its result goes into the overlap-add without
        // being windowed again.
        float* y = extended[c];
        // The first model is estimated with the click still in the frame; the second sees the
        // samples rebuilt by the first pass and so is less distorted by it.
        for (int pass = 0; pass < 2; ++pass) {
          for (UInt32 i : missing) y[from + i] += fill(noise);
          UInt32 modelOrder = 0;
          if (CNumericalUtilities::LPCEstimate(y, m, p, p, &modelOrder, &error, coefficients.data(), kPredictorNoise) != 0)
            break;
          CNumericalUtilities::LSARInterpolate(y + from, count, missing.data(), UInt32(missing.size()), modelOrder,
                                               coefficients.data(), rows.data(), false);
        }
      }
      // 4. Overlap-add.
      for (UInt32 c = 0; c < channels; ++c)
        for (UInt32 k = 0; k < n; ++k) output[c][k] = (k < h ? output[c][k] : 0.0f) + extended[c][p + k];
      // 5. From the second step on, the hop that is complete.
      if (step > 1) {
        // The closing step writes only as many frames as the last hop took from the span, which
        // makes the total equal the span's length.
        const UInt32 frames = ended ? lastHop : h;
        WriteFrames(inDestination, output.Get(), UInt16(channels), frames, written, 1, 0, &written);
      }
      consumed += fromSpan;
      if (consumed / n <= total && consumed / n > 0) progress.Update(consumed / n - 1);
      if (ended) break;
      // 7. The second halves become the first.
      for (UInt32 c = 0; c < channels; ++c) {
        // Moves the input on by one hop and keeps the half-finished output, to which the next
        // frame's first half is added.
        std::copy_n(input[c] + h, h, input[c]);
        std::copy_n(output[c] + h, h, output[c]);
      }
    }
    *outFrames = written;
    return noErr;
  });
}
