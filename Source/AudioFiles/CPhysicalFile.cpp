/*
 * Opens an audio file, builds the objects that suit its format and routes parameter, chunk,
 * transfer and overview requests to them. Prepare chooses header and coder by file type;
 * Initialize then lets the header fill the shared mPrms object, from which the coder, the sample
 * buffer size and the frame conversions take their values. Buffer transfers leave through IOFunc
 * and raw memory ones through IOSyncFunc, while TransferOrigFile and TransferOrigFileSync do the
 * real work on the data fork. Whether a reference on this object counts depends on what mHeader
 * and mInnerHandle name at that moment, so teardown releases an object first and clears its field
 * afterwards. Dispose serves both as the normal close and as the cleanup of a Prepare that failed.
 */
#include "AudioFiles/CPhysicalFile.h"

#include <algorithm>
#include <new>
#include <utility>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileAIFFHeader.h"
#include "AudioFiles/CAudioFileAIFFSampleData.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "AudioFiles/CAudioFileRawHeader.h"
#include "AudioFiles/CAudioFileRawSampleData.h"
#include "AudioFiles/CAudioFileSDIIHeader.h"
#include "AudioFiles/CAudioFileSDIISampleData.h"
#include "AudioFiles/CAudioFileWAVEHeader.h"
#include "AudioFiles/CAudioFileWAVESampleData.h"
#include "AudioFiles/CFileAccessImpPrms.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMacOSFileAccessImp.h"
#include "ClassLib/LException.h"
#include "Core/Buffers/CBuffer.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CTempFile.h"

using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

namespace {

// The blank is the fourth character of the code and has to stay.
constexpr OSType kRawFileType = 'BIN ';

// The boundary of an operation: a thrown code (a failed allocation: "nilP") becomes the result and goes
// to the debug trace with the operation's name.
template <class Steps>
SInt16 Boundary(const char* inNote, Steps&& inSteps) {
  // Steps report failure by returning a code or by throwing; both arrive here as one result, so a
  // failure of either kind is traced once with the operation's name.
  const SInt16 err = CatchAsResult([&]() -> SInt16 { return inSteps(); });
  if (err != noErr) DoErrorDebug(inNote, err);
  return err;
}

}  // namespace

CPhysicalFile::CPhysicalFile() = default;

// Dispose is virtual, but called from a destructor it resolves to this class's version, so nothing
// an override adds is run here. The set-aside overview is released separately because Dispose
// leaves mKeptOverview alone.
CPhysicalFile::~CPhysicalFile() {
  Dispose();
  if (CAudioFileOverviewHD* kept = std::exchange(mKeptOverview, nullptr); kept != nullptr) kept->Release(this);
}

// ---------------------------------------------------------------------------------------------------
// Objects

void CPhysicalFile::SetOrgFile(CFile* inFile) {
  // The new file gets its reference before the old one loses its own, and the field already names
  // the new file when the old one is released, so whatever that release sets off never finds a
  // dying object in mOrgFile.
  if (inFile == mOrgFile) return;
  if (inFile != nullptr) inFile->AddRef(this);
  CFile* old = mOrgFile;
  mOrgFile = inFile;
  if (old != nullptr) old->Release(this);
}

void CPhysicalFile::SetAudioFileHeader(CAudioFileHeader* inHeader) {
  // Without this test, setting the header already held would delete it and then store the dangling
  // pointer.
  if (inHeader == mHeader) return;
  // Deleted while still named as the header, so that its release of this file is not counted.
  delete mHeader;
  mHeader = inHeader;
}

// Same order as SetOrgFile: reference the new object, switch the field, release the old one.
// Passing null just lets go of the current parameters.
void CPhysicalFile::SetPrms(CAudioFilePrms* inPrms) {
  if (inPrms == mPrms) return;
  if (inPrms != nullptr) inPrms->AddRef(this);
  CAudioFilePrms* old = mPrms;
  mPrms = inPrms;
  if (old != nullptr) old->Release(this);
}

bool CPhysicalFile::HasPrms() const {
  if (mPrms != nullptr) return true;
  DoErrorDebug("CPhysicalFile: the parameters are asked for before Prepare", kObjectIsNotInitializedErr);
  return false;
}

// Allocation does not throw here; a null result is left to the caller, and Prepare turns it into a
// failure with ThrowIfNil_.
CAudioFileHeader* CPhysicalFile::NewAudioFileHeader(OSType inFileType) {
  switch (inFileType) {
    case 'Sd2f':
      return new (std::nothrow) CAudioFileSDIIHeader;
    case 'WAVE':
      return new (std::nothrow) CAudioFileWAVEHeader;
    case 'AIFF':
      return new (std::nothrow) CAudioFileAIFFHeader;
    default:
      return new (std::nothrow) CAudioFileRawHeader;
  }
}

