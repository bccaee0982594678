// The full engine's effect runs: an effect over the selection with its latency compensated, its length
// change joined by a cross-fade and one channel of a stereo file processed beside the other; the plain
// effect run; an effect over the selection and further files; an in-place algorithm over the selection.
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Progress/CProgressBarImp.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Effects/DSP/CEfxDelay.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Signal/CAlgorithmInPlace.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadUpTo;
using tph::audiofiles::RunOperation;
using tph::audiofiles::WriteFrames;

namespace {

// Progress items of string list 6009.
enum : SInt16 {
  kProgressTextProcessing = 6,
  kProgressTitleEffect2 = 14,
  kProgressTitleEffect = 15,
  kProgressTitlePreRoll = 36,
  kProgressTitleTail = 37
};

// The progress window's title and text as items (text 0: none).
void SetProgressItems(CProgressBarUser& inUser, SInt16 inTitle, SInt16 inText) {
  Str255 title{}, text{};
  CResourceUtilities::GetStringByID(kProgressStringList, inTitle, title);
  if (inText != 0) CResourceUtilities::GetStringByID(kProgressStringList, inText, text);
  inUser.ProgressSetText(title, text);
}

// Reads frames that all lie inside the selection: the read's own failure, or -9380 for fewer frames.
void ReadInside(CAudioFile* inFile, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inPosition) {
  UInt32 read = 0;
  const SInt16 err = inFile->ReadSync(ioBuffers, inChannels, inFrames, &read, inPosition, 0, 1);
  if (err != noErr && err != eofErr) Throw_(err);
  if (read < inFrames) Throw_(CAudioFileProcessor::kShortReadErr);
}

void Zero(const BufferArray& ioBuffers, UInt32 inChannels, UInt32 inFrames) {
  for (UInt32 c = 0; c < inChannels; ++c) std::fill_n(ioBuffers[c], inFrames, 0.0f);
}

// Turns the processor on when it is off.
void TurnOn(CAudioIOProcessor& inProcessor) {
  if (inProcessor.IsAudioGeneratorOn()) return;
  UInt8 on = 1;
  inProcessor.DoCommand(kAudioGenCmd_TurnOn, &on);
}

// A processor that lives beyond the run (an insert chain that plays in real time) is turned on for it
// and given back off when it was off; an effect made for the run stays on.
class OnForTheRun {
public:
  OnForTheRun(CAudioIOProcessor& inProcessor, bool inGiveBack)
      : mProcessor(inProcessor), mTurnOff(inGiveBack && !inProcessor.IsAudioGeneratorOn()) {
    TurnOn(inProcessor);
  }
  ~OnForTheRun() {
    if (!mTurnOff) return;
    UInt8 off = 0;
    mProcessor.DoCommand(kAudioGenCmd_TurnOn, &off);
  }
  OnForTheRun(const OnForTheRun&) = delete;
  OnForTheRun& operator=(const OnForTheRun&) = delete;

private:
  CAudioIOProcessor& mProcessor;
  const bool mTurnOff;
};

// An effect record; "nilP" for another record.
CEPrmsProcessEffx& ProcessRecord(CEditParameters* inPrms) {
  auto* prms = dynamic_cast<CEPrmsProcessEffx*>(inPrms);
  ThrowIfNil_(prms);
  return *prms;
}

// An effect record with its effect; "nilP" for another record or no effect.
CEPrmsProcessEffx& EffectRecord(CEditParameters* inPrms) {
  CEPrmsProcessEffx& prms = ProcessRecord(inPrms);
  ThrowIfNil_(prms.mEffect);
  return prms;
}

// 2397 for more than 2 channels.
void CheckTwoChannelsAtMost(CAudioFile* inSource, CAudioFile* inDestination) {
  if (inSource->GetNumOfChannels() > 2 || inDestination->GetNumOfChannels() > 2) Throw_(kResultBadValue);
}

// The frames the effect handed over, never more than the buffers hold.
UInt32 Delivered(UInt32 inDelivered, UInt32 inCapacity) { return std::min(inDelivered, inCapacity); }

// A reference-counted object released with the scope.
template <typename T>
struct Released {
  ~Released() {
    if (object != nullptr) object->Release(nullptr);
  }
  T* object = nullptr;
};

// The span of the runs without latency or length change: files of 1 or 2 channels ("asrt" for none, 2397
// for more), the selection, and input buffers of two channels of a block with the full blocks' count and
// the last block's frames ("nilP" for a missing file, selection or out-count, set to 0).
struct PlainSpan {
  PlainSpan(CAudioFileProcessor& inEngine, CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
            UInt32* outFrames, UInt32 inBlock, BufferArray& outInput)
      : block(inBlock) {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    ThrowIfNil_(inSelection);
    CheckTwoChannelsAtMost(inSource, inDestination);
    sourceChannels = inSource->GetNumOfChannels();
    channels = inDestination->GetNumOfChannels();
    if (sourceChannels == 0 || channels == 0) Throw_(err_AssertFailed);
    code = inSelection->GetChannel();
    start = inSelection->GetStart();
    length = inSelection->GetEnd() > start ? inSelection->GetSelectionLength() : 0;
    float** array = nullptr;
    ThrowIfOSErr_(inEngine.PrepareProcessorPrms(2, length, inBlock, &array, &full, &last));
    outInput.Adopt(array, 2);
  }
  // Reads each block into the input (a short read -9380), processes it into the output (the frames to
  // write) and writes them into the destination; progress after each full block. The frames written.
  template <typename Process>
  UInt32 Run(ProgressScope& ioProgress, CAudioFile* inSource, CAudioFile* inDestination, const BufferArray& ioInput,
             const BufferArray& inOutput, UInt8 inWriteFlag, Process inProcess) const {
    UInt32 position = start, written = 0;
    for (UInt32 k = 1; k <= full + 1; ++k) {
      const UInt32 frames = k <= full ? block : last;
      if (frames == 0) break;
      tph::audiofiles::ReadExactly(inSource, ioInput.Get(), UInt16(sourceChannels), frames, position);
      const UInt32 out = inProcess(frames, position);
      if (out > 0)
        WriteFrames(inDestination, inOutput.Get(), UInt16(channels), out, written, inWriteFlag, 0, &written);
      position += frames;
      if (k <= full) ioProgress.Update(k);
    }
    return written;
  }

