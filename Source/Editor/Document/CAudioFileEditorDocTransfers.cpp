// The editor document's transfers: the file, a part of it or its regions to the PlayList and the Batch
// Processor through the application (commands 1706 and 1656, whose answers are theirs to show), the
// MIDI Sample Dump send, the sampler sends the editor does not offer, and the development edit.
#include <algorithm>
#include <memory>
#include <utility>
#include <string>

#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Document/EditorStepCode.h"

using tph::editor::CodeOf;

namespace {


// These three pointers are shared by all editor documents and start as null, which means that the
// part is not installed. Nothing here deletes what they point to, so the installer keeps ownership
// and must keep the object alive while it is set.
CDiscCodeTaker* gDiscCodeTaker = nullptr;
CSampleDumpSender* gSampleDumpSender = nullptr;
TestGeneratorMaker gTestGeneratorMaker = nullptr;

// A request to the PlayList holding its reference on the player while it is sent.
void SendToPlayList(CPLNewTrackRequest& ioRequest) {
  // The reference spans the call only. A receiver that keeps the player longer has to take its own
  // before it returns.
  if (ioRequest.mOwner != nullptr) ioRequest.mOwner->AddRef(nullptr);
  // The PlayList shows its own failures; its answer is not the editor's.
  tph::ProcessCommandByApp(kAppCmd_AddRegionToPlayList, &ioRequest);
  if (ioRequest.mOwner != nullptr) ioRequest.mOwner->Release(nullptr);
}

// A range held inside the file: the start and end at most the frames, an inverted range at its end.
void Clamp(UInt32 inFrames, UInt32* ioStart, UInt32* ioEnd) {
  *ioEnd = std::min(*ioEnd, inFrames);
  *ioStart = std::min(*ioStart, inFrames);
  // Both ends are cut to the file first, then compared. With 1000 frames, 1200 to 1500 becomes
  // 1000 to 1000, and 500 to 300 becomes 300 to 300; the callers see either as an empty range.
  if (*ioEnd < *ioStart) *ioStart = *ioEnd;
}

// The field is a Pascal string: the first byte is the length and the text follows without a
// terminator. The length is capped at the bytes that remain, so a damaged length byte cannot cause
// a read past the field.
std::string CodeText(const DiscImageDiscInfo& inInfo) {
  const size_t length = std::min<size_t>(inInfo.eanUPC[0], sizeof inInfo.eanUPC - 1);
  return std::string(reinterpret_cast<const char*>(inInfo.eanUPC + 1), length);
}

}  // namespace

// Returns the taker that was set before, so a caller can put it back afterwards; null uninstalls.
// The next two setters work the same way.
CDiscCodeTaker* CAudioFileEditorDoc::SetDiscCodeTaker(CDiscCodeTaker* inTaker) {
  return std::exchange(gDiscCodeTaker, inTaker);
}
CSampleDumpSender* CAudioFileEditorDoc::SetSampleDumpSender(CSampleDumpSender* inSender) {
  return std::exchange(gSampleDumpSender, inSender);
}
// With null installed, test code 2 of DoFunctionForTesting ends with err_NilPointer.
TestGeneratorMaker CAudioFileEditorDoc::SetTestGeneratorMaker(TestGeneratorMaker inMaker) {
  return std::exchange(gTestGeneratorMaker, inMaker);
}

// ---- The PlayList ----

SInt32 CAudioFileEditorDoc::DoAddTrkToPlayList(CPLNewTrackPrmsByFSRef* ioRequest) {
  if (mSample == nullptr || ioRequest == nullptr) return err_NilPointer;
  const UInt32 frames = mSample->GetNumOfFrames();
  // The whole file is the default; the request's own range is read only when mWholeFile is 0. In a
  // file of 1000 frames a request for 200 to 5000 is sent as 200 to 1000.
  UInt32 start = 0, end = frames;
  if (ioRequest->mWholeFile == 0) {
    start = ioRequest->mStart;
    end = ioRequest->mEnd;
    Clamp(frames, &start, &end);
  }
  CPLNewTrackRequest request;
  request.mPosition = ioRequest->mPosition;
  request.mOwner = mSample;
  request.mWholeFile = ioRequest->mWholeFile;
  request.mStart = start;
  request.mEnd = end;
  request.mPause = ioRequest->mOption;
  SendToPlayList(request);
  // The track is handed back as the receiver left it, null if it made none. The noErr below says
  // only that the request was sent.
  ioRequest->SetTrackRef(request.GetTrackRef());
  return noErr;
}

