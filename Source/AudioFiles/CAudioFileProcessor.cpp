// The engine's dispatch, its shared routines and block loop, and the operations it leaves to the full
// engine.
#include "AudioFiles/CAudioFileProcessor.h"

#include <atomic>
#include <new>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "Core/EditModel/CAudioSelection.h"

using tph::audiofiles::BufferArray;
using tph::audiofiles::kNilResult;
using tph::audiofiles::ProgressScope;
using tph::audiofiles::ReadExactly;
using tph::audiofiles::RunOperation;
using tph::audiofiles::SelectionSpan;
using tph::audiofiles::WriteFrames;

bool gMakeRedBookCompatible = true;

namespace {

// Atomic because it is swapped whole by exchange and read by load; null stands for the plain
// engine.
std::atomic<tph::AudioFileProcessorMaker> sMaker{nullptr};

// The records of the operation: the first source and destination, the edit parameters as the kind an
// opcode reads (null when missing or of another kind).
struct OpRecord {
  // Accepts a null record and then keeps the member defaults, so DoProcess can build it before its
  // checks. Nothing is validated here; the cases decide what a missing part means.
  explicit OpRecord(CAFProcessorOpPrms* inPrms) : op(inPrms) {
    if (op == nullptr) return;
    // The count is tested before entry 0 is read, so an empty list gives a null file, which is
    // handed on to the operation as it is.
    source = op->mNumOfSrcFiles > 0 ? op->mSrcFiles[0] : nullptr;
    destination = op->mNumOfDstFiles > 0 ? op->mDstFiles[0] : nullptr;
    edit = op->mEditPrms;
    if (edit != nullptr) {
      selection = edit->mAudioSelection;
      // The sense is inverted: mWriteDirect set gives write flag 0, clear gives 1, the pending
      // edit.
      writeFlag = edit->mWriteDirect ? 0 : 1;
    }
  }
  template <typename Record>
  Record* As() const {
    // dynamic_cast of a null pointer answers null, so this may be called without Require; one null
    // test then covers both a missing record and one of another kind.
    return dynamic_cast<Record*>(edit);
  }
  // 'nilP' without the operation record or its edit parameters.
  void Require() const {
    // Throws, so it may only be called inside the CatchAsResult body. It does not look at the
    // source, destination or selection, which may still be null afterwards.
    ThrowIfNil_(op);
    ThrowIfNil_(edit);
  }

  CAFProcessorOpPrms* op;
  CAudioFile* source = nullptr;
  CAudioFile* destination = nullptr;
  CEditParameters* edit = nullptr;
  CAudioSelection* selection = nullptr;
  UInt8 writeFlag = 1;
};

}  // namespace

namespace tph {

AudioFileProcessorMaker SetAudioFileProcessorMaker(AudioFileProcessorMaker inMaker) { return sMaker.exchange(inMaker); }

CAudioFileProcessor* MakeAudioFileProcessor() {
  // Loaded once into a local so that the null test and the call use the same pointer even if
  // another maker is installed in between.
  const AudioFileProcessorMaker maker = sMaker.load();
  if (maker != nullptr) return maker();
  // The nothrow form gives null when memory runs out, so callers have to test the result.
  return new (std::nothrow) CAudioFileProcessor;
}

}  // namespace tph

CAudioFileProcessor::CAudioFileProcessor() = default;
CAudioFileProcessor::~CAudioFileProcessor() = default;

// ---------------------------------------------------------------------------------------------------
// The dispatch