  UInt32 block;
  UInt32 sourceChannels = 0, channels = 0;
  UInt16 code = 2;
  UInt32 start = 0, length = 0, full = 0, last = 0;
};

}  // namespace

SInt16 CDSPAudioFileProcessor::DoProcessEffx(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                             UInt32* outFrames, UInt8 inWriteFlag, UInt8 inPreserveChannels) {
  ProgressScope progress(*this);
  BufferArray input, output, dry;
  Released<CEfxDelay> delay;
  return RunOperation("CDSPAudioFileProcessor::DoProcessEffx failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    ThrowIfNil_(inPrms);
    CAudioSelection* selection = inPrms->mAudioSelection;
    ThrowIfNil_(selection);
    if (selection->GetEnd() < selection->GetStart()) Throw_(err_AssertFailed);
    const UInt32 sourceChannels = inSource->GetNumOfChannels(), channels = inDestination->GetNumOfChannels();
    if (sourceChannels == 0 || channels == 0) Throw_(err_AssertFailed);
    CheckTwoChannelsAtMost(inSource, inDestination);
    // What the run goes through: the record's effect, else its processor ("nilP" for neither).
    const CEPrmsProcessEffx& prms = ProcessRecord(inPrms);
    if (prms.mEffect == nullptr) ThrowIfNil_(prms.mProcessor);
    CAudioIOProcessor& effect = prms.mEffect != nullptr ? *prms.mEffect : *prms.mProcessor;
    // Only an effect takes the idle command between blocks.
    CAudioEffect* const idled = prms.mEffect;

    effect.DoCommand(kAudioProcCmd_ResetBeforeOffLine, nullptr);
    // An effect's ratio and the record's block make the input block; one that is not a count of frames
    // is refused before anything is made.
    const double ratio = effect.GetIORatio();
    const UInt32 latency = effect.GetIOLatency();
    const UInt32 outBlock = prms.mBufferLength;
    if (!std::isfinite(ratio) || !(ratio > 0.0) || outBlock == 0) Throw_(kResultBadValue);
    const double inBlockExact = double(outBlock) / ratio;
    if (!(inBlockExact < double(std::numeric_limits<SInt32>::max()))) Throw_(kResultBadValue);
    const UInt32 inBlock = ratio == 1.0 ? outBlock : UInt32(CNumericalUtilities::Round(inBlockExact));
    if (inBlock == 0) Throw_(kResultBadValue);
    // r x a count of frames, as a count.
    const auto scaled = [ratio](UInt32 inCount) -> UInt32 {
      const double v = ratio * double(inCount);
      return v <= 0.0 ? 0 : v >= 4294967295.0 ? std::numeric_limits<UInt32>::max() : UInt32(v);
    };
    const UInt32 start = selection->GetStart(), end = selection->GetEnd();
    const UInt32 length = end - start;
    const UInt32 expected = scaled(length);
    const UInt16 code = selection->GetChannel();
    const bool preserve = inPreserveChannels != 0;

    delay.object = new (std::nothrow) CEfxDelay;
    ThrowIfNil_(delay.object);
    const UInt32 capacity = std::max(outBlock, inBlock);
    // The main blocks are read and written as many at a time as 12288 samples hold, each still going
    // through the effect alone.
    const UInt32 perRead = std::max<UInt32>(1, kBlockSamples / std::max(sourceChannels, channels) / inBlock);
    const UInt32 inCapacity = std::max(capacity, perRead * inBlock);
    input.Allocate(2, inCapacity);
    dry.Allocate(2, inCapacity);
    output.Allocate(2, perRead * capacity);
    const float sampleRate = inSource->GetSamplingFreq();
    // One channel of a stereo file is processed alone, the other passed through beside it.
    const bool oneOfTwo = preserve && channels == 2 && sourceChannels == 2 && (code == 0 || code == 1);
    const UInt16 processed = UInt16(oneOfTwo ? 1 : channels);
    // The delay counts frames only: a file without a rate still gets one.
    const UInt32 delayRate = std::isfinite(sampleRate) && sampleRate >= 1.0f ? UInt32(sampleRate) : 1;
    ThrowIfOSErr_(delay.object->Initialize(delayRate, SInt32(std::min<UInt32>(latency, 0x7FFFFFFF))));
    const OnForTheRun on(effect, idled == nullptr);
    TurnOn(*delay.object);
    progress.Begin(length / inBlock, kProgressTitleEffect, kProgressTextProcessing, 1);

    enum class Phase { kPreRoll, kMain, kTail };
    UInt32 position = start;
    // One block at the read position through the dry path, the up-mix, the effect and the channel
    // restore, its input (and dry copy) that many frames into the buffers and its output after the
    // output frames given; the frames the effect delivered.
    const auto processBlock = [&](UInt32 inFrames, UInt32 inExpected, Phase inPhase, UInt32 inAt,
                                  UInt32 inOutAt) -> UInt32 {
      float* in[2] = {input[0] + inAt, input[1] + inAt};
      float* wet[2] = {output[0] + inOutAt, output[1] + inOutAt};
      float* held[2] = {dry[0] + inAt, dry[1] + inAt};
      if (preserve) {
        UInt32 delayed = 0;
        if (inPhase == Phase::kPreRoll)
          ThrowIfOSErr_(delay.object->ProcessAudioBuffersSync(position, in, nullptr, UInt16(sourceChannels), inFrames,
                                                              inFrames, &delayed, 0, sampleRate));
        else if (latency == 0)
          CNumericalUtilities::CopyBufferArray(in, held, sourceChannels, inFrames, false);
        else
          ThrowIfOSErr_(delay.object->ProcessAudioBuffersSync(position, in, held, UInt16(sourceChannels), inFrames,
                                                              inFrames, &delayed, 0, sampleRate));
      }
      if (inPhase != Phase::kTail && channels == 2) {
        if (sourceChannels == 1 || code == 0)
          std::copy_n(in[0], inFrames, in[1]);
        else if (code == 1)
          std::copy_n(in[1], inFrames, in[0]);
      }
      UInt32 delivered = 0;
      ThrowIfOSErr_(effect.ProcessAudioBuffersSync(position, in, wet, processed, inFrames, inExpected, &delivered, 0,
                                                   sampleRate));
      if (inPhase != Phase::kPreRoll && oneOfTwo) {
        if (code == 0) {
          std::copy_n(held[1], inFrames, wet[1]);
        } else {
          std::copy_n(wet[0], inFrames, wet[1]);
          std::copy_n(held[0], inFrames, wet[0]);
        }
      }
      if (idled != nullptr) idled->DoCommand(kAudioEffectCmd_Idle, nullptr);
      return Delivered(delivered, capacity);
    };
    UInt32 written = 0;
    const auto writeBlock = [&](UInt32 inFrames) {
      if (inFrames > 0)
        WriteFrames(inDestination, output.Get(), UInt16(channels), inFrames, written, inWriteFlag, 0, &written);
    };

    // The pre-roll: the effect's first latency frames of output are its answer to what came before the
    // selection, and are dropped; the dry path's delay fills meanwhile.
    const UInt32 fullLatencyBlocks = latency / outBlock, lastLatency = latency % outBlock;
    if (latency != 0) {
      UInt32 frames = latency;
      ThrowIfOSErr_(delay.object->DoCommand(kEfxDelayCmd_SetDelayTimeInSamples, &frames));
      SetProgressItems(*this, kProgressTitlePreRoll, 0);
      for (UInt32 k = 0; k <= fullLatencyBlocks; ++k) {
        const bool full = k < fullLatencyBlocks;
        const UInt32 block = full ? inBlock : lastLatency;
        if (block == 0) continue;
        Zero(input, 2, block);
        // what lies inside the selection must come; beyond it the file's frames, silence past its end
        const UInt32 read = ReadUpTo(inSource, input.Get(), UInt16(sourceChannels), block, position);
        if (position < end && read < std::min(block, end - position)) Throw_(kShortReadErr);
        processBlock(block, full ? outBlock : scaled(block), Phase::kPreRoll, 0, 0);
        position += block;
      }
    }

    // The main blocks: the rest of the selection.
    const UInt32 rest = position < end ? end - position : 0;
    const UInt32 fullBlocks = rest / inBlock, remainder = rest % inBlock;
    const UInt32 blocks = fullBlocks + (remainder != 0 ? 1 : 0);
    // An effect with a latency answers each block with material of blocks before it, and one that works
    // in grains of whole blocks cannot splice a short one: its last block goes in whole, silence after
    // the selection's frames, and the tail gives that much less.
    // (only when the tail is long enough to give back what the silence adds)
    const UInt32 lastTail = std::min(lastLatency, length);
    const UInt64 tailOut = UInt64(fullLatencyBlocks) * outBlock + scaled(lastTail);
    const UInt32 silenceOut = outBlock - std::min(outBlock, scaled(remainder));
    const bool padLast = latency != 0 && remainder != 0 && silenceOut <= tailOut;
    const UInt32 padOut = padLast ? silenceOut : 0;
    if (blocks != 0) SetProgressItems(*this, kProgressTitleEffect, kProgressTextProcessing);
    for (UInt32 j = 0; j < blocks;) {
      const UInt32 take = std::min(perRead, blocks - j);
      const bool withRemainder = j + take > fullBlocks;
      const UInt32 frames = (withRemainder ? take - 1 : take) * inBlock + (withRemainder ? remainder : 0);
      ReadInside(inSource, input.Get(), UInt16(sourceChannels), frames, position);
      if (withRemainder && padLast)
        for (UInt32 c = 0; c < 2; ++c) std::fill_n(input[c] + frames, inBlock - remainder, 0.0f);
      UInt32 at = 0, made = 0;
      for (const UInt32 last = j + take; j < last; ++j) {
        const bool full = j < fullBlocks || padLast;
        const UInt32 block = j < fullBlocks ? inBlock : remainder;
        made += processBlock(full ? inBlock : block, full ? outBlock : scaled(block), Phase::kMain, at, made);
        at += block;
        position += block;
        progress.Update(j + 1);
      }
      writeBlock(made);
    }

    // The tail: silence flushes the effect's last latency frames and the dry path's.
    if (latency != 0) {
      SetProgressItems(*this, kProgressTitleTail, 0);
      // both channels: a mono source's up-mixed copy must not reach the tail
      Zero(input, 2, inCapacity);
      // what the padded last block gave already is not given again: the tail ends that much sooner
      UInt64 owed = tailOut - std::min<UInt64>(tailOut, padOut);
      for (UInt32 k = 0; k <= fullLatencyBlocks && owed != 0; ++k) {
        const bool full = k < fullLatencyBlocks;
        const UInt32 block = full ? inBlock : lastTail;
        if (block == 0) continue;
        const UInt32 made = processBlock(block, full ? outBlock : scaled(block), Phase::kTail, 0, 0);
        const UInt32 kept = UInt32(std::min<UInt64>(made, owed));
        owed -= kept;
        writeBlock(kept);
        position += block;
      }
    }

    // An effect that gave nothing for a selection would have the selection replaced by nothing.
    if (written == 0 && expected != 0) Throw_(kResultFewerFrames);
    // In a pending edit, a length other than the expected one is joined to the rest of the file by a
    // cross-fade of the block plus the shortfall, within what was written and the selection; its failure
    // is the run's. Written straight into another file, the material stands as the effect gave it: there
    // is nothing there to join it to.
    *outFrames = JoinToExpectedLength(inSource, inDestination, written, end, outBlock, expected, length, inWriteFlag);
    return noErr;
  });
}

