// The burner's devices, commands, codes and the course of a burn (the tracks and their audio are in
// CAudioCDROMBurnerTracks.cpp).
#include "PlayList/CAudioCDROMBurner.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/CXAlert.h"
#include "Core/Errors/ResultCodes.h"
#include "Disc/DiscLayer.h"
#include "PlayList/CDBurnerTexts.h"
#include "PlayList/CDCodes.h"
#include "PlayList/CXCDROMBurnerProgressDLG.h"

namespace {

// Kept outside the class, so all burners share it and it outlasts Dispose. SetEAN_UPCCode is its
// only writer and stores nothing that failed the check, which is why the getter can put the size
// into a single length byte.
std::string gEAN_UPCCode;  // empty, 12 or 13 digits; main thread

// The maker lives in a function static, so it is built on first use and does not depend on the
// order in which globals are set up. Initialize calls it once per initialization; a maker swapped
// in later leaves a burner's present dialogs alone.
CAudioCDROMBurnerDialogsMaker& DialogsMaker() {
  static CAudioCDROMBurnerDialogsMaker maker = [](CAudioCDROMBurner& inBurner) {
    return std::unique_ptr<CAudioCDROMBurnerDialogs>(std::make_unique<CXCDROMBurnerProgressDLG>(inBurner));
  };
  return maker;
}

constexpr SInt16 kNil = Code16(err_NilPointer);

using CDBurnerTexts::Make;
using CDBurnerTexts::UTF8;

// Sets dialog texts from keys of the table.
struct LocalizedText {
  // A string literal lands here and is taken as a key of the text table. A std::string takes the
  // other constructor and is shown as it stands, so text put together at run time must be passed
  // as a std::string.
  explicit LocalizedText(const char* inKey) : ref(CDBurnerTexts::Copy(inKey)) {}
  explicit LocalizedText(const std::string& inText) : ref(Make(inText)) {}
  ~LocalizedText() {
    if (ref) CFRelease(ref);
  }
  // The destructor releases ref, so a copy would release the same string twice.
  LocalizedText(const LocalizedText&) = delete;
  LocalizedText& operator=(const LocalizedText&) = delete;
  CFStringRef ref;
};

// The caller owns the returned dictionary and must release it. Values looked up in it are borrowed
// and end with it unless retained.
CFDictionaryRef CopyStatus(DRDeviceRef inDevice) { return inDevice ? DRDeviceCopyStatus(inDevice) : nullptr; }

// The type is tested before the cast because a status dictionary may lack the key or hold another
// type under it; both cases count as not equal.
bool StringEquals(const void* inValue, CFStringRef inText) {
  return inValue != nullptr && CFGetTypeID(inValue) == CFStringGetTypeID() &&
         CFStringCompare(static_cast<CFStringRef>(inValue), inText, 0) == kCFCompareEqualTo;
}

// A missing dictionary, a missing key and a value of another type all read as false, so callers
// need no tests of their own.
bool BooleanIn(CFDictionaryRef inDictionary, CFStringRef inKey) {
  const void* value = inDictionary ? CFDictionaryGetValue(inDictionary, inKey) : nullptr;
  return value != nullptr && CFGetTypeID(value) == CFBooleanGetTypeID() &&
         CFBooleanGetValue(static_cast<CFBooleanRef>(value));
}

// Asks the device afresh on each call. On a true or false answer taken from a status, outInfo
// receives the media info whatever the state is, or null if there is none. Without a status
// outInfo is not touched, so callers must set it to null beforehand.
bool MediaStateIs(DRDeviceRef inDevice, CFStringRef inState, CFDictionaryRef* outInfo = nullptr) {
  CFDictionaryRef status = CopyStatus(inDevice);
  if (status == nullptr) return false;
  const bool is = StringEquals(CFDictionaryGetValue(status, kDRDeviceMediaStateKey), inState);
  if (outInfo != nullptr) {
    // The info belongs to the status, which is released below, so it is retained here and the
    // caller releases it.
    const void* info = CFDictionaryGetValue(status, kDRDeviceMediaInfoKey);
    *outInfo = info != nullptr && CFGetTypeID(info) == CFDictionaryGetTypeID()
                   ? static_cast<CFDictionaryRef>(CFRetain(info))
                   : nullptr;
  }
  CFRelease(status);
  return is;
}

}  // namespace

CAudioCDROMBurner::CAudioCDROMBurner() = default;

CAudioCDROMBurner::~CAudioCDROMBurner() { Dispose(); }

// Returns the maker that was in force, so that a caller can put it back later.
CAudioCDROMBurnerDialogsMaker CAudioCDROMBurner::SetDialogsMaker(CAudioCDROMBurnerDialogsMaker inMaker) {
  return std::exchange(DialogsMaker(), std::move(inMaker));
}

// ---------------------------------------------------------------------------------------------------
// Life

