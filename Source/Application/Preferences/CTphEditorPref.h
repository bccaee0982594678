// The editor preference record ("edpD", version 3.0, 1040 bytes; a newer chunk is read as 3.0): the
// level and time display modes, how the waveform view follows the playback marker, zero-crossing
// snapping, the trim margins, the waveform view's five default colours, the cycle and clipboard
// defaults, the bit depth and dithering of temporary and saved files, the format of new recordings,
// the extensions of saved files and the default pause of new CD tracks. The editor panes change it
// through commands 4021 to 4052; a broadcast ends with the application command 1303 so that open
// editors take the colours.
#pragma once

#include "Application/Preferences/CAppPreference.h"
#include "Toolbox/QuickDraw.h"

class CTphEditorPref : public CAppPreference {
public:
#pragma pack(push, 2)
  // The file's layout; numbers in host order in memory, big-endian in the file.
  struct Data {
    SInt16 mDefaultLevelDisplayMode;
    SInt16 mDefaultTimeDisplayMode;
    SInt16 mDefaultPlaybackMarkerMode;
    UInt8 mAutoZeroPositionFlag;
    UInt8 mModKeyFlag;
    UInt32 mOffsetBeforeTrim;
    UInt32 mOffsetAfterTrim;
    RGBColor mWaveformColor;
    RGBColor mSelectionColor;
    RGBColor mXAxeColor;
    RGBColor mBackPlaneColor;
    RGBColor mSelectionBackColor;
    UInt8 mCycleONFlag;
    UInt8 mSetFileCreatorOnOpen;
    UInt8 mClipboardUsesAlsoMarkerData;
    UInt8 mReturnToStartPositionOnStopFlag;
    UInt16 mTempFileUseSameBitResolution;
    UInt16 mTempFileBitResolutionCode;
    UInt16 mDitherApplyOnSave;
    UInt16 mDitherDoNotApplyOn24BitFiles;
    UInt16 mDitherApplyOnTempFile;
    UInt16 mPLDitherOnCDImage;
    UInt16 mDitherApplyOnRecord;
    SInt16 mNewRecAudioFileFormat;
    SInt16 mNewRecSampleResolution;
    SInt16 mNewRecStereoMonoID;
    UInt16 mAudioRecAskForNewFilePrms;
    UInt16 mSpare[2];
    Str15 mAIFFFileExtension;
    Str15 mWAVEFileExtension;
    Str15 mSDIIFileExtension;
    UInt16 mPLUseDefaultPauseValue;
    SInt16 mPLDefaultPauseValue;  // milliseconds, 0 to 32767
    UInt8 mReserved[912];
  };
#pragma pack(pop)
  static_assert(sizeof(Data) == 1040);

  // Defaults, and the values in force where the owner has them.
  CTphEditorPref();
  ~CTphEditorPref() override;

  SInt16 CollectData() override;
  // Pushes every field in the order of its owners (values the owners refuse are left to them), then
  // sends the application command 1303; 0.
  SInt16 BroadcastData() override;
  SInt16 LoadDataFromFile(CPreferencesFile* inFile) override;
  // A null parameter does nothing and answers 0, for every command.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  Data* GetData() { return &mData; }

private:
  SInt16 SwapRecordFields() override;
  void CollectRecordingWords();
  void CollectOwnedSettings();

  Data mData;
};