UInt32 CDSPAudioFileProcessor::JoinToExpectedLength(CAudioFile* inSource, CAudioFile* inDestination, UInt32 inWritten,
                                                    UInt32 inEnd, UInt32 inBlock, UInt32 inExpected, UInt32 inLength,
                                                    UInt8 inWriteFlag) {
  if (inWriteFlag == 0 || inWritten == inExpected) return inWritten;
  const UInt64 wanted = UInt64(inBlock) + (inWritten < inExpected ? inExpected - inWritten : 0);
  const UInt32 crossFade = UInt32(std::min<UInt64>({wanted, inWritten, inLength}));
  UInt32 joined = 0;
  ThrowIfOSErr_(
      ApplyOutXFade(inSource, inDestination, inWritten, inEnd, crossFade, inExpected, &joined, inWriteFlag));
  return joined;
}

SInt16 CDSPAudioFileProcessor::DoProcessEffx2(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                                              UInt32* outFrames, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  return RunOperation("CDSPAudioFileProcessor::DoProcessEffx2 failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inPrms);
    CEPrmsProcessEffx& prms = EffectRecord(inPrms);
    CAudioEffect& effect = *prms.mEffect;
    const PlainSpan span(*this, inSource, inDestination, inPrms->mAudioSelection, outFrames, prms.mBufferLength, input);
    output.Allocate(2, prms.mBufferLength);
    const SInt16 mode = CAudioIOProcessor::GetMixMode(span.sourceChannels, span.channels, span.code);
    TurnOn(effect);
    const float sampleRate = inSource->GetSamplingFreq();
    progress.Begin(span.full, kProgressTitleEffect2, kProgressTextProcessing, 1);
    *outFrames = span.Run(progress, inSource, inDestination, input, output, inWriteFlag, [&](UInt32 inFrames,
                                                                                           UInt32 inPosition) {
      CAudioIOProcessor::ProcessInputBufferByMixMode(input.Get(), 2, inFrames, mode);
      UInt32 delivered = 0;
      ThrowIfOSErr_(effect.ProcessAudioBuffersSync(inPosition, input.Get(), output.Get(), 2, inFrames, inFrames,
                                                   &delivered, 0, sampleRate));
      CAudioIOProcessor::ProcessOutputBufferByMixMode(output.Get(), 2, inFrames, mode);
      return Delivered(delivered, span.block);
    });
    return noErr;
  });
}

