// The editor document's edits of the audio: the processing of the edit range (also through an insert
// chain), cutting away before or after a point and trimming with the user's margins, replacing with the
// clipboard, the join of a left and a right file, silence, resampling, the tempo rows, the tool windows
// and the information sheets.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/CPhysicalFile.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Document/EditorStepCode.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXAudioFileInfoDLG.h"
#include "Editor/Sheets/CXBpmLoopDLG.h"
#include "Editor/Sheets/CXInsertSilenceDLG.h"
#include "Editor/Sheets/CXPeakRMSInfoDLG.h"
#include "Editor/Sheets/CXResamplingDLG.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"

namespace {

using tph::editor::CodeOf;

// Held in 64 bits although the value is the largest 32-bit one, so that sums compared with it are
// made in 64 bits. 4294967000 frames plus 1000 gives 4294968000 and is refused; in 32 bits the
// same sum would wrap to 704 and pass.
constexpr UInt64 kMaxFrames = std::numeric_limits<UInt32>::max();
// The blocks of silence written for an insertion.
constexpr UInt32 kSilenceBlockFrames = 12288;
// The alerts.
constexpr SInt16 kEditorErrorsListID = 12000;
constexpr SInt16 kStatisticsFailedItem = 1;
constexpr SInt16 kEditorInfoListID = 12003;
constexpr SInt16 kNoFramesItem = 2;
constexpr SInt16 kEditorEditListID = 12016;
constexpr SInt16 kOtherRateItem = 7;
constexpr SInt16 kLoopDoesNotFitItem = 6;

// A new command needs a place in IsEditsCommand as well as in the switch of ObeyEditsCommand,
// because ObeyEditsCommand turns away whatever IsEditsCommand does not list.
enum : SInt32 {
  kCmdRemoveDC = 2001,
  kCmdInvert = 2002,
  kCmdNormalize = 2003,
  kCmdReverse = 2004,
  kCmdSilence = 2006,
  kCmdAppend = 2008,
  kCmdReplaceSelection = 2017,
  kCmdPasteAtEditPosition = 2021,
  kCmdReplaceAtEditPosition = 2023,
  kCmdReplaceAtPlaybackPosition = 2024,
  kCmdSwapChannels = 2033,
  kCmdReplaceAtPosition = 2034,
  kCmdRebuildOverview = 2038,
  kCmdCutBeforeLoop = 2211,
  kCmdCutBeforeEditPosition = 2212,
  kCmdCutBeforePlayback = 2213,
  kCmdCutBeforeSelection = 2214,
  kCmdCutAfterLoop = 2221,
  kCmdCutAfterEditPosition = 2222,
  kCmdCutAfterPlayback = 2223,
  kCmdCutAfterSelection = 2224,
  kCmdTrimToLoop = 2231,
  kCmdTrimToSelection = 2232,
  kCmdTempoLoopSheet = 2244,
  kCmdTempoLoop = 2245,
  kCmdSetTempo = 2246,
  kCmdDetectTempoFile = 2252,
  kCmdDetectTempoLoop = 2253,
  kCmdDetectTempoSelection = 2254,
  kCmdProcessIntoNewFile = 2265,
  kCmdProcessThroughOwnChain = 2266,
  kCmdProcessIntoNewFileThrough = 2275,
  kCmdProcessThrough = 2276,
  kCmdPeakRMSSheet = 2280,
  kCmdWaveformColours = 1302,
  kCmdMarkerDrawer = 4010,
  kCmdLoopWindow = 4011,
  kCmdFileInfoSheet = 4019,
  kCmdInsertSilenceAtPlayback = 20350,
  kCmdInsertSilenceAtEditPosition = 20351,
  kCmdInsertSilence = 20352,
  kCmdResampleSheet = 22600,
  kCmdResample = 22601,
  kCmdLRToStereo = 30201
};

// The sample's commands these rows send.
enum : SInt32 { kSampleCmd_TakeWaveformColours = 118 };

// A reference-counted edit record or selection released when it goes.
template <class T>
struct Released {
  // Takes over a reference the caller already holds: the constructor adds none, and the destructor
  // gives back exactly one. Copying is deleted because two holders would release the same
  // reference twice. A null object is allowed and is skipped at the end.
  T* object;
  explicit Released(T* inObject) : object(inObject) {}
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (object != nullptr) object->Release(nullptr);
  }
  T* operator->() const { return object; }
  T* get() const { return object; }
};

