/*
 * Builds a strip's meter controls and keeps the smaller ones bound to the strip's generator.
 * FinishCreate replaces the placeholders and hands the controls to the base class; SetManagerSelf
 * later walks the base's pointers to pass the generator on. The bars are not in that walk, as they
 * get their levels from this object.
 */
#include "GUI/Mixer/CXAGVMetersGUI.h"

#include "AudioEngine/CAudioGenerator.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"
#include "GUI/Toolkit/Meters/CXVMeterPeak.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"

CXAGVMetersGUI::CXAGVMetersGUI() = default;

// Letting go here, while this class's SetManagerSelf is still the one in force, also releases the
// readouts and lights from the generator.
CXAGVMetersGUI::~CXAGVMetersGUI() { SetManager(nullptr); }

SInt32 CXAGVMetersGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXAGVMetersGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    SetVMeterGUIs(CXCreateInPlaceOf<CXVMeter, CXVMeterPrms>(inRoot, kCXVMeterKind, kCXAGVMetersLeftBar),
                  CXCreateInPlaceOf<CXVMeter, CXVMeterPrms>(inRoot, kCXVMeterKind, kCXAGVMetersRightBar));
    CXVMeterPeakValue* left = CXCreateInPlaceOf<CXVMeterPeakValue, CXVMeterPeakValuePrms>(
        inRoot, kCXVMeterPeakValueKind, kCXAGVMetersLeftReadout);
    CXVMeterPeakValue* right = CXCreateInPlaceOf<CXVMeterPeakValue, CXVMeterPeakValuePrms>(
        inRoot, kCXVMeterPeakValueKind, kCXAGVMetersRightReadout);
    // Each bar is linked to the readout of its own side, and a side that lacks either control is
    // passed over.
    if (mLeftVMeter != nullptr && left != nullptr) mLeftVMeter->SetPeakTextCntrl(left);
    if (mRightVMeter != nullptr && right != nullptr) mRightVMeter->SetPeakTextCntrl(right);
    SetVMeterPeakValueGUIs(left, right);
    SetVMeterPeakGUIs(CXCreateInPlaceOf<CXVMeterPeak, CXVMeterPeakPrms>(inRoot, kCXVMeterPeakKind, kCXAGVMetersLeftLight),
                      CXCreateInPlaceOf<CXVMeterPeak, CXVMeterPeakPrms>(inRoot, kCXVMeterPeakKind, kCXAGVMetersRightLight));
    // Comes after SetVMeterGUIs, so that the base already has the bars the table is meant for.
    SetVMeterGUIsTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    for (CXVMeter* bar : {mLeftVMeter, mRightVMeter}) {
      if (bar != nullptr) bar->SetVMeterValue(0.0f, 0);
    }
    return 0;
  });
}

SInt16 CXAGVMetersGUI::SetManagerSelf() {
  CManager* generator = GetManager();
  // The members are of two classes, so they are cast to their common base to share one loop. A
  // null generator takes the same path and unbinds them.
  for (CAudioGeneratorGUI* part : {static_cast<CAudioGeneratorGUI*>(mLeftVMeterPeakValue),
                                   static_cast<CAudioGeneratorGUI*>(mRightVMeterPeakValue),
                                   static_cast<CAudioGeneratorGUI*>(mLeftVMeterPeak),
                                   static_cast<CAudioGeneratorGUI*>(mRightVMeterPeak)}) {
    if (part == nullptr) continue;
    // The first refusal ends the loop; the parts after it keep the binding they had.
    if (const SInt16 err = part->SetManager(generator); err != 0) return err;
  }
  return 0;
}
