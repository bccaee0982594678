/*
 * Keeps the editor settings in one flat record, mData, between the preference file, the editor
 * panes and the classes that own the live values. Construction and CollectData read the owners
 * into mData; LoadDataFromFile fills it from a chunk and asks the owners for what an older chunk
 * lacks. Commands 4021 to 4052 change mData alone, so an edit has no effect on the owners until
 * BroadcastData pushes the record out. All paths write the same mData, so the last one to run
 * decides what is broadcast.
 */
#include "Application/Preferences/CTphEditorPref.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/CTransportUser.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"

namespace {

// Serves both as the version of new records and as the limit below which a load takes the pauses
// from their owner. Raising it would make 3.0 chunks lose their stored pauses, unless that test
// gets its own number.
constexpr float kVersion = 3.0f;
constexpr SInt32 kAppCmdWaveformColorsChanged = 1303;
constexpr SInt16 kLongestPause = 32767;

// Only the low byte counts, although the record keeps these flags as 16-bit words: 0x0001 gives
// true, 0x0100 gives false.
bool Flag(UInt32 inValue) { return CAppPreference::LowByte(inValue) != 0; }

// At most 15 characters of a length-prefixed text.
void CopyExtension(const unsigned char* inText, Str15 outField) {
  // Clearing the whole field first removes the tail of a longer old extension and turns a null
  // text into an empty one. Since the clear precedes the read, inText must not point at outField
  // itself. A length byte of 20 is stored as 15, matching the characters copied.
  std::memset(outField, 0, sizeof(Str15));
  if (inText == nullptr) return;
  const UInt8 length = std::min<UInt8>(inText[0], 15);
  outField[0] = length;
  std::memcpy(outField + 1, inText + 1, length);
}

// Takes 64 bits so that the limits apply before the narrowing: 40000 becomes 32767 and -5 becomes
// 0, where a plain cast of 40000 would give -25536.
SInt16 HeldPause(SInt64 inMilliseconds) {
  return static_cast<SInt16>(std::clamp<SInt64>(inMilliseconds, 0, kLongestPause));
}

}  // namespace

// The record is cleared before it is filled, so spares and reserved bytes start at 0. The three
// presets are fields CollectOwnedSettings does not read; others it skips, such as the display
// modes and trim offsets, stay 0 until CollectData, a load or a command sets them.
CTphEditorPref::CTphEditorPref() {
  SetRecordData(&mData, sizeof mData);
  mTag = 'edpD';
  mVersion = kVersion;
  std::memset(&mData, 0, sizeof mData);
  mData.mDefaultPlaybackMarkerMode = 2;
  mData.mModKeyFlag = 1;
  mData.mCycleONFlag = 1;
  CollectOwnedSettings();
}

CTphEditorPref::~CTphEditorPref() = default;

// The settings whose owners exist at construction: the colours, the clipboard and transport flags, the
// eleven recording words, the extensions and the pauses.
void CTphEditorPref::CollectOwnedSettings() {
  mData.mWaveformColor = CXWaveformGUI::GetDefaultWaveformColor();
  mData.mSelectionColor = CXWaveformGUI::GetDefaultSelectionColor();
  mData.mBackPlaneColor = CXWaveformGUI::GetDefaultBackPlaneColor();
  mData.mSelectionBackColor = CXWaveformGUI::GetDefaultSelectionBackColor();
  mData.mXAxeColor = CXWaveformGUI::GetDefaultXAxeColor();
  mData.mClipboardUsesAlsoMarkerData = CAudioFileClipboard::GetClipboardUsesAlsoMarkerData();
  mData.mReturnToStartPositionOnStopFlag = CTransportUser::GetReturnToStartPositionOnStopFlag();
  CollectRecordingWords();
  CopyExtension(CAudioFileFactory::GetAIFFFileExtension(), mData.mAIFFFileExtension);
  CopyExtension(CAudioFileFactory::GetWAVEFileExtension(), mData.mWAVEFileExtension);
  CopyExtension(CAudioFileFactory::GetSDIIFileExtension(), mData.mSDIIFileExtension);
  mData.mPLUseDefaultPauseValue = static_cast<UInt16>(CAppSeams::GetSetting(EAppSetting::PlayListUseDefaultPause));
  mData.mPLDefaultPauseValue = HeldPause(CAppSeams::GetSetting(EAppSetting::PlayListDefaultPause));
}