SInt16 CAudioCDROMBurner::Initialize() {
  ProgressInitialize(0, 20, 32, 33, 0, 1);
  ProgressStart(0);
  // Drops the device array and dialogs of an earlier initialization, which the assignments below
  // would otherwise overwrite without a release.
  Dispose();
  // Dispose returns early on a burner that was never set up and then leaves the index as it is, so
  // it is reset here as well.
  mCurrentDevice = 0;
  SInt16 err = noErr;
  // The array is owned by this object until Dispose. Device indexes refer to this list, so they
  // lose their meaning when Initialize runs again.
  mDevices = DRCopyDeviceArray();
  if (mDevices == nullptr) err = kNil;
  if (err == noErr) {
    mStatus = kCDBurnerIdle;
    const CAudioCDROMBurnerDialogsMaker& maker = DialogsMaker();
    try {
      // An empty maker and a maker that returns null both end in the nil code below. The maker
      // receives a burner whose device list and idle status are already in place.
      mDialogs = maker ? maker(*this) : nullptr;
    } catch (const LException& e) {
      err = Code16(e.GetErrorCode());
    }
    if (err == noErr && mDialogs == nullptr) err = kNil;
  }
  ProgressEnd();
  if (err != noErr) DoErrorDebug("CAudioCDROMBurner::Initialize failed", err);
  return err;
}

// Depends on the numeric order of the status values: kCDBurnerNotInitialized has to stay below
// every status that counts as initialized.
Boolean CAudioCDROMBurner::HasBeenInitialized() { return mStatus > kCDBurnerNotInitialized; }

// May be called repeatedly: once everything is gone the first test returns, as when the destructor
// follows an explicit Dispose. The disc code is not cleared, since it does not belong to the
// object.
void CAudioCDROMBurner::Dispose() {
  if (mStatus == kCDBurnerNotInitialized && mDevices == nullptr && mDialogs == nullptr) return;
  mStatus = kCDBurnerNotInitialized;
  if (mDevices != nullptr) CFRelease(mDevices);
  mDevices = nullptr;
  ReleaseAudioFiles();
  mBurnList.clear();
  mDialogs.reset();
  mCurrentDevice = 0;
}

// ---------------------------------------------------------------------------------------------------
// Devices

SInt32 CAudioCDROMBurner::GetCurrentDeviceIndex() { return mCurrentDevice; }

SInt32 CAudioCDROMBurner::GetNumOfDevices() {
  return mDevices != nullptr ? static_cast<SInt32>(CFArrayGetCount(mDevices)) : 0;
}

// Indexes start at 0. The device is borrowed from the array, so callers do not release it and must
// not use it after Dispose unless they retain it. Before Initialize the count is 0 and every index
// gives null.
DRDeviceRef CAudioCDROMBurner::GetDeviceAtIndex(SInt32 inIndex) {
  if (inIndex < 0 || inIndex >= GetNumOfDevices()) return nullptr;
  return static_cast<DRDeviceRef>(const_cast<void*>(CFArrayGetValueAtIndex(mDevices, inIndex)));
}

CFStringRef CAudioCDROMBurner::GetDeviceNameAtIndex(SInt32 inIndex) {
  DRDeviceRef device = GetDeviceAtIndex(inIndex);
  return device != nullptr ? DRUGetDeviceShortDescription(device) : nullptr;
}

// Joins vendor and product name with one space; a missing name counts as empty but the space
// stays. The caller releases the result, and null means that there was no device or no device
// info. IsImageBurner compares this very text.
CFStringRef CAudioCDROMBurner::DRUGetDeviceShortDescription(DRDeviceRef inDevice) {
  CFDictionaryRef info = inDevice ? DRDeviceCopyInfo(inDevice) : nullptr;
  if (info == nullptr) return nullptr;
  auto text = [&](CFStringRef inKey) {
    const void* value = CFDictionaryGetValue(info, inKey);
    return value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() ? UTF8(static_cast<CFStringRef>(value))
                                                                          : std::string();
  };
  const std::string name = text(kDRDeviceVendorNameKey) + " " + text(kDRDeviceProductNameKey);
  CFRelease(info);
  return Make(name);
}

SInt16 CAudioCDROMBurner::GetDeviceBurnSpeeds(DRDeviceRef inDevice, std::vector<UInt32>* outSpeeds) {
  if (inDevice == nullptr || outSpeeds == nullptr) return kNil;
  outSpeeds->clear();
  CFDictionaryRef status = DRDeviceCopyStatus(inDevice);
  if (status == nullptr) return kNil;
  if (StringEquals(CFDictionaryGetValue(status, kDRDeviceMediaStateKey), kDRDeviceMediaStateMediaPresent)) {
    float kBs = 0;
    const void* value = CFDictionaryGetValue(status, kDRDeviceMaximumWriteSpeedKey);
    if (value != nullptr && CFGetTypeID(value) == CFNumberGetTypeID())
      CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloatType, &kBs);
    const double x = std::floor(static_cast<double>(kBs) / kDRDeviceBurnSpeedCD1x + 0.5);
    const UInt64 maximum = x <= 0 ? 0 : x >= 4294967295.0 ? 4294967295ULL : static_cast<UInt64>(x);
    // The counter has 64 bits because a 32-bit one would double from 2147483648 to 0 and never
    // pass a very large maximum.
    for (UInt64 speed = 1; speed <= maximum; speed *= 2) outSpeeds->push_back(static_cast<UInt32>(speed));
  }
  CFRelease(status);
  return noErr;
}

