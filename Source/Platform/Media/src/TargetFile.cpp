/*
 * Resolves an FSSpec or a path to a folder and a name, then saves a file there so that the target
 * changes only at the last step. Create, the writes through the open fork and Commit must run in
 * that order; Discard undoes what was left unfinished and also runs from the destructor. mOpen and
 * mExists record what is still to be closed and deleted, so the steps update them as soon as their
 * effect holds.
 */
#include "Media/src/TargetFile.h"

#include <cstring>

#include "CoreFoundation/CFString.h"

namespace platform::media {

namespace {

// UTF-8 (else Mac OS Roman) to UTF-16 and back, through the CoreFoundation layer.
std::u16string Utf16(const std::string& inText) {
  CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inText.data()),
                                             CFIndex(inText.size()), kCFStringEncodingUTF8, false);
  // A lone 0x8E byte, for instance, is not valid UTF-8, so it is read again as Mac Roman and
  // becomes é.
  if (text == nullptr) {
    text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inText.data()),
                                   CFIndex(inText.size()), kCFStringEncodingMacRoman, false);
  }
  if (text == nullptr) return std::u16string();
  std::u16string out(size_t(CFStringGetLength(text)), u'\0');
  CFStringGetCharacters(text, CFRangeMake(0, CFIndex(out.size())), reinterpret_cast<UniChar*>(out.data()));
  CFRelease(text);
  return out;
}

std::string Utf8(const HFSUniStr255& inName) {
  CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, inName.unicode, inName.length);
  if (text == nullptr) return std::string();
  // Three bytes a UTF-16 unit is the most UTF-8 needs, since a surrogate pair takes four for its
  // two units; 255 units give 766 bytes with the terminator.
  std::string out(size_t(inName.length) * 3 + 1, '\0');
  if (!CFStringGetCString(text, out.data(), CFIndex(out.size()), kCFStringEncodingUTF8)) out.clear();
  CFRelease(text);
  out.resize(std::strlen(out.c_str()));
  return out;
}

const UniChar* Chars(const std::u16string& inText) { return reinterpret_cast<const UniChar*>(inText.data()); }

std::u16string TemporaryName() {
  char name[32];
  platform::files::MakeSaveFileName(name);
  return std::u16string(name, name + std::strlen(name));
}

}  // namespace

OSErr NameOfFile(const FSRef& inFile, std::string* outName, std::string* outFolderPath) {
  HFSUniStr255 name{};
  FSRef parent{};
  if (const OSErr err = FSGetCatalogInfo(&inFile, kFSCatInfoNone, nullptr, &name, nullptr, &parent); err != noErr) {
    return err;
  }
  if (outName != nullptr) *outName = Utf8(name);
  if (outFolderPath != nullptr) {
    // A path that cannot be made, or does not fit in these 4096 bytes, comes out empty, and the
    // call still answers noErr.
    UInt8 path[4096];
    *outFolderPath = FSRefMakePath(&parent, path, sizeof path) == noErr ? reinterpret_cast<const char*>(path) : "";
  }
  return noErr;
}

OSErr TargetOfSpec(const FSSpec& inSpec, FSRef* outFolder, std::string* outName) {
  FSRef existing{};
  // An existing file gives its catalog name, which can be longer than the name an FSSpec has room
  // for.
  if (FSpMakeFSRef(&inSpec, &existing) == noErr) {
    HFSUniStr255 name{};
    const OSErr err = FSGetCatalogInfo(&existing, kFSCatInfoNone, nullptr, &name, nullptr, outFolder);
    if (err == noErr) *outName = Utf8(name);
    return err;
  }
  FSSpec folder{};
  const unsigned char empty[1] = {0};
  // An empty name with parID makes a spec for the folder itself; fnfErr then means that the folder
  // is missing, hence the change to dirNFErr below.
  OSErr err = FSMakeFSSpec(inSpec.vRefNum, inSpec.parID, empty, &folder);
  if (err == noErr) err = FSpMakeFSRef(&folder, outFolder);
  if (err != noErr) return err == fnfErr ? OSErr{dirNFErr} : err;
  outName->assign(reinterpret_cast<const char*>(inSpec.name + 1), inSpec.name[0]);
  return outName->empty() ? OSErr{bdNamErr} : OSErr{noErr};
}

