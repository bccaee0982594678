// The full engine's operations that build new material out of pieces of files and let an effect
// cross-fade the pieces where they meet: the loop repeated with its end cross-faded into the audio
// before its start, and the paste with a cross-fade at each end.
#include <algorithm>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Hosting/CAudioEffect.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadExactly;
using tph::audiofiles::ReadUpTo;
using tph::audiofiles::RunOperation;
using tph::audiofiles::WriteFrames;

namespace {

// Progress items of string list 6009.
enum : SInt16 { kProgressTextProcessing = 6, kProgressTitleXFadeLoop = 19, kProgressTitleXPaste = 20 };

// The source's channel count, the destination's the same (-9379 otherwise), at most 2 (2397).
UInt32 PieceChannels(CAudioFile* inSource, CAudioFile* inDestination) {
  const UInt32 channels = inSource->GetNumOfChannels();
  if (channels != inDestination->GetNumOfChannels()) Throw_(CAudioFileProcessor::kChannelsMismatchErr);
  if (channels == 0) Throw_(err_AssertFailed);
  if (channels > 2) Throw_(kResultBadValue);
  return channels;
}

void TurnOn(CAudioIOProcessor& inProcessor) {
  if (inProcessor.IsAudioGeneratorOn()) return;
  UInt8 on = 1;
  inProcessor.DoCommand(kAudioGenCmd_TurnOn, &on);
}

// Frames read where a short read is no failure (the frames beyond are silence).
void ReadOrSilence(CAudioFile* inFile, float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inPosition) {
  for (UInt32 c = 0; c < inChannels; ++c) std::fill_n(ioBuffers[c], inFrames, 0.0f);
  ReadUpTo(inFile, ioBuffers, UInt16(inChannels), inFrames, inPosition);
}

// The pieces of an operation: blocks of B frames written one after the other from the destination's
// frame 0, the progress counting the full blocks over every piece.
class PieceWriter {
public:
  PieceWriter(ProgressScope& inProgress, CAudioFile* inDestination, UInt32 inChannels, UInt32 inBlock,
              UInt8 inWriteFlag)
      : mProgress(inProgress), mDestination(inDestination), mChannels(inChannels), mBlock(inBlock),
        mWriteFlag(inWriteFlag) {}

  // inFrames frames in blocks: the step fills the output of a block (frames, frames into the piece).
  template <typename Step>
  void Piece(UInt32 inFrames, float** inOutput, Step inStep) {
    for (UInt32 done = 0; done < inFrames;) {
      const UInt32 frames = std::min(mBlock, inFrames - done);
      inStep(frames, done);
      WriteFrames(mDestination, inOutput, UInt16(mChannels), frames, mWritten, mWriteFlag, 0, &mWritten);
      done += frames;
      if (frames == mBlock) mProgress.Update(mFull++);
    }
  }
  UInt32 Written() const { return mWritten; }

private:
  ProgressScope& mProgress;
  CAudioFile* mDestination;
  UInt32 mChannels;
  UInt32 mBlock;
  UInt8 mWriteFlag;
  UInt32 mWritten = 0;
  UInt32 mFull = 0;
};

// The effect's block: the input groups into the channels of the output, every frame delivered (a block
// the effect gives short would break the joint: 2405).
void CrossFade(CAudioEffect& inEffect, UInt32 inPosition, float** inInput, float** outOutput, UInt32 inChannels,
               UInt32 inFrames, float inSampleRate) {
  UInt32 delivered = 0;
  ThrowIfOSErr_(inEffect.ProcessAudioBuffersSync(inPosition, inInput, outOutput, UInt16(inChannels), inFrames, inFrames,
                                                 &delivered, 0, inSampleRate));
  if (delivered < inFrames) Throw_(kResultFewerFrames);
}

}  // namespace

