/*
 * Wraps a sheet's controls, steps the shown index, and turns user edits into PlayList commands.
 * One number ties each button or field to its messages: the control ID is also its command ID or
 * value message, so a sheet can tell from a message which control sent it. CXPlayListItemSheet
 * adds the current PlayList and index to the static helpers. A button press changes the index and
 * refills the sheet through UpdateValues, while an edit goes through SendValues or SendText to
 * CPlayList::DoCommand with the shown item's ID.
 */
#include "PlayList/GUI/CXPlayListSheetParts.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Text/CNumericalUtilities.h"
#include <string>

#include "Editor/Sheets/CXSheetFields.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "PlayList/CPlayList.h"

std::unique_ptr<CXControlWrapper> CXPlayListSheetParts::Wrap(const CXWindow& inWindow, SInt32 inID,
                                                             CReceiver* inReceiver) {
  ControlRef control = inWindow.FindControlByID(kCXPlayListSheetSignature, inID);
  ThrowIfNil_(control);
  auto wrapper = std::make_unique<CXControlWrapper>(control);
  wrapper->SetControlCommandID(UInt32(inID));
  if (inReceiver != nullptr) wrapper->AddListener(inReceiver);
  return wrapper;
}

std::unique_ptr<CXControlWrapper> CXPlayListSheetParts::WrapText(const CXWindow& inWindow, SInt32 inID) {
  ControlRef control = inWindow.FindControlByID(kCXPlayListSheetSignature, inID);
  ThrowIfNil_(control);
  return std::make_unique<CXStaticTextWrapper>(control);
}

void CXPlayListSheetParts::EnableSteps(unsigned long inIndex, unsigned long inCount, CXControlWrapper* inPrevious,
                                       CXControlWrapper* inNext) {
  // With one item, index 1 turns both buttons off; with three, index 2 leaves both on. A count of
  // 0 also turns both off at index 1.
  if (inPrevious != nullptr) inIndex <= 1 ? inPrevious->Disable() : inPrevious->Enable();
  if (inNext != nullptr) inIndex >= inCount ? inNext->Disable() : inNext->Enable();
}

bool CXPlayListSheetParts::Step(SInt32 inButton, unsigned long& ioIndex, unsigned long inCount,
                                CXControlWrapper* inPrevious, CXControlWrapper* inNext) {
  // The bounds are tested before the index moves, because it is unsigned and must stay at 1 or
  // above. With a count of 3, next takes 2 to 3, and a further press returns false.
  if (inButton == kCXPlayListSheetPrevious && ioIndex >= 2) {
    --ioIndex;
  } else if (inButton == kCXPlayListSheetNext && ioIndex < inCount) {
    ++ioIndex;
  } else {
    return false;
  }
  EnableSteps(ioIndex, inCount, inPrevious, inNext);
  return true;
}

SInt32 CXPlayListSheetParts::FramesToFieldMSec(double inFrames, double inRate) {
  // The negated test catches a NaN rate as well as zero and negative ones.
  if (!(inRate > 0)) return 0;
  const double ms = std::trunc(CNumericalUtilities::FramesToMSec(inFrames, inRate));
  // NaN is tested apart because clamp would let it through, and its conversion to an integer is
  // undefined. Clamping before the cast keeps large values within SInt32, and negative times
  // become 0. At 44100 Hz, 1000 frames are about 22.68 ms and give 22.
  return std::isnan(ms) ? 0 : SInt32(std::clamp(ms, 0.0, double(kCXPlayListSheetMaxMSec)));
}

// The truncated part does not come back: 22 ms at 44100 Hz give 970.2 frames, not the 1000 they
// were made from.
double CXPlayListSheetParts::FieldMSecToFrames(double inMSec, double inRate) {
  return CNumericalUtilities::MSecToFrames(inMSec, inRate);
}

void CXPlayListSheetParts::ShowText(CXView* inField, CFStringRef inText) {
  if (inField != nullptr) inField->SetDescriptor(inText != nullptr ? inText : CFSTR(""));
}

