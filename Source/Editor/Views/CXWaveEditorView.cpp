/*
 * Turns a nib's placeholder pane into the working audio area and passes messages between its
 * parts. FinishCreate remakes or moves the pane's children under this view and hides the pane;
 * Initialize, called after it, binds the sample and connects the senders. From then on the buttons
 * talk straight to the scrolling waveform, a popup choice is translated here by MessageOfPopupItem
 * on its way there, and the waveform's mouse-mode messages come back to light the mode buttons.
 * The later methods test the child pointers for null before using them.
 */
#include "Editor/Views/CXWaveEditorView.h"

#include <string>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Views/CXAudioSampleFrameWindowView.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"

namespace {

constexpr OSType kContainerSignature = 'Cxvw';
constexpr SInt32 kButtonIDs[CXWaveEditorView::kButtonCount] = {1103, 1104, 1120, 1121, 1106};
// Paired with kButtonIDs by index, so both tables must keep one order. The third and fourth
// buttons send a message that differs from their ID: 1120 sends 1110 and 1121 sends 1111.
constexpr SInt32 kButtonMessages[CXWaveEditorView::kButtonCount] = {1103, 1104, 1110, 1111, 1106};

// The popup's items and the scrolling waveform's messages they stand for (the other items separate them).
constexpr struct {
  SInt32 item;
  SInt32 message;
} kPopupMessages[] = {{1, 1112}, {2, 1113}, {4, 1114}, {6, 1115}, {8, 1116}, {9, 1117}, {11, 1118}, {12, 1119}};

HIViewRef FindUnder(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

HIViewRef RequireUnder(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = FindUnder(inRoot, inSignature, inID);
  ThrowIfNil_(found);
  return found;
}

// Success is judged by the view pointer. A null view with error 0 is thrown as err_NilPointer, so
// that a failure never carries the code for success.
template <class T, class TPrms = void>
T* MakeIn(HIViewRef inPlaceholder, HIViewRef inParent) {
  SInt32 error = 0;
  T* view = CXViewCreator<T, TPrms>::Create(inPlaceholder, inParent, 1, &error);
  if (view == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
  return view;
}

}  // namespace

CXWaveEditorView::CXWaveEditorView(HIViewRef inView) : CXView(inView) {}

CXWaveEditorView::~CXWaveEditorView() { delete mPopup; }

CFStringRef CXWaveEditorView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXWaveEditorView");
  return sID;
}

OSStatus CXWaveEditorView::RegisterClass() { return RegisterViewClass<CXWaveEditorView>(GetClassID()); }

SInt32 CXWaveEditorView::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                CXWaveEditorView** outObject, HIViewRef inPlaceholder) {
  const HIRect frame = inFrame != nullptr ? *inFrame : HIRect{};
  return CXViewCreator<CXWaveEditorView>::Create(outView, GetClassID(), nullptr, frame, inParent, outObject,
                                                 inPlaceholder);
}

SInt32 CXWaveEditorView::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures(" CXWaveEditorView::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXView::FinishCreate(inPlaceholder));
    HIViewRef self = GetViewRef();
    ThrowIfOSStatus_(HIViewChangeFeatures(self, kHIViewFeatureAllowsSubviews, 0));
    ThrowIfNil_(inPlaceholder);
    // The children land in this view at their frames in the placeholder, which has this view's frame;
    // the images first, behind the rest.
    for (SInt32 id = kFirstImageID; id <= kLastImageID; ++id) {
      if (HIViewRef image = FindUnder(inPlaceholder, kCXImageKind, id)) MakeIn<CXImage, CXImagePrms>(image, self);
    }
    // The container is the nib's own view: it is filled under the placeholder, then moved here by
    // HIViewAddSubview. The move has to come before the placeholder is hidden, since a hidden
    // parent hides its subviews.
    HIViewRef waveform = RequireUnder(inPlaceholder, kContainerSignature, kWaveformContainerID);
    HIViewRef scrolling = RequireUnder(waveform, CXAudioSampleScrollingGUI::kKind, kScrollingID);
    mScrolling = MakeIn<CXAudioSampleScrollingGUI, CXAudioSampleWaveformGUIPrms>(scrolling, waveform);
    // Made from the same placeholder as the waveform, so that placeholder must still be there
    // after the first MakeIn. InstallView then hands the waveform to the scroller.
    auto* scroller = MakeIn<CXScrollerView, CXScrollerViewPrms>(scrolling, waveform);
    ThrowIfOSStatus_(scroller->InstallView(mScrolling));
    ThrowIfOSStatus_(HIViewAddSubview(self, waveform));

    HIViewRef overview = RequireUnder(inPlaceholder, kContainerSignature, kOverviewContainerID);
    mOverview = MakeIn<CXAudioSampleOverviewGUI, CXAudioSampleWaveformGUIPrms>(
        RequireUnder(overview, CXAudioSampleOverviewGUI::kKind, kOverviewID), overview);
    mFrameWindow = MakeIn<CXAudioSampleFrameWindowView>(
        RequireUnder(overview, CXAudioSampleFrameWindowView::kKind, kFrameWindowID), overview);
    ThrowIfOSStatus_(HIViewAddSubview(self, overview));

    for (size_t i = 0; i < kButtonCount; ++i) {
      mButtons[i] = MakeIn<CXButton, CXButtonPrms>(RequireUnder(inPlaceholder, kCXButtonKind, kButtonIDs[i]), self);
      mButtons[i]->SetValueMessage(kButtonMessages[i]);
    }

    // The popup shares this view's own signature, 'wvED', and is told apart by its ID. The nib's
    // control is kept and wrapped in a controller, which the destructor deletes.
    HIViewRef popup = RequireUnder(inPlaceholder, kKind, kPopupID);
    mPopup = new CXBevelController(popup);
    mPopup->SetControlCommandID(kPopupID);
    mPopup->AddReceiver(this);
    ThrowIfOSStatus_(HIViewAddSubview(self, popup));

    mCaption = MakeIn<CXTextControl, CXTextControlPrms>(RequireUnder(inPlaceholder, 'TxCT', kCaptionID), self);
    // Emptied of all but its placeholders, the nib's pane stays where it is, hidden: under this view it
    // would be painted for nothing whenever something of this view is.
    ThrowIfOSStatus_(HIViewSetVisible(inPlaceholder, false));
    return 0;
  });
}

