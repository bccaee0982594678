// What the section list's and the editable file's suites share: files of known bytes opened as the list
// reads them, the sections of a list as values, reads of a whole stream synchronously and through the
// chained asynchronous read on the I/O worker, and undo steps on memory streams.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AudioFiles/CAudioSectionItem.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMultiAudioFileManager.h"
#include "Core/Files/CFile.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {

using Bytes = std::vector<UInt8>;

// Byte i of the pattern of file k.
inline UInt8 PatternByte(UInt32 inFile, UInt32 inIndex) { return UInt8((inIndex * (2 * inFile + 1) + 17 * inFile) % 251); }

inline std::string PatternBytes(UInt32 inFile, UInt32 inCount) {
  std::string out(inCount, '\0');
  for (UInt32 i = 0; i < inCount; ++i) out[i] = char(PatternByte(inFile, i));
  return out;
}

// A file of the sandbox opened for reading, as a list's section names it; released at the end.
class OpenedFile {
public:
  explicit OpenedFile(const std::string& inPath) {
    FSRef ref = RefOf(inPath);
    file = new CFile(&ref);
    opened = file->OpenDataFork(fsRdPerm);
  }
  ~OpenedFile() { file->Release(nullptr); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  CFile* file;
  SInt16 opened;
};

// A section as values, the file named by its place in a table of files.
struct Section {
  int file;
  UInt32 from;
  UInt32 bytes;
  UInt32 offset;
  bool operator==(const Section&) const = default;
};

inline void PrintTo(const Section& inSection, std::ostream* outStream) {
  *outStream << "{file " << inSection.file << ", " << inSection.from << ", " << inSection.bytes << ", "
             << inSection.offset << "}";
}

inline std::vector<Section> SectionsOf(CMultiAudioFileManager& inList, const std::vector<CFile*>& inFiles) {
  std::vector<Section> out;
  for (UInt32 i = 1; i <= inList.GetNumOfSections(); ++i) {
    CAudioSectionItem* item = nullptr;
    EXPECT_EQ(inList.GetAudioSectionItemAtIndex(i, &item), noErr);
    int index = -1;
    for (size_t k = 0; k < inFiles.size(); ++k)
      if (inFiles[k] == item->GetFile()) index = int(k);
    out.push_back({index, item->GetFrom(), item->GetHowManyBytes(), item->GetOffset()});
  }
  return out;
}

// Waits for a buffer's asynchronous transfer to end (the I/O worker completes it).
inline SInt16 WaitForBuffer(CFileBuffer& inBuffer) {
  while (inBuffer.GetioResult() == 1) std::this_thread::yield();
  return inBuffer.GetioResult();
}

// The whole stream read in buffers of 49152 bytes, synchronously or through chained asynchronous reads
// on the worker; the first failure's code in outResult.
inline Bytes ReadStream(CMultiAudioFileManager& inList, bool inAsync, SInt16* outResult = nullptr) {
  Bytes out;
  CFileBuffer buffer(49152, 0);
  SInt16 result = noErr;
  for (UInt32 at = 0; at < inList.GetBytesLength() && result == noErr;) {
    buffer.Prepare(at, SInt32(std::min<UInt32>(49152, inList.GetBytesLength() - at)));
    if (inAsync) {
      result = inList.ReadASyncByFileBuffer(&buffer);
      if (result == noErr) result = WaitForBuffer(buffer);
    } else {
      result = inList.ReadSyncByFileBuffer(&buffer);
    }
    const UInt32 got = UInt32(buffer.GetioActCount());
    out.insert(out.end(), buffer.GetDataBuffer(), buffer.GetDataBuffer() + got);
    buffer.ResetioResult();
    if (got == 0) break;
    at += got;
  }
  if (outResult != nullptr) *outResult = result;
  return out;
}
inline Bytes ReadStreamSync(CMultiAudioFileManager& inList) { return ReadStream(inList, false); }
inline Bytes ReadStreamASync(CMultiAudioFileManager& inList) { return ReadStream(inList, true); }

// Undo steps whose data streams live in memory while the scope lasts.
class MemoryUndoSteps {
public:
  MemoryUndoSteps() {
    mPrevious = CUndoRedoAction::SetDataStreamSource([](CXStream** outStream) -> SInt16 {
      *outStream = new TestMemoryStream;
      return noErr;
    });
  }
  ~MemoryUndoSteps() { CUndoRedoAction::SetDataStreamSource(mPrevious); }
  MemoryUndoSteps(const MemoryUndoSteps&) = delete;
  MemoryUndoSteps& operator=(const MemoryUndoSteps&) = delete;

private:
  CUndoRedoAction::DataStreamSource mPrevious;
};

}  // namespace tph::test
