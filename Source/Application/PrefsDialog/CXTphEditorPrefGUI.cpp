/*
 * Holds two panes that edit the same editor record: display, playback, trim and colour settings in
 * the first, dithering, new-recording format, file extensions and pause in the second. Each pane
 * builds its controls, loads them from the record's data and answers their messages with one
 * command each, told to all. Stored modes and popup items are numbered differently in places, so
 * the helpers and tables at the top convert on loading and the message handlers convert back. The
 * helpers skip null controls, which lets a pane work with a nib that lacks some of them.
 */
#include "Application/PrefsDialog/CXTphEditorPrefGUI.h"

#include <algorithm>
#include <cstring>

#include "Application/Preferences/CTphEditorPref.h"
#include "GUI/Toolkit/Decor/CXColorSwatchControl.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Text/CXTextControl.h"

namespace {

// The editor pane's choices: the item shown for each stored mode (index = mode) and the mode each item
// stores (index = item - 1).
constexpr SInt32 kLevelItems = 3, kTimeItems = 4;
// Modes 1 and 2 appear in the opposite order in the menu: mode 1 is item 3 and mode 2 is item 2.
constexpr SInt16 kMarkerItemOfMode[] = {1, 3, 2};
// The inverse of the table above, and the two must be changed together: item 3 is index 2 and
// gives mode 1, which kMarkerItemOfMode takes back to item 3.
constexpr SInt16 kMarkerModeOfItem[] = {0, 2, 1};

// The upper limit of both trim fields, whose lower limit is 0.
constexpr SInt32 kTrimMaximum = 1000;
// The trim margins' fields, the first two of the nib's group 2400 (before, after).
constexpr SInt32 kTrimGroup = 2400;
constexpr SInt32 kOffsetBeforeTrimField = kTrimGroup + 1, kOffsetAfterTrimField = kTrimGroup + 2;
constexpr SInt32 kPauseMaximum = 32767;  // the record's field is 16-bit

// An item for a stored mode: mode + 1 when there is such an item, else the first.
SInt32 ItemOfMode(SInt32 inMode, SInt32 inItems) { return inMode >= 0 && inMode < inItems ? inMode + 1 : 1; }

// For popups whose stored number is the item number itself, without the shift of ItemOfMode. The
// limit is read from the menu: with 4 items, 4 stays 4, while 0 or 5 falls back to item 1. The
// popup must not be null, so callers test it first.
SInt32 ItemOfNumber(SInt32 inNumber, const CXPopupMenuController* inPopup) {
  const SInt32 count = inPopup->GetMaxValue();
  return inNumber >= 1 && inNumber <= count ? inNumber : 1;
}

void SetSwatch(CXColorSwatchControl* inSwatch, const RGBColor& inColor) {
  if (inSwatch != nullptr) inSwatch->SetSwatchColor(inColor);
}

// Takes SInt64 so that integer fields of the record of any smaller width can be passed; the
// conversion to double, which the field expects, is made here.
void SetField(CXEditNumCntrl* inField, SInt64 inValue) {
  if (inField != nullptr) inField->SetValue(static_cast<double>(inValue), 1);
}

void SetBox(CXControlWrapper* inBox, SInt32 inValue) {
  if (inBox != nullptr) inBox->SetValue(inValue);
}

void SetExtension(CXTextControl* inField, const unsigned char* inExtension) {
  if (inField == nullptr) return;
  Str255 text{};
  // Byte 0 of a Pascal string is its length. It is cut to 15 before the copy and then sets the
  // number of bytes copied: a length byte of 20 gives 15 characters, a length of 0 an empty text.
  text[0] = std::min<unsigned char>(inExtension[0], 15);
  std::memcpy(text + 1, inExtension + 1, text[0]);
  inField->SetDescriptor(static_cast<const unsigned char*>(text));
}

}  // namespace

// ---- The editor pane ----

CXTphEditorPrefGUI::CXTphEditorPrefGUI(HIViewRef inView) : CXPrefPane(inView, kCXTphEditorPrefSignature) {}

// Nothing is released here: the wrappers belong to the base class and the swatches and fields to
// the view hierarchy, so the pane's pointers only refer to them.
CXTphEditorPrefGUI::~CXTphEditorPrefGUI() = default;

