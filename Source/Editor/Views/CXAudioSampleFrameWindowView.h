// The editor's frame window ('asFW'): the toolkit's frame window over the editor's overview, bound to the
// scrolling waveform view. It draws its border and inside in the scrolling view's x-axis and back-plane
// colours (its own frame and background colours while it has none), and keeps the scrolling view from
// following the playback position from the press to the release of every drag on it.
// Class "org.tessaphon.CXAudioSampleFrameWindowView"; made in place of the editor window's placeholder
// {'asFW', 1440}.
#pragma once

#include "GUI/Toolkit/Meters/CXFrameWindowView.h"

class CXAudioSampleScrollingGUI;

class CXAudioSampleFrameWindowView : public CXFrameWindowView {
public:
  enum : OSType { kKind = 'asFW' };
  enum : SInt32 { kPlaceholderID = 1440 };

  explicit CXAudioSampleFrameWindowView(HIViewRef inView);
  ~CXAudioSampleFrameWindowView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                       CXAudioSampleFrameWindowView** outObject, HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  // The base's, with the owner's force-free flag 1 from the start to the end.
  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  CXAudioSampleScrollingGUI* Owner() const;
};
