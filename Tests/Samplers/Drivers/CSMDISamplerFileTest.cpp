// Receiving into a 16-bit file on disk: words of 8 and 24 bits keep their top bits (what the file's 16
// bits can hold of them, the rest truncated by the file's writer), and a 16-bit sample comes back word
// for word.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AudioFiles/AudioFileFactoryFixture.h"
#include "AudioFiles/CAudioFile.h"
#include "CoreFoundation/CFURL.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Sim/SCSISimSMDISampler.h"
#include "Samplers/Drivers/CSMDISampler.h"
#include "Support/ProgressDouble.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {
namespace {

// Joins a sandbox for real files with the simulated sampler. The driver writes through an ordinary
// CAudioFile, so the values read back have passed through the 16-bit writer as well as the
// driver's own conversion.
class CSMDISamplerFileTest : public AudioFileFactorySandbox {
protected:
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
    SCSILayer::Configure({.sg = false});
    SCSILayer::ResetForTests();
    // Waits in the driver run on this clock instead of real time; TearDown puts the system clock
    // state back.
    SystemTesting::UseManualClock();
    CProgressBarUser::AssignProgressBarImp(new ProgressDouble);
    std::filesystem::create_directories(Path("work"));
  }
  void TearDown() override {
    CProgressBarUser::ReleaseProgressBarImp();
    SCSILayer::ResetForTests();
    SystemTesting::Reset();
    AudioFileFactorySandbox::TearDown();
  }
  // A new mono 16-bit AIFF file, open for writing.
  CAudioFile* NewFile(const std::string& inName) {
    // Creation and opening are two steps: the factory first makes the file and fills in the FSRef,
    // then opens that FSRef. The result stays null if the opening gives no file, so the caller
    // checks it, and the caller also has to call Release.
    const std::string path = Path("work/" + inName);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           CFIndex(path.size()), false);
    CAudioFilePrms prms;
    prms.SetNumOfChannels(1);
    prms.SetBitPerSample(16);
    prms.SetFileType('AIFF');
    FSRef made{};
    EXPECT_EQ(gAudioFileFactory->GetNewAudioFileFSRef(url, &prms, &made), 0);
    // The URL came from a Create function, so it is owned here; from now on the FSRef identifies
    // the file.
    CFRelease(url);
    CAudioFile* file = nullptr;
    // Both modes are needed, since the driver writes the samples and the test reads them back
    // through the same object.
    EXPECT_EQ(gAudioFileFactory->GetAudioFileFromFile(&file, &made, 0, CAudioFile::kSyncReading | CAudioFile::kSyncWriting,
                                                      0, 0, 0, nullptr),
              0);
    return file;
  }
};

TEST_F(CSMDISamplerFileTest, WordsOfOtherWidthsKeepTheirTopBitsInASixteenBitFile) {
  auto sim = std::make_shared<SCSISimSMDISampler>();
  SCSIInterface address = {{0, 0, 0, 0}, 1, 3};
  address.devIdent.targetID = UInt8(SCSISim::Attach(sim));
  struct Case {
    UInt8 bits;
    std::vector<SInt32> words;
  };
  // The 24-bit words probe the cut to 16 bits. 0x1234F0 keeps 0x1234, which is 4660, and its
  // negative gives -4660 where rounding down would give -4661. 0x7FFFFF ends as 32767 without
  // spilling over. Narrow words are shifted up instead: 127 in 8 bits becomes 32512.
  const Case cases[] = {{8, {0, 1, -1, 127, -128, 64}},
                        {16, {0, 1, -1, 32767, -32768, 12345}},
                        {24, {0, 256, -256, 0x7FFF00, -0x800000, 0x123456, -0x123456, 0x1234F0, -0x1234F0, 0x7FFFFF}}};
  for (const Case& c : cases) {
    SMDISimSample sample;
    sample.bits = c.bits;
    sample.frames = UInt32(c.words.size());
    sample.words = c.words;
    sim->Store(1, sample);
    CAudioFile* file = NewFile("bits" + std::to_string(c.bits) + ".aif");
    ASSERT_NE(file, nullptr);
    CSMDISampler driver(1, &address);
    ASSERT_EQ(driver.ScsiRx(file, 1), 0) << int(c.bits);
    ASSERT_EQ(file->GetNumOfFrames(), c.words.size());
    std::vector<float> read(c.words.size());
    float* buffer = read.data();
    UInt32 got = 0;
    ASSERT_EQ(file->ReadSync(&buffer, 1, UInt32(read.size()), &got, 0, 0, 1), 0);
    ASSERT_EQ(got, read.size());
    for (size_t i = 0; i < read.size(); ++i) {
      // The word's top 16 bits; below them the file's writer truncates toward zero (no dither).
      const SInt32 top = c.bits >= 16 ? SInt32(std::trunc(std::ldexp(double(c.words[i]), 16 - c.bits)))
                                      : c.words[i] * (1 << (16 - c.bits));
      // Exact comparison is sound here: a 16-bit integer divided by a power of two has an exact
      // float value.
      EXPECT_EQ(read[i], float(top) / 32768.0f) << int(c.bits) << " word " << i;
    }
    file->Release(nullptr);
  }
}

}  // namespace
}  // namespace tph::test
