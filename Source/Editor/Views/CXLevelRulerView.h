// The level ruler beside a waveform view: the amplitude scale of the waveform in the user's level mode
// (linear, dB, percent; followed through its level displayer), one scale over the whole height for a mono
// file and one per channel half for a stereo file, with the top of each band at 1 / the vertical zoom.
// Nine labels (the ruler base's first nine texts, rewritten at every drawing), long ticks at full scale and
// the centres, short ones between. The waveform view sets the channel count and the zoom and redraws it.
//
// View kind 'asLR'; class "org.tessaphon.CXLevelRulerView"; made from a CXRulerViewPrms record or a nib
// placeholder.
#pragma once

#include "Core/Display/CLevelDisplayer.h"
#include "GUI/Toolkit/Views/CXRulerView.h"

class CXLevelRulerView : public CXRulerView, public CLevelDisplayer {
public:
  enum : OSType { kKind = 'asLR' };

  explicit CXLevelRulerView(HIViewRef inView);
  ~CXLevelRulerView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // The view creator with the ruler's record; 0 or the failure.
  static SInt32 Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const CGRect* inFrame, HIViewRef inParent,
                       CXLevelRulerView** outObject, HIViewRef inPlaceholder);

  // Stored without a redraw (the caller redraws); 0.
  virtual SInt32 SetBottomOffset(SInt32 inOffset);
  virtual SInt32 SetNumOfChannels(UInt32 inChannels);
  virtual SInt32 SetVZoomFactor(float inFactor);
  // The user's level mode changed: a redraw.
  SInt16 SetDisplayModeSelf() override;
  // The ticks and labels in the area; a missing text style ends after the ticks, unreported.
  virtual void DrawRuler(CGContextRef inContext, const Rect& inArea);
  // The background, the image over it, the grey line at the left edge and the foreground line at the right.
  virtual void DrawBackPlane(CGContextRef inContext);

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  SInt32 GetBottomOffset() const { return mBottomOffset; }
  UInt32 GetNumOfChannels() const { return mNumOfChannels; }
  float GetVZoomFactor() const { return mVZoomFactor; }

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  SInt32 mBottomOffset = 0;
  UInt32 mNumOfChannels = 1;
  float mVZoomFactor = 1.0f;
};
