// The editor document's rows that move around in the file and organise it without changing its audio:
// the selection, the loop, generic markers, the edit marker, the playback position, regions and the zoom
// of the waveform views. Each becomes commands of the sample, which tells its views.
#include <string>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/LoopWindow/CXWaveLoopWnd.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"

namespace {

// The name of the markers placed at a peak: list 6133 item 13, "Peak" without it.
constexpr SInt16 kPeakNameList = 6133;
constexpr SInt16 kPeakNameItem = 13;
// The loop on/off row sends one of these two values by address as an SInt16, so their type must
// stay as wide as the receiver reads.
constexpr SInt16 kLoopTypeForward = 0;
constexpr SInt16 kLoopTypeNone = 3;

enum : SInt32 {
  kCmdSelectLoop = 2011,
  kCmdLoopSelection = 2012,
  kCmdSelectTheRegion = 2019,
  kCmdSetSelection = 2039,
  kCmdLoopOnOff = 2053,
  kCmdZoomIn = 2061,
  kCmdZoomOut = 2062,
  kCmdZoomToPlayback = 2063,
  kCmdZoomWhole = 2064,
  kCmdZoomToSelection = 2065,
  kCmdZoomToLoop = 2066,
  kCmdShowPlayback = 2067,
  kCmdShowEditPosition = 2068,
  kCmdVZoomIn = 2070,
  kCmdVZoomOut = 2071,
  kCmdVZoomOutFully = 2073,
  kCmdZoomOutFully = 2077,
  kCmdMarkerAtEditPosition = 2110,
  kCmdMarkerAtSelectionStart = 2111,
  kCmdMarkerAtSelectionEnd = 2112,
  kCmdMarkerAtLoopStart = 2113,
  kCmdMarkerAtLoopEnd = 2114,
  kCmdMarkersAtSelection = 2115,
  kCmdMarkersAtLoop = 2116,
  kCmdRemoveAllMarkers = 2117,
  kCmdRemoveTheSelectedMarkers = 2118,
  kCmdEditToPlayback = 2151,
  kCmdEditToSelectionStart = 2152,
  kCmdEditToSelectionEnd = 2153,
  kCmdEditToLoopStart = 2154,
  kCmdEditToLoopEnd = 2155,
  kCmdEditToNextMarker = 2156,
  kCmdEditToPreviousMarker = 2157,
  kCmdPlayFromEditPosition = 2171,
  kCmdPlayFromSelectionStart = 2172,
  kCmdPlayFromSelectionEnd = 2173,
  kCmdPlayFromLoopStart = 2174,
  kCmdPlayFromLoopEnd = 2175,
  kCmdPlayFromNextMarker = 2176,
  kCmdPlayFromPreviousMarker = 2177,
  kCmdRemoveTheSelectedRegion = 2182,
  kCmdRegionOfFile = 2183,
  kCmdRegionOfSelection = 2184,
  kCmdRegionOfLoop = 2185,
  kCmdRegionsFromMarkers = 2187,
  kCmdRemoveTheRegions = 2188,
  kCmdSelectRegionByID = 2189,
  kCmdMarkerAtPlayback = 21010,
  kCmdMarkerAtFrame = 21011,
  kCmdPeakMarkerAtFrame = 21012,
  kCmdSnapToZeroCrossings = 1380,
  kCmdLockLoopLength = 1381
};

// The value goes out by address as a UInt16 with kCmdLockLoopMarkers, which is why this enum has a
// 16-bit type while the commands above use 32 bits.
enum : UInt16 { kToggleLoopLock = 2 };

}  // namespace

