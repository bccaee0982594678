// What the fuzzer of the Batch Processor's preset and project record runs on one input, shared with the test
// that replays the seeds: the bytes read as a preset by an engine (without effect slots) in a folder of its
// own, and as the generator's record of the document's project chunk (after its type and version when the
// bytes begin with them). Whatever the bytes, a read ends with 0 or a code and reads nothing past them; a
// refused read leaves the engine's preset as it was (its bytes unchanged) and its marker where it began; a
// preset read writes back to bytes that read again to the same preset.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BatchProcessor/CBatchProcessor.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Files/FSRefURL.h"
#include "Support/FuzzCheck.h"  // an invariant of the readers
#include "Support/TestMemoryStream.h"

namespace tph::fuzz {

// The engine's temporary folder, removed as the process ends.
inline char* FuzzedBatchFolder() {
  static char sFolder[] = "/tmp/tph-batch-fuzz-XXXXXX";
  return sFolder;
}

// One engine for every input, in a temporary folder (it never writes there: no input runs).
inline CBatchProcessor& FuzzedBatchEngine() {
  static CBatchProcessor* sEngine = [] {
    CDSPAudioFileProcessor::Install();
    FSRef ref{};
    auto* engine = new CBatchProcessor();
    if (mkdtemp(FuzzedBatchFolder()) != nullptr) {
      std::atexit([] { std::filesystem::remove_all(FuzzedBatchFolder()); });
      if (FSPathMakeRef(reinterpret_cast<const UInt8*>(FuzzedBatchFolder()), &ref, nullptr) == noErr)
        engine->Initialize(&ref, 0, 512, 1);
    }
    return engine;
  }();
  return *sEngine;
}

inline std::vector<unsigned char> PresetBytes(CBatchProcessor& inEngine) {
  tph::test::TestMemoryStream stream;
  inEngine.DoWritePresetData(&stream, nullptr);
  return stream.Bytes();
}

inline void ReadBatchRecords(const uint8_t* inData, size_t inSize, const std::string&) {
  CBatchProcessor& engine = FuzzedBatchEngine();
  const std::vector<unsigned char> bytes(inData, inData + inSize);
  {
    const std::vector<unsigned char> before = PresetBytes(engine);
    tph::test::TestMemoryStream stream(bytes);
    UInt32 read = 0;
    const SInt16 result = engine.DoReadPresetData(&stream, &read);
    TPH_FUZZ_CHECK(read <= inSize);
    if (result != 0) {
      TPH_FUZZ_CHECK(stream.GetMarker() == 0);
      TPH_FUZZ_CHECK(PresetBytes(engine) == before);
    } else {
      TPH_FUZZ_CHECK(CBatchProcessor::IsValidOutFilePrms([&] {
        CBatchProcessor::OutFilePrms prms;
        engine.GetFileFormat(&prms);
        return prms;
      }()));
      const std::vector<unsigned char> written = PresetBytes(engine);
      tph::test::TestMemoryStream again(written);
      TPH_FUZZ_CHECK(engine.DoReadPresetData(&again, nullptr) == 0);
      TPH_FUZZ_CHECK(PresetBytes(engine) == written);
    }
  }
  {
    const unsigned char header[] = {0, 0, 0, 7, 0x3F, 0x8C, 0xCC, 0xCD};
    const bool withHeader = inSize >= 8 && std::memcmp(inData, header, 8) == 0;
    const std::vector<unsigned char> before = PresetBytes(engine);
    tph::test::TestMemoryStream stream(std::vector<unsigned char>(bytes.begin() + (withHeader ? 8 : 0), bytes.end()));
    if (engine.ReadGeneratorRecord(&stream) != 0) {
      TPH_FUZZ_CHECK(stream.GetMarker() == 0);
      TPH_FUZZ_CHECK(PresetBytes(engine) == before);
    }
    TPH_FUZZ_CHECK(stream.GetMarker() <= SInt64(inSize));
  }
}

}  // namespace tph::fuzz
