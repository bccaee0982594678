/*
 * Builds a pane from two gain panes and binds each to one envelope of a CEfxMix. FinishCreate
 * loads the same nib control twice, makes a half from each copy and sets the second beside the
 * first. SetManagerSelf then hands each half its envelope, after which the halves exchange
 * messages with their envelopes themselves. This class therefore needs no message handling of its
 * own.
 */
#include "GUI/Effects/CXEfxMixGUI.h"

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxMix.h"
#include "GUI/Effects/CXEfxInOutGainGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/HIView.h"

namespace {

// A control lifted out of a nib window, released when it goes.
class NibControl {
public:
  NibControl()
      : mControl(CXView::GetControlRefByWindowNib(kCXEfxInOutGainPlaceholder, kCXEfxInOutGainPane,
                                                  CFSTR("CXEfxMixSubGUI"), CFSTR("AudioEditor"), nullptr)) {}
  ~NibControl() {
    if (mControl != nullptr) CFRelease(mControl);
  }
  // The destructor releases the control, so a copy would release the same reference twice.
  NibControl(const NibControl&) = delete;
  NibControl& operator=(const NibControl&) = delete;
  ControlRef Get() const { return mControl; }

private:
  ControlRef mControl;
};

// The half made from the nib control in the parent, where the control lies in its window; null without it.
CXEfxInOutGainGUI* MakeHalf(const NibControl& inControl, HIViewRef inParent, float* outWidth) {
  if (inControl.Get() == nullptr) return nullptr;
  HIRect frame{};
  ThrowIfOSStatus_(HIViewGetFrame(inControl.Get(), &frame));
  // The width is handed back because the caller needs it as the left edge of the other half.
  if (outWidth != nullptr) *outWidth = float(frame.size.width);
  CXEfxInOutGainGUI* half = nullptr;
  // The half takes the control's subviews during this call, so the control must stay alive until
  // it returns. The caller's NibControl sees to that.
  ThrowIfOSStatus_(CXEfxInOutGainGUI::Create(nullptr, frame, inParent, &half, inControl.Get()));
  ThrowIfNil_(half);
  return half;
}

}  // namespace

CXEfxMixGUI::CXEfxMixGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXEfxMixGUI::~CXEfxMixGUI() = default;

CFStringRef CXEfxMixGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxMixGUI");
  return sID;
}

OSStatus CXEfxMixGUI::RegisterClass() {
  if (const OSStatus err = RegisterViewClass<CXEfxMixGUI>(GetClassID()); err != noErr) return err;
  // The halves are created by the gain pane's class ID, so that class is registered along with
  // this one.
  return CXEfxInOutGainGUI::RegisterClass();
}

SInt32 CXEfxMixGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxMixGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    float width = 0.0f;
    const NibControl first;
    mSubPanes[0] = MakeHalf(first, GetViewRef(), &width);
    // A second copy is loaded because the first has already given its subviews to the left half.
    const NibControl second;
    mSubPanes[1] = MakeHalf(second, GetViewRef(), nullptr);
    // Both halves are made at the same nib frame, so the right one has to be moved: with a left
    // half 300 wide it goes to (300, 0).
    if (mSubPanes[1] != nullptr) ThrowIfOSStatus_(mSubPanes[1]->PlaceInSuperviewAt(width, 0.0f, 1));
    return 0;
  });
}

SInt16 CXEfxMixGUI::SetManagerSelf() {
  auto* mix = dynamic_cast<CEfxMix*>(GetAudioEffect());
  // Having no manager is not an error: both envelopes are then null, and the halves are told to
  // let go of theirs.
  if (GetManager() != nullptr && mix == nullptr) return SInt16(kResultMissingObject);
  CEfxInOutGain* envelopes[2] = {mix != nullptr ? mix->GetEnvelope1() : nullptr,
                                 mix != nullptr ? mix->GetEnvelope2() : nullptr};
  SInt16 result = 0;
  for (int i = 0; i < 2; ++i) {
    if (mSubPanes[i] == nullptr) continue;
    const SInt16 attached = mSubPanes[i]->SetManager(envelopes[i]);
    // The loop goes on after a failure so that the second half still gets its envelope, and the
    // first non-zero code is the one returned.
    if (result == 0) result = attached;
  }
  HIViewSetNeedsDisplay(GetViewRef(), true);
  return result;
}
