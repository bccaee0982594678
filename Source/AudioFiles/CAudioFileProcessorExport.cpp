// Export of a selection and of a region list into another file, and the assembly of a stereo file from a
// left and a right file.
#include <algorithm>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::kNilResult;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadExactly;
using tph::audiofiles::ReadUpTo;
using tph::audiofiles::RunOperation;
using tph::audiofiles::SetFrameCount;
using tph::audiofiles::WriteFrames;

namespace {

constexpr UInt32 kRegionExportReserve = 10485760;  // bytes kept free beyond the regions
constexpr SInt32 kRedBookWarningList = 12003;
constexpr SInt32 kRedBookWarningItem = 3;
constexpr SInt32 kDialogButtonsList = 1002;
constexpr SInt16 kAnswerCancel = 2;
constexpr SInt16 kAnswerSkip = 3;

// The span [start, end) of the source exported from a destination position, counting the frames that
// reached the destination in ioWritten whatever happens; a failure is thrown.
struct ExportSpan {
  // The operation on whose behalf the span runs; it supplies the buffers and the progress display
  // and must outlive this object.
  CAudioFileProcessor& engine;
  CAudioFile* source;
  CAudioFile* destination;
  // Zero writes straight into the destination, another value into its pending edit.
  UInt8 writeFlag;
  UInt8 mix;
  UInt8 dither;

  // Writing starts at inPosition plus the count already in ioWritten, so a caller that moves
  // inPosition on must also reset the count, or the frames are counted twice. An end at or before
  // the start makes the length 0.
  void Run(UInt32 inStart, UInt32 inEnd, UInt16 inChannelCode, UInt32 inPosition, bool inProgress,
           UInt32* ioWritten) {
    const UInt32 cs = source->GetNumOfChannels();
    const UInt32 cd = destination->GetNumOfChannels();
    if (cs == 0 || cd == 0) Throw_(kResultBadValue);
    // Channel code 1 into a mono file exports the right channel, which a mono source does not have.
    UInt32 offset = 0;
    if (inChannelCode == 1 && cd == 1) {
      if (cs == 1) Throw_(kResultBadValue);
      // The writer is given the buffer array from its second entry on, so its one channel is the
      // right one.
      offset = 1;
    }
    // The buffers must hold the wider of the two files, because the mix works in place. The block
    // shrinks as the channels grow, which keeps the samples held at one time within kBlockSamples.
    const UInt32 channels = std::max(cs, cd);
    const UInt32 block = CAudioFileProcessor::kBlockSamples / channels;
    const UInt32 length = inEnd > inStart ? inEnd - inStart : 0;
    float** array = nullptr;
    UInt32 full = 0, last = 0;
    ThrowIfOSErr_(engine.PrepareProcessorPrms(channels, length, block, &array, &full, &last));
    BufferArray buffers;
    buffers.Adopt(array, channels);
    ProgressScope progress(engine);
    if (inProgress) progress.Begin(full, 12, 6, 1);
    const bool normalize = CNumericalUtilities::GetMixUseNormalization() != 0;
    UInt32 readAt = inStart;
    for (UInt32 i = 0; i <= full; ++i) {
      const UInt32 frames = i < full ? block : last;
      if (frames == 0) break;
      ReadExactly(source, buffers.Get(), UInt16(cs), frames, readAt);
      if (mix && cs != cd)
        ThrowIfOSErr_(CNumericalUtilities::MixBufferArray(buffers.Get(), buffers.Get(), frames, cs, cd, 2, normalize));
      WriteFrames(destination, buffers.Get() + offset, UInt16(cd), frames, inPosition + *ioWritten, writeFlag, dither,
                  ioWritten);
      readAt += frames;
      // The shorter last block has no update of its own, since the display was begun with the
      // number of full blocks.
      if (inProgress && i < full) progress.Update(i);
    }
  }
};

}  // namespace

