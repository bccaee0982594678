// What the core's fuzzers run on one input, shared with the test that replays the kept inputs
// (Core/FuzzFixturesTest.cpp): the chunk stream's search, walk and string readers, the edit model's
// records, a file reference stored in a stream, the project file, the preferences file and the undo
// history's step files, each fed bytes as a damaged or hostile file would hold them. Nothing here may
// crash, read out of bounds, allocate from an unchecked size or loop for ever, whatever the bytes; the
// checks are the readers' promises. Each entry takes the input and the folder the fuzzer runs in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CPreferencesFile.h"
#include "Core/Projects/CPrefManager.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "CoreFoundation/CFString.h"
#include "Files/Files.h"
#include "Files/Folders.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FuzzCheck.h"
#include "Support/FuzzFiles.h"
#include "Support/ProjectFileDoubles.h"
#include "Support/TestMemoryStream.h"
#include "System/ByteOrder.h"

namespace tph::fuzz {

inline bool Throws(const std::function<void()>& inRead) {
  try {
    inRead();
    return false;
  } catch (const LException&) {
    return true;
  }
}

// ---------------------------------------------------------------------------------------------------
// The chunk stream

// The input is the stream. The walk from 0 (GetCurrentChunkHeader, GoToNextChunk) moves on by a header
// at least and stays inside the stream; FindChunk finds every type the walk met at its first place and
// LoadChunk reads that chunk's payload; the string and number readers, at the start of each payload and
// at the first bytes, keep to their buffers and leave the marker inside the stream.
inline void ReadChunkStream(const uint8_t* inData, size_t inSize, const std::string&) {
  tph::test::TestMemoryStream stream(std::vector<unsigned char>(inData, inData + inSize));
  const SInt64 length = stream.GetLength();
  struct Seen {
    UInt32 type;
    SInt64 position;
  };
  std::vector<Seen> walked;
  stream.SetMarker(0, streamFrom_Start);
  while (walked.size() < 4096) {
    const SInt64 at = stream.GetMarker();
    CXStream::ChunkHeader header{};
    if (stream.GetCurrentChunkHeader(&header) != noErr) break;
    TPH_FUZZ_CHECK(stream.GetMarker() == at + 8);
    stream.SetMarker(at, streamFrom_Start);
    SInt32 next = -1;
    if (stream.GoToNextChunk(&next) != noErr) {
      TPH_FUZZ_CHECK(stream.GetMarker() >= 0 && stream.GetMarker() <= length);
      break;
    }
    TPH_FUZZ_CHECK(next >= at + 8 && next <= length && next == stream.GetMarker());
    walked.push_back({header.type, at});
  }

  std::vector<UInt32> types = {'main', 'TPpj', 'PrjC', 0};
  for (const Seen& seen : walked) {
    if (std::find(types.begin(), types.end(), seen.type) == types.end()) types.push_back(seen.type);
    if (types.size() >= 12) break;
  }
  for (UInt32 type : types) {
    const auto first = std::find_if(walked.begin(), walked.end(), [&](const Seen& s) { return s.type == type; });
    SInt32 found = -1;
    const SInt16 err = stream.FindChunk(type, 0, &found);
    TPH_FUZZ_CHECK(stream.GetMarker() >= 0 && stream.GetMarker() <= length);
    if (first != walked.end()) {
      TPH_FUZZ_CHECK(err == noErr && found == first->position && stream.GetMarker() == found + 8);
      unsigned char payload[16] = {};
      TPH_FUZZ_CHECK(stream.LoadChunk(type, payload, sizeof payload) == noErr);
      const size_t start = static_cast<size_t>(found) + 8;
      const size_t shown = std::min<size_t>(sizeof payload, inSize - start);
      TPH_FUZZ_CHECK(std::memcmp(payload, inData + start, shown) == 0);
    } else if (err == noErr) {
      // Found past the end of the walk: the walk stopped at a chunk the search also stepped over.
      TPH_FUZZ_CHECK(walked.empty() || found > walked.back().position);
    }
  }
  // A search from an odd start ends inside the stream too.
  if (inSize > 0) {
    SInt32 found = -1;
    if (stream.FindChunk(types.back(), inData[0] % 7, &found) == noErr) {
      TPH_FUZZ_CHECK(found >= 0 && found < length);
    }
  }

  std::vector<SInt64> starts;
  for (const Seen& seen : walked) {
    starts.push_back(seen.position + 8);
    if (starts.size() >= 16) break;
  }
  for (SInt64 p = 0; p < std::min<SInt64>(length, 6); ++p) starts.push_back(p);
  for (SInt64 start : starts) {
    Str255 pascal;
    stream.SetMarker(start, streamFrom_Start);
    if (!Throws([&] { stream.ReadPString(pascal); })) {
      TPH_FUZZ_CHECK(stream.GetMarker() == start + 1 + pascal[0]);
    }
    char text[256];
    stream.SetMarker(start, streamFrom_Start);
    SInt32 count = 0;
    if (!Throws([&] { count = stream.ReadCString(text); })) {
      TPH_FUZZ_CHECK(std::memchr(text, 0, sizeof text) != nullptr && stream.GetMarker() <= length);
      TPH_FUZZ_CHECK(count >= 4 && (count == 0x7FFFFFFF || stream.GetMarker() == start + count));
    }
    std::unique_ptr<char[]> small(new char[5]);
    stream.SetMarker(start, streamFrom_Start);
    if (!Throws([&] { stream.ReadCString(small.get(), 5); })) {
      TPH_FUZZ_CHECK(std::strlen(small.get()) <= 4);
    }
    stream.SetMarker(start, streamFrom_Start);
    Throws([&] {
      SInt16 s16;
      UInt32 u32;
      float f;
      double d;
      bool b;
      Rect r;
      unsigned char c;
      for (int i = 0; i < 8; ++i) stream >> c >> s16 >> u32 >> f >> d >> b >> r;
    });
    TPH_FUZZ_CHECK(stream.GetMarker() >= 0 && stream.GetMarker() <= length);
  }
}

// ---------------------------------------------------------------------------------------------------
// The edit model's records

// A record read from a stream, written again and read back: the second writing equals the first (what
// is read is what would be stored), the byte count is what the reader moved over, and the values hold
// the object's own rules.
template <class Record>
bool ReadRecordRoundTrip(CXStream& ioStream, Record& outRecord, Record& outBack,
                         const std::function<void(Record&)>& inCheck) {
  const SInt64 before = ioStream.GetMarker();
  UInt32 count = 0;
  if (Throws([&] { outRecord.ReadFromStream(&ioStream, &count); })) return false;
  TPH_FUZZ_CHECK(count == ioStream.GetMarker() - before);
  inCheck(outRecord);
  tph::test::TestMemoryStream written;
  outRecord.WriteToStream(&written, nullptr);
  written.SetMarker(0, streamFrom_Start);
  TPH_FUZZ_CHECK(!Throws([&] { outBack.ReadFromStream(&written, nullptr); }));
  inCheck(outBack);
  tph::test::TestMemoryStream again;
  outBack.WriteToStream(&again, nullptr);
  TPH_FUZZ_CHECK(again.Bytes() == written.Bytes());
  return count > 0;
}

template <class Record>
bool ReadCounted(CXStream& ioStream, const std::function<void(Record&)>& inCheck) {
  Record* record = new Record;
  Record* back = new Record;
  const bool read = ReadRecordRoundTrip<Record>(ioStream, *record, *back, inCheck);
  record->Release(nullptr);
  back->Release(nullptr);
  return read;
}

template <class Record>
bool ReadPlain(CXStream& ioStream, const std::function<void(Record&)>& inCheck) {
  Record record, back;
  return ReadRecordRoundTrip<Record>(ioStream, record, back, inCheck);
}

// The first byte picks the record (selection, loop, marker, region, file parameters, MIDI parameters);
// the rest is a stream of such records back to back, read until one fails. Returns how many were read.
inline size_t CountEditRecords(const uint8_t* inData, size_t inSize) {
  if (inSize == 0) return 0;
  tph::test::TestMemoryStream stream(std::vector<unsigned char>(inData + 1, inData + inSize));
  const UInt8 kind = inData[0] % 6;
  size_t count = 0;
  for (; count < 256; ++count) {
    bool read = false;
    switch (kind) {
      case 0:
        read = ReadCounted<CAudioSelection>(stream, [](CAudioSelection& s) {
          TPH_FUZZ_CHECK(s.GetChannel() <= kChannelBoth && s.GetStart() <= s.GetEnd());
        });
        break;
      case 1:
        read = ReadPlain<CAudioLoop>(stream, [](CAudioLoop&) {});
        break;
      case 2:
        read = ReadCounted<CAudioMarker>(stream, [](CAudioMarker& m) { TPH_FUZZ_CHECK(m.GetChannelCode() <= 2); });
        break;
      case 3:
        read = ReadCounted<CAudioRegion>(stream, [](CAudioRegion& r) {
          TPH_FUZZ_CHECK(r.GetRegionStart() <= r.GetRegionEnd());
        });
        break;
      case 4:
        read = ReadCounted<CAudioFilePrms>(stream, [](CAudioFilePrms&) {});
        break;
      default:
        read = ReadPlain<CAudioMidiPrms>(stream, [](CAudioMidiPrms&) {});
        break;
    }
    TPH_FUZZ_CHECK(stream.GetMarker() >= 0 && stream.GetMarker() <= stream.GetLength());
    if (!read) break;
  }
  return count;
}

inline void ReadEditRecords(const uint8_t* inData, size_t inSize, const std::string&) {
  CountEditRecords(inData, inSize);
}

// ---------------------------------------------------------------------------------------------------
// A file reference stored in a stream

// Objects for stored paths to lead to, made once in the folder: a file, a folder, a link to each, a chain
// of two links, a loop and a link to nothing.
inline std::string StoredPathTree(const std::string& inFolder) {
  const std::string tree = inFolder + "/paths";
  std::error_code error;
  if (std::filesystem::is_directory(tree, error)) return tree;
  std::filesystem::create_directories(tree + "/folder", error);
  std::ofstream(tree + "/file") << "data";
  std::filesystem::create_symlink("file", tree + "/to-file", error);
  std::filesystem::create_symlink("folder", tree + "/to-folder", error);
  std::filesystem::create_symlink("to-file", tree + "/chain", error);
  std::filesystem::create_symlink("loop-b", tree + "/loop-a", error);
  std::filesystem::create_symlink("loop-a", tree + "/loop-b", error);
  std::filesystem::create_symlink("nothing", tree + "/dangling", error);
  return tree;
}

// The input is the stream that holds the reference (a C-string record of a path), as it was stored.
// An input that starts with '@' is a path below the folder's tree instead, stored as the program stores
// one. A reference that loads names an object on disk, and stores and loads again as the same object.
inline void ReadStoredPath(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope;
  std::vector<unsigned char> record(inData, inData + inSize);
  if (inSize > 0 && inData[0] == '@') {
    std::string path = StoredPathTree(inFolder) + "/";
    path.append(reinterpret_cast<const char*>(inData + 1), inSize - 1);
    path = path.substr(0, path.find('\0'));
    record.assign(4, 0);
    platform::byteorder::StoreBE32(record.data(), static_cast<UInt32>(path.size()));
    record.insert(record.end(), path.begin(), path.end());
  }
  tph::test::TestMemoryStream stream(std::move(record));
  FSRef ref;
  std::memset(&ref, 0, sizeof ref);
  if (CFile::LoadFSRefFromStream(&stream, &ref) != noErr) return;
  FSCatalogInfo info;
  TPH_FUZZ_CHECK(FSGetCatalogInfo(&ref, kFSCatInfoNone, &info, nullptr, nullptr, nullptr) == noErr);
  tph::test::TestMemoryStream stored;
  TPH_FUZZ_CHECK(CFile::SaveFSRefToStream(&stored, &ref) == noErr);
  stored.SetMarker(0, streamFrom_Start);
  FSRef back;
  TPH_FUZZ_CHECK(CFile::LoadFSRefFromStream(&stored, &back) == noErr);
  TPH_FUZZ_CHECK(FSCompareFSRefs(&ref, &back) == noErr);
}

// ---------------------------------------------------------------------------------------------------
// The project file

// The input is a project file, opened as the application opens one: clients of three ID codes (one of
// them a newer version than any file holds) read their chunks. A load that succeeds leaves the project
// clean and bound to the file; the file itself is never changed by a load.
inline void ReadProjectFile(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope;
  const std::string path = inFolder + "/fuzz.prj";
  WriteBytes(path, inData, inSize);
  {
    tph::test::FakeProject project;
    tph::test::TextProjectClient documents('TPdc', "documents"), windows('TPwn', "windows"),
        devices('TPdv', "devices", 0.5f);
    project.AddProjectClient(&documents);
    project.AddProjectClient(&windows);
    project.AddProjectClient(&devices);
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr) {
      if (project.DoLoad(&ref) == 0) {
        TPH_FUZZ_CHECK(!project.IsProjectDirty() && project.canRevert());
        FSRef bound;
        TPH_FUZZ_CHECK(project.GetProjectSpecifier(&bound) == 0 && FSCompareFSRefs(&bound, &ref) == noErr);
      }
    }
    project.RemoveAllProjectClients();
  }
  const std::string after = ReadBytes(path);
  TPH_FUZZ_CHECK(after.size() == inSize && std::memcmp(after.data(), inData, inSize) == 0);
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------------------------------
// The preferences file

// The input is the preferences file found at start-up. Its version (the chunk "main") decides: the same
// or an unreadable one keeps the file as it is, another one keeps it as the backup "<name>.old" and
// starts a new file; then the records are looked for as the preferences manager's subclass looks for
// them.
inline void ReadPreferencesFile(const uint8_t* inData, size_t inSize, const std::string&) {
  const FuzzFileScope scope;
  const NumVersion kVersion{3, 0, 0x80, 0};
  FSRef folder;
  if (FSFindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &folder) != noErr) return;
  UInt8 folderPath[1024];
  if (FSRefMakePath(&folder, folderPath, sizeof folderPath) != noErr) return;
  const std::string path = std::string(reinterpret_cast<const char*>(folderPath)) + "/Fuzz 3.0 Preferences";
  WriteBytes(path, inData, inSize);
  std::remove((path + ".old").c_str());
  {
    CPrefManager manager;
    if (manager.Initialize(CFSTR("Fuzz 3.0 Preferences"), 'TPpf', kVersion) == 0) {
      CPreferencesFile* file = manager.GetPreferencesFile();
      TPH_FUZZ_CHECK(file != nullptr);
      NumVersion stored{};
      if (file->IsItNewFile()) {
        TPH_FUZZ_CHECK(file->GetVersion(&stored) == noErr && std::memcmp(&stored, &kVersion, sizeof stored) == 0);
        // Nothing of the file found is lost: it is the backup now.
        const std::string backup = ReadBytes(path + ".old");
        TPH_FUZZ_CHECK(backup.size() == inSize && std::memcmp(backup.data(), inData, inSize) == 0);
      } else {
        const std::string kept = ReadBytes(path);
        TPH_FUZZ_CHECK(kept.size() == inSize && std::memcmp(kept.data(), inData, inSize) == 0);
      }
      unsigned char record[64];
      for (UInt32 type : {UInt32('main'), UInt32('Gnrl'), UInt32('Disp'), UInt32('Audi')})
        file->LoadChunk(type, record, sizeof record);
      TPH_FUZZ_CHECK(!file->IsFileOpen());
    }
  }
  std::remove(path.c_str());
  std::remove((path + ".old").c_str());
}