// A document without a window yields a null WindowRef, so the sheets can be called without a test
// at each call.
WindowRef WindowOf(CXDocWindow* inWindow) { return inWindow != nullptr ? inWindow->GetWindowRef() : nullptr; }


}  // namespace

// Decides ownership of the command only. It looks at neither the sample nor the selection, so true
// does not mean that the command can run now.
bool CAudioFileEditorDoc::IsEditsCommand(SInt32 inCommand) {
  switch (inCommand) {
    case kCmdRemoveDC: case kCmdInvert: case kCmdNormalize: case kCmdReverse: case kCmdSilence:
    case kCmdAppend: case kCmdReplaceSelection: case kCmdPasteAtEditPosition: case kCmdReplaceAtEditPosition:
    case kCmdReplaceAtPlaybackPosition: case kCmdSwapChannels: case kCmdReplaceAtPosition:
    case kCmdRebuildOverview: case kCmdCutBeforeLoop: case kCmdCutBeforeEditPosition: case kCmdCutBeforePlayback:
    case kCmdCutBeforeSelection: case kCmdCutAfterLoop: case kCmdCutAfterEditPosition: case kCmdCutAfterPlayback:
    case kCmdCutAfterSelection: case kCmdTrimToLoop: case kCmdTrimToSelection: case kCmdTempoLoopSheet:
    case kCmdTempoLoop: case kCmdSetTempo: case kCmdDetectTempoFile: case kCmdDetectTempoLoop:
    case kCmdDetectTempoSelection: case kCmdPeakRMSSheet: case kCmdWaveformColours: case kCmdMarkerDrawer:
    case kCmdLoopWindow: case kCmdFileInfoSheet: case kCmdInsertSilenceAtPlayback:
    case kCmdInsertSilenceAtEditPosition: case kCmdInsertSilence: case kCmdResampleSheet: case kCmdResample:
    case kCmdLRToStereo: case kCmdProcessIntoNewFile: case kCmdProcessThroughOwnChain:
    case kCmdProcessIntoNewFileThrough: case kCmdProcessThrough:
      return true;
    default:
      return false;
  }
}

// ---- Shared steps ----

SInt16 CAudioFileEditorDoc::RunEdit(SInt32 inOpCode, CEditParameters* inPrms, CFStringRef inUndoName) {
  // Sends one edit to the sample, wrapped in an undo step when a name is given. With a null name
  // the edit goes out directly and leaves no undo step, which is how the left and right join uses
  // it.
  CAudioSample::EditCmdStruct edit{inOpCode, inPrms};
  if (inUndoName == nullptr) return SendToSample(kSampleCmd_Edit, &edit);
  CUndoRedoAction* action = nullptr;
  // A non-zero answer ends the command quietly: no edit is sent and the caller gets noErr. A noErr
  // from here therefore means that there is no error to report, not that the audio has changed.
  if (PrepareUndo(&action, inUndoName) != noErr) return noErr;
  const SInt16 result = SendToSample(kSampleCmd_Edit, &edit);
  if (result == noErr && action != nullptr)
    AddUndoRedoAction(action);
  else if (action != nullptr)
    DisposeUndoRedoAction(&action);
  // By now the action has been handed to the undo list, when the edit gave noErr, or disposed of.
  // A failed edit leaves no step behind that would undo nothing.
  return result;
}

// Mind the argument order: the CAudioSelection constructor takes the channel first, while this
// method and SetAudioSelection take it after the start and end. The result of the send is dropped,
// so a selection that cannot be set does not turn a finished edit into a failure.
void CAudioFileEditorDoc::SetSampleSelection(UInt32 inStart, UInt32 inEnd, UInt16 inChannel, UInt8 inStorePrevious) {
  Released<CAudioSelection> selection(new CAudioSelection(inChannel, inStart, inEnd));
  PlayerSelectionParams params{selection.get(), inStorePrevious};
  SendToSample(kPlayerCmd_SetSelection, &params);
}

// Answers whether the clipboard may go into this sample. Equal sampling rates pass without a
// question; different rates ask the user, and only the answer 1 goes on. Because it can open an
// alert, call it after the silent checks, as the replace rows do.
bool CAudioFileEditorDoc::ClipboardUsable() {
  CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
  if (mSample == nullptr || clip == nullptr || clip->IsClipboardEmpty()) return false;
  if (clip->GetSamplingFreq() == mSample->GetSamplingFreq()) return true;
  return CAppError::DoWarningConfirmByID(kEditorEditListID, kOtherRateItem, kResultRefused, kStandardButtonText,
                                         kStandardButtonText, nullptr) == 1;
}