// Writes at a position the caller chooses and leaves the destination's frame count alone; the
// overload below starts at 0 and sets the count itself. The caller gets the number of frames
// written here, not the end position.
SInt16 CAudioFileProcessor::DoExport(CAudioFile* inSource, CAudioSelection* inSelection, CAudioFile* inDestination,
                                     UInt32* outFrames, UInt8 inWriteFlag, UInt8 inMix, UInt32 inDestinationPosition,
                                     UInt8 inShowProgress, UInt8 inDither) {
  return RunOperation("CAudioFileProcessor::DoExport failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inSelection);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    UInt32 written = 0;
    ExportSpan{*this, inSource, inDestination, inWriteFlag, inMix, inDither}.Run(
        inSelection->GetStart(), inSelection->GetEnd(), inSelection->GetChannel(), inDestinationPosition,
        inShowProgress != 0, &written);
    *outFrames = written;
    return noErr;
  });
}

SInt16 CAudioFileProcessor::DoExport(CAudioFile* inSource, CAudioSelection* inSelection, CAudioFile* inDestination,
                                     UInt32* outFrames, UInt8 inWriteFlag, UInt8 inMix, UInt8 inDither) {
  // Kept outside the operation so that the count of frames already written survives a failure and
  // can go into the header.
  UInt32 written = 0;
  const SInt16 err = RunOperation("CAudioFileProcessor::DoExport failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inSelection);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    ExportSpan{*this, inSource, inDestination, inWriteFlag, inMix, inDither}.Run(
        inSelection->GetStart(), inSelection->GetEnd(), inSelection->GetChannel(), 0, true, &written);
    *outFrames = written;
    return noErr;
  });
  // The destination's header tells what it holds, also after a failure.
  if (inDestination != nullptr) {
    // A failed header update is reported but does not change the result, which stays that of the
    // export.
    const SInt16 set = SetFrameCount(inDestination, written);
    if (set != noErr) DoErrorDebug("CAudioFileProcessor::DoExport failed", set);
  }
  return err;
}