SInt16 CAudioFileProcessor::DoProcess(SInt32 inCode, CAFProcessorOpPrms* inPrms, UInt32* outFrames) {
  // Answered before anything else because both the lines below and the end of the method write
  // through this pointer.
  if (outFrames == nullptr) return kNilResult;
  *outFrames = 0;
  // Returns before the record is looked at, so a code out of range leaves the edit parameters
  // untouched.
  if (inCode < kOpCodeNormalize || inCode > kOpCodeDevelopment) return kUnknownOperation;
  const OpRecord r(inPrms);
  SInt32 scale = -1;  // the mScalePositions the code leaves; -1 leaves it alone
  // A throw from a case or an operation comes back as a result code here, so the steps after the
  // lambda, which set mScalePositions and clear the count, run for failures too.
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    switch (inCode) {
      case kOpCodeNormalize: {
        r.Require();
        // mOperationData is untyped and the code decides how it is read: a float target here, an
        // SInt32 for kOpCodeDevelopment. Without it the target is 1.0.
        const float target = r.edit->mOperationData != nullptr ? *static_cast<float*>(r.edit->mOperationData) : 1.0f;
        // Set only after Require: a missing record throws while scale is still -1, and
        // mScalePositions stays as it was. The other cases that set scale keep this order with
        // their own checks.
        scale = 0;
        return DoNormalize(r.source, r.destination, r.selection, outFrames, r.writeFlag, target);
      }
      case kOpCodeFadeIn:
      case kOpCodeFadeOut:
        r.Require();
        scale = 0;
        return DoFade(r.source, r.destination, r.selection, outFrames, inCode == kOpCodeFadeIn ? 0 : 1, r.writeFlag);
      case kOpCodeSilence:
        r.Require();
        scale = 0;
        // Silence has no routine of its own; it is a gain of 0 over the selection.
        return DoApplyGain(r.source, r.destination, r.selection, outFrames, 0.0f, r.writeFlag);
      case kOpCodeDCSuppression:
        r.Require();
        scale = 0;
        return DoDCSuppression(r.source, r.destination, r.selection, outFrames, r.writeFlag);
      case kOpCodeInvert:
        r.Require();
        scale = 0;
        return DoInvert(r.source, r.destination, r.selection, outFrames, r.writeFlag);
      case kOpCodeReverse:
        r.Require();
        scale = 0;
        return DoReverse(r.source, r.destination, r.selection, outFrames, r.writeFlag);
      case kOpCodeGain: {
        r.Require();
        const CEPrmsGain* gain = r.As<CEPrmsGain>();
        ThrowIfNil_(gain);
        scale = 0;
        return DoApplyGain(r.source, r.destination, r.selection, outFrames, float(gain->mGain), r.writeFlag);
      }
      case kOpCodeTStretchWPSOLA:
        r.Require();
        scale = 1;
        return DoTStretchWPSOLA(r.source, r.destination, r.edit, outFrames, r.writeFlag);
      case kOpCodeMultiTStretchWPSOLA:
        r.Require();
        scale = 1;
        // Takes the whole source list and its count instead of the first file, and passes neither
        // a destination nor a write flag.
        return DoMultiTStretchWPSOLA(r.op->mSrcFiles, r.op->mNumOfSrcFiles, r.edit, outFrames);
      case kOpCodeExport: {
        r.Require();
        const CEPrmsExport* prms = r.As<CEPrmsExport>();
        ThrowIfNil_(prms);
        scale = 0;
        // The region list takes its extents from the region manager and ignores the selection; the
        // other export kinds use the selection.
        if (prms->mExportKind == CEPrmsExport::kExportRegionList)
          return DoExportRegionList(r.source, prms->mRegionManager, r.destination, outFrames, r.writeFlag,
                                    prms->mMixChannels, prms->mDither);
        return DoExport(r.source, r.selection, r.destination, outFrames, r.writeFlag, prms->mMixChannels, prms->mDither);
      }
      case kOpCodeProcessEffx:
      case kOpCodeProcessIntoNewFile: {
        r.Require();
        // Only a check of the record's kind; the operation itself receives the base pointer.
        ThrowIfNil_(r.As<CEPrmsProcessEffx>());
        scale = 0;
        // The code alone sets both the write flag and the preserve-channels flag: 1 and 1 for
        // kOpCodeProcessEffx, 0 and 0 for a new file. mWriteDirect has no say here.
        const UInt8 flags = inCode == kOpCodeProcessEffx ? 1 : 0;
        return DoProcessEffx(r.source, r.destination, r.edit, outFrames, flags, flags);
      }
      case kOpCodeProcessEffxByMode: {
        r.Require();
        const CEPrmsProcessEffx* prms = r.As<CEPrmsProcessEffx>();
        // A record of another kind is not refused but treated as kProcessEffect, so DoProcessEffx
        // still receives it as plain edit parameters.
        const UInt32 mode = prms != nullptr ? prms->mProcessCode : UInt32(CEPrmsProcessEffx::kProcessEffect);
        switch (mode) {
          case CEPrmsProcessEffx::kProcessEffect:
            // Positions are scaled on this path, while the two codes above reach the same
            // operation with scale 0.
            scale = 1;
            return DoProcessEffx(r.source, r.destination, r.edit, outFrames, r.writeFlag, 1);
          case CEPrmsProcessEffx::kProcessXFadeLoop:
            scale = 0;
            return DoXFadeLoop(r.source, r.destination, r.edit, outFrames, r.writeFlag);
          case CEPrmsProcessEffx::kProcessMultiFileEffect:
            scale = 0;
            return DoMultiAudioFileEffx(r.source, r.destination, r.edit, outFrames, r.writeFlag);
          case CEPrmsProcessEffx::kProcessTimeStretch:
            scale = 1;
            return DoTimeStretching(r.source, r.destination, r.edit, outFrames, r.writeFlag);
          default:
            return kResultBadValue;
        }
      }
      case kOpCodeLRToStereo: {
        r.Require();
        const CEPrmsLRToStereo* prms = r.As<CEPrmsLRToStereo>();
        ThrowIfNil_(prms);
        scale = 0;
        // With fewer than two sources null is passed in place of the array, so a missing right
        // file is never read. The write flag comes from this record's own mLRWriteDirect, not from
        // mWriteDirect.
        return DoLRToStereo(r.op->mNumOfSrcFiles >= 2 ? r.op->mSrcFiles : nullptr, r.destination, outFrames,
                            prms->mLRWriteDirect ? 0 : 1);
      }
      case kOpCodeLinearResample:
      case kOpCodeResample: {
        r.Require();
        const CEPrmsResample* prms = r.As<CEPrmsResample>();
        ThrowIfNil_(prms);
        scale = 1;
        if (inCode == kOpCodeLinearResample)
          return DoLinearResample(r.source, r.destination, r.selection, outFrames, prms->mNewRate, r.writeFlag);
        return DoResample(r.source, r.destination, r.selection, outFrames, prms->mNewRate, prms->mAttenuation,
                          prms->mTransitionWidth, r.writeFlag);
      }
      case kOpCodeXPaste:
        r.Require();
        scale = 1;
        return DoXPaste(r.source, r.destination, r.edit, outFrames, r.writeFlag);
      case kOpCodeSwapLRChannels:
        r.Require();
        scale = 0;
        return DoSwapLRChannels(r.source, r.destination, r.selection, outFrames, r.writeFlag);
      case kOpCodeAlgorithmInPlace:
        // A missing or wrong record answers 2397 here, not 'nilP', because Require is not used. As
        // also covers missing edit parameters.
        if (r.op == nullptr || r.As<CEPrmsAlgorithmInPlace>() == nullptr) return kResultBadValue;
        scale = 1;
        return DoAlgorithmInPlace(r.source, r.destination, r.edit, outFrames, r.writeFlag);
      case kOpCodeSingleChannelCut:
      case kOpCodeSingleChannelClear: {
        if (r.op == nullptr || r.edit == nullptr) return kUnknownOperation;
        scale = 0;
        // Must run before the selection is widened below, since the selection tells DoCut what to
        // remove.
        const SInt16 result = DoCut(r.source, r.selection, outFrames);
        // The commit covers the selection's start to the end of the file. An empty selection stays as
        // it is: nothing was written, and committing nothing in place of the rest of the file would cut it.
        ThrowIfNil_(r.edit->mAudioSelection);
        // Example: a selection from 1000 to 1500 in a file of 10000 frames becomes 1000 to 10000.
        if (r.source != nullptr && r.edit->mAudioSelection->GetEnd() > r.edit->mAudioSelection->GetStart())
          r.edit->mAudioSelection->SetEnd(r.source->GetNumOfFrames());
        return result;
      }
      case kOpCodeSingleChannelReplace:
        if (r.op == nullptr || r.edit == nullptr) return kResultBadValue;
        scale = 0;
        // The clip is the second source, null when only one was given. No destination is passed
        // because the source is edited in place.
        return DoOneChannelReplace(r.source, r.selection, r.op->mNumOfSrcFiles >= 2 ? r.op->mSrcFiles[1] : nullptr,
                                   outFrames);
      case kOpCodeCopyOnOtherChannel: {
        const CEPrmsCopyOnOtherCh* prms = r.As<CEPrmsCopyOnOtherCh>();
        if (r.op == nullptr || prms == nullptr) return kResultBadValue;
        scale = 0;
        return DoCopyOnOtherChannel(r.source, r.destination, r.selection, prms->mCopyDirection, outFrames, r.writeFlag);
      }
      case kOpCodeDevelopment:
        if (r.op == nullptr || r.edit == nullptr || r.edit->mOperationData == nullptr) return kResultBadValue;
        // Written directly and not through scale, so it is cleared even when the operation answers
        // kUnknownOperation.
        r.edit->mScalePositions = 0;
        // The value 2 leads to the same operation as kOpCodeAlgorithmInPlace, but with
        // mScalePositions left at 0 instead of 1; other values go to DoDevelopment.
        if (*static_cast<SInt32*>(r.edit->mOperationData) == 2) {
          if (r.As<CEPrmsAlgorithmInPlace>() == nullptr) return kResultBadValue;
          return DoAlgorithmInPlace(r.source, r.destination, r.edit, outFrames, r.writeFlag);
        }
        return DoDevelopment(r.source, r.destination, r.edit, outFrames, r.writeFlag);
      default:  // 26 and 31
        return kUnknownOperation;
    }
  });
  // An operation this engine does not provide leaves the record as it was.
  if (scale >= 0 && err != kUnknownOperation && r.edit != nullptr) r.edit->mScalePositions = scale;
  // The band-limited resample stopped by a read error keeps the count of the frames it wrote.
  if (err != noErr && inCode != kOpCodeResample) *outFrames = 0;
  return err;
}