// Gate of ObeyNavigationCommand, so the two lists must be kept in step. A command with a row there
// but no case here is turned down before its row is reached; one listed here without a row is
// accepted and does nothing.
bool CAudioFileEditorDoc::IsNavigationCommand(SInt32 inCommand) {
  switch (inCommand) {
    case 'sall': case kCmdSelectLoop: case kCmdLoopSelection: case kCmdSelectTheRegion: case kCmdSetSelection:
    case kCmdLoopOnOff: case kCmdZoomIn: case kCmdZoomOut: case kCmdZoomToPlayback: case kCmdZoomWhole:
    case kCmdZoomToSelection: case kCmdZoomToLoop: case kCmdShowPlayback: case kCmdShowEditPosition:
    case kCmdVZoomIn: case kCmdVZoomOut: case kCmdVZoomOutFully: case kCmdZoomOutFully:
    case kCmdMarkerAtEditPosition: case kCmdMarkerAtSelectionStart: case kCmdMarkerAtSelectionEnd:
    case kCmdMarkerAtLoopStart: case kCmdMarkerAtLoopEnd: case kCmdMarkersAtSelection: case kCmdMarkersAtLoop:
    case kCmdRemoveAllMarkers: case kCmdRemoveTheSelectedMarkers: case kCmdEditToPlayback:
    case kCmdEditToSelectionStart: case kCmdEditToSelectionEnd: case kCmdEditToLoopStart: case kCmdEditToLoopEnd:
    case kCmdEditToNextMarker: case kCmdEditToPreviousMarker: case kCmdPlayFromEditPosition:
    case kCmdPlayFromSelectionStart: case kCmdPlayFromSelectionEnd: case kCmdPlayFromLoopStart:
    case kCmdPlayFromLoopEnd: case kCmdPlayFromNextMarker: case kCmdPlayFromPreviousMarker:
    case kCmdRemoveTheSelectedRegion: case kCmdRegionOfFile: case kCmdRegionOfSelection: case kCmdRegionOfLoop:
    case kCmdRegionsFromMarkers: case kCmdRemoveTheRegions: case kCmdSelectRegionByID: case kCmdMarkerAtPlayback:
    case kCmdMarkerAtFrame: case kCmdPeakMarkerAtFrame: case kCmdSnapToZeroCrossings: case kCmdLockLoopLength:
      return true;
    default:
      return false;
  }
}