// The cases must match those of NewAudioFileHeader, or a file would get the header of one format
// and the coder of another. The headerless test in Prepare lists the same three codes.
CAudioFileSampleData* CPhysicalFile::NewAudioFileSampleData(OSType inFileType) {
  switch (inFileType) {
    case 'Sd2f':
      return new (std::nothrow) CAudioFileSDIISampleData;
    case 'WAVE':
      return new (std::nothrow) CAudioFileWAVESampleData;
    case 'AIFF':
      return new (std::nothrow) CAudioFileAIFFSampleData;
    default:
      return new (std::nothrow) CAudioFileRawSampleData;
  }
}

// Answers whether the caller's reference is to be counted. Null is accepted first, otherwise it
// would equal mHeader or mInnerHandle whenever one of them is null and an anonymous reference
// would go uncounted. The handle is converted to CAudioFile before the comparison because the
// address of a base part can differ from that of the whole object.
Boolean CPhysicalFile::ValidateAddRefCaller(void* inCaller) {
  return inCaller == nullptr || (inCaller != static_cast<void*>(mHeader) &&
                                 inCaller != static_cast<void*>(static_cast<CAudioFile*>(mInnerHandle)));
}

// Both directions use one rule so that the count balances. That holds only if an object is named
// by its field both when it adds its reference and when it gives it up.
Boolean CPhysicalFile::ValidateReleaseCaller(void* inCaller) { return ValidateAddRefCaller(inCaller); }

// ---------------------------------------------------------------------------------------------------
// Life

SInt16 CPhysicalFile::Prepare(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                              CAudioFilePrms* inRawPrms) {
  if (inFile == nullptr) return kNilResult;
  // The wish is copied before anything changes *ioPermission, which is overwritten further down
  // when only reading is granted.
  const SInt16 wanted = ioPermission != nullptr ? *ioPermission : SInt16(fsRdPerm);
  mWritePermissionRefused = 0;
  // Runs on a file that is prepared or initialized, not on a closed one. An overview to be carried
  // over must have been moved to mKeptOverview before this call, because Dispose releases
  // mOverview.
  if (mState > kStateClosed) Dispose();
  // Remembered because the steps below may move the object into mOverview; the failure path
  // compares against this pointer to tell a carried-over overview from a newly made one.
  CAudioFileOverviewHD* const setAside = mKeptOverview;
  const SInt16 err = Boundary("CPhysicalFile::Prepare failed", [&]() -> SInt16 {
    mReadCompletion = NewIOCompletionUPP(PBReadIOCompletion);
    // Reads and writes share one completion routine, since the outcome is stored in the buffer in
    // the same way for both.
    mWriteCompletion = NewIOCompletionUPP(PBReadIOCompletion);
    mFileAccess = new CMacOSFileAccessImp;
    CFile* file = inTemporary ? new CTempFile(inFile) : new CFile(inFile);
    SetOrgFile(file);
    // SetOrgFile has taken a reference for this object, so the one that came with creation is
    // given back; from here on mOrgFile alone keeps the file alive on behalf of this object.
    file->Release(nullptr);
    SInt16 opened = mOrgFile->OpenDataFork(wanted);
    if (opened != noErr) {
      // A request for reading or less has nothing weaker to fall back on. For example, a wish of 3
      // that is refused is retried with 1, while a refused 1 ends the preparation with the first
      // error.
      if (wanted <= fsRdPerm) return opened;
      opened = mOrgFile->OpenDataFork(fsRdPerm);
      if (opened != noErr) return opened;
      mWritePermissionRefused = 1;
      if (ioPermission != nullptr) *ioPermission = fsRdPerm;
    }
    mSampleBuffer = new CBuffer;
    // The exchange empties mKeptOverview while handing the object over, so that one reference is
    // never held by two fields and released twice.
    mOverview = mKeptOverview != nullptr ? std::exchange(mKeptOverview, nullptr) : new CAudioFileOverviewHD;
    mInnerHandle = new CAudioFileHD;
    mRaw = inRaw != 0;
    // mRaw has to be set first, because GetAudioFileType consults it, and mOrgFile has to be in
    // place, because the type is looked up from the file's specifier.
    mFileType = mRaw ? kRawFileType : GetAudioFileType();
    CAudioFilePrms* prms = new CAudioFilePrms;
    SetPrms(prms);
    // The parameters follow the pattern of the file above: SetPrms holds its own reference and the
    // creation reference is dropped.
    prms->Release(nullptr);
    SetAudioFileHeader(NewAudioFileHeader(mFileType));
    ThrowIfNil_(mHeader);
    mSampleData = NewAudioFileSampleData(mFileType);
    ThrowIfNil_(mSampleData);
    // True for every type that falls into the default case of the two factory functions, not just
    // for 'BIN '. An unrecognized file therefore also takes the caller's raw parameters when they
    // are given.
    const bool headerless = mFileType != 'Sd2f' && mFileType != 'WAVE' && mFileType != 'AIFF';
    if (headerless && inRawPrms != nullptr) *mPrms = *inRawPrms;
    // Comes after the assignment above, which would otherwise replace the type with whatever the
    // caller's parameters carry.
    mPrms->SetFileType(mFileType);
    // Set last, so the object does not count as prepared until every object of the format exists.
    mState = kStatePrepared;
    return noErr;
  });
  // Nothing half made stays behind: no fork stays open on a file that could not be prepared. An overview
  // object set aside stays so, for the undo steps that name its files.
  if (err != noErr) {
    // A carried-over overview goes back to mKeptOverview before Dispose, which would release it.
    // If the failure came before the steps took it, mOverview is still null, the test fails, and
    // the object is in mKeptOverview already.
    if (setAside != nullptr && mOverview == setAside) mKeptOverview = std::exchange(mOverview, nullptr);
    Dispose();
  }
  return err;
}

