/*
 * Runs the audio save, open and choose dialogs with a custom area of controls, and hands the
 * chosen files to a callback. An Ask call stores the kind, callback and settings, then opens the
 * dialog through the base class. The customize hook loads the area's window and the start hook
 * moves its pane into the dialog; the later hooks need that pane. In a save dialog the controls
 * are read into mPrms, which DoSaveAs passes on. In an open dialog the selection drives the
 * information texts and the preview player.
 */
#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <new>
#include <string_view>

#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CAudioSamplePlayer.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Utilities/CMacKeyboardUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFString.h"
#include "Files/FSRefURL.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "System/MacErrors.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

// These hold the right and bottom edges answered at the last customize call, not a width and a
// height. They are globals, so an edge left by one dialog is compared with the offers made to the
// next.
SInt16 gCarbonEventLastTryWidth = 0;
SInt16 gCarbonEventLastTryHeight = 0;

namespace {

constexpr const char* kAcceptedExtensions[] = {".aif", ".sd2", ".wav", ".aiff", ".wave", ".sd2f", ".raw"};
// Bounds in hertz for a typed rate. ReadSampleSettings clamps without a message: 500 becomes 8000,
// 400000 becomes 192000, and an empty field counts as 0 and gives 8000.
constexpr SInt64 kLeastRate = 8000;
constexpr SInt64 kMostRate = 192000;

// Names the nib window that holds the save dialog's area. Null, for a kind not listed, makes
// PutHandleCarbonCustomizeEvent leave the dialog without an area; mPane then stays null and the
// other save hooks return early.
CFStringRef PutAreaName(SInt32 inKind) {
  switch (inKind) {
    case 0:
    case 2:
      return CFSTR("Put Custom Area");
    case 1:
      return CFSTR("New File Custom Area");
    case 3:
      return CFSTR("New Rec Custom Area");
    default:
      return nullptr;
  }
}

// The popups' items from the parameters and back (1 8-bit, 2 16-bit, 3 24-bit, 4 32-bit integer, 5 32-bit
// float; channels 1 stereo, 2 mono, 3 and 4 that many).
SInt32 ResolutionItem(const CAudioFilePrms& inPrms) {
  switch (inPrms.GetNumOfBytesPerSample()) {
    case 1:
      return 1;
    case 3:
      return 3;
    case 4:
      return inPrms.GetAre32BitsFloats() != 0 ? 5 : 4;
    default:
      return 2;
  }
}

// A count other than one or two gives 0, which ShowSampleSettings takes as a sign to leave the
// popup as it stands.
SInt32 ChannelsItem(UInt16 inChannels) { return inChannels == 2 ? 1 : inChannels == 1 ? 2 : 0; }

// Types other than 'Sd2f' and 'WAVE' fall to item 1, AIFF. The popup counts from 1 and the
// dialog's formats from 0, hence the item - 1 where the two are kept in step.
SInt32 FormatItem(OSType inType) { return inType == 'Sd2f' ? 2 : inType == 'WAVE' ? 3 : 1; }

// Fits the recorder's callback to the put callback type. The recorder takes the settings through
// its SInt32 pointer argument, so inPrms travels there by a cast and must be cast back before use.
// The dialog's own user data is not passed on.
SInt32 RecorderDoNewFile(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms, CXFileNavigationClient* inClient,
                         SInt32*) {
  return CAudioRecorder::CXDoNewFileCallback(inURL, inReplacing, inClient, reinterpret_cast<SInt32*>(inPrms));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The object

CXAudioFileFactoryUtilities::CXAudioFileFactoryUtilities() {
  CFMutableArrayRef extensions = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  if (extensions == nullptr) return;
  for (const char* extension : kAcceptedExtensions) {
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, extension, kCFStringEncodingUTF8);
    if (text == nullptr) continue;
    CFArrayAppendValue(extensions, text);
    CFRelease(text);
  }
  InitFileExtensionCFArray(extensions);
  CFRelease(extensions);
}

CXAudioFileFactoryUtilities::~CXAudioFileFactoryUtilities() {
  delete mPreview;
  delete mAreaWindow;
  if (mPrms != nullptr) mPrms->Release(nullptr);
}

// Shows the save dialog with a private copy of the settings, so what the user picks reaches the
// caller through the callback's argument and not through inPrms. Null settings start from the
// defaults. The object must come from new, since a failed copy deletes it, and a caller must not
// touch it after an error.
SInt32 CXAudioFileFactoryUtilities::AskPutFile(SInt32 inKind, CAudioFilePrms* inPrms, CFStringRef inDefaultName,
                                               UInt32 inFileType, NavAudioPutCallback inPut, WindowRef inWindow,
                                               CXFileNavigationClient* inClient, SInt32* inUserData,
                                               CFStringRef inClientName, CFStringRef inMessage, CFStringRef inTitle) {
  mKind = inKind;
  if (mPrms != nullptr) mPrms->Release(nullptr);
  // A copy keeps every field (assignment would leave the tempo behind).
  mPrms = inPrms != nullptr ? new (std::nothrow) CAudioFilePrms(*inPrms) : new (std::nothrow) CAudioFilePrms;
  if (mPrms == nullptr) {
    delete this;  // the object belongs to the dialog that could not be shown
    return err_NilPointer;
  }
  mAudioPut = inPut;
  return CXNavFileUtilities::AskPutFile(inDefaultName, inFileType, nullptr, inWindow, inClient, inUserData,
                                        inClientName, inMessage, inTitle);
}

// The player is made before the dialog opens because the hooks enable the pre-listen button
// according to whether there is one. If it cannot be allocated this object deletes itself, so it
// must come from new and not be used after an error.
SInt32 CXAudioFileFactoryUtilities::AskGetFileList(SInt32 inKind, unsigned char inFlag, NavAudioOpenCallback inOpen,
                                                   NavTypeFilterCallback inTypeFilter,
                                                   NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                                   CXFileNavigationClient* inClient) {
  mKind = inKind;
  mAudioOpen = inOpen;
  mOpenFlag = inFlag;
  if (const SInt32 err = MakePreviewPlayer(); err != 0) {
    delete this;
    return err;
  }
  return CXNavFileUtilities::AskGetFileList(nullptr, inTypeFilter, inNameFilter, inWindow, inClient);
}

SInt32 CXAudioFileFactoryUtilities::AskChooseOneFile(SInt32 inKind, unsigned char inFlag,
                                                     NavAudioOpenCallback inChoose, NavTypeFilterCallback inTypeFilter,
                                                     NavNameFilterCallback inNameFilter, WindowRef inWindow,
                                                     CXFileNavigationClient* inClient, SInt32* inUserData,
                                                     CFStringRef inClientName, CFStringRef inMessage,
                                                     CFStringRef inTitle) {
  mKind = inKind;
  mAudioOpen = inChoose;
  mOpenFlag = inFlag;
  if (const SInt32 err = MakePreviewPlayer(); err != 0) {
    delete this;
    return err;
  }
  return CXNavFileUtilities::AskChooseOneFile(nullptr, inTypeFilter, inNameFilter, inWindow, inClient, inUserData,
                                              inClientName, inMessage, inTitle);
}

// Replaces an earlier player, if there is one. A failed allocation is an error for the callers,
// but a failed Initialize leaves mPreview null and returns 0, so code that uses mPreview must test
// it first.
SInt32 CXAudioFileFactoryUtilities::MakePreviewPlayer() {
  delete mPreview;
  mPreview = new (std::nothrow) CAudioSamplePlayer;
  if (mPreview == nullptr) return err_NilPointer;
  // Without a master bus there is nothing to play through: the dialog goes on without a preview.
  if (const SInt16 err = mPreview->Initialize(CAudioGeneratorManager::GetAudioManager()); err != 0) {
    DoErrorDebug("CXAudioFileFactoryUtilities: no preview", err);
    delete mPreview;
    mPreview = nullptr;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The answers

SInt32 CXAudioFileFactoryUtilities::DoSaveAs(NavReplyRecord* inReply) {
  if (mAudioPut == nullptr || inReply == nullptr) return err_NilPointer;
  CFURLRef url = GetCFURLFromNavReply(inReply);
  if (url == nullptr) return err_NilPointer;
  // The URL is released right after the call, so a callback that keeps it must retain it. The
  // callback's result is not looked at: DoSaveAs returns 0 once the call has been made.
  mAudioPut(url, inReply->replacing != 0, mPrms, mClient, mUserData);
  CFRelease(url);
  return 0;
}

SInt32 CXAudioFileFactoryUtilities::DoOpen(NavReplyRecord* inReply) {
  if (mAudioOpen == nullptr || inReply == nullptr) return err_NilPointer;
  return ForEachChosenURL(inReply, false, [&](CFURLRef inURL) { return mAudioOpen(inURL, mOpenFlag, mClient, mUserData); });
}

// Calls the callback for one file at most and drops its code, unlike DoOpen, which returns the
// first nonzero code.
SInt32 CXAudioFileFactoryUtilities::DoChoose(NavReplyRecord* inReply) {
  if (mAudioOpen == nullptr || inReply == nullptr) return err_NilPointer;
  ForEachChosenURL(inReply, true, [&](CFURLRef inURL) { return mAudioOpen(inURL, mOpenFlag, mClient, mUserData); });
  return 0;
}

// Walks the reply's list, whose items count from 1. An item that gives no FSRef or URL is skipped
// and does not count as the first: with inFirstOnly, a list of one bad and two good items calls
// inCall once, for the second item.
SInt32 CXAudioFileFactoryUtilities::ForEachChosenURL(NavReplyRecord* inReply, bool inFirstOnly,
                                                     const std::function<SInt32(CFURLRef)>& inCall) {
  SInt32 count = 0;
  AECountItems(&inReply->selection, &count);
  for (SInt32 i = 1; i <= count; ++i) {
    FSRef ref;
    if (AEGetNthPtr(&inReply->selection, i, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr) != noErr) continue;
    CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
    if (url == nullptr) continue;
    const SInt32 result = inCall(url);
    CFRelease(url);
    // The callback has told the user of its failure; the rest stays unopened.
    if (result != 0 || inFirstOnly) return result;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The custom area

SInt32 CXAudioFileFactoryUtilities::HandleCarbonCustomizeEvent(NavCBRec* ioParams, CFStringRef inWindowName,
                                                               CFStringRef inNibName) {
  if (ioParams == nullptr || inWindowName == nullptr || inNibName == nullptr) return err_NilPointer;
  if (mAreaWindow == nullptr) {
    auto* window = new (std::nothrow) CXWindow(inNibName, inWindowName);
    if (window == nullptr || window->GetWindowRef() == nullptr) {
      delete window;
      return err_NilPointer;
    }
    mAreaWindow = window;
  }
  Rect content{};
  const OSStatus err = GetWindowBounds(mAreaWindow->GetWindowRef(), kWindowContentRgn, &content);
  if (err != noErr) return err;
  Rect& rect = ioParams->customRect;
  // The area has to be as large as the nib window's content. With rect.left 10 and a content 400
  // wide, neededRight is 410.
  const SInt16 neededRight = static_cast<SInt16>(rect.left + (content.right - content.left));
  const SInt16 neededBottom = static_cast<SInt16>(rect.top + (content.bottom - content.top));
  // A zero corner is the dialog's request for the wished size. Later calls bring what the dialog
  // offers: an edge that falls short is raised again, unless it equals the edge stored last time,
  // which is accepted. With 410 needed and 410 stored, an offer of 300 is raised to 410; with 300
  // stored it would stay.
  if (rect.right == 0 && rect.bottom == 0) {
    rect.right = neededRight;
    rect.bottom = neededBottom;
  } else {
    if (rect.right != gCarbonEventLastTryWidth && rect.right < neededRight) rect.right = neededRight;
    if (rect.bottom != gCarbonEventLastTryHeight && rect.bottom < neededBottom) rect.bottom = neededBottom;
  }
  gCarbonEventLastTryWidth = rect.right;
  gCarbonEventLastTryHeight = rect.bottom;
  return 0;
}

// Centres the pane in the area: an area from 10 to 510 with a pane 400 wide puts its left at 10 +
// 100 / 2 = 60. A pane wider than the area starts at the area's left edge.
SInt32 CXAudioFileFactoryUtilities::HandleAdjustRect(NavCBRec* inParams) {
  if (inParams == nullptr || mPane == nullptr) return 0;
  HIRect frame{};
  if (const OSStatus err = HIViewGetFrame(mPane, &frame); err != noErr) return err;
  const Rect& area = inParams->customRect;
  const CGFloat width = area.right - area.left;
  CGFloat left = area.left;
  if (width > frame.size.width) left += (width - frame.size.width) / 2;
  return HIViewPlaceInSuperviewAt(mPane, left, area.top);
}

// Moves the pane from the nib window into the dialog. mAreaWindow must exist, which both start
// hooks check first. mPane is set after the dialog has taken the control, because other methods
// read a set mPane as an area in place. The cached lookups are dropped, as they could belong to an
// earlier pane.
bool CXAudioFileFactoryUtilities::AddPane(NavCBRec* inParams) {
  ControlRef pane = mAreaWindow->FindControlByID(kAudioFileDialogSignature, kAudioFileDialogPaneID);
  if (pane == nullptr) return false;
  if (const OSStatus err = NavCustomControl(inParams->context, kNavCtlAddControl, pane); err != noErr) {
    DoErrorDebug("CXAudioFileFactoryUtilities: the custom area cannot be added", err);
    return false;
  }
  mPane = pane;
  mControls.clear();
  HandleAdjustRect(inParams);
  return true;
}

ControlRef CXAudioFileFactoryUtilities::FindAreaControl(SInt32 inID) const {
  if (mPane == nullptr) return nullptr;
  // The pane's controls stay for the dialog's life: each is looked for once (a missing one too).
  for (const auto& [id, control] : mControls) {
    if (id == inID) return control;
  }
  HIViewRef found = nullptr;
  if (HIViewFindByID(mPane, HIViewID{kAudioFileDialogSignature, inID}, &found) != noErr) found = nullptr;
  mControls.emplace_back(inID, found);
  return found;
}

// Finds the area's control under a mouse-down, or null. Null parameters also give null, so a
// caller that got a control may use inParams without a test.
ControlRef CXAudioFileFactoryUtilities::ControlUnderClick(NavCBRec* inParams) const {
  if (inParams == nullptr || mPane == nullptr) return nullptr;
  const EventRecord* event = inParams->eventData.eventDataParms.event;
  if (event == nullptr || event->what != mouseDown) return nullptr;
  WindowRef window = GetControlOwner(mPane);
  if (window == nullptr) return nullptr;
  Rect content{};
  if (GetWindowBounds(window, kWindowContentRgn, &content) != noErr) return nullptr;
  // The event holds screen coordinates and the hit test wants window ones: a click at 300 in a
  // window whose content starts at 120 lies at 180.
  const HIPoint where{CGFloat(event->where.h - content.left), CGFloat(event->where.v - content.top)};
  HIViewRef hit = nullptr;
  if (HIViewGetSubviewHit(CXWindow::GetRootControl(window), &where, true, &hit) != noErr) return nullptr;
  // The deepest view hit may be an inner part of a control, so the search climbs until a view
  // bears the area's signature. It stops before the pane, so a click on bare background gives
  // null.
  for (HIViewRef view = hit; view != nullptr && view != mPane; view = HIViewGetSuperview(view)) {
    HIViewID id{};
    if (HIViewGetID(view, &id) == noErr && id.signature == kAudioFileDialogSignature) return view;
  }
  return nullptr;
}

// A null control is accepted, so callers can pass a lookup's result straight in. Setting the
// number also installs KeyFilter, which limits what can be typed into the field afterwards.
void CXAudioFileFactoryUtilities::SetControlNumber(ControlRef inControl, SInt64 inValue) {
  if (inControl == nullptr) return;
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, std::to_string(inValue).c_str(),
                                               kCFStringEncodingUTF8);
  if (text == nullptr) return;
  HIViewSetText(inControl, text);
  CFRelease(text);
  ControlKeyFilterUPP filter = KeyFilter;
  SetControlData(inControl, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof filter, &filter);
}

// Reads the integer at the start of a field and ignores what follows: " -12 Hz" gives -12, and an
// empty text or one that starts with a letter gives 0. The range is left to the callers, which
// clamp.
SInt64 CXAudioFileFactoryUtilities::ControlNumber(ControlRef inControl) {
  CFStringRef text = HIViewCopyText(inControl);
  if (text == nullptr) return 0;
  // The number stands at the start: its first characters are enough, however long the text.
  char digits[64] = {};
  CFIndex used = 0;
  CFStringGetBytes(text, CFRangeMake(0, std::min<CFIndex>(CFStringGetLength(text), sizeof digits - 1)),
                   kCFStringEncodingUTF8, '?', false, reinterpret_cast<UInt8*>(digits), sizeof digits - 1, &used);
  CFRelease(text);
  const std::string_view number(digits, size_t(used));
  // The whole number after blanks and a sign, held far inside 64 bits.
  size_t at = number.find_first_not_of(" \t");
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  if (number[at] == '-' || number[at] == '+') negative = number[at++] == '-';
  SInt64 value = 0;
  for (; at < number.size() && number[at] >= '0' && number[at] <= '9'; ++at) {
    // Capping at 2 to the 40th after each digit keeps the next multiplication by ten far from
    // overflow. The cap lies above 0xFFFFFFFF, the largest limit the callers clamp to, so an
    // overlong number still ends at their limit.
    value = std::min<SInt64>(value * 10 + (number[at] - '0'), SInt64{1} << 40);
  }
  return negative ? -value : value;
}

void CXAudioFileFactoryUtilities::SetText(SInt32 inID, const std::string& inText) {
  if (FindAreaControl(inID) == nullptr) return;
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, inText.c_str(), kCFStringEncodingUTF8);
  if (text == nullptr) return;
  SetText(inID, text);
  CFRelease(text);
}

void CXAudioFileFactoryUtilities::SetText(SInt32 inID, CFStringRef inText) {
  if (ControlRef control = FindAreaControl(inID); control != nullptr && inText != nullptr) {
    HIViewSetText(control, inText);
  }
}

// Shows the translated text, or the key itself when there is none, so a key must be readable as it
// stands. The string from GetStringByID is owned here and has to be released.
void CXAudioFileFactoryUtilities::SetLocalizedText(SInt32 inID, CFStringRef inKey) {
  if (FindAreaControl(inID) == nullptr) return;
  CFStringRef text = CResourceUtilities::GetStringByID(CFSTR("Localizable"), inKey);
  SetText(inID, text != nullptr ? text : inKey);
  if (text != nullptr) CFRelease(text);
}

void CXAudioFileFactoryUtilities::Redraw() {
  if (mPane != nullptr) HIViewSetNeedsDisplay(mPane, true);
}

CXAudioFileFactoryUtilities::ControlFinder CXAudioFileFactoryUtilities::AreaFinder() const {
  return [this](SInt32 inID) { return FindAreaControl(inID); };
}

void CXAudioFileFactoryUtilities::ShowSampleSettings(const CAudioFilePrms& inPrms, const ControlFinder& inFind) {
  if (ControlRef resolution = inFind(kAudioFileDialogResolutionID)) {
    SetControl32BitValue(resolution, ResolutionItem(inPrms));
  }
  if (ControlRef channels = inFind(kAudioFileDialogChannelsID)) {
    if (const SInt32 item = ChannelsItem(inPrms.GetNumOfChannels()); item != 0) SetControl32BitValue(channels, item);
  }
  SetControlNumber(inFind(kAudioFileDialogRateID), static_cast<SInt64>(inPrms.GetSamplingFreq()));
}

// The reverse of ShowSampleSettings. A missing control, or a popup without a valid item, leaves
// its field of ioPrms as it was, so ioPrms must hold usable values before the call.
void CXAudioFileFactoryUtilities::ReadSampleSettings(CAudioFilePrms& ioPrms, const ControlFinder& inFind) {
  if (ControlRef resolution = inFind(kAudioFileDialogResolutionID)) {
    const SInt32 item = GetControl32BitValue(resolution);
    if (item >= 1 && item <= 5) {
      static constexpr UInt16 kBits[] = {8, 16, 24, 32, 32};
      // Popup items count from 1: item 3 reads kBits[2], 24 bits. Items 4 and 5 both give 32 bits
      // and differ in the float flag.
      ioPrms.SetBitPerSample(kBits[item - 1]);
      // The float flag says how 32-bit samples are coded; no other width has it.
      ioPrms.Set32BitsAreFloats(item == 5 ? 1 : 0);
    }
  }
  if (ControlRef channels = inFind(kAudioFileDialogChannelsID)) {
    // Item 1 is stereo and item 2 mono, so the table starts out of order: item 2 reads
    // kChannels[1], one channel.
    static constexpr UInt16 kChannels[] = {2, 1, 3, 4};
    const SInt32 item = GetControl32BitValue(channels);
    if (item >= 1 && item <= 4) ioPrms.SetNumOfChannels(kChannels[item - 1]);
  }
  if (ControlRef rate = inFind(kAudioFileDialogRateID)) {
    ioPrms.SetSamplingFreq(static_cast<float>(std::clamp(ControlNumber(rate), kLeastRate, kMostRate)));
  }
}

// Adds the byte order and the sample offset to the sample settings. The byte order codes double as
// popup item numbers, so one value serves both, and another code leaves the popup alone.
void CXAudioFileFactoryUtilities::ShowRawSettings(const CAudioFilePrms& inPrms, const ControlFinder& inFind) {
  ShowSampleSettings(inPrms, inFind);
  if (ControlRef order = inFind(kAudioFileDialogByteOrderID)) {
    const SInt32 code = inPrms.GetByteOrder();
    if (code == kByteOrderBigEndian || code == kByteOrderLittleEndian) SetControl32BitValue(order, code);
  }
  SetControlNumber(inFind(kAudioFileDialogOffsetID), inPrms.GetSampleOffset());
}

void CXAudioFileFactoryUtilities::ReadRawSettings(CAudioFilePrms& ioPrms, const ControlFinder& inFind) {
  ReadSampleSettings(ioPrms, inFind);
  if (ControlRef order = inFind(kAudioFileDialogByteOrderID)) {
    const SInt32 item = GetControl32BitValue(order);
    if (item == kByteOrderBigEndian || item == kByteOrderLittleEndian) ioPrms.SetByteOrder(item);
  }
  if (ControlRef offset = inFind(kAudioFileDialogOffsetID)) {
    // The clamp must come before the cast, where a negative number would wrap: -1 becomes 0 and
    // not 4294967295.
    ioPrms.SetSampleOffset(static_cast<UInt32>(std::clamp<SInt64>(ControlNumber(offset), 0, 0xFFFFFFFF)));
  }
}

// ---------------------------------------------------------------------------------------------------
// The save dialog's hooks

void CXAudioFileFactoryUtilities::PutHandleCarbonCustomizeEvent(NavCBRec* inParams) {
  CFStringRef area = PutAreaName(mKind);
  if (area == nullptr) return;
  CXReportFailures("CXAudioFileFactoryUtilities::PutHandleCarbonCustomizeEvent",
        [&] { return HandleCarbonCustomizeEvent(inParams, area, AudioFileDialogNib()); });
}

void CXAudioFileFactoryUtilities::PutHandleCarbonStartEvent(NavCBRec* inParams) {
  if (mAreaWindow == nullptr || mPrms == nullptr || inParams == nullptr || !AddPane(inParams)) return;
  if (ControlRef format = FindAreaControl(kAudioFileDialogFormatID)) {
    const SInt32 item = FormatItem(mPrms->GetAudioFileType());
    SetControl32BitValue(format, item);
    SetCurrentFileFileFormat(inParams->context, static_cast<UInt32>(item - 1));
  }
  ShowSampleSettings(*mPrms, AreaFinder());
  Redraw();
}

void CXAudioFileFactoryUtilities::PutHandleNormalEvents(NavCBRec* inParams) {
  const EventRecord* event = inParams != nullptr ? inParams->eventData.eventDataParms.event : nullptr;
  if (event != nullptr && event->what == mouseDown) PutHandleCustomMouseDown(inParams);
}

// Keeps the popups consistent after a click. A new format is passed to the dialog first and then
// checked against the resolution. A new resolution needs the check alone, since either popup can
// bring about Sound Designer II with 32-bit float.
void CXAudioFileFactoryUtilities::PutHandleCustomMouseDown(NavCBRec* inParams) {
  ControlRef control = ControlUnderClick(inParams);
  if (control == nullptr) return;
  HIViewID id{};
  HIViewGetID(control, &id);
  ControlRef format = FindAreaControl(kAudioFileDialogFormatID);
  ControlRef resolution = FindAreaControl(kAudioFileDialogResolutionID);
  // Sound Designer II files are never asked for in 32-bit float.
  const auto noFloatSD2 = [&] {
    if (format != nullptr && resolution != nullptr && GetControl32BitValue(format) == 2 &&
        GetControl32BitValue(resolution) == 5) {
      SetControl32BitValue(resolution, 4);
    }
  };
  if (id.id == kAudioFileDialogFormatID) {
    const SInt32 item = GetControl32BitValue(control);
    // An item below 1 is no choice, and subtracting from it would wrap to a huge unsigned index.
    if (item >= 1) SetCurrentFileFileFormat(inParams->context, static_cast<UInt32>(item - 1));
    noFloatSD2();
  } else if (id.id == kAudioFileDialogResolutionID) {
    noFloatSD2();
  }
}

void CXAudioFileFactoryUtilities::PutHandleAdjustRect(NavCBRec* inParams) { HandleAdjustRect(inParams); }

// Copies the controls into mPrms, the object that DoSaveAs hands to the callback, so it has to run
// after the user's last change and before the answer is passed on. Without a pane, mPrms keeps
// what AskPutFile put there.
void CXAudioFileFactoryUtilities::PutHandleGetCurrentSettings(NavCBRec*) {
  if (mPrms == nullptr || mPane == nullptr) return;
  if (ControlRef format = FindAreaControl(kAudioFileDialogFormatID)) {
    const SInt32 item = GetControl32BitValue(format);
    mPrms->SetFileType(item == 2 ? 'Sd2f' : item == 3 ? 'WAVE' : 'AIFF');
  }
  ReadSampleSettings(*mPrms, AreaFinder());
}

// ---------------------------------------------------------------------------------------------------
// The open dialogs' hooks

void CXAudioFileFactoryUtilities::GetHandleCarbonCustomizeEvent(NavCBRec* inParams) {
  // A kind other than 0 gets no area: mAreaWindow and mPane stay null, and the start, select and
  // click hooks return early.
  if (mKind != 0) return;
  CXReportFailures("CXAudioFileFactoryUtilities::GetHandleCarbonCustomizeEvent",
        [&] { return HandleCarbonCustomizeEvent(inParams, CFSTR("Get Custom Area"), AudioFileDialogNib()); });
}

void CXAudioFileFactoryUtilities::GetHandleCarbonStartEvent(NavCBRec* inParams) {
  if (mAreaWindow == nullptr || inParams == nullptr || !AddPane(inParams)) return;
  if (ControlRef flag = FindAreaControl(kAudioFileDialogFlagID)) SetControl32BitValue(flag, mOpenFlag);
  GetDisableAllCntrl(inParams);
}

// The preview is stopped along with its button, so a sound does not play on after the selection
// changes or with no way to stop it.
void CXAudioFileFactoryUtilities::StopAndDisableButtons() {
  if (mPreview != nullptr) mPreview->DoStopPlay();
  for (SInt32 id : {kAudioFileDialogFlagID, kAudioFileDialogPreListenID, kAudioFileDialogOpenNowID}) {
    if (ControlRef control = FindAreaControl(id)) DisableControl(control);
  }
}

// Resets the area to the state without a usable file. The loop needs the IDs from
// kAudioFileDialogFormatID to kAudioFileDialogInfo5ID to be consecutive, and a control added
// between them would get the dashes too. The parameter is not used.
SInt32 CXAudioFileFactoryUtilities::GetDisableAllCntrl(NavCBRec*) {
  StopAndDisableButtons();
  for (SInt32 id = kAudioFileDialogFormatID; id <= kAudioFileDialogInfo5ID; ++id) SetText(id, "--");
  Redraw();
  return 0;
}

void CXAudioFileFactoryUtilities::GetHandleSelectEntry(NavCBRec* inParams) {
  if (inParams == nullptr || mPane == nullptr) return;
  const auto* list = static_cast<const AEDescList*>(inParams->eventData.eventDataParms.param);
  SInt32 count = 0;
  if (list != nullptr) AECountItems(list, &count);
  FSRef ref;
  if (count == 1 && AEGetNthPtr(list, 1, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr) == noErr) {
    // The information replaces every text (or, when it cannot be had, clears them): the texts are set once.
    StopAndDisableButtons();
    GetUpdateAudioFileInfo(inParams, &ref);
  } else {
    GetDisableAllCntrl(inParams);
    if (count > 1) {
      // This follows the reset, which has just disabled the two buttons enabled again here.
      // Pre-listen stays off, since GetHandlePreListen plays a single file.
      SetLocalizedText(kAudioFileDialogFormatID, CFSTR("Multiple Selections"));
      for (SInt32 id : {kAudioFileDialogOpenNowID, kAudioFileDialogFlagID}) {
        if (ControlRef control = FindAreaControl(id)) EnableControl(control);
      }
    }
  }
  Redraw();
}

// Shows one file's data. A nonzero result leads to GetDisableAllCntrl at the end, so a half-filled
// area is not left on view. The texts reuse the IDs of the save area for other content: the
// resolution ID shows the rate, the channels ID the duration and the rate ID the channel count.
SInt32 CXAudioFileFactoryUtilities::GetUpdateAudioFileInfo(NavCBRec* inParams, FSRef* inFile) {
  const SInt32 result = CXReportFailures("CXAudioFileFactoryUtilities::GetUpdateAudioFileInfo", [&]() -> SInt32 {
    if (inFile == nullptr) return err_NilPointer;
    // A folder of an audio file's name is refused by the factory's question.
    if (!CAudioFileFactory::IsAudioFileFormatSupported(inFile)) return err_AssertFailed;
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    if (factory == nullptr) return err_NilPointer;
    FSRef file = *inFile;
    CAudioFilePrms prms;
    if (const SInt16 err = factory->ReadAudioFileInfo(&file, &prms); err != 0) return err;
    const OSType type = prms.GetAudioFileType();
    SetLocalizedText(kAudioFileDialogFormatID, type == 'Sd2f'   ? CFSTR("SoundDesigner II Audio File")
                                               : type == 'WAVE' ? CFSTR("WAVE Audio File")
                                               : type == 'AIFF' ? CFSTR("AIFF Audio File")
                                                                : CFSTR("Unknown format Audio File"));
    const double rate = prms.GetSamplingFreq();
    SetText(kAudioFileDialogResolutionID, std::to_string(static_cast<SInt64>(rate)));
    // Without a rate the division is skipped and the duration is 0. With 66150 frames at 44100 it
    // is 1500 ms, shown as 00:00:01:500.
    const UInt64 milliseconds = rate > 0 ? static_cast<UInt64>(double(prms.GetNumOfFrames()) * 1000.0 / rate) : 0;
    SetText(kAudioFileDialogChannelsID, DurationText(milliseconds));
    SetText(kAudioFileDialogRateID, std::to_string(prms.GetNumOfChannels()));
    const bool floats = prms.GetBitPerSample() == 32 && prms.GetAre32BitsFloats() != 0;
    CFStringRef key = floats ? CFSTR("%d Bits - Floats") : CFSTR("%d Bits - Integers");
    CFStringRef format = CResourceUtilities::GetStringByID(CFSTR("Localizable"), key);
    // A missing translation falls back to the key, which is itself a valid format. A translation
    // must keep a single %d, as one int is passed.
    if (CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format != nullptr ? format : key,
                                                    int(prms.GetBitPerSample()))) {
      SetText(kAudioFileDialogInfo4ID, text);
      CFRelease(text);
    }
    if (format != nullptr) CFRelease(format);
    SetText(kAudioFileDialogInfo5ID, SizeText(CXFileUtilities::FSRefGetFileSize(&file)));
    for (SInt32 id : {kAudioFileDialogFlagID, kAudioFileDialogOpenNowID}) {
      if (ControlRef control = FindAreaControl(id)) EnableControl(control);
    }
    if (ControlRef preListen = FindAreaControl(kAudioFileDialogPreListenID); preListen != nullptr && mPreview) {
      EnableControl(preListen);
    }
    Redraw();
    return 0;
  });
  if (result != 0) GetDisableAllCntrl(inParams);
  return result;
}

void CXAudioFileFactoryUtilities::GetHandleNormalEvents(NavCBRec* inParams) {
  const EventRecord* event = inParams != nullptr ? inParams->eventData.eventDataParms.event : nullptr;
  if (event != nullptr && event->what == mouseDown) GetHandleCustomMouseDown(inParams);
}

// A click on pre-listen toggles the preview, one on open-now hands the selected files to the
// callback without closing the dialog here, and one on the flag stores its state for later
// callbacks.
void CXAudioFileFactoryUtilities::GetHandleCustomMouseDown(NavCBRec* inParams) {
  ControlRef control = ControlUnderClick(inParams);
  if (control == nullptr) return;
  HIViewID id{};
  HIViewGetID(control, &id);
  switch (id.id) {
    case kAudioFileDialogPreListenID:
      if (mPreview != nullptr) GetHandlePreListen(inParams, mPreview->IsPlaying() ? 0 : 1);
      break;
    case kAudioFileDialogOpenNowID:
      CXReportFailures("CXAudioFileFactoryUtilities: open now", [&]() -> SInt32 {
        if (mAudioOpen == nullptr) return err_NilPointer;
        for (FSRef& ref : CurrentSelection(inParams->context)) {
          if (CXFileUtilities::FSRefIsFolder(&ref)) continue;
          CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
          if (url == nullptr) continue;
          const SInt32 result = mAudioOpen(url, mOpenFlag, mClient, mUserData);
          CFRelease(url);
          if (result != 0) break;  // the callback has told the user; the rest stays unopened
        }
        // Zero is returned even after a failed callback, so that a failure the user already knows
        // of is not passed to CXReportFailures as well.
        return 0;
      });
      break;
    case kAudioFileDialogFlagID:
      mOpenFlag = static_cast<unsigned char>(GetControl32BitValue(control) != 0 ? 1 : 0);
      break;
    default:
      break;
  }
}

void CXAudioFileFactoryUtilities::GetHandleAdjustRect(NavCBRec* inParams) { HandleAdjustRect(inParams); }

// Plays when exactly one item is selected and it is not a folder; otherwise it stops the player,
// even with inPlay 1. A failed start is logged and not returned. The selection is read afresh from
// the dialog, not kept from the last select event.
SInt32 CXAudioFileFactoryUtilities::GetHandlePreListen(NavCBRec* inParams, unsigned char inPlay) {
  if (mPreview == nullptr || inParams == nullptr) return err_NilPointer;
  std::vector<FSRef> selection = CurrentSelection(inParams->context);
  if (inPlay != 0 && selection.size() == 1 && !CXFileUtilities::FSRefIsFolder(&selection.front())) {
    if (const SInt16 err = mPreview->DoStartPlay(&selection.front()); err != 0) {
      DoErrorDebug("CXAudioFileFactoryUtilities::GetHandlePreListen", err);
    }
  } else {
    mPreview->DoStopPlay();
  }
  return 0;
}

// Gives the selected items as FSRefs, or an empty vector when the dialog cannot be asked. Items
// that do not convert to an FSRef are left out, so the size may be below the dialog's own count.
std::vector<FSRef> CXAudioFileFactoryUtilities::CurrentSelection(NavDialogRef inDialog) {
  std::vector<FSRef> refs;
  AEDescList list;
  if (NavCustomControl(inDialog, kNavCtlGetSelection, &list) != noErr) return refs;
  SInt32 count = 0;
  AECountItems(&list, &count);
  for (SInt32 i = 1; i <= count; ++i) {
    FSRef ref;
    if (AEGetNthPtr(&list, i, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr) == noErr) refs.push_back(ref);
  }
  AEDisposeDesc(&list);
  return refs;
}

// ---------------------------------------------------------------------------------------------------
// Texts and keys

ControlKeyFilterResult CXAudioFileFactoryUtilities::KeyFilter(ControlRef, SInt16*, SInt16* ioCharCode,
                                                              EventModifiers*) {
  // A character beyond one byte is none of these keys (its low byte must not pass for a digit).
  if (ioCharCode == nullptr || *ioCharCode < 0 || *ioCharCode > 0xFF) return kControlKeyFilterBlockKey;
  // The test above lets 0 to 255 through, so the cast keeps the value. A character such as 0x0131,
  // whose low byte 0x31 is the digit 1, has already been blocked.
  const auto key = static_cast<UInt16>(*ioCharCode);
  const bool passes = CMacKeyboardUtilities::IsNumberChar(key) || CMacKeyboardUtilities::IsNavigationKey(key) ||
                      CMacKeyboardUtilities::IsActionKey(key) || CMacKeyboardUtilities::IsExtraEditKey(key);
  return passes ? kControlKeyFilterPassKey : kControlKeyFilterBlockKey;
}

// Picks the largest unit that gives at least 1, in steps of 1024: 1572864 bytes give 1.50 MBytes.
// Whole kBytes are rounded down, so 2047 bytes give 1 kBytes.
std::string CXAudioFileFactoryUtilities::SizeText(UInt64 inBytes) {
  char text[64];
  if (inBytes >= (UInt64{1} << 30)) {
    std::snprintf(text, sizeof text, "%0.2lf GBytes", double(inBytes) / double(UInt64{1} << 30));
  } else if (inBytes >= (UInt64{1} << 20)) {
    std::snprintf(text, sizeof text, "%0.2lf MBytes", double(inBytes) / double(UInt64{1} << 20));
  } else if (inBytes >= 1024) {
    std::snprintf(text, sizeof text, "%" PRIu64 " kBytes", inBytes / 1024);
  } else {
    std::snprintf(text, sizeof text, "%" PRIu64 " Bytes", inBytes);
  }
  return text;
}

// Gives hours, minutes, seconds and milliseconds. 3723045 ms is 3723 s: 3723 / 3600 = 1, 3723 / 60
// % 60 = 2 and 3723 % 60 = 3, with 45 ms left, so 01:02:03:045. Hours above 99 take more digits.
std::string CXAudioFileFactoryUtilities::DurationText(UInt64 inMilliseconds) {
  char text[64];
  const UInt64 seconds = inMilliseconds / 1000;
  std::snprintf(text, sizeof text, "%02" PRIu64 ":%02" PRIu64 ":%02" PRIu64 ":%03" PRIu64, seconds / 3600,
                seconds / 60 % 60, seconds % 60, inMilliseconds % 1000);
  return text;
}

// The dialog is not deleted here: AskPutFile hands it on to the base class, or deletes it when the
// settings cannot be copied, so nothing may use it afterwards. Kind 2 shares the area of kind 0.
// Null settings take the default file type, in step with the default settings that AskPutFile
// makes.
SInt32 CXAudioFileFactoryUtilities::AskNewAudioFile(CAudioFilePrms* inPrms, CFStringRef inDefaultName,
                                                    NavAudioPutCallback inPut, CXFileNavigationClient* inClient,
                                                    SInt32* inUserData) {
  auto* dialog = new (std::nothrow) CXAudioFileFactoryUtilities;
  if (dialog == nullptr) return err_NilPointer;
  const UInt32 type = inPrms != nullptr ? inPrms->GetAudioFileType() : CAudioFilePrms().GetAudioFileType();
  return dialog->AskPutFile(2, inPrms, inDefaultName, type, inPut, nullptr, inClient, inUserData, nullptr, nullptr,
                            nullptr);
}

// Opens the save dialog at the folder and name of the proposed URL. The recorder is the dialog's
// client, which is how RecorderDoNewFile gets it back as inClient. If the folder gives no FSRef,
// the default location is not set and the dialog is still asked for.
SInt16 CXAudioFileFactoryUtilities::AskNewRecordingFile(CAudioRecorder* inRecorder, void* inWindow, CFURLRef inProposed, CAudioFilePrms* inPrms) {
  if (inRecorder == nullptr || inProposed == nullptr || inPrms == nullptr) return static_cast<SInt16>(err_NilPointer);
  auto* dialog = new (std::nothrow) CXAudioFileFactoryUtilities;
  if (dialog == nullptr) return static_cast<SInt16>(err_NilPointer);
  CFStringRef name = CFURLCopyLastPathComponent(inProposed);
  if (CFURLRef folder = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, inProposed)) {
    FSRef where;
    if (CFURLGetFSRef(folder, &where)) dialog->SetDefaultLocation(&where);
    CFRelease(folder);
  }
  const SInt32 result = dialog->AskPutFile(3, inPrms, name, inPrms->GetAudioFileType(), RecorderDoNewFile,
                                           static_cast<WindowRef>(inWindow), inRecorder, nullptr, nullptr, nullptr,
                                           nullptr);
  // The Copy call made this string ours to release, and CFRelease does not accept null, hence the
  // test.
  if (name != nullptr) CFRelease(name);
  return static_cast<SInt16>(result);
}

// The recorder reaches the dialog through a function pointer, so the signature of
// AskNewRecordingFile, with its void pointer for the window, has to keep matching what
// SetNewFileDialog takes.
void CXAudioFileFactoryUtilities::InstallRecorderDialog() { CAudioRecorder::SetNewFileDialog(AskNewRecordingFile); }

SInt32 CXAudioFileFactoryUtilities::AskManagerNewAudioFile(const AppAudioPutFileRequest& inRequest) {
  auto* dialog = new (std::nothrow) CXAudioFileFactoryUtilities;
  if (dialog == nullptr) return err_NilPointer;
  // An explicit type in the request wins, then the type of its settings, then the default. This
  // type goes to the base class, while the format popup starts from the copied settings.
  const UInt32 type = inRequest.fileType != 0    ? inRequest.fileType
                      : inRequest.prms != nullptr ? inRequest.prms->GetAudioFileType()
                                                  : CAudioFilePrms().GetAudioFileType();
  return dialog->AskPutFile(inRequest.kind, inRequest.prms, inRequest.name, type, inRequest.callback, inRequest.parent,
                            inRequest.client, inRequest.userData, nullptr, nullptr, nullptr);
}

void CXAudioFileFactoryUtilities::InstallManagerDialog() { CAppSeams::SetAudioPutFileAsker(AskManagerNewAudioFile); }
