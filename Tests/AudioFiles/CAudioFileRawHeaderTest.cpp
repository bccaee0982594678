// Headerless sample files: frames from the file's length, nothing written.
#include <gtest/gtest.h>

#include "AudioFiles/CAudioFileRawHeader.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/PhysicalFileDoubles.h"

namespace tph::test {
namespace {

// Checks the header used for files that carry no format of their own: sample size, channels and
// offset come from the caller, and only the frame count is worked out from the length. The tests
// attach a header to an in-memory file, hand it the parameters, call Load and read the results
// back. InitializeAudioFilePrms has to come before Load, which computes from the copy made there.
// The last test goes beyond this format and checks which header a physical file makes for each
// type.
TEST(RawHeader, TheFramesComeFromTheLengthLessTheSkippedBytes) {
  struct Case {
    size_t length;
    UInt32 offset;
    UInt16 bits;
    UInt16 channels;
    UInt32 frames;
  } cases[] = {
      {1000000, 44, 16, 2, 249989},   // 999 956 bytes
      {1000000, 1, 16, 2, 249999},    // the last 3 bytes are not part of the sound
      {1000000, 0, 24, 1, 333333},
      {1000, 1000, 16, 2, 0},         // offset at the end
      {1000, 5000, 16, 2, 0},         // offset beyond it
      {1000, 0, 16, 0, 77},           // no channels: the frames stay
  };
  for (const Case& c : cases) {
    CAudioFilePrms prms;
    prms.SetSampleOffset(c.offset);
    prms.SetBitPerSample(c.bits);
    prms.SetNumOfChannels(c.channels);
    // A preset no computed case yields, so a count of 0 that Load stored can be told from a count
    // it left alone.
    prms.SetNumOfFrames(77);
    MemoryPhysicalFile file;
    file.mData.resize(c.length);
    CAudioFileHeader* header = file.Attach('BIN ');
    ASSERT_EQ(header->InitializeAudioFilePrms(&prms), noErr);
    ASSERT_EQ(header->Load(), noErr);
    // The count is the remaining length divided by the bytes per frame, rounded down: (1000000 -
    // 44) / 4 = 249989, and 1000000 / 3 = 333333 for 24-bit mono.
    EXPECT_EQ(header->GetAudioFilePrms()->GetNumOfFrames(), c.frames) << c.length << " " << c.offset;
    // The marker is the given offset as it stands, even 5000 in a file of 1000 bytes.
    EXPECT_EQ(header->GetSoundStartMarker(), c.offset);
  }
}

TEST(RawHeader, TheHeaderKeepsItsOwnCopyOfTheParameters) {
  CAudioFilePrms prms;
  prms.SetSampleOffset(10);
  MemoryPhysicalFile file;
  file.mData.resize(100);
  CAudioFileHeader* header = file.Attach('RAW ');
  ASSERT_EQ(header->InitializeAudioFilePrms(&prms), noErr);
  // Had the header kept a pointer, these changes would give offset 50 and (100 - 50) / 2 = 25
  // frames.
  prms.SetSampleOffset(50);
  prms.SetNumOfChannels(1);
  ASSERT_EQ(header->Load(), noErr);
  EXPECT_EQ(header->GetSoundStartMarker(), 10u);
  EXPECT_EQ(header->GetAudioFilePrms()->GetNumOfFrames(), 22u);  // (100 - 10) / 4
  // Null is accepted even after parameters were set.
  EXPECT_EQ(header->InitializeAudioFilePrms(nullptr), noErr);
}

TEST(RawHeader, NothingIsEverWritten) {
  MemoryPhysicalFile file;
  file.mData = {1, 2, 3};
  CAudioFileHeader* header = file.Attach('BIN ');
  // Saving reports success although the bytes stay as they were, so noErr doesn't prove a write;
  // IsSaveSupported tells the difference.
  EXPECT_EQ(header->Save(), noErr);
  EXPECT_EQ(header->SaveTo(nullptr), noErr);
  EXPECT_EQ(file.mData, (std::vector<UInt8>{1, 2, 3}));
  EXPECT_FALSE(header->IsSaveSupported());
  EXPECT_FALSE(header->IsOrgAudioFileHeaderCompatible());
  EXPECT_FALSE(header->IsOrgAppSpecificChunkCompatible());
  EXPECT_EQ(header->GetMyAudioFileHeaderDefLength(), 0u);
  EXPECT_EQ(header->LoadAppChunk(), nullptr);
  // Unlike Save, the application chunk and CD calls do report that they aren't available.
  EXPECT_EQ(header->SaveAppChunk(nullptr), kResultNotImplemented);
  EXPECT_EQ(header->SaveAdaptecCDInfo(nullptr), kResultNotImplemented);
  EXPECT_EQ(header->LoadAdaptecCDInfo(nullptr), kResultNotImplemented);
}

TEST(RawHeader, LoadWithoutPhysicalFileOrParameters) {
  CAudioFileRawHeader header;
  // Error codes are 16 bits wide, so only the last two characters of the constant remain: 'lP',
  // 0x6C50.
  EXPECT_EQ(header.Load(), SInt16('nilP' & 0xFFFF));
  EXPECT_EQ(header.InitializeAudioFilePrms(nullptr), noErr);
}

TEST(FormatHeaders, ThePhysicalFileMakesTheHeaderOfItsType) {
  struct Case {
    OSType type;
    // The length GetMyAudioFileHeaderDefLength must report, 0 for the types without a fixed header
    // of their own.
    UInt32 definedLength;
    bool saves;
  } cases[] = {{'AIFF', 124, true}, {'WAVE', 128, true}, {'Sd2f', 0, true}, {'BIN ', 0, false}, {'MPG3', 0, false}};
  for (const Case& c : cases) {
    MemoryPhysicalFile file;
    CAudioFileHeader* header = file.Attach(c.type);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(file.InitializeResult(), noErr);
    EXPECT_EQ(header->GetMyAudioFileHeaderDefLength(), c.definedLength);
    EXPECT_EQ(header->IsSaveSupported(), c.saves);
    EXPECT_EQ(header->GetPhysicalFile(), &file);
    // The header's reference on its file does not count.
    EXPECT_EQ(file.GetNumOfReferences(), 1);
  }
}

}  // namespace
}  // namespace tph::test
