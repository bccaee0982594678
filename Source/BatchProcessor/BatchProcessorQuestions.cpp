/*
 * Confirms a removal with the user and then sends the engine the matching command. An empty list
 * or a missing selection ends early with 0, so the confirmation is reached only when there is
 * something to remove. The answer given there decides whether a command goes out at all and, if
 * so, the close flag that travels with it.
 */
#include "BatchProcessor/BatchProcessorQuestions.h"

#include "BatchProcessor/CBatchProcessor.h"
#include "Core/Errors/CAppError.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Toolbox/Dialogs.h"

namespace {

const CFStringRef kTable = CFSTR("BatchProcessor");
// The sentence itself is the key passed with the table. CBatchProcessor::DoRemoveSelectedItems
// spells out the same one, so both must change together to stay one key.
const CFStringRef kNothingSelected =
    CFSTR("There are not selected items to remove. Please select first the items you wish to remove from the list.");
const CFStringRef kTableEmpty = CFSTR("Sorry, the table is empty.");
const CFStringRef kRemoveSelected =
    CFSTR("Removing the selected item(s), do you want also to close the audio file document? Clicking on 'No', this "
          "application will keep the document loaded into the current project.");
const CFStringRef kRemoveAll =
    CFSTR("Removing all the items, do you want also to close the audio file documents? Clicking on 'No', this "
          "application will keep the documents loaded into the current project.");

}  // namespace

SInt16 AskAndRemoveBatchItems(CBatchProcessor& ioEngine, EBatchRemoval inWhat, WindowRef inWindow,
                              bool inTellEmptyList) {
  const bool all = inWhat == EBatchRemoval::All;
  if (all && ioEngine.GetTracksCount() == 0) {
    if (inTellEmptyList)
      DoErrorSheetByID(kTable, kTableEmpty, inWindow, nullptr, nullptr, 0, nullptr, kStandardButtonCFText);
    return 0;
  }
  if (!all && !ioEngine.IsThereASelectedItem(nullptr)) {
    DoErrorSheetByID(kTable, kNothingSelected, inWindow, nullptr, nullptr, 0, nullptr, kStandardButtonCFText);
    return 0;
  }
  CFStringRef no = CResourceUtilities::GetStringByID(kTable, CFSTR("No"));
  const SInt16 button = DoWarningConfirmByID(kTable, all ? kRemoveAll : kRemoveSelected, 0, nullptr,
                                             kStandardButtonCFText, kStandardButtonCFText, no);
  // The title has to outlive the dialog call above, and CFRelease must not be given null.
  if (no != nullptr) CFRelease(no);
  if (button != kAlertStdAlertOKButton && button != kAlertStdAlertOtherButton) return 0;  // Cancel
  // DoCommandSelf reads this through an SInt32 pointer. The flag must be passed even when it is 0,
  // because a null parameter there means closing the documents.
  SInt32 close = button == kAlertStdAlertOKButton ? 1 : 0;
  return ioEngine.DoCommand(all ? kBPCmd_ClearTable : kBPCmd_RemoveSelectedItems, &close);
}
