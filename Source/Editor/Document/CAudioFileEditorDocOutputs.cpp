// The editor document's commands that save the file under another name, export it, process it offline
// or hand it on: their rows of the document's command dispatcher and menu state.
#include <string>
#include <vector>

#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "System/MacErrors.h"

namespace {

enum : SInt32 {
  kCmdSaveACopy = 1110,
  kCmdSaveSelectionAs = 1218,
  kCmdSaveLoopAs = 1219,
  kCmdSaveRegionAs = 1224,
  kCmdExportMedia = 1231,
  kCmdExportRawData = 1232,
  kCmdExportStereoToLR = 2013,
  kCmdExportMonoToStereo = 2014,
  kCmdExportStereoToMono = 2015,
  kCmdExportLeftChannel = 2271,
  kCmdExportRightChannel = 2272,
  kCmdExportSelectionToFolder = 2273,
  kCmdRegionsToFilesByName = 2277,
  kCmdRegionsToFilesNumbered = 2278,
  kCmdMarkersToFiles = 2279,
  // Offline processing.
  kCmdChangeGain = 2005,
  kCmdRepeat = 2009,
  kCmdMixWithClipboard = 2010,
  kCmdSilenceWithFades = 2018,
  kCmdReplaceXFadeAtSelection = 2026,
  kCmdReplaceXFadeAtEdit = 2027,
  kCmdReplaceXFadeAtPlayback = 2028,
  kCmdNormalizeTo = 2029,
  kCmdXPasteAtEdit = 2031,
  kCmdXPasteAtPlayback = 2032,
  kCmdFadeIn = 2041,
  kCmdFadeOut = 2042,
  kCmdFadeInOut = 2043,
  kCmdCopyLeftToRight = 2048,
  kCmdCopyRightToLeft = 2049,
  kCmdApplyEffect = 2054,
  kCmdXFadeLoop = 2243,
  kCmdPitchChange = 2261,
  kCmdFrequencyShift = 2262,
  kCmdTimeStretch = 2263,
  // Both menu ranges include their last number. Plug-ins are told apart by their distance from the
  // first one, so no other command may be given a number within these ranges.
  kCmdFirstVSTMenu = 2300,
  kCmdLastVSTMenu = 2599,
  kCmdFirstAUMenu = 6000,
  kCmdLastAUMenu = 6999,
};

// The built-in real-time effects of the editor's menu and their identifiers.
struct MenuEffect {
  SInt32 command, identifier;
};
// Adding a row is enough to have a command recognised, enabled and run: 2041 passes
// IsOutputCommand through its default case, gets the default menu condition, and runs as effect
// 26. A command number should appear once, as the first match wins.
constexpr MenuEffect kMenuEffects[] = {
    {2005, 22}, {2009, 25}, {2018, 30}, {2041, 26}, {2042, 27}, {2043, 23}, {2261, 31}, {2262, 33}, {2263, 32},
    {3501, 9},  {3502, 16}, {3503, 17}, {3504, 18}, {3505, 19}, {3506, 8},  {3507, 20}, {3551, 11}, {3552, 13},
    {3553, 14}, {3554, 12}, {3555, 15}, {3556, 6},  {3557, 7},
};
// 0 means that the command is not in the table, so no row may use 0 as its identifier.
SInt32 MenuEffectIdentifier(SInt32 inCommand) {
  for (const MenuEffect& e : kMenuEffects)
    if (e.command == inCommand) return e.identifier;
  return 0;
}

// A clipboard that does not exist counts the same as an empty one. The menu state uses this, and
// mixing asks again before it starts.
bool HasClip() {
  CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
  return clip != nullptr && !clip->IsClipboardEmpty();
}

// The alerts of the processing commands.
constexpr SInt32 kEditorErrorsListID = 12000;
constexpr SInt32 kEditorErrorItem = 1;
constexpr SInt32 kEditorEditListID = 12016;
constexpr SInt32 kLoopAtStartItem = 1;
constexpr SInt32 kOtherRateItem = 7;
constexpr SInt32 kExportWarningsListID = 12003;
constexpr SInt32 kNothingToNormalizeItem = 2;

// A thrown failure; the user's cancel is an answer, not a failure.
void ThrowIfFailed(SInt32 inResult) {
  // Success and cancel both return normally, so code after the call cannot tell them apart.
  // Another result, such as fnfErr, is thrown to whoever dispatched the command.
  if (inResult != noErr && inResult != userCanceledErr) Throw_(inResult);
}

// The save callbacks of the one-channel exports and of the selection into a folder.
SInt32 SaveOneChannelCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient, SInt32* inUserData) {
  // The navigation code knows its client through a base type. The cast finds the document behind
  // it and gives null for a client of another type, which ends the save with -1.
  auto* doc = dynamic_cast<CAudioFileEditorDoc*>(inClient);
  // The user data pointer carries a CAudioSelection, not a number. The export that installs this
  // callback must pass exactly such a pointer, since the cast checks nothing.
  auto* selection = reinterpret_cast<CAudioSelection*>(inUserData);
  if (doc == nullptr) return -1;
  // A selection of one channel is written as a one-channel file of that channel (mode 0).
  return CAudioFileEditorDoc::ShowCallbackFailure(doc->DoExportSelection(inURL, inReplacing, selection, 0));
}

