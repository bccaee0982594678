/*
 * Connects a length slider, its number field and a shape menu for each of two fades to a
 * CEfxInOutGain effect. FinishCreate moves the root's subviews into the pane and looks the
 * controls up there, and SetManagerSelf fills them in once an effect is attached. User changes
 * travel through ListenToMessageFromController or ProcessCommand to SendToEffect, and length
 * changes come back through ListenFromManager to ShowLength. The table kFadeIDs and the array
 * mFades share one index, so both fades run through the same code.
 */
#include "GUI/Effects/CXEfxFadeInOutGUI.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "GUI/Effects/CXFadePopupMenus.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

constexpr double kMaxFrames = 4294967295.0;

struct FadeIDs {
  SInt32 slider, field, menu;
  SInt32 lengthCommand, shapeCommand;
  UInt32 stage;
};
// Indexed by the pane's Fade values, so the fade-in row stays first (kIn is 0) and the fade-out
// row second (kOut is 1). Swapped rows would put the fade-in's length on the fade-out's slider.
constexpr FadeIDs kFadeIDs[2] = {
    {kCXFadeInSlider, kCXFadeInField, kCXFadeInShapeMenu, kFadeCmd_SetFadeIn, kFadeCmd_SetFadeInCurveByExp,
     CEfxInOutGain::kFadeIn},
    {kCXFadeOutSlider, kCXFadeOutField, kCXFadeOutShapeMenu, kFadeCmd_SetFadeOut, kFadeCmd_SetFadeOutCurveByExp,
     CEfxInOutGain::kFadeOut},
};

// Held within 0 .. 2^32 - 1 (not a number is 0) and truncated.
double HeldFrames(double inValue) {
  // The test is negated because a not-a-number value fails "> 0.0" and so returns here. The upper
  // bound matters as much, since converting a double outside the range of UInt32 is undefined: 2.9
  // gives 2 and 5e9 gives 4294967295.
  if (!(inValue > 0.0)) return 0.0;
  return std::floor(inValue < kMaxFrames ? inValue : kMaxFrames);
}

HIViewRef FindIn(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  // A failed lookup becomes null, so a control absent from the nib counts as left out and does not
  // stop the set-up.
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

}  // namespace

CXEfxFadeInOutGUI::CXEfxFadeInOutGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXEfxFadeInOutGUI::~CXEfxFadeInOutGUI() = default;

CFStringRef CXEfxFadeInOutGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxFadeInOutGUI");
  return sID;
}

OSStatus CXEfxFadeInOutGUI::RegisterClass() { return RegisterViewClass<CXEfxFadeInOutGUI>(GetClassID()); }

CEfxInOutGain* CXEfxFadeInOutGUI::GetFadeEffect() const { return dynamic_cast<CEfxInOutGain*>(GetManager()); }

void CXEfxFadeInOutGUI::TakeSubviews(ControlRef inRoot) {
  ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
  ThrowIfNil_(inRoot);
  // The pane has to accept subviews before the root's are moved in. The move in turn comes before
  // MakeFadeControls, which searches the pane and not the root.
  ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
  ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
}

void CXEfxFadeInOutGUI::MakeFadeControls(Fade inFade, ShapeIcons inIcons, SInt16 inItem) {
  const FadeIDs& ids = kFadeIDs[inFade];
  FadeControls& fade = mFades[inFade];
  fade.slider = CXMakePaneSlider(GetViewRef(), ids.slider, kCXSliderDisplayInteger, ids.field, this);
  if (HIViewRef control = FindIn(GetViewRef(), kCXControlWrapperCreator, ids.menu)) {
    fade.menu = std::make_unique<CXPopupMenuController>(control);
    // The command ID is the menu's own control ID, the number ListenToMessageFromController
    // compares with ids.menu.
    fade.menu->SetControlCommandID(UInt32(ids.menu));
    fade.menu->AddListener(this);
    ThrowIfOSStatus_(inIcons == kRisingIcons ? CXFadeInPopupMenu::SetMenuItemIconByResID(fade.menu.get())
                                             : CXFadeOutPopupMenu::SetMenuItemIconByResID(fade.menu.get()));
    // Only a starting choice: ShowShape replaces it when an attached effect answers the query for
    // its exponent.
    fade.menu->SetCurrentMenuItem(MenuItemIndex(inItem));
  }
}

SInt32 CXEfxFadeInOutGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxFadeInOutGUI::FinishCreate failed", [&]() -> SInt32 {
    TakeSubviews(inRoot);
    MakeFadeControls(kIn, kRisingIcons, 2);
    MakeFadeControls(kOut, kFallingIcons, 3);
    return 0;
  });
}

UInt32 CXEfxFadeInOutGUI::LengthAt(double inPosition) const {
  const CEfxInOutGain* effect = GetFadeEffect();
  if (effect == nullptr) return 0;
  // With a maximum of 88200 frames and a share of 0.5, position 0.25 gives 0.25 x 0.5 x 88200 =
  // 11025 frames.
  return UInt32(HeldFrames(inPosition * mShare * double(effect->GetMaxInOutLength())));
}

