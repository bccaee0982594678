// The normalize sheet of the Batch Processor window: the level the run brings each file to, one decibel
// slider 'stSL' 2002 with its floating field 'flEc' 5002 (the points -96, -48, -24, -12, -6, -3, 0 and 6
// dB at equal steps, "-INF" at its lowest, starting at 0). On OK it sends command 171 with the level as a
// float to its handler (the control strip, which passes it on); Cancel sends nothing. Window
// "CXBPNormalizeToDLG" of the nib "BatchProcessor".
#pragma once

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

class CXStandardSlider;

enum : SInt32 { kCXBPNormalizeSlider = 2002, kCXBPNormalizeField = 5002 };

class CXBPNormalizeToDLG : public CXSheetDLG, public CReceiver {
public:
  // 'nilP' for a null window or handler; the sheet made, set and shown; 0 while it stays open, else the
  // failure's code.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, double inLevel);

  CXBPNormalizeToDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXBPNormalizeToDLG() override;

  // The base's, then the slider, heard.
  SInt32 FinishCreate() override;
  // The slider at the level (held to -96 ... 6; not a number: 0 dB).
  virtual SInt32 Initialize(double inLevel);
  // 2002 with the slider's message: the slider at the reported value.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // The slider's level (0 without the slider).
  virtual float GetLevel();
  // Hides; on OK sends 171 with the level; then the base's (which deletes).
  SInt32 DoClose() override;

  CXStandardSlider* GetSlider() const { return mSlider; }

private:
  CXStandardSlider* mSlider = nullptr;  // in the window's view tree
};