void CPhysicalFile::SetOverviewAside() {
  // Only one overview can be kept, so a second call before the next Prepare changes nothing and
  // the object set aside first stays.
  if (mOverview == nullptr || mKeptOverview != nullptr) return;
  // It lets go of the inner handle while that is still named as such, so that the handle's last release
  // of this file does not count.
  mOverview->DetachAudioFile();
  // With mOverview empty, the Dispose that follows passes the object by; the reference held on it
  // simply moves to the other field.
  mKeptOverview = std::exchange(mOverview, nullptr);
}

// May run after a Prepare that stopped at any step, so each of the objects can be missing.
// mKeptOverview is deliberately not touched, as it has to outlive the close until the next Prepare
// or the destructor.
SInt16 CPhysicalFile::Dispose() {
  // The overview goes before the inner handle, on which it holds a reference of its own.
  if (mOverview != nullptr) {
    mOverview->Release(this);
    mOverview = nullptr;
  }
  if (mInnerHandle != nullptr) {
    // Released while still named as the inner handle, so that its release of this file is not counted.
    CAudioFileHD* inner = mInnerHandle;
    static_cast<CAudioFile*>(inner)->Release(this);
    mInnerHandle = nullptr;
  }
  SetOrgFile(nullptr);
  if (mSampleBuffer != nullptr) {
    mSampleBuffer->Release(this);
    mSampleBuffer = nullptr;
  }
  SetPrms(nullptr);
  SetAudioFileHeader(nullptr);
  delete mSampleData;
  mSampleData = nullptr;
  delete mFileAccess;
  mFileAccess = nullptr;
  DisposeIOCompletionUPP(mReadCompletion);
  DisposeIOCompletionUPP(mWriteCompletion);
  mReadCompletion = nullptr;
  mWriteCompletion = nullptr;
  // These flags describe objects that are gone now. Left raised, they would claim a sample copy or
  // an overview for a newly prepared file that has neither yet.
  mHasSampleBuffer = 0;
  mHasOverview = 0;
  mState = kStateClosed;
  return noErr;
}

SInt16 CPhysicalFile::Initialize(UInt8 inUseOverview, UInt8 inUseSampleBuffer, CFile* inOverviewFile,
                                 UInt8 inOverviewFlag) {
  // Only a closed file is refused; one already initialized may go through the steps again.
  if (mState == kStateClosed) return kPhysicalFileNotPreparedErr;
  return Boundary("CPhysicalFile::Initialize failed", [&]() -> SInt16 {
    if (mInnerHandle == nullptr || mHeader == nullptr || mSampleData == nullptr) return kNilResult;
    SInt16 err = mInnerHandle->Initialize(this, CAudioFile::kSyncReading);
    if (err != noErr) return err;
    // The header receives the mPrms object here and fills it during the load below, so this has to
    // come before LoadAudioFileHeader.
    err = mHeader->Initialize(mPrms, this);
    if (err != noErr) return err;
    err = LoadAudioFileHeader();
    if (err != noErr) return err;
    // The coder is set up from the parameters, which hold the file's real sample format only once
    // the header has been loaded.
    err = mSampleData->Initialize(mPrms);
    if (err != noErr) return err;
    if (inUseSampleBuffer) {
      // The size also depends on the loaded header: 44100 frames of 2 bytes in 2 channels ask for
      // 176400 bytes. This method sizes the buffer but does not itself transfer samples into it.
      err = InitializeSampleDataBuffer(Frames2Bytes(mPrms->GetNumOfFrames()));
      if (err != noErr) return err;
    }
    if (inUseOverview) {
      // Comes last because the overview works through the inner handle, which needs the handle,
      // header and coder set up above.
      err = InitializeGraphicOverview(inOverviewFile, inOverviewFlag);
      if (err != noErr) return err;
    }
    // Reached only when every step has succeeded; an early return leaves the state as it was, and
    // the caller decides whether to dispose.
    mState = kStateInitialized;
    return noErr;
  });
}


SInt16 CPhysicalFile::GetCurrentState() const { return mState; }

// ---------------------------------------------------------------------------------------------------
// The original file

CFile* CPhysicalFile::GetOrgFile() { return mOrgFile; }

