// The editor document's offline effects: the set-up that makes the effect, its previewer and its edit
// record and opens the offline-effect sheet on the pane of the effect, the apply step that runs the
// sheet's message as one undo step, the three preparations of the effects that read a second source, and
// the cross-fade paste of the audio clipboard. The effects, previewers and the sheet come from the makers
// installed through COfflineEffectSeams.h.
#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioExtSendsMgr.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CTransportUser.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Document/COfflineEffectSeams.h"
#include "Editor/Document/EditorStepCode.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "System/MacErrors.h"

namespace {

// Loop mode the set-up sends while its sheet is up when the effect is not loop compatible; the
// mode found before travels in the message and is sent back later.
constexpr SInt16 kNoLoop = 3;
// Has no row in the effect table, and the set-up refuses it as a built-in. DoXPaste uses it
// together with the VST kind.
constexpr SInt32 kIdentifierCrossFadePaste = 29;
constexpr SInt32 kKindBuiltIn = 0;
constexpr SInt32 kKindVST = 1;
constexpr SInt32 kKindAudioUnit = 2;
// The effect's features the sheet asks: a dry/wet balance control, a program control.
constexpr SInt16 kFeatureBalance = 1;
constexpr SInt16 kFeaturePrograms = 2;
// The ranges of the cross-fade replace (34): the selection, from the playback position, from the edit
// position.
constexpr SInt32 kRangeFromPlayback = 1;
constexpr SInt32 kRangeFromEdit = 2;
constexpr SInt16 kNotEditable = 2410;
// The document's row that adds a marker named after its peak at a frame.
constexpr SInt32 kCmdPeakMarkerAtFrame = 21012;

// Shared by all documents and null until a maker is installed. While it is null, both the set-up
// and the cross-fade paste end with err_NilPointer.
COfflineEffectMaker* gEffectMaker = nullptr;
COfflinePreviewerMaker gFrameworkPreviewers;
// Never null, because its setter puts the framework's maker back when given null. NewPreviewer
// relies on that and calls it without a test.
COfflinePreviewerMaker* gPreviewerMaker = &gFrameworkPreviewers;
COfflineEffectSheet* gEffectSheet = nullptr;

// The pane, undo name and processing mode of one built-in effect.
struct BuiltInEffect {
  // Both ends are inclusive, so one row can serve several identifiers, as 11 to 15 do.
  SInt32 first, last;        // the identifiers
  const char* stereoWindow;  // the pane for both channels of a file of two or more
  // Null when the effect has a single pane; stereoWindow is then used whatever the channels.
  const char* monoWindow;
  const char* nib;
  OSType signature;
  SInt32 id;
  const char* undoName;
  // Copied to mProcessCode of the edit record.
  UInt32 subCode;
};

constexpr UInt32 kEffect = CEPrmsProcessEffx::kProcessEffect;
constexpr UInt32 kXFadeLoop = CEPrmsProcessEffx::kProcessXFadeLoop;
constexpr UInt32 kMultiFile = CEPrmsProcessEffx::kProcessMultiFileEffect;
constexpr UInt32 kTimeStretch = CEPrmsProcessEffx::kProcessTimeStretch;

// The ranges do not overlap, so the order of the rows does not matter. Identifiers 10, 21 and 29
// fall in gaps. A row may share its pane with another, as 8 does with 20 and 34 with 36; the undo
// name and the process code still come from the row itself.
constexpr BuiltInEffect kBuiltInEffects[] = {
    {6, 6, "CXEfxParametricFilter2GUI", "CXEfxParametricFilter1GUI", "Effx", 'ePRf', 6104, "Digital Filter", kEffect},
    {7, 7, "CXEfx7BandsEQ2GUI", "CXEfx7BandsEQ1GUI", "Effx", 'e7eq', 6100, "Graphic EQ", kEffect},
    {8, 8, "CXEfxReverb2GUI", "CXEfxReverb1GUI", "Effx", 'eRVx', 6116, "Reverb", kEffect},
    {9, 9, "CXEfxChorus2GUI", "CXEfxChorus1GUI", "Effx", 'efxC', 6106, "Chorus", kEffect},
    {11, 15, "CXEfxSVFilter2GUI", "CXEfxSVFilter1GUI", "Effx", 'eLPf', 6102, "Digital Filter", kEffect},
    {16, 16, "CXEfxStereoizer2GUI", "CXEfxStereoizer1GUI", "Effx", 'eStz', 6108, "Stereoizer", kEffect},
    {17, 17, "CXEfxDelayWFbk2GUI", "CXEfxDelayWFbk1GUI", "Effx", 'eDFx', 6110, "Delay", kEffect},
    {18, 18, "CXEfxDualDelayWFbk2GUI", "CXEfxDualDelayWFbk1GUI", "Effx", 'eDDx', 6112, "Delay", kEffect},
    {19, 19, "CXEfxMultiTapDelayWFbk2GUI", "CXEfxMultiTapDelayWFbk1GUI", "Effx", 'eMtD', 6114, "Delay", kEffect},
    {20, 20, "CXEfxReverb2GUI", "CXEfxReverb1GUI", "Effx", 'eRVx', 6116, "Reverb", kEffect},
    {22, 22, "CXEfxInOutGainGUI", nullptr, "AudioEditor", 'iogG', 6150, "Change Gain", kEffect},
    {23, 23, "CXEfxFadeInOutGUI", nullptr, "AudioEditor", 'iofG', 6151, "Fade In&Out", kEffect},
    {24, 24, "CXEfxXFadeLoopGUI", nullptr, "AudioEditor", 'xflG', 6152, "X-Fade Loop", kXFadeLoop},
    {25, 25, "CXEfxXRepeatGUI", nullptr, "AudioEditor", 'xrpG', 6155, "Repeat", kXFadeLoop},
    {26, 26, "CXEfxFadeInGUI", nullptr, "AudioEditor", 'finG', 6153, "Fade In", kEffect},
    {27, 27, "CXEfxFadeOutGUI", nullptr, "AudioEditor", 'fouG', 6154, "Fade Out", kEffect},
    {28, 28, "CXEfxMixGUI", nullptr, "AudioEditor", 'mixG', 6156, "Mix", kMultiFile},
    {30, 30, "CXEfxFadeOutInGUI", nullptr, "AudioEditor", 'oifG', 6158, "Silence with Fades", kEffect},
    {31, 31, "CXEfxPitchChangerGUI", nullptr, "AudioEditor", 'ptcG', 6159, "Pitch Change", kEffect},
    {32, 32, "CXEfxRTTimeStretcherGUI", nullptr, "AudioEditor", 'tstG', 6160, "Time Stretching", kTimeStretch},
    {33, 33, "CXEfxRTFreqShifterGUI", nullptr, "AudioEditor", 'frsG', 6161, "Frequency Shifting", kEffect},
    {34, 34, "CXEfxXFadeGUI", nullptr, "AudioEditor", 'xrlG', 6162, "Replace With X-Fade", kMultiFile},
    {35, 35, "CXEfxNormalizeToGUI", nullptr, "AudioEditor", 'nrTG', 6163, "Change Gain", kEffect},
    {36, 36, "CXEfxXFadeGUI", nullptr, "AudioEditor", 'xrlG', 6162, "Copy Channel", kEffect},
};

// Returns a pointer into the constant table, so it is never freed. For example 13 finds the row 11
// to 15, while 10 finds nothing and gives null.
const BuiltInEffect* FindBuiltIn(SInt32 inIdentifier) {
  for (const BuiltInEffect& e : kBuiltInEffects)
    if (inIdentifier >= e.first && inIdentifier <= e.last) return &e;
  return nullptr;
}

// Follows the Core Foundation create rule: the caller owns the string. In the set-up SetUpWork
// releases it.
CFStringRef NewCFString(const char* inText) {
  return CFStringCreateWithCString(nullptr, inText, kCFStringEncodingUTF8);
}

using tph::editor::CodeOf;

// What the set-up makes and releases at its end, whatever happened (the sheet keeps its own references).
struct SetUpWork {
  // Each field starts null and is filled as the set-up goes on, so a throw at any point leaves the
  // destructor with just what was made so far.
  CAudioSelection* selection = nullptr;
  CAudioEffect* effect = nullptr;
  CAEPreviewer* previewer = nullptr;
  CEditParameters* prms = nullptr;
  CFStringRef undoName = nullptr;
  CFStringRef paneWindow = nullptr;
  CFStringRef paneNib = nullptr;
  SetUpWork() = default;
  // A copy would hold the same pointers and release each of them a second time.
  SetUpWork(const SetUpWork&) = delete;
  SetUpWork& operator=(const SetUpWork&) = delete;
  // The previewer and the record both refer to the effect, so they are released before it. The
  // selection goes after them because the record points at it too.
  ~SetUpWork() {
    if (previewer != nullptr) previewer->Release(nullptr);
    if (prms != nullptr) prms->Release(nullptr);
    if (effect != nullptr) effect->Release(nullptr);
    if (selection != nullptr) selection->Release(nullptr);
    for (CFStringRef s : {undoName, paneWindow, paneNib})
      if (s != nullptr) CFRelease(s);
  }
};

// Undo recording of the sample off while a step runs.
template <class F>
void WithoutUndo(CAudioSample* inSample, F&& inStep) {
  // The step's exception is caught as a code so that recording is switched on again in every case.
  // Only then is the failure thrown on to the caller. Without the catch, a throwing step would
  // leave the sample recording no undo.
  inSample->DisableUndoRedo();
  const SInt32 result = CodeOf(inStep);
  inSample->EnableUndoRedo();
  if (result != noErr) Throw_(result);
}

// Turns a returned code back into an exception, so that a failing call inside a CodeOf block
// leaves the block at once and its code becomes the block's result.
void ThrowIfFailed(SInt32 inResult) {
  if (inResult != noErr) Throw_(inResult);
}

}  // namespace

