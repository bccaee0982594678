// The menu state of the editor document's edit, trim, clipboard, sheet, tempo and navigation rows: each
// row answers, enabled when its condition holds and the document's commands are not locked; five rows
// carry a mark or a text of their own (list 1003), set also while the item is disabled.
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Document/CAudioFileEditorDoc.h"

namespace {

// The list that SetText reads from; the item constants below are positions in it, so reordering
// the list's strings changes what the menu shows.
constexpr SInt16 kMenuTextsList = 1003;
// Each pair below names the action a click would take, not the present state: while the loop
// window is visible the Hide text, item 10, is chosen, otherwise the Show text, item 9.
constexpr SInt16 kShowLoopWindowItem = 9, kHideLoopWindowItem = 10;
constexpr SInt16 kShowMarkerListItem = 11, kHideMarkerListItem = 12;
constexpr SInt16 kLockLoopLengthItem = 19, kUnlockLoopLengthItem = 20;
constexpr SInt16 kLoopOnItem = 21, kLoopOffItem = 22;

// What a row's enabling depends on.
enum class When {
  kAlways,
  kSample,
  kEditable,
  kEditableAtDriverRate,
  kEditableClip,
  kEditableSelectionClip,
  kSelection,
  kLoop,
  kRegionSelected,
  kRegions,
  kMarkers,
  kMarkerSelected,
  kSwapChannels,
  kEditInsideSelection,
  kLoopStartInsideSelection,
  kLoopEndInsideSelection,
  kLoopNotAtStart,
  kEditNotAtStart,
  kPlaybackNotAtStart,
  kSelectionNotAtStart,
  kLoopBeforeEnd,
  kEditBeforeEnd,
  kPlaybackBeforeEnd,
  kSelectionBeforeEnd,
  // From here on, the conditions also write a mark or an item text. The snap mark and the marker
  // list text are answered without a sample; the three loop texts need one.
  kSnapMark,
  kLoopLockText,
  kLoopOnOffText,
  kMarkerListText,
  kLoopWindowText
};

// Ties one command number to exactly one condition. A command may stand in the table only once,
// because FindRow stops at the first match and a second row for it would never be reached.
struct Row {
  SInt32 command;
  When when;
};

// The rows in command order within each condition.
constexpr Row kRows[] = {
    {2000, When::kAlways}, {2020, When::kAlways}, {2022, When::kAlways}, {2038, When::kAlways},
    {2060, When::kAlways}, {2061, When::kAlways}, {2062, When::kAlways}, {2063, When::kAlways},
    {2064, When::kAlways}, {2067, When::kAlways}, {2068, When::kAlways}, {2069, When::kAlways},
    {2070, When::kAlways}, {2071, When::kAlways}, {2072, When::kAlways}, {2073, When::kAlways},
    {2077, When::kAlways}, {2100, When::kAlways}, {2110, When::kAlways}, {2150, When::kAlways},
    {2151, When::kAlways}, {2156, When::kAlways}, {2157, When::kAlways}, {2170, When::kAlways},
    {2176, When::kAlways}, {2177, When::kAlways}, {2200, When::kAlways}, {2210, When::kAlways},
    {2220, When::kAlways}, {2230, When::kAlways}, {2240, When::kAlways}, {2244, When::kAlways},
    {2251, When::kAlways}, {2252, When::kAlways}, {2280, When::kAlways}, {4019, When::kAlways},
    {21010, When::kAlways}, {'sall', When::kAlways},
    {2180, When::kSample}, {2181, When::kSample}, {2183, When::kSample},
    {2001, When::kEditable}, {2002, When::kEditable}, {2003, When::kEditable}, {2004, When::kEditable},
    {2006, When::kEditable}, {2265, When::kEditable}, {20350, When::kEditable}, {20351, When::kEditable},
    {22600, When::kEditable},
    {2266, When::kEditableAtDriverRate},
    {2008, When::kEditableClip}, {2021, When::kEditableClip}, {2023, When::kEditableClip},
    {2024, When::kEditableClip},
    {2017, When::kEditableSelectionClip},
    {2012, When::kSelection}, {2065, When::kSelection}, {2111, When::kSelection}, {2112, When::kSelection},
    {2115, When::kSelection}, {2152, When::kSelection}, {2153, When::kSelection}, {2172, When::kSelection},
    {2173, When::kSelection}, {2184, When::kSelection}, {2232, When::kSelection}, {2254, When::kSelection},
    {2011, When::kLoop}, {2066, When::kLoop}, {2113, When::kLoop}, {2114, When::kLoop}, {2116, When::kLoop},
    {2154, When::kLoop}, {2155, When::kLoop}, {2185, When::kLoop}, {2231, When::kLoop}, {2253, When::kLoop},
    {2019, When::kRegionSelected}, {2182, When::kRegionSelected}, {2186, When::kRegionSelected},
    {2188, When::kRegions},
    {2117, When::kMarkers}, {2187, When::kMarkers},
    {2118, When::kMarkerSelected},
    {2033, When::kSwapChannels},
    {2171, When::kEditInsideSelection}, {2174, When::kLoopStartInsideSelection},
    {2175, When::kLoopEndInsideSelection},
    {2211, When::kLoopNotAtStart}, {2212, When::kEditNotAtStart}, {2213, When::kPlaybackNotAtStart},
    {2214, When::kSelectionNotAtStart}, {2221, When::kLoopBeforeEnd}, {2222, When::kEditBeforeEnd},
    {2223, When::kPlaybackBeforeEnd}, {2224, When::kSelectionBeforeEnd},
    {1380, When::kSnapMark}, {1381, When::kLoopLockText}, {2053, When::kLoopOnOffText},
    {4010, When::kMarkerListText}, {4011, When::kLoopWindowText},
};

// Searches from the first row to the last. The result points into the constant table, so it stays
// valid and nobody frees it; null means that the table has no such command.
const Row* FindRow(SInt32 inCommand) {
  for (const Row& row : kRows)
    if (row.command == inCommand) return &row;
  return nullptr;
}

// A Str255 parameter is a pointer, so a caller that wants only the enabling can pass null and the
// text is skipped.
void SetText(SInt16 inItem, Str255 outText) {
  if (outText != nullptr) CResourceUtilities::GetStringByID(kMenuTextsList, inItem, outText);
}

}  // namespace