// The specifier and marker calls answer kNilResult without a file, whereas the resource fork calls
// below answer kResultMissingObject; callers that compare codes must keep the two apart.
SInt16 CPhysicalFile::GetOrgFileSpecifier(FSRef* outRef) {
  if (outRef == nullptr || mOrgFile == nullptr) return kNilResult;
  return mOrgFile->GetSpecifier(outRef);
}

SInt16 CPhysicalFile::GetOrgFileSpecifier(FSSpec& outSpec) {
  if (mOrgFile == nullptr) return kNilResult;
  return mOrgFile->GetSpecifier(outSpec);
}

// Here -1 means that there is no file; it is passed on as it stands to the transfer blocks,
// without a check in this class.
SInt16 CPhysicalFile::GetOrgFileDataForkRefNum() { return mOrgFile != nullptr ? mOrgFile->GetDataForkRefNum() : -1; }

SInt16 CPhysicalFile::SetOrgFileMarker(SInt64 inOffset, EStreamFrom inFrom) {
  if (mOrgFile == nullptr) return kNilResult;
  return mOrgFile->SetMarker(inOffset, inFrom);
}

SInt64 CPhysicalFile::GetOrgFileMarker() { return mOrgFile != nullptr ? mOrgFile->GetMarker() : 0; }

SInt16 CPhysicalFile::OpenOrgFileResourceFork(SInt16 inPermission) {
  if (mOrgFile == nullptr) return kResultMissingObject;
  return mOrgFile->OpenResourceFork(inPermission);
}

SInt16 CPhysicalFile::CloseOrgFileResourceFork() {
  if (mOrgFile == nullptr) return kResultMissingObject;
  return mOrgFile->CloseResourceFork();
}

SInt16 CPhysicalFile::GetOrgFileResourceForkRefNum() {
  return mOrgFile != nullptr ? mOrgFile->GetResourceForkRefNum() : -1;
}

SInt64 CPhysicalFile::GetLength() { return mOrgFile != nullptr ? mOrgFile->GetLength() : 0; }

SInt16 CPhysicalFile::GetFileDataPrivileges() { return mOrgFile != nullptr ? mOrgFile->GetDataPrivileges() : -1; }

SInt16 CPhysicalFile::GetFileResourcePrivileges() {
  return mOrgFile != nullptr ? mOrgFile->GetResourcePrivileges() : -1;
}

// Serves as the base of buffer transfers, whose markers count from the first sample. Without a
// header it is 0, which makes such markers count from the start of the fork.
UInt32 CPhysicalFile::GetOrgFileSoundStartMarker() { return mHeader != nullptr ? mHeader->GetSoundStartMarker() : 0; }

OSType CPhysicalFile::GetAudioFileType() {
  // A file opened as headerless samples is handled as such, whatever its name says.
  if (mRaw || mOrgFile == nullptr) return mFileType;
  FSRef ref;
  // When the specifier cannot be had, the type found earlier stays in force, which on a reopened
  // file is that of the previous preparation, since Dispose keeps it.
  if (mOrgFile->GetSpecifier(&ref) != noErr) return mFileType;
  // If the factory leaves this value alone, '****' matches no known format and the file is handled
  // as raw samples.
  UInt32 type = '****';
  CAudioFileFactory::GetAudioFileType(&ref, &type);
  mFileType = type;
  return mFileType;
}

// ---------------------------------------------------------------------------------------------------
// Parameters

CAudioFilePrms* CPhysicalFile::GetAudioFilePrms() {
  if (mPrms == nullptr) return nullptr;
  // The caller gets a copy, so changing it does not alter the file until it comes back through
  // SetAudioFilePrms. Null can also mean that the allocation failed.
  return new (std::nothrow) CAudioFilePrms(*mPrms);
}

SInt16 CPhysicalFile::SetAudioFilePrms(CAudioFilePrms* inPrms) {
  if (inPrms == nullptr || mPrms == nullptr) return kNilResult;
  // The contents are copied into the existing object instead of exchanging the pointer, because
  // Initialize gave this very object to the header and the coder. A caller passing mPrms itself
  // needs no copy.
  if (inPrms != mPrms) *mPrms = *inPrms;
  if (mHeader != nullptr) {
    const SInt16 err = mHeader->InitializeAudioFilePrms(nullptr);
    if (err != noErr) return err;
  }
  if (mSampleData != nullptr) {
    // The coder is set up again because the new parameters may change the sample size or byte
    // order it converts with.
    const SInt16 err = mSampleData->Initialize(mPrms);
    if (err != noErr) return err;
  }
  // A header of another layout than the one written here would be written over the first samples: such
  // a file takes the parameters when it is saved.
  const bool imageAtStart = mFileType == 'AIFF' || mFileType == 'WAVE';
  // The layout matters only for AIFF and WAVE; other types go on to the save whenever the disk
  // file may be written. An AIFF file with a compatible header is written at once, one with
  // another layout is only marked dirty.
  if (!MayWriteDiskFile() || (imageAtStart && mHeader != nullptr && !mHeader->IsOrgAudioFileHeaderCompatible())) {
    // The success returned here means accepted, not written. The dirty flag is the only trace that
    // the disk file still holds the old parameters.
    mPrmsDirty = 1;
    return noErr;
  }
  return SaveAudioFileHeader();
}