// The eleven words from offset 50 to 70: temporary files, dithering and new recordings.
void CTphEditorPref::CollectRecordingWords() {
  mData.mTempFileUseSameBitResolution = CAudioFile::GetTempFileUseSameBitResolution();
  mData.mTempFileBitResolutionCode = static_cast<UInt16>(CAudioFile::GetTempFileBitResolutionCode());
  mData.mDitherApplyOnSave = CAudioFile::GetDitherApplyOnSave();
  mData.mDitherDoNotApplyOn24BitFiles = CAudioFile::GetDitherDoNotApplyOn24BitFiles();
  mData.mDitherApplyOnTempFile = CAudioFile::GetDitherApplyOnTempFile();
  mData.mPLDitherOnCDImage = static_cast<UInt16>(CAppSeams::GetSetting(EAppSetting::PlayListDitherOnCDImage));
  mData.mDitherApplyOnRecord = CAudioRecorder::GetDitherApplyOnRecord();
  mData.mNewRecAudioFileFormat = CAudioRecorder::GetNewRecAudioFileFormat();
  mData.mNewRecSampleResolution = CAudioRecorder::GetNewRecSampleResolution();
  mData.mNewRecStereoMonoID = CAudioRecorder::GetNewRecStereoMonoID();
  mData.mAudioRecAskForNewFilePrms = CAudioInputRecorder::GetAudioRecAskForNewFilePrms();
}

// Together with CollectOwnedSettings this refreshes every field but the spares and reserved bytes.
// Edits made by command and not yet broadcast are overwritten.
SInt16 CTphEditorPref::CollectData() {
  mData.mDefaultLevelDisplayMode = CLevelDisplayerSetter::GetDefaultLevelDisplayMode();
  mData.mDefaultTimeDisplayMode = CTimeDisplayerSetter::GetDefaultTimeDisplayMode();
  mData.mDefaultPlaybackMarkerMode =
      static_cast<SInt16>(CAppSeams::GetSetting(EAppSetting::EditorPlaybackMarkerMode));
  mData.mAutoZeroPositionFlag = CAudioFilePlayer::IsAutoZeroPositionEnabled();
  mData.mOffsetBeforeTrim = static_cast<UInt32>(CAppSeams::GetSetting(EAppSetting::EditorOffsetBeforeTrim));
  mData.mOffsetAfterTrim = static_cast<UInt32>(CAppSeams::GetSetting(EAppSetting::EditorOffsetAfterTrim));
  mData.mModKeyFlag = CXMessageSlider::GetModKeyFlag();
  mData.mSetFileCreatorOnOpen = CAudioFileFactory::GetSetFileCreatorOnOpen();
  mData.mCycleONFlag = static_cast<UInt8>(CAppSeams::GetSetting(EAppSetting::EditorCycleOn));
  CollectOwnedSettings();
  return noErr;
}

