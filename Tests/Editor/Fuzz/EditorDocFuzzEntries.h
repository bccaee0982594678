// What the fuzzer of the editor document's project chunk runs on one input, shared with the test that replays
// its seeds: a document reads the chunk on the headless host with the source tree's nibs, a master bus of its
// own, the driver router on no device, the time poller and the audio file factory (those it found missing are
// made for the read and disposed after it). The first byte chooses the chunk: odd, the rest is the whole
// chunk; even, the rest follows the head a saved project would have (the document's ID code and version and
// the stored path of a small WAVE file in the fuzzer's home), so that the file opens and the reads after it
// are reached.
// Whatever the bytes: a read reads nothing past them; the file the chunk names is never written; a chunk
// taken is written back and that reads again into a new document; and once the documents are gone nothing of
// them is left on the bus or on the poller (a poll after them reaches no stale receiver).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/FuzzEngineServices.h"
#include "Core/Files/CFile.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/FuzzCheck.h"  // an invariant of the reader
#include "Support/FuzzFiles.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::fuzz {

// The fuzzer's host: the headless host, started by its first reset as a test's would be.
inline void SetUpEditorDocChunks() { TBTest::Reset(); }

inline void ReadEditorDocChunk(const uint8_t* inData, size_t inSize, const std::string& inHome) {
  if (inSize == 0) return;
  TBTest::SetStrict(false);  // an alert is answered as the user would
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
  const std::string path = (std::filesystem::path(inHome) / "edited.wav").string();
  if (!std::filesystem::exists(path))
    tph::test::WriteWAVE16(path, std::vector<std::vector<SInt16>>(2, std::vector<SInt16>(4410, 100)), 44100);
  const std::string fileBefore = ReadBytes(path);

  std::vector<unsigned char> chunk;
  if ((inData[0] & 1) == 0) {
    FSRef file = tph::test::RefOf(path);
    tph::test::TestMemoryStream head;
    head << SInt32(kAudioFileEditorDocType) << 3.1f;  // the version the document writes
    TPH_FUZZ_CHECK(CFile::SaveFSRefToStream(&head, &file) == 0);
    chunk = head.Bytes();
  }
  chunk.insert(chunk.end(), inData + 1, inData + inSize);

  ScopedEngineServices services;
  const bool ownTraits = CAppTextTraits::GetCAppTextTraits() == nullptr;
  if (ownTraits) CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
  CAudioManager* const formerBus = gAudioManager;
  {
    CAudioManager bus;
    TPH_FUZZ_CHECK(bus.Initialize(512, 0, nullptr) == 0);
    gAudioManager = &bus;
    {
      auto document = std::make_unique<CAudioFileEditorDoc>();
      tph::test::TestMemoryStream stream{chunk};
      UInt32 length = 0;
      const SInt16 result = document->ReadProjectData(&stream, &length);
      TPH_FUZZ_CHECK(stream.GetMarker() <= static_cast<SInt64>(chunk.size()));
      if (result == 0) {
        TPH_FUZZ_CHECK(length <= chunk.size());
        tph::test::TestMemoryStream written;
        TPH_FUZZ_CHECK(document->WriteProjectData(&written, nullptr) == 0);
        auto again = std::make_unique<CAudioFileEditorDoc>();
        tph::test::TestMemoryStream back{written.Bytes()};
        TPH_FUZZ_CHECK(again->ReadProjectData(&back, nullptr) == 0);
      }
    }
    TPH_FUZZ_CHECK(bus.GetNumOfAudioGenerators(0) == 0 && bus.GetNumOfAudioGenerators(1) == 0);
    CTimePoller::DevoteTimeToTimePollers();  // a receiver left behind would be a freed one
    gAudioManager = formerBus;
  }
  if (ownTraits) CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  TPH_FUZZ_CHECK(ReadBytes(path) == fileBefore);
  // What the documents' windows posted, and their widgets, go now: nothing of an input waits for the next.
  TBTest::Step();
  TBTest::Reset();
}

}  // namespace tph::fuzz