SInt32 SelectionToFolderCallback(CFURLRef inFolder, CXFileNavigationClient* inClient, SInt32* inUserData) {
  auto* doc = dynamic_cast<CAudioFileEditorDoc*>(inClient);
  auto* selection = reinterpret_cast<CAudioSelection*>(inUserData);
  if (doc == nullptr || selection == nullptr) return -1;
  // The selection is copied into a list of one entry with an empty name, so a single range can go
  // through the same routine that writes several ranges to files.
  const std::vector<CAudioFileEditorDoc::NamedSelection> one = {
      {selection->GetStart(), selection->GetEnd(), selection->GetChannel(), std::string()}};
  // The reference is given up after start, end and channel have been copied, and the object is not
  // touched again. Releasing it before the files are written means a failed write does not keep
  // it.
  selection->Release(nullptr);
  return CAudioFileEditorDoc::ShowCallbackFailure(doc->DoSelectionsToFiles(inFolder, one, 1));
}

}  // namespace

// Tells the dispatcher which commands belong here. The cases list the commands with rows of their
// own; transfers, built-in effects and plug-ins are recognised in the default case.
bool CAudioFileEditorDoc::IsOutputCommand(SInt32 inCommand) {
  switch (inCommand) {
    case 'svas':
    case kCmdSaveACopy:
    case kCmdSaveSelectionAs:
    case kCmdSaveLoopAs:
    case kCmdSaveRegionAs:
    case kCmdExportMedia:
    case kCmdExportRawData:
    case kCmdExportStereoToLR:
    case kCmdExportMonoToStereo:
    case kCmdExportStereoToMono:
    case kCmdExportLeftChannel:
    case kCmdExportRightChannel:
    case kCmdExportSelectionToFolder:
    case kCmdRegionsToFilesByName:
    case kCmdRegionsToFilesNumbered:
    case kCmdMarkersToFiles:
    case kCmdMixWithClipboard:
    case kCmdReplaceXFadeAtSelection:
    case kCmdReplaceXFadeAtEdit:
    case kCmdReplaceXFadeAtPlayback:
    case kCmdNormalizeTo:
    case kCmdXPasteAtEdit:
    case kCmdXPasteAtPlayback:
    case kCmdCopyLeftToRight:
    case kCmdCopyRightToLeft:
    case kCmdApplyEffect:
    case kCmdXFadeLoop:
      return true;
    default:
      // The fades, the gain and the other table effects are found by lookup and so are missing
      // from the cases above. A plug-in command such as 2350 is accepted for its range alone,
      // whether or not a plug-in stands behind it.
      return IsTransferCommand(inCommand) || MenuEffectIdentifier(inCommand) != 0 ||
             (inCommand >= kCmdFirstVSTMenu && inCommand <= kCmdLastVSTMenu) ||
             (inCommand >= kCmdFirstAUMenu && inCommand <= kCmdLastAUMenu);
  }
}