// ---- The makers ----

bool COfflineEffectMaker::ReadFaderSettings(CAudioEffect*, UInt32*, UInt32*) { return false; }
// The default answers of a maker that does not know these settings: the outputs stay untouched,
// the fader record keeps its own values and no peak marker is added.
bool COfflineEffectMaker::ReadPeakMarker(CAudioEffect*, UInt32*) { return false; }

CAEPreviewer* COfflinePreviewerMaker::NewPreviewer(OfflinePreviewKind inKind, CAudioFilePlayer* inPlayer,
                                                   CAudioEffect* inEffect, SInt16 inChannelCode,
                                                   CAudioFile* inSecondFile, SInt32* outErr) {
  // The channel code matters to the plain previewer alone, and the second file to the other two
  // kinds. The caller gets either a fully initialized previewer or null, with the reason in
  // outErr.
  CAEPreviewer* previewer = nullptr;
  SInt32 made = noErr;
  switch (inKind) {
    case OfflinePreviewKind::kPlain:
      // Allocation does not throw here; a null result is turned into an error code after the
      // switch, the same way for each kind.
      previewer = new (std::nothrow) CAEPreviewer();
      if (previewer != nullptr) made = previewer->Initialize(inPlayer, inEffect, inChannelCode);
      break;
    case OfflinePreviewKind::kMix: {
      auto* mix = new (std::nothrow) CMixPreviewer();
      if (mix != nullptr) made = mix->Initialize(inPlayer, inSecondFile, inEffect);
      previewer = mix;
      break;
    }
    case OfflinePreviewKind::kXFadeLoop: {
      auto* loop = new (std::nothrow) CXFadeLoopPreviewer();
      if (loop != nullptr) made = loop->Initialize(inPlayer, inSecondFile, inEffect);
      previewer = loop;
      break;
    }
  }
  // Covers a failed allocation as well as a kind that matches no case.
  if (previewer == nullptr) made = err_NilPointer;
  // An object whose Initialize failed is released here, so a non-null result always means noErr.
  if (made != noErr && previewer != nullptr) {
    previewer->Release(nullptr);
    previewer = nullptr;
  }
  if (outErr != nullptr) *outErr = made;
  return previewer;
}