// The result alone does not tell an empty drive from a written disc; outPresent does. False with
// outPresent true means a disc that is not blank, and the wait for a blank disc ejects on that.
Boolean CAudioCDROMBurner::DRUDeviceContainsBlankMedia(DRDeviceRef inDevice, Boolean* outPresent) {
  CFDictionaryRef info = nullptr;
  const bool present = MediaStateIs(inDevice, kDRDeviceMediaStateMediaPresent, &info);
  if (outPresent != nullptr) *outPresent = present;
  const bool blank = present && BooleanIn(info, kDRDeviceMediaIsBlankKey);
  if (info) CFRelease(info);
  return blank;
}

Boolean CAudioCDROMBurner::DRUDeviceIsBecomingReady(DRDeviceRef inDevice) {
  return MediaStateIs(inDevice, kDRDeviceMediaStateInTransition);
}

Boolean CAudioCDROMBurner::DRUMediaIsReserved(DRDeviceRef inDevice) {
  CFDictionaryRef info = nullptr;
  const bool present = MediaStateIs(inDevice, kDRDeviceMediaStateMediaPresent, &info);
  const bool reserved = present && BooleanIn(info, kDRDeviceMediaIsReservedKey);
  if (info) CFRelease(info);
  return reserved;
}

// Recognized by its joined vendor and product name alone. If either text changed, DoBurn would no
// longer ask where the image should go.
bool CAudioCDROMBurner::IsImageBurner(DRDeviceRef inDevice) {
  CFStringRef name = DRUGetDeviceShortDescription(inDevice);
  const bool image = UTF8(name) == "Disc Image BIN/CUE";
  if (name) CFRelease(name);
  return image;
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CAudioCDROMBurner::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The command decides what ioParam points to: a stream, an SInt32 index, a UInt32 speed or a
  // Pascal string. A null parameter turns these commands into no-ops that report noErr.
  switch (inCommand) {
    case kCDBurnerCmdBurn:
      return ioParam != nullptr ? DoBurn(static_cast<CXStream*>(ioParam)) : SInt16(noErr);
    case kCDBurnerCmdSetDevice:
      // Stored without a range test; GetDeviceAtIndex gives null for a bad index when DoBurn comes
      // to use it.
      if (ioParam != nullptr) mCurrentDevice = *static_cast<SInt32*>(ioParam);
      return noErr;
    case kCDBurnerCmdSetSpeed:
      if (ioParam != nullptr) mBurnSpeed = *static_cast<UInt32*>(ioParam);
      return noErr;
    case kCDBurnerCmdStart:
      // Leaves mResult at the 0 that RunModalDLGLoop set, so the wait ends with noErr.
      StopModalDLGLoop();
      return noErr;
    case kCDBurnerCmdCancel:
      // Set before the loop is stopped, because RunModalDLGLoop returns mResult as soon as the
      // loop ends.
      mResult = userCanceledErr;
      StopModalDLGLoop();
      return noErr;
    case kCDBurnerCmdSetDiscCode:
      if (ioParam != nullptr) SetEAN_UPCCode(static_cast<ConstStr255Param>(ioParam));
      return noErr;
    default:
      return CManager::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Codes

std::string CAudioCDROMBurner::GetEAN_UPCCode() { return gEAN_UPCCode; }

// The buffer must hold the length byte and up to 13 digits; the bytes after them are not changed.
void CAudioCDROMBurner::GetEAN_UPCCode(Str255 outCode) {
  if (outCode == nullptr) return;
  outCode[0] = static_cast<unsigned char>(gEAN_UPCCode.size());
  std::memcpy(outCode + 1, gEAN_UPCCode.data(), gEAN_UPCCode.size());
}

// A refused code also clears the one stored before, after an alert. An empty text clears it
// without an alert.
void CAudioCDROMBurner::SetEAN_UPCCode(const std::string& inCode) {
  // The whole text is checked: a longer code is refused rather than cut to 13 digits.
  gEAN_UPCCode = !inCode.empty() && CheckEANCode(inCode, true) ? inCode : std::string();
}

void CAudioCDROMBurner::SetEAN_UPCCode(ConstStr255Param inCode) {
  if (inCode == nullptr) return;
  SetEAN_UPCCode(std::string(reinterpret_cast<const char*>(inCode + 1), inCode[0]));
}

// The verdict picks the alert, and inAlert only decides whether it is shown, never the result. The
// messages are keys of the text table, so their wording, including a trailing space, is part of
// the lookup.
Boolean CAudioCDROMBurner::CheckEANCode(const std::string& inCode, Boolean inAlert) {
  const CDCodes::Verdict verdict = CDCodes::CheckEAN(inCode);
  if (verdict != CDCodes::Verdict::kValid && inAlert) {
    const char* key = verdict == CDCodes::Verdict::kTooShort  ? "ERROR: this EAN/UPC code is too short. "
                      : verdict == CDCodes::Verdict::kTooLong ? "ERROR: this EAN/UPC code is too long. "
                          : "ERROR: this is an invalid EAN/UPC code. Please enter only numerical digits.";
    LocalizedText text(key);
    DoErrorByID(CFSTR("CDROM Burner"), text.ref, 0, nullptr, kStandardButtonCFText);
  }
  return verdict == CDCodes::Verdict::kValid;
}

Boolean CAudioCDROMBurner::CheckEANCode(ConstStr255Param inCode, Boolean inAlert) {
  if (inCode == nullptr) return false;
  return CheckEANCode(std::string(reinterpret_cast<const char*>(inCode + 1), inCode[0]), inAlert);
}

Boolean CAudioCDROMBurner::CheckISRCCode(const std::string& inCode, Boolean inAlert) {
  const CDCodes::Verdict verdict = CDCodes::CheckISRC(inCode);
  if (verdict != CDCodes::Verdict::kValid && inAlert) {
    const char* key =
        verdict == CDCodes::Verdict::kTooShort ? "ERROR: this ISRC code is too short. It must be long 12 characters."
        : verdict == CDCodes::Verdict::kTooLong
            ? "ERROR: this ISRC code is too long. It must be long 12 characters."
            : "ERROR: this is an invalid ISRC code. Please enter 2 letters for the country code, 3 letters for the "
              "owner code, 2 digits for the year of recording and 5 digits for the serial number.";
    LocalizedText text(key);
    DoErrorByID(CFSTR("CDROM Burner"), text.ref, 0, nullptr, kStandardButtonCFText);
  }
  return verdict == CDCodes::Verdict::kValid;
}

// A null code is invalid and raises no alert, even with inAlert set. The length byte bounds the
// text, so no terminator is needed.
Boolean CAudioCDROMBurner::CheckISRCCode(ConstStr255Param inCode, Boolean inAlert) {
  if (inCode == nullptr) return false;
  return CheckISRCCode(std::string(reinterpret_cast<const char*>(inCode + 1), inCode[0]), inAlert);
}

SInt16 CAudioCDROMBurner::DoEditDiscInfo() {
  if (!HasBeenInitialized()) {
    if (const SInt16 err = Initialize(); err != noErr) return err;
  }
  // The dialog edits a copy, so cancelling leaves the stored code as it was.
  std::string code = gEAN_UPCCode;
  if (mDialogs == nullptr || mDialogs->EditDiscInfo(code) == 0) return noErr;
  // The command takes a Pascal string, whose length must fit in one byte. A text cut to 255
  // characters is still far longer than 13 digits, so it is refused and not mistaken for a valid
  // code.
  if (code.size() > 255) code.resize(255);
  Str255 text{};
  text[0] = static_cast<unsigned char>(code.size());
  std::memcpy(text + 1, code.data(), code.size());
  return DoCommand(kCDBurnerCmdSetDiscCode, text);
}

// ---------------------------------------------------------------------------------------------------
// Alerts

void CAudioCDROMBurner::ShowBurnerAlert(const char* inKey, SInt32 inErrorNumber, const std::string& inTail) {
  if (inTail.empty()) {
    LocalizedText key(inKey);
    DoErrorByID(CFSTR("CDROM Burner"), key.ref, inErrorNumber, nullptr, kStandardButtonCFText);
    return;
  }
  // With a tail the message is no longer a key of the table, so the key is looked up first and the
  // joined text goes to the alert that takes finished text.
  LocalizedText message(CDBurnerTexts::Text(inKey) + inTail);
  CXAlert::DoError(message.ref, nullptr, inErrorNumber, kStandardButtonCFText);
}

SInt16 CAudioCDROMBurner::ReportFailure(SInt16 inCode) {
  switch (inCode) {
    // The user has already seen an alert for these codes, so a second one is left out.
    case kCDBurnerNoDevice:
    case kCDBurnerMediaReserved:
    case kResultErrorShown:
      break;
    case kCDBurnerFailed: {
      LocalizedText text(mStatusText);
      CXAlert::DoError(text.ref, nullptr, kCDBurnerFailed, kStandardButtonCFText);
      break;
    }
    default:
      ShowBurnerAlert("ERROR: it was not possible to complete the Audio CDROM burning procedure.");
      break;
  }
  return inCode;
}

// ---------------------------------------------------------------------------------------------------
// The modal wait

SInt16 CAudioCDROMBurner::RunModalDLGLoop() {
  if (mDialogs == nullptr) return kNil;
  // Cleared before each wait, so that a Cancel from an earlier one cannot leak into this result.
  // The value returned is 0 after Start, userCanceledErr after Cancel, or whatever a notification
  // callback set before it stopped the loop.
  mResult = 0;
  mDialogs->RunModalLoop();
  return static_cast<SInt16>(mResult);
}

void CAudioCDROMBurner::StopModalDLGLoop() {
  if (mDialogs != nullptr) mDialogs->StopModalLoop();
}

// ---------------------------------------------------------------------------------------------------
// The burn

SInt16 CAudioCDROMBurner::ChooseImageDestination() {
  const char* folder = std::getenv("TESSAPHON_DISC_IMAGE_DIR");
  // A folder given by the environment variable answers the question, so no dialog appears and
  // DiscLayer is not given a destination here.
  if (folder != nullptr && *folder != '\0') return noErr;
  std::string base;
  if (mDialogs == nullptr) return kNil;
  if (mDialogs->AskImageDestination(mImageName.empty() ? std::string("Audio CD") : mImageName, base) == 0)
    return userCanceledErr;
  DiscLayer::SetImageDestination(base);
  return noErr;
}

// Leads the whole course: choose a device, reserve its media, wait for a blank disc, wait for
// Start, burn, wait for Done. Each failure breaks out to the common cleanup after the loop, with
// one exception: Cancel at "Ready." returns directly and does its own cleanup, so a new resource
// must be released in both places.
SInt16 CAudioCDROMBurner::DoBurn(CXStream* inStream) {
  SInt16 err = noErr;
  DRDeviceRef device = nullptr;
  bool reserved = false;
  bool destinationSet = false;
  do {
    if (!HasBeenInitialized() && (err = Initialize()) != noErr) break;
    const SInt32 count = GetNumOfDevices();
    if (count == 0) {
      ShowBurnerAlert("Sorry, the application was unable to find devices to burn Audio CDROMs on this configuration.");
      err = kCDBurnerNoDevice;
      break;
    }
    // A single device is taken without asking. With several, the current index is passed to the
    // dialog as the proposal and replaced only if the user confirms.
    if (count == 1) {
      mCurrentDevice = 0;
    } else {
      SInt32 index = mCurrentDevice;
      if (mDialogs == nullptr || mDialogs->ChooseDevice(index) == 0) {
        err = userCanceledErr;
        break;
      }
      mCurrentDevice = index;
    }
    device = GetDeviceAtIndex(mCurrentDevice);
    if (device == nullptr || mDialogs == nullptr) {
      err = kNil;
      break;
    }
    if (IsImageBurner(device)) {
      if ((err = ChooseImageDestination()) != noErr) break;
      // Also set when the environment variable supplied the folder, so every burn to an image
      // resets the destination at its end.
      destinationSet = true;
    }
    {
      CFStringRef name = GetDeviceNameAtIndex(mCurrentDevice);
      mDialogs->SetDeviceName(name);
      if (name) CFRelease(name);
    }
    // Reserved before the prompt, so that a blank disc inserted later goes to this application.
    // The test after the prompt shows whether that worked.
    DRDeviceAcquireMediaReservation(device);
    reserved = true;
    {
      LocalizedText start("Start"), insert("Please insert a blank disc."), waiting("Waiting...");
      mDialogs->SetButtons(start.ref, false, true);
      mDialogs->SetTexts(insert.ref, waiting.ref);
    }
    mDialogs->TurnOnOffSpeedMenu(false);
    mDialogs->Show();
    if ((err = PromptForBlankMediaInDevice(device)) != noErr) break;
    if (mStatus != kCDBurnerBlankPresent) break;
    if (!DRUMediaIsReserved(device)) {
      ShowBurnerAlert("Sorry, the media in the selected device is reserved for use by another application.");
      err = kCDBurnerMediaReserved;
      break;
    }
    mDialogs->TurnOnOffSpeedMenu(true);
    {
      LocalizedText start("Start"), set("Please set the burning speed and click on Start"), ready("Ready.");
      mDialogs->SetButtons(start.ref, true, true);
      mDialogs->SetTexts(set.ref, ready.ref);
    }
    if (RunModalDLGLoop() != noErr) {
      // Cancel at "Ready.": the disc goes out, and the burn ends without a message.
      DRDeviceEjectMedia(device);
      err = userCanceledErr;
      mDialogs->Hide();
      DRDeviceReleaseMediaReservation(device);
      if (destinationSet) DiscLayer::SetImageDestination({});
      return err;
    }
    {
      LocalizedText start("Start");
      mDialogs->SetButtons(start.ref, false, true);
    }
    err = DoBurn(device, inStream);
    // The status is tested before err because a failed burn leaves its reason in mStatusText, and
    // that reason belongs in the alert. kResultErrorShown then marks the failure as reported.
    if (mStatus == kCDBurnerFailedStatus) {
      ShowBurnerAlert("ERROR: Burning process failed  ", kCDBurnerNotCompleted, mStatusText);
      err = kResultErrorShown;
      break;
    }
    if (err != noErr) break;
    // At Done the speed menu stays as it was while writing.
    {
      LocalizedText done("Done"), set("Please set the burning speed and click on Start"), ready("Ready.");
      mDialogs->SetButtons(done.ref, true, false);
      mDialogs->SetTexts(set.ref, ready.ref);
    }
    mDialogs->SetProgress(0.0f);
    // Waits for the user to close the finished dialog. The result is ignored, since the disc is
    // already written.
    RunModalDLGLoop();
  } while (false);

  if (mDialogs != nullptr) mDialogs->Hide();
  // Reserved is set only after the device was found not to be null, so the reference is valid
  // here.
  if (reserved) DRDeviceReleaseMediaReservation(device);
  if (destinationSet) DiscLayer::SetImageDestination({});
  // The marker is internal: the caller receives the ordinary "not completed" code, and
  // ReportFailure is bypassed so that no second alert follows.
  if (err == kResultErrorShown) return kCDBurnerNotCompleted;
  if (err != noErr) ReportFailure(err);
  return err;
}

// Returns noErr only with mStatus at kCDBurnerBlankPresent. Otherwise it ejects an unsuitable disc
// and runs the modal loop until DRUWaitForBlankMedia sees a blank one, the device goes away or the
// user cancels.
SInt16 CAudioCDROMBurner::PromptForBlankMediaInDevice(DRDeviceRef inDevice) {
  if (DRUDeviceContainsBlankMedia(inDevice, nullptr)) {
    mStatus = kCDBurnerBlankPresent;
    return noErr;
  }
  // Must precede the observer, as the callback ignores notifications in any other status.
  mStatus = kCDBurnerWaitingForBlank;
  DRNotificationCenterRef center = DRNotificationCenterCreate();
  CFRunLoopSourceRef source = center ? DRNotificationCenterCreateRunLoopSource(center) : nullptr;
  if (center == nullptr || source == nullptr) {
    if (center) CFRelease(center);
    return kNil;
  }
  // The common modes let notifications arrive during a modal loop too, not only in the default
  // mode.
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopCommonModes);
  // The watcher listens before the disc goes out, so that the user's swap is never missed.
  DRNotificationCenterAddObserver(center, this, &DRUWaitForBlankMedia, nullptr, inDevice);
  Boolean present = false;
  // The order of the tests matters: the second call fills present, which the last operand reads. A
  // drive still in transition is left alone, because its disc cannot be judged yet.
  if (!DRUDeviceIsBecomingReady(inDevice) && !DRUDeviceContainsBlankMedia(inDevice, &present) && present)
    DRDeviceEjectMedia(inDevice);
  SInt16 result = noErr;
  // Looks once more, since a blank disc that went in before the observer was added might send it
  // no further notification and the wait would not end.
  if (DRUDeviceContainsBlankMedia(inDevice, nullptr))
    mStatus = kCDBurnerBlankPresent;
  else
    result = RunModalDLGLoop();
  // Takes the source off the run loop, so the callback no longer runs with this burner once the
  // wait is over.
  CFRunLoopSourceInvalidate(source);
  CFRelease(source);
  CFRelease(center);
  // The loop can end with 0 and no blank disc, after a Start or after the device was disconnected;
  // neither may pass as success.
  if (result == noErr && mStatus != kCDBurnerBlankPresent) result = kCDBurnerNotCompleted;
  return result;
}

// Runs from the run loop while the prompt waits. The observer was added without a notification
// name, so everything the device sends arrives here and is sorted by name.
void CAudioCDROMBurner::DRUWaitForBlankMedia(DRNotificationCenterRef, void* inObserver, CFStringRef inName,
                                             DRTypeRef inObject, CFDictionaryRef) {
  auto* burner = static_cast<CAudioCDROMBurner*>(inObserver);
  if (burner == nullptr) {
    DoErrorDebug("CAudioCDROMBurner::DRUWaitForBlankMedia: no burner", Code16(err_NilPointer));
    return;
  }
  auto* device = static_cast<DRDeviceRef>(const_cast<void*>(inObject));
  // A notification that comes after the wait was decided must not change the status again.
  if (burner->mStatus != kCDBurnerWaitingForBlank) return;
  if (CFStringCompare(inName, kDRDeviceDisappearedNotification, 0) == kCFCompareEqualTo ||
      !DRDeviceIsValid(device)) {
    burner->ShowBurnerAlert("ERROR: CDROM Burning Aborted. (device disconnected)");
    burner->mStatus = kCDBurnerFailedStatus;
    burner->mStatusText = CDBurnerTexts::Text("ERROR: CDROM Burning Aborted. (device disconnected)");
    burner->StopModalDLGLoop();
    return;
  }
  if (CFStringCompare(inName, kDRDeviceStatusChangedNotification, 0) != kCFCompareEqualTo) return;
  Boolean present = false;
  if (DRUDeviceContainsBlankMedia(device, &present)) {
    // Status and result are set before the loop stops, because the prompt reads both as soon as it
    // gets control back.
    burner->mStatus = kCDBurnerBlankPresent;
    burner->mResult = 0;
    burner->StopModalDLGLoop();
  } else if (present && !DRUDeviceIsBecomingReady(device)) {
    // A disc that is not blank goes out and the wait continues; the status is unchanged, so the
    // next disc is judged in the same way.
    DRDeviceEjectMedia(device);
  }
}

// Reads the records, opens their images, checks that the records fit, and only then creates the
// burn. A failure up to that point leaves the disc in the drive unwritten. The images and the list
// last for this one burn and are released on every way out of the loop.
SInt16 CAudioCDROMBurner::DoBurn(DRDeviceRef inDevice, CXStream* inStream) {
  if (!HasBeenInitialized()) return kResultBuffersNotAllocated;
  if (inDevice == nullptr || inStream == nullptr || mDialogs == nullptr) return kNil;
  SInt16 err = CAudioCDROMBurnList::Read(*inStream, mBurnList);
  if (err != noErr) {
    // Read leaves the records it managed to read before the error, and these must not remain as a
    // burn list.
    mBurnList.clear();
    return err;
  }
  DRBurnRef burn = nullptr;
  bool burned = false;
  do {
    if ((err = InitAudioFiles()) != noErr) break;
    // Records that do not fit their images are refused before anything reaches the disc.
    {
      std::vector<UInt64> frames;
      for (const OpenedImage& image : mImages) frames.push_back(image.frames);
      if ((err = CAudioCDROMBurnLayout::Build(mBurnList, frames, mSpans)) != noErr) break;
    }
    burn = DRBurnCreate(inDevice);
    if (burn == nullptr) {
      err = kNil;
      break;
    }
    // The properties have to be on the burn before Burn starts writing.
    if ((err = WriteDiscProperties(burn)) != noErr) break;
    {
      LocalizedText burning("Burning...");
      mDialogs->SetProgressText(burning.ref);
    }
    err = Burn(burn);
    // Set whatever Burn returned, so the disc is also ejected after a failure or a cancel.
    burned = true;
  } while (false);
  if (burned) DRDeviceEjectMedia(inDevice);
  if (burn != nullptr) CFRelease(burn);
  ReleaseAudioFiles();
  mBurnList.clear();
  if (err != noErr) DoErrorDebug("CAudioCDROMBurner::DoBurn failed", err);
  return err;
}

SInt16 CAudioCDROMBurner::WriteDiscProperties(DRBurnRef inBurn) {
  if (inBurn == nullptr) return kNil;
  const std::string catalog = CDCodes::CatalogNumber(gEAN_UPCCode);
  // Without a catalog number the burn keeps its default properties, which is not an error.
  if (catalog.empty()) return noErr;
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(catalog.data()),
                                static_cast<CFIndex>(catalog.size()));
  const void* keys[] = {kDRMediaCatalogNumberKey};
  const void* values[] = {data};
  CFDictionaryRef properties =
      CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  DRBurnSetProperties(inBurn, properties);
  // The dictionary's callbacks retain the data, and the burn keeps what it needs, so both local
  // references are given up here.
  CFRelease(properties);
  CFRelease(data);
  return noErr;
}