// Gives the menu state. The transfer commands are asked first because the default case below would
// otherwise answer for them.
bool CAudioFileEditorDoc::GetOutputCommandCondition(SInt32 inCommand) {
  if (IsTransferCommand(inCommand)) return GetTransferCommandCondition(inCommand);
  CAudioSample* sample = mSample;
  switch (inCommand) {
    // These rows are enabled without looking at the sample.
    case 'svas':
    case kCmdSaveACopy:
    case kCmdExportMedia:
    case kCmdExportRawData:
      return true;
    case kCmdSaveSelectionAs:
    case kCmdExportSelectionToFolder:
      return sample != nullptr && sample->IsThereAudioSelection();
    case kCmdSaveLoopAs:
      return sample != nullptr && sample->IsAudioLoopOn();
    case kCmdSaveRegionAs:
      return sample != nullptr && sample->IsAudioRegionSelected();
    case kCmdRegionsToFilesByName:
    case kCmdRegionsToFilesNumbered:
      return sample != nullptr && sample->GetNumOfRegions() > 0;
    case kCmdMarkersToFiles:
      return sample != nullptr && sample->GetNumOfGenericMarkers() > 0;
    case kCmdExportStereoToLR:
    case kCmdExportStereoToMono:
    case kCmdExportLeftChannel:
    case kCmdExportRightChannel:
      return sample != nullptr && !sample->IsMono();
    case kCmdExportMonoToStereo:
      return sample != nullptr && sample->IsMono();
    // Has its own row because the default case would ask for an editable sample.
    case kCmdRepeat:
      return true;
    // These commands write clipboard audio into the sample, so they need both a sample that may be
    // changed and a clip to take from.
    case kCmdMixWithClipboard:
    case kCmdReplaceXFadeAtEdit:
    case kCmdReplaceXFadeAtPlayback:
    case kCmdXPasteAtEdit:
    case kCmdXPasteAtPlayback:
      return sample != nullptr && sample->IsEditable() && HasClip();
    // On top of the clip this needs a selection, as that is the place where the clip goes.
    case kCmdReplaceXFadeAtSelection:
      return sample != nullptr && sample->IsEditable() && sample->IsThereAudioSelection() && HasClip();
    case kCmdXFadeLoop:
      return sample != nullptr && sample->IsAudioLoopOn();
    // Copying between channels needs two of them, so the channel count is tested directly.
    case kCmdCopyLeftToRight:
    case kCmdCopyRightToLeft:
      return sample != nullptr && sample->IsEditable() && sample->GetNumOfChannels() >= 2;
    case kCmdNormalizeTo:
      return sample != nullptr && sample->IsEditable();
    // An unknown number is answered here like an effect, so the question makes sense just for
    // commands that IsOutputCommand accepts.
    default:
      // The menu's effects and plug-ins.
      return sample != nullptr && sample->IsEditable();
  }
}