// ---------------------------------------------------------------------------------------------------
// Shared routines

SInt16 CAudioFileProcessor::PrepareProcessorPrms(UInt32 inChannels, UInt32 inTotalFrames, UInt32 inFramesPerBlock,
                                                 float*** outBuffers, UInt32* outFullBlocks, UInt32* outLastFrames) {
  if (outBuffers == nullptr || outFullBlocks == nullptr || outLastFrames == nullptr) return kNilResult;
  *outFullBlocks = 0;
  *outLastFrames = 0;
  // Tested before the channel count, so 0 frames with 0 channels answers -9381. On this return and
  // the next *outBuffers is not written; a caller that frees it regardless must have set it to
  // null.
  if (inTotalFrames == 0) return kEmptySelectionErr;
  if (inChannels == 0 || inFramesPerBlock == 0) return kResultBadValue;
  const SInt32 err = CUtilities::AllocateBufferArray(outBuffers, inChannels, inFramesPerBlock);
  if (err != 0) {
    DoErrorDebug("CAudioFileProcessor::PrepareProcessorPrms failed", err);
    return SInt16(err);
  }
  *outFullBlocks = inTotalFrames / inFramesPerBlock;
  *outLastFrames = inTotalFrames % inFramesPerBlock;
  // Example: 30000 frames in blocks of 6144 give 4 full blocks (24576 frames) and a last block of
  // 5424. A remainder of 0 means there is no partial block.
  return noErr;
}