void CXEfxFadeInOutGUI::ShowLength(Fade inFade, SInt64 inLength) {
  CEfxInOutGain* effect = GetFadeEffect();
  CXStandardSlider* slider = mFades[inFade].slider;
  // A maximum of 0 would make the covered span 0 and the division below meaningless, so slider and
  // field then keep what they show.
  if (effect == nullptr || slider == nullptr || effect->GetMaxInOutLength() == 0) return;
  const double covered = mShare * double(effect->GetMaxInOutLength());
  // The inverse of LengthAt: with 44100 frames covered, a length of 4410 goes to position 0.1.
  slider->SetSliderNormValue(float(double(inLength) / covered), nullptr);
  // The field shows the fade's own length to the nearest ms: the position's table value falls just short
  // of it when truncated (100 ms would read 99).
  if (CXEditNumCntrl* field = slider->GetValueField()) {
    // A length beyond the covered span reads as its end: 60000 frames with 44100 covered, at 44100
    // Hz, shows 1000 ms.
    const double frames = std::min(std::max(double(inLength), 0.0), covered);
    field->SetValue(CNumericalUtilities::FramesToMSec(frames, effect->GetSampleRate(), true), 0);
  }
}

void CXEfxFadeInOutGUI::ShowShape(Fade inFade) {
  const CEfxInOutGain* effect = GetFadeEffect();
  CXPopupMenuController* menu = mFades[inFade].menu.get();
  if (effect == nullptr || menu == nullptr) return;
  float exponent = 0.0f;
  if (effect->GetEnvStageCurveExpAtIndex(0, kFadeIDs[inFade].stage, &exponent) != 0) return;  // the item stays
  menu->SetCurrentMenuItem(MenuItemIndex(CXFadeShapeItem(exponent)));
}

void CXEfxFadeInOutGUI::SendShape(Fade inFade, SInt32 inItem) {
  const CEfxInOutGain* effect = GetFadeEffect();
  if (effect == nullptr) return;
  CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg message{effect->GetInitChannelID(), 0, CXFadeShapeExponent(inItem)};
  // The false keeps the sender from being told; ListenFromManager has no branch of its own for the
  // shape commands.
  SendToEffect(kFadeIDs[inFade].shapeCommand, &message, false);
}

SInt16 CXEfxFadeInOutGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its effect: nothing to show
  const SInt32 result = CXReportFailures("CXEfxFadeInOutGUI::SetManagerSelf failed", [&]() -> SInt32 {
    CEfxInOutGain* effect = GetFadeEffect();
    ThrowIfNil_(effect);
    const double maximum = double(effect->GetMaxInOutLength());
    const double frames = std::floor(mShare * maximum);
    // The range is cut to whole frames first, then to whole milliseconds: a maximum of 88203 at
    // 44100 Hz with share 0.5 gives 44101 frames, about 1000.02 ms, and a top value of 1000.
    const double milliseconds = HeldFrames(CNumericalUtilities::FramesToMSec(frames, effect->GetSampleRate()));
    for (const Fade fade : {kIn, kOut}) {
      ShowShape(fade);
      if (CXStandardSlider* slider = mFades[fade].slider) {
        if (mShare < 1.0) slider->SetTableMinValue(0.0);
        slider->SetTableMaxValue(milliseconds);
      }
    }
    ShowLength(kIn, effect->GetFadeInLength(0));
    ShowLength(kOut, effect->GetFadeOutLength(0));
    HIViewSetNeedsDisplay(GetViewRef(), true);
    return 0;
  });
  // The failure code has 32 bits and this method returns 16. A four-character code such as the one
  // for a nil pointer does not fit, and kResultMissingObject is reported for it.
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

SInt16 CXEfxFadeInOutGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  const CEfxInOutGain* effect = GetFadeEffect();
  if (effect == nullptr) return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
  for (const Fade fade : {kIn, kOut}) {
    const FadeIDs& ids = kFadeIDs[fade];
    if (inMessage == ids.slider) {
      if (mFades[fade].slider != nullptr && ioParam != nullptr) {
        const double position = static_cast<const SliderValueMsg*>(ioParam)->mNormValue;
        CEfxInOutGain::SetEfxInOutFadeMsg message{effect->GetInitChannelID(), 0, LengthAt(position)};
        // The slider is not set here. The effect's echo arrives in ListenFromManager, which moves
        // it to the length the effect took.
        SendToEffect(ids.lengthCommand, &message);
      }
      // The message counts as handled even when there was nothing to send, so the base class does
      // not see it.
      return 0;
    }
    if (inMessage == ids.menu) {
      if (mFades[fade].menu != nullptr && ioParam != nullptr) SendShape(fade, *static_cast<const SInt32*>(ioParam));
      return 0;
    }
  }
  return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
}

SInt16 CXEfxFadeInOutGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (GetFadeEffect() == nullptr) return 0;
  for (const Fade fade : {kIn, kOut}) {
    if (inMessage != kFadeIDs[fade].lengthCommand) continue;
    if (inParam != nullptr) ShowLength(fade, static_cast<const CEfxInOutGain::SetEfxInOutFadeMsg*>(inParam)->length);
    return 0;
  }
  return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
}

OSStatus CXEfxFadeInOutGUI::ProcessCommand(const HICommandExtended& inCommand) {
  // The menu fields belong to a union that holds a menu only for a command from a menu, so the
  // attributes are tested before menuRef is read.
  if (GetFadeEffect() == nullptr || inCommand.attributes != kHICommandFromMenu || inCommand.source.menu.menuRef == nullptr)
    return eventNotHandledErr;
  for (const Fade fade : {kIn, kOut}) {
    const CXPopupMenuController* menu = mFades[fade].menu.get();
    // The menu handle decides which fade is meant, and a command from some other menu ends as
    // eventNotHandledErr.
    if (menu == nullptr || menu->GetMacMenuH() != inCommand.source.menu.menuRef) continue;
    SendShape(fade, SInt32(inCommand.source.menu.menuItemIndex));
    return noErr;
  }
  return eventNotHandledErr;
}

Boolean CXEfxFadeInOutGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  // ProcessCommand is virtual, so a subclass that overrides it changes this path too.
  return ProcessCommand(inCommand) == noErr;
}
