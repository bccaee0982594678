// The offline processing engine: it applies one operation (an export, a one-channel edit, a level change,
// a resampling, an effect run...) to audio files block by block, reading the sources and writing the
// result into the destination from position 0 upwards; putting it in place is the caller's business.
// Every audio-file handle owns one; the PlayList and the Batch Processor own one each. It keeps no state
// between operations and reports progress through its CProgressBarUser base (string list 6009).
//
// DoProcess is the one entry: it dispatches an operation code of 7 to 33 to the virtual operations below,
// reading the operation record (the edit parameters and the files). This class carries the dispatch, the
// shared block loop and the operations that only move, measure and scale audio (exports, stereo assembly,
// one-channel cut and replace, peak statistics, the level, polarity and channel operations); the
// operations that need the DSP library or the effects answer -1 here, as unknown codes do, and come
// from the engine the effects install (tph::SetAudioFileProcessorMaker), a subclass that overrides them.
//
// Conventions: source = the first entry of the sources, destination = the first destination; audio is
// read into per-channel 32-bit floats with ReadSync and written with SaveSync, whose edit flag is the
// write flag (1: into the destination's pending edit); blocks hold 12288 samples across the channels
// unless an operation says otherwise. Every operation sets its out-count to the frames it wrote (0 on a
// failure), frees its buffers, ends its progress and answers 0 or the failure's code: -9379 source and
// destination of different channel counts, -9380 a short read, -9381 an empty selection, -9378 a
// silent selection to normalize, -128 the user cancelled, 2397 a bad value (a channel code naming a missing channel, before anything is allocated),
// "nilP" a missing file, selection, record or out-count, "asrt" a refused request, or the file's code.
//
// Main thread, synchronously; the progress window's cancel is looked at between blocks.
#pragma once

#include <functional>

#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CProgressBarUser.h"
#include "System/MacTypes.h"

class CAFProcessorOpPrms;
class CAudioSelection;
class CEditParameters;
class CRegionManager;

// Red Book compatibility of the region export: regions start and end on audio-CD sectors (588 frames)
// and shorter ones than 4 seconds at 44100 Hz are warned about. On by default.
extern bool gMakeRedBookCompatible;
inline constexpr UInt32 kRedBookMinTrackLen = 176400;
inline constexpr UInt32 kRedBookSectorFrames = 588;

class CAudioFileProcessor : public CProgressBarUser {
public:
  // Samples across the channels of one block.
  static constexpr UInt32 kBlockSamples = 12288;
  // The engine's own codes.
  enum : SInt16 {
    kUnknownOperation = -1,      // an operation code outside the table, or an operation not provided
    // Source and destination of different channel counts (the value effects answer for too many channels).
    kChannelsMismatchErr = kResultEffectTooManyChannels,
    kSilentSelectionErr = -9378,   // normalizing a selection whose peak is 0
    kShortReadErr = -9380,         // a read delivered fewer frames than asked
    kEmptySelectionErr = -9381     // nothing to process
  };

  CAudioFileProcessor();
  ~CAudioFileProcessor() override;

  // Sets the out-count to 0 (none: "nilP"), runs the operation of the code with the record and answers
  // its result; after an operation that ran, the edit parameters' mScalePositions tells whether positions
  // inside the span are to be scaled (1 after 15, 16, 20 with 34 or 37, 22, 23, 24 and 27). Codes 28 and
  // 29 then set the selection's end to the source's frame count. A failure leaves the out-count 0, but
  // for a band-limited resample stopped by a read error (the frames it wrote).
  SInt16 DoProcess(SInt32 inCode, CAFProcessorOpPrms* inPrms, UInt32* outFrames);

