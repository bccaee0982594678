// An audio file in memory for the sampler drivers' tests and fuzzers: its samples by channel, its
// parameters and loop; a write can be made to stop at a frame, as a full disk does (dskFulErr).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "System/MacErrors.h"

namespace tph::test {

// Serves the CAudioFile interface from one float vector per channel and a parameter record, with
// no disk behind it. The channel count comes from the vectors but the frame count from the record,
// and a write grows only the vectors, so frames written past the recorded count can be read back
// through ReadSync only once SetAudioFilePrms has raised it. ReadSync and SaveOrigSync move data
// at once; the other transfer calls just report success.
class MemoryAudioFile : public CAudioFile {
public:
  MemoryAudioFile(UInt16 inChannels, UInt32 inFrames, float inRate = 44100.0f)
      : samples(inChannels, std::vector<float>(inFrames, 0.0f)) {
    prms.SetNumOfChannels(inChannels);
    prms.SetNumOfFrames(inFrames);
    prms.SetBitPerSample(16);
    prms.SetSamplingFreq(inRate);
  }
  SInt16 SetAudioFilePrms(CAudioFilePrms* inPrms) override {
    prms = *inPrms;
    ++prmsSet;
    // Resizing keeps the frames already there, cuts the surplus and pads with silence; the number
    // of channel vectors stays as constructed.
    for (auto& channel : samples) channel.resize(prms.GetNumOfFrames(), 0.0f);
    return 0;
  }
  // Each call allocates a new copy that the caller has to dispose of; changing it leaves the file
  // alone until it is passed to SetAudioFilePrms.
  CAudioFilePrms* GetAudioFilePrms() override { return new CAudioFilePrms(prms); }
  UInt16 GetNumOfChannels() override { return UInt16(samples.size()); }
  UInt32 GetNumOfFrames() override { return prms.GetNumOfFrames(); }
  float GetSamplingFreq() override { return prms.GetSamplingFreq(); }
  SInt16 GetAudioLoop(CAudioLoop* outLoop) override {
    prms.GetAudioLoop(outLoop);
    return 0;
  }
  SInt16 SetAudioLoop(CAudioLoop* inLoop) override {
    prms.SetAudioLoop(inLoop);
    return 0;
  }
  SInt16 ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outRead, UInt32 inPosition, UInt8,
                  SInt16) override {
    // Capping the position keeps the unsigned subtraction from wrapping. With 100 frames, asking
    // for 64 at 80 yields 20; the call still returns 0, so only the count reveals a short read.
    const UInt32 frames = std::min<UInt32>(inFrames, GetNumOfFrames() - std::min(inPosition, GetNumOfFrames()));
    for (UInt16 channel = 0; channel < inChannels && channel < samples.size(); ++channel)
      std::copy_n(samples[channel].begin() + inPosition, frames, ioBuffers[channel]);
    *outRead = frames;
    return 0;
  }
  SInt16 SaveOrigSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt32 inPosition,
                      UInt8) override {
    const UInt32 room = inPosition < writeLimit ? writeLimit - inPosition : 0;
    const UInt32 frames = std::min(inFrames, room);
    // A channel count of 0 still writes the first channel, so inBuffers[0] must be valid even
    // then.
    for (UInt16 channel = 0; channel < std::max<UInt16>(inChannels, 1) && channel < samples.size(); ++channel) {
      // Writing beyond the current end fills any gap with silence.
      if (samples[channel].size() < inPosition + frames) samples[channel].resize(inPosition + frames, 0.0f);
      std::copy_n(inBuffers[channel], frames, samples[channel].begin() + inPosition);
    }
    *outWritten = frames;
    // The frames that fit are stored and counted even on failure: with a limit of 100, writing 64
    // at 80 stores 20 and returns dskFulErr.
    return frames < inFrames ? SInt16(dskFulErr) : SInt16(0);
  }
  SInt16 ResetSyncAudioBuffers(UInt8) override { return 0; }
  SInt16 ResetAudioBuffers(UInt8) override { return 0; }
  SInt16 PreLoadSync(UInt32) override { return 0; }
  SInt16 PreLoadASync(UInt32, SInt16) override { return 0; }
  SInt16 ReadASync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, SInt16) override { return 0; }
  SInt16 ReadEditSync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, SInt16) override { return 0; }
  SInt16 GetSampleDataSync(char*, UInt32, UInt32*, UInt32) override { return 0; }
  SInt16 SaveASync(float**, UInt16, UInt32, UInt32*, UInt8, UInt8) override { return 0; }
  SInt16 SaveSync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, UInt8) override { return 0; }
  SInt16 EndSaveEditASync() override { return 0; }
  SInt16 EndSaveOrigASync() override { return 0; }

  void SetLoop(UInt32 inStart, UInt32 inEnd, SInt16 inType) {
    CAudioLoop loop(inStart, inEnd, inType);
    prms.SetAudioLoop(&loop);
  }
  CAudioLoop Loop() const {
    CAudioLoop loop;
    prms.GetAudioLoop(&loop);
    return loop;
  }

  std::vector<std::vector<float>> samples;
  CAudioFilePrms prms;
  int prmsSet = 0;
  // This is an absolute frame position, not a running total, so rewriting earlier frames uses up
  // no room.
  UInt32 writeLimit = UINT32_MAX;  // frames a write may reach before the disk is full
};

}  // namespace tph::test
