/*
 * Lets the user set the length and shape of the two fades of a cross-fade effect, with one shared
 * base and two panes that supply the message numbers, the maxima and the channel code. A slider
 * position becomes frames in SendLength, and the effect's echo of that record becomes a position
 * again in ListenFromManager; the two conversions must stay each other's inverse. Shapes are sent
 * from a menu's value message or from a menu command, both through SendShape. The last part makes
 * the paste pane for its sheet, which can do so once InstallXPastePane has run.
 */
#include "GUI/Effects/CXEfxXFadeGUI.h"

#include "ClassLib/LException.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "GUI/Effects/CXFadePaneParts.h"
#include "GUI/Effects/CXFadePopupMenus.h"
#include "GUI/Effects/XPastePane.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

// Index 0 is the fade-in and 1 the fade-out in these tables, in kShownStages, mSliders and mMenus,
// and in each inFade argument. The loops rely on that shared order.
constexpr SInt32 kSliderIDs[2] = {kCXEfxXFadeInSlider, kCXEfxXFadeOutSlider};
constexpr SInt32 kFieldIDs[2] = {kCXEfxXFadeInField, kCXEfxXFadeOutField};
constexpr SInt32 kMenuIDs[2] = {kCXEfxXFadeInShape, kCXEfxXFadeOutShape};
// The envelope stages the X-Fade pane's menus show: the fade-in and the fade-out of the right channel.
constexpr UInt32 kShownChannel = 1;
constexpr UInt32 kShownStages[2] = {CEfxInOutGain::kFadeIn, CEfxInOutGain::kFadeOut};

}  // namespace

// The commands are copied into the member, since the subclasses pass a temporary that is gone
// after construction.
CXEfxTwinFadeGUI::CXEfxTwinFadeGUI(HIViewRef inView, const Commands& inCommands)
    : CXDSPEffectGUI(inView), mCommands(inCommands) {}

CXEfxTwinFadeGUI::~CXEfxTwinFadeGUI() = default;

SInt32 CXEfxTwinFadeGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxTwinFadeGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    // Sliders and menus are made from ids within this pane's view, so the subviews must already be
    // here.
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    for (UInt32 fade = 0; fade < 2; ++fade) {
      mSliders[fade] = CXMakeFadeLengthSlider(GetViewRef(), kSliderIDs[fade], kFieldIDs[fade], this);
      mMenus[fade] = CXMakeFadeShapeMenu(GetViewRef(), kMenuIDs[fade], this);
    }
    return 0;
  });
}

SInt16 CXEfxTwinFadeGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its effect: nothing to show
  if (!HasEffect()) return SInt16(kResultMissingObject);
  // HasEffect has just shown that there is an effect: both subclasses answer it with a cast that
  // fails on null.
  const double rate = GetAudioEffect()->GetSampleRate();
  // Half the maximum is the slider's full range. With a maximum of 44100 frames at 44100 Hz it
  // ends at 22050 frames, which is 500 ms.
  for (UInt32 fade = 0; fade < 2; ++fade) CXSetFadeSliderRange(mSliders[fade], GetMaxFadeLength(fade) / 2, rate);
  ShowShapes();
  HIViewSetNeedsDisplay(GetViewRef(), true);
  return 0;
}

// Works from the slider's position, not from the milliseconds in its table. With a maximum of
// 44100 frames, position 0.5 gives 0.5 x 22050 = 11025 frames.
void CXEfxTwinFadeGUI::SendLength(UInt32 inFade, double inNormValue) {
  CEfxInOutGain::SetEfxInOutFadeMsg record{GetChannelCode(), 0,
                                           CXFadeFramesAt(inNormValue, 0.5 * double(GetMaxFadeLength(inFade)))};
  SendToEffect(inFade == 0 ? mCommands.fadeIn : mCommands.fadeOut, &record);
}

// The effect is sent an exponent, not an item number: item 3 goes out as 0.25.
void CXEfxTwinFadeGUI::SendShape(UInt32 inFade, SInt32 inItem) {
  CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg record{GetChannelCode(), 0, CXFadeShapeExponent(inItem)};
  SendToEffect(inFade == 0 ? mCommands.fadeInShape : mCommands.fadeOutShape, &record, false);
}