SInt16 CDSPAudioFileProcessor::DoMultiAudioFileEffx(CAudioFile* inSource, CAudioFile* inDestination,
                                                    CEditParameters* inPrms, UInt32* outFrames, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  return RunOperation("CDSPAudioFileProcessor::DoMultiAudioFileEffx failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(outFrames);
    *outFrames = 0;
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    const UInt32 channels = inSource->GetNumOfChannels();
    if (channels != inDestination->GetNumOfChannels()) return kChannelsMismatchErr;
    if (channels == 0) Throw_(err_AssertFailed);
    CheckTwoChannelsAtMost(inSource, inDestination);
    ThrowIfNil_(inPrms);
    CAudioSelection* selection = inPrms->mAudioSelection;
    ThrowIfNil_(selection);
    auto* prms = dynamic_cast<CEPrmsMultiAudioFileEffx*>(inPrms);
    ThrowIfNil_(prms);
    CAudioEffect& effect = *EffectRecord(inPrms).mEffect;
    const UInt32 block = prms->mBufferLength;
    if (block == 0) Throw_(kResultBadValue);
    const UInt32 start = selection->GetStart();
    const UInt32 length = selection->GetEnd() > start ? selection->GetSelectionLength() : 0;
    const UInt32 further = prms->GetNumOfAudioFiles();
    // The selection's channels first, then the channels of each further file in order.
    output.Allocate(channels, block);
    input.Allocate((further + 1) * channels, block);
    TurnOn(effect);
    const float sampleRate = inSource->GetSamplingFreq();
    const UInt32 full = length / block;
    progress.Begin(full, kProgressTitleEffect, kProgressTextProcessing, 1);
    UInt32 written = 0;
    for (UInt32 k = 0, done = 0; done < length; ++k) {
      const UInt32 frames = std::min(block, length - done);
      ReadInside(inSource, input.Get(), UInt16(channels), frames, start + done);
      // Frame 0 of every further file lies at the selection's start; silence where one has no frames.
      for (UInt32 f = 0; f < further; ++f) {
        float** group = input.Get() + (f + 1) * channels;
        for (UInt32 c = 0; c < channels; ++c) std::fill_n(group[c], frames, 0.0f);
        CAudioFile* file = prms->GetAudioFileAt(f);
        if (file == nullptr) continue;
        UInt32 read = 0;
        if (done < file->GetNumOfFrames()) file->ReadSync(group, UInt16(channels), frames, &read, done, 0, 1);
      }
      UInt32 delivered = 0;
      ThrowIfOSErr_(effect.ProcessAudioBuffersSync(start + done, input.Get(), output.Get(), UInt16(channels), frames,
                                                   frames, &delivered, 0, sampleRate));
      const UInt32 out = Delivered(delivered, block);
      if (out > 0) WriteFrames(inDestination, output.Get(), UInt16(channels), out, written, inWriteFlag, 0, &written);
      done += frames;
      if (k < full) progress.Update(k);
    }
    *outFrames = written;
    return noErr;
  });
}

