// The full offline engine: the audio files' processor with the operations that need the signal
// processing or the effects: the linear and the band-limited resample, the declick pass, the effect runs
// and the in-place algorithms. Install puts its maker in place, so that every audio-file handle, the
// PlayList and the Batch Processor made afterwards get one. Main thread, synchronously, like its base;
// the effects are driven through their offline entry (ProcessAudioBuffersSync).
#pragma once

#include "AudioFiles/CAudioFileProcessor.h"
#include "System/MacTypes.h"

class CDSPAudioFileProcessor : public CAudioFileProcessor {
public:
  // Block of the band-limited resample's output, in frames.
  static constexpr UInt32 kResampleOutFrames = 4096;

  CDSPAudioFileProcessor();
  ~CDSPAudioFileProcessor() override;

  // Installs the maker of this engine (tph::SetAudioFileProcessorMaker); returns the previous maker.
  static tph::AudioFileProcessorMaker Install();

  // The selection at the new rate by linear interpolation, into the destination from 0; the destination
  // takes the new rate. Each block's output count comes from the exact running position, so the frames
  // written are the selection's length times new rate / source rate (rounded down). -9379 for different
  // channel counts, 2397 for a source or new rate of 0 or less (nothing written), -9381 for an empty
  // selection.
  SInt16 DoLinearResample(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection,
                          UInt32* outFrames, float inNewRate, UInt8 inWriteFlag) override;
  // The selection within the file (null: the whole file) converted by the rational factor of the two
  // rates with a Kaiser low-pass of the attenuation (dB) and the transition width (a fraction of the new
  // rate), mixed to the destination's channels by the selection's channel code; the frames written are
  // the span's length times new rate / source rate (rounded down), the filter's tail running on over
  // silence. The destination takes the new rate, also for an empty span (nothing written, 0). "asrt" for
  // a rate below 1 Hz. A read error or a short read stops it with the frames written so far in the
  // out-count and the rate set, and is the result.
  SInt16 DoResample(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection, UInt32* outFrames,
                    float inNewRate, float inAttenuation, float inTransitionWidth, UInt8 inWriteFlag) override;

  // The declick pass over the record's selection (none: the whole file), into the destination's pending
  // edit from 0 whatever the write flag: frames of N samples with 50 % overlap, each analysed by a
  // predictor of up to P coefficients, whose residual energy, smoothed over Wd samples, marks as clicks
  // the runs above its 70th percentile that hold a sample above 7.5 times it; their samples are rebuilt
  // by autoregressive interpolation. Silence passes unchanged; the frames written are the span's.
  SInt16 DoDevelopment(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms, UInt32* outFrames,
                       UInt8 inWriteFlag) override;