// Works in two passes: the first blends the tail already written to the destination with the
// source, the second copies the source frames still needed to reach the expected length.
SInt16 CAudioFileProcessor::ApplyOutXFade(CAudioFile* inSource, CAudioFile* inDestination, UInt32 inWritten,
                                          UInt32 inSourceEnd, UInt32 inXFade, UInt32 inExpected, UInt32* outFrames,
                                          UInt8 inWriteFlag) {
  if (outFrames != nullptr) *outFrames = 0;
  return RunOperation("CAudioFileProcessor::ApplyOutXFade failed", outFrames, [&]() -> SInt16 {
    ThrowIfNil_(inSource);
    ThrowIfNil_(inDestination);
    ThrowIfNil_(outFrames);
    UInt32 x = inXFade;
    // Keeps the unsigned subtraction that gives the source position from wrapping. It tests the
    // full cross-fade, before any shortening below.
    if (inSourceEnd < x) return kResultBadValue;
    const UInt32 channels = inSource->GetNumOfChannels();
    // Refusing 0 channels here also protects the division on the next line; two channels give
    // blocks of 6144 frames.
    if (channels == 0 || channels != inDestination->GetNumOfChannels()) return kChannelsMismatchErr;
    const UInt32 block = kBlockSamples / channels;
    UInt32 y;
    if (inWritten < inExpected) {
      // The frames missing at the end are taken out of the cross-fade span, so a gap longer than
      // the span cannot be filled.
      if (x < inExpected - inWritten) return kResultBadValue;
      y = x - (inExpected - inWritten);
    } else {
      y = x;
      // Enough was written, so the whole cross-fade is a blend, cut down to the expected length
      // when that is shorter.
      if (inExpected < x) x = y = inExpected;
    }
    // Example: 9000 written, 10000 expected, cross-fade 4000, source end 50000. Then y is 3000, d
    // 6000 and s 46000: destination frames 6000 to 9000 are blended with source 46000 to 49000,
    // and source 49000 to 50000 is copied behind them.
    UInt32 d = inExpected - x;
    UInt32 s = inSourceEnd - x;
    BufferArray a, p;
    a.Allocate(channels, block);
    p.Allocate(channels, block);
    SInt16 result = noErr;
    for (UInt32 n = 0; n < y;) {
      const UInt32 frames = std::min(block, y - n);
      ReadExactly(inSource, a.Get(), UInt16(channels), frames, s);
      inSource->ResetSyncAudioBuffers(1);
      UInt32 read = 0;
      // The processed frames have to be read back before WriteFrames below replaces them at the
      // same position d.
      result = inDestination->ReadEditSync(p.Get(), UInt16(channels), frames, &read, d, 0, 1);
      // A failed read and a short one both end as -9380; the file's own code is not passed on.
      if (result != noErr || read < frames) Throw_(kShortReadErr);
      result = inDestination->ResetSyncAudioBuffers(1);
      for (UInt32 c = 0; c < channels; ++c)
        for (UInt32 i = 0; i < frames; ++i) {
          // n carries the ramp across blocks. The source's weight starts at 0 and ends at (y - 1)
          // / y, so the copied frames that follow continue at full weight. With y at 3000, frame
          // 1500 is an even mix. When y is 0 the loop is not entered and nothing is divided.
          const double k = double(n + i) / double(y);
          a[c][i] = float(k * a[c][i] + (1.0 - k) * p[c][i]);
        }
      UInt32 written = 0;
      // The count that comes back is not used here; d carries the position.
      WriteFrames(inDestination, a.Get(), UInt16(channels), frames, d, inWriteFlag, 0, &written);
      d += frames;
      s += frames;
      n += frames;
    }
    // Runs only when the blend was shorter than the cross-fade, that is, when fewer frames than
    // expected had been written; otherwise s has already reached the source end.
    while (s < inSourceEnd) {
      const UInt32 frames = std::min(block, inSourceEnd - s);
      ReadExactly(inSource, a.Get(), UInt16(channels), frames, s);
      UInt32 written = 0;
      WriteFrames(inDestination, a.Get(), UInt16(channels), frames, d, inWriteFlag, 0, &written);
      d += frames;
      s += frames;
    }
    *outFrames = d;
    // On both paths d has advanced by the whole of x from inExpected - x, so the count reported is
    // inExpected.
    return result;
  });
}