// The result tells whether the command has a row here, not whether it is enabled. outEnabled is
// written only when the condition holds, so the caller must set it to false beforehand. Example:
// 2012 without a selection returns true and leaves outEnabled as it was.
bool CAudioFileEditorDoc::AskEditorRowStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                             Str255 outItemText) {
  const Row* row = FindRow(inCommand);
  // Leaves all three outputs untouched for a command that has no row.
  if (row == nullptr) return false;
  CAudioSample* sample = mSample;
  // The position lies inside the selection, or there is none.
  auto insideSelection = [&](UInt32 inFrame) {
    // Both ends count as inside: with a selection from 100 to 200, frame 200 passes and 201 does
    // not.
    return !sample->IsThereAudioSelection() ||
           (sample->GetAudioSelectionStart() <= inFrame && inFrame <= sample->GetAudioSelectionEnd());
  };
  // Looked up at each call, so the answer follows the clipboard of the moment. The rows ask it
  // last, after the tests on the sample.
  auto clipboard = [] {
    CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
    return clip != nullptr && !clip->IsClipboardEmpty();
  };
  bool condition = false;
  // The outer switch takes the rows that can be answered without a sample; the others go through
  // default, where one null test covers the whole inner switch.
  switch (row->when) {
    case When::kAlways: condition = true; break;
    case When::kSnapMark:
      condition = true;
      // Written on both paths, so the mark is cleared when there is no sample, although the row
      // itself stays enabled.
      outMarked = sample != nullptr && CAudioFilePlayer::IsAutoZeroPositionEnabled();
      break;
    case When::kMarkerListText:
      condition = true;
      SetText(IsMarkerManagerWndVisible() ? kHideMarkerListItem : kShowMarkerListItem, outItemText);
      break;
    default:
      // Must stay ahead of the inner switch, whose cases use sample without testing it. The loop
      // text rows also leave here, with outItemText unchanged.
      if (sample == nullptr) return true;  // answered, nothing enabled
      switch (row->when) {
        case When::kSample: condition = true; break;
        case When::kEditable: condition = sample->IsEditable(); break;
        case When::kEditableAtDriverRate:
          // The chain's effects run at the driver's rate: a file of another rate would come out wrong.
          condition = sample->IsEditable() &&
                      double(sample->GetSamplingFreq()) == CAudioDriverRouter::sGetAudioDriverOutSampleRate();
          break;
        case When::kEditableClip: condition = sample->IsEditable() && clipboard(); break;
        case When::kEditableSelectionClip:
          condition = sample->IsEditable() && sample->IsThereAudioSelection() && clipboard();
          break;
        case When::kSelection: condition = sample->IsThereAudioSelection(); break;
        case When::kLoop: condition = sample->IsAudioLoopOn(); break;
        case When::kRegionSelected: condition = sample->IsAudioRegionSelected(); break;
        case When::kRegions: condition = sample->GetNumOfRegions() > 0; break;
        case When::kMarkers: condition = sample->GetNumOfGenericMarkers() > 0; break;
        case When::kMarkerSelected: condition = sample->IsThereASelectedGenericMarker(); break;
        case When::kSwapChannels:
          // Needs two channels, and a selection, if there is one, must span both. A stereo file
          // with no selection passes; the same file with one channel selected does not.
          condition = sample->IsEditable() && !sample->IsMono() &&
                      (!sample->IsThereAudioSelection() || sample->GetAudioSelectionChannel() == kChannelBoth);
          break;
        case When::kEditInsideSelection: condition = insideSelection(sample->GetEditPosition()); break;
        case When::kLoopStartInsideSelection: condition = insideSelection(sample->GetAudioLoopStart()); break;
        case When::kLoopEndInsideSelection: condition = insideSelection(sample->GetAudioLoopEnd()); break;
        // The loop has to be on as well, since a start other than 0 says nothing about whether a
        // loop is in use.
        case When::kLoopNotAtStart: condition = sample->IsAudioLoopOn() && sample->GetAudioLoopStart() != 0; break;
        case When::kEditNotAtStart: condition = sample->GetEditPosition() != 0; break;
        case When::kPlaybackNotAtStart: condition = sample->GetSamplePosition() != 0; break;
        case When::kSelectionNotAtStart:
          condition = sample->IsThereAudioSelection() && sample->GetAudioSelectionStart() != 0;
          break;
        case When::kLoopBeforeEnd:
          // The end may equal the frame count: in a file of 1000 frames a loop ending at 1000
          // disables the row, one ending at 999 enables it.
          condition = sample->IsAudioLoopOn() && sample->GetAudioLoopEnd() < sample->GetNumOfFrames();
          break;
        case When::kEditBeforeEnd: condition = sample->GetEditPosition() < sample->GetNumOfFrames(); break;
        case When::kPlaybackBeforeEnd: condition = sample->GetSamplePosition() < sample->GetNumOfFrames(); break;
        case When::kSelectionBeforeEnd:
          condition = sample->IsThereAudioSelection() && sample->GetAudioSelectionEnd() < sample->GetNumOfFrames();
          break;
        case When::kLoopLockText:
          // Only the enabling depends on the loop being on; the text is chosen from the length
          // lock alone.
          condition = sample->IsAudioLoopOn();
          SetText(sample->IsLoopLengthLocked() ? kUnlockLoopLengthItem : kLockLoopLengthItem, outItemText);
          break;
        case When::kLoopOnOffText:
          // Enabled with the loop on or off, because the command has to be reachable in both
          // states; only the text tells them apart.
          condition = true;
          SetText(sample->IsAudioLoopOn() ? kLoopOffItem : kLoopOnItem, outItemText);
          break;
        case When::kLoopWindowText:
          condition = sample->IsAudioLoopOn();
          SetText(IsLoopWndVisible() ? kHideLoopWindowItem : kShowLoopWindowItem, outItemText);
          break;
        // Left for the three conditions that the outer switch has already answered; every other
        // one has its case above.
        default: break;
      }
  }
  // The single place where a row becomes enabled. The value comes from SetOutEnableTrue rather
  // than a plain true, so that the command lock applies to each row; a case that wrote outEnabled
  // itself would bypass it.
  if (condition) outEnabled = SetOutEnableTrue();
  return true;
}
