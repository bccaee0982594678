// The Sample Dump receive dialog (window "CXMidiSDSRxDLG" of the nib "IODialogs", signature 'sdrD'): the
// ports, the device ID and the number of the sample to receive. The transfer manager's receive dialog.
#pragma once

#include "Samplers/GUI/CXMidiSDSDLG.h"

enum : OSType { kCXMidiSDSRxSignature = 'sdrD' };

class CXMidiSDSRxDLG : public CXMidiSDSDLG {
public:
  CXMidiSDSRxDLG();

  // True for OK (the record written back), false for Cancel (the record unchanged); "nilP" thrown for a
  // null record or a dialog that cannot be made.
  static bool ExecuteDialog(CMidiSDSRxTxPrms* ioPrms);
  // The transfer manager's receive dialog from here on.
  static void InstallAsReceiveDialog();
};
