/*
 * Keeps an audio file's format in its resource fork, as three 'STR ' texts and an 'sdLL' loop
 * record, while the samples start at byte 0 of the file. Saving renders the parameters into the
 * member texts and loop fields with InitializeAudioFilePrms, and WriteFormatResources then puts
 * those into the fork. Loading goes from the resources directly into mPrms and leaves those
 * members alone. Markers, regions and CD information pass between a CAppSpecificChunk and
 * resources of their own. Every one of these operations goes through ResourceForkScope, which
 * makes the fork current, because the resource calls act on the current resource file.
 */
#include "AudioFiles/CAudioFileSDIIHeader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CPhysicalFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Files/Resources/Resources.h"
#include "System/DateTime.h"
#include "System/MacMemory.h"
#include "System/TextUtils.h"

using namespace tph::audiofiles;

namespace {

// Makes a Pascal string: the length goes into byte 0 and the characters follow without a
// terminator. "44100.0000" gives a length of 10 and fills 11 bytes, so the target needs one byte
// more than the text, 256 at the most.
void SetText(unsigned char* outText, const char* inText) {
  const size_t length = std::min<size_t>(std::strlen(inText), 255);
  outText[0] = UInt8(length);
  std::memcpy(outText + 1, inText, length);
}

// Only changes the pointer type, so the text must already begin with its length byte.
ConstStr255Param Literal(const char* inText) { return reinterpret_cast<ConstStr255Param>(inText); }

// The code of a missing resource: the Resource Manager's own failure when it had one (other than "not
// found"), else the format's code.
SInt16 MissingResource(SInt16 inOwn) {
  // ResError tells of the latest Resource Manager call, so this has to run before another one is
  // made.
  const OSErr err = ResError();
  return err != noErr && err != resNotFound ? err : inOwn;
}

// The Str255 of a 'STR ' resource of the current file, cut to the bytes the resource holds. False when
// the file has none.
bool GetStrResource(ResID inID, unsigned char* outText) {
  Handle h = Get1Resource('STR ', inID);
  if (h == nullptr) return false;
  const Size size = GetHandleSize(h);
  outText[0] = 0;
  if (size > 0) {
    const UInt8* data = reinterpret_cast<const UInt8*>(*h);
    // The length byte is not relied on beyond the resource's size: a length of 10 in a resource of
    // 6 bytes gives 5 characters.
    const UInt32 length = std::min<UInt32>(data[0], UInt32(size - 1));
    outText[0] = UInt8(length);
    std::memcpy(outText + 1, data + 1, length);
  }
  return true;
}

// Says whether PutResource lets go of the handle afterwards; once released, the handle must not be
// used again.
enum class Release { Never, WhenNew, Always };

// Sets a resource of the current file to the bytes: an existing one is resized, filled and marked
// changed (written when the file is, or at once with inWriteExisting); a new one is added with the name
// and written at once. The handle is then released as asked.
SInt16 PutResource(ResType inType, ResID inID, const Bytes& inData, const char* inName, bool inWriteExisting,
                   Release inRelease) {
  Handle h = Get1Resource(inType, inID);
  if (h != nullptr) {
    // Resizing may move the block, so the handle is dereferenced only after it. If the size did
    // not take, the function leaves before any new byte is copied or the resource is marked
    // changed.
    SetHandleSize(h, Size(inData.size()));
    if (MemError() != noErr || GetHandleSize(h) != Size(inData.size())) return memFullErr;
    if (!inData.empty()) std::memcpy(*h, inData.data(), inData.size());
    ChangedResource(h);
    if (ResError() != noErr) return ResError();
    if (inWriteExisting) {
      WriteResource(h);
      if (ResError() != noErr) return ResError();
    }
    if (inRelease == Release::Always) ReleaseResource(h);
    return noErr;
  }
  // A nil handle means "add it" only when there was no error or the resource was not found. Any
  // other failure stops here, because the resource may exist and adding would make a second one
  // with the same type and ID.
  if (ResError() != noErr && ResError() != resNotFound) return ResError();
  if (PtrToHand(inData.data(), &h, SInt32(inData.size())) != noErr || h == nullptr) return memFullErr;
  Str255 name;
  SetText(name, inName != nullptr ? inName : "");
  AddResource(h, inType, inID, name);
  if (ResError() != noErr) {
    // The error is kept before the handle is freed. Until AddResource succeeds the handle is plain
    // memory owned here, hence DisposeHandle; afterwards it belongs to the resource file and is
    // let go with ReleaseResource.
    const OSErr err = ResError();
    DisposeHandle(h);
    return err;
  }
  WriteResource(h);
  if (ResError() != noErr) return ResError();
  if (inRelease != Release::Never) ReleaseResource(h);
  return noErr;
}

// Opens the resource fork of a file for one operation and closes it again when the operation ends,
// also after a failure. A fork that was open already (its refnum known) is used as it is and left open.
class ResourceForkScope {
public:
  // One of the two pointers is enough: the physical file is used when given, otherwise inFile,
  // which must then not be null.
  ResourceForkScope(CPhysicalFile* inPhysical, CFile* inFile) : mPhysical(inPhysical), mFile(inFile) {}
  // The code of this close is lost, which is why the operations end with Close() on success and
  // leave the destructor to the early returns.
  ~ResourceForkScope() {
    if (!mOpened) return;
    if (mPhysical != nullptr)
      mPhysical->CloseOrgFileResourceFork();
    else
      mFile->CloseResourceFork();
  }
  ResourceForkScope(const ResourceForkScope&) = delete;
  ResourceForkScope& operator=(const ResourceForkScope&) = delete;