// Works in stages: transfers go to their own method, the two whole-file saves run without a
// sample, the exports need one, and whatever is left goes to ObeyProcessingCommand. Most rows
// repeat the test behind their menu state, so a command that comes without it does nothing.
// inSelection may come back changed.
void CAudioFileEditorDoc::ObeyOutputCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection) {
  if (IsTransferCommand(inCommand)) {
    ObeyTransferCommand(inCommand, ioParam, inSelection);
    return;
  }
  switch (inCommand) {
    case 'svas':
      ThrowIfFailed(DoSaveAs());
      return;
    case kCmdSaveACopy:
      // The qualified name calls the base class version directly, even if a derived class
      // overrides it.
      ThrowIfFailed(CDocument::DoSaveACopyAs());
      return;
    default:
      break;
  }
  if (mSample == nullptr) return;
  switch (inCommand) {
    case kCmdSaveSelectionAs:
      if (mSample->IsThereAudioSelection()) ThrowIfFailed(DoSaveAudioSelectionAs(inSelection, nullptr));
      return;
    case kCmdSaveLoopAs:
      if (!mSample->IsAudioLoopOn()) return;
      // The loop is put into inSelection so that the selection's save path can write it. The
      // caller's range is lost, but the sample's own selection is not changed by this line.
      inSelection->SetAudioSelection(mSample->GetAudioLoopStart(), mSample->GetAudioLoopEnd(), kChannelBoth, 0);
      ThrowIfFailed(DoSaveAudioSelectionAs(inSelection, nullptr));
      return;
    case kCmdSaveRegionAs: {
      const CAudioRegion* region = mSample->GetSelectedAudioRegion();
      if (region == nullptr) return;
      // Same way as for the loop: the region's bounds replace the range in inSelection, on both
      // channels.
      inSelection->SetAudioSelection(region->GetRegionStart(), region->GetRegionEnd(), kChannelBoth, 0);
      ThrowIfFailed(DoSaveAudioSelectionAs(inSelection, nullptr));
      return;
    }
    case kCmdExportMedia:
      // The media export shows its own failures.
      DoExportQuickTime(inSelection);
      return;
    case kCmdExportRawData:
      ThrowIfFailed(DoExportRawData(inSelection));
      return;
    case kCmdExportStereoToLR:
      if (!mSample->IsMono()) ThrowIfFailed(DoExportStereoToLR(inSelection));
      return;
    case kCmdExportMonoToStereo:
      if (mSample->IsMono()) ThrowIfFailed(DoExportMonoToStereo(inSelection));
      return;
    case kCmdExportStereoToMono:
      if (!mSample->IsMono()) ThrowIfFailed(DoExportStereoToMono(inSelection));
      return;
    case kCmdExportLeftChannel:
    case kCmdExportRightChannel: {
      if (mSample->IsMono()) return;
      const bool left = inCommand == kCmdExportLeftChannel;
      // Keeps the range and narrows it to one channel, 0 for left and 1 for right.
      // SaveOneChannelCallback relies on this, because it is the selection's channel that makes
      // the file a one-channel one.
      inSelection->SetAudioSelection(inSelection->GetStart(), inSelection->GetEnd(), left ? 0 : 1, 0);
      ThrowIfFailed(DoExportToFileWithSuffix(inSelection, left ? CFSTR(" - L") : CFSTR(" - R"), &SaveOneChannelCallback));
      return;
    }
    case kCmdExportSelectionToFolder:
      if (mSample->IsThereAudioSelection()) ThrowIfFailed(DoExportToFolder(inSelection, &SelectionToFolderCallback));
      return;
    case kCmdRegionsToFilesByName:
      // The argument is the one difference between the two region commands: 0 names the files
      // after the regions, 1 numbers them.
      if (mSample->GetNumOfRegions() > 0) ThrowIfFailed(DoRegionsToFiles(0));
      return;
    case kCmdRegionsToFilesNumbered:
      if (mSample->GetNumOfRegions() > 0) ThrowIfFailed(DoRegionsToFiles(1));
      return;
    case kCmdMarkersToFiles:
      if (mSample->GetNumOfGenericMarkers() > 0) ThrowIfFailed(DoMarkersToFiles(0));
      return;
    default:
      ObeyProcessingCommand(inCommand, ioParam, inSelection);
      return;
  }
}

