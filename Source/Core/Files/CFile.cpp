/*
 * Gives a stream its bytes from the data fork of a file, with one FSRef as the starting point for
 * names, paths, renaming and deletion. Transfers need a data fork opened by OpenDataFork or handed
 * over through AdoptDataFork; a reference number of -1 means the fork is closed. Steps that may
 * throw mostly run under Guard, which turns the exception into a 16-bit result, while WritePieces
 * lets its exceptions out to the caller. The first failed write is remembered across a close,
 * until the next open or adoption. The destructor closes both forks and, once MoveOntoOldContents
 * has been called, deletes the file.
 */
#include "Core/Files/CFile.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Files/Aliases.h"
#include "Files/FSRefURL.h"
#include "Files/Resources/Resources.h"
#include "System/Gestalt.h"

namespace {

// A failure thrown inside an operation becomes its 16-bit result (the low 16 bits of the code); the
// note, when given, goes to the debug trace.
template <typename Steps>
SInt16 Guard(const char* inNote, Steps inSteps) {
  // Only LException and bad_alloc are turned into results; an exception of another type passes
  // through to the caller.
  try {
    return inSteps();
  } catch (const LException& e) {
    if (inNote != nullptr) DoErrorDebug(inNote, e.GetErrorCode());
    // The trace above gets the whole code, the caller only its low half. A platform error survives
    // the cut (-43 is 0xFFFFFFD5 and stays -43 as 0xFFD5), but 'nilP', 0x6E696C50, becomes 0x6C50,
    // or 27728. Failures can therefore be positive, and callers must compare with noErr, not test
    // for a negative number.
    return static_cast<SInt16>(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    if (inNote != nullptr) DoErrorDebug(inNote, memFullErr);
    return memFullErr;
  }
}

// Owns one Core Foundation reference for the length of a scope, so that early returns and
// exceptions release it too.
struct CFRelease_ {
  CFTypeRef mRef;
  explicit CFRelease_(CFTypeRef inRef) : mRef(inRef) {}
  ~CFRelease_() {
    // CFRelease must not be given null, and holders here are built before the pointer is tested.
    if (mRef != nullptr) CFRelease(mRef);
  }
  // A copy would release the same reference a second time.
  CFRelease_(const CFRelease_&) = delete;
  CFRelease_& operator=(const CFRelease_&) = delete;
};

// The UTF-16 name of a string; false when it does not fit a file name.
bool ToUniName(CFStringRef inName, HFSUniStr255* outName) {
  CFIndex length = CFStringGetLength(inName);
  // The length counts UTF-16 units, not visible characters: a character outside the basic plane
  // takes two of the 255 places. Without this test CFStringGetCharacters would write past the
  // fixed array.
  if (length <= 0 || length > 255) return false;
  outName->length = static_cast<UInt16>(length);
  CFStringGetCharacters(inName, CFRangeMake(0, length), outName->unicode);
  return true;
}

// Text into a Str255 in the program encoding, cut at a character boundary.
void ToStr255(CFStringRef inText, unsigned char* outText) {
  CFIndex used = 0;
  // The text starts at outText + 1 because byte 0 is the length, so the buffer must hold 256
  // bytes. With a loss byte of 0 nothing is substituted: conversion stops at the first character
  // MacRoman lacks, and only the bytes before it count.
  CFStringGetBytes(inText, CFRangeMake(0, CFStringGetLength(inText)), kCFStringEncodingMacRoman, 0, false,
                   outText + 1, 255, &used);
  outText[0] = static_cast<unsigned char>(used);
}

// A failed Gestalt call counts as "no", which sends the caller down the plain byte-copy branch.
bool PathsConvertThroughCF() {
  SInt32 attributes = 0;
  return Gestalt(gestaltFSAttr, &attributes) == noErr && (attributes & (1 << gestaltFSPathConversionBit)) != 0;
}

// Paths kept in the program's own files are read and written up to PATH_MAX.
constexpr UInt32 kStoredPathMax = PATH_MAX;

}  // namespace

CFile::CFile(const FSSpec& inSpec) {
  // The reference is cleared first so that its bytes are defined whatever the conversion does; a
  // constructor has no result, so a failed conversion is not reported here.
  std::memset(&mFileRef, 0, sizeof mFileRef);
  FSpMakeFSRef(&inSpec, &mFileRef);
}

// A null reference is accepted and leaves a zeroed one, for a stream that gets its file later, for
// instance from LoadFSRefFromStream.
CFile::CFile(const FSRef* inRef) {
  if (inRef != nullptr)
    mFileRef = *inRef;
  else
    std::memset(&mFileRef, 0, sizeof mFileRef);
}

CFile::~CFile() {
  // Both forks are closed before the deletion below. Virtual calls made in a destructor reach
  // CFile's own versions, so closing work added by a subclass must run in the subclass's
  // destructor.
  CloseDataFork();
  CloseResourceFork();
  if (mDeleteWhenGone) {
    const OSErr err = FSDeleteObject(&mFileRef);  // a temporary file's own destructor may have done it
    if (err != noErr && err != fnfErr) DoErrorDebug("CFile: the old contents of a saved file could not be deleted", err);
  }
}

void CFile::MoveOntoOldContents(const FSRef* inOldContents) {
  if (inOldContents == nullptr) return;
  // The forks go first because their reference numbers belong to the file named until now; left
  // open, transfers would go on using that file under the new reference.
  CloseDataFork();
  CloseResourceFork();
  mFileRef = *inOldContents;
  // Nothing in this class clears the mark again, so from here on the file named by mFileRef is
  // deleted with the stream.
  mDeleteWhenGone = true;
}

// ---------------------------------------------------------------------------------------------------
// Stream transfers

SInt16 CFile::SetMarker(SInt64 inOffset, UInt16 inMode) {
  // The platform wants a signed offset from the end, callers give a distance back from it: 10 with
  // streamFrom_End becomes -10, ten bytes before the end. Other modes pass through unchanged,
  // since the mode number itself goes straight to the platform.
  SInt64 offset = inMode == streamFrom_End ? -inOffset : inOffset;
  return FSSetForkPosition(mDataForkRefNum, inMode, offset);
}

SInt64 CFile::GetMarker() const {
  SInt64 position = 0;
  if (FSGetForkPosition(mDataForkRefNum, &position) != noErr) return 0;
  return position;
}

SInt64 CFile::GetLength() const {
  SInt64 size = 0;
  if (FSGetForkSize(mDataForkRefNum, &size) != noErr) return 0;
  return size;
}

SInt16 CFile::PutBytes(const void* inBuffer, SInt32& ioCount) {
  // A negative count would turn into a huge unsigned one in the cast below.
  if (ioCount < 0) {
    ioCount = 0;
    return paramErr;
  }
  ByteCount actual = 0;
  OSErr err = FSWriteFork(mDataForkRefNum, fsAtMark, 0, static_cast<ByteCount>(ioCount), inBuffer, &actual);
  // The count is updated on failure too, so the caller learns how much of a broken write was done.
  ioCount = static_cast<SInt32>(actual);
  // Only the first error is kept; a later one does not hide the cause. GetWriteError hands it to a
  // subclass that must judge the whole save.
  if (err != noErr && mWriteError == noErr) mWriteError = err;
  return err;
}

// Unlike PutBytes, this throws on failure and has no count to give back. The pieces are checked
// before the write, so a bad one stops the call with nothing written.
void CFile::WritePieces(const Piece* inPieces, size_t inCount) {
  if (inCount == 0) return;
  ThrowIfNil_(inPieces);
  std::vector<FSWritePiece> pieces(inCount);
  UInt64 total = 0;
  for (size_t i = 0; i < inCount; ++i) {
    if (inPieces[i].count < 0) Throw_(paramErr);
    // A null pointer is accepted for an empty piece only.
    if (inPieces[i].count > 0) ThrowIfNil_(inPieces[i].bytes);
    pieces[i] = {inPieces[i].bytes, static_cast<ByteCount>(inPieces[i].count)};
    // The sum is kept in 64 bits so that it cannot wrap before the limit test: two pieces of
    // 2,147,483,647 bytes still pass, while a third pushes the total over UINT32_MAX and throws
    // paramErr.
    total += static_cast<UInt64>(inPieces[i].count);
  }
  if (total > UINT32_MAX || inCount > UINT32_MAX) Throw_(paramErr);
  ByteCount actual = 0;
  const OSErr err = FSWriteForkGathered(mDataForkRefNum, fsAtMark, 0, pieces.data(), static_cast<ItemCount>(inCount), &actual);
  // The error is recorded before the throw, so a caller that swallows the exception still finds it
  // through GetWriteError.
  if (err != noErr && mWriteError == noErr) mWriteError = err;
  ThrowIfOSErr_(err);
  // A short write without an error code is a failure as well.
  if (actual != total) Throw_(kStreamWriteError);
}

SInt16 CFile::GetBytes(void* outBuffer, SInt32& ioCount) {
  if (ioCount < 0) {
    ioCount = 0;
    return paramErr;
  }
  ByteCount actual = 0;
  OSErr err = FSReadFork(mDataForkRefNum, fsAtMark, 0, static_cast<ByteCount>(ioCount), outBuffer, &actual);
  // Set whatever the result, because a read that meets the end returns an error along with valid
  // bytes.
  ioCount = static_cast<SInt32>(actual);
  return err;
}

SInt16 CFile::GetBytesAt(SInt64 inOffset, void* outBuffer, SInt32& ioCount) {
  if (ioCount < 0) {
    ioCount = 0;
    return paramErr;
  }
  ByteCount actual = 0;
  // The position is counted from the start of the fork, so the read does not depend on where the
  // marker stands.
  OSErr err = FSReadFork(mDataForkRefNum, fsFromStart | pleaseCacheMask, inOffset, static_cast<ByteCount>(ioCount),
                         outBuffer, &actual);
  ioCount = static_cast<SInt32>(actual);
  return err;
}

SInt16 CFile::SetLength(SInt64 inLength, UInt16 inMode) {
  // As in SetMarker, a length from the end is a distance back: 100 with streamFrom_End on a fork
  // of 1000 bytes leaves 900.
  SInt64 offset = inMode == streamFrom_End ? -inLength : inLength;
  OSErr err = FSSetForkSize(mDataForkRefNum, inMode, offset);
  if (err != noErr) return err;
  // The base class is given the size read back from the fork rather than inLength, which may be
  // relative to the end or the marker.
  CXStream::SetLength(GetLength());
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// Identity, names and paths

SInt16 CFile::GetSpecifier(FSRef* outRef) {
  return Guard(" ERROR: CFile::GetSpecifier FAILED", [&]() -> SInt16 {
    ThrowIfNil_(outRef);
    *outRef = mFileRef;
    return noErr;
  });
}

SInt16 CFile::GetSpecifier(FSSpec& outSpec) {
  return Guard(" ERROR: CFile::GetSpecifier FAILED", [&]() -> SInt16 {
    ThrowIfOSErr_(FSGetCatalogInfo(&mFileRef, kFSCatInfoNone, nullptr, nullptr, &outSpec, nullptr));
    return noErr;
  });
}

Boolean CFile::ExistsOnDisk() {
  FSCatalogInfo info;
  // No catalog fields are asked for; only the success of the lookup matters, and an error of
  // whatever kind counts as absent.
  return FSGetCatalogInfo(&mFileRef, kFSCatInfoNone, &info, nullptr, nullptr, nullptr) == noErr;
}

SInt16 CFile::GetVRefNum() {
  FSCatalogInfo info;
  // 0 stands for failure here, so the error code itself is lost.
  if (FSGetCatalogInfo(&mFileRef, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) != noErr) return 0;
  return info.volume;
}

SInt16 CFile::ResolveFileAlias() {
  Boolean isFolder = false, wasAliased = false;
  // The reference is replaced in place, following chains of aliases to the last target. Forks
  // already open are not touched.
  return FSResolveAliasFile(&mFileRef, true, &isFolder, &wasAliased);
}

SInt16 CFile::GetFileName(unsigned char* outName) {
  if (outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  outName[0] = 0;
  CFStringRef name = GetFileName();
  if (name == nullptr) return fnfErr;
  ToStr255(name, outName);
  // The other GetFileName hands over a string it created, so it is released here.
  CFRelease(name);
  return noErr;
}

// The caller owns the string returned and must release it.
CFStringRef CFile::GetFileName() {
  HFSUniStr255 name;
  if (FSGetCatalogInfo(&mFileRef, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) != noErr) return nullptr;
  return CFStringCreateWithCharacters(kCFAllocatorDefault, name.unicode, name.length);
}

SInt16 CFile::GetFullPathName(unsigned char* outPath) {
  if (outPath == nullptr) return static_cast<SInt16>(err_NilPointer);
  outPath[0] = 0;
  UInt8 path[255];
  // The path and its terminator must fit 255 bytes; a longer path comes back as an error, with
  // outPath left empty.
  OSErr err = FSRefMakePath(&mFileRef, path, sizeof path);
  if (err != noErr) return err;
  if (PathsConvertThroughCF()) {
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char*>(path),
                                                 kCFStringEncodingUTF8);
    // Bytes that are not valid UTF-8 give null, so they are read a second time as MacRoman, in
    // which each byte is a character.
    if (text == nullptr) text = CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char*>(path),
                                                          kCFStringEncodingMacRoman);
    if (text == nullptr) return paramErr;
    // 256 is the whole buffer with its length byte, which leaves 255 for text. When neither
    // encoding can hold the path the result is empty, yet the method still answers noErr.
    if (!CFStringGetPascalString(text, outPath, 256, GetApplicationTextEncoding()) &&
        !CFStringGetPascalString(text, outPath, 256, kCFStringEncodingMacRoman))
      outPath[0] = 0;
    CFRelease(text);
  } else {
    size_t length = std::strlen(reinterpret_cast<const char*>(path));
    if (length > 255) length = 255;
    outPath[0] = static_cast<unsigned char>(length);
    std::memcpy(outPath + 1, path, length);
  }
  return noErr;
}

// The caller must release the string. Bytes that are not UTF-8 give null here, without the second
// attempt the Str255 version makes.
CFStringRef CFile::GetFullPathName() {
  UInt8 path[255];
  if (FSRefMakePath(&mFileRef, path, sizeof path) != noErr) return nullptr;
  return CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char*>(path), kCFStringEncodingUTF8);
}