// Writes the regions one after another in play order and notes in a chunk where each one landed:
// regions of 1000 and 500 frames end up at 0 to 1000 and 1000 to 1500. The count returned is set
// only when both the export and the saving of header and chunk succeed; otherwise it stays 0.
SInt16 CAudioFileProcessor::DoExportRegionList(CAudioFile* inSource, CRegionManager* inRegions,
                                               CAudioFile* inDestination, UInt32* outFrames, UInt8 inWriteFlag,
                                               UInt8 inMix, UInt8 inDither) {
  if (outFrames == nullptr) return kResultBadValue;
  *outFrames = 0;
  CAppSpecificChunk chunk(1);
  UInt32 position = 0;  // the end of the regions written
  UInt32 partial = 0;   // frames of a region whose export failed
  // Separates the failures that come before writing, such as a nil file or a full disk, from the
  // later ones. Until it is set, the destination's header and chunk are left untouched.
  bool began = false;
  ProgressScope progress(*this);
  const SInt16 err = RunOperation("CAudioFileProcessor::DoExportRegionList failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inRegions);
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    const UInt32 count = inRegions->GetNumOfRegions();
    if (count == 0) return noErr;
    // The regions must fit on the destination's volume, with room to spare.
    FSSpec spec;
    ThrowIfOSErr_(inDestination->GetSpecifier(spec));
    // For example, 1000000 frames of two channels at 2 bytes need 4000000 bytes, so with the
    // reserve more than 14485760 must be free. If the free space cannot be found out, the export
    // goes ahead without this check.
    const UInt64 bytes = inRegions->GetAudioRegionsTotLength() * inDestination->GetNumOfBytesPerSample() *
                         inDestination->GetNumOfChannels();
    UInt64 freeBytes = 0;
    if (CFileUtilities::GetDiskSpace(spec.vRefNum, &freeBytes, nullptr) == noErr &&
        bytes + kRegionExportReserve >= freeBytes)
      Throw_(dskFulErr);
    progress.Begin(count, 12, 31, 1, 1);
    CResourceUtilities::SetWatchCursor();
    began = true;
    const UInt32 frames = inSource->GetNumOfFrames();
    ExportSpan span{*this, inSource, inDestination, inWriteFlag, inMix, inDither};
    for (UInt32 order = 1; order <= count; ++order) {
      // Play order counts from 1. An order without a region is passed over and leaves no entry in
      // the chunk.
      CAudioRegion* region = inRegions->GetAudioRegionByPlayOrder(order);
      if (region == nullptr) continue;
      // A region may reach beyond the source, so both ends are limited to the source's length
      // before anything is read.
      UInt32 start = std::min(region->GetRegionStart(), frames);
      UInt32 end = std::min(region->GetRegionEnd(), frames);
      if (gMakeRedBookCompatible) {
        // Both ends go down to a sector boundary. If a sector is 588 frames, a region from 1000 to
        // 2000 becomes 588 to 1764, so it can start before its own start, and its length can
        // change.
        start = start / kRedBookSectorFrames * kRedBookSectorFrames;
        end = end / kRedBookSectorFrames * kRedBookSectorFrames;
        // Tested after the rounding, which can make a region too short. The sum is made in 64 bits
        // because a start near the 32-bit limit would wrap around and pass the test.
        if (UInt64(end) < UInt64(start) + kRedBookMinTrackLen) {
          Str255 labels[3];
          for (SInt16 i = 0; i < 3; ++i) CResourceUtilities::GetStringByID(kDialogButtonsList, 4 + i, labels[i]);
          const SInt16 answer = CAppError::DoWarningConfirmByID(kRedBookWarningList, kRedBookWarningItem, 0, labels[0],
                                                                labels[1], labels[2]);
          // Cancelling leaves the loop as an error, but the regions written so far stay: the code
          // after the loop still records them in the header and the chunk.
          if (answer == kAnswerCancel) Throw_(userCanceledErr);
          // An answer other than cancel or skip exports the region although it is too short.
          if (answer == kAnswerSkip) {
            progress.Update(order);
            continue;
          }
        }
      }
      // Code 2 takes all channels. Progress is off inside the span because this loop counts
      // regions. A region left empty by the limits or the rounding writes nothing but still gets
      // its chunk entry, with equal start and end.
      if (end > start) span.Run(start, end, 2, position, false, &partial);
      // The region where it lies in the destination (the chunk copies its name).
      ThrowIfOSErr_(chunk.AddRegionData(
          AudioRegionParams{region->GetRegionID(), position, position + partial, region->GetRegionName(), region}));
      // Advanced only after the region is in the chunk. If adding it fails, its frames are still
      // in partial, and the header count below includes them.
      position += partial;
      partial = 0;
      progress.Update(order);
    }
    return noErr;
  });
  // However it ended once writing began, the destination's header tells what it holds (the frames of a
  // region cut short too, so that nothing lies after the samples) and its chunk the regions written.
  if (began) {
    SInt16 saved = SetFrameCount(inDestination, position + partial);
    // The chunk is saved only once the frame count is set, and the first failure in this series
    // stops the rest.
    if (saved == noErr) saved = inDestination->SaveAppChunk(&chunk);
    // Only some formats carry audio-CD information (2394 from the others).
    if (saved == noErr) {
      saved = inDestination->SaveAdaptecCDInfo(&chunk);
      if (saved == kResultNotImplemented) saved = noErr;
    }
    if (saved != noErr) DoErrorDebug("CAudioFileProcessor::DoExportRegionList failed", saved);
    // An error of the export itself has priority over one from saving; the latter is returned only
    // when the export went well.
    if (err == noErr && saved != noErr) return saved;
    if (err == noErr) *outFrames = position;
  }
  return err;
}

