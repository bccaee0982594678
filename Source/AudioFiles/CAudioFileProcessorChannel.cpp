// The one-channel cut and replace of a file of several channels, in place: both read the file through
// a second view of the same physical file (so that the two reading positions keep their own block
// caches) and write into the file's pending edit from position 0.
#include <algorithm>

#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadUpTo;
using tph::audiofiles::RunOperation;
using tph::audiofiles::SecondView;

namespace {

// Both block loops take this many frames for each full step and the remainder in one last step:
// 30000 frames go as two blocks of 12288 and a last one of 5424.
constexpr UInt32 kChannelBlockFrames = 12288;

// "asrt" for a selection that does not lie within the file.
void CheckInsideFile(const CAudioSelection* inSelection, UInt32 inFrames) {
  // Start at most end, and end at most the file's length, keep the callers' unsigned subtractions
  // (frames minus the start or the end) from wrapping around.
  if (inSelection->GetStart() > inFrames || inSelection->GetEnd() > inFrames ||
      inSelection->GetEnd() < inSelection->GetStart())
    Throw_(err_AssertFailed);
}

// Writes frames into the file's pending edit at a position; the frames written.
UInt32 WriteEdit(CAudioFile* inFile, float** inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inPosition) {
  UInt32 written = 0;
  ThrowIfOSErr_(inFile->SaveEditSync(inBuffers, UInt16(inChannels), inFrames, &written, inPosition, 0));
  // An edit that takes fewer frames than asked without reporting an error counts as a full disk,
  // so the callers can add the result to their position unchecked.
  if (written < inFrames) Throw_(dskFulErr);
  return written;
}

}  // namespace

// The pending edit receives the new content of the file from p on. With 100 frames and 20 to 50
// selected, a cut of all channels writes the 50 frames that follow the selection; a cut of one
// channel writes 80 frames from 20 on, the other channels as they were.
SInt16 CAudioFileProcessor::DoCut(CAudioFile* inFile, CAudioSelection* inSelection, UInt32* outFrames) {
  ProgressScope progress(*this);
  BufferArray main, continuation;
  return RunOperation("CAudioFileProcessor::DoCut failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSelection);
    ThrowIfNil_(inFile);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    const UInt32 frames = inFile->GetNumOfFrames();
    CheckInsideFile(inSelection, frames);
    const UInt32 channels = inFile->GetNumOfChannels();
    const UInt16 code = inSelection->GetChannel();
    // Codes 0 and 1 name a single channel. Another code, or a file of one channel, cuts whole
    // frames, and then the loop only copies what follows the selection.
    const bool channelCut = channels > 1 && code <= 1;
    UInt32 p = channelCut ? inSelection->GetStart() : inSelection->GetEnd();
    const UInt32 total = frames - p;
    if (total == 0 || inSelection->GetSelectionLength() == 0) return noErr;
    float** array = nullptr;
    UInt32 full = 0, last = 0;
    ThrowIfOSErr_(PrepareProcessorPrms(channels, total, kChannelBlockFrames, &array, &full, &last));
    main.Adopt(array, channels);
    continuation.Allocate(channels, kChannelBlockFrames);
    SecondView view(inFile);
    progress.Begin(full, 34, 6, 1);
    // In a channel cut q starts the selection's length ahead of p, and the gap between them is
    // what closes the cut. w counts positions in the edit, not in the file.
    UInt32 q = inSelection->GetEnd();
    UInt32 w = 0;
    for (UInt32 step = 1; step <= full + 1; ++step) {
      const UInt32 n = step <= full ? kChannelBlockFrames : last;
      if (n == 0) break;
      UInt32 a = 0;
      ThrowIfOSErr_(inFile->ReadSync(main.Get(), UInt16(channels), n, &a, p, 0, 1));
      UInt32 s = 0;
      // The limit to a keeps the copy within the frames just read into main. In the example above
      // a is 80 and s is 50, so the last 30 frames of the cut channel become zeros: the channels
      // share one frame count, so the file cannot get shorter.
      if (channelCut) {
        // The cut channel moves up by the selection; its end is silent.
        s = std::min(ReadUpTo(view.Get(), continuation.Get(), UInt16(channels), n, q), a);
        std::copy(continuation[code], continuation[code] + s, main[code]);
        std::fill(main[code] + s, main[code] + a, 0.0f);
      }
      w += WriteEdit(inFile, main.Get(), channels, a, w);
      p += a;
      q += s;
      progress.Update(step);
    }
    *outFrames = w;
    return noErr;
  });
}