// ---------------------------------------------------------------------------------------------------
// Forks

SInt16 CFile::GetDataForkRefNum() const { return mDataForkRefNum; }
SInt16 CFile::GetDataPrivileges() const { return mDataForkPerm; }
SInt16 CFile::GetResourceForkRefNum() const { return mResourceForkRefNum; }
SInt16 CFile::GetResourcePrivileges() const { return mResourceForkPerm; }
Boolean CFile::IsFileOpen() const { return mDataForkRefNum != -1; }

SInt16 CFile::OpenDataFork(SInt16 inPermission) {
  return Guard(" ERROR: CFile::OpenDataFork FAILED", [&]() -> SInt16 {
    ThrowIfNot_(mDataForkRefNum == -1, err_AssertFailed);
    HFSUniStr255 forkName;
    ThrowIfOSErr_(FSGetDataForkName(&forkName));
    // The number goes into a local first, so a failed open leaves the members saying "closed".
    SInt16 refNum = -1;
    ThrowIfOSErr_(FSOpenFork(&mFileRef, forkName.length, forkName.unicode, static_cast<SInt8>(inPermission), &refNum));
    mDataForkRefNum = refNum;
    mDataForkPerm = inPermission;
    // Errors from an earlier opening must not count against this one.
    mWriteError = noErr;
    return noErr;
  });
}