// ---- The rows ----

bool CAudioFileEditorDoc::ObeyEditsCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection,
                                           CEditParameters* inPrms) {
  // False means that the command belongs to somebody else. From here on the method returns true,
  // even when there was nothing to do, or throws the error code. What ioParam points to depends on
  // the command: a position, a tempo, a processor or a request record.
  if (!IsEditsCommand(inCommand)) return false;
  // The tool windows need no sample of their own making.
  if (inCommand == kCmdMarkerDrawer) {
    ShowHideMarkerManagerWnd();
    return true;
  }
  // Without a sample the command still counts as handled. The lines below read the sample without
  // a further test, so this return has to stay ahead of them.
  if (mSample == nullptr) return true;
  const UInt32 frames = mSample->GetNumOfFrames();
  // A file that cannot be edited (opened read-only) refuses the rows that change its audio with the code.
  switch (inCommand) {
    // The rows missing here deal with a read-only file on their own: the replace rows return
    // quietly, while inserting silence and resampling report kEditorFileNotEditable from their own
    // methods. Processing into a new file is left out because it does not work in place.
    case kCmdRemoveDC: case kCmdInvert: case kCmdNormalize: case kCmdReverse: case kCmdSilence:
    case kCmdSwapChannels: case kCmdCutBeforeLoop: case kCmdCutBeforeEditPosition: case kCmdCutBeforePlayback:
    case kCmdCutBeforeSelection: case kCmdCutAfterLoop: case kCmdCutAfterEditPosition: case kCmdCutAfterPlayback:
    case kCmdCutAfterSelection: case kCmdTrimToLoop: case kCmdTrimToSelection: case kCmdLRToStereo:
    case kCmdProcessThroughOwnChain: case kCmdProcessThrough:
      if (!mSample->IsEditable()) Throw_(kEditorFileNotEditable);
      break;
    default:
      break;
  }

  // Removes (code 2) or keeps (code 5) the range on the channel, as one undo step.
  auto cutOrTrim = [&](UInt32 inStart, UInt32 inEnd, UInt16 inChannel, SInt32 inOpCode) {
    // The range is written into the caller's inSelection, while RunEdit is handed only inPrms. The
    // edit therefore relies on the caller having tied the two together.
    inSelection->SetAudioSelection(inStart, inEnd, inChannel, 0);
    return RunEdit(inOpCode, inPrms, inOpCode == kOpCodeTrim ? CFSTR("Trim") : CFSTR("Cut"));
  };
  // The margin helpers also get the file limit on their side, 0 in front and the frame count
  // behind. A cut and a trim at the same point go through the same helpers, so both place the
  // boundary alike.
  auto before = [&](UInt32 inPosition) { return AdjustByOffsetBeforeTrim(inPosition, 0); };
  auto after = [&](UInt32 inPosition) { return AdjustByOffsetAfterTrim(inPosition, frames); };
  // The loop, the positions and the frame count are read once, before any edit. The cases below
  // calculate with the unedited file, and a value used after an edit has to be shifted by hand.
  const bool loopOn = mSample->IsAudioLoopOn();
  const UInt32 loopStart = mSample->GetAudioLoopStart();
  const UInt32 loopEnd = mSample->GetAudioLoopEnd();
  const UInt32 editPosition = mSample->GetEditPosition();
  const UInt32 playback = mSample->GetSamplePosition();
  const bool selected = mSample->IsThereAudioSelection();

  switch (inCommand) {
    case kCmdRemoveDC: RunEdit(kOpCodeDCSuppression, inPrms, CFSTR("Remove DC")); return true;
    case kCmdInvert: RunEdit(kOpCodeInvert, inPrms, CFSTR("Invert")); return true;
    case kCmdNormalize: RunEdit(kOpCodeNormalize, inPrms, CFSTR("Normalize")); return true;
    case kCmdReverse: RunEdit(kOpCodeReverse, inPrms, CFSTR("Reverse")); return true;
    case kCmdSilence: RunEdit(kOpCodeSilence, inPrms, CFSTR("Silence")); return true;
    case kCmdSwapChannels: RunEdit(kOpCodeSwapLRChannels, inPrms, CFSTR("Swap L&R Channels")); return true;

    case kCmdCutBeforeLoop:
      // A loop that starts at frame 0 has nothing in front of it, so no edit is sent and no empty
      // undo step appears. The other cut rows make the same kind of test against 0 or the frame
      // count.
      if (loopOn && loopStart != 0) cutOrTrim(0, before(loopStart), kChannelBoth, kOpCodeClear);
      return true;
    case kCmdCutBeforeEditPosition:
      if (editPosition != 0) cutOrTrim(0, before(editPosition), kChannelBoth, kOpCodeClear);
      return true;
    case kCmdCutBeforePlayback:
      if (playback != 0) cutOrTrim(0, before(playback), kChannelBoth, kOpCodeClear);
      return true;
    case kCmdCutBeforeSelection: {
      if (!selected) return true;
      // A copy is needed because cutOrTrim rewrites inSelection and the edit may move the sample's
      // selection. The old bounds are still wanted afterwards to select the same audio again.
      const CAudioSelection kept(mSample->GetAudioSelectionChannel(), mSample->GetAudioSelectionStart(),
                                 mSample->GetAudioSelectionEnd());
      if (kept.GetStart() == 0) return true;
      // The removed length is kept for the shift below. With a selection from 1000 to 5000 and a
      // margin that leaves 100 frames, 900 frames go and the selection becomes 100 to 4100. The
      // unsigned subtraction needs a removed length no greater than the selection start.
      const UInt32 removed = before(kept.GetStart());
      // The same audio stays selected where the removal moved it.
      if (cutOrTrim(0, removed, GetSelChannelCodeForCutPaste(), kOpCodeClear) == noErr)
        SetSampleSelection(kept.GetStart() - removed, kept.GetEnd() - removed, kept.GetChannel());
      return true;
    }
    case kCmdCutAfterLoop:
      if (loopOn && loopEnd < frames) cutOrTrim(after(loopEnd), frames, kChannelBoth, kOpCodeClear);
      return true;
    case kCmdCutAfterEditPosition:
      if (editPosition < frames) cutOrTrim(after(editPosition), frames, kChannelBoth, kOpCodeClear);
      return true;
    case kCmdCutAfterPlayback:
      if (playback < frames) cutOrTrim(after(playback), frames, kChannelBoth, kOpCodeClear);
      return true;
    case kCmdCutAfterSelection: {
      if (!selected) return true;
      const CAudioSelection kept(mSample->GetAudioSelectionChannel(), mSample->GetAudioSelectionStart(),
                                 mSample->GetAudioSelectionEnd());
      if (kept.GetEnd() >= frames) return true;
      cutOrTrim(after(kept.GetEnd()), frames, GetSelChannelCodeForCutPaste(), kOpCodeClear);
      // The bounds go back unshifted, because the removed audio lies behind the selection and the
      // frames in front of it keep their numbers.
      SetSampleSelection(kept.GetStart(), kept.GetEnd(), kept.GetChannel());
      return true;
    }
    case kCmdTrimToLoop:
      // An empty loop is refused, since trimming to it would keep nothing but the margins.
      if (loopOn && loopStart < loopEnd)
        cutOrTrim(before(loopStart), AdjustByOffsetAfterTrim(loopEnd, frames), kChannelBoth, kOpCodeTrim);
      return true;
    case kCmdTrimToSelection:
      // Trimming works on both channels even if the selection covers one, unlike the cuts around a
      // selection, which ask GetSelChannelCodeForCutPaste for the channel.
      if (selected && mSample->GetAudioSelectionStart() < mSample->GetAudioSelectionEnd())
        cutOrTrim(before(mSample->GetAudioSelectionStart()), after(mSample->GetAudioSelectionEnd()), kChannelBoth,
                  kOpCodeTrim);
      return true;

    // Appending is a paste at the frame count, which is the position just behind the last frame.
    case kCmdAppend: ThrowIfOSStatus_(DoPaste(frames, CFSTR("Append"))); return true;
    case kCmdPasteAtEditPosition: ThrowIfOSStatus_(DoPaste(editPosition, CFSTR("Insert"))); return true;
    case kCmdReplaceSelection:
    case kCmdReplaceAtEditPosition:
    case kCmdReplaceAtPlaybackPosition:
    case kCmdReplaceAtPosition: {
      // A read-only file ends the replace without an error, before the clipboard is looked at or
      // the user is asked anything.
      if (!mSample->IsEditable()) return true;
      UInt32 start = inSelection->GetStart();
      // The end is 64-bit because it is later compared with start plus clipboard length, a sum
      // that can pass the 32-bit range before it is limited to the file.
      UInt64 end = inSelection->GetEnd();
      if (inCommand != kCmdReplaceSelection) {
        // Three of the rows differ only in where they start. The last one takes its position from
        // ioParam, and a null pointer there means that nothing is done.
        const UInt32* position = inCommand == kCmdReplaceAtEditPosition     ? &editPosition
                                 : inCommand == kCmdReplaceAtPlaybackPosition ? &playback
                                                                              : static_cast<const UInt32*>(ioParam);
        if (position == nullptr) return true;
        start = *position;
      }
      CAudioFileClipboard* clip = CAudioFileClipboard::GetAudioFileClipboard();
      if (clip == nullptr || clip->IsClipboardEmpty()) return true;
      // The frames are 32-bit: a replace that starts past the end or whose file would pass the last frame
      // is refused before anything changes.
      const UInt64 length = clip->GetClipboardLength();
      if (inCommand != kCmdReplaceSelection) {
        if (start > frames) Throw_(kResultBadValue);
        // The replaced range stops at the end of the file. With 1000 frames, a start of 900 and
        // 300 frames on the clipboard, the end is 1000 rather than 1200, so 100 frames are
        // replaced.
        end = std::min<UInt64>(UInt64(start) + length, frames);
      }
      // This is the length after the edit: the old frames, less the replaced ones, plus the
      // clipboard. The example above gives 1000 - 100 + 300 = 1200. The cast of the first operand
      // keeps the whole sum in 64 bits.
      if (UInt64(frames) - (end - start) + length > kMaxFrames) Throw_(kResultBadValue);
      // Asked only after the range has passed, so that the user does not confirm a different
      // sampling rate for a replace that would be refused anyway.
      if (!ClipboardUsable()) return true;
      const UInt16 channel = inSelection->GetChannel();
      inSelection->SetAudioSelection(start, UInt32(end), channel, 0);
      Released<CEPrmsReplace> replace(new CEPrmsReplace());
      replace->mAudioSelection = inSelection;
      replace->mSource = clip->GetPhysicalFile();
      if (replace->mSource == nullptr) Throw_(kResultMissingObject);
      if (RunEdit(kOpCodeReplace, replace.get(), CFSTR("Replace")) != noErr) return true;
      const UInt64 selectedEnd = inCommand == kCmdReplaceSelection ? UInt64(start) + length : end;
      SetSampleSelection(start, UInt32(selectedEnd), channel);
      return true;
    }

    case kCmdLRToStereo: {
      const auto* record = static_cast<const EditorLRToStereoParams*>(ioParam);
      // A missing record or a mono sample makes the join do nothing; there is no alert and no
      // error.
      if (record == nullptr || mSample->IsMono()) return true;
      Released<CEPrmsLRToStereo> join(new CEPrmsLRToStereo());
      // The join covers the whole file on both channels, whatever the user has selected.
      Released<CAudioSelection> whole(new CAudioSelection(kChannelBoth, 0, frames));
      join->mAudioSelection = whole.get();
      join->mLeftFile = record->left;
      join->mRightFile = record->right;
      join->mLRWriteDirect = record->writeDirect;
      RunEdit(kOpCodeLRToStereo, join.get(), nullptr);
      return true;
    }

    // The selection through the sample's own effect chain or the processor given (none: nothing), in
    // place as one undo step or into a new file.
    case kCmdProcessThroughOwnChain:
    case kCmdProcessThrough:
    case kCmdProcessIntoNewFile:
    case kCmdProcessIntoNewFileThrough: {
      const bool handedIn = inCommand == kCmdProcessThrough || inCommand == kCmdProcessIntoNewFileThrough;
      // The pointer comes through void, so the sender must have passed it as a CAudioIOProcessor
      // pointer. A pointer to a derived class, handed over without that conversion, may point to
      // the wrong address.
      auto* processor = handedIn ? static_cast<CAudioIOProcessor*>(ioParam) : mSample->GetAudioSendsManager();
      if (processor == nullptr) return true;
      if (inCommand == kCmdProcessIntoNewFile || inCommand == kCmdProcessIntoNewFileThrough) {
        ThrowIfOSStatus_(DoProcessInsEfxIntoNewFile(inSelection, processor));
      } else {
        // The record is a local reference that lives until RunEdit has returned and is then
        // released, also when the edit fails.
        Released<CEPrmsProcessEffx> record(NewProcessorRecord(processor, inSelection, kOpCodeProcessEffx));
        RunEdit(kOpCodeProcessEffx, record.get(), CFSTR("Process Insert Efx"));
      }
      return true;
    }

    case kCmdInsertSilenceAtPlayback: ThrowIfOSStatus_(DoInsertSilence(playback)); return true;
    case kCmdInsertSilenceAtEditPosition: ThrowIfOSStatus_(DoInsertSilence(editPosition)); return true;
    case kCmdInsertSilence: {
      const auto* request = static_cast<const CXInsertSilenceDLG::InsertMsg*>(ioParam);
      if (request != nullptr) ThrowIfOSStatus_(DoInsertSilence(request->mPosition, request->mLength));
      return true;
    }
    case kCmdResampleSheet: ThrowIfOSStatus_(DoResample()); return true;
    case kCmdResample: {
      const auto* request = static_cast<const CXResamplingDLG::ResampleMsg*>(ioParam);
      if (request != nullptr) ThrowIfOSStatus_(DoResample(request->mSampleRate, request->mQuality));
      return true;
    }

    case kCmdTempoLoopSheet:
      ThrowIfOSStatus_(CXBpmLoopDLG::ExecuteDialog(WindowOf(GetDocWindow()), this,
                                                   CEditorSheetValues::WholeHertz(mSample->GetSamplingFreq()), mSample->GetBPMTempo()));
      return true;
    case kCmdTempoLoop: {
      const auto* request = static_cast<const CXBpmLoopDLG::LoopMsg*>(ioParam);
      if (request == nullptr) return true;
      // Bars and single beats are added up: 4 bars of 4 beats and 2 more make 18. At 120 beats per
      // minute that is 9 seconds, or 396900 frames at 44100 Hz. The cast keeps large counts from
      // wrapping before they are tested.
      const UInt64 beats = UInt64(request->mBars) * request->mBeatsPerBar + request->mBeats;
      // A tempo that is not above 0, a count of no beats or a loop that does not fit in the file is refused
      // with the alert; nothing changes.
      double length = 0;
      // A refused value leaves the length at 0, which the test further down catches, so both kinds
      // of refusal end in the same alert. The upper bound on the beats also protects the narrowing
      // to 32 bits.
      if (std::isfinite(request->mTempo) && request->mTempo > 0 && beats > 0 && beats <= kMaxFrames)
        length = CNumericalUtilities::BpmToFrames(CEditorSheetValues::WholeHertz(mSample->GetSamplingFreq()), UInt32(beats),
                                                  request->mTempo);
      // The playback position is the default start; it stays in force for any placement the switch
      // does not name.
      UInt64 start = playback;
      switch (request->mPlacement) {
        case 3: start = 0; break;
        case 4: start = editPosition; break;
        case 2: start = length < frames ? UInt64(frames - UInt32(length)) : 0; break;
        default: break;
      }
      // Written as a negated comparison so that a length that is not a number is refused too,
      // because every ordered comparison with it is false. A length below one frame would give an
      // empty loop.
      if (!(length >= 1) || double(start) + length > double(frames)) {
        ::DoErrorByID(kEditorEditListID, kLoopDoesNotFitItem, kResultBadValue, false);
        return true;
      }
      // The test above has kept the start and the end within the frame count, so the narrowing to
      // 32 bits loses nothing.
      CAudioLoop loop(UInt32(start), UInt32(start + UInt64(length)), 0);
      // The loop goes first and throws on failure, so the tempo stays as it was when the loop
      // cannot be set.
      ThrowIfOSStatus_(SendToSample(kPlayerCmd_SetAudioLoop, &loop));
      // The message takes a pointer to a float and the request is const, hence the local copy.
      float tempo = request->mTempo;
      SendToSample(kPlayerCmd_SetBPMTempo, &tempo);
      return true;
    }
    case kCmdSetTempo:
      if (ioParam != nullptr) DoSetBPM(*static_cast<const float*>(ioParam));
      return true;
    case kCmdDetectTempoFile: ThrowIfOSStatus_(DoDetectBPM(0, frames)); return true;
    case kCmdDetectTempoLoop:
      // With the loop switched off the row does nothing, even if old loop bounds are still stored.
      if (loopOn) ThrowIfOSStatus_(DoDetectBPM(loopStart, loopEnd));
      return true;
    case kCmdDetectTempoSelection:
      if (selected) ThrowIfOSStatus_(DoDetectBPM(mSample->GetAudioSelectionStart(), mSample->GetAudioSelectionEnd()));
      return true;

    case kCmdLoopWindow: ShowHideLoopWnd(); return true;
    case kCmdFileInfoSheet:
      if (GetDocWindow() != nullptr) ThrowIfOSStatus_(CXAudioFileInfoDLG::ExecuteDialog(WindowOf(GetDocWindow()), this, mSample));
      return true;
    case kCmdPeakRMSSheet: {
      // An empty range (an empty file) has no statistics to show.
      if (inSelection->GetSelectionLength() == 0) {
        ::DoErrorByID(kEditorInfoListID, kNoFramesItem, 0, false);
        return true;
      }
      CAudioFile::PeakStatistics statistics{};
      CAudioFile* file = mSample->GetAudioFile();
      ThrowIfNil_(file);
      const SInt16 read = file->GetAudioFilePeakStatistic(inSelection, &statistics);
      if (read != noErr) {
        // The alert for the specific code is tried first; the general statistics alert appears
        // only when that one reports that it showed nothing.
        if (!::DoErrorByCode(read, false)) ::DoErrorByID(kEditorErrorsListID, kStatisticsFailedItem, read, false);
        return true;
      }
      const double msec =
          CNumericalUtilities::FramesToMSec(statistics.mPeakPosition, mSample->GetSamplingFreq());
      // Converting a double that is negative, not finite or too large to UInt32 is undefined in
      // C++, so such a time is shown as 0.
      const UInt32 peakMSec = std::isfinite(msec) && msec >= 0 && msec <= double(kMaxFrames) ? UInt32(msec) : 0;
      ThrowIfOSStatus_(CXPeakRMSInfoDLG::ExecuteDialog(WindowOf(GetDocWindow()), this, statistics.mPeakPosition,
                                                       peakMSec, float(statistics.mPeakValue), float(statistics.mRMS),
                                                       statistics.mNumOfClippedSamples, float(statistics.mClippedRatio)));
      return true;
    }
    case kCmdWaveformColours: SendToSample(kSampleCmd_TakeWaveformColours, nullptr); return true;
    case kCmdRebuildOverview: SendToSample(kPlayerCmd_RebuildOverview, nullptr); return true;
    default:
      return true;
  }
}