// ---------------------------------------------------------------------------------------------------
// The undo history's step files

// A client whose state is a few bytes, kept in its block as a length and the bytes; it refuses a block
// whose length does not fit the block.
class FuzzUndoClient : public CUndoRedoClient {
public:
  explicit FuzzUndoClient(std::string inState) : mState(std::move(inState)) {}

  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override {
    CXStream* stream = inAction->GetDataStream();
    const UInt32 position = static_cast<UInt32>(stream->GetMarker());
    try {
      *stream << static_cast<SInt32>(0) << static_cast<UInt32>(mState.size());
      stream->WriteBlock(mState.data(), static_cast<SInt32>(mState.size()));
    } catch (const LException& e) {
      return static_cast<SInt16>(e.GetErrorCode());
    }
    return UpdateBlockLength(stream, position);
  }

  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override {
    CXStream* stream = inAction->GetDataStream();
    try {
      UInt32 size = 0;
      *stream >> size;
      if (size > 4096 || size > stream->GetLength() - stream->GetMarker()) return kResultBadValue;
      std::string state(size, '\0');
      stream->ReadBlock(state.data(), static_cast<SInt32>(size));
      mState = state;
    } catch (const LException& e) {
      return static_cast<SInt16>(e.GetErrorCode());
    }
    return 0;
  }

