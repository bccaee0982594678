// What the fuzzer of the generator documents' project bodies runs on one input, shared with the test that
// replays the kept inputs: the first byte chooses the document (an audio input, an input recorder, the
// master-output recorder), the rest is the body its ReadProjectData is given, on the headless host with
// the source tree's nibs, a master bus of its own, the driver router on no device, the time poller and the
// audio file factory (those it found missing are made for the read and disposed after it).
// Whatever the bytes: another type or version of the frame is refused before anything is made; a body taken is
// written back and that reads again into a new document; and once the document is gone nothing of it is
// left on the bus or on the poller (a poll after it reaches no stale receiver).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "Application/GeneratorDocs/CAudioInputRecorderDoc.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/FuzzEngineServices.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Support/FuzzCheck.h"  // an invariant of the readers
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::fuzz {

// The document the first byte chooses, not yet initialised.
inline std::unique_ptr<CAudioGeneratorDoc> NewGeneratorDoc(uint8_t inKind) {
  switch (inKind % 3) {
    case 0:
      return std::make_unique<CAudioInputDoc>();
    case 1:
      return std::make_unique<CAudioInputRecorderDoc>();
    default:
      return std::make_unique<CAudioMasterOutRecDoc>();
  }
}

// The fuzzer's host: the headless host, started by its first reset as a test's would be.
inline void SetUpGeneratorDocBodies() { TBTest::Reset(); }

inline void ReadGeneratorDocBody(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  TBTest::SetStrict(false);  // an alert is answered as the user would
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
  ScopedEngineServices services;
  CAudioManager* const formerBus = gAudioManager;
  {
    CAudioManager bus;
    TPH_FUZZ_CHECK(bus.Initialize(512, 0, nullptr) == 0);
    gAudioManager = &bus;
    {
      std::unique_ptr<CAudioGeneratorDoc> document = NewGeneratorDoc(inData[0]);
      tph::test::TestMemoryStream stream{std::vector<unsigned char>(inData + 1, inData + inSize)};
      UInt32 length = 0;
      const SInt16 result = document->ReadProjectData(&stream, &length);
      // The frame's own type and version (the generator's data inside may refuse its own later).
      const unsigned char type = static_cast<unsigned char>(document->GetProjectClientIDCode());
      const unsigned char frame[8] = {0, 0, 0, type, 0x3F, 0x8C, 0xCC, 0xCD};  // 1.1
      const uint8_t* body = inData + 1;
      const bool otherType = inSize >= 5 && !std::equal(body, body + 4, frame);
      const bool otherVersion = !otherType && inSize >= 9 && !std::equal(body + 4, body + 8, frame + 4);
      if (otherType || otherVersion) {
        TPH_FUZZ_CHECK(result == (otherType ? kResultProjectDataOtherType : kResultProjectDataNewerVersion));
        TPH_FUZZ_CHECK(document->GetDocWindow() == nullptr);
        TPH_FUZZ_CHECK(document->GetAudioGeneratorRef() == nullptr);
      }
      if (result == 0) {
        TPH_FUZZ_CHECK(length <= inSize - 1);
        tph::test::TestMemoryStream written;
        TPH_FUZZ_CHECK(document->WriteProjectData(&written, nullptr) == 0);
        std::unique_ptr<CAudioGeneratorDoc> again = NewGeneratorDoc(inData[0]);
        tph::test::TestMemoryStream back{written.Bytes()};
        TPH_FUZZ_CHECK(again->ReadProjectData(&back, nullptr) == 0);
      }
    }
    TPH_FUZZ_CHECK(bus.GetNumOfAudioGenerators(0) == 0 && bus.GetNumOfAudioGenerators(1) == 0);
    TPH_FUZZ_CHECK(bus.GetAudioMasterOutRecorder() == nullptr);
    CTimePoller::DevoteTimeToTimePollers();  // a receiver left behind would be a freed one
    gAudioManager = formerBus;
  }
  // What the document's windows posted, and their widgets, go now: nothing of an input waits for the next.
  TBTest::Step();
  TBTest::Reset();
}

}  // namespace tph::fuzz