// ---- Silence and resampling ----

SInt32 CAudioFileEditorDoc::DoInsertSilence(UInt32 inPosition) {
  // This overload only opens the sheet. It returns its refusals as codes instead of showing them,
  // and ObeyEditsCommand turns them into a throw.
  if (mSample == nullptr) return err_NilPointer;
  if (!mSample->IsEditable()) return kEditorFileNotEditable;
  return CXInsertSilenceDLG::ExecuteDialog(WindowOf(GetDocWindow()), this, CEditorSheetValues::WholeHertz(mSample->GetSamplingFreq()),
                                           inPosition);
}

namespace {

// The parameters are reference-counted, so the unique_ptr has to release its reference; the
// default deleter would destroy an object others may still hold.
struct PrmsReleased {
  void operator()(CAudioFilePrms* inPrms) const {
    if (inPrms != nullptr) inPrms->Release(nullptr);
  }
};

}  // namespace

// Writes the silence into a temporary file in the sample's own format and then pastes that file
// like any other audio. All refusals come before the undo step and the temporary file are made, so
// they leave nothing to clean up.
SInt32 CAudioFileEditorDoc::DoInsertSilence(UInt32 inPosition, UInt32 inFrames) {
  if (mSample == nullptr) return err_NilPointer;
  if (inFrames == 0) return err_AssertFailed;
  if (!mSample->IsEditable()) return kEditorFileNotEditable;
  const UInt32 frames = mSample->GetNumOfFrames();
  // The frames are 32-bit: an insertion past the end, or one that would pass the last frame, changes nothing.
  if (inPosition > frames || UInt64(frames) + inFrames > kMaxFrames) return kResultBadValue;
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr) return kResultMissingObject;

  CUndoRedoAction* action = nullptr;
  if (PrepareUndo(&action, CFSTR("Insert Silence")) != noErr) return noErr;
  // Both pointers are declared outside the steps below so that they can be released afterwards,
  // whichever step failed. Null means that the step which fills them was not reached.
  CPhysicalFile* silence = nullptr;
  CAudioFile* handle = nullptr;
  const SInt32 result = CodeOf([&] {
    std::unique_ptr<CAudioFilePrms, PrmsReleased> prms(mSample->GetAudioFilePrms());
    ThrowIfNil_(prms.get());
    // The temporary file starts out empty; its real length is entered after the writing, once it
    // is known.
    prms->SetNumOfFrames(0);
    ThrowIfOSStatus_(factory->GetTempPhysicalFile(&silence, prms.get(), 0, 0, 0, 0));
    ThrowIfNil_(silence);
    constexpr UInt16 kProperties = CAudioFile::kSyncReading | CAudioFile::kSyncWriting;
    ThrowIfOSStatus_(factory->GetAudioFileFromPhFile(&handle, silence, kProperties));
    ThrowIfNil_(handle);

    const UInt16 channels = prms->GetNumOfChannels();
    // One block of zeros per channel serves every round of the loop, so memory use does not grow
    // with the length of the insertion.
    std::vector<std::vector<float>> zeros(channels, std::vector<float>(kSilenceBlockFrames, 0.0f));
    std::vector<float*> buffers(channels);
    for (UInt16 c = 0; c < channels; ++c) buffers[c] = zeros[c].data();
    UInt32 written = 0;
    while (written < inFrames) {
      // The last block is shortened to what is left: 30000 frames are written as 12288, 12288 and
      // 5424.
      const UInt32 block = std::min(kSilenceBlockFrames, inFrames - written);
      UInt32 stored = 0;
      ThrowIfOSStatus_(handle->SaveOrigSync(buffers.data(), channels, block, &stored, written, 0));
      written += stored;
      // A short write ends the loop, since a writer that stores nothing would otherwise keep it
      // running for ever. The lines below therefore use the written count and not the requested
      // one.
      if (stored < block) break;
    }
    prms->SetNumOfFrames(written);
    ThrowIfOSStatus_(handle->SetAudioFilePrms(prms.get()));

    Released<CEPrmsPaste> paste(new CEPrmsPaste());
    Released<CAudioSelection> at(mSample->GetAudioSelectionToEdit());
    ThrowIfNil_(at.get());
    const UInt16 channel = at->GetChannel();
    // Start and end are equal, so the paste replaces nothing and only inserts. The channel is the
    // one of the selection to edit.
    at->SetAudioSelection(inPosition, inPosition, channel, 0);
    paste->mAudioSelection = at.get();
    paste->mPastePosition = inPosition;
    paste->mSource = silence;
    // Sent directly and not through RunEdit, because the undo action already exists and a second
    // one would split the insertion into two steps.
    CAudioSample::EditCmdStruct edit{kOpCodePaste, paste.get()};
    ThrowIfOSStatus_(SendToSample(kSampleCmd_Edit, &edit));
    SetSampleSelection(inPosition, inPosition + written, channel);
  });
  // The temporary file goes from the disk with its last holder.
  if (handle != nullptr) handle->Release(nullptr);
  // The handle was made from the physical file, so it is released first and the file after it.
  if (silence != nullptr) silence->Release(nullptr);
  if (result == noErr && action != nullptr)
    AddUndoRedoAction(action);
  else if (action != nullptr)
    DisposeUndoRedoAction(&action);
  return result;
}