// These getters fall back to 0 and leave a trace before Prepare, so a 0 cannot be told from a real
// value by the result alone. The sample data offset is the exception: it comes from the header and
// traces nothing.
UInt16 CPhysicalFile::GetNumOfBitsPerSample() { return HasPrms() ? mPrms->GetBitPerSample() : 0; }
UInt32 CPhysicalFile::GetNumOfBytesPerSample() { return HasPrms() ? mPrms->GetNumOfBytesPerSample() : 0; }
SInt32 CPhysicalFile::GetByteOrder() { return HasPrms() ? mPrms->GetByteOrder() : 0; }
UInt16 CPhysicalFile::GetNumOfChannels() { return HasPrms() ? mPrms->GetNumOfChannels() : 0; }
UInt32 CPhysicalFile::GetNumOfFrames() { return HasPrms() ? mPrms->GetNumOfFrames() : 0; }
UInt32 CPhysicalFile::GetSampleDataFileOffset() { return GetOrgFileSoundStartMarker(); }
float CPhysicalFile::GetSamplingFreq() { return HasPrms() ? mPrms->GetSamplingFreq() : 0.0f; }
Boolean CPhysicalFile::GetAre32BitsFloats() { return HasPrms() ? mPrms->GetAre32BitsFloats() != 0 : false; }
float CPhysicalFile::GetBPMTempo() { return HasPrms() ? mPrms->GetBPM() : 0.0f; }

void CPhysicalFile::SetSamplingFreq(float inRate) {
  if (HasPrms()) mPrms->SetSamplingFreq(inRate);
}

SInt16 CPhysicalFile::SetBPMTempo(float inTempo) {
  if (!HasPrms()) return kObjectIsNotInitializedErr;
  mPrms->SetBPM(inTempo);
  return noErr;
}

SInt16 CPhysicalFile::GetAudioLoop(CAudioLoop* outLoop) {
  // Checked before the argument, so before Prepare even a null loop answers
  // kObjectIsNotInitializedErr.
  if (!HasPrms()) return kObjectIsNotInitializedErr;
  if (outLoop == nullptr) return kNilResult;
  mPrms->GetAudioLoop(outLoop);
  return noErr;
}

SInt16 CPhysicalFile::SetAudioLoop(CAudioLoop* inLoop) {
  if (!HasPrms()) return kObjectIsNotInitializedErr;
  if (inLoop == nullptr) return kNilResult;
  mPrms->SetAudioLoop(inLoop);
  // Only the copy in memory has changed so far; the flag is what makes IsDirty report it until a
  // header save succeeds.
  mPrmsDirty = 1;
  return noErr;
}

UInt64 CPhysicalFile::Frames2Bytes(UInt32 inFrames) {
  if (mPrms == nullptr) return 0;
  // Widening the first factor makes the whole product 64 bits wide. For instance, 2,000,000,000
  // frames of 3 bytes in 2 channels give 12,000,000,000 bytes, which 32 bits could not hold.
  return UInt64(inFrames) * mPrms->GetNumOfBytesPerSample() * mPrms->GetNumOfChannels();
}

UInt32 CPhysicalFile::Bytes2Frames(UInt64 inBytes) {
  if (mPrms == nullptr) return 0;
  const UInt64 frameSize = UInt64(mPrms->GetNumOfBytesPerSample()) * mPrms->GetNumOfChannels();
  // Parameters without a sample size or channel count would otherwise cause a division by zero.
  if (frameSize == 0) return 0;
  // An incomplete frame at the end is dropped: 10 bytes at 4 bytes a frame give 2 frames. The
  // limit is applied before narrowing, so a huge count stays at the maximum instead of wrapping to
  // a small one.
  return UInt32(std::min<UInt64>(inBytes / frameSize, 0xFFFFFFFFu));
}

// ---------------------------------------------------------------------------------------------------
// Header and chunks

SInt16 CPhysicalFile::LoadAudioFileHeader() {
  if (mHeader == nullptr) return kNilResult;
  SInt16 err = noErr;
  {
    // The inner braces limit the window to Load; it closes when Load returns or throws, before
    // anything else happens with the header.
    CAudioFileHeader::ReadWindowScope window(*mHeader);
    err = mHeader->Load();
  }
  // Memory and disk agree after a successful load. After a failed one the flag keeps its value, so
  // changes still waiting are not reported as stored.
  if (err == noErr) mPrmsDirty = 0;
  return err;
}