// Returns the maker installed before, so a caller can put it back later. Only the pointer is
// stored, so the maker must live as long as it is installed. Null uninstalls it.
COfflineEffectMaker* CAudioFileEditorDoc::SetOfflineEffectMaker(COfflineEffectMaker* inMaker) {
  return std::exchange(gEffectMaker, inMaker);
}

// Null means going back to the framework's previewers, unlike the other two setters, where null
// leaves nothing installed.
COfflinePreviewerMaker* CAudioFileEditorDoc::SetOfflinePreviewerMaker(COfflinePreviewerMaker* inMaker) {
  return std::exchange(gPreviewerMaker, inMaker != nullptr ? inMaker : &gFrameworkPreviewers);
}

// Without a sheet the set-up refuses to start, since there would be nothing to apply or cancel the
// effect.
COfflineEffectSheet* CAudioFileEditorDoc::SetOfflineEffectSheet(COfflineEffectSheet* inSheet) {
  return std::exchange(gEffectSheet, inSheet);
}

// ---- Set-up ----

namespace {

// The request of an effect over the selection of the sample.
OfflineEffectRequest RequestFor(CAudioSample* inSample, SInt32 inKind, SInt32 inIdentifier, CAudioSelection* inSelection,
                                const void* inData) {
  // Reads the range and channel from the selection at the moment of the call, so a caller that
  // moves the selection must do so first or overwrite the request afterwards. inData is passed on
  // as a bare pointer and is not read here.
  OfflineEffectRequest request;
  request.mKind = inKind;
  request.mIdentifier = inIdentifier;
  const float rate = inSample->GetSamplingFreq();
  request.mRate = CEditorSheetValues::WholeHertz(rate);
  request.mChannels = inSample->GetNumOfChannels();
  request.mStart = inSelection->GetStart();
  request.mEnd = inSelection->GetEnd();
  request.mChannel = inSelection->GetChannel();
  request.mTempo = inSample->GetBPMTempo();
  request.mData = inData;
  return request;
}

// Never returns null: it throws instead. The caller holds the reference and has to release it,
// also when a later step fails.
CAudioEffect* NewEffect(const OfflineEffectRequest& inRequest) {
  if (gEffectMaker == nullptr) Throw_(err_NilPointer);
  SInt32 err = noErr;
  CAudioEffect* effect = gEffectMaker->NewEffect(inRequest, &err);
  // A maker that returns null without an error still has to count as a failure. Throwing noErr
  // would look like success to the enclosing CodeOf.
  if (effect == nullptr) Throw_(err != noErr ? err : SInt32(err_NilPointer));
  return effect;
}

CAEPreviewer* NewPreviewer(OfflinePreviewKind inKind, CAudioFilePlayer* inPlayer, CAudioEffect* inEffect,
                           SInt16 inChannel, CAudioFile* inSecond) {
  SInt32 err = noErr;
  CAEPreviewer* previewer = gPreviewerMaker->NewPreviewer(inKind, inPlayer, inEffect, inChannel, inSecond, &err);
  if (previewer == nullptr) Throw_(err != noErr ? err : SInt32(err_NilPointer));
  // Done here and not in the makers, so that a previewer from a replaced maker is activated as
  // well.
  previewer->DoCommand(kAEPreviewerCmd_Activate, nullptr);
  return previewer;
}

}  // namespace

