// The format of a new, empty audio file, asked before it is named: an application-modal dialog of the nib
// "Main DLGs" (window "CXNewFileFormatDLG", one column with the rate's little arrows, or
// "CXNewFileFormatDLG2", two columns) with the file format (1 AIFF, 2 WAVE, 3 Sound Designer II: 'nwfD'
// 2101), the bit depth (1 8-bit, 2 16-bit, 3 24-bit, 4 32-bit integer, 5 32-bit float: 2102), the
// stereo/mono item (2103) and the sample rate (a numeric field of 8000 to 192000 Hz in place of 'TxCT'
// 2104, the little arrows 'larr' 2104 attached when the window has them).
//
// Sound Designer II files hold no 32-bit float samples: choosing Sound Designer II turns a 32-bit float
// depth into 24-bit and greys out 32-bit float; choosing 32-bit float turns Sound Designer II into AIFF and
// greys it out; another choice makes the greyed item available again. Start values of that pairing are
// shown as they are, but OK does not take them: the depth becomes 24-bit as a choice of the format would
// make it, the dialog stays open and beeps, and the next OK confirms.
//
// The last confirmed values (AIFF, 16-bit, item 1, 44100 Hz when the program starts; never stored) are the
// start values when the caller gives none; every confirmed dialog replaces all four. Main thread only.
#pragma once

#include <memory>

#include "Core/Objects/CReceiver.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"

class CXEditNumCntrl;
class CXPopupMenuController;

enum : OSType { kCXNewFileFormatSignature = 'nwfD' };
enum : SInt32 {
  kCXNewFileFormatPopup = 2101,
  kCXNewFileBitDepthPopup = 2102,
  kCXNewFileStereoMonoPopup = 2103,
  kCXNewFileRateField = 2104,
  kCXNewFileLeastRate = 8000,
  kCXNewFileMostRate = 192000,
};
enum : SInt16 {
  kCXNewFileAIFF = 1,
  kCXNewFileWAVE = 2,
  kCXNewFileSD2 = 3,
  kCXNewFile24Bit = 3,
  kCXNewFileFloat = 5,
};

extern SInt16 gXLastFileFormatID;
extern SInt16 gXLastBitSampleID;
extern SInt16 gXLastStereoMonoID;
extern UInt32 gXLastSampleRate;

class CXNewFileFormatDLG : public CXDialog, public CReceiver {
public:
  explicit CXNewFileFormatDLG(CFStringRef inWindowName);
  ~CXNewFileFormatDLG() override;

  // Starts from the last confirmed values, or with inUseGiven from the caller's (the file type's format
  // ID, the IDs and the rate). True after OK, the four values then holding the choice (the format as its
  // file type); false after Cancel or a failure (traced), the values untouched. "nilP" for a null pointer
  // is a failure.
  static bool GetNewFilePrms(UInt32* ioFileType, UInt32* ioSampleRate, UInt32* ioBitDepthID, UInt32* ioStereoMonoID,
                             UInt8 inUseGiven, CFStringRef inWindowName);
  // Runs the dialog from the values: 1 after OK (the values and the last ones then hold the choice), 0
  // after Cancel or any failure (not reported).
  static UInt8 ExecuteDialog(SInt16* ioFormatID, SInt16* ioBitDepthID, SInt16* ioStereoMonoID, UInt32* ioSampleRate,
                             CFStringRef inWindowName);
  // The controls wrapped and the rate field made; each popup set to its ID and the field to the rate.
  // 0 or the failure's code.
  virtual SInt16 Initialize(SInt16 inFormatID, SInt16 inBitDepthID, SInt16 inStereoMonoID, UInt32 inSampleRate);
  OSStatus FinishCreate() override;
  // 2101 and 2102 keep the two popups apart as above (handled); OK is refused for the excluded pairing.
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  // The popups' choices (2101, 2102) as the wrappers rebroadcast them.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  CXPopupMenuController* GetFormatPopup() const { return mFormat.get(); }
  CXPopupMenuController* GetBitDepthPopup() const { return mBitDepth.get(); }
  CXPopupMenuController* GetStereoMonoPopup() const { return mStereoMono.get(); }
  CXEditNumCntrl* GetRateField() const { return mRate; }

private:
  void FormatChosen();
  void BitDepthChosen();

  std::unique_ptr<CXPopupMenuController> mFormat;
  std::unique_ptr<CXPopupMenuController> mBitDepth;
  std::unique_ptr<CXPopupMenuController> mStereoMono;
  CXEditNumCntrl* mRate = nullptr;  // a view of the window
};