SInt16 CPhysicalFile::SaveAudioFileHeader() {
  if (mHeader == nullptr) return kNilResult;
  // The one gate for header writes from this class; SetAudioFilePrms tests the same condition
  // beforehand so that it can postpone the write instead of failing.
  if (!MayWriteDiskFile()) return kResultNotImplemented;
  SInt16 err = mHeader->Save();
  if (err == noErr) mPrmsDirty = 0;
  return err;
}

SInt16 CPhysicalFile::SaveAppChunk(CAppSpecificChunk* inChunk) {
  if (mHeader == nullptr) return kNilResult;
  // The cast gives both branches the same type, SInt16, which the enum constant alone would not
  // have.
  return MayWriteDiskFile() ? mHeader->SaveAppChunk(inChunk) : SInt16(kResultNotImplemented);
}

CAppSpecificChunk* CPhysicalFile::LoadAppChunk() { return mHeader != nullptr ? mHeader->LoadAppChunk() : nullptr; }

SInt16 CPhysicalFile::SaveAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  // A missing header counts as success here and in LoadAdaptecCDInfo, unlike SaveAppChunk, which
  // answers kNilResult.
  if (mHeader == nullptr) return noErr;
  return MayWriteDiskFile() ? mHeader->SaveAdaptecCDInfo(inChunk) : SInt16(kResultNotImplemented);
}

SInt16 CPhysicalFile::LoadAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  return mHeader != nullptr ? mHeader->LoadAdaptecCDInfo(inChunk) : SInt16(noErr);
}

// ---------------------------------------------------------------------------------------------------
// Transfers

SInt16 CPhysicalFile::ReadASync(CFileBuffer* ioBuffer) { return IOFunc(ioBuffer, kIOReadASync); }
SInt16 CPhysicalFile::ReadSync(CFileBuffer* ioBuffer) { return IOFunc(ioBuffer, kIOReadSync); }
SInt16 CPhysicalFile::WriteOrigASync(CFileBuffer* ioBuffer) { return IOFunc(ioBuffer, kIOWriteASync); }
SInt16 CPhysicalFile::WriteOrigSync(CFileBuffer* ioBuffer) { return IOFunc(ioBuffer, kIOWriteSync); }

SInt16 CPhysicalFile::ReadOrigSync(void* outData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) {
  // Any negative position means the current marker. The marker must be set before IOSyncFunc,
  // which receives no position of its own.
  if (inPosition >= 0) {
    SInt16 err = SetOrgFileMarker(inPosition, streamFrom_Start);
    if (err != noErr) {
      // The transfer is never reached on this path, so the count is cleared here to keep a stale
      // value from passing for bytes read.
      if (outActual != nullptr) *outActual = 0;
      return err;
    }
  }
  return IOSyncFunc(outData, inCount, outActual, kIOReadSync);
}

SInt16 CPhysicalFile::WriteOrigSync(const void* inData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) {
  if (inPosition >= 0) {
    SInt16 err = SetOrgFileMarker(inPosition, streamFrom_Start);
    if (err != noErr) {
      if (outActual != nullptr) *outActual = 0;
      return err;
    }
  }
  // The shared signature of IOSyncFunc takes a writable pointer for both directions; constness is
  // dropped only to pass through it, with an operation that takes data from the memory.
  return IOSyncFunc(const_cast<void*>(inData), inCount, outActual, kIOWriteSync);
}

// Answered here for files without an edit file. A subclass that has one must override all five, as
// each overload stands alone.
SInt16 CPhysicalFile::ReadEditSync(const void*, UInt32, UInt32*, SInt64) { return kResultNotImplemented; }
SInt16 CPhysicalFile::ReadEditSync(CFileBuffer*) { return kResultNotImplemented; }
SInt16 CPhysicalFile::WriteEditSync(const void*, UInt32, UInt32*, SInt64) { return kResultNotImplemented; }
SInt16 CPhysicalFile::WriteEditSync(CFileBuffer*) { return kResultNotImplemented; }
SInt16 CPhysicalFile::WriteEditASync(CFileBuffer*) { return kResultNotImplemented; }