SInt16 CXEfxTwinFadeGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // The pane's own controls are answered before the effect test further down, so their messages
  // never reach the base, even when there is no effect to send to.
  for (UInt32 fade = 0; fade < 2; ++fade) {
    if (inMessage == kSliderIDs[fade]) {
      if (HasEffect() && ioParam != nullptr) SendLength(fade, static_cast<const SliderValueMsg*>(ioParam)->mNormValue);
      return 0;
    }
    if (inMessage == kMenuIDs[fade]) {
      if (HasEffect() && ioParam != nullptr) SendShape(fade, *static_cast<const SInt32*>(ioParam));
      return 0;
    }
  }
  if (!HasEffect()) return 0;
  return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
}

// The fade-in is 0, so callers must test for 0 or more; a plain truth test would take the fade-in
// for no match.
int CXEfxTwinFadeGUI::MenuFadeOf(const HICommandExtended& inCommand) const {
  for (UInt32 fade = 0; fade < 2; ++fade)
    if (CXIsCommandOfMenu(inCommand, mMenus[fade].get())) return int(fade);
  return -1;
}

OSStatus CXEfxTwinFadeGUI::ProcessCommand(const HICommandExtended& inCommand) {
  // Not handled is returned even after a shape has been sent, so the command goes on to its
  // default handling.
  if (const int fade = MenuFadeOf(inCommand); fade >= 0 && HasEffect())
    SendShape(UInt32(fade), inCommand.source.menu.menuItemIndex);
  return eventNotHandledErr;
}

Boolean CXEfxTwinFadeGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  // The result is dropped because it reads the same for a match and for a miss. MenuFadeOf gives
  // the answer instead, so a shape menu's command is claimed even without an effect.
  ProcessCommand(inCommand);
  return MenuFadeOf(inCommand) >= 0;
}

SInt16 CXEfxTwinFadeGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // The numbers differ between the two panes and are known only at run time, which rules out a
  // switch: 155 is the fade-in length in one pane, 142 in the other.
  const int fade = inMessage == mCommands.fadeIn ? 0 : (inMessage == mCommands.fadeOut ? 1 : -1);
  if (fade < 0) return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
  if (!HasEffect() || inParam == nullptr) return 0;
  const UInt32 maximum = GetMaxFadeLength(UInt32(fade));
  // The maximum is the divisor of the position shown below.
  if (maximum == 0) return 0;
  const auto* record = static_cast<const CEfxInOutGain::SetEfxInOutFadeMsg*>(inParam);
  // The factor 2 undoes the half taken in SendLength: 11025 frames of 44100 give 22050 / 44100,
  // position 0.5 again.
  CXShowFadeLength(mSliders[fade], 2.0 * double(record->length), double(maximum));
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The cross-fade replace pane

CXEfxXFadeGUI::CXEfxXFadeGUI(HIViewRef inView)
    : CXEfxTwinFadeGUI(inView, {kFadeCmd_SetFadeIn, kFadeCmd_SetFadeOut, kFadeCmd_SetFadeInCurveByExp,
                                kFadeCmd_SetFadeOutCurveByExp}) {}

CFStringRef CXEfxXFadeGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxXFadeGUI");
  return sID;
}

OSStatus CXEfxXFadeGUI::RegisterClass() { return RegisterViewClass<CXEfxXFadeGUI>(GetClassID()); }

bool CXEfxXFadeGUI::HasEffect() const { return dynamic_cast<const CEfxXFade*>(GetAudioEffect()) != nullptr; }

// One maximum serves both fades, so the index is unused.
UInt32 CXEfxXFadeGUI::GetMaxFadeLength(UInt32) const {
  const auto* effect = dynamic_cast<const CEfxXFade*>(GetAudioEffect());
  return effect != nullptr ? effect->GetMaxInOutLength() : 0;
}

SInt16 CXEfxXFadeGUI::GetChannelCode() const {
  const auto* effect = dynamic_cast<const CEfxXFade*>(GetAudioEffect());
  return effect != nullptr ? effect->GetInitChannelID() : 0;
}

void CXEfxXFadeGUI::ShowShapes() {
  const auto* effect = dynamic_cast<const CEfxXFade*>(GetAudioEffect());
  for (UInt32 fade = 0; fade < 2; ++fade) {
    float exponent = 0.0f;
    if (GetMenu(fade) != nullptr && effect != nullptr &&
        effect->GetEnvStageCurveExpAtIndex(kShownChannel, kShownStages[fade], &exponent) == 0)
      GetMenu(fade)->SetCurrentMenuItem(MenuItemIndex(CXFadeShapeItem(exponent)));
  }
}

