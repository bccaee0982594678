// The fade sheet of the Batch Processor window: the lengths (0 ... 10000 ms, each a slider 'stSL' 2000 /
// 2001 with its integer field 'Enct' 5000 / 5001) and the curve shapes (menus 'ctrW' 2010 / 2011 with the
// rising and falling shape icons; item 1 exponent 0.75, 2 0.5, 3 0.25) of the fade-in and fade-out the
// run applies to each file. On OK it sends command 172 with the four values to its handler (the control
// strip, which passes them on); Cancel sends nothing. Window "CXBPFadeInOutDLG" of the nib "BatchProcessor".
#pragma once

#include <memory>

#include "BatchProcessor/CBatchProcessor.h"
#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

class CXStandardSlider;

enum : SInt32 {
  kCXBPFadeInSlider = 2000,
  kCXBPFadeOutSlider = 2001,
  kCXBPFadeInField = 5000,
  kCXBPFadeOutField = 5001,
  kCXBPFadeInShapeMenu = 2010,
  kCXBPFadeOutShapeMenu = 2011
};
inline constexpr double kCXBPMaxFadeMSec = 10000.0;

class CXBPFadeInOutDLG : public CXSheetDLG, public CReceiver {
public:
  // 'nilP' for a null window or handler; the sheet made, set and shown; 0 while it stays open, else the
  // failure's code.
  static SInt32 ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inFadeInMSec,
                              UInt32 inFadeOutMSec, double inFadeInExp, double inFadeOutExp);

  CXBPFadeInOutDLG(WindowRef inParent, CCommandHandler* inHandler);
  ~CXBPFadeInOutDLG() override;

  // The base's, then the sliders (0 ... 10000, at 0) and the menus (in: item 2, out: item 3), all heard.
  SInt32 FinishCreate() override;
  // Each menu from its exponent (in single precision: 0.75 item 1, 0.25 item 3, any other item 2), each
  // slider at its length (held to 0 ... 10000).
  virtual SInt32 Initialize(UInt32 inFadeInMSec, UInt32 inFadeOutMSec, double inFadeInExp, double inFadeOutExp);
  // 2000 / 2001 with a slider's message: that slider (and its field) at the reported value.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // The record the sheet's controls make: lengths truncated within 0 ... 10000, the menus' exponents
  // (0.5 without a menu).
  virtual CBatchProcessor::FadePrms GetFadePrms();
  // Hides; on OK sends 172 with the record; then the base's (which deletes).
  SInt32 DoClose() override;

  CXStandardSlider* GetFadeInSlider() const { return mFadeInSlider; }
  CXStandardSlider* GetFadeOutSlider() const { return mFadeOutSlider; }
  CXPopupMenuController* GetFadeInMenu() const { return mFadeInMenu.get(); }
  CXPopupMenuController* GetFadeOutMenu() const { return mFadeOutMenu.get(); }

private:
  CXStandardSlider* mFadeInSlider = nullptr;  // in the window's view tree
  CXStandardSlider* mFadeOutSlider = nullptr;
  std::unique_ptr<CXPopupMenuController> mFadeInMenu;
  std::unique_ptr<CXPopupMenuController> mFadeOutMenu;
};