// Sends one request per region in index order, or a single whole-file request when there are no
// regions, in which case neither argument has an effect.
SInt32 CAudioFileEditorDoc::DoAddRegionListToPlayList(UInt8 inGapsAsPauses, UInt8 inUseStoredCDData) {
  if (mSample == nullptr) return err_NilPointer;
  const UInt32 count = mSample->GetNumOfRegions();
  if (count == 0) {
    CPLNewTrackRequest request;
    request.mOwner = mSample;
    request.mWholeFile = 1;
    SendToPlayList(request);
    return noErr;
  }
  // A missing region throws out of the loop. The regions sent before it stay in the PlayList, as
  // nothing here takes them back.
  return CodeOf([&] {
    CAppSpecificChunk stored(0);
    mSample->LoadAdaptecCDInfo(&stored);
    // Starting at 0 makes the lead-in before the first region count as a gap. Regions 1000 to 5000
    // and 7000 to 9000 get pauses of 1000 and 2000 frames.
    UInt32 previousEnd = 0;
    // Regions and stored track records are both numbered from 1, and the same index pairs them.
    for (UInt32 index = 1; index <= count; ++index) {
      const CAudioRegion* region = mSample->GetAudioRegionAtIndex(SInt32(index));
      ThrowIfNil_(region);
      CPLNewTrackRequest request;
      request.mOwner = mSample;
      request.mStart = region->GetRegionStart();
      request.mEnd = region->GetRegionEnd();
      // The subtraction is made only when the region starts after the previous end, because
      // unsigned values would wrap for overlapping regions; those get 0. The cap keeps the gap
      // within SInt32. Without this option mPause stays -1, the default pause.
      if (inGapsAsPauses != 0)
        request.mPause = request.mStart > previousEnd ? SInt32(std::min<UInt32>(request.mStart - previousEnd, 0x7FFFFFFF)) : 0;
      // The request carries only a pointer to this local record, which is gone after this pass of
      // the loop, so the receiver has to read it during the send.
      DiscImageTrackInfo track{};
      if (inUseStoredCDData != 0 && stored.GetDiscImageTrackInfo(SInt32(index), track) == noErr)
        request.mDiscImageTrack = &track;
      SendToPlayList(request);
      previousEnd = request.mEnd;
    }
    // The disc code belongs to the whole disc, so it is handed over once, after the tracks.
    if (inUseStoredCDData != 0 && gDiscCodeTaker != nullptr) {
      DiscImageDiscInfo disc{};
      if (stored.GetDiscImageDiscInfo(disc) == noErr) {
        const std::string code = CodeText(disc);
        // A code that is empty or fails the check is dropped silently, and the taker keeps what it
        // had.
        if (!code.empty() && gDiscCodeTaker->CheckEANCode(code)) gDiscCodeTaker->SetEANUPCCode(code);
      }
    }
  });
}

// ---- The Batch Processor ----

SInt32 CAudioFileEditorDoc::PrepareAddTrkToBatchProcessor(BatchProcessorNewItemPrms* outRequest,
                                                          CAudioSelection* ioSelection) {
  if (mSample == nullptr || outRequest == nullptr) return err_NilPointer;
  // Stays null, meaning the whole file, when no selection is given or when clamping leaves it
  // empty.
  CAudioSelection* used = nullptr;
  if (ioSelection != nullptr) {
    UInt32 start = ioSelection->GetStart(), end = ioSelection->GetEnd();
    Clamp(mSample->GetNumOfFrames(), &start, &end);
    if (start < end) {
      // Changes the caller's own object, and the request then points to it, so the selection must
      // live as long as the request is used.
      ioSelection->SetAudioSelection(start, end, ioSelection->GetChannel(), 0);
      used = ioSelection;
    }
  }
  *outRequest = BatchProcessorNewItemPrms{-1, mSample, used, nullptr};
  return noErr;
}

// Sends the item at once, working on a copy of the selection, so the caller's object is neither
// changed nor needed after the return.
SInt32 CAudioFileEditorDoc::DoAddTrkToBatchProcessor(CAudioSelection* inSelection, CBatchProcessorItem** outItem) {
  if (mSample == nullptr) return err_NilPointer;
  CAudioSelection* copy = nullptr;
  if (inSelection != nullptr) {
    UInt32 start = inSelection->GetStart(), end = inSelection->GetEnd();
    Clamp(mSample->GetNumOfFrames(), &start, &end);
    // The start < end test matters because an empty range would otherwise be sent as a selection;
    // here it leaves copy null, which stands for the whole file.
    if (start < end) copy = new CAudioSelection(inSelection->GetChannel(), start, end);
  }
  BatchProcessorNewItemPrms request{-1, mSample, copy, nullptr};
  tph::ProcessCommandByApp(kAppCmd_AddItemToBatchProcessor, &request);
  if (outItem != nullptr) *outItem = request.mItem;
  // Gives up the reference that came with new, after the command has returned; a receiver that
  // keeps the selection needs a reference of its own.
  if (copy != nullptr) copy->Release(nullptr);
  return noErr;
}