// Prepares and opens the sheet but does not edit the audio. The edit happens when the sheet's
// message reaches the other DoProcessEfx. The loop and cycle play may be changed for the preview,
// and one of three paths puts them back: the sheet failing to open, the cancel callback, or the
// apply step.
SInt32 CAudioFileEditorDoc::DoProcessEfx(SInt32 inKind, SInt32 inIdentifier, void* inData) {
  if (mSample == nullptr) return kResultMissingObject;
  if (inKind == kKindBuiltIn && inIdentifier == kIdentifierCrossFadePaste) return kResultNotImplemented;
  // Both states are read before anything is changed, because they are what gets restored after the
  // sheet.
  const SInt16 loopMode = mSample->GetAudioLoopMode();
  const bool wasCycleOn = mSample->IsCycleON();
  const SInt32 result = CodeOf([&] {
    SetUpWork work;
    CXViewNibInfoID pane;
    const BuiltInEffect* builtIn = nullptr;
    // What cannot be made is refused before anything changes.
    if (inKind == kKindBuiltIn) {
      builtIn = FindBuiltIn(inIdentifier);
      if (builtIn == nullptr) Throw_(err_NilPointer);
      // 34 reads its range code through inData, so null cannot be let through. 35 and 36 hand the
      // pointer to the effect maker within the request.
      if ((inIdentifier >= 34 && inIdentifier <= 36) && inData == nullptr) Throw_(err_NilPointer);
    } else if (inKind != kKindVST && inKind != kKindAudioUnit) {
      Throw_(err_NilPointer);
    }
    // Tested before the pause, so a missing maker or sheet does not even stop playback.
    if (gEffectMaker == nullptr || gEffectSheet == nullptr) Throw_(err_NilPointer);
    if (mSample->GetPlayingState() != 0) mSample->DoCommand(kTransportCmd_Pause, nullptr);

    work.selection = mSample->GetAudioSelectionToEdit();
    ThrowIfNil_(work.selection);
    CAudioSelection* selection = work.selection;
    const UInt16 channels = mSample->GetNumOfChannels();
    // The two-channel pane needs both conditions: a selection of one channel in a stereo file gets
    // the single-channel pane, and so does a mono file.
    const bool stereoPane = selection->GetChannel() == kChannelBoth && channels >= 2;
    // In a file of one channel, a selection naming a single channel is rewritten as both with the
    // same bounds, so later steps see one form for the whole file.
    if (selection->GetChannel() != kChannelBoth && channels == 1)
      selection->SetAudioSelection(selection->GetStart(), selection->GetEnd(), kChannelBoth, 0);

    UInt32 subCode = kEffect;
    if (builtIn != nullptr) {
      // These three are applied to both channels, so the question comes first. Any code but noErr
      // ends the set-up here, before the loop or cycle play is touched.
      if (inIdentifier >= 31 && inIdentifier <= 33) ThrowIfFailed(ConfirmToEditOnBothChannels(selection));
      pane.mSignature = builtIn->signature;
      pane.mID = builtIn->id;
      // Effect 6 on a mono file opens CXEfxParametricFilter1GUI. Effect 22 has no mono pane and
      // opens CXEfxInOutGainGUI in either case.
      work.paneWindow = NewCFString(stereoPane || builtIn->monoWindow == nullptr ? builtIn->stereoWindow
                                                                                 : builtIn->monoWindow);
      work.paneNib = NewCFString(builtIn->nib);
      work.undoName = NewCFString(builtIn->undoName);
      subCode = builtIn->subCode;
      // The cases with a second source fill in the effect, the previewer and the record together.
      // The default case makes the effect alone and leaves the other two null, to be made further
      // down.
      switch (inIdentifier) {
        case 24:
        case 25:
          ThrowIfFailed(PreparePrmsProcessEfxXFadeLoop(inIdentifier, &work.effect, &work.previewer, selection,
                                                       &work.prms));
          break;
        case 28:
          ThrowIfFailed(PreparePrmsProcessEfxMix(&work.effect, &work.previewer, selection, &work.prms));
          break;
        case 34:
          ThrowIfFailed(PreparePrmsProcessEfxXReplace(&work.effect, &work.previewer, selection, &work.prms,
                                                      *static_cast<const SInt32*>(inData)));
          break;
        default:
          work.effect = NewEffect(RequestFor(mSample, inKind, inIdentifier, selection, inData));
          break;
      }
    } else {
      // A plug-in of the editor's menu: its own editor (a unit's view, a VST plug-in's editor where the
      // window system gives native windows), or the generic parameter pane.
      work.effect = NewEffect(RequestFor(mSample, inKind, inIdentifier, selection, inData));
      const bool ownEditor = work.effect->HasCustomEditor();
      pane.mSignature = ownEditor ? 'aupE' : 'vstN';
      pane.mID = ownEditor ? 6203 : 6202;
      work.paneWindow = NewCFString(ownEditor ? "CXAUPlugInEditorGUI" : "CXAUPlugInNoEditorGUI");
      work.paneNib = NewCFString("Instrument");
      work.undoName = NewCFString(inKind == kKindAudioUnit ? "Process AU PlugIn" : "Process VST PlugIn");
    }
    pane.mWindowName = work.paneWindow;
    pane.mNibName = work.paneNib;
    if (work.effect->UseDefaultBankFile()) work.effect->DoLoadDefaultBank();

    ProcessEfxMsg message;
    message.mKind = inKind;
    message.mCode = inIdentifier;
    message.mFlagValue = UInt16(loopMode);
    // An effect that cannot run with the loop has it switched off until the sheet is done. This is
    // kept out of undo, as it is not an edit of the user's. mFlag records that the mode in
    // mFlagValue has to be sent back.
    if (mSample->IsAudioLoopOn() && !work.effect->ItIsLoopCompatible()) {
      SInt16 noLoop = kNoLoop;
      WithoutUndo(mSample, [&] { ThrowIfFailed(SendToSample(kPlayerCmd_SetAudioLoopMode, &noLoop)); });
      message.mFlag = 1;
    }
    // With cycle play on, the preview repeats its range. It is switched on only if it was off.
    if (!wasCycleOn) {
      SInt32 on = 1;
      SendToSample(kTransportCmd_SetCycleOnOff, &on);
    }
    // 1 means this method switched cycle play on and it has to go off again; 0 leaves the user's
    // own setting alone.
    message.mValue = wasCycleOn ? 0 : 1;

    // Effects 24, 25, 28 and 34 arrive with a previewer that knows their second source, which must
    // not be replaced by a plain one.
    if (work.previewer == nullptr)
      work.previewer = NewPreviewer(OfflinePreviewKind::kPlain, mSample, work.effect, SInt16(selection->GetChannel()),
                                    nullptr);
    if (work.prms == nullptr) work.prms = new CEPrmsProcessEffx();
    // The fields set below belong to this class, so each preparation has to return a record
    // derived from it.
    auto* record = dynamic_cast<CEPrmsProcessEffx*>(work.prms);
    ThrowIfNil_(record);
    record->mAudioSelection = selection;
    record->mEffect = work.effect;
    // The apply step takes its edit operation from this field of the record.
    record->mEditOpCode = kOpCodeProcessEffxByMode;
    record->mProcessCode = subCode;
    message.mUndoName = work.undoName;
    message.mPrms = work.prms;

    OfflineEffectSheetRequest sheet;
    sheet.mWindow = GetWindow();
    sheet.mHandler = this;
    sheet.mPane = pane;
    sheet.mEffect = work.effect;
    sheet.mPreviewer = work.previewer;
    sheet.mBalanceControl = work.effect->GetIfFeatureNeeded(kFeatureBalance);
    sheet.mProgramControl = work.effect->GetIfFeatureNeeded(kFeaturePrograms);
    sheet.mMessage = &message;
    // The callback runs after this method may have returned and the local message is gone, so it
    // captures a copy. Restoring reads just the flags and the loop mode of it, not its pointers.
    const ProcessEfxMsg restore = message;
    sheet.onCancel = [this, restore] { DoProcessEfxCancelled(restore); };
    const SInt32 shown = gEffectSheet->Run(sheet);
    // A sheet that did not open will send neither cancel nor apply, so the loop and cycle play are
    // put back here.
    if (shown != noErr) {
      RestoreAfterEffectSheet(restore);
      Throw_(shown);
    }
  });
  // A user's cancel is still returned to the caller but shows no error alert.
  if (result != noErr && result != userCanceledErr) ::DoErrorByCode(result, false);
  return result;
}