// Rewrites the file from the selection's start on, with the clip in place of the selection in one
// channel. Take 100 frames with 20 to 50 selected: a clip of 10 gives 10 clip frames, the 50 that
// followed and 20 of silence; a clip of 40 lengthens the file to 110, and the other channel ends
// with 10 silent frames.
SInt16 CAudioFileProcessor::DoOneChannelReplace(CAudioFile* inFile, CAudioSelection* inSelection, CAudioFile* inClip,
                                                UInt32* outFrames) {
  ProgressScope progress(*this);
  BufferArray main, continuation, clip;
  return RunOperation("CAudioFileProcessor::DoOneChannelReplace failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSelection);
    ThrowIfNil_(inFile);
    ThrowIfNil_(inClip);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    const UInt32 lf = inFile->GetNumOfFrames();
    CheckInsideFile(inSelection, lf);
    const UInt32 channels = inFile->GetNumOfChannels();
    const UInt16 code = inSelection->GetChannel();
    if (channels < 2 || code > 1) return kResultNotImplemented;
    const UInt32 clipChannels = inClip->GetNumOfChannels();
    if (clipChannels == 0) return kResultBadValue;
    const UInt32 lc = inClip->GetNumOfFrames();
    const UInt32 ls = inSelection->GetSelectionLength();
    // The file keeps its length when the clip is shorter than the selection and grows by the
    // difference otherwise. The sum is made in 64 bits so that a result beyond 32 bits is refused
    // before it is narrowed.
    const UInt64 newEnd = lc < ls ? UInt64(lf) : UInt64(lc) + lf - ls;
    if (newEnd > 0xFFFFFFFFull) Throw_(kResultBadValue);
    const UInt32 total = UInt32(newEnd) - inSelection->GetStart();
    if (total == 0) return noErr;
    float** array = nullptr;
    UInt32 full = 0, last = 0;
    ThrowIfOSErr_(PrepareProcessorPrms(channels, total, kChannelBlockFrames, &array, &full, &last));
    main.Adopt(array, channels);
    continuation.Allocate(channels, kChannelBlockFrames);
    clip.Allocate(clipChannels, kChannelBlockFrames);
    SecondView view(inFile);
    progress.Begin(full, 34, 6, 1);
    const UInt16 other = code == 0 ? 1 : 0;
    UInt32 p = inSelection->GetStart(), c = 0, q = inSelection->GetEnd(), w = 0;
    for (UInt32 step = 1; step <= full + 1; ++step) {
      const UInt32 n = step <= full ? kChannelBlockFrames : last;
      if (n == 0) break;
      const UInt32 a = ReadUpTo(inFile, main.Get(), UInt16(channels), n, p);
      UInt32 k = 0;
      if (c < lc) {
        k = ReadUpTo(inClip, clip.Get(), UInt16(clipChannels), n, c);
        // A two-channel clip is averaged in place into its first buffer, so 0.5 and 0.1 give 0.3.
        // With another channel count the first channel is taken as it is.
        if (clipChannels == 2)
          for (UInt32 i = 0; i < k; ++i) clip[0][i] = (clip[0][i] + clip[1][i]) * 0.5f;
      }
      // In the block where the clip ends, the rest of the channel fills the remaining n - k
      // frames; while the clip fills whole blocks, q stays where it is.
      const UInt32 b = k < n ? ReadUpTo(view.Get(), continuation.Get(), UInt16(channels), n - k, q) : 0;
      if (a == 0 && b == 0 && k == 0) break;
      // The other channel is silent beyond the old end of the file.
      std::fill(main[other] + a, main[other] + n, 0.0f);
      // The target channel: the clip, then the rest of the channel, then silence.
      std::copy(clip[0], clip[0] + k, main[code]);
      std::copy(continuation[code], continuation[code] + b, main[code] + k);
      std::fill(main[code] + k + b, main[code] + n, 0.0f);
      // The longer of the two channels decides how much is written; the shorter one was padded
      // with zeros up to n above.
      w += WriteEdit(inFile, main.Get(), channels, std::max(k + b, a), w);
      p += a;
      c += k;
      q += b;
      progress.Update(step);
    }
    *outFrames = w;
    return noErr;
  });
}

SInt16 CAudioFileProcessor::DoOneChannelInsert(CAudioFile*, CAudioFile*, UInt32, UInt16, UInt32* outFrames) {
  if (outFrames != nullptr) *outFrames = 0;
  return noErr;
}
