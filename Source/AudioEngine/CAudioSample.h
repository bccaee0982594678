// The editor's audio sample: the file player of an editor document and of the preview player. It plays its
// file in real time on the render thread (varispeed by the fine tune, winding at twice the speed,
// scrubbing around the tune 1.0 at rest, the cycle, a one-channel selection on both outputs, its sends
// chain, its gains and meters), and it is the object through which the editor edits, trims and saves the
// file and sends it to hardware samplers; its markers, regions, selection and loop follow every edit.
//
// Set-up: Initialize opens the file through the audio file factory (CAudioFile::CreateAudioFile) and takes
// the markers and regions the file's own chunk holds; Dispose returns it to the empty state.
//
// Rendering (FillAudioBuffersSelf, render thread): the file frames the speed needs for the frames asked
// (the frames asked are first cut at the temporary buffers; the part of a frame left over goes to the next
// cycle, so that the speed holds over cycles), read through the player's streamed read in
// the playing direction; a read that stops at the cycle bound goes on from the cycle's other end, a stop
// at the end of the range with the cycle off is requested of the time poll and the position returns to
// the cycle start. A read that delivers less than asked for any other reason (the read-ahead not loaded
// yet, a failed read) is played at the asked speed and silence follows it; a failed read also requests a
// stop, so that a file cut short while it plays falls silent and stops at the next poll. Below the speed
// 0.75 the two low-pass filters take the cut-off speed x speed x 0.5 (at least 0.005); with nothing to
// read the filters ring out over silence. Nothing is allocated on the render thread.
//
// Commands (DoCommandSelf; a null parameter answers 0; other numbers go to the player):
//   189 EditCmdStruct: edit (message 199 may refuse it, 200 announces it)   190 SaveAsCmdStruct   191 SaveCopyCmdStruct
//   192 save   193 SaveSelectionCmdStruct   194 to 197 sampler transfers   198 the regions as a CD list "New CD"
// Messages to the receivers: 199 may the sample be edited (SampleEditMsg; non-zero refuses), 200 it will be
// edited (SampleEditMsg), 171 an edit is complete (the sample). To the GUIs: 117 the samples changed, 172
// the frame count changed.
#pragma once

#include "AudioEngine/CAudioFilePlayer.h"
#include "CoreFoundation/CFBase.h"

class CAppSpecificChunk;
class CEditParameters;
class CMidiSDSRxTxPrms;
class CSCSIRxTxPrms;
class LArray;
class CMidiRolandRxTxPrms;

enum : SInt32 {
  kSampleCmd_Edit = 189,
  kSampleCmd_SaveAs = 190,
  kSampleCmd_SaveACopyAs = 191,
  kSampleCmd_Save = 192,
  kSampleCmd_SaveAudioSelectionAs = 193,
  kSampleCmd_MidiSDSTx = 194,
  kSampleCmd_MidiSDSRx = 195,
  kSampleCmd_ScsiTx = 196,
  kSampleCmd_MidiRolandTx = 197,
  kSampleCmd_ExportRegionList = 198,

  kSampleMsg_EditDone = 171,
  kSampleMsg_AskPermissionToEdit = 199,
  kSampleMsg_WillEdit = 200
};

// What the sampler transfers go through: the sampler exchange's transfer manager, one made for one transfer
// and deleted after it. Until a maker is installed, a stand-in answers 2394 and changes nothing.
class CSamplerTransfers {
public:
  virtual ~CSamplerTransfers() = default;
  virtual SInt16 DoMidiSDSTx(CAudioFile* inFile, CAudioSelection* inSelection, CMidiSDSRxTxPrms* inPrms);
  virtual SInt16 DoMidiSDSRx(CAudioFile* inFile, CMidiSDSRxTxPrms* inPrms);
  // Receives one sample into a new file the user names: 0 and the file, -128 when a dialog was cancelled,
  // else the failure (already shown).
  virtual SInt16 DoMidiSDSRx(FSRef* outFile);
  virtual SInt16 DoScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, CSCSIRxTxPrms* inPrms);
  virtual SInt16 DoMidiRolSamplerTx(CAudioFile* inFile, CAudioSelection* inSelection, CMidiRolandRxTxPrms* inPrms);
  // The list receives of the document manager: the samples the user picks from a sampler of the SCSI kind
  // or the Roland model, each into a new file whose 70-byte record (an FSSpec) goes into the list; -128
  // when a dialog was cancelled, else the failure (already shown).
  virtual SInt16 DoScsiRx(LArray* ioList, SInt16 inKind);
  virtual SInt16 DoMidiRolSamplerRx(LArray* ioList, UInt16 inModel);
  // The maker of the managers (the sampler exchange installs its own); null: the stand-in. Answers the
  // one installed before.
  using Maker = CSamplerTransfers* (*)();
  static Maker SetMaker(Maker inMaker);
  static CSamplerTransfers* New();
};

