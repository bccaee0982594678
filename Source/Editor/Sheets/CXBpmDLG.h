// The tempo dialog: the tempo sheet's calculator as an application-modal dialog that hands its result
// back to its caller (the time stretcher's pane). Window "CXBpmDLG" of the nib "AudioEditor".
#pragma once

#include "Core/Objects/CReceiver.h"
#include "Editor/Sheets/CXBpmCounts.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"

class CXBpmDLG : public CXDialog, public CReceiver {
public:
  // Runs the dialog on the rate in whole hertz and the length in frames. After OK the bars field's value
  // (not the total of beats) goes to the first out value and the tempo to the second: true. After Cancel,
  // or any failure (a null out pointer among them), nothing is stored: false. The dialog is gone after.
  static Boolean ExecuteDialog(UInt32* outBars, float* outTempo, UInt32 inSampleRate, UInt32 inFrames);

  CXBpmDLG();
  ~CXBpmDLG() override;

  // The rate and the length kept, then FinishCreate.
  virtual SInt32 Initialize(UInt32 inSampleRate, UInt32 inFrames);
  // The base's (the buttons' titles), then the count fields (heard) and the tempo text; "nilP" when one is
  // missing.
  OSStatus FinishCreate() override;
  SInt32 DoDetectBpm() { return mCalculator.DoDetectBpm(); }
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  const CXBpmCalculator& GetCalculator() const { return mCalculator; }

private:
  CXBpmCalculator mCalculator;
};
