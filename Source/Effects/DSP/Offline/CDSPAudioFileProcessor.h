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

  // The frames of the band-limited resample's input block for the factors: M x 4096 / L + 1.
  static UInt32 ResampleInputFrames(UInt32 inL, UInt32 inM) { return UInt32(UInt64(inM) * kResampleOutFrames / inL + 1); }
};