CFStringRef CXPlayListSheetParts::CopyText(CXView* inField) {
  CFStringRef text = inField != nullptr ? inField->GetDescriptor() : nullptr;
  // The substitute is a created string, so the caller can release the result in this case too.
  return text != nullptr ? text : CFStringCreateCopy(nullptr, CFSTR(""));
}

CXMultiEditNumCntrl* CXPlayListSheetParts::MakeTime(const CXWindow& inWindow, SInt32 inID, CReceiver* inReceiver) {
  CXMultiEditNumCntrl* field = CXSheetFields::MakeMilliseconds(inWindow, inID);
  field->SetMinMax(0, kCXPlayListSheetMaxMSec);
  field->SetValue(0, 1);
  field->SetValueMessage(inID);
  // Added last, so this receiver is not yet attached while the range and the starting value are
  // set.
  if (inReceiver != nullptr) field->AddReceiver(inReceiver);
  return field;
}

CXTextControl* CXPlayListSheetParts::MakeText(const CXWindow& inWindow, SInt32 inID, CReceiver* inReceiver) {
  CXTextControl* field = CXSheetFields::MakeText(inWindow, inID);
  field->SetValueMessage(inID);
  if (inReceiver != nullptr) field->AddReceiver(inReceiver);
  return field;
}

void CXPlayListSheetParts::ShowIndex(CXControlWrapper* inText, unsigned long inIndex) {
  if (inText == nullptr) return;
  CXOwnedText index(CFStringCreateWithCString(nullptr, std::to_string(inIndex).c_str(), kCFStringEncodingUTF8));
  inText->SetDescriptor(index.ref);
}

CXPlayListItemSheet::CXPlayListItemSheet(CFStringRef inWindowName, WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXPlayListNib, inWindowName, inParent, inHandler) {}

CXPlayListItemSheet::~CXPlayListItemSheet() = default;

SInt32 CXPlayListItemSheet::Initialize(CPlayList* inPlayList) {
  return CXReportFailures("CXPlayListItemSheet::Initialize failed", [&]() -> SInt32 {
    ThrowIfNil_(inPlayList);
    // Stored before FinishCreate, so that code running inside it finds mPlayList set.
    mPlayList = inPlayList;
    ThrowIfOSStatus_(FinishCreate());
    return 0;
  });
}

void CXPlayListItemSheet::MakeStepControls() {
  mIndexText = CXPlayListSheetParts::WrapText(*this, kCXPlayListSheetIndexText);
  mPrevious = CXPlayListSheetParts::Wrap(*this, kCXPlayListSheetPrevious, this);
  mNext = CXPlayListSheetParts::Wrap(*this, kCXPlayListSheetNext, this);
  mIndex = 1;
  CXPlayListSheetParts::EnableSteps(mIndex, ItemCount(), mPrevious.get(), mNext.get());
}

bool CXPlayListItemSheet::Step(SInt32 inMessage) {
  if (inMessage != kCXPlayListSheetPrevious && inMessage != kCXPlayListSheetNext) return false;
  // The index has already moved when UpdateValues runs. At either end nothing is refilled, yet the
  // message still counts as handled and true is returned.
  if (CXPlayListSheetParts::Step(inMessage, mIndex, ItemCount(), mPrevious.get(), mNext.get())) UpdateValues(mIndex);
  return true;
}

void CXPlayListItemSheet::SendValues(SInt32 inCommand, double inValue, double inValue2) {
  // The ID is asked for at each call, so the edit goes to the item shown now. The record lives on
  // the stack and is valid only until DoCommand returns.
  CPlayList::TrackValueParams params{ItemID(), inValue, inValue2};
  mPlayList->DoCommand(inCommand, &params);
}

void CXPlayListItemSheet::SendText(SInt32 inCommand, CXView* inField) {
  // Holds the text for the length of the command and releases it on return, also when DoCommand
  // throws.
  CXOwnedText text(CXPlayListSheetParts::CopyText(inField));
  CPlayList::TrackNameParams params{ItemID(), text.ref};
  mPlayList->DoCommand(inCommand, &params);
}
