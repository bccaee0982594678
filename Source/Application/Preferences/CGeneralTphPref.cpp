/*
 * Keeps the general settings in mData and moves them between the classes that own them, the
 * preferences file and the dialog's commands. CollectData reads the owners and BroadcastData
 * writes to them, while DoCommandSelf and the DoSet methods alter mData alone. LoadDataFromFile
 * likewise fills only the record, asking the owners for values where the stored version is too
 * old. Folders lie in the record as packed FSSpecs and are converted to or from FSRefs when a
 * caller gets or sets them.
 */
#include "Application/Preferences/CGeneralTphPref.h"

#include <cstddef>
#include <cstring>

#include "Application/Documents/CXDocWindow.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileOverview.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CXFileUtilities.h"
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "System/MacErrors.h"

namespace {

constexpr float kVersion = 3.1f;
constexpr SInt16 kPreferencesErrors = 12008;
constexpr SInt16 kFolderRefusedItem = 2;

enum : SInt32 {
  kSetTempFolder = 4021,
  kSetOvrwFolder,
  kSetRecFolder,
  kSetBatchProcFolder,
  kSetDelOvrwFiles,
  kSetDisposeDocOnClose,
  kSetLinkLRSliders,
  kSetGeneralOptionCode,
  kSetKeepValueForPeak,
  kSetUseAltivec,
  kSetUseFastRebuild,
  kSetPeakDetectionCode
};

// A getter's failure leaves here as an LException, which CollectData and LoadDataFromFile catch
// and turn back into a result code; a new caller needs such a handler too.
CAppPrefFSSpec FactoryFolder(SInt16 (*inGetter)(FSSpec*)) {
  FSSpec spec{};
  ThrowIfOSErr_(inGetter(&spec));
  return CAppPreference::FromFSSpec(spec);
}

}  // namespace

CGeneralTphPref::CGeneralTphPref() {
  // The base keeps this address and size for saving and does not copy the data, so the pointer has
  // to stay good for the record's whole life, as a member's does.
  SetRecordData(&mData, sizeof mData);
  mTag = 'gnlD';
  mVersion = kVersion;
  // Also clears mReserved, which is saved with the rest, so no leftover memory ends up in the
  // chunk.
  std::memset(&mData, 0, sizeof mData);
  mData.mLinkLRSlidersCntrlsFlag = 1;
  mData.mGeneralOptionCode = 2;
  mData.mUseAltivecForGraphicOvrw = CAudioFileOverview::GetUseAltivecForGraphicOvrw();
  mData.mUseFastRebuildForGraphicOvrw = CAudioFileOverview::GetUseFastRebuildForGraphicOvrw();
  mData.mVMPeakDetectionCodeID = 1;
}

CGeneralTphPref::~CGeneralTphPref() = default;

SInt16 CGeneralTphPref::CollectData() {
  try {
    // Works on a copy, so a folder getter that fails, even the fourth, leaves mData as it was.
    // Starting from mData and not from an empty structure carries mReserved over.
    Data data = mData;
    data.mTempFolderSpec = FactoryFolder(&CAudioFileFactory::GetTempFolderFSSpec);
    data.mOvrwFolderSpec = FactoryFolder(&CAudioFileFactory::GetOvrwFolderFSSpec);
    data.mRecFolderSpec = FactoryFolder(&CAudioFileFactory::GetRecFolderFSSpec);
    data.mBatchProcFolderSpec = FactoryFolder(&CAudioFileFactory::GetBatchProcFolderFSSpec);
    data.mDelOvrwFilesFlag = CAudioFileFactory::GetDelOvrwFilesOnDispose();
    data.mDisposeDocOnCloseFlag = CXDocWindow::GetDisposeOnClosingWndFlag();
    data.mLinkLRSlidersCntrlsFlag = CAudioGeneratorGUI::GetLinkLRSlidersCntrlsFlag();
    data.mGeneralOptionCode = 1;
    data.mKeepValueForPeakLevelFlag = CXVMeterPeakValue::GetKeepValueOnPeak();
    data.mUseAltivecForGraphicOvrw = CAudioFileOverview::GetUseAltivecForGraphicOvrw();
    data.mUseFastRebuildForGraphicOvrw = CAudioFileOverview::GetUseFastRebuildForGraphicOvrw();
    data.mVMPeakDetectionCodeID = CAudioGenerator::GetVMPeakDetectionCodeID();
    mData = data;
    return noErr;
  } catch (const LException& error) {
    return static_cast<SInt16>(error.GetErrorCode());
  }
}

