/*
 * Turns a value from either pitch control into a ratio-and-semitones pair and writes such a pair
 * back to both controls. The two converters fill in the unit the caller lacks, and
 * CXShowPitchChange then sets the slider from the ratio and the field from the semitones,
 * silently, so that showing a change does not start another one.
 */
#include "GUI/Effects/CXPitchPaneParts.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

constexpr OSType kLittleArrowsSignature = 'larr';
constexpr UInt32 kSemitoneDecimals = 2;

}  // namespace

CXFloatEditCntrl* CXMakeSemitoneField(HIViewRef inPane, SInt32 inFieldID, double inMinimum, double inMaximum,
                                      CReceiver* inListener) {
  HIViewRef placeholder = nullptr;
  if (HIViewFindByID(inPane, ControlID{kCXFloatEditCntrlKind, inFieldID}, &placeholder) != noErr ||
      placeholder == nullptr)
    return nullptr;
  SInt32 error = 0;
  CXFloatEditCntrl* field =
      CXViewCreator<CXFloatEditCntrl, CXFloatEditCntrlPrms>::Create(placeholder, nullptr, 1, &error);
  // The creator's own code is thrown when it gave one; a null field with error 0 still throws, as
  // err_NilPointer.
  if (field == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  field->Initialize(1, kSemitoneDecimals, 1, 0, 200, 1, 0.02);
  field->SetMinMax(inMinimum, inMaximum);
  field->SetValueMessage(inFieldID);
  HIViewRef arrows = nullptr;
  if (HIViewFindByID(inPane, ControlID{kLittleArrowsSignature, inFieldID}, &arrows) == noErr && arrows != nullptr)
    ThrowIfOSStatus_(field->SetLittleArrowsControl(arrows));
  // The listener joins last, so nothing the setup calls above send can reach it.
  field->AddReceiver(inListener);
  return field;
}

CXPitchChange CXPitchFromRatio(double inRatio) {
  return CXPitchChange{inRatio, CNumericalUtilities::RatioToSemitones(inRatio)};
}

CXPitchChange CXPitchFromSemitones(double inSemitones) {
  return CXPitchChange{CNumericalUtilities::SemitonesToRatio(inSemitones), inSemitones};
}

void CXShowPitchChange(CXStandardSlider* inRatioSlider, CXFloatEditCntrl* inSemitones, const CXPitchChange& inRecord) {
  if (inRatioSlider != nullptr) inRatioSlider->SetSliderTableValue(inRecord.ratio, nullptr);
  if (inSemitones == nullptr) return;
  // The field shows its value's decimals cut off: it takes the semitones to the nearest hundredth, so that
  // the -4 point (12 x log2 of its ratio a hair above -4) reads -4.00 and 1.5 +7.02.
  const double hundredths = std::pow(10.0, double(kSemitoneDecimals));
  // For a ratio of 1.5 the semitones are about 7.01955: times 100 gives 701.955, rounded 702,
  // shown 7.02, where cutting off would read 7.01. Infinities and NaN go to the field unrounded.
  const double shown = std::isfinite(inRecord.semitones) ? std::round(inRecord.semitones * hundredths) / hundredths
                                                         : inRecord.semitones;
  // Broadcasting is resumed only if it was on before, so a field the caller had already silenced
  // stays silent.
  const Boolean wasBroadcasting = inSemitones->StopBroadcasting();
  inSemitones->SetValue(shown, 0);
  if (wasBroadcasting) inSemitones->StartBroadcasting();
}