// Starts the write and waits in the modal loop while DRUProgressCallback reports. Returns noErr
// when the burn is done, kCDBurnerFailed with the status set to failed, or userCanceledErr after
// Cancel.
SInt16 CAudioCDROMBurner::Burn(DRBurnRef inBurn) {
  SInt16 error = noErr;
  CFArrayRef layout = AIFFFileInfo2DRTrackCFArray(&error);
  if (layout == nullptr) return error != noErr ? error : kNil;
  DRNotificationCenterRef center = DRNotificationCenterCreate();
  CFRunLoopSourceRef source = center ? DRNotificationCenterCreateRunLoopSource(center) : nullptr;
  if (center == nullptr || source == nullptr) {
    if (center) CFRelease(center);
    CFRelease(layout);
    return kNil;
  }
  CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopCommonModes);
  // Added before the write starts so that no early status is missed.
  DRNotificationCenterAddObserver(center, this, &DRUProgressCallback, kDRBurnStatusChangedNotification, inBurn);
  // The callback replaces this status at the end of the burn, and the wait below tests it. Setting
  // it after the start could overwrite an end already reported.
  mStatus = kCDBurnerBurning;
  mStatusText.clear();
  SInt16 result = noErr;
  // Returns once the burn is under way; the writing goes on in the background and its outcome
  // arrives only by notification.
  const OSStatus started = DRBurnWriteLayout(inBurn, layout);
  if (started != noErr) {
    // Refused before anything was written.
    mStatus = kCDBurnerFailedStatus;
    result = kCDBurnerFailed;
  } else {
    // Only the burn's end or Cancel ends this wait: a stray Start leaves the burn running.
    do {
      result = RunModalDLGLoop();
    } while (result == noErr && mStatus == kCDBurnerBurning);
  }
  // Comes before the abort, so that a status caused by aborting cannot reach the callback and turn
  // a cancel into a failure.
  CFRunLoopSourceInvalidate(source);
  if (result == userCanceledErr) {
    DRBurnAbort(inBurn);
    ShowBurnerAlert("Audio CDROM burning procedure aborted.");
  }
  CFRelease(source);
  CFRelease(center);
  CFRelease(layout);
  return result;
}

