/*
 * Connects the length slider and shape menu of a cross-fade pane to a CEfxXFadeLoop, in both
 * directions. A change by the user arrives as a controller message or a menu command, is converted
 * to frames or a curve exponent and goes out through SendToEffect; the length the effect reports
 * comes back through ListenFromManager and moves the slider. FinishCreate has to build the
 * controls before SetManagerSelf can fill them from an attached effect. The repeat pane inherits
 * all of this and adds a count field, which is sent but not read back.
 */
#include "GUI/Effects/CXEfxXFadeLoopGUI.h"

#include "ClassLib/LException.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "GUI/Effects/CXFadePaneParts.h"
#include "GUI/Effects/CXFadePopupMenus.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

// The loop cross-fader's own reading of its curve: the straight line and the slow curve have their
// items, anything else (its own 0.75 among them) shows the first.
MenuItemIndex LoopShapeItem(float inExponent) {
  // Exact comparison works because 0.5 and 0.25 have exact float representations. An exponent of
  // 0.3 matches neither and shows item 1, whereas CXFadeShapeItem would answer 2 for it.
  if (inExponent == 0.5f) return 2;
  if (inExponent == 0.25f) return 3;
  return 1;
}

}  // namespace

CXEfxXFadeLoopGUI::CXEfxXFadeLoopGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXEfxXFadeLoopGUI::~CXEfxXFadeLoopGUI() = default;

CFStringRef CXEfxXFadeLoopGUI::GetClassID() {
  // The local static calls MakeClassID once, on first use, so registration and later callers share
  // one string reference.
  static const CFStringRef sID = MakeClassID("CXEfxXFadeLoopGUI");
  return sID;
}

OSStatus CXEfxXFadeLoopGUI::RegisterClass() { return RegisterViewClass<CXEfxXFadeLoopGUI>(GetClassID()); }

// A null pointer and an effect of another class both give null here, so callers need a single
// check for the two cases.
CEfxXFadeLoop* CXEfxXFadeLoopGUI::GetLoopEffect() const { return dynamic_cast<CEfxXFadeLoop*>(GetAudioEffect()); }

SInt32 CXEfxXFadeLoopGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxXFadeLoopGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    // The subviews must be under this pane before the two makers run, because those search for
    // their controls by ID below GetViewRef().
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    mLengthSlider = CXMakeFadeLengthSlider(GetViewRef(), kCXEfxXFadeLoopLength, kCXEfxXFadeLoopLengthField, this);
    mShapeMenu = CXMakeFadeShapeMenu(GetViewRef(), kCXEfxXFadeLoopShape, this);
    return 0;
  });
}

SInt16 CXEfxXFadeLoopGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its effect: nothing to show
  CEfxXFadeLoop* effect = GetLoopEffect();
  if (effect == nullptr) return SInt16(kResultMissingObject);
  const UInt32 maximum = effect->GetMaxXFadeLength();
  // The table is in milliseconds while the position is a ratio of frames. A maximum of 44100
  // frames at 44100 Hz ends the table at 1000, and a length of 11025 frames puts the slider at
  // 0.25.
  CXSetFadeSliderRange(mLengthSlider, maximum, effect->GetSampleRate());
  CXShowFadeLength(mLengthSlider, effect->GetXFadeLength(), maximum);
  if (mShapeMenu != nullptr) mShapeMenu->SetCurrentMenuItem(LoopShapeItem(effect->GetXFadeCoefficient()));
  return 0;
}

void CXEfxXFadeLoopGUI::SendShape(SInt32 inItem) {
  float exponent = CXFadeShapeExponent(inItem);
  SendToEffect(kXFadeLoopCmd_SetXFadeCurve, &exponent, false);
}

SInt16 CXEfxXFadeLoopGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kCXEfxXFadeLoopLength:
      if (CEfxXFadeLoop* effect = GetLoopEffect(); effect != nullptr && ioParam != nullptr) {
        // The frames are truncated: position 0.5 with a maximum of 1001 gives 500.5 and sends 500.
        UInt32 frames = CXFadeFramesAt(static_cast<const SliderValueMsg*>(ioParam)->mNormValue,
                                       double(effect->GetMaxXFadeLength()));
        // Unlike the shape and the count, the length is sent with the default last argument, so
        // the length the effect kept returns through ListenFromManager and the slider settles on
        // it.
        SendToEffect(kXFadeLoopCmd_SetXFadeLength, &frames);
      }
      return 0;
    case kCXEfxXFadeLoopShape:
      if (GetLoopEffect() != nullptr && ioParam != nullptr) SendShape(*static_cast<const SInt32*>(ioParam));
      return 0;
    default:
      return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

