// The tempo sheet, a calculator on the editor window: for a stretch of the file (the whole file, its
// loop or its selection) the user says how many bars and beats it holds, and the sheet shows the tempo
// that follows, at once after every change. It sends nothing. Window "CXBpmSheet" of the nib
// "AudioEditor".
#pragma once

#include "Core/Objects/CReceiver.h"
#include "Editor/Sheets/CXBpmCounts.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

class CXBpmSheet : public CXSheetDLG, public CReceiver {
public:
  // The sample rate in whole hertz and the stretch's length in frames. "nilP" for a null window or
  // handler; otherwise the sheet is initialized (a failure returned), its tempo computed and shown; 0.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inSampleRate, UInt32 inFrames);

  CXBpmSheet(WindowRef inParent, CCommandHandler* inHandler);
  ~CXBpmSheet() override;

  // The rate as whole hertz (0 for one not above 0) and the length kept, then FinishCreate.
  virtual SInt32 Initialize(float inSampleRate, UInt32 inFrames);
  // The base's, then the count fields (heard) and the tempo text.
  SInt32 FinishCreate() override;
  SInt32 DoDetectBpm() { return mCalculator.DoDetectBpm(); }
  // 2104 to 2106 compute the tempo again; 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // Hides, then the base's (which deletes): nothing is sent.
  SInt32 DoClose() override;

  const CXBpmCalculator& GetCalculator() const { return mCalculator; }

private:
  CXBpmCalculator mCalculator;
};