void CAudioFileEditorDoc::RestoreAfterEffectSheet(const ProcessEfxMsg& inMessage) {
  if (mSample == nullptr) return;
  // The flag guards the send, so a loop mode the set-up never changed is not touched. If the mode
  // was 1 and 3 was sent for the sheet, 1 is sent back here.
  if (inMessage.mFlag != 0) {
    SInt16 mode = SInt16(inMessage.mFlagValue);
    // The outer CodeOf drops a failure, so that cycle play below is restored even when the loop
    // mode could not be.
    CodeOf([&] { WithoutUndo(mSample, [&] { SendToSample(kPlayerCmd_SetAudioLoopMode, &mode); }); });
  }
  // Cycle play the sheet switched on for its preview goes off again.
  if (inMessage.mValue == 1) {
    SInt32 off = 0;
    SendToSample(kTransportCmd_SetCycleOnOff, &off);
  }
}

// Nothing has been applied at this point, so putting the playback state back is all a cancel
// needs.
void CAudioFileEditorDoc::DoProcessEfxCancelled(const ProcessEfxMsg& inMessage) { RestoreAfterEffectSheet(inMessage); }

// ---- The preparations ----

SInt32 CAudioFileEditorDoc::PreparePrmsProcessEfxXFadeLoop(SInt32 inIdentifier, CAudioEffect** outEffect,
                                                           CAEPreviewer** outPreviewer, CAudioSelection* ioSelection,
                                                           CEditParameters** outPrms) {
  // The out-parameters are written only once everything was made, the previewer being the last
  // step that can fail. On an error the caller's pointers are unchanged and there is nothing for
  // it to release.
  if (mSample == nullptr) return kResultMissingObject;
  if (outEffect == nullptr || outPreviewer == nullptr || ioSelection == nullptr || outPrms == nullptr)
    return err_NilPointer;
  return CodeOf([&] {
    // For 24 the loop wins over the user's selection: the selection moves to the loop's bounds and
    // the player is told. 25 keeps the selection as it is.
    if (inIdentifier == 24 && mSample->IsAudioLoopOn() && mSample->IsThereAudioSelection()) {
      ioSelection->SetAudioSelection(mSample->GetAudioLoopStart(), mSample->GetAudioLoopEnd(), kChannelBoth, 0);
      PlayerSelectionParams params{ioSelection, 1};
      SendToSample(kPlayerCmd_SetSelection, &params);
    }
    // The cycle the sample plays: the loop or the selection (the selection when it has none).
    CAudioLoop cycle;
    // Start from the selection; the cycle replaces these bounds only if it can be read and is not
    // empty.
    UInt32 start = ioSelection->GetStart(), end = ioSelection->GetEnd();
    if (mSample->GetCycle(&cycle) == noErr && cycle.GetLoopStart() < cycle.GetLoopEnd()) {
      start = cycle.GetLoopStart();
      end = cycle.GetLoopEnd();
    }
    // Built from the selection for its channel, rate and tempo, then given the cycle's bounds,
    // because the selection itself is moved only after the second file exists.
    OfflineEffectRequest request = RequestFor(mSample, kKindBuiltIn, inIdentifier, ioSelection, nullptr);
    request.mStart = start;
    request.mEnd = end;
    CAudioEffect* effect = NewEffect(request);
    auto* prms = new (std::nothrow) CEPrmsFaderEffx();
    CAudioFile* second = nullptr;
    const SInt32 made = CodeOf([&] {
      ThrowIfNil_(prms);
      // A second file object on the sample's own audio, so that it can cycle over a different
      // range than the sample does.
      ThrowIfFailed(CAudioFile::CreateAudioFile(&second, mSample->GetAudioFile(), 0, 7, 0, nullptr));
      ThrowIfNil_(second);
      ioSelection->SetAudioSelection(start, end, kChannelBoth, 0);
      // The audio before the loop that its end is faded with: the loop's length ending at its start.
      const UInt32 length = end - std::min(start, end);
      // With a loop from 1000 to 1400 the length is 400 and the second file cycles 600 to 1000.
      // With 300 to 1000 the length, 700, is more than the audio before the loop, so the cycle is
      // 0 to 300; the test keeps the unsigned subtraction from wrapping.
      second->SetCycle(length > start ? 0 : start - length, start);
      *outPreviewer = NewPreviewer(OfflinePreviewKind::kXFadeLoop, mSample, effect, kChannelBoth, second);
    });
    // This reference is given up on success too, since the second file is not handed to the
    // caller.
    if (second != nullptr) second->Release(nullptr);
    // The effect and the record have not reached the out-parameters yet, so they must be released
    // here before the error goes on.
    if (made != noErr) {
      effect->Release(nullptr);
      if (prms != nullptr) prms->Release(nullptr);
      Throw_(made);
    }
    *outEffect = effect;
    *outPrms = prms;
  });
}

