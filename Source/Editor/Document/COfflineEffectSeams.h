// What the editor's offline processing is given by the parts that make effects, previewers and the
// offline-effect sheet: one maker interface each, installed by those parts (and by tests). The editor
// document chooses the pane, the undo name and the processing mode of each effect itself; the makers
// only make and read back the objects.
//
// Without an effect maker, or when it makes nothing for an identifier, the set-up ends with "nilP" before
// anything changes; without a sheet the set-up ends with "nilP" after the effect was made and released.
// The default previewer maker makes the previewers of the effect framework. Main thread only.
#pragma once

#include <functional>

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"
#include "Toolbox/MacWindows.h"

class CAEPreviewer;
class CAudioEffect;
class CAudioFile;
class CAudioFilePlayer;
class CCommandHandler;
struct ProcessEfxMsg;

// The pane of the offline-effect sheet: the placeholder's control signature and ID, and its window in
// the nib. Its starting value is 'aefG', 0, "" of "Main DLGs".
struct CXViewNibInfoID {
  OSType mSignature = 'aefG';
  SInt32 mID = 0;
  CFStringRef mWindowName = CFSTR("");
  CFStringRef mNibName = CFSTR("Main DLGs");
};

// Everything an effect is made and initialised from.
struct OfflineEffectRequest {
  SInt32 mKind = 0;        // 0 built-in, 1 VST plug-in, 2 Audio Unit
  SInt32 mIdentifier = 0;  // the built-in identifier, or the plug-in's 1-based menu index
  UInt32 mRate = 0;        // the file's sample rate, whole hertz
  UInt16 mChannels = 0;    // the file's channels
  // The selection processed.
  UInt32 mStart = 0;
  UInt32 mEnd = 0;
  UInt16 mChannel = 2;
  // A second range on the same channel (the mix: the selection's start for the mix length).
  bool mHasSecond = false;
  UInt32 mSecondStart = 0;
  UInt32 mSecondEnd = 0;
  float mTempo = 0.0f;          // the file's tempo (time stretching)
  const void* mData = nullptr;  // the identifier's data (34 the range code, 35 the normalize record, 36 the channel)
  // The cross-fade paste, which the maker never guesses from its kind and identifier (1 and 29 also name
  // the 29th plug-in): the pasted range is the second range; the frames from the position to the end of
  // the file, and the position.
  bool mCrossFadePaste = false;
  UInt32 mFramesAfter = 0;
  UInt32 mPosition = 0;
};

class COfflineEffectMaker {
public:
  virtual ~COfflineEffectMaker() = default;
  // A new initialised effect (the caller's reference), or null with the code in outErr (null alone:
  // no effect for the request).
  virtual CAudioEffect* NewEffect(const OfflineEffectRequest& inRequest, SInt32* outErr) = 0;
  // The cross-fade length and the number of cycles the loop effects (24, 25) were set to; false: unknown.
  virtual bool ReadFaderSettings(CAudioEffect* inEffect, UInt32* outXFadeLength, UInt32* outCycles);
  // The normalize effect (35) asks for a marker at the peak: its frame; false: no marker.
  virtual bool ReadPeakMarker(CAudioEffect* inEffect, UInt32* outPeakFrame);
};

// The previewers: plain (the effect over the player's selection), the mix and cross-fade replace (a
// second file mixed in), the loop cross-fade (the file's own audio before the loop).
enum class OfflinePreviewKind { kPlain, kMix, kXFadeLoop };
class COfflinePreviewerMaker {
public:
  virtual ~COfflinePreviewerMaker() = default;
  // A new initialised previewer (the caller's reference), or null with the code in outErr.
  virtual CAEPreviewer* NewPreviewer(OfflinePreviewKind inKind, CAudioFilePlayer* inPlayer, CAudioEffect* inEffect,
                                     SInt16 inChannelCode, CAudioFile* inSecondFile, SInt32* outErr);
};

// What the offline-effect sheet is opened with. The sheet copies the message and holds its own
// references on the previewer, the effect, the record (with its selection) and the undo name until it
// closes. OK sends command 2054 with its copy of the message to the handler; Cancel calls onCancel once.
struct OfflineEffectSheetRequest {
  WindowRef mWindow = nullptr;
  CCommandHandler* mHandler = nullptr;
  CXViewNibInfoID mPane;
  CAudioEffect* mEffect = nullptr;
  CAEPreviewer* mPreviewer = nullptr;
  bool mBalanceControl = false;
  bool mProgramControl = false;
  ProcessEfxMsg* mMessage = nullptr;
  std::function<void()> onCancel;
};
class COfflineEffectSheet {
public:
  virtual ~COfflineEffectSheet() = default;
  // Shows the sheet: 0, or the code that stopped it.
  virtual SInt32 Run(const OfflineEffectSheetRequest& inRequest) = 0;
};