  std::string mState;
};

// Three clients make three steps (states "a..." to "d..."); then the data of one step (the input's first
// byte picks it) is the rest of the input instead of what they wrote. Undoing everything, redoing
// everything, then one undo and one redo: a step that fails leaves every client as it was and the
// history where it was. The steps' data lie in memory streams (the file streams under them are the other
// fuzzers' work), so that many inputs run in a second. The clients live as long as the process, so that
// their IDs (which the blocks name) are the same for every input of a fuzzer's run.
inline void ReadUndoSteps(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  struct MemorySteps {
    MemorySteps() {
      mPrevious = CUndoRedoAction::SetDataStreamSource([](CXStream** outStream) -> SInt16 {
        *outStream = new tph::test::TestMemoryStream;
        return 0;
      });
    }
    ~MemorySteps() { CUndoRedoAction::SetDataStreamSource(mPrevious); }
    CUndoRedoAction::DataStreamSource mPrevious;
  } memorySteps;
  static FuzzUndoClient* const clients[] = {new FuzzUndoClient(""), new FuzzUndoClient(""), new FuzzUndoClient("")};
  clients[0]->mState = "a1";
  clients[1]->mState = "a22";
  clients[2]->mState = "a333";
  CUndoRedoManager history;
  for (FuzzUndoClient* client : clients) history.AddUndoRedoClient(client);
  for (char state : {'b', 'c', 'd'}) {
    CUndoRedoAction* action = nullptr;
    if (history.PrepareUndo(&action, CFSTR("Edit")) != 0 || action == nullptr) return;
    for (FuzzUndoClient* client : clients) client->mState[0] = state;
    UndoRedoActionRecord record;
    record.action = action;
    if (history.DoCommand(kUndoRedoCmd_AddAction, &record) != 0) return;
  }
  CUndoRedoAction* damaged = history.GetUndoRedoAction(1 + inData[0] % history.CountUndoRedoActions());
  if (damaged == nullptr) return;
  CXStream* stream = damaged->GetDataStream();
  stream->SetMarker(0, streamFrom_Start);
  stream->SetLength(0);
  if (inSize > 1) stream->WriteBlock(inData + 1, static_cast<SInt32>(inSize - 1));

  auto states = [&] {
    std::vector<std::string> out;
    for (FuzzUndoClient* client : clients) out.push_back(client->mState);
    return out;
  };
  auto step = [&](const std::function<SInt16()>& inCommand) {
    const std::vector<std::string> before = states();
    const UInt32 index = history.GetCurrentActionIndex();
    if (inCommand() != 0) {
      TPH_FUZZ_CHECK(states() == before && history.GetCurrentActionIndex() == index);
    }
  };
  step([&] { return history.DoMultiLevelUndoRedo(0); });
  step([&] { return history.DoMultiLevelUndoRedo(history.CountUndoRedoActions()); });
  step([&] { return history.DoUndo(); });
  step([&] { return history.DoRedo(); });
  history.DoClearUndoRedoHistory();
  for (FuzzUndoClient* client : clients) history.RemoveUndoRedoClient(client);
}

}  // namespace tph::fuzz