// ---------------------------------------------------------------------------------------------------
// The cross-fade paste pane

CXEfxXPasteGUI::CXEfxXPasteGUI(HIViewRef inView)
    : CXEfxTwinFadeGUI(inView, {kXPasteCmd_SetFadeIn, kXPasteCmd_SetFadeOut, kXPasteCmd_SetFadeInCurveByExp,
                                kXPasteCmd_SetFadeOutCurveByExp}) {}

CFStringRef CXEfxXPasteGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxXPasteGUI");
  return sID;
}

OSStatus CXEfxXPasteGUI::RegisterClass() { return RegisterViewClass<CXEfxXPasteGUI>(GetClassID()); }

SInt32 CXEfxXPasteGUI::Create(const HIRect& inFrame, HIViewRef inParent, HIViewRef inPlaceholder,
                              CXEfxXPasteGUI** outPane) {
  CXEfxXPasteGUI* pane = nullptr;
  const SInt32 result =
      CXViewCreator<CXEfxXPasteGUI>::Create(nullptr, GetClassID(), nullptr, inFrame, inParent, &pane, inPlaceholder);
  // A caller that passes outPane never gets a pane along with a failure.
  if (outPane != nullptr) *outPane = result == 0 ? pane : nullptr;
  return result;
}

bool CXEfxXPasteGUI::HasEffect() const { return dynamic_cast<const CEfxXPaste*>(GetAudioEffect()) != nullptr; }

UInt32 CXEfxXPasteGUI::GetMaxFadeLength(UInt32 inFade) const {
  const auto* effect = dynamic_cast<const CEfxXPaste*>(GetAudioEffect());
  if (effect == nullptr) return 0;
  return inFade == 0 ? effect->GetMaxFadeInLength() : effect->GetMaxFadeOutLength();
}

// The effect is not asked for its shapes, so each attachment puts both menus back to item 2,
// whatever was chosen before.
void CXEfxXPasteGUI::ShowShapes() {
  for (UInt32 fade = 0; fade < 2; ++fade)
    if (GetMenu(fade) != nullptr) GetMenu(fade)->SetCurrentMenuItem(2);
}

// ---------------------------------------------------------------------------------------------------
// The cross-fade paste sheet's creator

namespace {

CManagerGUI* CreateXPastePane(HIViewRef inPlaceholder, HIViewRef inParent, UInt8 inCopy, SInt32* outErr) {
  CXEfxXPasteGUI* pane = nullptr;
  const SInt32 result = CXReportFailures("CreateXPastePane failed", [&]() -> SInt32 {
    if (inPlaceholder == nullptr) return kResultBadValue;
    // Without a given parent the pane goes beside its placeholder, into the same superview.
    HIViewRef parent = inParent != nullptr ? inParent : HIViewGetSuperview(inPlaceholder);
    ThrowIfNil_(parent);
    HIRect frame{};
    ThrowIfOSStatus_(HIViewGetFrame(inPlaceholder, &frame));
    HILayoutInfo layout{};
    // HIViewGetLayoutInfo expects the caller to have set the version, so this has to come before
    // the call.
    layout.version = kHILayoutInfoVersionZero;
    ThrowIfOSStatus_(HIViewGetLayoutInfo(inPlaceholder, &layout));
    ThrowIfOSStatus_(CXEfxXPasteGUI::Create(frame, parent, inPlaceholder, &pane));
    ThrowIfNil_(pane);
    // The placeholder's layout is always read but is applied only on request. It lets the pane
    // follow its parent's resizing as the placeholder was set up to.
    if (inCopy != 0) ThrowIfOSStatus_(HIViewSetLayoutInfo(pane->GetViewRef(), &layout));
    return 0;
  });
  if (outErr != nullptr) *outErr = result;
  return pane;
}

}  // namespace

// CreateXPastePane is local to this source, so handing over its address here is the sheet's only
// way to it. This has to run before the sheet needs its pane.
void InstallXPastePane() { CX_XPasteDLG::SetPaneCreator(&CreateXPastePane); }
