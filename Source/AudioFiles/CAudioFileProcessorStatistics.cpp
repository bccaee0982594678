// The peak and RMS statistics of a selection.
#include <cmath>

#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;

namespace {

// The running figures over the samples examined.
struct Running {
  // The starting values are the full-scale bounds crossed over, so the first sample strictly
  // inside them sets both extremes. Samples that all lie above 1.0 leave min at 1.0, and the
  // larger max is then the one reported.
  float max = -1.0f;
  UInt32 maxAt = 0;
  float min = 1.0f;
  UInt32 minAt = 0;
  double sumOfSquares = 0.0;
  UInt32 clipped = 0;

  // One channel's samples of a block whose first frame is at offset; the first occurrence of an extreme
  // is kept.
  void Add(const float* inSamples, UInt32 inFrames, UInt32 inOffset) {
    // The block is summed apart and added to the running total once at its end.
    double sum = 0.0;
    for (UInt32 i = 0; i < inFrames; ++i) {
      const float x = inSamples[i];
      sum += double(x * x);
      if (x > max) {
        max = x;
        maxAt = inOffset + i;
      }
      if (x < min) {
        min = x;
        minAt = inOffset + i;
      }
      // Full scale itself counts as clipped: 1.0 and -1.0 do, 0.999 does not.
      if (std::fabs(x) >= 1.0f) ++clipped;
    }
    sumOfSquares += sum;
  }
};

}  // namespace

SInt16 CAudioFileProcessor::GetAudioFilePeakStatistic(CAudioFile* inFile, CAudioSelection* inSelection,
                                                      CAudioFile::PeakStatistics* outStatistics) {
  ProgressScope progress(*this);
  BufferArray buffers;
  return tph::audiofiles::RunOperation("CAudioFileProcessor::GetAudioFilePeakStatistic failed", nullptr, [&]() -> SInt16 {
    ThrowIfNil_(inSelection);
    ThrowIfNil_(inFile);
    ThrowIfNil_(outStatistics);
    // An end at or before the start counts as empty; subtracting the unsigned values would
    // otherwise wrap to a huge length.
    const UInt32 length = inSelection->GetEnd() > inSelection->GetStart() ? inSelection->GetSelectionLength() : 0;
    if (length == 0) return kResultBadValue;
    const UInt32 channels = inFile->GetNumOfChannels();
    const UInt16 code = inSelection->GetChannel();
    tph::audiofiles::CheckChannelCode(code, channels);
    const UInt32 block = channels != 0 ? kBlockSamples / channels : 0;
    float** array = nullptr;
    UInt32 full = 0, last = 0;
    ThrowIfOSErr_(PrepareProcessorPrms(channels, length, block, &array, &full, &last));
    buffers.Adopt(array, channels);
    progress.Begin(full, 29, 6, 1);
    Running r;
    UInt32 offset = 0;
    for (UInt32 i = 0; i <= full; ++i) {
      // The loop makes full passes of block frames and one more of last frames; a last of 0 ends
      // it without a read.
      const UInt32 frames = i < full ? block : last;
      if (frames == 0) break;
      tph::audiofiles::ReadExactly(inFile, buffers.Get(), UInt16(channels), frames, inSelection->GetStart() + offset);
      if (code == 2) {
        // Every channel of each frame: the extremes' first occurrence is by frame, then by channel.
        if (channels == 1) {
          r.Add(buffers[0], frames, offset);
        } else {
          for (UInt32 f = 0; f < frames; ++f)
            for (UInt32 c = 0; c < channels; ++c) r.Add(buffers[c] + f, 1, offset + f);
        }
      } else {
        r.Add(buffers[code], frames, offset);
      }
      offset += frames;
      if (i < full) progress.Update(i);
    }
    // On a tie the positive extreme wins. With max 0.5 and min -0.8 the signed value -0.8 is
    // reported.
    const bool positive = std::fabs(r.min) <= std::fabs(r.max);
    // Both averages are per sample, not per frame: 1000 frames of a stereo file with code 2 divide
    // by 2000.
    const double examined = double(length) * (code == 2 ? channels : 1);
    outStatistics->mPeakValue = positive ? r.max : r.min;
    // The recorded positions count from the start of the selection, so its start is added to give
    // a position in the file.
    outStatistics->mPeakPosition = inSelection->GetStart() + (positive ? r.maxAt : r.minAt);
    outStatistics->mRMS = std::sqrt(r.sumOfSquares / examined);
    outStatistics->mNumOfClippedSamples = r.clipped;
    outStatistics->mClippedRatio = double(r.clipped) / examined;
    return noErr;
  });
}