SInt16 CDSPAudioFileProcessor::DoXFadeLoop(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                           UInt32* outFrames, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  return RunOperation("CDSPAudioFileProcessor::DoXFadeLoop failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    auto* prms = dynamic_cast<CEPrmsFaderEffx*>(inPrms);
    ThrowIfNil_(prms);
    ThrowIfNil_(prms->mAudioSelection);
    ThrowIfNil_(prms->mEffect);
    const UInt32 channels = PieceChannels(inSource, inDestination);
    const UInt32 s = prms->mAudioSelection->GetStart(), t = prms->mAudioSelection->GetEnd();
    const UInt32 x = prms->mXFadeLength, n = prms->mNumOfCycles, block = prms->mBufferLength;
    const UInt32 frames = inSource->GetNumOfFrames();
    if (t < s || frames < t || s < x) Throw_(err_AssertFailed);
    const UInt32 loop = t - s;
    if (x > loop) Throw_(err_AssertFailed);
    // nothing to repeat: nothing read, nothing written, and the caller's edit is to be dropped
    if (loop == 0 || n == 0) return kResultUnchanged;
    if (block == 0) Throw_(kResultBadValue);
    if (UInt64(n + 1) * loop > UInt64(0xFFFFFFFFu)) Throw_(kResultBadValue);
    CAudioEffect& effect = *prms->mEffect;
    input.Allocate(2 * channels, block);
    output.Allocate(channels, block);
    TurnOn(effect);
    const float sampleRate = inSource->GetSamplingFreq();
    progress.Begin(UInt32(UInt64(n + 1) * loop / block), kProgressTitleXFadeLoop, kProgressTextProcessing, 1);
    PieceWriter writer(progress, inDestination, channels, block, inWriteFlag);
    float** earlier = input.Get() + channels;
    // The loop's frames from a position unchanged.
    const auto copy = [&](UInt32 inFrom, UInt32 inLength) {
      writer.Piece(inLength, input.Get(), [&](UInt32 inBlock, UInt32 inDone) {
        ReadExactly(inSource, input.Get(), UInt16(channels), inBlock, inFrom + inDone);
      });
    };
    for (UInt32 cycle = 0; cycle < n; ++cycle) {
      copy(s, loop - x);
      // The loop's last x frames cross-faded with the x frames before its start.
      const UInt32 from = s + (loop - x);
      writer.Piece(x, output.Get(), [&](UInt32 inBlock, UInt32 inDone) {
        ReadOrSilence(inSource, input.Get(), channels, inBlock, from + inDone);
        ReadExactly(inSource, earlier, UInt16(channels), inBlock, from + inDone - loop);
        CrossFade(effect, from + inDone, input.Get(), output.Get(), channels, inBlock, sampleRate);
      });
    }
    copy(s, loop);
    *outFrames = writer.Written();
    return noErr;
  });
}

SInt16 CDSPAudioFileProcessor::DoXPaste(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                        UInt32* outFrames, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  return RunOperation("CDSPAudioFileProcessor::DoXPaste failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    const UInt32 channels = PieceChannels(inSource, inDestination);
    auto* prms = dynamic_cast<CEPrmsMultiAudioFileEffx*>(inPrms);
    ThrowIfNil_(prms);
    ThrowIfNil_(prms->mAudioSelection);
    ThrowIfNil_(prms->mEffect);
    CAudioFile* pasted = prms->GetAudioFileAt(0);
    ThrowIfNil_(pasted);
    if (pasted->GetNumOfChannels() != channels) Throw_(kChannelsMismatchErr);
    auto* effect = dynamic_cast<CEfxXPaste*>(prms->mEffect);
    if (effect == nullptr) Throw_(kResultBadValue);
    const UInt32 s = prms->mAudioSelection->GetStart(), frames = inSource->GetNumOfFrames();
    const UInt32 fadeIn = effect->GetFadeInLength(), fadeOut = effect->GetFadeOutLength();
    const UInt32 length = pasted->GetNumOfFrames(), block = prms->mBufferLength;
    // the paste point inside the file, the existing audio each fade needs there, the fades within the paste
    if (s > frames || s < fadeOut || frames - s < fadeIn || UInt64(fadeIn) + fadeOut > length)
      Throw_(kResultBadValue);
    if (block == 0) Throw_(kResultBadValue);
    const UInt32 middle = length - (fadeIn + fadeOut);
    input.Allocate(3 * channels, block);
    output.Allocate(channels, block);
    TurnOn(*effect);
    const float sampleRate = inSource->GetSamplingFreq();
    progress.Begin(length / block, kProgressTitleXPaste, kProgressTextProcessing, 1);
    PieceWriter writer(progress, inDestination, channels, block, inWriteFlag);
    float** after = input.Get();
    float** paste = input.Get() + channels;
    float** before = input.Get() + 2 * channels;
    // One phase: the pasted audio from its position, the file's audio (group 0 or 2) from its own.
    const auto phase = [&](UInt32 inLength, UInt32 inPasteFrom, float** inFileGroup, UInt32 inFileFrom) {
      writer.Piece(inLength, output.Get(), [&](UInt32 inBlock, UInt32 inDone) {
        if (inFileGroup != nullptr) ReadOrSilence(inSource, inFileGroup, channels, inBlock, inFileFrom + inDone);
        ReadExactly(pasted, paste, UInt16(channels), inBlock, inPasteFrom + inDone);
        CrossFade(*effect, s + inPasteFrom + inDone, input.Get(), output.Get(), channels, inBlock, sampleRate);
      });
    };
    // The fade-in pairs the paste's start with the audio after the paste point; the middle is the paste
    // alone; the fade-out pairs the paste's end with the audio before the paste point.
    phase(fadeIn, 0, after, s);
    for (UInt32 c = 0; c < 3 * channels; ++c) std::fill_n(input[c], block, 0.0f);
    phase(middle, fadeIn, nullptr, 0);
    phase(fadeOut, fadeIn + middle, before, s - fadeOut);
    *outFrames = writer.Written();
    return noErr;
  });
}
