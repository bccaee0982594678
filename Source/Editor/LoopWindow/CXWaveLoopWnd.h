// The loop window of an editor document: the tool window "CXWaveLoopWnd" of the nib "AudioEditor" holding
// the joint view of the file's sample loop (CXWaveLoopView in place of {'wvLW', 1000}) over the images
// {'cImg', 2000 to 2004}. Closing it only hides it. Its place and visibility are a block of the project
// ("WvlW", version 1.1), 20 bytes, big-endian: the ID code, the version (float), the content rectangle in
// global coordinates (top, left, bottom, right, 16 bits each) and the visible flag (32 bits, 1 shown).
// Reading a block of another ID code fails with 5923, of another version with 5925, and changes nothing.
#pragma once

#include "Application/Documents/CXDocToolWindow.h"
#include "Core/Projects/CProjectClient.h"

class CAudioSample;
class CXWaveLoopView;

class CXWaveLoopWnd : public CXDocToolWindow, public CProjectClient {
public:
  enum : UInt32 { kProjectIDCode = 'WvlW', kRecordBytes = 20 };
  enum : OSType { kImageSignature = 'cImg', kJointSignature = 'wvLW' };
  enum : SInt32 { kFirstImageID = 2000, kLastImageID = 2004, kJointID = 1000 };

  explicit CXWaveLoopWnd(CCommandHandler* inHandler);
  ~CXWaveLoopWnd() override;

  // "nilP" for a null player or a joint view that cannot be made, else the answer of binding the joint
  // view; a window without the joint view's placeholder stays empty and answers 0.
  SInt32 Initialize(CAudioSample* inSample);
  // Hides the window; it stays.
  void Close() override;

  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;

  CXWaveLoopView* GetWaveLoopView() const { return mLoopView; }

private:
  CXWaveLoopView* mLoopView = nullptr;  // a view of the window, which owns it
};
