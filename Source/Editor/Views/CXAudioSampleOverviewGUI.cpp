/*
 * Fits an entire audio file into the width of one view and keeps that fit through resizes and
 * length changes. SetFrame and BoundsChangedSelf both end in ResizeImageToView, which turns the
 * new size into a delta for ResizeImageBy, and that goes on to RefreshWaveformLength. The scale is
 * derived there from the player's frame count and the image width, so the image must have its new
 * size before it runs. SetManagerSelf enters at the same point once the base class has bound the
 * player.
 */
#include "Editor/Views/CXAudioSampleOverviewGUI.h"

#include <algorithm>

#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Document/CSelectionCopy.h"
#include "Editor/Views/CXAudioSampleFrameWindowView.h"
#include "Editor/Views/CXLevelRulerView.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

enum : SInt32 { kCmdVZoomIn = 183, kCmdVZoomOut = 184, kCmdVFullZoomOut = 185 };

}  // namespace

CXAudioSampleOverviewGUI::CXAudioSampleOverviewGUI(HIViewRef inView) : CXAudioSampleWaveformGUI(inView) {}

CXAudioSampleOverviewGUI::~CXAudioSampleOverviewGUI() = default;

CFStringRef CXAudioSampleOverviewGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioSampleOverviewGUI");
  return sID;
}

OSStatus CXAudioSampleOverviewGUI::RegisterClass() { return RegisterViewClass<CXAudioSampleOverviewGUI>(GetClassID()); }

SInt32 CXAudioSampleOverviewGUI::Create(HIViewRef* outView, CXAudioSampleWaveformGUIPrms* inPrms, const CGRect* inFrame,
                                        HIViewRef inParent, CXAudioSampleOverviewGUI** outObject,
                                        HIViewRef inPlaceholder) {
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXAudioSampleOverviewGUI, CXAudioSampleWaveformGUIPrms>::Create(
      outView, GetClassID(), inPrms, *inFrame, inParent, outObject, inPlaceholder);
}

void CXAudioSampleOverviewGUI::SetFrameWindowView(CXAudioSampleFrameWindowView* inView) {
  mFrameWindowView = inView;
  if (mFrameWindowView == nullptr) return;
  mFrameWindowView->AudioFramesPerPixChanged(float(GetAudioFramesPerPix()), float(ImageSizeD().width), false);
  if (GetLevelRuler() != nullptr) GetLevelRuler()->SetBottomOffset(kLevelRulerBottomOffset);
}

// The base resizes by a difference, so the target size is converted first: an 800 pixel image in a
// 1000 pixel view gives a delta of 200. A delta of zero still goes through and so still refreshes
// the scale.
void CXAudioSampleOverviewGUI::ResizeImageToView(const CGSize& inSize) {
  const CXImageSize image = ImageSizeD();
  CGSize delta{CGFloat(inSize.width - image.width), CGFloat(inSize.height - image.height)};
  ResizeImageBy(delta, true);
}

OSStatus CXAudioSampleOverviewGUI::SetFrame(const HIRect& inFrame) {
  const OSStatus err = CXAudioSampleWaveformGUI::SetFrame(inFrame);
  ResizeImageToView(inFrame.size);
  return err;
}

void CXAudioSampleOverviewGUI::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  CXAudioSampleWaveformGUI::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  ResizeImageToView(inCurrent.size);
}

void CXAudioSampleOverviewGUI::ResizeImageBy(CGSize& inDelta, bool inRedraw) {
  // No redraw is asked of the base, as the scale is still the old one here; RefreshWaveformLength
  // invalidates after storing the new one.
  CXAudioSampleWaveformGUI::ResizeImageBy(inDelta, false);
  RefreshWaveformLength(1, 1, inRedraw ? 1 : 0);
}

SInt16 CXAudioSampleOverviewGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage == kCmdVZoomIn || inMessage == kCmdVZoomOut || inMessage == kCmdVFullZoomOut) return 0;
  return CXAudioSampleWaveformGUI::ListenFromManager(inMessage, inParam);
}

SInt16 CXAudioSampleOverviewGUI::SetManagerSelf() {
  if (SInt16 err = CXAudioSampleWaveformGUI::SetManagerSelf(); err != 0) return err;
  return RefreshWaveformLength(1, 0, 1);
}

SInt16 CXAudioSampleOverviewGUI::RefreshWaveformLength(UInt8 inUpdateSelection, UInt8 inUpdateMarkers, UInt8 inRedraw) {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return SInt16(err_NilPointer);
  // For 1,000,000 frames over 800 pixels the fit is 1250, raised to 1280, so the waveform takes
  // 782 of the 800 columns.
  const double width = ImageSizeD().width;
  // The whole file across the width, at whatever whole number of frames a pixel that takes.
  if (width >= 1) StoreAudioFramesPerPix(FramesPerPixToFit(sample->GetNumOfFrames(), UInt64(width)));
  if (GetTimeRuler() != nullptr) GetTimeRuler()->Invalidate();
  // Selection and marker positions depend on the scale, so they are recomputed only after it has
  // been stored.
  if (inUpdateSelection != 0) {
    const CSelectionCopy selection(sample->GetAudioSelection());
    if (selection != nullptr) UpdateAudioSelection(selection.get());
  }
  if (inUpdateMarkers != 0) {
    UpdateAllMarkersPosition(1);
    UpdateRegionState();
  }
  if (mFrameWindowView != nullptr)
    mFrameWindowView->AudioFramesPerPixChanged(float(GetAudioFramesPerPix()), float(width), inRedraw != 0);
  if (inRedraw != 0) Invalidate();
  return 0;
}
