/*
 * Makes the count fields, reads them back as unsigned numbers and turns their total into a tempo.
 * A window calls SetLength and Make, then DoDetectBpm once for the starting counts and again for
 * each message that IsCountMessage accepts. Before Make the getters give 0 and DoDetectBpm returns
 * an error.
 */
#include "Editor/Sheets/CXBpmCounts.h"

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXSheetFields.h"

namespace {

CXEditNumCntrl* MakeCount(const CXWindow& inWindow, SInt32 inNumber, SInt32 inMinimum, SInt32 inMaximum,
                          SInt32 inValue) {
  CXEditNumCntrl* field = CXSheetFields::MakeInteger(inWindow, inNumber);
  field->SetMinValue(inMinimum);
  field->SetMaxValue(inMaximum);
  field->SetValue(inValue, 1);
  // The placeholder's number doubles as the message, which is what IsCountMessage compares.
  field->SetValueMessage(inNumber);
  CXSheetFields::AttachArrows(inWindow, *field, inNumber);
  return field;
}

UInt32 ValueOf(CXEditNumCntrl* inField) {
  if (inField == nullptr) return 0;
  const SInt32 value = inField->GetValue();
  // A cast alone would turn -1 into 4294967295 beats.
  return value > 0 ? static_cast<UInt32>(value) : 0;
}

}  // namespace

void CXBpmCounts::Make(const CXWindow& inWindow) {
  // Each field is checked by itself, so a call after a partial failure makes only those still
  // lacking.
  if (mBars == nullptr) mBars = MakeCount(inWindow, kCXBpmBarsField, 1, 999, 1);
  if (mBeatsPerBar == nullptr) mBeatsPerBar = MakeCount(inWindow, kCXBpmBeatsPerBarField, 1, 99, 4);
  if (mBeats == nullptr) mBeats = MakeCount(inWindow, kCXBpmBeatsField, 0, 999, 0);
}

void CXBpmCounts::AddReceiver(CReceiver* inReceiver) {
  for (CXEditNumCntrl* field : {mBars, mBeats, mBeatsPerBar}) {
    if (field != nullptr) field->AddReceiver(inReceiver);
  }
}

UInt32 CXBpmCounts::GetBars() const { return ValueOf(mBars); }
UInt32 CXBpmCounts::GetBeatsPerBar() const { return ValueOf(mBeatsPerBar); }
UInt32 CXBpmCounts::GetBeats() const { return ValueOf(mBeats); }
// At most 999 x 99 + 999: the fields' ranges keep the sum small.
UInt32 CXBpmCounts::GetTotalBeats() const { return GetBars() * GetBeatsPerBar() + GetBeats(); }

void CXBpmCalculator::Make(const CXWindow& inWindow, CReceiver* inReceiver) {
  if (!mCounts.Exist()) {
    mCounts.Make(inWindow);
    // Added after the fields have their starting values, so those are not heard, and only once.
    mCounts.AddReceiver(inReceiver);
  }
  if (!mTempoText) {
    mTempoText = std::make_unique<CXStaticTextWrapper>(
        CXSheetFields::Find(inWindow, kCXBpmTempoTextSignature, kCXBpmTempoText));
  }
}

SInt32 CXBpmCalculator::DoDetectBpm() {
  if (!mCounts.Exist()) return kResultMissingObject;
  // With 1 bar of 4 beats and no extra ones over 88200 frames at 44100 Hz: 44100 x 60 x 4 / 88200
  // = 120, shown as "120.000".
  mTempo = CEditorSheetValues::BeatsTempo(mSampleRate, mCounts.GetTotalBeats(), mFrames);
  if (mTempoText) {
    const std::string text = CEditorSheetValues::Tempo(mTempo);
    CFStringRef shown = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    // CFRelease must not be given null; without a string the new tempo is still kept.
    if (shown != nullptr) {
      mTempoText->SetDescriptor(shown);
      CFRelease(shown);
    }
  }
  return 0;
}

bool CXBpmCalculator::IsCountMessage(SInt32 inMessage) {
  return inMessage == kCXBpmBarsField || inMessage == kCXBpmBeatsPerBarField || inMessage == kCXBpmBeatsField;
}