// The offline effects report their own failures (a Mac OS code with a text); the program's own codes
// end them silently.
void CAudioFileEditorDoc::ObeyProcessingCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection) {
  // Plug-in ranges and the effect table are tried before the switch, so a command found there
  // never gets to a case below. The first argument of DoProcessEfx is the kind: 0 for built-in, 1
  // for VST, 2 for AU.
  if (inCommand >= kCmdFirstVSTMenu && inCommand <= kCmdLastVSTMenu) {
    // Subtracting one less than the first command makes the number start at 1: 2300 gives 1 and
    // 2599 gives 300.
    DoProcessEfx(1, inCommand - (kCmdFirstVSTMenu - 1), nullptr);
    return;
  }
  if (inCommand >= kCmdFirstAUMenu && inCommand <= kCmdLastAUMenu) {
    // Counted from 1 in the same way, so 6000 gives 1 and 6999 gives 1000.
    DoProcessEfx(2, inCommand - (kCmdFirstAUMenu - 1), nullptr);
    return;
  }
  if (const SInt32 identifier = MenuEffectIdentifier(inCommand); identifier != 0) {
    DoProcessEfx(0, identifier, nullptr);
    return;
  }
  switch (inCommand) {
    case kCmdApplyEffect:
      // ioParam must point to a complete ProcessEfxMsg, which names the effect itself; a null one
      // is ignored.
      if (ioParam != nullptr) DoProcessEfx(static_cast<ProcessEfxMsg*>(ioParam));
      return;
    case kCmdMixWithClipboard:
      // The clip is tested first, so the question about sampling rates does not come up for an
      // empty clipboard. Declining it ends the command without an error.
      if (!HasClip() || !ConfirmClipboardRate()) return;
      DoProcessEfx(0, 28, nullptr);
      return;
    case kCmdReplaceXFadeAtSelection:
    case kCmdReplaceXFadeAtEdit:
    case kCmdReplaceXFadeAtPlayback: {
      // The codes do not follow the order of the commands: the selection is 0, the edit position
      // (2027) is 2 and the playback position (2028) is 1.
      SInt32 range = inCommand == kCmdReplaceXFadeAtSelection ? 0 : inCommand == kCmdReplaceXFadeAtEdit ? 2 : 1;
      DoProcessEfx(0, 34, &range);
      return;
    }
    case kCmdXPasteAtEdit:
      ThrowIfFailed(DoXPaste(mSample->GetEditPosition()));
      return;
    case kCmdXPasteAtPlayback:
      ThrowIfFailed(DoXPaste(mSample->GetSamplePosition()));
      return;
    case kCmdXFadeLoop:
      if (!mSample->IsAudioLoopOn()) return;
      // A loop that begins at frame 0 has no audio ahead of it for the crossfade to draw on, so an
      // alert is shown and the effect is not started.
      if (mSample->GetAudioLoopStart() == 0) {
        ::DoErrorByID(kEditorEditListID, kLoopAtStartItem, kResultBadValue, false);
        return;
      }
      DoProcessEfx(0, 24, nullptr);
      return;
    case kCmdCopyLeftToRight:
    case kCmdCopyRightToLeft: {
      if (!mSample->IsEditable() || mSample->GetNumOfChannels() < 2) return;
      // The copy involves both channels, so a selection of one channel is widened over the same
      // range.
      if (inSelection->GetChannel() != kChannelBoth) {
        inSelection->SetAudioSelection(inSelection->GetStart(), inSelection->GetEnd(), kChannelBoth, 0);
        PlayerSelectionParams params{inSelection, 0};
        // The effect below is given just the channel, not inSelection. The widened selection
        // therefore has to reach the sample before the effect is started.
        mSample->DoCommand(kPlayerCmd_SetSelection, &params);
      }
      // The number is the channel copied from: 0 takes the left one, 1 the right one.
      SInt32 channel = inCommand == kCmdCopyLeftToRight ? 0 : 1;
      DoProcessEfx(0, 36, &channel);
      return;
    }
    case kCmdNormalizeTo: {
      NormalizeRecord record;
      CAudioFile::PeakStatistics stats{};
      CAudioFile* file = mSample->GetAudioFile();
      // The peak is measured over inSelection. A sample without a file is turned into an error
      // code, so it takes the same path as a failed reading.
      const SInt32 read = file != nullptr ? SInt32(file->GetAudioFilePeakStatistic(inSelection, &stats)) : SInt32(err_NilPointer);
      if (read != noErr) {
        // The general alert with the code is the fallback for results that DoErrorByCode does not
        // handle.
        if (!::DoErrorByCode(read, false)) ::DoErrorByID(kEditorErrorsListID, kEditorErrorItem, read, false);
        return;
      }
      if (stats.mPeakPosition == 0) {
        ::DoErrorByID(kExportWarningsListID, kNothingToNormalizeItem, 0, false);
        return;
      }
      record.mPeakValue = stats.mPeakValue;
      record.mPeakPosition = stats.mPeakPosition;
      record.mRMS = stats.mRMS;
      record.mNumOfClippedSamples = stats.mNumOfClippedSamples;
      record.mClippedRatio = stats.mClippedRatio;
      // Converts the frame to milliseconds at the sample's rate and drops the fraction: frame 1000
      // at 44100 Hz is about 22.68 ms and is stored as 22.
      record.mPeakTimeMSec =
          UInt32(CNumericalUtilities::FramesToMSec(double(stats.mPeakPosition), double(mSample->GetSamplingFreq())));
      record.mFlag = 0;
      // The measured values travel with the effect by address, so the record must be filled
      // completely before this call.
      DoProcessEfx(0, 35, &record);
      return;
    }
    default:
      return;
  }
}

// Returns true without asking when there is no clipboard, no sample or no difference in rate.
// Otherwise, say 48000 against 44100, the user is asked, and an answer other than button 1 counts
// as a refusal.
bool CAudioFileEditorDoc::ConfirmClipboardRate() {
  CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
  if (clip == nullptr || mSample == nullptr || clip->GetSamplingFreq() == mSample->GetSamplingFreq()) return true;
  return CAppError::DoWarningConfirmByID(kEditorEditListID, kOtherRateItem, kResultRefused, kStandardButtonText,
                                         kStandardButtonText, nullptr) == 1;
}