namespace {

// The clipboard's audio, cycled over its first frames and preloaded, for the effects that mix it in.
CAudioFile* ClipboardSource(UInt32 inLength) {
  // The file stays the clipboard's: callers use it but do not release it. Throws when there is no
  // clipboard, no file or nothing in it.
  CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
  CAudioFile* file = clip != nullptr ? clip->GetAudioFile() : nullptr;
  // A missing clipboard leaves file null, so the first test ends the condition and clip is not
  // used.
  if (file == nullptr || clip->IsClipboardEmpty()) Throw_(err_NilPointer);
  file->SetCycle(0, inLength);
  file->PreLoadASync(0, 0);
  return file;
}

// The effect with a second source: its record holds the clipboard's audio as its one source.
void MakeWithClipboard(CAudioSample* inSample, const OfflineEffectRequest& inRequest,
                       UInt32 inClipLength, CAudioEffect** outEffect, CAEPreviewer** outPreviewer,
                       CEditParameters** outPrms) {
  // Comes before the effect is made, so an empty clipboard throws with nothing to release.
  CAudioFile* clipFile = ClipboardSource(inClipLength);
  CAudioEffect* effect = NewEffect(inRequest);
  auto* prms = new (std::nothrow) CEPrmsMultiAudioFileEffx();
  // Caught locally, as the effect and the record have no owner but this function until the
  // out-parameters are set.
  const SInt32 made = CodeOf([&] {
    ThrowIfNil_(prms);
    ThrowIfFailed(prms->InitializeAudioFileArray(&clipFile, 1));
    *outPreviewer = NewPreviewer(OfflinePreviewKind::kMix, inSample, effect, kChannelBoth, clipFile);
  });
  if (made != noErr) {
    effect->Release(nullptr);
    if (prms != nullptr) prms->Release(nullptr);
    Throw_(made);
  }
  *outEffect = effect;
  *outPrms = prms;
}

}  // namespace

SInt32 CAudioFileEditorDoc::PreparePrmsProcessEfxMix(CAudioEffect** outEffect, CAEPreviewer** outPreviewer,
                                                     CAudioSelection* ioSelection, CEditParameters** outPrms) {
  if (mSample == nullptr) return kResultMissingObject;
  if (outEffect == nullptr || outPreviewer == nullptr || ioSelection == nullptr || outPrms == nullptr)
    return err_NilPointer;
  return CodeOf([&] {
    // Asked before anything is made, so a refusal needs no clean-up.
    ThrowIfFailed(ConfirmToEditOnBothChannels(ioSelection));
    CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
    ThrowIfNil_(clip);
    // A clipboard shorter than the selection mixes its own length.
    const UInt32 length = std::min(ioSelection->GetSelectionLength(), clip->GetClipboardLength());
    // The request keeps the whole selection as its main range; only the second range is cut to the
    // mixed length.
    OfflineEffectRequest request = RequestFor(mSample, kKindBuiltIn, 28, ioSelection, nullptr);
    request.mHasSecond = true;
    request.mSecondStart = ioSelection->GetStart();
    request.mSecondEnd = ioSelection->GetStart() + length;
    MakeWithClipboard(mSample, request, length, outEffect, outPreviewer, outPrms);
  });
}

