// The question for the format of a headerless raw audio file opened without one: an application-modal
// dialog (window "CXRawFileFormatDLG" of the nib "ApplicationDLGs") with the raw areas' resolution (1001),
// channels (1002), rate (1003), offset (1004) and byte order (1005) controls, "afFu", and the dialog's OK
// and Cancel. It proposes the last raw-file rate, gLastRawFileSampleRate (44100.0 at start, for the life of
// the process, never stored), and keeps a confirmed rate as the last one. In its number fields return and
// enter confirm and escape cancels. Main thread only.
#pragma once

#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "Toolbox/Controls.h"

class CAudioFilePrms;

// The last raw-file sample rate.
extern float gLastRawFileSampleRate;

class CXRawFileFormatDLG : public CXDialog {
public:
  CXRawFileFormatDLG();

  // A rate not above 0 (or not a number) is refused with 2397 and changes nothing; else it becomes the
  // last rate, 0.
  static SInt16 SetRawFileSampleRate(float inRate);

  // Asks for the format: the parameters' resolution, channels, byte order and offset with the last rate
  // proposed. OK: the settings the user left into the parameters (the rate held to 8000..192000, the
  // offset to 0..4294967295), the rate kept as the last one, 0. Cancel: -128 and the parameters as they
  // were. "nilP" without parameters or when the dialog cannot be made.
  static SInt32 AskRawFileFormat(CAudioFilePrms* ioPrms);

  // The number fields' keys: return and enter confirm, escape cancels, the rest as the audio file dialogs'
  // key filter has them.
  // Closing the window cancels, as Cancel does.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  void Close() override;

  static ControlKeyFilterResult FieldKeyFilter(ControlRef inField, SInt16* ioKeyCode, SInt16* ioCharCode,
                                               EventModifiers* ioModifiers);
};
