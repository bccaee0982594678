// The PlayList's record (what a PlayList file and a project keep of it) and its text listing.
//
// The record, big-endian:
//   the generator part ("aGen", 3.1, the generator's data, the sends chain's record when there is one),
//   "aGen" and 3.1 again, the region count N, N region entries in play order, N region blocks (a 32-bit
//   length L counting what follows it, the region's own record, a zero byte after an odd record), the
//   CD-track block.
// A region entry: its file's path (a 32-bit count of at most 254 bytes, then the bytes), ID, start and
// length in the file, name (length byte, Mac OS Roman), offset, gain, the fade-in and fade-out records
// (1040 bytes each), the two manual-length flags.
//
// Reading rebuilds the PlayList with undo recording suspended and the PlayList locked: each region comes
// back as a new region of its file (through the application, which opens the file's document, or, with
// no application to take the request, over a player of the PlayList's own), then takes its stored ID,
// range, name, offset, gain and fades; then the CD tracks are replaced by the stored ones. Every count
// and length is bounded by the bytes left, so a record cut short or damaged is refused (5924) and never
// makes the reader allocate or seek past its bytes; what was rebuilt before stays.
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/CXAlert.h"
#include "Core/Files/CFile.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Streams/CXStream.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Document/CEditorTransferRecords.h"
#include "Files/FSRefURL.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"

using namespace playlist;