SInt16 CTphEditorPref::BroadcastData() {
  CLevelDisplayerSetter::SetDefaultLevelDisplayMode(mData.mDefaultLevelDisplayMode);
  // The static call above sets the default; a setter object that already exists has to be told
  // separately. Without one, only the default changes. The time display is handled the same way.
  if (CLevelDisplayerSetter* setter = CLevelDisplayerSetter::GetLevelDisplayerSetter())
    setter->SetDisplayMode(mData.mDefaultLevelDisplayMode);
  CTimeDisplayerSetter::SetDefaultTimeDisplayMode(mData.mDefaultTimeDisplayMode);
  if (CTimeDisplayerSetter* setter = CTimeDisplayerSetter::GetTimeDisplayerSetter())
    setter->SetDisplayMode(mData.mDefaultTimeDisplayMode);
  CAppSeams::SetSetting(EAppSetting::EditorPlaybackMarkerMode, mData.mDefaultPlaybackMarkerMode);
  CAudioFilePlayer::SetAutoZeroPositionFlag(LowByte(mData.mAutoZeroPositionFlag));
  CAppSeams::SetSetting(EAppSetting::EditorOffsetBeforeTrim, mData.mOffsetBeforeTrim);
  CAppSeams::SetSetting(EAppSetting::EditorOffsetAfterTrim, mData.mOffsetAfterTrim);
  CXMessageSlider::SetModKeyFlag(mData.mModKeyFlag);
  CAudioFileFactory::SetSetFileCreatorOnOpen(mData.mSetFileCreatorOnOpen);
  CAppSeams::SetSetting(EAppSetting::EditorCycleOn, mData.mCycleONFlag);
  CXWaveformGUI::SetDefaultWaveformColor(mData.mWaveformColor);
  CXWaveformGUI::SetDefaultSelectionColor(mData.mSelectionColor);
  CXWaveformGUI::SetDefaultBackPlaneColor(mData.mBackPlaneColor);
  CXWaveformGUI::SetDefaultSelectionBackColor(mData.mSelectionBackColor);
  CXWaveformGUI::SetDefaultXAxeColor(mData.mXAxeColor);
  CAudioFileClipboard::SetClipboardUsesAlsoMarkerData(mData.mClipboardUsesAlsoMarkerData);
  CTransportUser::SetReturnToStartPositionOnStopFlag(mData.mReturnToStartPositionOnStopFlag);
  // Flags stored as words are cut to their low byte, by Flag for CAudioFile and by LowByte for the
  // other owners, so their high byte is not passed on.
  CAudioFile::SetTempFileUseSameBitResolution(Flag(mData.mTempFileUseSameBitResolution));
  CAudioFile::SetTempFileBitResolutionCode(static_cast<SInt32>(mData.mTempFileBitResolutionCode));
  CAudioFile::SetDitherApplyOnSave(Flag(mData.mDitherApplyOnSave));
  CAudioFile::SetDitherDoNotApplyOn24BitFiles(Flag(mData.mDitherDoNotApplyOn24BitFiles));
  CAudioFile::SetDitherApplyOnTempFile(Flag(mData.mDitherApplyOnTempFile));
  CAppSeams::SetSetting(EAppSetting::PlayListDitherOnCDImage, LowByte(mData.mPLDitherOnCDImage));
  CAudioRecorder::SetDitherApplyOnRecord(LowByte(mData.mDitherApplyOnRecord));
  CAudioRecorder::SetNewRecAudioFileFormat(mData.mNewRecAudioFileFormat);
  CAudioRecorder::SetNewRecSampleResolution(mData.mNewRecSampleResolution);
  CAudioRecorder::SetNewRecStereoMonoID(mData.mNewRecStereoMonoID);
  CAudioInputRecorder::SetAudioRecAskForNewFilePrms(LowByte(mData.mAudioRecAskForNewFilePrms));
  CAudioFileFactory::SetAIFFFileExtension(mData.mAIFFFileExtension);
  CAudioFileFactory::SetWAVEFileExtension(mData.mWAVEFileExtension);
  CAudioFileFactory::SetSDIIFileExtension(mData.mSDIIFileExtension);
  CAppSeams::SetSetting(EAppSetting::PlayListUseDefaultPause, LowByte(mData.mPLUseDefaultPauseValue));
  // Limited again because GetData hands out a writable pointer, through which a negative pause can
  // enter without passing the load or command 4052.
  CAppSeams::SetSetting(EAppSetting::PlayListDefaultPause, HeldPause(mData.mPLDefaultPauseValue));
  // Sent after the colour setters, because code that answers the command by asking CXWaveformGUI
  // for its defaults would otherwise still get the old colours.
  tph::ProcessCommandByApp(kAppCmdWaveformColorsChanged, nullptr);
  return noErr;
}

// Reads the record first, then replaces the groups the chunk's version predates; in the other
// order the read would overwrite the replacements. The tests add up: a 1.5 chunk has all three
// groups replaced, a 2.5 chunk keeps its return-to-start flag but not its recording words or
// pauses, and a 3.0 chunk keeps everything.
SInt16 CTphEditorPref::LoadDataFromFile(CPreferencesFile* inFile) {
  float stored = 0;
  UInt32 available = 0;
  SInt16 err = FindRecordChunk(inFile, &stored, &available);
  if (err != noErr) return err;
  err = ReadRecordData(inFile, &mData, sizeof mData, available);
  if (err != noErr) return err;
  if (stored < 2.0f) mData.mReturnToStartPositionOnStopFlag = CTransportUser::GetReturnToStartPositionOnStopFlag();
  if (stored < 2.51f) CollectRecordingWords();
  if (stored < kVersion) {
    mData.mPLUseDefaultPauseValue =
        static_cast<UInt16>(CAppSeams::GetSetting(EAppSetting::PlayListUseDefaultPause));
    mData.mPLDefaultPauseValue = HeldPause(CAppSeams::GetSetting(EAppSetting::PlayListDefaultPause));
  }
  // Applies to every version, since a current chunk can hold a negative number too: a stored -1
  // becomes 0.
  mData.mPLDefaultPauseValue = HeldPause(mData.mPLDefaultPauseValue);
  return noErr;
}