SInt32 CXTphEditorPrefGUI::BuildControls() {
  mTimeDisplayChoice = Wrap(2001);
  mLevelDisplayChoice = Wrap(2101);
  mPlaybackMarkerChoice = Wrap(2201);
  mAutoZeroBox = Wrap(2301);
  mModKeyBox = Wrap(2302);
  mCycleBox = Wrap(2303);
  mSetCreatorBox = Wrap(2304);
  mClipboardMarkersBox = Wrap(2305);
  mReturnToStartBox = Wrap(2306);
  mDefaultColorsButton = Wrap(2530);
  // The IDs given here come back as the messages of the swatches, so they must match the cases of
  // HandleMessage. Note that 2522 is the selection and 2521 the back plane.
  mWaveformSwatch = ReplacePlaceholder<CXColorSwatchControl, CXColorSwatchControlPrms>(kCXColorSwatchControlKind, 2520);
  mSelectionSwatch = ReplacePlaceholder<CXColorSwatchControl, CXColorSwatchControlPrms>(kCXColorSwatchControlKind, 2522);
  mBackPlaneSwatch = ReplacePlaceholder<CXColorSwatchControl, CXColorSwatchControlPrms>(kCXColorSwatchControlKind, 2521);
  mSelectionBackSwatch =
      ReplacePlaceholder<CXColorSwatchControl, CXColorSwatchControlPrms>(kCXColorSwatchControlKind, 2523);
  mXAxeSwatch = ReplacePlaceholder<CXColorSwatchControl, CXColorSwatchControlPrms>(kCXColorSwatchControlKind, 2524);
  // The same constants serve as field IDs, 2401 and 2402, and as case labels in HandleMessage.
  mOffsetBeforeTrim = ReplaceNumericField(kOffsetBeforeTrimField, 0, kTrimMaximum);
  mOffsetAfterTrim = ReplaceNumericField(kOffsetAfterTrimField, 0, kTrimMaximum);
  return 0;
}

void CXTphEditorPrefGUI::LoadControls() {
  // Relies on HasRecordData having held, since the record and its data are used without a further
  // test.
  const CTphEditorPref::Data& data = *Record()->GetData();
  SetBox(mLevelDisplayChoice, ItemOfMode(data.mDefaultLevelDisplayMode, kLevelItems));
  SetBox(mTimeDisplayChoice, ItemOfMode(data.mDefaultTimeDisplayMode, kTimeItems));
  const SInt16 marker = data.mDefaultPlaybackMarkerMode;
  // The range test comes before the table is indexed, so a stored mode outside 0 to 2 shows item 1
  // and reads nothing beyond the table.
  SetBox(mPlaybackMarkerChoice, marker >= 0 && marker <= 2 ? kMarkerItemOfMode[marker] : 1);
  SetBox(mAutoZeroBox, OnOff(data.mAutoZeroPositionFlag));
  SetBox(mModKeyBox, OnOff(data.mModKeyFlag));
  SetBox(mCycleBox, OnOff(data.mCycleONFlag));
  SetBox(mSetCreatorBox, OnOff(data.mSetFileCreatorOnOpen));
  SetBox(mClipboardMarkersBox, OnOff(data.mClipboardUsesAlsoMarkerData));
  SetBox(mReturnToStartBox, OnOff(data.mReturnToStartPositionOnStopFlag));
  SetField(mOffsetBeforeTrim, data.mOffsetBeforeTrim);
  SetField(mOffsetAfterTrim, data.mOffsetAfterTrim);
  SetSwatch(mWaveformSwatch, data.mWaveformColor);
  SetSwatch(mSelectionSwatch, data.mSelectionColor);
  SetSwatch(mBackPlaneSwatch, data.mBackPlaneColor);
  SetSwatch(mSelectionBackSwatch, data.mSelectionBackColor);
  SetSwatch(mXAxeSwatch, data.mXAxeColor);
}