SInt32 CXWaveEditorView::Initialize(CAudioSample* inSample, CXWindow* inWindow) {
  // Both arguments are tested before anything is stored, so a nil call changes nothing. A later
  // failure does not undo the steps before it: the window, for one, stays set.
  if (inSample == nullptr || inWindow == nullptr) return err_NilPointer;
  mWindow = inWindow;
  if (mOverview != nullptr) {
    if (const SInt16 err = mOverview->Initialize(inSample); err != 0) return err;
  }
  if (mScrolling != nullptr) {
    if (const SInt16 err = mScrolling->Initialize(inSample); err != 0) return err;
    for (CXButton* button : mButtons) {
      if (button != nullptr) button->AddReceiver(mScrolling);
    }
    // This view listens before the mode is set, so that a mode message sent from DoSetMouseMode
    // can already reach DoUpdateMouseMode.
    mScrolling->AddReceiver(this);
    mScrolling->DoSetMouseMode(CXAudioSampleScrollingGUI::kNormalMouseMode);
  }
  if (mFrameWindow != nullptr && mOverview != nullptr && mScrolling != nullptr) {
    mOverview->SetFrameWindowView(mFrameWindow);
    mScrolling->SetFrameWindowView(mFrameWindow);
  }
  DoUpdateAudioFileInfo(inSample);
  return 0;
}

SInt16 CXWaveEditorView::DoUpdateAudioFileInfo(CAudioSample* inSample) {
  if (mCaption == nullptr) return kResultMissingObject;
  std::string text;
  if (inSample != nullptr) {
    const OSType type = inSample->GetAudioFileType();
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((type >> shift) & 0xFF);
    const float rate = inSample->GetSamplingFreq();
    const UInt16 bits = inSample->GetNumOfBitsPerSample();
    text += '-';
    text += std::to_string(CEditorSheetValues::WholeHertz(rate));
    text += '-';
    text += std::to_string(bits);
    if (bits == 32 && inSample->GetAre32BitsFloats()) text += "f";
  }
  mCaption->SetDescriptor(LStr255(text.c_str()));
  return 0;
}

// The buttons are borrowed, not owned. With either one null, DoUpdateMouseMode does nothing and
// answers 0.
void CXWaveEditorView::SetMouseModeButtons(CXButton* inNormal, CXButton* inDraw) {
  mNormalModeButton = inNormal;
  mDrawModeButton = inDraw;
}

SInt16 CXWaveEditorView::DoUpdateMouseMode(SInt32 inMode) {
  if (mNormalModeButton == nullptr || mDrawModeButton == nullptr) return 0;
  // The buttons are silenced while their values change, so that showing a mode does not send it
  // out again. A bad mode leaves both values alone but still runs on to the end, where
  // broadcasting is switched back on.
  mNormalModeButton->StopBroadcasting();
  mDrawModeButton->StopBroadcasting();
  SInt16 result = 0;
  if (inMode == kMsgNormalMouseMode || inMode == kMsgDrawMouseMode) {
    mNormalModeButton->SetValue(inMode == kMsgNormalMouseMode ? 1 : 0, 0);
    mDrawModeButton->SetValue(inMode == kMsgDrawMouseMode ? 1 : 0, 0);
  } else {
    result = kResultBadValue;
  }
  mNormalModeButton->StartBroadcasting();
  mDrawModeButton->StartBroadcasting();
  return result;
}

SInt32 CXWaveEditorView::MessageOfPopupItem(SInt32 inItem) {
  for (const auto& entry : kPopupMessages) {
    if (entry.item == inItem) return entry.message;
  }
  return 0;
}

OSStatus CXWaveEditorView::ProcessCommand(const HICommandExtended& inCommand) {
  // The menu itself identifies the popup, not the command ID. The test for a null menuRef is
  // needed because a popup without a menu could otherwise equal it.
  if (inCommand.attributes != kHICommandFromMenu || mScrolling == nullptr || mPopup == nullptr ||
      inCommand.source.menu.menuRef == nullptr || inCommand.source.menu.menuRef != mPopup->GetMacMenuH()) {
    return eventNotHandledErr;
  }
  const SInt32 message = MessageOfPopupItem(inCommand.source.menu.menuItemIndex);
  const SInt16 result = mScrolling->ListenToMessageFromController(message, nullptr);
  return result;
}

Boolean CXWaveEditorView::ListenToCommandFromController(const HICommandExtended& inCommand) {
  // Only eventNotHandledErr counts as unhandled; an error code from the waveform still gives true.
  return ProcessCommand(inCommand) != eventNotHandledErr;
}

SInt16 CXWaveEditorView::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kPopupID:
      // The item is read through ioParam, so the null test comes first. A separator still reaches
      // the waveform, as message 0.
      if (ioParam == nullptr || mScrolling == nullptr) return 0;
      return mScrolling->ListenToMessageFromController(MessageOfPopupItem(*static_cast<const SInt32*>(ioParam)),
                                                       nullptr);
    case kMsgNormalMouseMode:
    case kMsgDrawMouseMode:
      return DoUpdateMouseMode(inMessage);
    default:
      return 0;
  }
}
