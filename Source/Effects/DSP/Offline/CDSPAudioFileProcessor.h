// The full offline engine: the audio files' processor with the operations that need the signal
// processing: the linear and the band-limited resample, and the declick pass. Install puts its maker in
// place, so that every audio-file handle, the PlayList and the Batch Processor made afterwards get one.
// Main thread, synchronously, like its base.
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

  // The declick frame N, the predictor's order and margin P and the smoothing width Wd for a rate in Hz:
  // 768, 192, 3 up to 22050 Hz; 1024, 256, 5 up to 44100 Hz; 2048, 512, 9 above.
  struct DeclickSizes {
    UInt32 frame, order, smoothing;
  };
  static DeclickSizes GetDeclickSizes(UInt32 inRate);
  // The ascending order of two floats for qsort: -1, 0 for equals, 1.
  static int floatcompare(const void* inA, const void* inB);

  // The frames of the band-limited resample's input block for the factors: M x 4096 / L + 1.
  static UInt32 ResampleInputFrames(UInt32 inL, UInt32 inM) { return UInt32(UInt64(inM) * kResampleOutFrames / inL + 1); }
};