// ---- Samplers ----

SInt32 CAudioFileEditorDoc::DoNetworkTxMidiSDS() {
  if (mSample == nullptr) return kResultMissingObject;
  if (gSampleDumpSender == nullptr || !gSampleDumpSender->IsSignedToMidi()) return err_NilPointer;
  return gSampleDumpSender->SendSampleDump(mSample);
}

// Default answers, so a sender that offers only the Sample Dump need not override these two.
SInt32 CSampleDumpSender::SendToRoland(CAudioSample*, UInt32) { return kResultNotImplemented; }
SInt32 CSampleDumpSender::SendToSCSISampler(CAudioSample*, SInt16) { return kResultNotImplemented; }

SInt32 CAudioFileEditorDoc::DoNetworkTxMidiRoland(UInt32 inModel) {
  if (mSample == nullptr) return kResultMissingObject;
  if (gSampleDumpSender == nullptr || !gSampleDumpSender->IsSignedToMidi()) return err_NilPointer;
  return gSampleDumpSender->SendToRoland(mSample, inModel);
}

SInt32 CAudioFileEditorDoc::DoNetworkTxSMDISCSI(SInt16 inKind) {
  if (mSample == nullptr) return kResultMissingObject;
  // There is no test for the MIDI sign-in here, since these sends go over SCSI.
  if (gSampleDumpSender == nullptr) return kResultNotImplemented;
  return gSampleDumpSender->SendToSCSISampler(mSample, inKind);
}

SInt32 CAudioFileEditorDoc::DoNetworkTxAkaiSCSI() { return DoNetworkTxSMDISCSI(1); }

// The S-760's remote mode goes over MIDI.
SInt32 CAudioFileEditorDoc::DoNetworkTxS760SCSI() {
  // Stops only a sender that is present but not signed in. With no sender the call goes on, and
  // DoNetworkTxSMDISCSI answers kResultNotImplemented.
  if (gSampleDumpSender != nullptr && !gSampleDumpSender->IsSignedToMidi()) return err_NilPointer;
  return DoNetworkTxSMDISCSI(6);
}

// ---- The development edit ----

SInt32 CAudioFileEditorDoc::DoFunctionForTesting(UInt32 inTestCode) {
  if (mSample == nullptr) return err_NilPointer;
  // Brings a reference that the Release at the end gives back, so from the null test on every path
  // must run through to that line instead of returning early.
  CAudioSelection* selection = mSample->GetAudioSelectionToEdit();
  if (selection == nullptr) return err_NilPointer;
  SInt32 result = noErr;
  if (!mSample->IsEditable()) {
    result = err_AssertFailed;
  } else if (inTestCode == 2 && gTestGeneratorMaker == nullptr) {
    // Tested before anything is made, so the call through the maker's pointer below cannot meet a
    // null.
    result = err_NilPointer;
  } else {
    CEditParameters* prms = nullptr;
    if (inTestCode == 2) {
      auto* inPlace = new CEPrmsAlgorithmInPlace();
      inPlace->mAlgorithm = gTestGeneratorMaker();
      prms = inPlace;
    } else {
      prms = new CEPrmsForTesting();
    }
    // prms keeps a pointer to this local, so the edit has to finish within SendToSample and prms
    // must not be used after this block.
    UInt32 code = inTestCode;
    prms->mAudioSelection = selection;
    prms->mOperationData = &code;
    CUndoRedoAction* action = nullptr;
    // The undo is prepared before the edit, while the sample is still unchanged; if that fails,
    // the edit is not sent at all. The action can be null even on success, hence the tests below.
    result = PrepareUndo(&action, CFSTR("Edit"));
    if (result == noErr) {
      CAudioSample::EditCmdStruct edit{kOpCodeDevelopment, prms};
      // Decides what becomes of the action: after a successful edit it joins the undo list, after
      // a failed one it is disposed of, so that a failure leaves no undo step.
      result = SendToSample(kSampleCmd_Edit, &edit);
      if (result == noErr && action != nullptr)
        AddUndoRedoAction(action);
      else if (action != nullptr)
        DisposeUndoRedoAction(&action);
    }
    prms->Release(nullptr);
  }
  selection->Release(nullptr);
  return result;
}

// ---- The commands ----