SInt32 CAudioFileEditorDoc::PreparePrmsProcessEfxXReplace(CAudioEffect** outEffect, CAEPreviewer** outPreviewer,
                                                          CAudioSelection* ioSelection, CEditParameters** outPrms,
                                                          SInt32 inRangeCode) {
  if (mSample == nullptr) return kResultMissingObject;
  if (outEffect == nullptr || outPreviewer == nullptr || ioSelection == nullptr || outPrms == nullptr)
    return err_NilPointer;
  return CodeOf([&] {
    CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
    ThrowIfNil_(clip);
    const UInt32 clipLength = clip->GetClipboardLength();
    // A range code other than the two below keeps the bounds of the selection.
    UInt32 start = ioSelection->GetStart(), end = ioSelection->GetEnd();
    if (inRangeCode == kRangeFromPlayback || inRangeCode == kRangeFromEdit) {
      start = inRangeCode == kRangeFromPlayback ? mSample->GetSamplePosition() : mSample->GetEditPosition();
      // Added in 64 bits and capped, because a 32-bit sum could wrap to an end before the start.
      end = UInt32(std::min<UInt64>(UInt64(start) + clipLength, std::numeric_limits<UInt32>::max()));
    }
    // In a file of 1000 frames, a start of 900 and a clipboard of 300 give 1200, cut here to 1000.
    end = std::min(end, mSample->GetNumOfFrames());
    // A position past the end of the file yields an empty range at the end and keeps end - start
    // from wrapping below.
    start = std::min(start, end);
    // Has to come before RequestFor, which takes the bounds and channel from this selection.
    ioSelection->SetAudioSelection(start, end, kChannelBoth, 0);
    ThrowIfFailed(ConfirmToEditOnBothChannels(ioSelection));
    PlayerSelectionParams params{ioSelection, 0};
    SendToSample(kPlayerCmd_SetSelection, &params);
    SendToSample(kTransportCmd_GoTo, &start);
    OfflineEffectRequest request = RequestFor(mSample, kKindBuiltIn, 34, ioSelection, nullptr);
    // The clipboard cycles over the part that fits: 100 frames for the range 900 to 1000 and a
    // clipboard of 300, or the whole clipboard when the range is longer.
    MakeWithClipboard(mSample, request, std::min(end - start, clipLength), outEffect, outPreviewer, outPrms);
  });
}

// ---- Apply ----

SInt32 CAudioFileEditorDoc::DoProcessEfx(ProcessEfxMsg* inMessage) {
  if (mSample == nullptr || inMessage == nullptr || inMessage->mPrms == nullptr) return err_NilPointer;
  // Kept outside the block so that the failure path can still dispose of an action that was not
  // filed.
  CUndoRedoAction* action = nullptr;
  const SInt32 result = CodeOf([&] {
    if (mSample->GetPlayingState() != 0) mSample->DoCommand(kTransportCmd_Pause, nullptr);
    auto* record = dynamic_cast<CEPrmsProcessEffx*>(inMessage->mPrms);
    if (inMessage->mKind == kKindBuiltIn && record != nullptr) {
      // The values set on the pane live in the effect. They are copied to the record now, just
      // before the edit, since the sheet could change them until this moment.
      if (inMessage->mCode == 24 || inMessage->mCode == 25) {
        auto* fader = dynamic_cast<CEPrmsFaderEffx*>(record);
        UInt32 xfade = 0, cycles = 0;
        // If the maker has no settings to give, the record keeps the cross-fade length and cycle
        // count it already had.
        if (fader != nullptr && gEffectMaker != nullptr && gEffectMaker->ReadFaderSettings(record->mEffect, &xfade, &cycles)) {
          fader->mXFadeLength = xfade;
          fader->mNumOfCycles = cycles;
        }
      }
      // The driver's blocks; without a driver the record keeps its own length (never blocks of nothing).
      if (inMessage->mCode == 32 || inMessage->mCode == 33) {
        const UInt32 frames = CAudioDriverRouter::sGetAudioDriverBufferOutputSize();
        if (frames > 0) record->mBufferLength = frames;
      }
    }
    // Without an undo name no action is prepared, and the edit then adds no undo step here.
    if (inMessage->mUndoName != nullptr) {
      ThrowIfFailed(PrepareUndo(&action, inMessage->mUndoName));
      CFRelease(inMessage->mUndoName);
      // The name has been released, so the field is cleared to keep a later user of the same
      // message from releasing it again.
      inMessage->mUndoName = nullptr;
    }
    // A record of another class carries no operation of its own, so the general one is used.
    const SInt32 opCode = record != nullptr ? SInt32(record->mEditOpCode) : SInt32(kOpCodeProcessEffxByMode);
    CAudioSample::EditCmdStruct edit{opCode, inMessage->mPrms};
    // A failed edit leaves the block here, before the peak marker and before the action is filed.
    ThrowIfFailed(SendToSample(kSampleCmd_Edit, &edit));
    UInt32 peak = 0;
    // Only for 35, and after the edit has succeeded. The marker is set before the action is filed.
    if (inMessage->mKind == kKindBuiltIn && inMessage->mCode == 35 && record != nullptr && gEffectMaker != nullptr &&
        gEffectMaker->ReadPeakMarker(record->mEffect, &peak))
      AddPeakMarker(peak);
    if (action != nullptr) {
      AddUndoRedoAction(action);
      // Filed actions belong to the undo list, so the pointer is cleared to keep the failure path
      // from disposing of it.
      action = nullptr;
    }
  });
  // Runs after success and failure alike, since the sheet's loop and cycle settings must not
  // outlast it.
  RestoreAfterEffectSheet(*inMessage);
  if (result != noErr) {
    if (action != nullptr) DisposeUndoRedoAction(&action);
    ::DoErrorByCode(result, false);
  }
  return result;
}

