// The preview player of the open dialogs: it lets the user hear an audio file before opening it. It owns
// one audio sample on the auxiliary list of the bus it is given (the master bus) and reloads that sample
// with every file it plays (properties 3, no effect slots, 8192 temporary frames). A start that fails
// leaves the player without a sample until the next Initialize, traces "CAudioSamplePlayer::DoStartPlay
// FAILED" and answers the failure. Main thread.
#pragma once

#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioManager;
class CAudioSample;

enum : SInt16 { kPreviewNoSample = -32091 };  // a stop without a sample

class CAudioSamplePlayer : public CAudioFileFactoryGUI::PreviewPlayer {
public:
  // The open dialogs of the audio file factory make their preview player on this bus from now on (null:
  // no preview).
  static void InstallAsPreview(CAudioManager* inBus);

  CAudioSamplePlayer();
  // DoStopPlay, then the sample goes.
  ~CAudioSamplePlayer() override;
  CAudioSamplePlayer(const CAudioSamplePlayer&) = delete;
  CAudioSamplePlayer& operator=(const CAudioSamplePlayer&) = delete;

  // DoStopPlay; a new sample, off, on the bus's auxiliary list ("nilP" when it cannot be had).
  virtual SInt16 Initialize(CAudioManager* inBus);
  // "nilP" without a sample or file; stops first when playing; loads the file into the sample, turns it
  // on and plays it forward from its start.
  SInt16 DoStartPlay(FSRef* inFile) override;
  // -32091 without a sample; else stop, back to the start, off; 0.
  SInt16 DoStopPlay() override;
  virtual Boolean IsPlaying() const { return mPlaying != 0; }
  CAudioSample* GetAudioSample() const { return mSample; }

private:
  void ReleaseSample();

  CAudioSample* mSample = nullptr;
  UInt8 mPlaying = 0;
};