  // 0 with the fork current, or the code of the open.
  SInt16 Open(SInt16 inPermission) {
    SInt16 err = mPhysical != nullptr ? mPhysical->OpenOrgFileResourceFork(inPermission)
                                      : mFile->OpenResourceFork(inPermission);
    const SInt16 refNum = mPhysical != nullptr ? mPhysical->GetOrgFileResourceForkRefNum()
                                               : mFile->GetResourceForkRefNum();
    // Only an open that succeeded here sets mOpened. When the open fails but the fork has a
    // refnum, the code goes on with that fork and neither Close nor the destructor closes it.
    if (err == noErr) {
      mOpened = true;
    } else if (refNum == -1) {
      // Only this file's own fork, open already, may stand in for a failed open: writing into whatever
      // resource file happens to be current would change another file.
      return err;
    }
    // Get1Resource, Count1Resources and AddResource work on the file selected here. If the
    // selection fails after a successful open, mOpened is already set and the destructor closes
    // the fork.
    UseResFile(refNum);
    return ResError();
  }
  // Closes now; the code of the close (0 when the fork was not opened here).
  SInt16 Close() {
    if (!mOpened) return noErr;
    // Cleared before the close, so that the destructor does not close a second time, even when
    // this close fails.
    mOpened = false;
    return mPhysical != nullptr ? mPhysical->CloseOrgFileResourceFork() : mFile->CloseResourceFork();
  }

private:
  CPhysicalFile* mPhysical;
  CFile* mFile;
  bool mOpened = false;
};

}  // namespace

CAudioFileSDIIHeader::CAudioFileSDIIHeader() {
  // Until InitializeAudioFilePrms runs, the texts describe 16-bit mono at 44100 Hz.
  SetText(mSampleSize, "2");
  SetText(mSampleRate, "44100.0000");
  SetText(mChannels, "1");
}

CAudioFileSDIIHeader::~CAudioFileSDIIHeader() = default;

// ---------------------------------------------------------------------------------------------------
// The image