class CAudioSample : public CAudioFilePlayer {
public:
  // The parameter of command 189.
  struct EditCmdStruct {
    SInt32 opCode;
    CEditParameters* prms;
  };
  // The parameters of the save commands.
  struct SaveAsCmdStruct {
    CFURLRef url;
    CAudioFilePrms* prms;
  };
  struct SaveCopyCmdStruct {
    CFURLRef url;
  };
  struct SaveSelectionCmdStruct {
    CFURLRef url;
    CAudioFilePrms* prms;
    CAudioSelection* selection;
    SInt16 channelsMode;  // 1 a mono file, 2 a stereo file, else mono for a one-channel selection
  };
  // The parameter of messages 199 and 200.
  struct SampleEditMsg {
    SInt32 command;
    CAudioSample* sample;
  };

  CAudioSample();
  ~CAudioSample() override;

  // Under the lock: Dispose; "nilP" for a null file; the file opened through the factory with the open
  // flag, the properties, the raw flag and parameters; the player set up with the slots and temporary
  // frames; then the markers and regions of the file's chunk, after which the managers are not dirty. A
  // failure leaves the sample disposed and is the answer.
  using CAudioFilePlayer::Initialize;
  virtual SInt16 Initialize(FSRef* inFile, UInt8 inOpenFlag, UInt16 inProperties, UInt32 inNumOfEffectSlots,
                            UInt32 inTempBufferFrames, UInt8 inRaw, CAudioFilePrms* inRawPrms);
  SInt16 Dispose() override;
  virtual Boolean IsRamBased() const { return mRamBased != 0; }
  virtual Boolean IsEditable();
  // A new selection the caller releases: the current one, else the whole file on both channels.
  virtual CAudioSelection* GetAudioSelectionToEdit();
  // Message 199 (or 200) with the command and the sample; the first refusal, or 0.
  virtual SInt16 AskPermissionToEdit(SInt32 inCommand);
  virtual SInt16 BroadcastItWillEdit(SInt32 inCommand);

  // --- Saving: the file's saves, with the sample's generic markers and regions in its chunk ---
  // After a save into the file or a save as that succeeded the markers and regions are not dirty; the
  // answers are the file's ("nilP" for a null URL, or parameters of a save as). The channel mode of a
  // selection: 1 a mono file, 2 a stereo file, any other a mono file of a one-channel selection.
  virtual SInt16 DoSave();
  virtual SInt16 DoSaveAs(CFURLRef inURL, CAudioFilePrms* inPrms);
  virtual SInt16 DoSaveACopyAs(CFURLRef inURL);
  virtual SInt16 DoSaveAudioSelectionAs(CFURLRef inURL, CAudioSelection* inSelection, CAudioFilePrms* inPrms,
                                        SInt16 inChannelsMode);
  // A new chunk the caller deletes: the generic markers and the regions as the file stores them.
  virtual CAppSpecificChunk* NewAppChunk();

  // --- Edits ---
  virtual SInt16 DoEdit(SInt32 inOpCode, CEditParameters* inPrms);
  virtual SInt16 DoTrim(CEditParameters* inPrms);

  // --- Sampler transfers ("nilP" without a file or parameter) ---
  virtual SInt16 DoMidiSDSTx(CMidiSDSRxTxPrms* inPrms);
  virtual SInt16 DoMidiSDSRx(CMidiSDSRxTxPrms* inPrms);
  virtual SInt16 DoScsiTx(CSCSIRxTxPrms* inPrms);
  virtual SInt16 DoMidiRolandTx(CMidiRolandRxTxPrms* inPrms);

  using CAudioFilePlayer::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 DoPause() override;
  SInt16 DoSetSelection(CAudioSelection* ioSelection, UInt8 inStorePrevious) override;
  SInt16 DoRestorePrevSelection() override;
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;

  // Render thread: while the sample is locked its levels fall (and the generator's frame answers 3290).
  SInt16 FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                          UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  // The file frames read for one cycle into the read pair, the cycle handled; the frames read.
  UInt32 ReadForCycle(UInt16 inChannels, UInt32 inToRead, SInt16 inDirection, SInt16* outAnswer);
  // After an edit: the GUIs hear of the samples (117) or of the new length (172), the cycle is updated.
  void AnnounceEditedLength(UInt32 inFramesBefore);
  // After a save into the file or a save as.
  void MarkSaved(SInt16 inResult);

  // The render side's copy of the channel a one-channel selection of a stereo file plays (-1: both).
  void UpdatePlayedChannel();

  UInt8 mRamBased = 0;
  std::atomic<SInt16> mPlayedChannel{-1};
  double mReadCarry = 0.0;  // render side only: the part of a file frame the last cycle did not read
};