SInt16 CGeneralTphPref::BroadcastData() {
  const CAppPrefFSSpec* folders[] = {&mData.mTempFolderSpec, &mData.mOvrwFolderSpec, &mData.mRecFolderSpec,
                                     &mData.mBatchProcFolderSpec};
  SInt16 (*setters[])(const FSSpec&) = {&CAudioFileFactory::SetTempFolderFSSpec,
                                        &CAudioFileFactory::SetOvrwFolderFSSpec,
                                        &CAudioFileFactory::SetRecFolderFSSpec,
                                        &CAudioFileFactory::SetBatchProcFolderFSSpec};
  for (size_t i = 0; i < 4; ++i) {
    // folders and setters are paired by index, so reordering one list needs the same change in the
    // other. If the second setter refuses, the first folder has already been handed over and the
    // third and fourth are not tried.
    if (setters[i](ToFSSpec(*folders[i])) != noErr) {
      DoErrorByID(kPreferencesErrors, kFolderRefusedItem, -1, false);
      break;
    }
  }
  // The flags go out as their low byte: a stored 0x0100 is passed on as 0, and 0x0101 as 1.
  CAudioFileFactory::SetDelOvrwFilesOnDispose(LowByte(mData.mDelOvrwFilesFlag));
  CXDocWindow::SetDisposeOnClosingWndFlag(LowByte(mData.mDisposeDocOnCloseFlag));
  CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(LowByte(mData.mLinkLRSlidersCntrlsFlag));
  CXVMeterPeakValue::SetKeepValueOnPeak(LowByte(mData.mKeepValueForPeakLevelFlag));
  CAudioFileOverview::SetUseFastRebuildForGraphicOvrw(LowByte(mData.mUseFastRebuildForGraphicOvrw));
  CAudioGenerator::SetVMPeakDetectionCodeID(mData.mVMPeakDetectionCodeID);
  return noErr;
}

SInt16 CGeneralTphPref::LoadDataFromFile(CPreferencesFile* inFile) {
  try {
    float stored = 0;
    UInt32 available = 0;
    SInt16 err = FindRecordChunk(inFile, &stored, &available);
    if (err != noErr) return err;
    // Tested before any data is read, so a refused chunk leaves the record untouched. Saving
    // writes this same float constant, so a chunk of the current version compares equal and
    // passes.
    if (stored > kVersion) return static_cast<SInt16>(err_AssertFailed);
    err = ReadRecordData(inFile, &mData, sizeof mData, available);
    if (err != noErr) return err;
    // These steps follow the read because an older chunk may have put bytes at the same offsets,
    // which are replaced here. The tests add up: a stored 2.5 meets all three, 2.54 the last two,
    // 3.0 only the peak detection one, and 3.1 none.
    if (stored < 2.54f) {
      mData.mTempFolderSpec = FactoryFolder(&CAudioFileFactory::GetTempFolderFSSpec);
      mData.mOvrwFolderSpec = FactoryFolder(&CAudioFileFactory::GetOvrwFolderFSSpec);
      mData.mRecFolderSpec = FactoryFolder(&CAudioFileFactory::GetRecFolderFSSpec);
      // Batch Processor output starts out in the recordings folder, so this has to come after the
      // line that sets that folder.
      mData.mBatchProcFolderSpec = mData.mRecFolderSpec;
    }
    if (stored < 3.0f) {
      mData.mUseAltivecForGraphicOvrw = CAudioFileOverview::GetUseAltivecForGraphicOvrw();
      mData.mUseFastRebuildForGraphicOvrw = CAudioFileOverview::GetUseFastRebuildForGraphicOvrw();
    }
    if (stored < kVersion) mData.mVMPeakDetectionCodeID = CAudioGenerator::GetVMPeakDetectionCodeID();
    return noErr;
  } catch (const LException& error) {
    return static_cast<SInt16>(error.GetErrorCode());
  }
}

// A multi-byte field added to Data has to be listed here as well, or it would be saved in the
// host's order and misread on a host of the other kind. mReserved is plain bytes and needs no
// turning.
SInt16 CGeneralTphPref::SwapRecordFields() {
  UInt8* base = reinterpret_cast<UInt8*>(&mData);
  for (size_t at : {offsetof(Data, mTempFolderSpec), offsetof(Data, mOvrwFolderSpec), offsetof(Data, mRecFolderSpec),
                    offsetof(Data, mBatchProcFolderSpec)})
    ToggleOrderFSSpec(base + at);
  for (size_t at : {offsetof(Data, mDelOvrwFilesFlag), offsetof(Data, mDisposeDocOnCloseFlag),
                    offsetof(Data, mLinkLRSlidersCntrlsFlag), offsetof(Data, mGeneralOptionCode),
                    offsetof(Data, mKeepValueForPeakLevelFlag), offsetof(Data, mUseAltivecForGraphicOvrw),
                    offsetof(Data, mUseFastRebuildForGraphicOvrw), offsetof(Data, mVMPeakDetectionCodeID)})
    ToggleOrder16(base + at);
  return noErr;
}

