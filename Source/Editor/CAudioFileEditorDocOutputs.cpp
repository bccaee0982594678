// The editor document's commands that save the file under another name, export it, process it offline
// or hand it on: their rows of the document's command dispatcher and menu state.
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/CAudioFileEditorDoc.h"
#include "System/MacErrors.h"

namespace {

// Numbers handled here beside the four-character 'svas'. A number added to this list also needs a
// row in IsOutputCommand, a condition in GetOutputCommandCondition and a case in
// ObeyOutputCommand. Without the first, ObeyCommand does not recognise it as an output command.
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
};

// The channel code for a range over both channels. The one-channel exports below use 0 for left
// and 1 for right in the same argument.
constexpr UInt16 kBothChannels = 2;

// A thrown failure; the user's cancel is an answer, not a failure.
void ThrowIfFailed(SInt32 inResult) {
  // A cancelled dialog returns normally, so the command ends without an alert. Other codes travel
  // as exceptions to CodeOf in ObeyCommand, which shows them.
  if (inResult != noErr && inResult != userCanceledErr) Throw_(inResult);
}

// The save callbacks of the one-channel exports and of the selection into a folder.
SInt32 SaveOneChannelCallback(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient, SInt32* inUserData) {
  // The client arrives as its navigation base class. The checked cast yields null when it is not
  // an editor document, and the callback then answers -1 without exporting.
  auto* doc = dynamic_cast<CAudioFileEditorDoc*>(inClient);
  // The user data is a selection pointer passed under the callback's SInt32 pointer type, so the
  // export that names this callback must be given a CAudioSelection.
  auto* selection = reinterpret_cast<CAudioSelection*>(inUserData);
  if (doc == nullptr) return -1;
  // A selection of one channel is written as a one-channel file of that channel (mode 0).
  return CAudioFileEditorDoc::ShowCallbackFailure(doc->DoExportSelection(inURL, inReplacing, selection, 0));
}

SInt32 SelectionToFolderCallback(CFURLRef inFolder, CXFileNavigationClient* inClient, SInt32* inUserData) {
  auto* doc = dynamic_cast<CAudioFileEditorDoc*>(inClient);
  auto* selection = reinterpret_cast<CAudioSelection*>(inUserData);
  if (doc == nullptr || selection == nullptr) return -1;
  // Range and channel are copied out first, because the selection is released before the export
  // runs and must not be read after that.
  const std::vector<CAudioFileEditorDoc::NamedSelection> one = {
      {selection->GetStart(), selection->GetEnd(), selection->GetChannel(), std::string()}};
  selection->Release(nullptr);
  return CAudioFileEditorDoc::ShowCallbackFailure(doc->DoSelectionsToFiles(inFolder, one, 1));
}

}  // namespace

// IsEditorCommand uses this answer to keep a command in the editor, and AskForCommandStatus uses
// it to choose between the condition below and the base class.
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
      return true;
    default:
      return false;
  }
}

// Answers whether a menu row is enabled. ObeyCommand does not consult it, so ObeyOutputCommand
// tests the sample's state again before it acts.
bool CAudioFileEditorDoc::GetOutputCommandCondition(SInt32 inCommand) {
  CAudioSample* sample = mSample;
  switch (inCommand) {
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
    default:
      return false;
  }
}

// The selection is the working one that ObeyCommand releases when the command ends. Cases here may
// overwrite its range for an export; they send no kPlayerCmd_SetSelection.
void CAudioFileEditorDoc::ObeyOutputCommand(SInt32 inCommand, void*, CAudioSelection* inSelection) {
  switch (inCommand) {
    case 'svas':
      ThrowIfFailed(DoSaveAs());
      return;
    case kCmdSaveACopy:
      ThrowIfFailed(CDocument::DoSaveACopyAs());
      return;
    default:
      break;
  }
  // The two saves above come before this test because they do not use mSample here. The cases
  // below dereference it.
  if (mSample == nullptr) return;
  switch (inCommand) {
    case kCmdSaveSelectionAs:
      if (mSample->IsThereAudioSelection()) ThrowIfFailed(DoSaveAudioSelectionAs(inSelection, nullptr));
      return;
    case kCmdSaveLoopAs:
      if (!mSample->IsAudioLoopOn()) return;
      // The loop's bounds replace the range the selection came with. A loop from 1000 to 5000 is
      // saved as 1000 to 5000 on both channels, whatever was selected.
      inSelection->SetAudioSelection(mSample->GetAudioLoopStart(), mSample->GetAudioLoopEnd(), kBothChannels, 0);
      ThrowIfFailed(DoSaveAudioSelectionAs(inSelection, nullptr));
      return;
    case kCmdSaveRegionAs: {
      // A null region stands for no selected region, so this one call gives both the test and the
      // bounds.
      const CAudioRegion* region = mSample->GetSelectedAudioRegion();
      if (region == nullptr) return;
      inSelection->SetAudioSelection(region->GetRegionStart(), region->GetRegionEnd(), kBothChannels, 0);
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
      // The range stays and only the channel is narrowed. Command 2272 gives channel 1 and the
      // suffix " - R"; command 2271 gives channel 0 and " - L".
      inSelection->SetAudioSelection(inSelection->GetStart(), inSelection->GetEnd(), left ? 0 : 1, 0);
      ThrowIfFailed(DoExportToFileWithSuffix(inSelection, left ? CFSTR(" - L") : CFSTR(" - R"), &SaveOneChannelCallback));
      return;
    }
    case kCmdExportSelectionToFolder:
      // SelectionToFolderCallback releases the selection it receives as user data, a point to keep
      // in mind when changing who holds a reference to it.
      if (mSample->IsThereAudioSelection()) ThrowIfFailed(DoExportToFolder(inSelection, &SelectionToFolderCallback));
      return;
    case kCmdRegionsToFilesByName:
      // The argument tells the two region commands apart: 0 here, 1 for the numbered files.
      if (mSample->GetNumOfRegions() > 0) ThrowIfFailed(DoRegionsToFiles(0));
      return;
    case kCmdRegionsToFilesNumbered:
      if (mSample->GetNumOfRegions() > 0) ThrowIfFailed(DoRegionsToFiles(1));
      return;
    case kCmdMarkersToFiles:
      if (mSample->GetNumOfGenericMarkers() > 0) ThrowIfFailed(DoMarkersToFiles(0));
      return;
    default:
      return;
  }
}