namespace {

constexpr UInt32 kRecordIDCode = 'aGen';
constexpr float kRecordVersion = 3.1f;
// The longest path an entry holds, as the record's readers have always taken it.
constexpr UInt32 kEntryPathMax = 254;
// The fewest bytes an entry takes: an empty path, the numbers, an empty name, both fades, both flags.
constexpr SInt64 kSmallestEntry = 4 + 4 + 4 + 4 + 1 + 4 + 4 + 2 * kFadeRecordLength + 2;

// An entry as read: its path, whether it names a regular file, and the region's values.
struct StoredEntry {
  std::string path;
  bool found = false;
  CPlayList::PlayListTrackInfo info;
};

SInt64 BytesLeft(const CXStream& inStream) { return inStream.GetLength() - inStream.GetMarker(); }

bool SameFloat(float inA, float inB) { return std::memcmp(&inA, &inB, sizeof inA) == 0; }

// The regular file a stored path leads to (links followed, the path made canonical); false for a path
// that names nothing, a folder, a device or a pipe.
bool RegularFileOf(const std::string& inPath, FSRef* outFile) {
  if (inPath.empty() || inPath[0] != '/') return false;
  char resolved[PATH_MAX];
  if (::realpath(inPath.c_str(), resolved) == nullptr) return false;
  struct stat info {};
  if (::stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(resolved), outFile, nullptr) == noErr;
}

void WriteEntry(CXStream& ioStream, const CPlayList::PlayListTrackInfo& inInfo) {
  UInt8 path[PATH_MAX] = {0};
  ThrowIfOSErr_(FSRefMakePath(&inInfo.file, path, sizeof path));
  const std::string text(reinterpret_cast<const char*>(path));
  if (text.size() > kEntryPathMax) Throw_(err_AssertFailed);
  ioStream << UInt32(text.size());
  if (!text.empty()) ioStream.WriteBlock(text.data(), SInt32(text.size()));
  ioStream << inInfo.id << inInfo.start << inInfo.length;
  ioStream.WritePString(inInfo.name);
  ioStream << inInfo.offset << inInfo.gain;
  CAudioTrackItemFadePrms fadeIn = inInfo.fadeIn, fadeOut = inInfo.fadeOut;
  ThrowIfOSErr_(fadeIn.WriteInternalDataToStream(&ioStream));
  ThrowIfOSErr_(fadeOut.WriteInternalDataToStream(&ioStream));
  ioStream << inInfo.fadeInManual << inInfo.fadeOutManual;
}

StoredEntry ReadEntry(CXStream& ioStream) {
  StoredEntry stored;
  CPlayList::PlayListTrackInfo& e = stored.info;
  UInt32 pathLength = 0;
  ioStream >> pathLength;
  if (pathLength > kEntryPathMax || SInt64(pathLength) > BytesLeft(ioStream)) Throw_(kPlayListRecordDamaged);
  stored.path.resize(pathLength);
  if (pathLength > 0) ioStream.ReadBlock(stored.path.data(), SInt32(pathLength));
  stored.found = stored.path.find('\0') == std::string::npos && RegularFileOf(stored.path, &e.file);
  ioStream >> e.id >> e.start >> e.length;
  ioStream.ReadPString(e.name);
  ioStream >> e.offset >> e.gain;
  ThrowIfOSErr_(e.fadeIn.ReadInternalDataFromStream(&ioStream));
  ThrowIfOSErr_(e.fadeOut.ReadInternalDataFromStream(&ioStream));
  ioStream >> e.fadeInManual >> e.fadeOutManual;
  return stored;
}

// The stored entries; a count the bytes left cannot hold is damage.
std::vector<StoredEntry> ReadEntries(CXStream& ioStream, UInt32 inCount) {
  if (SInt64(inCount) * kSmallestEntry > BytesLeft(ioStream)) Throw_(kPlayListRecordDamaged);
  std::vector<StoredEntry> entries;
  entries.reserve(inCount);
  for (UInt32 i = 0; i < inCount; ++i) {
    entries.push_back(ReadEntry(ioStream));
    // Two regions of one ID cannot both come back: the record is damaged.
    for (UInt32 k = 0; k < i; ++k)
      if (entries[k].info.id == entries[i].info.id) Throw_(kPlayListRecordDamaged);
  }
  return entries;
}

CFStringRef Localized(CFStringRef inKey) { return CResourceUtilities::GetStringByID(CFSTR("PlayList"), inKey); }

// Asks what to do about a region whose file is gone: true to replace it (then the file chosen), false to
// abort. The chooser's answer reaches the PlayList as its temporary file reference; the chooser's own
// failure is thrown, and so is a chosen file that is no regular file.
bool AskReplaceMissingFile(CPlayList& ioPlayList, const StoredEntry& inEntry, FSRef* outFile) {
  CFStringRef head = Localized(CFSTR("ERROR: Impossible to locate the audio file: '"));
  CFStringRef tail = Localized(CFSTR("'. Do you wish to Abort or to Replace it?"));
  CFStringRef name = CFStringCreateWithPascalString(nullptr, inEntry.info.name, kCFStringEncodingMacRoman);
  CFMutableStringRef message = CFStringCreateMutable(nullptr, 0);
  if (head) CFStringAppend(message, head);
  if (name) CFStringAppend(message, name);
  if (tail) CFStringAppend(message, tail);
  CFStringRef replace = Localized(CFSTR("Replace"));
  CFStringRef abort = Localized(CFSTR("Abort"));
  const SInt16 button = CXAlert::DoWarning(message, nullptr, kPlayListMissingFile, replace, abort, nullptr);
  for (CFTypeRef text : {CFTypeRef(head), CFTypeRef(tail), CFTypeRef(name), CFTypeRef(message), CFTypeRef(replace),
                         CFTypeRef(abort)})
    if (text) CFRelease(text);
  if (button != 1) return false;
  CXNavFileUtilities dialog;
  FSRef chosen{};
  ThrowIfOSErr_(SInt16(dialog.ModalAskChooseOneFile(&chosen, nullptr, nullptr, &ioPlayList, nullptr, nullptr, nullptr,
                                                    nullptr)));
  UInt8 path[PATH_MAX] = {0};
  if (FSRefMakePath(&chosen, path, sizeof path) != noErr) Throw_(err_AssertFailed);
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, path, CFIndex(std::strlen(reinterpret_cast<char*>(path))),
                                                         false);
  const SInt32 taken = CPlayList::NavDoGetTempFSRefCallback(url, 0, &ioPlayList, nullptr);
  if (url) CFRelease(url);
  const FSRef* file = ioPlayList.GetTempFSRef();
  if (taken != 0 || file == nullptr || FSRefMakePath(file, path, sizeof path) != noErr ||
      !RegularFileOf(reinterpret_cast<const char*>(path), outFile))
    Throw_(err_AssertFailed);
  return true;
}

}  // namespace

// --- The temporary file reference ---

SInt32 CPlayList::DoGetTempFSRefCallback(CFURLRef inURL) {
  mHasTempFSRef = false;
  if (inURL == nullptr || !CFURLGetFSRef(inURL, &mTempFSRef)) return kResultBadValue;
  mHasTempFSRef = true;
  return 0;
}

SInt32 CPlayList::NavDoGetTempFSRefCallback(CFURLRef inURL, unsigned char, CXFileNavigationClient* inClient,
                                            SInt32*) {
  auto* playList = dynamic_cast<CPlayList*>(inClient);
  return playList ? playList->DoGetTempFSRefCallback(inURL) : -1;
}

// --- The regions as the record holds them ---

