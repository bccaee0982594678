/*
 * Ties the frames per pixel to the width of the view. A new frame, bounds or image size leads to
 * RefreshWaveformLength, which computes the fit again, stores it and then updates the regions,
 * ruler, markers and frame window that depend on it. SetFrame and BoundsChangedSelf first make the
 * image as large as the view.
 */
#include "PlayList/GUI/CXPLWaveformOverviewGUI.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPlayList.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"

CXPLWaveformOverviewGUI::CXPLWaveformOverviewGUI(HIViewRef inView) : CXPlayListWaveformGUI(inView) {
  mShowEnvelopes = 0;
  mFrameWindowView = nullptr;
}

CXPLWaveformOverviewGUI::~CXPLWaveformOverviewGUI() = default;

CFStringRef CXPLWaveformOverviewGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXPLWaveformOverviewGUI");
  return sID;
}

OSStatus CXPLWaveformOverviewGUI::RegisterClass() { return RegisterViewClass<CXPLWaveformOverviewGUI>(GetClassID()); }

SInt32 CXPLWaveformOverviewGUI::Create(HIViewRef* outView, const CXPlayListWaveformGUIPrms* inPrms, const HIRect& inFrame,
                                       HIViewRef inParent, CXPLWaveformOverviewGUI** outObject, HIViewRef inPlaceholder) {
  CXPLWaveformOverviewGUI* view = nullptr;
  const SInt32 err =
      CXViewCreator<CXPLWaveformOverviewGUI>::Create(outView, GetClassID(), nullptr, inFrame, inParent, &view, inPlaceholder);
  // An empty splitter name leaves the splitter graphics as they are.
  if (err == 0 && view != nullptr && inPrms != nullptr && inPrms->mSplitterName[0] > 0) {
    view->SetTrackSplitterGraphics(inPrms->mSplitterName, inPrms->mSplitterKind);
  }
  if (outObject != nullptr) *outObject = view;
  return err;
}

// The width counts in whole pixels: 1000 frames in 300.7 pixels give ceil(1000 / 300) = 4. Above
// 128 the result goes to the next multiple of 128, so 200 becomes 256. The negated comparison also
// turns a NaN width into 0.
SInt32 CXPLWaveformOverviewGUI::FitFramesPerPix(UInt32 inLength, double inWidth) {
  if (inLength == 0 || !(inWidth >= 1)) return 0;
  const double fit = std::ceil(double(inLength) / std::trunc(inWidth));
  if (fit <= 128) return SInt32(fit);
  // The cap is the largest multiple of 128 an SInt32 holds; a very long PlayList in a narrow view
  // would otherwise overflow the cast.
  return SInt32(std::min(std::trunc(fit / 128 + 1) * 128, 2147483520.0));
}

OSStatus CXPLWaveformOverviewGUI::SetFrame(const HIRect& inFrame) {
  const OSStatus err = CXPlayListWaveformGUI::SetFrame(inFrame);
  ResizeImageToD(CXImageSize{inFrame.size.width, inFrame.size.height}, true);
  RefreshWaveformLength(1);
  return err;
}

void CXPLWaveformOverviewGUI::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  CXWaveformGUI::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  ResizeImageToD(CXImageSize{inCurrent.size.width, inCurrent.size.height}, true);
  // RefreshWaveformLength reports a failure without a PlayList, so bounds that change before there
  // is one stop here.
  if (GetPlayList() != nullptr) RefreshWaveformLength(1);
}

void CXPLWaveformOverviewGUI::ResizeImageBy(CGSize& inDelta, bool inRedraw) {
  CXWaveformGUI::ResizeImageBy(inDelta, inRedraw);
  UpdateAllMarkersPosition(1);
  RefreshWaveformLength(1);
  if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
}

SInt32 CXPLWaveformOverviewGUI::RefreshWaveformLength(UInt8 inRedraw) {
  return CXReportFailures("CXPLWaveformOverviewGUI::RefreshWaveformLength", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    const double width = GetWidth();
    // The fit is stored before the updates below, because the frame window is given the stored
    // value. An empty PlayList stores 0.
    StoreAudioFramesPerPix(FitFramesPerPix(playList->GetTotalLength(), width));
    UpdateTrackWaveformGUIList();
    if (mTimeRuler != nullptr) mTimeRuler->Invalidate();
    UpdateAllMarkersPosition(1);
    if (mFrameWindowView != nullptr) {
      mFrameWindowView->AudioFramesPerPixChanged(float(GetAudioFramesPerPix()), float(width), true);
    }
    if (inRedraw != 0) Invalidate();
    return 0;
  });
}