void CAudioCDROMBurner::DRUProgressCallback(DRNotificationCenterRef, void* inObserver, CFStringRef,
                                            DRTypeRef, CFDictionaryRef inInfo) {
  auto* burner = static_cast<CAudioCDROMBurner*>(inObserver);
  if (burner == nullptr || inInfo == nullptr) {
    DoErrorDebug("CAudioCDROMBurner::DRUProgressCallback: no burner", Code16(err_NilPointer));
    return;
  }
  // Track and fraction stay 0 when the notification lacks them or holds another type.
  const void* state = CFDictionaryGetValue(inInfo, kDRStatusStateKey);
  float fraction = 0;
  SInt32 track = 0;
  if (const void* v = CFDictionaryGetValue(inInfo, kDRStatusPercentCompleteKey);
      v != nullptr && CFGetTypeID(v) == CFNumberGetTypeID())
    CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberFloatType, &fraction);
  if (const void* v = CFDictionaryGetValue(inInfo, kDRStatusCurrentTrackKey);
      v != nullptr && CFGetTypeID(v) == CFNumberGetTypeID())
    CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &track);
  const std::string number = std::to_string(track) + "...";
  std::string text;
  // Done and failed are handled first and return, since they end the wait instead of updating the
  // text.
  if (StringEquals(state, kDRStatusStateDone)) {
    burner->mStatus = kCDBurnerDone;
    burner->mResult = 0;
    burner->StopModalDLGLoop();
    return;
  }
  if (StringEquals(state, kDRStatusStateFailed)) {
    burner->mStatus = kCDBurnerFailedStatus;
    std::string reason;
    const void* error = CFDictionaryGetValue(inInfo, kDRErrorStatusKey);
    if (error != nullptr && CFGetTypeID(error) == CFDictionaryGetTypeID()) {
      const void* s = CFDictionaryGetValue(static_cast<CFDictionaryRef>(error), kDRErrorStatusErrorStringKey);
      if (s != nullptr && CFGetTypeID(s) == CFStringGetTypeID()) {
        // Reduces the reason to ASCII with one '.' per other character: the two bytes C3 A9 of an
        // accented e give a single dot. The cut at 255 is made on the reduced text.
        for (unsigned char c : UTF8(static_cast<CFStringRef>(s))) {
          if (c >= 0x80 && c < 0xC0) continue;  // the rest of a character already shown as '.'
          reason.push_back(c < 0x80 ? static_cast<char>(c) : '.');
          if (reason.size() == 255) break;
        }
      }
    }
    burner->mStatusText = reason;
    // Becomes the result of RunModalDLGLoop and so of Burn, while the reason stays in mStatusText
    // for DoBurn's alert.
    burner->mResult = kCDBurnerFailed;
    burner->StopModalDLGLoop();
    return;
  }
  if (StringEquals(state, kDRStatusStatePreparing)) {
    // Track 0 stands for no particular track; track 3 gives the table's text followed by "3...".
    text = track == 0 ? CDBurnerTexts::Text("Preparing...") : CDBurnerTexts::Text("Preparing track ") + number;
  } else if (StringEquals(state, kDRStatusStateTrackWrite)) {
    text = track == 0 ? std::string() : CDBurnerTexts::Text("Writing track ") + number;
  } else if (StringEquals(state, kDRStatusStateSessionClose)) {
    text = CDBurnerTexts::Text("Closing...");
  } else if (StringEquals(state, kDRStatusStateTrackClose)) {
    text = track == 0 ? CDBurnerTexts::Text("Closing...") : CDBurnerTexts::Text("Closing track ") + number;
    // The bar is held at 0 while a track closes or the disc is verified, whatever fraction was
    // reported.
    fraction = 0;
  } else if (StringEquals(state, kDRStatusStateVerifying)) {
    fraction = 0;
  } else if (StringEquals(state, kDRStatusStateErasing)) {
    text = CDBurnerTexts::Text("Erasing...");
  }
  // The text is already looked up, so it goes in as a std::string. A state not listed above shows
  // an empty text.
  LocalizedText shown(text);
  burner->ProgressUpdate(shown.ref, static_cast<UInt32>(track), fraction);
}

// The track number is not used here, as the text already contains it.
void CAudioCDROMBurner::ProgressUpdate(CFStringRef inText, UInt32, float inFraction) {
  if (mDialogs == nullptr) return;
  mDialogs->SetProgressText(inText);
  mDialogs->SetProgress(inFraction);
}