// Runs with undo recording off, so the marker is no step of its own. A failure is dropped: the
// effect has already been applied and should not be reported as failed for a marker.
void CAudioFileEditorDoc::AddPeakMarker(UInt32 inFrame) {
  // The document's own row names it and counts it, as for a marker the Peak/RMS sheet asks for.
  CodeOf([&] { WithoutUndo(mSample, [&] { ObeyCommand(kCmdPeakMarkerAtFrame, &inFrame); }); });
}

// ---- Runs through a processor ----

CEPrmsProcessEffx* CAudioFileEditorDoc::NewProcessorRecord(CAudioIOProcessor* inProcessor, CAudioSelection* inSelection,
                                                           SInt32 inOpCode) {
  // Processing into a new file needs the record class that can hold further audio files; other
  // operations get the base record. The caller owns the result.
  auto* record = inOpCode == kOpCodeProcessIntoNewFile ? new CEPrmsMultiAudioFileEffx() : new CEPrmsProcessEffx();
  record->mAudioSelection = inSelection;
  record->mProcessor = inProcessor;
  record->mEditOpCode = UInt32(inOpCode);
  // A chain processes at most its buffers' frames at a time: a longer block would come back short.
  if (const auto* chain = dynamic_cast<const CAudioExtSendsMgr*>(inProcessor); chain != nullptr && chain->GetBufferFrames() > 0)
    record->mBufferLength = std::min(record->mBufferLength, chain->GetBufferFrames());
  return record;
}

// ---- Cross-fade paste ----

SInt32 CAudioFileEditorDoc::DoXPaste(UInt32 inPosition) {
  if (mSample == nullptr) return kResultMissingObject;
  if (!mSample->IsEditable()) return kNotEditable;
  CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
  // An empty clipboard is not an error: the paste simply does nothing.
  if (clip == nullptr || clip->IsClipboardEmpty()) return noErr;
  const UInt32 frames = mSample->GetNumOfFrames();
  // A position equal to the frame count is allowed and pastes at the very end.
  if (inPosition > frames) return kResultBadValue;
  const UInt32 clipLength = clip->GetClipboardLength();
  // Tested in 64 bits here, which is why the 32-bit sum for the end of the pasted range below
  // cannot wrap.
  if (UInt64(inPosition) + clipLength > std::numeric_limits<UInt32>::max()) return kResultBadValue;
  if (clip->GetSamplingFreq() != mSample->GetSamplingFreq()) {
    const SInt16 answer = CAppError::DoWarningConfirmByID(12016, 7, kResultRefused, kStandardButtonText,
                                                          kStandardButtonText, nullptr);
    // Declining the warning about differing sample rates counts as a normal end with nothing
    // pasted.
    if (answer != 1) return noErr;
  }
  return CodeOf([&] {
    // Tested before the sample's selection is moved to the insertion point.
    if (gEffectMaker == nullptr) Throw_(err_NilPointer);
    CAudioFile* clipFile = ClipboardSource(clipLength);
    // An empty selection: start and end are both the paste position, so the paste inserts and
    // replaces nothing.
    auto* insertion = new CAudioSelection(kChannelBoth, inPosition, inPosition);
    PlayerSelectionParams params{insertion, 0};
    SendToSample(kPlayerCmd_SetSelection, &params);
    OfflineEffectRequest request = RequestFor(mSample, kKindVST, kIdentifierCrossFadePaste, insertion, nullptr);
    request.mCrossFadePaste = true;
    request.mHasSecond = true;  // the pasted range
    request.mSecondStart = inPosition;
    request.mSecondEnd = inPosition + clipLength;
    // Pasting 500 frames at 1000 into a file of 4000 gives the second range 1000 to 1500 and 3000
    // frames after. At the end of the file this is 0.
    request.mFramesAfter = frames - inPosition;
    request.mPosition = inPosition;
    // Declared outside the inner block so it can be released after a failure in any of the steps.
    CAudioEffect* effect = nullptr;
    auto* prms = new CEPrmsMultiAudioFileEffx();
    const SInt32 made = CodeOf([&] {
      effect = NewEffect(request);
      ThrowIfFailed(prms->InitializeAudioFileArray(&clipFile, 1));
      prms->mEffect = effect;
      // This operation travels in the record, so the common apply step runs the paste without a
      // case of its own.
      prms->mEditOpCode = kOpCodeXPaste;
      prms->mProcessCode = kEffect;
      prms->mAudioSelection = insertion;
      ProcessEfxMsg message;
      message.mKind = kKindVST;
      message.mCode = kIdentifierCrossFadePaste;
      message.mUndoName = CFSTR("Insert with XFade");
      message.mValue = mSample->IsCycleON() ? 0 : 1;
      message.mPrms = prms;
      ThrowIfFailed(CX_XPasteDLG::ExecuteDialog(GetWindow(), this, &message));
    });
    // These references are given up whether or not the dialog succeeded; the effect is null if
    // making it was what failed. The error is thrown on only after all three.
    if (effect != nullptr) effect->Release(nullptr);
    prms->Release(nullptr);
    insertion->Release(nullptr);
    ThrowIfFailed(made);
  });
}