SInt16 CFile::OpenResourceFork(SInt16 inPermission) { return OpenResourceForkOf(&mFileRef, inPermission); }

SInt16 CFile::OpenResourceForkOf(const FSRef* inRef, SInt16 inPermission) {
  return Guard(" ERROR: CFile::OpenResourceFork FAILED", [&]() -> SInt16 {
    ThrowIfNot_(mResourceForkRefNum == -1, err_AssertFailed);
    SInt16 refNum = FSOpenResFile(inRef, static_cast<SInt8>(inPermission));
    if (refNum == -1) {
      // ResError can be clear even though no file was opened. Without a substitute code
      // ThrowIfOSErr_ would let noErr pass, and -1 would be stored and reported as success.
      OSErr err = ResError();
      ThrowIfOSErr_(err != noErr ? err : OSErr(resFNotFound));
    }
    mResourceForkRefNum = refNum;
    mResourceForkPerm = inPermission;
    return noErr;
  });
}

// The fork held until now is not closed here, so a caller that has one open must close it first.
// From here on CloseDataFork, and so the destructor, closes the adopted fork.
void CFile::AdoptDataFork(SInt16 inRefNum, SInt16 inPermission) {
  mDataForkRefNum = inRefNum;
  mDataForkPerm = inPermission;
  mWriteError = noErr;
}