SInt16 CAudioFileProcessor::ProcessSelectionBlocks(CAudioFile* inSource, CAudioFile* inDestination,
                                                   CAudioSelection* inSelection, UInt32* outFrames, UInt8 inWriteFlag,
                                                   SInt16 inTitleItem, SInt16 inTextItem, UInt8 inAbortable,
                                                   const BlockTransform& inTransform) {
  // Progress and buffers are declared outside the lambda, so they outlive a throw inside it and
  // are released when the method returns, whatever the result.
  ProgressScope progress(*this);
  BufferArray buffers;
  return RunOperation("CAudioFileProcessor block loop failed", outFrames, [&]() -> SInt16 {
    // Comes first because the channel count, start, channel code and block counts used below are
    // taken from it; the buffers are handed to it, and no other step here allocates them.
    const SelectionSpan span(*this, inSource, inDestination, inSelection, outFrames, buffers);
    const UInt16 channels = UInt16(span.channels);
    // The range is the number of full blocks, which matches the updates below: with 4 full blocks
    // and a remainder, indexes 0 to 3 report and the last, partial block does not.
    progress.Begin(span.full, inTitleItem, inTextItem, inAbortable);
    UInt32 written = 0;
    span.ForEachBlock([&](UInt32 inIndex, UInt32 inDone, UInt32 inFrames) {
      // The source is read from the selection's start onwards while the destination fills from 0,
      // so the two positions differ by span.start.
      ReadExactly(inSource, buffers.Get(), channels, inFrames, span.start + inDone);
      // A non-zero result throws before the write, so the block that failed does not reach the
      // destination.
      ThrowIfOSErr_(inTransform(buffers.Get(), span.channels, inFrames, span.code));
      // written is both the position of this block and the running total, which becomes the
      // out-count after the loop.
      WriteFrames(inDestination, buffers.Get(), channels, inFrames, written, inWriteFlag, 0, &written);
      if (inIndex < span.full) progress.Update(inIndex);
    });
    *outFrames = written;
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// The operations of the full engine: none here.

SInt16 CAudioFileProcessor::DoDevelopment(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  // Like the other stubs below, this leaves the out-count alone; the 0 comes from DoProcess, so a
  // direct caller has to clear its own.
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoProcessEffx2(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoProcessEffx(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8, UInt8) {
  // DoProcess has already chosen a scale when this answers, but this result keeps it from being
  // stored in mScalePositions.
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoTimeStretching(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoTStretchWPSOLA(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoMultiTStretchWPSOLA(CAudioFile**, UInt32, CEditParameters*, UInt32*) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoLinearResample(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, float, UInt8) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoResample(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, float, float, float,
                                       UInt8) {
  // DoProcess does not clear the count for this code on failure, so an override must leave a
  // meaningful count behind; here it is still the 0 set at the start.
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoXFadeLoop(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoMultiAudioFileEffx(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoXPaste(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  return kUnknownOperation;
}
SInt16 CAudioFileProcessor::DoAlgorithmInPlace(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8) {
  // Reached from two codes, kOpCodeAlgorithmInPlace and kOpCodeDevelopment with the value 2; an
  // override serves both.
  return kUnknownOperation;
}
