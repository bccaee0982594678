// The waveform overview of a physical file: the smallest and largest sample of every stretch of frames,
// kept so that the waveform views need not read the samples for every redraw. This base holds the audio
// file the overview reads (one reference) and the class-wide settings; CAudioFileOverviewHD keeps the
// overview file and the memory overview and answers the views.
//
// How the overview follows an edit of the samples: a cut (frames start up to end removed) and a
// replacement (start up to end replaced by length frames; start equal to end inserts them) either patch
// the overview file around the edit (the fast forms, with the fast-rebuild setting on) or rebuild it from
// the edit to the end of the file.
//
// A long operation (a build, reading the memory overview) shows the shared progress window through the
// progress protocol. Results are signed 16-bit, 0 for success. Main thread only.
#pragma once

#include "Core/Objects/CReferenceable.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "System/MacTypes.h"

class CAudioFile;
class COverviewBuffer;

// Cuts and replacements patch the overview file instead of rebuilding it from the edit to the end (1).
extern UInt8 gUseFastRebuildForGraphicOvrw;
// Kept for the general preferences only: no overview operation depends on it (1).
extern UInt8 gUseAltivecForGraphicOvrw;

class CAudioFileOverview : public CProgressBarUser, public CReferenceable, public CUndoRedoClient {
public:
  static UInt8 GetUseFastRebuildForGraphicOvrw();
  static void SetUseFastRebuildForGraphicOvrw(UInt8 inValue);
  static UInt8 GetUseAltivecForGraphicOvrw();

  // No audio file.
  CAudioFileOverview();
  // Releases the audio file.
  ~CAudioFileOverview() override;

  // Takes a reference on the file (the overview as the caller) and releases the one on a previous file.
  // "nilP" for null.
  virtual SInt16 Initialize(CAudioFile* inFile);
  // Releases the audio file and forgets it; everything else stays, so that an overview whose audio file
  // is disposed and made anew (a physical file opened again on its saved disk file) keeps its files and
  // goes on answering for the blocks it wrote into undo steps. Initialize gives it its file again.
  void DetachAudioFile();
  // Makes what the edits since the last save wrote the overview as saved: 0 here.
  virtual SInt16 DoSave();

  virtual SInt16 GetOverviews(COverviewBuffer* outOverview, UInt32 inCount) = 0;
  // The points of frames start up to end made again from the samples.
  virtual SInt16 RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd) = 0;

  // After the samples start up to end (in the numbering before the edit) were removed: the fast form
  // with the fast-rebuild setting, else a rebuild from start to the file's new end. -10245 without audio
  // file.
  virtual SInt16 CutGraphicOverview(UInt32 inStart, UInt32 inEnd);
  // After the samples start up to end were replaced by length frames (an insertion when start equals
  // end): the same choice.
  virtual SInt16 ReplaceGraphicOverview(UInt32 inStart, UInt32 inEnd, UInt32 inLength);
  // Here both rebuild from start to the file's end; -10245 without audio file.
  virtual SInt16 CutGraphicOverviewFast(UInt32 inStart, UInt32 inEnd);
  virtual SInt16 ReplaceGraphicOverviewFast(UInt32 inStart, UInt32 inEnd, UInt32 inLength);

  CAudioFile* GetAudioFile() const { return mAudioFile; }

protected:
  CAudioFile* mAudioFile = nullptr;
};
