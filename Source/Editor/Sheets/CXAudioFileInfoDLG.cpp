/*
 * Fills a read-only view of the player's file once, when the sheet is made; nothing refreshes it
 * later. ExecuteDialog makes the window, Initialize takes the reference on the player and its
 * rate, and FillFields reads the player and puts a control in place of each placeholder. The rate
 * has to be known before FillFields, since the duration and the three loop times are divided by
 * it. The player stays referenced until the destructor runs.
 */
#include "Editor/Sheets/CXAudioFileInfoDLG.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"
#include "Files/Files.h"

namespace {

constexpr SInt32 kMidiMaximum = 127;

// The file's path, whole (a path of any length the system allows); empty without a file.
std::string PathText(CAudioFilePlayer& inPlayer) {
  FSRef ref{};
  if (inPlayer.GetSpecifier(&ref) != noErr) return {};
  // FSRefMakePath writes a path that ends in a zero byte, so the string built below stops there
  // and not at the buffer's size.
  std::vector<UInt8> path(PATH_MAX + 1, 0);
  if (FSRefMakePath(&ref, path.data(), UInt32(path.size())) != noErr) return {};
  return std::string(reinterpret_cast<const char*>(path.data()));
}

}  // namespace

CXAudioFileInfoDLG::CXAudioFileInfoDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXAudioEditorNib, CFSTR("CXAudioFileInfoDLG"), inParent, inHandler) {}

CXAudioFileInfoDLG::~CXAudioFileInfoDLG() {
  // Pairs with AddRef(this) in Initialize; still null when Initialize failed before it got that
  // far.
  if (mPlayer != nullptr) mPlayer->Release(this);
}

SInt32 CXAudioFileInfoDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CAudioFilePlayer* inPlayer) {
  return CXReportFailures("CXAudioFileInfoDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inParent);
    ThrowIfNil_(inPlayer);
    ThrowIfNil_(inHandler);
    std::unique_ptr<CXAudioFileInfoDLG> sheet = CXEditorSheet::Make<CXAudioFileInfoDLG>(inParent, inHandler);
    // The result is not looked at: after a failure partway the sheet is shown with the fields made
    // up to then.
    sheet->Initialize(inPlayer);
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXAudioFileInfoDLG::FinishCreate() {
  return CXReportFailures("ERROR into CXAudioFileInfoDLG::FinishCreate",
                          [&]() -> SInt32 { return CXSheetDLG::FinishCreate(); });
}

SInt32 CXAudioFileInfoDLG::Initialize(CAudioFilePlayer* inPlayer) {
  return CXReportFailures("CXAudioFileInfoDLG::Initialize failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    ThrowIfNil_(inPlayer);
    // The new reference is taken before the old one is dropped, and the same player given twice
    // keeps its single reference.
    if (mPlayer != inPlayer) {
      inPlayer->AddRef(this);
      if (mPlayer != nullptr) mPlayer->Release(this);
      mPlayer = inPlayer;
    }
    mSampleRate = CEditorSheetValues::WholeHertz(mPlayer->GetSamplingFreq());
    // WholeHertz truncates, so 44100.7 gives 44100 while 0.5 gives 0 and is refused like a rate of
    // 0. The player is already held by then; the destructor releases it.
    if (mSampleRate == 0) Throw_(err_AssertFailed);
    FillFields();
    return 0;
  });
}

void CXAudioFileInfoDLG::FillFields() {
  using V = CEditorSheetValues;
  const UInt32 frames = mPlayer->GetNumOfFrames();
  CAudioLoop loop;
  ThrowIfOSStatus_(mPlayer->GetAudioLoop(&loop));
  const UInt32 start = loop.GetLoopStart();
  const UInt32 end = loop.GetLoopEnd();
  const UInt32 length = end - start;  // unsigned, as the loop stores it

  // Texts, and whether the field takes the sheet's control ID.
  struct Text {
    // The number of the placeholder and, for a named field, also the id in the new control's
    // ControlID.
    SInt32 number;
    std::string text;
    bool named;
  };
  // All texts are built before the first control is made, so a failure while reading the player
  // leaves no field half done. At 44100 Hz a loop from 44100 to 88200 has the length 44100 and
  // shows the times 00:00:01:000, 00:00:02:000 and 00:00:01:000.
  const Text texts[] = {
      {kCXInfoPathField, PathText(*mPlayer), false},
      {kCXInfoRateField, std::to_string(mSampleRate), true},
      {kCXInfoLengthField, std::to_string(frames), true},
      {kCXInfoDurationField, V::DurationClock(frames, mSampleRate), true},
      {kCXInfoTypeField, V::FileType(mPlayer->GetAudioFileType()), false},
      {kCXInfoChannelsField, V::Channels(mPlayer->GetNumOfChannels()), false},
      {kCXInfoBitsField, std::to_string(mPlayer->GetNumOfBitsPerSample()), false},
      {kCXInfoLoopStartField, std::to_string(start), true},
      {kCXInfoLoopStartTimeField, V::DurationClock(start, mSampleRate), true},
      {kCXInfoLoopEndField, std::to_string(end), true},
      {kCXInfoLoopEndTimeField, V::DurationClock(end, mSampleRate), true},
      {kCXInfoLoopLengthField, std::to_string(length), true},
      {kCXInfoLoopLengthTimeField, V::DurationClock(length, mSampleRate), true},
      {kCXInfoLoopTypeField, V::LoopType(loop.GetLoopType()), false},
  };
  for (const Text& field : texts) {
    CXTextControl* view = CXSheetFields::MakeText(*this, field.number);
    if (field.named) view->SetHIViewID(ControlID{kCXAudioFileInfoSignature, field.number});
    CXSheetFields::SetText(*view, field.text);
  }

  CAudioFilePrms* prms = mPlayer->GetAudioFilePrms();
  // The text fields exist by now: without parameters only the MIDI fields are lacking.
  ThrowIfNil_(prms);
  CAudioMidiPrms midi;
  prms->GetAudioMidiPrms(&midi);
  // Gives back the reference that came with GetAudioFilePrms; the lines below read only the local
  // midi.
  prms->Release(nullptr);
  const std::pair<SInt32, UInt16> keys[] = {
      {kCXInfoBaseNoteField, midi.GetBaseNote()},     {kCXInfoLowNoteField, midi.GetLowNote()},
      {kCXInfoHighNoteField, midi.GetHighNote()},     {kCXInfoLowVelocityField, midi.GetLowVelocity()},
      {kCXInfoHighVelocityField, midi.GetHighVelocity()},
  };
  for (const auto& [number, value] : keys) {
    CXEditNumCntrl* field = CXSheetFields::MakeInteger(*this, number);
    field->SetHIViewID(ControlID{kCXAudioFileInfoSignature, number});
    // The limits come before the value, so the field has its range when the stored key or velocity
    // arrives.
    field->SetMinValue(0);
    field->SetMaxValue(kMidiMaximum);
    field->SetValue(SInt32{value}, 1);
    CXSheetFields::AttachArrows(*this, *field, number);
  }
}

// The sheet adds itself as a receiver to none of its fields, so every message is ignored.
SInt16 CXAudioFileInfoDLG::ListenToMessageFromController(SInt32, void*) { return 0; }
