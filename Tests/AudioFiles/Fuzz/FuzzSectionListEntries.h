// What the section list's fuzzer runs on one input, shared with the test that replays the kept inputs.
// The input stands for the list's block in an undo step (after its client ID) as a step's file on disk
// may hold it: the count and the tokens of a snapshot of a list of five sections over a file of known
// bytes. Restoring from it either fails with a code and leaves the list as it was, or gives a list of the
// step's own sections; either way the list stays contiguous from 0, its length the sum of its sections,
// and every read of it ends with its bytes or a code. Nothing may crash or follow a token to anything
// but the step's copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMultiAudioFileManager.h"
#include "Core/Files/CFile.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoActionPrms.h"
#include "Files/Files.h"
#include "Support/FuzzCheck.h"
#include "Support/TestMemoryStream.h"

namespace tph::fuzz {

constexpr UInt32 kSectionFuzzBytes = 4000;

inline void ReadSectionListUndo(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const std::string path = inFolder + "/sections.raw";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (UInt32 i = 0; i < kSectionFuzzBytes; ++i) out.put(char(i % 251));
  }
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return;
  CFile* file = new CFile(&ref);
  if (file->OpenDataFork(fsRdPerm) != noErr) {
    file->Release(nullptr);
    return;
  }
  {
    CMultiAudioFileManager list;
    list.Initialize();
    list.AssignOriginalFile(file, kSectionFuzzBytes, 0);
    const CAudioSectionItem one(file, 100, 300, 1000), two(file, 2000, 50, 3);
    list.Paste(100, &one);
    list.Paste(2000, &two);
    const CUndoRedoAction::DataStreamSource previous =
        CUndoRedoAction::SetDataStreamSource([](CXStream** outStream) -> SInt16 {
          *outStream = new tph::test::TestMemoryStream;
          return noErr;
        });
    CUndoRedoAction action;
    CUndoRedoActionPrms prms;
    action.Initialize(&prms);
    CUndoRedoAction::SetDataStreamSource(previous);
    TPH_FUZZ_CHECK(list.PrepareUndo(&action) == noErr);
    // The block as the input gives it: its length, count and tokens.
    CXStream* stream = action.GetDataStream();
    stream->SetLength(4);
    stream->SetMarker(4, streamFrom_Start);
    SInt32 count = SInt32(inSize);
    if (count > 0) stream->PutBytes(inData, count);
    const UInt32 before = list.GetBytesLength();
    const UInt32 sectionsBefore = list.GetNumOfSections();
    const SInt16 restored = list.DoUndo(&action);
    if (restored != noErr) {
      TPH_FUZZ_CHECK(list.GetBytesLength() == before && list.GetNumOfSections() == sectionsBefore);
    }
    UInt64 running = 0;
    for (UInt32 i = 1; i <= list.GetNumOfSections(); ++i) {
      CAudioSectionItem* item = nullptr;
      TPH_FUZZ_CHECK(list.GetAudioSectionItemAtIndex(i, &item) == noErr);
      TPH_FUZZ_CHECK(item->GetFile() == file && item->GetFrom() == running);
      running += item->GetHowManyBytes();
    }
    TPH_FUZZ_CHECK(running == list.GetBytesLength());
    CFileBuffer buffer(4096, 0);
    for (UInt32 at = 0; at < list.GetBytesLength(); at += 4096) {
      buffer.Prepare(at, -1);
      const SInt16 read = list.ReadSyncByFileBuffer(&buffer);
      TPH_FUZZ_CHECK(read == noErr || read == eofErr);
      buffer.ResetioResult();
    }
    list.DisposeUndoRedoAction(&action);
  }
  file->Release(nullptr);
}

}  // namespace tph::fuzz