SInt16 CPhysicalFile::TransferOrigFile(CFileBuffer* ioBuffer, UInt16 inOperation) {
  if (ioBuffer == nullptr) return kNilResult;
  // Codes above 3 are ignored with success, and this test comes before the one for a missing file
  // access object, so they answer 0 even on a closed file.
  if (inOperation > kIOWriteSync) return noErr;
  if (mFileAccess == nullptr) return kNilResult;
  // A buffer still in flight is not described again: its block may be in the Files layer's queue.
  if (ioBuffer->IsInFlight()) return Result(err_AssertFailed);
  const bool async = inOperation == kIOReadASync || inOperation == kIOWriteASync;
  const bool write = inOperation == kIOWriteASync || inOperation == kIOWriteSync;
  CFileAccessImpPrms* prms = ioBuffer->GetFileAccessImpPrms();
  // A synchronous transfer gets no completion routine; its outcome is copied into the buffer at
  // the end of this method instead.
  IOCompletionUPP completion = async ? (write ? mWriteCompletion : mReadCompletion) : nullptr;
  SInt16 err = prms->FillSingleFileAccessPrms(ioBuffer, GetOrgFileDataForkRefNum(), GetOrgFileSoundStartMarker(),
                                              completion);
  if (err != noErr) return err;
  if (async) {
    // The in-flight marks have to be set before the request is queued. The worker may finish
    // before the queueing call returns, and marks set afterwards would overwrite the final
    // outcome, leaving the buffer in flight for good.
    ioBuffer->SetioActCount(0);
    ioBuffer->SetioResult(1);
    err = write ? mFileAccess->WriteASync(prms) : mFileAccess->ReadASync(prms);
    // A refused request never reaches the completion routine: the buffer takes the refusal at once.
    if (err != noErr) ioBuffer->SetioResult(err);
    return err;
  }
  err = write ? mFileAccess->WriteSync(prms) : mFileAccess->ReadSync(prms);
  // Count before result, the same order the completion routine keeps, so that a reader of the
  // buffer meets one rule for both kinds of transfer.
  ioBuffer->SetioActCount(prms->GetPBioActCount());
  ioBuffer->SetioResult(prms->GetPBioResult());
  return err;
}

SInt16 CPhysicalFile::TransferOrigFileSync(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) {
  if (outActual == nullptr) return kNilResult;
  *outActual = 0;
  // The asynchronous codes are refused because this form waits for its outcome and uses a
  // parameter block that lives only on the stack.
  if (inOperation != kIOReadSync && inOperation != kIOWriteSync) return kOpCodeNotSupportedErr;
  if (mFileAccess == nullptr) return kNilResult;
  const SInt64 position = GetOrgFileMarker();
  // The block takes the position as 32 bits. Offset 4294967295 is still accepted, while 4294967296
  // would narrow to 0 and hit the start of the file, so it answers posErr.
  if (position < 0 || position > SInt64(0xFFFFFFFFu)) return posErr;
  CFileAccessImpPrms prms;
  prms.FillSingleFileAccessPrms(static_cast<char*>(ioData), inCount, UInt32(position), GetOrgFileDataForkRefNum());
  const SInt16 err = inOperation == kIOReadSync ? mFileAccess->ReadSync(&prms) : mFileAccess->WriteSync(&prms);
  *outActual = UInt32(prms.GetPBioActCount());
  return err;
}

// Static, since the Files layer calls it with nothing but the block; the buffer is found through
// the record the block belongs to, and no member of the physical file is used.
void CPhysicalFile::PBReadIOCompletion(ParmBlkPtr inBlock) {
  if (inBlock == nullptr) return;
  CFileBuffer* buffer = CFileAccessImpPrms::RecordOf(inBlock)->fileBuffer;
  if (buffer == nullptr) return;
  // The count before the result: whoever sees the final result also sees its count.
  const SInt32 count = inBlock->ioParam.ioActCount;
  const SInt16 result = inBlock->ioParam.ioResult.load(std::memory_order_acquire);
  buffer->SetioActCount(count);
  buffer->SetioResult(result);
}

// ---------------------------------------------------------------------------------------------------
// The in-memory copy of the samples

Boolean CPhysicalFile::HasSampleDataBuffer() const { return mHasSampleBuffer != 0; }

// Sizes the buffer without raising mHasSampleBuffer, so HasSampleDataBuffer keeps its answer.
// InitializeSampleDataBuffer is the one that declares a copy of the samples present.
SInt16 CPhysicalFile::InitializeBuffer(UInt32 inSize) {
  return mSampleBuffer != nullptr ? mSampleBuffer->Initialize(inSize) : SInt16(kResultMissingObject);
}

void* CPhysicalFile::GetBuffer() { return mSampleBuffer != nullptr ? mSampleBuffer->GetBuffer() : nullptr; }

UInt32 CPhysicalFile::GetBufferLength() { return mSampleBuffer != nullptr ? mSampleBuffer->GetBufferLength() : 0; }

SInt16 CPhysicalFile::InitializeSampleDataBuffer(UInt64 inSize) {
  if (mSampleBuffer == nullptr) return kResultMissingObject;
  // Tested before narrowing: 4294967296 bytes would otherwise become a request for 0 bytes and
  // appear to succeed.
  if (inSize > 0xFFFFFFFFu) return memFullErr;
  const SInt16 err = mSampleBuffer->Initialize(UInt32(inSize));
  if (err == noErr) mHasSampleBuffer = 1;
  return err;
}

CBuffer* CPhysicalFile::GetSampleBuffer() { return mSampleBuffer; }

SInt16 CPhysicalFile::GetData(float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                              const char* inData, UInt32 inDataLength, UInt32 inDataOffset, UInt32* outFramesRead,
                              UInt8 inAdd) {
  if (mSampleData == nullptr || outFramesRead == nullptr) return kNilResult;
  // The coder's call yields no result of its own, so noErr says only that the coder and the count
  // pointer were there; how much was converted is read from outFramesRead.
  mSampleData->GetData(ioBuffers, inChannels, inFrames, inBufferOffset, inData, inDataLength, inDataOffset,
                       outFramesRead, inAdd != 0);
  return noErr;
}