  // The effect run over the record's (a CEPrmsProcessEffx) selection into the destination from 0 through
  // the record's effect, or without one through its processor (an insert chain; "nilP" for neither), in
  // blocks of the record's buffer length B_out of output (B_in = B_out / r of input, r the effect's
  // ratio of output to input frames): the effect's first latency frames of output are dropped (a
  // pre-roll of the selection's first frames) and silence flushes its last ones after the selection, so
  // that the output lines up with the selection frame for frame. With inPreserveChannels a one-channel
  // selection of a stereo file is processed alone, the other channel delayed by the latency and written
  // beside it unchanged. When, in a pending edit (the write flag), the written length W differs from the
  // expected r x L, its end is joined to the file by a cross-fade of B_out plus the shortfall (at most W
  // and L), whose failure is the run's; written straight into another file, the W frames stand. "asrt" for an end before the start or no channels; 2397 for more than 2 channels, a ratio
  // that is not a finite number above 0 or a block of 0 frames (before anything is made); a read inside
  // the selection that fails or comes back short ends the run with its code or -9380; an effect that
  // gives no frames for a selection 2405 (nothing would replace it); a failure of the effect or of a
  // write is the result.
  SInt16 DoProcessEffx(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms, UInt32* outFrames,
                       UInt8 inWriteFlag, UInt8 inPreserveChannels) override;
  // The selection through the record's time stretcher effect (a CEfxRTTimeStretcher) into the destination
  // from 0, longer or shorter by the effect's ratio with the pitch kept: blocks of B_in = B_out x the
  // stretching ratio frames expecting B_out (the record's buffer length, the driver's block), the first
  // latency frames of output dropped by a pre-roll, the last block padded with silence, then what the
  // effect still holds. In a pending edit a length W other than the expected E = L / the stretching ratio
  // is joined to the file by a cross-fade of B_out plus the shortfall (at most W and L), whose failure is
  // the operation's. -9379 for different channel counts (nothing read); 2397 for more than 2 channels,
  // another effect, a ratio that is not finite or a block of 0; a read, the effect, a write or a cancel
  // ends it with its code.
  SInt16 DoTimeStretching(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                          UInt32* outFrames, UInt8 inWriteFlag) override;
  // The overlap-add stretches: nothing is done, nothing written. 0.
  SInt16 DoTStretchWPSOLA(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                          UInt32* outFrames, UInt8 inWriteFlag) override;
  SInt16 DoMultiTStretchWPSOLA(CAudioFile** inSources, UInt32 inCount, CEditParameters* inPrms,
                               UInt32* outFrames) override;
  // The plain effect run: blocks of the buffer length through a two-channel effect fitted to the
  // selection by the mix modes, as many frames out as in, no latency handled. 2397 for more than 2
  // channels; -9380 for a short read.
  SInt16 DoProcessEffx2(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms, UInt32* outFrames,
                        UInt8 inWriteFlag) override;
  // The effect over the selection and the record's (a CEPrmsMultiAudioFileEffx) further files, whose
  // frame 0 lies at the selection's start: the effect gets the selection's channels, then each further
  // file's as many (silence where a file has no frames, or is null), and gives the selection's channels.
  // -9379 for a destination of another channel count.
  SInt16 DoMultiAudioFileEffx(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                              UInt32* outFrames, UInt8 inWriteFlag) override;
  // The loop (the record's, a CEPrmsFaderEffx, selection S to T, Ls = T - S frames) repeated: N cycles of
  // the loop whose last X frames the record's effect (the loop cross-fader) cross-fades with the X frames
  // before S, then the loop once more unchanged, (N + 1) x Ls frames from the destination's frame 0, in
  // blocks of the record's buffer length; every joint continues the audio. X = 0 runs no effect. "asrt"
  // for T < S, a loop beyond the file, X > S or X > Ls; a loop with nothing to repeat (S = T or N = 0)
  // reads and writes nothing and answers 2399 with no frames (the editing frame then drops its edit
  // and says so); -9379 for different channel counts, 2397 for more than 2 or a block of 0; a short
  // read -9380, an effect that gives a block short 2405; a read's, the effect's, a write's or a cancel's
  // failure is the result, with no frames.
  SInt16 DoXFadeLoop(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms, UInt32* outFrames,
                     UInt8 inWriteFlag) override;
  // The record's (a CEPrmsMultiAudioFileEffx) file 0, Lp frames, pasted at the selection's start S through
  // the record's effect (a CEfxXPaste, else 2397) with its fade-in Fi and fade-out Fo: the paste's first Fi
  // frames beside the file from S, its middle alone, its last Fo frames beside the file from S - Fo, Lp
  // frames from the destination's frame 0, so that the region begins and ends where the file's audio
  // goes on. 2397 before anything is read for a paste point beyond the file, S < Fo, fewer than Fi frames
  // after S, Lp < Fi + Fo or a block of 0; -9379 for channel counts that differ (the paste's too); a short
  // read of the paste -9380; failures as for the loop.
  SInt16 DoXPaste(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms, UInt32* outFrames,
                  UInt8 inWriteFlag) override;
  // The record's (a CEPrmsAlgorithmInPlace) algorithm over the selection in blocks of 12288 frames (the
  // editor's test signal). 2397 for more than 2 channels; "nilP" without an algorithm; -9380 for a short
  // read; the algorithm's failure is the result.
  SInt16 DoAlgorithmInPlace(CAudioFile* inSource, CAudioFile* inDestination, CEditParameters* inPrms,
                            UInt32* outFrames, UInt8 inWriteFlag) override;

  // The declick frame N, the predictor's order and margin P and the smoothing width Wd for a rate in Hz:
  // 768, 192, 3 up to 22050 Hz; 1024, 256, 5 up to 44100 Hz; 2048, 512, 9 above.
  struct DeclickSizes {
    UInt32 frame, order, smoothing;
  };
  static DeclickSizes GetDeclickSizes(UInt32 inRate);
  // The effect runs' join: in a pending edit (the write flag) a written length other than the expected one
  // is joined to the source at its end by a cross-fade of the block plus the shortfall, within what was
  // written and the selection's length (ApplyOutXFade); its failure is thrown. The frames the destination
  // then holds (the written ones without a join).
  UInt32 JoinToExpectedLength(CAudioFile* inSource, CAudioFile* inDestination, UInt32 inWritten, UInt32 inEnd,
                              UInt32 inBlock, UInt32 inExpected, UInt32 inLength, UInt8 inWriteFlag);

  // The ascending order of two floats for qsort: -1, 0 for equals, 1.
  static int floatcompare(const void* inA, const void* inB);

  // The frames of the band-limited resample's input block for the factors: M x 4096 / L + 1.
  static UInt32 ResampleInputFrames(UInt32 inL, UInt32 inM) { return UInt32(UInt64(inM) * kResampleOutFrames / inL + 1); }
};