namespace {

// IsTransferCommand, GetTransferCommandCondition and ObeyTransferCommand each switch over these
// numbers, so a new command has to be entered in all three.
enum : SInt32 {
  kCmdBatchWholeFile = 1651,
  kCmdBatchSelection = 1652,
  kCmdBatchRegion = 1653,
  kCmdBatchLoop = 1654,
  kCmdBatchRequest = 1664,
  kCmdBatchRegions = 1665,
  kCmdPlayListWholeFile = 1701,
  kCmdPlayListSelection = 1702,
  kCmdPlayListRegion = 1703,
  kCmdPlayListLoop = 1704,
  kCmdPlayListRegions = 1712,
  kCmdPlayListByFile = 1718,
  kCmdPlayListCDRegions = 1725,
  kCmdMidiSDS = 3011,
};

}  // namespace

bool CAudioFileEditorDoc::IsTransferCommand(SInt32 inCommand) {
  switch (inCommand) {
    case kCmdBatchWholeFile:
    case kCmdBatchSelection:
    case kCmdBatchRegion:
    case kCmdBatchLoop:
    case kCmdBatchRequest:
    case kCmdBatchRegions:
    case kCmdPlayListWholeFile:
    case kCmdPlayListSelection:
    case kCmdPlayListRegion:
    case kCmdPlayListLoop:
    case kCmdPlayListRegions:
    case kCmdPlayListByFile:
    case kCmdPlayListCDRegions:
    case kCmdMidiSDS:
      return true;
    default:
      // The sampler commands that have no name above: 3013 to 3015 and 3021 to 3026. The numbers
      // between, 3016 to 3020, are not transfers.
      return (inCommand >= 3013 && inCommand <= 3015) || (inCommand >= 3021 && inCommand <= 3026);
  }
}

bool CAudioFileEditorDoc::GetTransferCommandCondition(SInt32 inCommand) {
  CAudioSample* sample = mSample;
  switch (inCommand) {
    case kCmdBatchWholeFile:
    case kCmdPlayListWholeFile:
      return sample != nullptr;
    case kCmdBatchSelection:
    case kCmdPlayListSelection:
      return sample != nullptr && sample->IsThereAudioSelection();
    case kCmdBatchRegion:
    case kCmdPlayListRegion:
      return sample != nullptr && sample->IsAudioRegionSelected();
    case kCmdBatchLoop:
    case kCmdPlayListLoop:
      return sample != nullptr && sample->IsAudioLoopOn();
    case kCmdBatchRegions:
    case kCmdPlayListRegions:
      return sample != nullptr && sample->GetNumOfRegions() > 0;
    case kCmdMidiSDS:
    case 3013:
    case 3014:
    case 3015:
    case 3022:
      // 3022 stands with the MIDI commands because DoNetworkTxS760SCSI also wants the sign-in.
      return sample != nullptr && gSampleDumpSender != nullptr && gSampleDumpSender->IsSignedToMidi();
    case 3021:
    case 3023:
    case 3024:
    case 3025:
    case 3026:
      return true;
    default:
      // Also the answer for 1664 and 1718, which work on a record passed in ioParam.
      return false;
  }
}