OSErr TargetOfPath(const std::string& inPath, FSRef* outFolder, std::string* outName) {
  const size_t slash = inPath.rfind('/');
  // A path without a slash, or with nothing after the last one, names no file. "/a.aif" splits
  // into "/" and "a.aif", "/Music/a.aif" into "/Music" and "a.aif".
  if (slash == std::string::npos || slash + 1 >= inPath.size()) return bdNamErr;
  const std::string folder = slash == 0 ? std::string("/") : inPath.substr(0, slash);
  Boolean isFolder = false;
  const OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), outFolder, &isFolder);
  if (err == fnfErr) return dirNFErr;
  if (err != noErr) return err;
  if (!isFolder) return dirNFErr;
  *outName = inPath.substr(slash + 1);
  return noErr;
}

TargetFile::~TargetFile() { Discard(); }

OSErr TargetFile::Create(const FSRef& inFolder, const std::string& inName) {
  // Lets one object be used again: an earlier file not yet committed is closed and deleted before
  // mFolder and mName change.
  Discard();
  mFolder = inFolder;
  mName = Utf16(inName);
  if (mName.empty()) return bdNamErr;
  FSRef existing{};
  FSCatalogInfo info{};
  const bool targetExists =
      FSMakeFSRefUnicode(&mFolder, mName.size(), Chars(mName), kTextEncodingUnknown, &existing) == noErr &&
      FSGetCatalogInfo(&existing, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) == noErr;
  if (targetExists && (info.nodeFlags & kFSNodeIsDirectoryMask) != 0) return notAFileErr;
  // What earlier saves into this folder left behind when they never ended.
  platform::files::DeleteUnusedFiles(&mFolder, platform::files::SaveFileNamePattern(), nullptr);
  OSErr err = dupFNErr;
  // Starting from dupFNErr lets the first pass run, and only that error draws another name. After
  // 64 taken names it is what Create answers.
  for (int attempt = 0; attempt < 64 && err == dupFNErr; ++attempt) {
    const std::u16string name = TemporaryName();
    err = FSCreateFileUnicode(&mFolder, name.size(), Chars(name), kFSCatInfoNone, nullptr, &mTemporary, nullptr);
  }
  if (err != noErr) return err;
  mExists = true;
  // The new file takes what the user set on the file it replaces before a byte is written.
  if (targetExists) {
    err = platform::files::CopyFileAttributes(&existing, &mTemporary);
    if (err != noErr && err != notAFileErr) {
      Discard();
      return err;
    }
  }
  err = FSOpenFork(&mTemporary, 0, nullptr, fsWrPerm, &mFork);
  if (err != noErr) {
    Discard();
    return err;
  }
  mOpen = true;
  return noErr;
}

OSErr TargetFile::Commit(OSType inType, OSType inCreator) {
  if (!mOpen) return fnOpnErr;
  OSErr err = FSFlushFork(mFork);
  // Closed even when the flush failed, and mOpen is cleared whatever the result, so Discard cannot
  // close the fork twice. A flush error wins over a close error.
  const OSErr closed = FSCloseFork(mFork);
  mOpen = false;
  if (err == noErr) err = closed;
  if (err == noErr && (inType != 0 || inCreator != 0)) {
    FSCatalogInfo info{};
    FileInfo finder{};
    finder.fileType = inType;
    finder.fileCreator = inCreator;
    std::memcpy(info.finderInfo, &finder, sizeof finder);
    err = FSSetCatalogInfo(&mTemporary, kFSCatInfoFinderInfo, &info);
  }
  if (err == noErr) {
    FSRef target{};
    err = FSMakeFSRefUnicode(&mFolder, mName.size(), Chars(mName), kTextEncodingUnknown, &target);
    if (err == fnfErr) {
      FSRef renamed{};
      err = FSRenameUnicode(&mTemporary, mName.size(), Chars(mName), kTextEncodingUnknown, &renamed);
      if (err == noErr) {
        // The file now bears the target's name; with the flag still set, Discard could delete the
        // finished file.
        mExists = false;
        return noErr;
      }
      // Made meanwhile: exchange with it instead.
      if (err == dupFNErr) {
        err = FSMakeFSRefUnicode(&mFolder, mName.size(), Chars(mName), kTextEncodingUnknown, &target);
      }
    }
    if (err == noErr) err = FSExchangeObjects(&mTemporary, &target);
  }
  // After an exchange the temporary name holds the old contents; after a failure, the unfinished file.
  Discard();
  return err;
}

void TargetFile::Discard() {
  if (mOpen) {
    FSCloseFork(mFork);
    mOpen = false;
  }
  if (mExists) {
    FSDeleteObject(&mTemporary);
    mExists = false;
  }
}

}  // namespace platform::media
