// Headerless sample files, read with the parameters the user gives in the raw-file dialog (channels,
// bits per sample, float flag, byte order, rate and the bytes to skip at the start). Read only: nothing
// is ever written, and there are no markers, regions, loop or CD information.
#pragma once

#include "AudioFiles/CAudioFileHeader.h"

class CAudioFileRawHeader : public CAudioFileHeader {
public:
  CAudioFileRawHeader();
  ~CAudioFileRawHeader() override;

  // With parameters given: holds a copy of them (later changes of the caller's object do not reach the
  // header). Then the sound start marker becomes the held parameters' sample offset. 0.
  SInt16 InitializeAudioFilePrms(CAudioFilePrms* inPrms) override;
  // The number of frames from the data fork's length less the skipped bytes; a frame size of 0 leaves it.
  SInt16 Load() override;
  SInt16 Save() override;
  SInt16 SaveTo(CFile* inFile) override;
  Boolean IsSaveSupported() override;
};