SInt32 CAudioFileEditorDoc::DoResample() {
  if (mSample == nullptr) return err_NilPointer;
  if (!mSample->IsEditable()) return kEditorFileNotEditable;
  return CXResamplingDLG::ExecuteDialog(WindowOf(GetDocWindow()), this, CFSTR("CXResamplingDLG"));
}

// The order of the tests decides the code that comes back: a rate of 0, then a rate outside the
// limits, then a read-only file. A rate equal to the present one counts as success and makes no
// undo step.
SInt32 CAudioFileEditorDoc::DoResample(UInt32 inRate, SInt32 inQuality) {
  if (mSample == nullptr) return err_NilPointer;
  if (inRate == 0) return err_AssertFailed;
  // Only the rates the sheet offers: another would make a file the converter was never meant for.
  if (inRate < UInt32(kCXResamplingMinRate) || inRate > UInt32(kCXResamplingMaxRate)) return kResultBadValue;
  if (!mSample->IsEditable()) return kEditorFileNotEditable;
  if (float(inRate) == mSample->GetSamplingFreq()) return noErr;
  SInt32 result = noErr;
  try {
    Released<CEPrmsResample> resample(new CEPrmsResample());
    Released<CAudioSelection> whole(new CAudioSelection(kChannelBoth, 0, mSample->GetNumOfFrames()));
    resample->mAudioSelection = whole.get();
    resample->mNewRate = float(inRate);
    // The quality does not travel as a mere setting: SetQuality answers with the operation code to
    // run, so it must be called before RunEdit.
    const SInt32 opCode = resample->SetQuality(inQuality);
    result = RunEdit(opCode, resample.get(), CFSTR("Resample"));
  } catch (const std::bad_alloc&) {
    result = err_NilPointer;
  }
  // The window information is refreshed after a failed edit as well, and skipped when the document
  // has no editor window.
  if (CXAudioFileEditorWnd* window = GetEditorWnd()) window->DoUpdateAudioFileInfo();
  return result;
}