SInt16 CGeneralTphPref::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The enum runs without gaps from 4021 to 4032, so a new command has to lie within these two
  // bounds to reach the switch; one added at the end means moving the upper bound.
  if (inCommand < kSetTempFolder || inCommand > kSetPeakDetectionCode)
    return CAppPreference::DoCommandSelf(inCommand, ioParam);
  // A null parameter counts as nothing to do, so the null error of StoreFolder comes only from
  // direct calls to the DoSet methods.
  if (ioParam == nullptr) return noErr;
  // ioParam carries no type, so the sender must match the command: an FSRef for the four folders,
  // a 16-bit value for kSetGeneralOptionCode, a 32-bit value for the others. The lambda reads
  // memory only where it is called, so the 16-bit parameter is not read as 32 bits.
  const FSRef* ref = static_cast<const FSRef*>(ioParam);
  // the low 16 bits of a 32-bit value
  auto word = [ioParam] { return static_cast<UInt16>(*static_cast<const UInt32*>(ioParam) & 0xFFFF); };
  switch (inCommand) {
    case kSetTempFolder: return DoSetTempFileDir(ref);
    case kSetOvrwFolder: return DoSetOvrwFileDir(ref);
    case kSetRecFolder: return DoSetRecFileDir(ref);
    case kSetBatchProcFolder: return DoSetBatchProcFileDir(ref);
    case kSetDelOvrwFiles: mData.mDelOvrwFilesFlag = word(); break;
    case kSetDisposeDocOnClose: mData.mDisposeDocOnCloseFlag = word(); break;
    case kSetLinkLRSliders: mData.mLinkLRSlidersCntrlsFlag = word(); break;
    case kSetGeneralOptionCode: mData.mGeneralOptionCode = *static_cast<const SInt16*>(ioParam); break;
    case kSetKeepValueForPeak: mData.mKeepValueForPeakLevelFlag = word(); break;
    case kSetUseAltivec: mData.mUseAltivecForGraphicOvrw = word(); break;
    case kSetUseFastRebuild: mData.mUseFastRebuildForGraphicOvrw = word(); break;
    case kSetPeakDetectionCode: mData.mVMPeakDetectionCodeID = static_cast<SInt16>(word()); break;
  }
  return noErr;
}

SInt16 CGeneralTphPref::FolderRef(const CAppPrefFSSpec& inField, FSRef* outRef) {
  if (outRef == nullptr) return static_cast<SInt16>(err_NilPointer);
  // Goes through ToFSSpec so that the name length is limited before the File Manager sees it.
  const FSSpec spec = ToFSSpec(inField);
  return FSpMakeFSRef(&spec, outRef);
}

SInt16 CGeneralTphPref::GetTempFileDirectory(FSRef* outRef) { return FolderRef(mData.mTempFolderSpec, outRef); }
SInt16 CGeneralTphPref::GetOvrwFileDirectory(FSRef* outRef) { return FolderRef(mData.mOvrwFolderSpec, outRef); }
SInt16 CGeneralTphPref::GetRecFileDirectory(FSRef* outRef) { return FolderRef(mData.mRecFolderSpec, outRef); }
SInt16 CGeneralTphPref::GetBatchProcFileDirectory(FSRef* outRef) {
  return FolderRef(mData.mBatchProcFolderSpec, outRef);
}

// A flag stored as 0x0100 reads as 0 here, the same value BroadcastData passes on.
UInt8 CGeneralTphPref::GetDelOvrwFilesFlag() { return LowByte(mData.mDelOvrwFilesFlag); }
UInt8 CGeneralTphPref::GetDisposeDocOnCloseFlag() { return LowByte(mData.mDisposeDocOnCloseFlag); }
UInt8 CGeneralTphPref::GetLinkLRSlidersCntrlsFlag() { return LowByte(mData.mLinkLRSlidersCntrlsFlag); }
UInt8 CGeneralTphPref::GetKeepValueForPeakLevelFlag() { return LowByte(mData.mKeepValueForPeakLevelFlag); }

SInt16 CGeneralTphPref::StoreFolder(const FSRef* inRef, CAppPrefFSSpec* outField) {
  if (inRef == nullptr) return static_cast<SInt16>(err_NilPointer);
  FSSpec spec{};
  const SInt32 err = CXFileUtilities::FSRefGetFSSpec(inRef, &spec);
  // Returns before the assignment, so a folder that cannot be converted leaves the old one in the
  // record.
  if (err != noErr) return static_cast<SInt16>(err);
  *outField = FromFSSpec(spec);
  return noErr;
}

SInt16 CGeneralTphPref::DoSetBatchProcFileDir(const FSRef* inRef) {
  return StoreFolder(inRef, &mData.mBatchProcFolderSpec);
}
SInt16 CGeneralTphPref::DoSetTempFileDir(const FSRef* inRef) { return StoreFolder(inRef, &mData.mTempFolderSpec); }
SInt16 CGeneralTphPref::DoSetOvrwFileDir(const FSRef* inRef) { return StoreFolder(inRef, &mData.mOvrwFolderSpec); }
SInt16 CGeneralTphPref::DoSetRecFileDir(const FSRef* inRef) { return StoreFolder(inRef, &mData.mRecFolderSpec); }