SInt16 CFile::CloseDataFork() {
  if (mDataForkRefNum == -1) return noErr;
  OSErr err = FSCloseFork(mDataForkRefNum);
  // The number is dropped even when the close fails, so it is never closed twice. mWriteError
  // stays, so a save can still be judged after closing.
  mDataForkRefNum = -1;
  mDataForkPerm = -1;
  return err;
}

SInt16 CFile::CloseResourceFork() {
  if (mResourceForkRefNum == -1) return noErr;
  CloseResFile(mResourceForkRefNum);
  // ResError reports on the latest Resource Manager call, so it must be read before another one is
  // made.
  OSErr err = ResError();
  mResourceForkRefNum = -1;
  mResourceForkPerm = -1;
  return err;
}

SInt16 CFile::FlushDataFork() {
  if (mDataForkRefNum == -1) return noErr;
  return FSFlushFork(mDataForkRefNum);
}

SInt16 CFile::FlushResourceFork() {
  if (mResourceForkRefNum == -1) return noErr;
  UpdateResFile(mResourceForkRefNum);
  return ResError();
}

SInt16 CFile::FlushForks() {
  SInt16 err = FlushDataFork();
  // A failed data flush skips the resource fork, and its code is the one returned. Closed forks
  // count as flushed.
  if (err == noErr) err = FlushResourceFork();
  return err;
}