bool CXTphEditorPrefGUI::HandleMessage(SInt32 inMessage, void*) {
  // Sends exactly 0 or 1, since OnOff reduces the control's value first. The command gets the
  // address of a local variable, valid only during the call.
  auto sendBox = [this](CXControlWrapper* inBox, SInt32 inCommand) {
    if (inBox == nullptr) return;
    SInt32 value = OnOff(inBox);
    SendToAll(inCommand, &value);
  };
  // The parameter of a colour command is a whole RGBColor, not a 32-bit value, so SendValue does
  // not serve here.
  auto sendColor = [this](CXColorSwatchControl* inSwatch, SInt32 inCommand) {
    if (inSwatch == nullptr) return;
    RGBColor color{};
    inSwatch->GetSwatchColor(&color);
    SendToAll(inCommand, &color);
  };
  // Undoes ItemOfMode: item 2 sends mode 1. A value outside 1 to inItems, such as 0 for no
  // selection, sends nothing and leaves the record's mode as it was.
  auto sendMode = [this](CXControlWrapper* inChoice, SInt32 inItems, SInt32 inCommand) {
    if (inChoice == nullptr) return;
    const SInt32 item = inChoice->GetValue();
    if (item < 1 || item > inItems) return;
    SInt32 mode = item - 1;
    SendToAll(inCommand, &mode);
  };
  switch (inMessage) {
    case 2101: sendMode(mLevelDisplayChoice, kLevelItems, 4021); return true;
    case 2001: sendMode(mTimeDisplayChoice, kTimeItems, 4022); return true;
    case 2201:
      if (mPlaybackMarkerChoice != nullptr) {
        const SInt32 item = mPlaybackMarkerChoice->GetValue();
        // Guards the index into kMarkerModeOfItem; item 2 is index 1 and sends mode 2.
        if (item >= 1 && item <= 3) {
          SInt32 mode = kMarkerModeOfItem[item - 1];
          SendToAll(4023, &mode);
        }
      }
      return true;
    case 2301: sendBox(mAutoZeroBox, 4024); return true;
    case 2302: sendBox(mModKeyBox, 4025); return true;
    case 2303: sendBox(mCycleBox, 4026); return true;
    case 2304: sendBox(mSetCreatorBox, 4027); return true;
    case 2305: SendValue(mClipboardMarkersBox, 4035, ENotify::All); return true;
    case 2306: SendValue(mReturnToStartBox, 4036, ENotify::All); return true;
    case kOffsetBeforeTrimField: SendValue(mOffsetBeforeTrim, 4028, ENotify::All); return true;
    case kOffsetAfterTrimField: SendValue(mOffsetAfterTrim, 4029, ENotify::All); return true;
    case 2520: sendColor(mWaveformSwatch, 4030); return true;
    case 2522: sendColor(mSelectionSwatch, 4031); return true;
    case 2521: sendColor(mBackPlaneSwatch, 4032); return true;
    case 2523: sendColor(mSelectionBackSwatch, 4033); return true;
    case 2524: sendColor(mXAxeSwatch, 4034); return true;
    // Sends no command of its own. The swatches' messages come back as 2520 to 2524 and become
    // commands 4030 to 4034, so the record takes the defaults by the same path as a picked colour.
    case 2530:
      // Each swatch tells its colour as a picked one would.
      SetSwatch(mWaveformSwatch, kXDefaultWaveformColor);
      SetSwatch(mSelectionSwatch, kXDefaultSelectionColor);
      SetSwatch(mBackPlaneSwatch, kXDefaultBackPlaneColor);
      SetSwatch(mSelectionBackSwatch, kXDefaultSelectionBackColor);
      SetSwatch(mXAxeSwatch, kXDefaultXAxeColor);
      return true;
    default: return false;
  }
}

// ---- The editor 2 pane ----

CXTphEditor2PrefGUI::CXTphEditor2PrefGUI(HIViewRef inView) : CXPrefPane(inView, kCXTphEditor2PrefSignature) {}

CXTphEditor2PrefGUI::~CXTphEditor2PrefGUI() = default;

// Builds the controls of the second pane with the same helpers; the IDs here are the case labels
// of its HandleMessage.
SInt32 CXTphEditor2PrefGUI::BuildControls() {
  mDitherOnSaveBox = Wrap(3100);
  mNoDitherOn24BitBox = Wrap(3102);
  mDitherOnCDImageBox = Wrap(3103);
  mDitherOnRecordBox = Wrap(3104);
  // Wrapped as popup controllers rather than plain wrappers because ItemOfNumber asks them for
  // their number of items.
  mRecFormatPopup = Wrap<CXPopupMenuController>(3200);
  mRecResolutionPopup = Wrap<CXPopupMenuController>(3201);
  mRecChannelsPopup = Wrap<CXPopupMenuController>(3202);
  mAskRecPrmsBox = Wrap(3203);
  mUseDefaultPauseBox = Wrap(3500);
  // The pairs hold the addresses of the member pointers, so assigning through field fills the
  // members themselves. A missing placeholder leaves its member null, and the editing property is
  // then not set.
  for (auto [field, id] : {std::pair{&mAIFFExtension, 3400}, std::pair{&mWAVEExtension, 3401},
                           std::pair{&mSDIIExtension, 3402}}) {
    *field = ReplacePlaceholder<CXTextControl, CXTextControlPrms>(kCXTextControlKind, id);
    if (*field != nullptr) (*field)->SetEditingProperties(kCXTextDoubleClickOnly);
  }
  // The range ends at the largest signed 16-bit number, so a value within it fits the record's
  // field.
  mDefaultPause = ReplaceNumericField(3501, 0, kPauseMaximum);
  return 0;
}