// Does not rely on GetTransferCommandCondition having been asked: the selection, region and loop
// cases test the sample again and return quietly. The codes of the Do methods are dropped.
// inSelection must be a real object for 1653, 1654 and 1702, which use it directly.
void CAudioFileEditorDoc::ObeyTransferCommand(SInt32 inCommand, void* ioParam, CAudioSelection* inSelection) {
  if (mSample == nullptr) return;
  CPLNewTrackRequest request;
  request.mOwner = mSample;
  switch (inCommand) {
    case kCmdPlayListWholeFile:
      request.mWholeFile = 1;
      request.mEnd = mSample->GetNumOfFrames();
      SendToPlayList(request);
      return;
    case kCmdPlayListSelection:
      if (!mSample->IsThereAudioSelection()) return;
      request.mStart = inSelection->GetStart();
      request.mEnd = inSelection->GetEnd();
      SendToPlayList(request);
      return;
    case kCmdPlayListRegion: {
      const CAudioRegion* region = mSample->GetSelectedAudioRegion();
      if (region == nullptr) return;
      request.mStart = region->GetRegionStart();
      request.mEnd = region->GetRegionEnd();
      SendToPlayList(request);
      return;
    }
    case kCmdPlayListLoop:
      if (!mSample->IsAudioLoopOn()) return;
      request.mStart = mSample->GetAudioLoopStart();
      request.mEnd = mSample->GetAudioLoopEnd();
      SendToPlayList(request);
      return;
    case kCmdPlayListRegions:
      // With both arguments 0 the tracks get the default pause and no stored CD data; command 1725
      // below turns both on.
      DoAddRegionListToPlayList(0, 0);
      return;
    case kCmdPlayListCDRegions:
      DoAddRegionListToPlayList(1, 1);
      return;
    case kCmdPlayListByFile:
      if (ioParam != nullptr) DoAddTrkToPlayList(static_cast<CPLNewTrackPrmsByFSRef*>(ioParam));
      return;
    case kCmdBatchWholeFile:
      DoAddTrkToBatchProcessor(nullptr, nullptr);
      return;
    case kCmdBatchSelection: {
      if (!mSample->IsThereAudioSelection()) return;
      // Hands over the caller's selection itself, without the copy and clamping of
      // DoAddTrkToBatchProcessor.
      BatchProcessorNewItemPrms item{-1, mSample, inSelection, nullptr};
      tph::ProcessCommandByApp(kAppCmd_AddItemToBatchProcessor, &item);
      return;
    }
    case kCmdBatchRegion:
    case kCmdBatchLoop: {
      const bool region = inCommand == kCmdBatchRegion;
      const CAudioRegion* selected = mSample->GetSelectedAudioRegion();
      // Past this line selected is not null whenever region is true, which the two lines below
      // depend on. For the loop, selected may be null and is not read.
      if (region ? selected == nullptr : !mSample->IsAudioLoopOn()) return;
      const UInt32 start = region ? selected->GetRegionStart() : mSample->GetAudioLoopStart();
      const UInt32 end = region ? selected->GetRegionEnd() : mSample->GetAudioLoopEnd();
      // An inverted range is refused along with an empty one, and the user is told in a sheet
      // instead of an item being sent.
      if (end <= start) {
        ::DoErrorSheetByID(
            CFSTR("Audio Editor"),
            region ? CFSTR("Error: this region has zero length. Please re-assing the region start and end again and then retry.")
                   : CFSTR("Error: the loop has zero length. Please re-assign the loop start and end and then retry."),
            GetWindow(), this, nullptr, kResultBadValue, nullptr, kStandardButtonCFText);
        return;
      }
      // Overwrites the caller's selection object with the region or loop on both channels, and the
      // item then refers to that object.
      inSelection->SetAudioSelection(start, end, kChannelBoth, 0);
      BatchProcessorNewItemPrms item{-1, mSample, inSelection, nullptr};
      tph::ProcessCommandByApp(kAppCmd_AddItemToBatchProcessor, &item);
      return;
    }
    case kCmdBatchRequest:
      if (auto* add = static_cast<BatchProcessorAddRequest*>(ioParam); add != nullptr)
        DoAddTrkToBatchProcessor(add->mSelection, &add->mItem);
      return;
    case kCmdBatchRegions: {
      // One item per region.
      const UInt32 count = mSample->GetNumOfRegions();
      for (UInt32 index = 1; index <= count; ++index) {
        const CAudioRegion* region = mSample->GetAudioRegionAtIndex(SInt32(index));
        // An empty region has to be skipped here, because DoAddTrkToBatchProcessor would turn its
        // range into a null selection and add the whole file.
        if (region == nullptr || region->GetRegionEnd() <= region->GetRegionStart()) continue;
        // A local object is enough, since DoAddTrkToBatchProcessor sends a copy of it.
        CAudioSelection range(kChannelBoth, region->GetRegionStart(), region->GetRegionEnd());
        DoAddTrkToBatchProcessor(&range, nullptr);
      }
      return;
    }
    case kCmdMidiSDS:
      DoNetworkTxMidiSDS();
      return;
    case 3013:
    case 3014:
    case 3015:
      // The models do not follow the command order: 3013 gives 10, 3014 gives 12 and 3015 gives
      // 11.
      DoNetworkTxMidiRoland(inCommand == 3013 ? 10 : inCommand == 3014 ? 12 : 11);
      return;
    case 3021:
      DoNetworkTxAkaiSCSI();
      return;
    case 3022:
      DoNetworkTxS760SCSI();
      return;
    case 3023:
    case 3024:
    case 3025:
    case 3026: {
      // Indexed by the distance from 3023, so 3023 gives kind 5, 3024 gives 2, 3025 gives 4 and
      // 3026 gives 3. The case labels keep the index within 0 to 3; another command added here
      // needs its own entry.
      const SInt16 kinds[] = {5, 2, 4, 3};
      DoNetworkTxSMDISCSI(kinds[inCommand - 3023]);
      return;
    }
    default:
      return;
  }
}