// ---------------------------------------------------------------------------------------------------
// Renaming

SInt16 CFile::Rename(HFSUniStr255* inName) {
  return Guard(" ERROR: CFile::Rename FAILED", [&]() -> SInt16 {
    ThrowIfNil_(inName);
    FSRef renamed;
    ThrowIfOSErr_(FSRenameUnicode(&mFileRef, inName->length, inName->unicode, kTextEncodingUnknown, &renamed));
    // The reference obtained before the rename may no longer find the file, so the one handed back
    // takes its place.
    mFileRef = renamed;
    return noErr;
  });
}

SInt16 CFile::Rename(unsigned char* inName) {
  return Guard(" ERROR: CFile::Rename FAILED", [&]() -> SInt16 {
    ThrowIfNil_(inName);
    CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, inName, kCFStringEncodingMacRoman);
    ThrowIfNil_(text);
    // From here the string is released on success and on each throw below.
    CFRelease_ holder(text);
    HFSUniStr255 name;
    ThrowIfNot_(ToUniName(text, &name), bdNamErr);
    SInt16 err = Rename(&name);
    // The inner call has already turned its failure into a code; throwing it again makes this
    // Guard return the same code, at the price of a second trace entry.
    if (err != noErr) throw LException(err);
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Creation

SInt16 CFile::CreateFileUsingCFURL(FSRef* outRef, CFURLRef inURL, UInt32 inWhichInfo, const FSCatalogInfo* inInfo,
                                   bool inWithResourceFork) {
  return Guard(nullptr, [&]() -> SInt16 {
    ThrowIfNil_(inURL);
    CFURLRef parentURL = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, inURL);
    // The holder comes before the null test, so that the returns below release the parent URL as
    // well.
    CFRelease_ parentHolder(parentURL);
    FSRef parent;
    if (parentURL == nullptr || !CFURLGetFSRef(parentURL, &parent)) return kCannotMakeFileFromURL;
    CFStringRef name = CFURLCopyLastPathComponent(inURL);
    CFRelease_ nameHolder(name);
    if (name == nullptr || CFStringGetLength(name) == 0) return kCannotMakeFileFromURL;
    HFSUniStr255 uniName;
    if (!ToUniName(name, &uniName)) return bdNamErr;
    // Without catalog information the selector is forced to none; otherwise it would name fields
    // that have no source.
    UInt32 which = inInfo != nullptr ? inWhichInfo : kFSCatInfoNone;
    if (inWithResourceFork) {
      HFSUniStr255 forkName;
      FSGetResourceForkName(&forkName);
      return FSCreateResourceFile(&parent, uniName.length, uniName.unicode, which, inInfo, forkName.length,
                                  forkName.unicode, outRef, nullptr);
    }
    return FSCreateFileUnicode(&parent, uniName.length, uniName.unicode, which, inInfo, outRef, nullptr);
  });
}

FSCatalogInfo CFile::FinderCatalogInfo(UInt32 inFileType, UInt32 inCreator) {
  FSCatalogInfo info;
  std::memset(&info, 0, sizeof info);
  FileInfo finder{};
  finder.fileType = inFileType;
  finder.fileCreator = inCreator;
  // finderInfo is a raw byte array in the catalog record, so the typed structure is copied in as
  // bytes. The rest of the record stays zero, and kFSCatInfoFinderInfo must be the selector used
  // with it.
  std::memcpy(info.finderInfo, &finder, sizeof finder);
  return info;
}

SInt16 CFile::CreateFileUsingCFURL(FSRef* outRef, CFURLRef inURL, UInt32 inFileType, UInt32 inCreator,
                                   bool inWithResourceFork) {
  const FSCatalogInfo info = FinderCatalogInfo(inFileType, inCreator);
  return CreateFileUsingCFURL(outRef, inURL, kFSCatInfoFinderInfo, &info, inWithResourceFork);
}

// The creator comes before the type here, the reverse of CreateFileUsingCFURL and
// FinderCatalogInfo. Both are UInt32, so the compiler does not notice a swap.
SInt16 CFile::CreateNewDataFile(const FSSpec* inSpec, UInt32 inCreator, UInt32 inFileType, SInt16 inScript) {
  return Guard(" ERROR: CFile::CreateNewFile FAILED", [&]() -> SInt16 {
    ThrowIfNil_(inSpec);
    ThrowIfOSErr_(FSpCreate(inSpec, inCreator, inFileType, inScript));
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// File references in streams

SInt16 CFile::SaveFSRefToStream(CXStream* inStream, FSRef* inRef) {
  return Guard(nullptr, [&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(inRef);
    // The alias is resolved on a copy, leaving the caller's reference as it was.
    FSRef resolved = *inRef;
    Boolean isFolder = false, wasAliased = false;
    ThrowIfOSErr_(FSResolveAliasFile(&resolved, true, &isFolder, &wasAliased));
    std::vector<UInt8> path(kStoredPathMax);
    ThrowIfOSErr_(FSRefMakePath(&resolved, path.data(), kStoredPathMax));
    // Writing is the last step: if the alias or the path fails, nothing has gone into the stream.
    inStream->WriteCString(reinterpret_cast<const char*>(path.data()));
    return noErr;
  });
}

SInt16 CFile::SaveFSRefToStream(CXStream* inStream) { return SaveFSRefToStream(inStream, &mFileRef); }

SInt16 CFile::LoadFSRefFromStream(CXStream* inStream, FSRef* outRef) {
  return Guard(nullptr, [&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(outRef);
    std::vector<char> path(kStoredPathMax);
    inStream->ReadCString(path.data(), kStoredPathMax);
    // the paths this program stores are absolute; anything else is not taken from the cwd
    if (path[0] != '/') return fnfErr;
    // The result is built in a local and copied out only after the last check, which is what keeps
    // outRef untouched on failure.
    FSRef ref;
    ThrowIfOSErr_(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.data()), &ref, nullptr));
    FSCatalogInfo info;
    ThrowIfNot_(FSGetCatalogInfo(&ref, kFSCatInfoNone, &info, nullptr, nullptr, nullptr) == noErr, err_AssertFailed);
    Boolean isFolder = false, wasAliased = false;
    ThrowIfOSErr_(FSResolveAliasFile(&ref, true, &isFolder, &wasAliased));
    *outRef = ref;
    return noErr;
  });
}

// Only the reference changes; a fork that is open keeps its number and its file.
SInt16 CFile::LoadFSRefFromStream(CXStream* inStream) { return LoadFSRefFromStream(inStream, &mFileRef); }