SInt16 CAudioFileSDIIHeader::InitializeAudioFilePrms(CAudioFilePrms* inPrms) {
  // Null means the parameters already held, which is how Save and SaveTo call it. An object passed
  // in is only read from; mPrms stays as it was.
  CAudioFilePrms* prms = inPrms != nullptr ? inPrms : mPrms;
  if (prms == nullptr) return kResultMissingObject;
  const UInt16 bits = prms->GetBitPerSample();
  // The text is the sample width in whole bytes, rounded up: 20 bits become "3".
  if (bits <= 8)
    SetText(mSampleSize, "1");
  else if (bits <= 16)
    SetText(mSampleSize, "2");
  else if (bits <= 24)
    SetText(mSampleSize, "3");
  else if (bits <= 32)
    SetText(mSampleSize, "4");
  else
    DoErrorDebug("CAudioFileSDIIHeader::InitializeAudioFilePrms: no sample size text for the bits", kResultRefused);
  const double rate = prms->GetSamplingFreq();
  // A rate that is not finite or not positive becomes 0, and fractions are dropped, so 44100.7 is
  // written as "44100.0000". The cap is the largest 32-bit value, which fits an unsigned long
  // where that type has 32 bits too.
  const double whole = std::isfinite(rate) && rate > 0.0 ? std::min(std::trunc(rate), 4294967295.0) : 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%lu.0000", static_cast<unsigned long>(whole));
  SetText(mSampleRate, text);
  SetText(mChannels, prms->GetNumOfChannels() == 1 ? "1" : "2");
  // The flag is cleared first and set again only for the two loop types the record can express.
  // For others mLoopMode keeps its earlier value, which does not matter to TakeSDIIResources: it
  // ignores the mode when the flag is below 1.
  mLoopFlag = 0;
  mLoopStart = prms->GetLoopStart();
  mLoopEnd = prms->GetLoopEnd();
  mLoopField16 = 1;
  if (prms->GetLoopType() == kLoopForward) {
    mLoopFlag = 1;
    mLoopMode = 117;
  } else if (prms->GetLoopType() == kLoopForwardBackward) {
    mLoopFlag = 1;
    mLoopMode = 118;
  }
  return noErr;
}

// The record is 24 bytes long, big-endian. The flag lands at offset 6, the start at 8, the end at
// 12 and the mode at 18, the places TakeSDIIResources reads them from, so the order and widths
// here must not change alone.
Bytes CAudioFileSDIIHeader::BuildLoopRecord() const {
  Bytes b;
  PutBE16(b, mLoopField0);
  PutBE16(b, mLoopField2);
  PutBE16(b, mLoopField4);
  PutBE16(b, UInt16(mLoopFlag));
  PutBE32(b, mLoopStart);
  PutBE32(b, mLoopEnd);
  PutBE16(b, mLoopField16);
  PutBE16(b, mLoopMode);
  PutBE16(b, mLoopField20);
  PutZeros(b, 2);
  return b;
}

// ---------------------------------------------------------------------------------------------------
// Reading

SInt16 CAudioFileSDIIHeader::TakeSDIIResources() {
  ResourceForkScope fork(mFile, nullptr);
  SInt16 err = fork.Open(fsRdPerm);
  // A file without its resource fork (copied without the sidecar) has none of the format texts.
  if (err == resFNotFound) return kSDIINoResourceErr;
  if (err != noErr) return err;
  Str255 text;
  if (!GetStrResource(1000, text)) return MissingResource(kSDIINoResourceErr);
  UInt16 bits = 0;
  // Each literal is a length byte of 1 followed by one digit: an octal escape takes at most three
  // digits, so "\0013" is the byte 1 and then '3'. That entry has index 2 and gives 8 * 3 = 24
  // bits. The whole text must match.
  const char* sizes[] = {"\0011", "\0012", "\0013", "\0014"};
  for (int i = 0; i < 4; ++i)
    if (EqualString(text, Literal(sizes[i]), false, true)) bits = UInt16(8 * (i + 1));
  if (bits == 0) return kAudioFileBitsErr;
  if (!GetStrResource(1001, text)) return MissingResource(kSDIINoResourceErr);
  SInt32 rate = 0;
  StringToNum(text, &rate);
  // A text without a positive leading number gives no usable rate, nor one beyond the usable ones.
  if (!IsUsableSampleRate(rate)) return kSDIINoResourceErr;
  if (!GetStrResource(1002, text)) return MissingResource(kSDIINoResourceErr);
  SInt32 channels = 0;
  StringToNum(text, &channels);
  if (channels != 1 && channels != 2) return kAudioFileChannelsErr;
  // The parameters are touched only after all three texts have passed, so a file refused for its
  // texts leaves them unchanged.
  mPrms->SetBitPerSample(bits);
  mPrms->SetSamplingFreq(float(rate));
  mPrms->SetNumOfChannels(UInt16(channels));
  // Asked after the bits are set, since the width follows from them. The count covers all channels
  // together: 600000 bytes of 3-byte samples are 200000 samples, whether mono or stereo.
  const UInt64 bytesPerSample = mPrms->GetNumOfBytesPerSample();
  const UInt64 length = UInt64(std::max<SInt64>(FileLength(), 0));
  const UInt64 samples = bytesPerSample > 0 ? length / bytesPerSample : 0;
  mPrms->SetNumOfSamples(UInt32(std::min<UInt64>(samples, 0xFFFFFFFFu)));
  Handle loop = Get1Resource('sdLL', 1000);
  const Size loopSize = loop != nullptr ? GetHandleSize(loop) : 0;
  const UInt8* record = loop != nullptr ? reinterpret_cast<const UInt8*>(*loop) : nullptr;
  // Twenty bytes reach just past the mode at offset 18, so a record without the trailing fields is
  // accepted. The flag is read as signed: 0 and negative values both mean no loop, and the loop
  // points then span the whole file.
  if (record == nullptr || loopSize < 20 || SInt16(LoadBE16(record + 6)) < 1) {
    mPrms->SetLoopType(kLoopNone);
    mPrms->SetLoopStart(0);
    mPrms->SetLoopEnd(mPrms->GetNumOfFrames());
  } else {
    mPrms->SetLoopStart(LoadBE32(record + 8));
    mPrms->SetLoopEnd(LoadBE32(record + 12));
    const UInt16 mode = LoadBE16(record + 18);
    mPrms->SetLoopType(mode == 117 ? kLoopForward : mode == 118 ? kLoopForwardBackward : kLoopNone);
  }
  // The loop record points into the resource's memory, so the fork is closed after its last use. A
  // failed close fails the load.
  return fork.Close();
}