// Reverses the multi-byte numbers of mData in place, so a second call undoes the first. Byte flags
// and the extensions, which are a length byte and characters, must stay as they are. A new
// multi-byte field has to be added here unless it lies inside one of the two ranges the loops
// below walk through.
SInt16 CTphEditorPref::SwapRecordFields() {
  UInt8* base = reinterpret_cast<UInt8*>(&mData);
  for (size_t at : {offsetof(Data, mDefaultLevelDisplayMode), offsetof(Data, mDefaultTimeDisplayMode),
                    offsetof(Data, mDefaultPlaybackMarkerMode), offsetof(Data, mPLUseDefaultPauseValue),
                    offsetof(Data, mPLDefaultPauseValue)})
    ToggleOrder16(base + at);
  ToggleOrder32(base + offsetof(Data, mOffsetBeforeTrim));
  ToggleOrder32(base + offsetof(Data, mOffsetAfterTrim));
  // the five colours' fifteen components, then the thirteen words from the temporary files' to the spares
  for (size_t at = offsetof(Data, mWaveformColor); at < offsetof(Data, mCycleONFlag); at += 2) ToggleOrder16(base + at);
  for (size_t at = offsetof(Data, mTempFileUseSameBitResolution); at < offsetof(Data, mAIFFFileExtension); at += 2)
    ToggleOrder16(base + at);
  return noErr;
}

SInt16 CTphEditorPref::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // Tested before the command is looked at, so with a null parameter not even an unknown command
  // reaches the base class.
  if (ioParam == nullptr) return noErr;
  // These lambdas delay the read until the command is known, as ioParam points to an RGBColor for
  // 4030 to 4034 and to a length-prefixed text for 4048 to 4050. The numeric commands read a full
  // 32 bits, even where only a byte or a word is kept.
  const auto value = [ioParam] { return *static_cast<const UInt32*>(ioParam); };
  const auto word = [&value] { return static_cast<UInt16>(value() & 0xFFFF); };
  const auto color = [ioParam] { return *static_cast<const RGBColor*>(ioParam); };
  const auto text = [ioParam] { return static_cast<const unsigned char*>(ioParam); };
  // the words from offset 50 to 70, in command order
  UInt16* const words[] = {&mData.mTempFileUseSameBitResolution, &mData.mTempFileBitResolutionCode,
                           &mData.mDitherApplyOnSave, &mData.mDitherDoNotApplyOn24BitFiles,
                           &mData.mDitherApplyOnTempFile, &mData.mPLDitherOnCDImage, &mData.mDitherApplyOnRecord,
                           reinterpret_cast<UInt16*>(&mData.mNewRecAudioFileFormat),
                           reinterpret_cast<UInt16*>(&mData.mNewRecSampleResolution),
                           reinterpret_cast<UInt16*>(&mData.mNewRecStereoMonoID), &mData.mAudioRecAskForNewFilePrms};
  // The table index is the command less 4037, so the order of the entries is part of the command
  // numbering: 4044 gives index 7, mNewRecAudioFileFormat. The 16 bits are copied unchanged, so
  // 0xFFFF sent to a signed field reads back as -1.
  if (inCommand >= 4037 && inCommand <= 4047) {
    const UInt16 stored = word();
    std::memcpy(words[inCommand - 4037], &stored, sizeof stored);
    return noErr;
  }
  switch (inCommand) {
    case 4021: mData.mDefaultLevelDisplayMode = static_cast<SInt16>(word()); break;
    case 4022: mData.mDefaultTimeDisplayMode = static_cast<SInt16>(word()); break;
    case 4023: mData.mDefaultPlaybackMarkerMode = static_cast<SInt16>(word()); break;
    case 4024: mData.mAutoZeroPositionFlag = LowByte(value()); break;
    case 4025: mData.mModKeyFlag = LowByte(value()); break;
    case 4026: mData.mCycleONFlag = LowByte(value()); break;
    case 4027: mData.mSetFileCreatorOnOpen = LowByte(value()); break;
    case 4028: mData.mOffsetBeforeTrim = value(); break;
    case 4029: mData.mOffsetAfterTrim = value(); break;
    case 4030: mData.mWaveformColor = color(); break;
    case 4031: mData.mSelectionColor = color(); break;
    case 4032: mData.mBackPlaneColor = color(); break;
    case 4033: mData.mSelectionBackColor = color(); break;
    case 4034: mData.mXAxeColor = color(); break;
    case 4035: mData.mClipboardUsesAlsoMarkerData = LowByte(value()); break;
    case 4036: mData.mReturnToStartPositionOnStopFlag = LowByte(value()); break;
    case 4048: CopyExtension(text(), mData.mAIFFFileExtension); break;
    case 4049: CopyExtension(text(), mData.mWAVEFileExtension); break;
    case 4050: CopyExtension(text(), mData.mSDIIFileExtension); break;
    case 4051: mData.mPLUseDefaultPauseValue = word(); break;
    // The value is taken as signed before it is limited: 0xFFFFFFFF is -1 and becomes 0, while as
    // an unsigned number it would become 32767.
    case 4052: mData.mPLDefaultPauseValue = HeldPause(static_cast<SInt32>(value())); break;
    default: return CAppPreference::DoCommandSelf(inCommand, ioParam);
  }
  return noErr;
}
