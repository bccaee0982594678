// The file information sheet: what is known of the editor's file: its whole path, sample rate, length and
// duration, file type, channels and sample width, its loop (start, end and length as frames and times,
// and its type) and the MIDI key mapping stored with it. It only shows: closing it by either button sends
// nothing, and edits in its MIDI fields (held in 0 .. 127) go nowhere. Window "CXAudioFileInfoDLG" of the
// nib "AudioEditor".
//
// Durations are frames x 1000 / the whole-hertz rate in 64 bits, so they keep their milliseconds. The
// sheet holds a reference on the player from Initialize to its destruction, so a player its document
// lets go while the sheet is shown stays until the sheet goes.
#pragma once

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

class CAudioFilePlayer;

enum : OSType { kCXAudioFileInfoSignature = 'infD' };
enum : SInt32 {
  kCXInfoPathField = 2000,
  kCXInfoRateField = 2001,
  kCXInfoLengthField = 2002,
  kCXInfoDurationField = 2004,
  kCXInfoTypeField = 2005,
  kCXInfoChannelsField = 2006,
  kCXInfoBitsField = 2007,
  kCXInfoLoopLengthField = 3000,
  kCXInfoLoopStartField = 3001,
  kCXInfoLoopEndField = 3002,
  kCXInfoLoopTypeField = 3003,
  kCXInfoLoopLengthTimeField = 3010,
  kCXInfoLoopStartTimeField = 3011,
  kCXInfoLoopEndTimeField = 3012,
  kCXInfoBaseNoteField = 4000,
  kCXInfoHighNoteField = 4001,
  kCXInfoLowNoteField = 4002,
  kCXInfoHighVelocityField = 4003,
  kCXInfoLowVelocityField = 4004,
};

class CXAudioFileInfoDLG : public CXSheetDLG, public CReceiver {
public:
  // "nilP" for a null parent window, player or handler (in that order); otherwise the sheet is filled
  // (its failures only traced) and shown; 0.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CAudioFilePlayer* inPlayer);

  CXAudioFileInfoDLG(WindowRef inParent, CCommandHandler* inHandler);
  // Releases the player when one is held.
  ~CXAudioFileInfoDLG() override;

  // FinishCreate; the player kept (one reference); its rate as whole hertz ("asrt" for 0, before any
  // field); then the fields. Stops at the first failure (traced); "nilP" for a null player.
  virtual SInt32 Initialize(CAudioFilePlayer* inPlayer);
  SInt32 FinishCreate() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  UInt32 GetSampleRate() const { return mSampleRate; }
  CAudioFilePlayer* GetPlayer() const { return mPlayer; }

private:
  void FillFields();

  UInt32 mSampleRate = 0;
  CAudioFilePlayer* mPlayer = nullptr;  // one reference held
};