// The result says whether the command belongs to this group, not whether it changed anything: a
// missing sample, selection, loop or parameter still gives true. Failures to add a marker or a
// region, or to set the loop mode, are thrown; the results of the other messages are dropped.
bool CAudioFileEditorDoc::ObeyNavigationCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection,
                                                CAudioMarker* inEditMarker) {
  if (!IsNavigationCommand(inCommand)) return false;
  // A program-wide setting: no sample needed.
  if (inCommand == kCmdSnapToZeroCrossings) {
    // Flips the flag held by the player class, which is why this row stands ahead of the test for
    // a sample.
    CAudioFilePlayer::SetAutoZeroPositionFlag(!CAudioFilePlayer::IsAutoZeroPositionEnabled());
    return true;
  }
  // The command counts as handled even without a sample. Past this point the rows use mSample
  // without testing it again.
  if (mSample == nullptr) return true;
  // The state is read once, before anything is sent. Rows that send several messages therefore
  // work from the frames that held when the command arrived, even if the first message makes the
  // sample change something.
  const bool selected = mSample->IsThereAudioSelection();
  const bool loopOn = mSample->IsAudioLoopOn();
  const UInt32 selectionStart = mSample->GetAudioSelectionStart();
  const UInt32 selectionEnd = mSample->GetAudioSelectionEnd();
  const UInt32 loopStart = mSample->GetAudioLoopStart();
  const UInt32 loopEnd = mSample->GetAudioLoopEnd();
  const UInt32 editPosition = mSample->GetEditPosition();

  // A generic marker on both channels, with the default name unless one is given.
  auto addMarker = [&](UInt32 inFrame, const unsigned char* inName = nullptr) {
    // The parameters live on the stack and are passed by address. The name is a Pascal string, and
    // a null one stands for the default name.
    MarkerPositionParams marker{0, kChannelBoth, inFrame, inName, nullptr};
    // A failure leaves the whole command by exception. When two markers are asked for and the
    // first fails, the second is not tried; when the second fails, the first is not taken back
    // here.
    ThrowIfOSStatus_(SendToSample(kCmdAddGenericMarker, &marker));
  };
  // The edit marker selected alone, moved to the frame as one positioning.
  auto moveEditMarker = [&](UInt32 inFrame) {
    MarkerStatusParams status{kMarkerKindEdit, 0, 1, nullptr};
    // The edit marker has to be selected before it is moved. If that fails, or the caller gave no
    // edit marker, the position stays as it was and no positioning is begun.
    if (SendToSample(kCmdSelectMarker, &status) != noErr || inEditMarker == nullptr) return;
    // The start and end messages bracket the change of position and must stay paired around it,
    // with nothing that can return early in between.
    SendToSample(kPlayerCmd_StartMarkerPositioning, inEditMarker);
    UInt32 frame = inFrame;
    SendToSample(kCmdSetEditPosition, &frame);
    SendToSample(kPlayerCmd_EndMarkerPositioning, inEditMarker);
  };
  // Sends the transport to the frame. No separate start command follows, so what happens after the
  // jump is up to the receiver.
  auto playFrom = [&](UInt32 inFrame) {
    UInt32 frame = inFrame;
    SendToSample(kTransportCmd_GoTo, &frame);
  };
  // Takes the bounds as given, with no check of their order or length. Like addMarker it throws on
  // failure.
  auto addRegion = [&](UInt32 inStart, UInt32 inEnd) {
    AudioRegionParams region{0, inStart, inEnd, nullptr, nullptr};
    ThrowIfOSStatus_(SendToSample(kCmdAddRegion, &region));
  };
  // The view commands take the same way through the sample as the edits do. Their result is
  // ignored, so a zoom that cannot be done raises no error.
  auto view = [&](SInt32 inViewCommand, void* inParam = nullptr) { SendToSample(inViewCommand, inParam); };

  switch (inCommand) {
    case 'sall': mSample->SelectAll(); return true;
    case kCmdSelectLoop: mSample->SelectLoop(); return true;
    case kCmdLoopSelection: mSample->LoopSelection(); return true;
    case kCmdSelectTheRegion:
      // With no region selected nothing happens. Otherwise the region's range becomes the
      // selection on both channels, whatever channel was selected before.
      if (CAudioRegion* region = mSample->GetSelectedAudioRegion())
        SetSampleSelection(region->GetRegionStart(), region->GetRegionEnd(), kChannelBoth, 1);
      return true;
    case kCmdSetSelection:
      // The caller's selection arrives through ioParam and keeps its own channel, unlike the
      // region row above. A null parameter leaves the selection alone.
      if (const auto* given = static_cast<const CAudioSelection*>(ioParam))
        SetSampleSelection(given->GetStart(), given->GetEnd(), given->GetChannel());
      return true;
    case kCmdLoopOnOff: {
      // The toggle knows two states. A loop that is on gets kLoopTypeNone, and one that is off
      // gets kLoopTypeForward, so switching off and on again ends with a forward loop whatever
      // type it had before.
      SInt16 type = loopOn ? kLoopTypeNone : kLoopTypeForward;
      ThrowIfOSStatus_(SendToSample(kPlayerCmd_SetAudioLoopMode, &type));
      // loopOn still holds the state from before the change, so this closes the loop window when
      // the loop has just been switched off. A failed change has thrown above and leaves the
      // window open.
      if (loopOn && GetLoopWnd() != nullptr) ShowHideLoopWnd(0);
      return true;
    }
    case kCmdLockLoopLength: {
      UInt16 mode = kToggleLoopLock;
      SendToSample(kCmdLockLoopMarkers, &mode);
      return true;
    }

    case kCmdMarkerAtEditPosition: addMarker(editPosition); return true;
    case kCmdMarkerAtSelectionStart: if (selected) addMarker(selectionStart); return true;
    case kCmdMarkerAtSelectionEnd: if (selected) addMarker(selectionEnd); return true;
    case kCmdMarkerAtLoopStart: if (loopOn) addMarker(loopStart); return true;
    case kCmdMarkerAtLoopEnd: if (loopOn) addMarker(loopEnd); return true;
    // Both markers take their frames from the values read at the top. A selection from 1000 to
    // 5000 gives one marker at 1000 and one at 5000.
    case kCmdMarkersAtSelection:
      if (selected) {
        addMarker(selectionStart);
        addMarker(selectionEnd);
      }
      return true;
    case kCmdMarkersAtLoop:
      if (loopOn) {
        addMarker(loopStart);
        addMarker(loopEnd);
      }
      return true;
    case kCmdMarkerAtPlayback: {
      // The frame stays 0 because this row does not look up the playback position. It sends
      // kCmdAddPositionMarker, not the generic marker command that addMarker uses with an explicit
      // frame.
      MarkerPositionParams marker{0, 0, 0, nullptr, nullptr};
      ThrowIfOSStatus_(SendToSample(kCmdAddPositionMarker, &marker));
      return true;
    }
    case kCmdMarkerAtFrame:
      // ioParam must point to a UInt32 frame here; a null pointer adds nothing.
      if (ioParam != nullptr) addMarker(*static_cast<const UInt32*>(ioParam));
      return true;
    case kCmdPeakMarkerAtFrame: {
      if (ioParam == nullptr) return true;
      Str255 base = {0};
      // The fallback is written before the lookup, so the buffer already holds a usable name if
      // the list has no such item.
      CStrUtilities::C2PStrCpy("Peak", base, 255);
      CResourceUtilities::GetStringByID(kPeakNameList, kPeakNameItem, base);
      // A Str255 keeps its length in byte 0 and its text from byte 1, without a closing zero. The
      // length is therefore passed explicitly: for "Peak" base[0] is 4 and the characters are
      // base[1] to base[4].
      std::string name(reinterpret_cast<const char*>(base + 1), base[0]);
      // With the counter at 3 the marker is called "Peak - 3". The number is joined on after the
      // lookup, so a translated name gets it too.
      name += " - " + std::to_string(mPeakMarkerCounter);
      Str255 text = {0};
      CStrUtilities::C2PStrCpy(name.c_str(), text, 255);
      addMarker(*static_cast<const UInt32*>(ioParam), text);
      // Counted after addMarker has returned. A marker that could not be added throws first, and
      // its number is used by the next one.
      ++mPeakMarkerCounter;
      return true;
    }
    case kCmdRemoveAllMarkers:
      if (mSample->GetNumOfGenericMarkers() > 0) SendToSample(kCmdRemoveAllGenericMrks, nullptr);
      return true;
    case kCmdRemoveTheSelectedMarkers: SendToSample(kCmdRemoveSelectedMarkers, nullptr); return true;

    // The playback position is read here, when it is needed, as it is not among the values taken
    // at the top.
    case kCmdEditToPlayback: moveEditMarker(mSample->GetSamplePosition()); return true;
    case kCmdEditToSelectionStart: if (selected) moveEditMarker(selectionStart); return true;
    case kCmdEditToSelectionEnd: if (selected) moveEditMarker(selectionEnd); return true;
    case kCmdEditToLoopStart: if (loopOn) moveEditMarker(loopStart); return true;
    case kCmdEditToLoopEnd: if (loopOn) moveEditMarker(loopEnd); return true;
    case kCmdEditToNextMarker: {
      const CAudioMarker* next = mSample->GetNextMarker(editPosition);
      // With no marker beyond the edit position the edit marker goes to frame 0. From the last
      // marker, "next" thus leads back to the beginning of the file.
      moveEditMarker(next != nullptr ? next->GetPosition() : 0);
      return true;
    }
    case kCmdEditToPreviousMarker: {
      const CAudioMarker* previous = mSample->GetPreviousMarker(editPosition);
      // Frame 0 is the fallback here as well, so going back from the first marker ends at the
      // start of the file.
      moveEditMarker(previous != nullptr ? previous->GetPosition() : 0);
      return true;
    }

    case kCmdPlayFromEditPosition: playFrom(editPosition); return true;
    case kCmdPlayFromSelectionStart: playFrom(selectionStart); return true;
    case kCmdPlayFromSelectionEnd: playFrom(selectionEnd); return true;
    case kCmdPlayFromLoopStart: playFrom(loopStart); return true;
    case kCmdPlayFromLoopEnd: playFrom(loopEnd); return true;
    // The search for the neighbouring marker is left to the transport, whereas the edit marker
    // rows above look it up from the edit position themselves.
    case kCmdPlayFromNextMarker: SendToSample(kTransportCmd_GoToNextMarker, nullptr); return true;
    case kCmdPlayFromPreviousMarker: SendToSample(kTransportCmd_GoToPrevMarker, nullptr); return true;

    // The end is the number of frames, not the index of the last one: a file of 48000 frames gives
    // a region from 0 to 48000.
    case kCmdRegionOfFile: addRegion(0, mSample->GetNumOfFrames()); return true;
    case kCmdRegionOfSelection: if (selected) addRegion(selectionStart, selectionEnd); return true;
    case kCmdRegionOfLoop: if (loopOn) addRegion(loopStart, loopEnd); return true;
    case kCmdRemoveTheSelectedRegion: SendToSample(kCmdRemoveSelectedRegion, nullptr); return true;
    case kCmdRegionsFromMarkers:
      if (mSample->GetNumOfGenericMarkers() > 0) {
        UInt8 keepOld = 0;
        SendToSample(kPlayerCmd_CreateRegionsFromMarkers, &keepOld);
      }
      return true;
    case kCmdRemoveTheRegions:
      if (mSample->GetNumOfRegions() > 0) SendToSample(kCmdRemoveAllRegions, nullptr);
      return true;
    case kCmdSelectRegionByID: {
      const auto* id = static_cast<const SInt32*>(ioParam);
      // Region IDs are 16-bit: another value names no region.
      if (id == nullptr || *id < -32768 || *id > 32767) return true;
      // The cast is sound because of the range test before it. Without that test 40000 would turn
      // into -25536 and could select an unrelated region.
      SInt16 region = SInt16(*id);
      SendToSample(kCmdSelectRegion, &region);
      return true;
    }

    case kCmdZoomIn: view(CXAudioSampleScrollingGUI::kCmdHZoomIn); return true;
    case kCmdZoomOut: view(CXAudioSampleScrollingGUI::kCmdHZoomOut); return true;
    case kCmdZoomToPlayback: view(CXAudioSampleScrollingGUI::kCmdZoomToPlayback); return true;
    case kCmdZoomWhole: view(CXAudioSampleScrollingGUI::kCmdHFullZoomOut); return true;
    case kCmdZoomToSelection: if (selected) view(CXAudioSampleScrollingGUI::kCmdZoomToSelection, inSelection); return true;
    case kCmdZoomToLoop:
      // Only the views go to the loop: the sample's selection stays.
      if (loopOn) {
        // inSelection merely carries the range to the views, but it is overwritten on the way: the
        // caller gets it back holding the loop on both channels.
        inSelection->SetAudioSelection(loopStart, loopEnd, kChannelBoth, 0);
        view(CXAudioSampleScrollingGUI::kCmdZoomToSelection, inSelection);
      }
      return true;
    case kCmdShowPlayback:
    case kCmdShowEditPosition: {
      // Kept in a local variable because the scroll command takes the frame by address.
      UInt32 frame = inCommand == kCmdShowPlayback ? mSample->GetSamplePosition() : editPosition;
      // The zoom comes first and the scroll second, so the requested frame decides what is finally
      // shown. In the other order the edit position could be replaced by the playback position.
      view(CXAudioSampleScrollingGUI::kCmdZoomToPlayback);
      view(CXAudioSampleScrollingGUI::kCmdScrollToFrame, &frame);
      return true;
    }
    case kCmdVZoomIn: view(CXAudioSampleScrollingGUI::kCmdVZoomIn); return true;
    case kCmdVZoomOut: view(CXAudioSampleScrollingGUI::kCmdVZoomOut); return true;
    case kCmdVZoomOutFully: view(CXAudioSampleScrollingGUI::kCmdVFullZoomOut); return true;
    case kCmdZoomOutFully: view(CXAudioSampleScrollingGUI::kCmdHVFullZoomOut); return true;
    // Reached just by a command that IsNavigationCommand lists but that has no row here.
    default:
      return true;
  }
}