void CXTphEditor2PrefGUI::LoadControls() {
  const CTphEditorPref::Data& data = *Record()->GetData();
  SetBox(mDitherOnSaveBox, OnOff(data.mDitherApplyOnSave));
  SetBox(mNoDitherOn24BitBox, OnOff(data.mDitherDoNotApplyOn24BitFiles));
  SetBox(mDitherOnCDImageBox, OnOff(data.mPLDitherOnCDImage));
  SetBox(mDitherOnRecordBox, OnOff(data.mDitherApplyOnRecord));
  // The record stores the item number itself, so HandleMessage can send the popup's value back
  // unchanged; only a number the menu lacks is shown as item 1.
  if (mRecFormatPopup != nullptr) mRecFormatPopup->SetValue(ItemOfNumber(data.mNewRecAudioFileFormat, mRecFormatPopup));
  if (mRecResolutionPopup != nullptr) {
    mRecResolutionPopup->SetValue(ItemOfNumber(data.mNewRecSampleResolution, mRecResolutionPopup));
  }
  if (mRecChannelsPopup != nullptr) mRecChannelsPopup->SetValue(ItemOfNumber(data.mNewRecStereoMonoID, mRecChannelsPopup));
  SetBox(mAskRecPrmsBox, OnOff(data.mAudioRecAskForNewFilePrms));
  // These show at most 15 characters, by the cut in SetExtension.
  SetExtension(mAIFFExtension, data.mAIFFFileExtension);
  SetExtension(mWAVEExtension, data.mWAVEFileExtension);
  SetExtension(mSDIIExtension, data.mSDIIFileExtension);
  SetBox(mUseDefaultPauseBox, OnOff(data.mPLUseDefaultPauseValue));
  SetField(mDefaultPause, data.mPLDefaultPauseValue);
}

bool CXTphEditor2PrefGUI::HandleMessage(SInt32 inMessage, void*) {
  // The command's parameter is the Pascal string itself. The buffer starts zeroed, so it reads as
  // an empty string until GetDescriptor fills it, and has room for the 255 characters such a
  // string can have.
  auto sendText = [this](CXTextControl* inField, SInt32 inCommand) {
    if (inField == nullptr) return;
    Str255 text{};
    inField->GetDescriptor(text);
    SendToAll(inCommand, text);
  };
  switch (inMessage) {
    case 3100: SendValue(mDitherOnSaveBox, 4039, ENotify::All); return true;
    case 3102: SendValue(mNoDitherOn24BitBox, 4040, ENotify::All); return true;
    case 3103: SendValue(mDitherOnCDImageBox, 4042, ENotify::All); return true;
    case 3104: SendValue(mDitherOnRecordBox, 4043, ENotify::All); return true;
    // The three popups need no conversion between item and stored number, unlike the mode choices
    // of the first pane, so SendValue passes their values as they are.
    case 3200: SendValue(mRecFormatPopup, 4044, ENotify::All); return true;
    case 3201: SendValue(mRecResolutionPopup, 4045, ENotify::All); return true;
    case 3202: SendValue(mRecChannelsPopup, 4046, ENotify::All); return true;
    case 3203: SendValue(mAskRecPrmsBox, 4047, ENotify::All); return true;
    case 3400: sendText(mAIFFExtension, 4048); return true;
    case 3401: sendText(mWAVEExtension, 4049); return true;
    case 3402: sendText(mSDIIExtension, 4050); return true;
    case 3500: SendValue(mUseDefaultPauseBox, 4051, ENotify::All); return true;
    case 3501: SendValue(mDefaultPause, 4052, ENotify::All); return true;
    // Leaves the message to the base handler.
    default: return false;
  }
}