SInt16 CPlayList::GetTrackInfo(UInt32 inPlayOrder, PlayListTrackInfo& outInfo) {
  return CatchAsResult([&]() -> SInt16 {
    CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
    if (!entry) return kResultBadValue;
    CPlayListTrack* track = entry->GetPlayListTrackRef();
    CAudioFilePlayer* player = entry->GetAudioFileModifier();
    ThrowIfNil_(track);
    ThrowIfNil_(player);
    ThrowIfOSErr_(player->GetSpecifier(&outInfo.file));
    outInfo.id = track->GetAudioTrackItemID();
    outInfo.start = track->GetAudioTrackItemStartFrame();
    outInfo.length = track->GetAudioTrackItemLength();
    CFStringRef name = track->GetAudioTrackItemName();
    if (name == nullptr || CFStringGetLength(name) == 0) {
      if (name) CFRelease(name);
      name = Localized(CFSTR("Untitled"));
    }
    const bool fits = name != nullptr && CFStringGetPascalString(name, outInfo.name, 256, kCFStringEncodingMacRoman);
    if (name) CFRelease(name);
    if (!fits) Throw_(err_AssertFailed);
    outInfo.offset = entry->GetTrackOffset();
    outInfo.gain = track->GetPlayListItemGain();
    ThrowIfOSErr_(track->GetItemFadeIn(&outInfo.fadeIn));
    ThrowIfOSErr_(track->GetItemFadeOut(&outInfo.fadeOut));
    outInfo.fadeInManual = entry->GetFadeInLengthManualModeOn();
    outInfo.fadeOutManual = entry->GetFadeOutLengthManualModeOn();
    return 0;
  });
}

SInt16 CPlayList::GetTrackSpecifier(SInt32 inID, FSRef* outFile) {
  if (!outFile) return kNil;
  CPlayListTrackPrms* entry = nullptr;
  if (!GetTrackPrmsByID(inID, &entry) || !entry) return kResultBadValue;
  CAudioFilePlayer* player = entry->GetAudioFileModifier();
  return player ? player->GetSpecifier(outFile) : kNil;
}

// --- Writing ---

SInt16 CPlayList::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (!inStream) return kResultBadValue;
  const SInt64 start = inStream->GetMarker();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfOSErr_(CAudioTrack::WriteProjectData(inStream, nullptr));
    *inStream << SInt32(kRecordIDCode) << kRecordVersion;
    const UInt32 count = GetTracksCount();
    *inStream << count;
    for (UInt32 order = 1; order <= count; ++order) {
      PlayListTrackInfo info;
      ThrowIfOSErr_(GetTrackInfo(order, info));
      WriteEntry(*inStream, info);
    }
    for (UInt32 order = 1; order <= count; ++order) {
      CPlayListTrack* track = GetTrackByPlayOrder(order);
      ThrowIfNil_(track);
      const UInt32 lengthAt = UInt32(inStream->GetMarker());
      *inStream << UInt32(0);
      ThrowIfOSErr_(track->WriteProjectData(inStream, nullptr));
      ThrowIfOSErr_(inStream->UpdateChunkLength(lengthAt, true));
    }
    return WriteCDTracksBlock(inStream);
  });
  if (result != 0) DoErrorDebug("CPlayList::WriteProjectData FAILED", result);
  if (outLength) *outLength = UInt32(inStream->GetMarker() - start);
  return result;
}

// --- Reading ---

SInt16 CPlayList::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream ? inStream->GetMarker() : 0;
  DisableUndoRedo();
  Lock();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    DoClearPlayList();
    if (GetTracksCount() != 0) Throw_(err_AssertFailed);
    ThrowIfOSErr_(CAudioTrack::ReadProjectData(inStream, nullptr));
    UInt32 idCode = 0;
    float version = 0.0f;
    *inStream >> idCode >> version;
    if (idCode != kRecordIDCode) return kResultProjectDataOtherType;
    if (!SameFloat(version, kRecordVersion)) return kResultProjectDataNewerVersion;
    UInt32 count = 0;
    *inStream >> count;
    std::vector<StoredEntry> entries = ReadEntries(*inStream, count);
    for (StoredEntry& e : entries)
      if (!e.found && !AskReplaceMissingFile(*this, e, &e.info.file)) return userCanceledErr;

    for (const StoredEntry& e : entries)
      ThrowIfOSErr_(AddStoredRegion(e.info.file, e.info.start, e.info.length, 0, e.info.id));
    for (const StoredEntry& stored : entries) {
      ThrowIfOSErr_(RestoreRegionValues(stored.info));
      const CPlayList::PlayListTrackInfo& e = stored.info;
      // The region's own block: read by the region, then passed over by its length whatever it took.
      UInt32 blockLength = 0;
      *inStream >> blockLength;
      const SInt64 blockStart = inStream->GetMarker();
      if (SInt64(blockLength) > BytesLeft(*inStream)) Throw_(kPlayListRecordDamaged);
      if (CPlayListTrack* track = GetTrackByID(e.id)) track->ReadProjectData(inStream, nullptr);
      if (inStream->GetMarker() > blockStart + SInt64(blockLength)) Throw_(kPlayListRecordDamaged);
      ThrowIfOSErr_(inStream->SetMarker(blockStart + SInt64(blockLength), streamFrom_Start));
    }
    UpdatePlayListEnd();
    ResyncTrackPlayingID();
    return ReadCDTracksBlock(inStream, 1);
  });
  if (result != 0) DoErrorDebug("CPlayList::ReadProjectData FAILED", result);
  BroadcastMessageToGUI(kPlayListMsg_CDTracksRead, nullptr, 0, true);
  if (outLength) *outLength = inStream ? UInt32(inStream->GetMarker() - start) : 0;
  Unlock();
  EnableUndoRedo();
  return result;
}