// Joins channel 0 of the first file and the last channel of the second into two channels.
// inSources must hold two entries, left before right. The shorter file is continued with silence,
// so the result is as long as the longer one.
SInt16 CAudioFileProcessor::DoLRToStereo(CAudioFile** inSources, CAudioFile* inDestination, UInt32* outFrames,
                                         UInt8 inWriteFlag) {
  UInt32 writeAt = 0;
  ProgressScope progress(*this);
  BufferArray out, right;
  const SInt16 err = RunOperation("CAudioFileProcessor::DoLRToStereo failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(outFrames);
    ThrowIfNil_(inSources);
    ThrowIfNil_(inDestination);
    *outFrames = 0;
    CAudioFile* left = inSources[0];
    CAudioFile* rightFile = inSources[1];
    ThrowIfNil_(left);
    ThrowIfNil_(rightFile);
    const UInt32 cl = left->GetNumOfChannels();
    const UInt32 cr = rightFile->GetNumOfChannels();
    if (cl == 0 || cr == 0 || inDestination->GetNumOfChannels() != 2) return kResultBadValue;
    const UInt32 total = std::max(left->GetNumOfFrames(), rightFile->GetNumOfFrames());
    constexpr UInt32 kBlock = 6144;
    float** array = nullptr;
    UInt32 full = 0, last = 0;
    ThrowIfOSErr_(PrepareProcessorPrms(2, total, kBlock, &array, &full, &last));
    out.Adopt(array, 2);
    // Same total and block size as the call before, so full and last come out the same; the second
    // call is there for the buffers, as the right file may have a different number of channels.
    ThrowIfOSErr_(PrepareProcessorPrms(cr, total, kBlock, &array, &full, &last));
    right.Adopt(array, cr);
    progress.Begin(full, 13, 6, 1);
    UInt32 leftAt = 0, rightAt = 0;
    for (UInt32 i = 0; i <= full; ++i) {
      const UInt32 frames = i < full ? kBlock : last;
      if (frames == 0) break;
      // At most two channels are read, because out has only two buffers. What a stereo left file
      // puts into out[1] is overwritten below.
      const UInt32 a = ReadUpTo(left, out.Get(), UInt16(std::min<UInt32>(cl, 2)), frames, leftAt);
      const UInt32 b = ReadUpTo(rightFile, right.Get(), UInt16(cr), frames, rightAt);
      // The only channel of a mono file, the second one of a stereo file.
      const float* rightChannel = right[cr - 1];
      const UInt32 n = std::min(a, b);
      const UInt32 m = std::max(a, b);
      std::copy(rightChannel, rightChannel + n, out[1]);
      // With 10000 frames on the left and 7000 on the right, the second block asks for 3856 and
      // gets 3856 and 856. The right channel is then zeroed from 856 to 3856, which also removes
      // what the left file or the previous block left there.
      if (a < b) {
        std::fill(out[0] + a, out[0] + b, 0.0f);
        std::copy(rightChannel + a, rightChannel + b, out[1] + a);
      } else if (b < a) {
        std::fill(out[1] + b, out[1] + a, 0.0f);
      }
      if (m > 0) WriteFrames(inDestination, out.Get(), 2, m, writeAt, inWriteFlag, 0, &writeAt);
      leftAt += a;
      rightAt += b;
      if (i < full) progress.Update(i);
    }
    *outFrames = writeAt;
    return noErr;
  });
  // Written directly, the destination counts the joined frames once the join is whole; after a failure it
  // keeps its length. Written into the pending edit, the commit gives the length.
  if (err == noErr && inWriteFlag == 0) {
    const SInt16 set = SetFrameCount(inDestination, writeAt);
    // outFrames cannot be nil here, since a nil one would have made the join fail. The count is
    // taken back to 0 because the header does not tell of the joined frames.
    if (set != noErr) {
      DoErrorDebug("CAudioFileProcessor::DoLRToStereo failed", set);
      *outFrames = 0;
      return set;
    }
  }
  return err;
}