OSStatus CXEfxXFadeLoopGUI::ProcessCommand(const HICommandExtended& inCommand) {
  if (CXIsCommandOfMenu(inCommand, mShapeMenu.get()) && GetLoopEffect() != nullptr)
    SendShape(inCommand.source.menu.menuItemIndex);
  // The answer is the same whether or not a shape was sent, so default menu handling still
  // follows.
  return eventNotHandledErr;
}

// The result of ProcessCommand is dropped. A command of the shape menu counts as taken even when
// no loop effect is attached and nothing was sent.
Boolean CXEfxXFadeLoopGUI::ListenToCommandFromController(const HICommandExtended& inCommand) {
  ProcessCommand(inCommand);
  return CXIsCommandOfMenu(inCommand, mShapeMenu.get());
}

SInt16 CXEfxXFadeLoopGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage != kXFadeLoopCmd_SetXFadeLength) return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
  if (CEfxXFadeLoop* effect = GetLoopEffect(); effect != nullptr && inParam != nullptr)
    CXShowFadeLength(mLengthSlider, *static_cast<const UInt32*>(inParam), effect->GetMaxXFadeLength());
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The repeat pane

CXEfxXRepeatGUI::CXEfxXRepeatGUI(HIViewRef inView) : CXEfxXFadeLoopGUI(inView) {}

CXEfxXRepeatGUI::~CXEfxXRepeatGUI() = default;

CFStringRef CXEfxXRepeatGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxXRepeatGUI");
  return sID;
}

OSStatus CXEfxXRepeatGUI::RegisterClass() { return RegisterViewClass<CXEfxXRepeatGUI>(GetClassID()); }

SInt32 CXEfxXRepeatGUI::FinishCreate(ControlRef inRoot) {
  // The base step has already reported its own failure, so its code is returned outside the second
  // reporting block.
  if (const SInt32 result = CXEfxXFadeLoopGUI::FinishCreate(inRoot); result != 0) return result;
  return CXReportFailures("CXEfxXRepeatGUI::FinishCreate failed", [&]() -> SInt32 {
    HIViewRef placeholder = nullptr;
    if (HIViewFindByID(GetViewRef(), ControlID{kCXTextControlKind, kCXEfxXRepeatCount}, &placeholder) != noErr ||
        placeholder == nullptr)
      return 0;
    SInt32 error = 0;
    mCountField = CXViewCreator<CXEditNumCntrl, CXEditNumCntrlPrms>::Create(placeholder, nullptr, 1, &error);
    if (mCountField == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    HIViewRef arrows = nullptr;
    // The arrows share the ID of the count field and are told apart by signature; without them the
    // field works alone.
    if (HIViewFindByID(GetViewRef(), ControlID{'larr', kCXEfxXRepeatCount}, &arrows) == noErr && arrows != nullptr)
      ThrowIfOSStatus_(mCountField->SetLittleArrowsControl(arrows));
    mCountField->SetMinMax(1, kCXEfxXRepeatMaxCount);
    mCountField->SetValue(1, 1);
    mCountField->SetValueMessage(kCXEfxXRepeatCount);
    // The pane starts listening last, so setting the range and the first value does not reach it
    // as a change by the user.
    mCountField->AddReceiver(this);
    return 0;
  });
}

SInt16 CXEfxXRepeatGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kCXEfxXRepeatCount) return CXEfxXFadeLoopGUI::ListenToMessageFromController(inMessage, ioParam);
  if (GetLoopEffect() != nullptr && mCountField != nullptr) {
    // The field holds its value within its range: what it shows is what is sent.
    UInt32 count = UInt32(mCountField->GetValue());
    SendToEffect(kXFadeLoopCmd_SetNumOfCycles, &count, false);
  }
  return 0;
}