SInt16 CPlayList::AddStoredRegion(const FSRef& inFile, UInt32 inStart, UInt32 inLength, SInt32 inPause,
                                  SInt32 inStoredID) {
  const UInt32 before = GetTracksCount();
  const UInt32 end = UInt32(std::min<UInt64>(UInt64(inStart) + inLength, 0xFFFFFFFF));
  CPLNewTrackPrmsByFSRef request;
  request.mFile = inFile;
  request.mPosition = kPLPositionAppend;
  request.mStart = inStart;
  request.mEnd = end;
  request.mOption = inPause;
  const SInt32 answer = tph::ProcessCommandByApp(kAppCmd_AddRegionOfFile, &request);
  if (GetTracksCount() == before) {
    // No application took the request (or it added nothing): the region plays from a player of its own.
    if (answer != 0 && answer != kResultCommandNotHandled && answer != err_NilPointer) return Code16(answer);
    FSRef file = inFile;
    auto* player = new CAudioTrackItem();
    SInt16 added = player->Initialize(&file, 0, 1024);
    if (added == 0) {
      CPLNewTrackPrms own(kPLPositionAppend, player, 0, inStart, end, inPause, 0, 0);
      added = DoAddPlayListTrack(&own);
    }
    player->Release(nullptr);
    if (added != 0) return added;
  }
  CPlayListTrack* track = GetTrackByPlayOrder(GetTracksCount());
  if (!track || GetTracksCount() == before) return kNil;
  TrackValueParams change{track->GetAudioTrackItemID(), double(inStoredID), 0.0};
  track->DoForceAudioTrackItemID(inStoredID);
  BroadcastMessageToGUI(kPlayListMsg_RegionIDRestored, &change, 0, true);
  return 0;
}

SInt16 CPlayList::RestoreRegionValues(const PlayListTrackInfo& inInfo) {
  CPlayListTrackPrms* entry = nullptr;
  if (!GetTrackPrmsByID(inInfo.id, &entry)) return kAssert;
  if (!entry || !entry->GetPlayListTrackRef()) return kNil;
  CPlayListTrack* track = entry->GetPlayListTrackRef();
  if (track->GetAudioTrackItemStartFrame() != inInfo.start || track->GetAudioTrackItemLength() != inInfo.length)
    ThrowIfOSErr_(track->DoSetItemLocation(inInfo.start, inInfo.length));
  if (CFStringRef name = CFStringCreateWithPascalString(nullptr, inInfo.name, kCFStringEncodingMacRoman)) {
    track->DoSetAudioTrackItemName(name);
    CFRelease(name);
  }
  entry->SetTrackOffset(inInfo.offset);
  track->DoSetTrackGain(inInfo.gain);
  CAudioTrackItemFadePrms fadeIn = inInfo.fadeIn, fadeOut = inInfo.fadeOut;
  fadeIn.SetFadeID(SInt32(kRegionFadeIn));
  fadeOut.SetFadeID(SInt32(kRegionFadeOut));
  track->DoSetItemFade(&fadeIn);
  track->DoSetItemFade(&fadeOut);
  entry->SetFadeInLengthManualModeOn(inInfo.fadeInManual);
  entry->SetFadeOutLengthManualModeOn(inInfo.fadeOutManual);
  return 0;
}

// --- The text listing ---

SInt16 CPlayList::PrintOnTextFile(CFile* inFile) {
  if (!inFile) return kResultBadValue;
  return CatchAsResult([&]() -> SInt16 {
    std::string name;
    if (CFStringRef fileName = inFile->GetFileName()) {
      char buffer[1024] = {0};
      if (CFStringGetCString(fileName, buffer, sizeof buffer, kCFStringEncodingUTF8)) name = buffer;
      CFRelease(fileName);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string text = "Tessaphon PlayList - Name: " + std::string(" ") + name + "\n";
    text += "Date (YY/MM/DAY): " + std::string(" ") + std::to_string(local.tm_year + 1900) + "/" +
            std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + " - " +
            std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min) + "\n";
    inFile->WriteBlock(text.data(), SInt32(text.size()));
    return 0;
  });
}
