/*
 * Builds pane sliders in two layers: the plain maker replaces a nib placeholder and wires listener
 * and number field, and the decibel maker adds a table, start value and lowest-position text to
 * its result.
 */
#include "GUI/Effects/CXPaneSliders.h"

#include <iterator>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

constexpr double kDecibelTable[] = {-96.0, -48.0, -24.0, -12.0, -6.0, -3.0, 0.0, 6.0};
// The leading \004 is the Pascal length byte and must match the four characters after it.
constexpr unsigned char kSilenceText[] = "\004-INF";
constexpr UInt32 kDecibelDecimals = 2;

}  // namespace

CXStandardSlider* CXMakePaneSlider(HIViewRef inPane, SInt32 inSliderID, SInt32 inDisplayMode, SInt32 inFieldID,
                                   CReceiver* inListener) {
  HIViewRef placeholder = nullptr;
  if (HIViewFindByID(inPane, ControlID{kCXStandardSliderKind, inSliderID}, &placeholder) != noErr) return nullptr;
  SInt32 error = 0;
  CXStandardSlider* slider = CXViewCreator<CXStandardSlider, CXStandardSliderPrms>::Create(placeholder, nullptr, 1, &error);
  // A null slider that comes with no code still throws, as err_NilPointer.
  if (slider == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  slider->SetValueMessage(inSliderID);
  slider->AddListener(inListener);
  ThrowIfOSStatus_(slider->SetValueDisplay(inDisplayMode, inFieldID));
  return slider;
}

CXStandardSlider* CXMakeDecibelSlider(HIViewRef inPane, SInt32 inSliderID, SInt32 inFieldID, CReceiver* inListener) {
  CXStandardSlider* slider = CXMakePaneSlider(inPane, inSliderID, kCXSliderDisplayFloat, inFieldID, inListener);
  if (slider == nullptr) return nullptr;
  slider->SetNumOfDecDigit(kDecibelDecimals);
  slider->SetTable(kDecibelTable, UInt32(std::size(kDecibelTable)));
  // 0.0 is a table value, the seventh of the eight entries, so this follows SetTable.
  slider->SetSliderTableValue(0.0, nullptr);
  slider->UseMinValueSpecialStr(1, kSilenceText);
  return slider;
}
