/*
 * Sets up a tool window around the loop joint view and saves its place and visibility in the
 * project. Initialize puts the images at the back, then creates the joint view and hands it the
 * player. WriteProjectData and ReadProjectData must keep the same order of fields: ID code,
 * version, bounds, visible flag. Both turn failures inside their steps into a 16-bit result code.
 */
#include "Editor/LoopWindow/CXWaveLoopWnd.h"

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "CoreFoundation/CFString.h"
#include "Editor/LoopWindow/CXWaveLoopView.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

CXWaveLoopWnd::CXWaveLoopWnd(CCommandHandler* inHandler)
    : CXDocToolWindow(CFSTR("AudioEditor"), CFSTR("CXWaveLoopWnd"), inHandler) {
  mIDCode = kProjectIDCode;
}

CXWaveLoopWnd::~CXWaveLoopWnd() = default;

SInt32 CXWaveLoopWnd::Initialize(CAudioSample* inSample) {
  return CXReportFailures("CXWaveLoopWnd::Initialize", [&]() -> SInt32 {
    ThrowIfNil_(inSample);
    ThrowIfNil_(GetWindowRef());
    // Each image is optional, and a gap in the IDs does not stop the loop.
    for (SInt32 id = kFirstImageID; id <= kLastImageID; ++id) {
      ControlRef placeholder = FindControlByID(kImageSignature, id);
      if (placeholder == nullptr) continue;
      SInt32 error = 0;
      CXImage* image = CXViewCreator<CXImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
      ThrowIfNil_(image);
      // Below with no sibling named means behind all siblings, so the images cannot cover the
      // joint view.
      HIViewSetZOrder(image->GetViewRef(), kHIViewZOrderBelow, nullptr);
    }
    ControlRef placeholder = FindControlByID(kJointSignature, kJointID);
    if (placeholder == nullptr) return 0;
    SInt32 error = 0;
    mLoopView = CXViewCreator<CXWaveLoopView>::Create(placeholder, nullptr, 1, &error);
    ThrowIfNil_(mLoopView);
    return mLoopView->Initialize(inSample);
  });
}

// The joint view and its binding to the player survive, so showing the window again needs no new
// Initialize.
void CXWaveLoopWnd::Close() { Hide(); }

SInt16 CXWaveLoopWnd::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt32 result = CXReportFailures("CXWaveLoopWnd::WriteProjectData", [&]() -> SInt32 {
    Rect bounds{};
    // The bounds are fetched before the first write, so a failure here leaves the stream
    // untouched.
    ThrowIfOSStatus_(GetGlobalBounds(bounds));
    *inStream << SInt32(GetProjectClientIDCode()) << GetProjectVersion() << bounds << SInt32(IsVisible() ? 1 : 0);
    // The size is the sum of the fields: 4 for the code, 4 for the version, 8 for the rectangle
    // and 4 for the flag. It is reported only on success.
    if (outLength != nullptr) *outLength = kRecordBytes;
    return 0;
  });
  return CXFitCode16(result, kResultBadValue);
}

SInt16 CXWaveLoopWnd::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  const SInt32 result = CXReportFailures("CXWaveLoopWnd::ReadProjectData", [&]() -> SInt32 {
    SInt32 code = 0;
    float version = 0;
    *inStream >> code;
    // Code and version are tested before the window is touched, though the stream has already
    // moved past what was read.
    ThrowIfNot_(UInt32(code) == GetProjectClientIDCode(), kResultProjectDataOtherType);
    *inStream >> version;
    // The test is for equality, so an older version is refused as well as a newer one.
    ThrowIfNot_(version == GetProjectVersion(), kResultProjectDataNewerVersion);
    Rect bounds{};
    SInt32 visible = 0;
    *inStream >> bounds >> visible;
    ThrowIfOSStatus_(SetGlobalBounds(bounds));
    if (visible != 0) {
      Show();
    } else {
      Hide();
    }
    if (outLength != nullptr) *outLength = kRecordBytes;
    return 0;
  });
  return CXFitCode16(result, kResultBadValue);
}