SInt16 CPhysicalFile::PutData(float** inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                              char* outData, UInt32 inDataOffset, UInt8 inDither) {
  if (mSampleData == nullptr) return kNilResult;
  mSampleData->PutData(inBuffers, inChannels, inFrames, inBufferOffset, outData, inDataOffset, inDither != 0);
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// The overview

namespace {

// The rebuilding flag raised for the length of a scope: overview requests then answer -2889.
struct RebuildingScope : tph::audiofiles::ChangedForScope<UInt8> {
  explicit RebuildingScope(UInt8& ioFlag) : ChangedForScope(ioFlag, 1) {}
};

}  // namespace

SInt16 CPhysicalFile::InitializeGraphicOverview(CFile* inOverviewFile, UInt8 inExisting) {
  if (mOverview == nullptr || mInnerHandle == nullptr) return kResultMissingObject;
  SInt16 err = noErr;
  {
    RebuildingScope rebuilding(mRebuildingOverview);
    err = mOverview->Initialize(mInnerHandle, inOverviewFile, inExisting);
  }
  // Raised only after the rebuilding flag has been lowered by the end of the inner block; a failed
  // build leaves it as it was.
  if (err == noErr) mHasOverview = 1;
  return err;
}

SInt16 CPhysicalFile::GetOverviews(COverviewBuffer* outOverview, UInt32 inCount) {
  if (!mHasOverview || mOverview == nullptr) return kResultMissingObject;
  if (mRebuildingOverview) return kOverviewIsRebuildingErr;
  return mOverview->GetOverviews(outOverview, inCount);
}

SInt16 CPhysicalFile::RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd) {
  if (mOverview == nullptr) return kNilResult;
  // Without an overview the range is ignored and a complete one is built.
  // InitializeGraphicOverview raises the rebuilding flag itself, so the scope below is needed only
  // for the partial rebuild.
  if (!mHasOverview) {
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    if (factory == nullptr) return kNilResult;
    CFile* file = nullptr;
    const SInt16 err = factory->GetOvrwFile(&file);
    if (err != noErr) return err;
    // The factory keeps the file; the overview takes its own reference.
    return InitializeGraphicOverview(file, 0);
  }
  RebuildingScope rebuilding(mRebuildingOverview);
  return mOverview->RebuildGraphicOverview(inStart, inEnd);
}

SInt16 CPhysicalFile::CutGraphicOverview(UInt32 inStart, UInt32 inEnd) {
  if (!mHasOverview || mOverview == nullptr) return kResultMissingObject;
  // The scope object outlives the call in the return expression and lowers the flag on every way
  // out, even when the overview throws.
  RebuildingScope rebuilding(mRebuildingOverview);
  return mOverview->CutGraphicOverview(inStart, inEnd);
}

SInt16 CPhysicalFile::ReplaceGraphicOverview(UInt32 inStart, UInt32 inEnd, UInt32 inNewLength) {
  if (!mHasOverview || mOverview == nullptr) return kResultMissingObject;
  RebuildingScope rebuilding(mRebuildingOverview);
  return mOverview->ReplaceGraphicOverview(inStart, inEnd, inNewLength);
}

Boolean CPhysicalFile::HasGraphicOverview() const { return mHasOverview != 0; }
Boolean CPhysicalFile::IsRebuildingOverview() const { return mRebuildingOverview != 0; }

// ---------------------------------------------------------------------------------------------------
// State flags and edits

Boolean CPhysicalFile::IsDirty() const { return mPrmsDirty != 0 || mSamplesDirty != 0; }

void CPhysicalFile::SetDirty(UInt8 inFlag) {
  // Any nonzero argument is stored as 1. Parameters and samples are set together here; the DoSet
  // functions in the class change one without the other.
  mPrmsDirty = inFlag != 0;
  mSamplesDirty = inFlag != 0;
}

// A file that cannot be edited refuses every edit with the same code, so callers need not know
// which kind of physical file they hold.
SInt16 CPhysicalFile::DoCut(const CAudioSelection*) { return kResultNotImplemented; }
SInt16 CPhysicalFile::DoTrim(CAudioSelection*) { return kResultNotImplemented; }
SInt16 CPhysicalFile::DoPaste(UInt32, CPhysicalFile*, UInt8) { return kResultNotImplemented; }
SInt16 CPhysicalFile::DoReplace(CAudioSelection*, CPhysicalFile*, UInt8) { return kResultNotImplemented; }
SInt16 CPhysicalFile::BeginEdit(UInt8, SInt32) { return kResultNotImplemented; }
SInt16 CPhysicalFile::EndEdit(UInt32, UInt32, UInt32, UInt8) { return kResultNotImplemented; }
SInt16 CPhysicalFile::AbortEdit() { return kResultNotImplemented; }