SInt16 CDSPAudioFileProcessor::DoAlgorithmInPlace(CAudioFile* inSource, CAudioFile* inDestination,
                                                  CEditParameters* inPrms, UInt32* outFrames, UInt8 inWriteFlag) {
  ProgressScope progress(*this);
  BufferArray input, output;
  return RunOperation("CDSPAudioFileProcessor::DoAlgorithmInPlace failed", outFrames, [&]() -> SInt16 {
    auto* prms = dynamic_cast<CEPrmsAlgorithmInPlace*>(inPrms);
    ThrowIfNil_(prms);
    const PlainSpan span(*this, inSource, inDestination, prms->mAudioSelection, outFrames, kBlockSamples, input);
    output.Allocate(2, kBlockSamples);
    CAlgorithmInPlace* algorithm = prms->mAlgorithm;
    ThrowIfNil_(algorithm);
    progress.Begin(span.full, kProgressTitleEffect2, kProgressTextProcessing, 1);
    *outFrames = span.Run(progress, inSource, inDestination, input, output, inWriteFlag, [&](UInt32 inFrames, UInt32) {
      UInt32 made = 0;
      const SInt32 err = algorithm->Process(input.Get(), output.Get(), UInt16(span.sourceChannels), inFrames,
                                            UInt16(span.channels), &made, 0, nullptr);
      if (err != 0) Throw_(err);
      return inFrames;
    });
    return noErr;
  });
}
