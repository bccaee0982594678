// A header loaded through the read window answers exactly as one loaded without it: the damaged files'
// codes, and files whose chunks lie past the first block, straddle its edge or end the file cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DamagedAudioFiles.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/PhysicalFileDoubles.h"

namespace tph::test {
namespace {

struct Loaded {
  SInt16 result = 0;
  UInt16 channels = 0;
  UInt32 frames = 0;
  UInt16 bits = 0;
  float rate = 0;
  UInt32 loopStart = 0;
  UInt32 loopEnd = 0;
  UInt32 soundStart = 0;
  bool operator==(const Loaded&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Loaded& l) {
  return os << "{result " << l.result << ", " << l.channels << " ch, " << l.frames << " frames, " << l.bits
            << " bits, " << l.rate << " Hz, loop " << l.loopStart << "-" << l.loopEnd << ", samples at "
            << l.soundStart << "}";
}

Loaded Load(UInt32 inType, const ByteString& inBytes, bool inWindow) {
  MemoryPhysicalFile file;
  file.mData = inBytes;
  CAudioFileHeader* header = file.Attach(inType);
  if (inWindow) header->OpenReadWindow();
  Loaded loaded;
  loaded.result = header->Load();
  if (inWindow) header->CloseReadWindow();
  const CAudioFilePrms* prms = file.Prms();
  loaded.channels = prms->GetNumOfChannels();
  loaded.frames = prms->GetNumOfFrames();
  loaded.bits = prms->GetBitPerSample();
  loaded.rate = prms->GetSamplingFreq();
  loaded.loopStart = prms->GetLoopStart();
  loaded.loopEnd = prms->GetLoopEnd();
  loaded.soundStart = header->GetSoundStartMarker();
  return loaded;
}

ByteString WAVESmpl(UInt32 inStart, UInt32 inEnd) {
  return ChunkLE('smpl', Cat({Zeros(28), LE32(1), LE32(0), LE32(0), LE32(0), LE32(inStart), LE32(inEnd), LE32(0),
                              LE32(0)}));
}

TEST(HeaderReadWindow, LoadsAnswerAsWithoutTheWindow) {
  struct Case {
    std::string name;
    UInt32 type;
    ByteString bytes;
  };
  std::vector<Case> cases;
  for (const DamagedFile& f : DamagedWAVEFiles()) cases.push_back({std::string("WAVE ") + f.name, 'WAVE', f.file});
  for (const DamagedFile& f : DamagedAIFFFiles()) cases.push_back({std::string("AIFF ") + f.name, 'AIFF', f.file});
  // The 'fmt ' chunk's header across the first block's edge (the RIFF header, a junk chunk to 4092), the
  // samples beyond it and the loop after them, far from the first block.
  const ByteString straddling =
      Riff('RIFF', {ChunkLE('JUNK', Zeros(4072)), Fmt(1, 2, 48000, 16), ChunkLE('data', Zeros(40000)), WAVESmpl(7, 900)});
  cases.push_back({"WAVE fmt across the block edge, smpl after 40000 bytes", 'WAVE', straddling});
  cases.push_back({"the same cut inside the smpl chunk", 'WAVE', Cut(straddling, straddling.size() - 10)});
  cases.push_back({"the same cut inside the samples", 'WAVE', Cut(straddling, 20000)});
  cases.push_back({"WAVE whose fmt follows 9000 bytes of samples", 'WAVE',
                   Riff('RIFF', {ChunkLE('data', Zeros(9000)), ChunkLE('LIST', Zeros(5000)), Fmt(1, 1, 22050, 8)})});
  cases.push_back({"AIFF whose COMM follows the samples", 'AIFF',
                   Form('AIFF', {Ssnd(Zeros(12000)), ChunkBE('APPL', Zeros(4100)), Comm(2, 3000, 16, 44100.0)})});
  cases.push_back({"AIFF with a chunk of 4096 bytes before COMM", 'AIFF',
                   Form('AIFF', {ChunkBE('NAME', Zeros(4096)), Comm(1, 10, 8, 8000.0), Ssnd(Zeros(10))})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.type, c.bytes, true), Load(c.type, c.bytes, false));
  }
  // the straddling file reads as it is, so that the comparison above compares a load that worked
  const Loaded loaded = Load('WAVE', straddling, true);
  EXPECT_EQ(loaded.result, noErr);
  EXPECT_EQ(loaded.frames, 10000u);
  EXPECT_EQ(loaded.loopStart, 7u);
  EXPECT_EQ(loaded.loopEnd, 900u);
}

}  // namespace
}  // namespace tph::test
