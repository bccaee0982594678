// The program's one audio clipboard: a file player whose audio file is the clip. A copy of a selection
// of any audio file writes the selected frames into a new temporary clip file (always a big-endian AIFF
// file: one channel of a stereo selection gives a one-channel clip) and, while the setting allows, takes
// the generic markers from the selection's start to its end, both included, at their places in the clip.
// A paste of the clip takes its frames and markers into the target (CAudioFile::DoPaste). The instance is
// the audio files' clipboard (tph::SetAudioFileClipboard) while it exists.
//
// The clipboard is never set up as a player (no selections, no sends chain) and is on no mixing bus. A copy
// shows a progress bar (string list 6009 items 5 and 6). A copy that fails keeps the clip as far as it was
// written, and answers the code: "asrt" for a source without channels (or of more channels than a block
// holds), "nilP" for missing parameters or factory, 11232 for the second channel of a one-channel source,
// 11242 for a source read that failed or came short, and the factory's and the clip file's own codes.
// Main thread.
#pragma once

#include <atomic>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioFiles/CAudioFile.h"
#include "Core/Progress/CProgressBarUser.h"

class CPhysicalFile;

enum : SInt16 {
  kClipNoSecondChannel = 11232,  // a copy of the second channel of a one-channel file
  kClipSourceReadFailed = 11242  // a source read failed or delivered fewer frames than a block
};

class CAudioFileClipboard : public CAudioFilePlayer, public CProgressBarUser, public CAudioClipFiller {
public:
  // The frames a copy moves at once, over all channels of the source.
  static constexpr UInt32 kBlockSamples = 12288;

  // Disposes a present instance first; "nilP" when none can be made.
  static SInt16 CreateAudioFileClipStaticInstance();
  static void DisposeAudioFileClipStaticInstance();
  static CAudioFileClipboard* GetAudioFileClipboard();
  // Copies also carry the generic markers inside the selection (on at start).
  static void SetClipboardUsesAlsoMarkerData(UInt8 inFlag);
  static UInt8 GetClipboardUsesAlsoMarkerData();

  CAudioFileClipboard();
  ~CAudioFileClipboard() override;

  // The clip's physical file (null before the first copy); the clip's audio file is GetAudioFile().
  virtual CPhysicalFile* GetPhysicalFile() const { return mPhysicalFile; }
  // The clip's frames; 0 without a clip.
  virtual UInt32 GetClipboardLength();
  virtual Boolean IsClipboardEmpty();
  // A new clip of the selection (see above); an empty selection answers 0 and keeps the clip as it was.
  SInt16 FillClipboardWith(CAudioFile* inSource, CAudioSelection* inSelection, CMarkerManager* inMarkers) override;
  // The present clip goes; a new empty temporary file of the parameters (0 frames) with a handle of
  // properties 7 on it becomes the clip. "nilP" without a factory or parameters.
  virtual SInt16 CreateNewClipboardFile(CAudioFilePrms* inPrms);

  CPhysicalFile* GetClipPhysicalFile() override { return mPhysicalFile; }
  CMarkerManager* GetClipMarkers() override { return this; }

private:
  // The frames of one clip file written so far become its length.
  void SetClipLength(CAudioFilePrms* inPrms, UInt32 inFrames);

  CPhysicalFile* mPhysicalFile = nullptr;
};

extern CAudioFileClipboard* gAudioFileClipboard;