  // --- The operations, in slot order ---
  // The peak (with its sign and absolute frame), RMS and clipped samples of a selection (channel code 0
  // or 1 that channel, 2 every channel). 2397 for an empty selection, the record untouched.
  virtual SInt16 GetAudioFilePeakStatistic(CAudioFile* inFile, CAudioSelection* inSelection,
                                           CAudioFile::PeakStatistics* outStatistics);
  // Channel-count zeroed buffers of frames-per-block floats, the full-block count and the last block's
  // frames for total frames: -9381 for 0 frames and 2397 for 0 channels (nothing allocated). The caller
  // frees the array with CUtilities::DisposeBufferArray.
  virtual SInt16 PrepareProcessorPrms(UInt32 inChannels, UInt32 inTotalFrames, UInt32 inFramesPerBlock,
                                      float*** outBuffers, UInt32* outFullBlocks, UInt32* outLastFrames);
  // Joins processed material written to the destination (written frames so far) back onto the source
  // at its position end: the destination ends with expected frames, the last cross-fade frames fading
  // from the processed material into the source, the rest copied from the source. 2397 when end is below
  // the cross-fade or the cross-fade cannot reach the expected length.
  virtual SInt16 ApplyOutXFade(CAudioFile* inSource, CAudioFile* inDestination, UInt32 inWritten, UInt32 inSourceEnd,
                               UInt32 inXFade, UInt32 inExpected, UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoDevelopment(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                               UInt32* outFrames, UInt8 inWriteFlag);
  // Direction 0 fades in, 1 out.
  virtual SInt16 DoFade(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                        UInt32* outFrames, SInt16 inDirection, UInt8 inWriteFlag);
  virtual SInt16 DoApplyGain(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                             UInt32* outFrames, float inGain, UInt8 inWriteFlag);
  virtual SInt16 DoNormalize(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                             UInt32* outFrames, UInt8 inWriteFlag, float inTarget);
  virtual SInt16 DoDCSuppression(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                 UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoInvert(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                          UInt32* outFrames, UInt8 inWriteFlag);
  // The selection converted to the destination's channels at a destination position: without mixing the
  // destination takes the first of its channels (channel code 1 into a mono file: the right channel; a
  // mono source with channel code 1 into a mono file is 2397), with mixing the channels are mixed
  // (normalised by the core's setting).
  virtual SInt16 DoExport(CAudioFile* inSource, CAudioSelection* inSelection, CAudioFile* inDestination,
                          UInt32* outFrames, UInt8 inWriteFlag, UInt8 inMix, UInt32 inDestinationPosition,
                          UInt8 inShowProgress, UInt8 inDither);
  // The long form at position 0 with progress; the destination's frame count becomes the frames written,
  // also after a failure.
  virtual SInt16 DoExport(CAudioFile* inSource, CAudioSelection* inSelection, CAudioFile* inDestination,
                          UInt32* outFrames, UInt8 inWriteFlag, UInt8 inMix, UInt8 inDither);
  // Every region in play order, one after the other, into the destination, each recorded in the
  // destination's application chunk where it lies there. -34 before anything is written when the
  // destination's volume cannot hold them with 10 MB to spare; -128 when the user cancels (at the Red
  // Book warning or in the progress window). However it ends once writing began, the destination's frame
  // count covers every frame written and its chunk the regions written.
  virtual SInt16 DoExportRegionList(CAudioFile* inSource, CRegionManager* inRegions, CAudioFile* inDestination,
                                    UInt32* outFrames, UInt8 inWriteFlag, UInt8 inMix, UInt8 inDither);
  // A stereo destination from a left file and a right file (its last channel), as long as the longer;
  // the shorter side silent after its end. Written directly (write flag 0), the destination's frame count
  // becomes the frames written once the join is whole and stays as it was after a failure; into the
  // pending edit (1), the edit's commit gives the length.
  virtual SInt16 DoLRToStereo(CAudioFile** inSources, CAudioFile* inDestination, UInt32* outFrames,
                              UInt8 inWriteFlag);
  virtual SInt16 DoSwapLRChannels(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                  UInt32* outFrames, UInt8 inWriteFlag);
  // Direction 0 copies the left channel onto the right one, 1 the right onto the left.
  virtual SInt16 DoCopyOnOtherChannel(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                      SInt32 inDirection, UInt32* outFrames, UInt8 inWriteFlag);
  // In place, into the file's pending edit from 0, for the commit from the selection's start to the end
  // of the file: channel code 0 or 1 of a file of several channels cuts that channel (the rest of it
  // moves up, its end silent, the other channel unchanged); otherwise whole frames are cut (the frames
  // after the selection are written). "asrt" for a selection beyond the end of the file.
  virtual SInt16 DoCut(CAudioFile* inFile, CAudioSelection* inSelection, UInt32* outFrames);
  // In place, into the file's pending edit from 0, for the commit from the selection's start to the end
  // of the file: the clip (a stereo clip as the mean of its channels) in place of the selection of
  // channel 0 or 1, the rest of that channel following it; the file grows when the clip is longer and the
  // other channel is silent beyond the old end; a shorter clip leaves the channel's end silent. 2394 for
  // a mono file or channel code 2; "asrt" for a selection beyond the end of the file.
  virtual SInt16 DoOneChannelReplace(CAudioFile* inFile, CAudioSelection* inSelection, CAudioFile* inClip,
                                     UInt32* outFrames);
  // Does nothing: the insert is a replace of an empty selection. 0.
  virtual SInt16 DoOneChannelInsert(CAudioFile* inFile, CAudioFile* inClip, UInt32 inPosition, UInt16 inChannel,
                                    UInt32* outFrames);
  virtual SInt16 DoProcessEffx2(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoProcessEffx(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                               UInt32* outFrames, UInt8 inWriteFlag, UInt8 inPreserveChannels);
  virtual SInt16 DoTimeStretching(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                  UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoReverse(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                           UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoReverseAllChannels(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                      UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoReverseSingleChannel(CAudioFile* inSource, CAudioFile* inDestination,
                                        CAudioSelection* inSelection, UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoTStretchWPSOLA(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                  UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoMultiTStretchWPSOLA(CAudioFile** inSources, UInt32 inCount, CEditParameters* inPrms,
                                       UInt32* outFrames);
  virtual SInt16 DoLinearResample(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                  UInt32* outFrames, float inNewRate, UInt8 inWriteFlag);
  virtual SInt16 DoResample(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                            UInt32* outFrames, float inNewRate, float inAttenuation, float inTransitionWidth,
                            UInt8 inWriteFlag);
  virtual SInt16 DoXFadeLoop(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                             UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoMultiAudioFileEffx(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                      UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoXPaste(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                          UInt32* outFrames, UInt8 inWriteFlag);
  virtual SInt16 DoAlgorithmInPlace(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                    UInt32* outFrames, UInt8 inWriteFlag);

protected:
  // What the shared block loop does to each block, in place: buffers of the source's channels, frames
  // read, the selection's channel code (0 the first buffer, 1 the second, 2 all). A non-zero result ends
  // the loop with it.
  using BlockTransform = std::function<SInt16(float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt16 inChannelCode)>;
  // The loop of the selection operations: -9379 for different channel counts and 2397 for a channel code
  // naming a missing channel (before allocating); blocks of 12288 / C frames read at the selection from
  // its start, transformed, written at the destination from 0 with the write flag; progress with the
  // items after each full block (a cancel ends it with -128); a short read ends it with -9380.
  SInt16 ProcessSelectionBlocks(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                                UInt32* outFrames, UInt8 inWriteFlag, SInt16 inTitleItem, SInt16 inTextItem,
                                UInt8 inAbortable, const BlockTransform& inTransform);
};

namespace tph {

// How handles make their engine. The effects install the full engine's maker at start-up; until then
// (and after null is installed) a handle's engine is a plain CAudioFileProcessor.
using AudioFileProcessorMaker = CAudioFileProcessor* (*)();
// Returns the previous maker.
AudioFileProcessorMaker SetAudioFileProcessorMaker(AudioFileProcessorMaker inMaker);
// A new engine from the installed maker; null when it cannot be made.
CAudioFileProcessor* MakeAudioFileProcessor();

}  // namespace tph