SInt16 CAudioFileSDIIHeader::TakeSDIISoundData() {
  mSoundStartMarker = 0;
  return noErr;
}

SInt16 CAudioFileSDIIHeader::Load() {
  return Guarded("CAudioFileSDIIHeader::Load() failed", [&]() -> SInt16 {
    if (mFile == nullptr || mPrms == nullptr) return kNilResult;
    SInt16 err = TakeSDIIResources();
    if (err != noErr) return err;
    TakeSDIISoundData();
    const UInt32 frames = mPrms->GetNumOfFrames();
    // The start is checked against the stored end before that end is cut. With 1000 frames, a loop
    // from 200 to 1500 becomes 200 to 1000, and one from 1200 to 1500 becomes 0 to 1000.
    if (mPrms->GetLoopStart() > mPrms->GetLoopEnd() || mPrms->GetLoopStart() > frames) mPrms->SetLoopStart(0);
    if (mPrms->GetLoopEnd() > frames) mPrms->SetLoopEnd(frames);
    // The format stores no byte order or float flag, so both are set here after each successful
    // read of the resources.
    mPrms->SetByteOrder(kByteOrderBigEndian);
    mPrms->Set32BitsAreFloats(0);
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Writing

SInt16 CAudioFileSDIIHeader::WriteFormatResources() {
  auto text = [](const unsigned char* inText, size_t inMinimum) {
    // Copies the length byte and the characters. Padding adds zeros behind the text without
    // changing its length byte.
    Bytes b(inText, inText + inText[0] + 1);
    if (b.size() < inMinimum) b.resize(inMinimum, 0);
    return b;
  };
  // A new rate text gets room for every rate below 1 000 000 Hz.
  const bool hasRate = Get1Resource('STR ', 1001) != nullptr;
  struct Item {
    ResType type;
    ResID id;
    Bytes data;
    const char* name;
  };
  // The minimum of 12 is the length byte plus the 11 characters of "999999.0000"; "44100.0000"
  // needs 11 bytes and gets one zero. An existing rate resource takes the exact size of its text
  // instead.
  const Item items[] = {
      {'STR ', 1000, text(mSampleSize, 0), "sample-size"},
      {'STR ', 1001, text(mSampleRate, hasRate ? 0 : 12), "sample-rate"},
      {'STR ', 1002, text(mChannels, 0), "channels"},
      {'sdLL', 1000, BuildLoopRecord(), "Loops"},
  };
  // The first failure ends the loop, and items put before it stay changed.
  for (const Item& item : items) {
    SInt16 err = PutResource(item.type, item.id, item.data, item.name, false, Release::Never);
    if (err != noErr) return err;
  }
  return noErr;
}

SInt16 CAudioFileSDIIHeader::Save() {
  return Guarded("CAudioFileSDIIHeader::Save() failed", [&]() -> SInt16 {
    // The texts and loop fields are rendered anew from mPrms, so the save reflects its current
    // values and not those of an earlier call.
    SInt16 err = InitializeAudioFilePrms(nullptr);
    if (err != noErr) return err;
    if (mFile == nullptr) return kNilResult;
    ResourceForkScope fork(mFile, nullptr);
    err = fork.Open(fsRdWrPerm);
    if (err != noErr) return err;
    err = WriteFormatResources();
    if (err != noErr) return err;
    mSoundStartMarker = 0;
    // PutResource merely marks existing resources as changed here, so the code of the close is
    // part of the save's result.
    return fork.Close();
  });
}

SInt16 CAudioFileSDIIHeader::SaveTo(CFile* inFile) {
  return Guarded("CAudioFileSDIIHeader::SaveTo() failed", [&]() -> SInt16 {
    SInt16 err = InitializeAudioFilePrms(nullptr);
    if (err != noErr) return err;
    if (inFile == nullptr) return kNilResult;
    // Works on the given file alone: the header's own mFile and its sound start marker play no
    // part.
    ResourceForkScope fork(nullptr, inFile);
    err = fork.Open(fsRdWrPerm);
    if (err != noErr) return err;
    err = WriteFormatResources();
    if (err != noErr) return err;
    return fork.Close();
  });
}

// ---------------------------------------------------------------------------------------------------
// Markers and regions

Bytes CAudioFileSDIIHeader::BuildMarkersResource(const CAppSpecificChunk& inChunk) {
  // The count field has 16 bits, so markers beyond 65535 are left out.
  const SInt32 count = std::min<SInt32>(inChunk.GetMarkersCount(), 0xFFFF);
  Bytes b;
  PutBE16(b, 1);
  PutBE32(b, 0);
  PutBE16(b, UInt32(count));
  // After the 8-byte head each record takes 20 bytes and then its name: the position is at offset
  // 4 and the name's length at 16, where LoadAppChunk looks. A marker named "Verse" takes 25
  // bytes; one without a name takes 20. Chunk indexes start at 1.
  for (SInt32 i = 1; i <= count; ++i) {
    MarkerPositionParams record{};
    inChunk.GetMarkerData(i, record);
    PutBE16(b, 1);
    PutBE16(b, 1);
    PutBE32(b, record.position);
    PutBE32(b, 0);
    PutBE16(b, 24430);
    PutBE16(b, UInt32(i));
    const UInt32 length = record.name != nullptr ? record.name[0] : 0;
    PutBE32(b, length);
    if (length > 0) PutBytes(b, record.name + 1, length);
  }
  return b;
}

Bytes CAudioFileSDIIHeader::BuildRegionsResource(const CAppSpecificChunk& inChunk, UInt32 inCreated) {
  const UInt32 count = UInt32(inChunk.GetRegionsCount());
  Bytes b;
  PutBE16(b, 1);
  PutBE32(b, 12);
  PutBE32(b, kRegionRecordSize);
  PutBE32(b, inCreated);
  PutBE32(b, count + 1);
  // The head above is 18 bytes, where LoadAppChunk starts. A record is six 4-byte values and a
  // 32-byte name field, 56 bytes, with the start at offset 4, the end at 8 and the name at 24. The
  // reader advances by kRegionRecordSize, so a change to the layout must keep that constant in
  // step.
  for (UInt32 i = 1; i <= count; ++i) {
    AudioRegionParams record{};
    inChunk.GetRegionData(SInt32(i), record);
    PutBE32(b, i);
    PutBE32(b, record.start);
    PutBE32(b, record.end);
    PutBE32(b, 0);
    PutBE32(b, 56408816);
    PutBE32(b, 56408624);
    UInt8 field[32] = {};
    if (record.name != nullptr) {
      // At most 31 bytes of the name are kept, which with the length byte fill the field exactly;
      // the rest of a shorter one stays zero.
      const UInt32 length = TextCutLength(record.name + 1, record.name[0], 31);
      field[0] = UInt8(length);
      std::memcpy(field + 1, record.name + 1, length);
    }
    PutBytes(b, field, sizeof field);
  }
  return b;
}

SInt16 CAudioFileSDIIHeader::SaveAppChunk(CAppSpecificChunk* inChunk) {
  return Guarded("CAudioFileSDIIHeader::SaveAppChunk() failed", [&]() -> SInt16 {
    if (inChunk == nullptr) return noErr;
    if (mFile == nullptr) return kNilResult;
    // Built before the fork is opened, so a failure while collecting the markers leaves the file
    // untouched.
    const Bytes markers = BuildMarkersResource(*inChunk);
    ResourceForkScope fork(mFile, nullptr);
    SInt16 err = fork.Open(fsRdWrPerm);
    if (err != noErr) return err;
    err = PutResource('sdML', 1000, markers, nullptr, false, Release::Always);
    if (err != noErr) return err;
    // An empty region list removes the resource, whereas an empty marker list is written above as
    // a resource with a count of 0.
    if (inChunk->GetRegionsCount() == 0) {
      if (Handle old = Get1Resource('ddRL', 1000); old != nullptr) {
        // RemoveResource takes the resource out of the file's map but leaves its memory allocated,
        // so the handle is disposed of here.
        RemoveResource(old);
        if (ResError() != noErr) return ResError();
        DisposeHandle(old);
      }
    } else {
      UInt32 now = 0;
      GetDateTime(&now);
      err = PutResource('ddRL', 1000, BuildRegionsResource(*inChunk, now), nullptr, false, Release::Never);
      if (err != noErr) return err;
    }
    return fork.Close();
  });
}

CAppSpecificChunk* CAudioFileSDIIHeader::LoadAppChunk() {
  if (mFile == nullptr) return nullptr;
  // Held outside the guarded operation so that it can be handed over afterwards; after a failure
  // it is destroyed on return.
  std::unique_ptr<CAppSpecificChunk> chunk;
  SInt16 err = Guarded("CAudioFileSDIIHeader::LoadAppChunk() failed", [&]() -> SInt16 {
    ResourceForkScope fork(mFile, nullptr);
    SInt16 result = fork.Open(fsRdPerm);
    if (result != noErr) return result;
    chunk = std::make_unique<CAppSpecificChunk>(1);
    if (Handle h = Get1Resource('sdML', 1000); h != nullptr) {
      const UInt8* data = reinterpret_cast<const UInt8*>(*h);
      const size_t size = size_t(GetHandleSize(h));
      chunk->ClearMarkersData();
      // Needs the whole 8-byte head and a first word of 1. Anything else leaves the chunk without
      // markers and is not an error.
      if (size >= 8 && LoadBE16(data) == 1) {
        const UInt16 count = LoadBE16(data + 6);
        size_t at = 8;
        // Records are read as far as the resource holds them.
        for (UInt16 i = 0; i < count && at + 20 <= size; ++i) {
          const UInt32 length = LoadBE32(data + at + 16);
          // A length that no Str255 can hold rejects the whole chunk, while a record that runs
          // past the resource merely ends the reading. For the record at 8 with a name of 5 bytes
          // the resource must hold at least 33.
          if (length > 255) return kResultBadValue;
          if (at + 20 + length > size) break;
          Str255 name;
          DecodeFileText(data + at + 20, length, name);
          MarkerPositionParams record{0, 2, LoadBE32(data + at + 4), name, nullptr};
          result = chunk->AddMarkerData(record);
          if (result != noErr) return result;
          at += 20 + length;
        }
      }
    }
    if (Handle h = Get1Resource('ddRL', 1000); h != nullptr) {
      const UInt8* data = reinterpret_cast<const UInt8*>(*h);
      const size_t size = size_t(GetHandleSize(h));
      chunk->ClearRegionsData();
      if (size >= 18 && LoadBE16(data) == 1) {
        // The number of regions follows from the resource's size, not from the count stored in its
        // head; an incomplete record at the end is dropped.
        for (size_t at = 18; at + kRegionRecordSize <= size; at += kRegionRecordSize) {
          const UInt8* field = data + at + 24;
          Str255 name;
          // The limit of 31 is applied twice, to the stored bytes and then to the decoded name.
          DecodeFileText(field + 1, std::min<UInt32>(field[0], 31), name);
          name[0] = UInt8(TextCutLength(name + 1, name[0], 31));
          AudioRegionParams record{0, LoadBE32(data + at + 4), LoadBE32(data + at + 8), name, nullptr};
          result = chunk->AddRegionData(record);
          if (result != noErr) return result;
        }
      }
    }
    return fork.Close();
  });
  // The caller takes ownership. A file with neither resource still gives a chunk; null means there
  // was no file or that a step failed, the close included.
  return err == noErr ? chunk.release() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// CD information

SInt16 CAudioFileSDIIHeader::SaveAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  return Guarded("CAudioFileSDIIHeader::SaveAdaptecCDInfo() failed", [&]() -> SInt16 {
    if (inChunk == nullptr || mFile == nullptr) return kNilResult;
    const SInt32 regions = inChunk->GetRegionsCount();
    // Without regions the fork is not even opened, and CD information already in the file stays.
    if (regions == 0) return noErr;
    ResourceForkScope fork(mFile, nullptr);
    SInt16 err = fork.Open(fsRdWrPerm);
    if (err != noErr) return err;
    DiscImageDiscInfo disc;
    inChunk->GetDiscImageDiscInfo(disc);
    Bytes discData(16, 0);
    // The first byte of eanUPC is its length; with a length of 0 the 16 bytes stay zero.
    if (disc.eanUPC[0] != 0) std::memcpy(discData.data(), disc.eanUPC, sizeof disc.eanUPC);
    err = PutResource('TAid', 0, discData, nullptr, true, Release::WhenNew);
    if (err != noErr) return err;
    // Track i becomes resource ID i, counted from 1 without gaps, which LoadAdaptecCDInfo depends
    // on.
    for (SInt32 i = 1; i <= regions; ++i) {
      DiscImageTrackInfo track{0, 1, {}};
      inChunk->GetDiscImageTrackInfo(i, track);
      Bytes trackData(16);
      // The struct's bytes are stored as they lie in memory and copied back the same way on
      // loading, so its layout is the file's layout, and it must fit into the 16 bytes.
      std::memcpy(trackData.data(), &track, sizeof track);
      err = PutResource('TAit', ResID(i), trackData, nullptr, true, Release::WhenNew);
      if (err != noErr) return err;
    }
    return fork.Close();
  });
}

SInt16 CAudioFileSDIIHeader::LoadAdaptecCDInfo(CAppSpecificChunk* inChunk) {
  return Guarded("CAudioFileSDIIHeader::LoadAdaptecCDInfo() failed", [&]() -> SInt16 {
    if (inChunk == nullptr || mFile == nullptr) return kNilResult;
    // Reading needs no write access: read-only files give their CD information too.
    ResourceForkScope fork(mFile, nullptr);
    SInt16 err = fork.Open(fsRdPerm);
    if (err != noErr) return err;
    // The 14 bytes are the length byte and 13 characters; a missing or shorter resource leaves the
    // chunk's disc information as it is.
    if (Handle h = Get1Resource('TAid', 0); h != nullptr && GetHandleSize(h) >= 14) {
      DiscImageDiscInfo disc;
      std::memcpy(disc.eanUPC, *h, sizeof disc.eanUPC);
      // Keeps the length within the characters present: a stored 200 becomes 13.
      if (disc.eanUPC[0] > 13) disc.eanUPC[0] = 13;
      inChunk->SetDiscImageDiscInfo(disc);
    }
    // The count serves as the highest ID to try, so three resources are looked up as 1, 2 and 3. A
    // missing or short one is skipped without an error.
    const SInt16 count = Count1Resources('TAit');
    for (SInt16 i = 1; i <= count; ++i) {
      Handle h = Get1Resource('TAit', i);
      if (h == nullptr || GetHandleSize(h) < 16) continue;
      DiscImageTrackInfo track;
      std::memcpy(&track, *h, sizeof track);
      err = inChunk->AddDiscImageTrackInfo(track);
      // Tracks added before the failure stay in the caller's chunk.
      if (err != noErr) return err;
    }
    return fork.Close();
  });
}
