// SaveTo: the header written into another file (the copy a save writes), the sound start left alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AudioFiles/CAudioFileAIFFHeader.h"
#include "AudioFiles/CAudioFileSDIIHeader.h"
#include "AudioFiles/CAudioFileWAVEHeader.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Files/CFile.h"
#include "Files/Resources/Resources.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/PhysicalFileDoubles.h"
#include "Support/PlatformSandbox.h"
#include "System/MacMemory.h"

namespace tph::test {
namespace {

class HeaderSaveTo : public PlatformSandbox {};

TEST_F(HeaderSaveTo, TheChunkedFormatsWriteTheHeaderOfSaveFromOffsetZero) {
  for (OSType type : {OSType('AIFF'), OSType('WAVE')}) {
    CAudioFilePrms prms;
    prms.SetNumOfChannels(2);
    prms.SetNumOfFrames(12);
    prms.SetBitPerSample(24);
    prms.SetByteOrder(type == 'WAVE' ? 2 : 1);
    MemoryPhysicalFile original;
    // Nothing loads these bytes, so the sound start marker is still 0 when SaveTo runs, and the
    // check for 0 below shows that SaveTo does not store a new one.
    original.mData = Zeros(300);  // a file whose sound starts elsewhere
    CAudioFileHeader* header = original.Attach(type, &prms);
    // The expected bytes come from Save on a second, empty file with the same parameters.
    MemoryPhysicalFile image;
    ASSERT_EQ(image.Attach(type, &prms)->Save(), noErr);

    const std::string path = Path(type == 'WAVE' ? "copy.wav" : "copy.aif");
    // The filler shows the extent of the write: a size still at 400 afterwards means SaveTo
    // neither cut the file short nor lengthened it. It must be at least as long as the header
    // image, or the range compared below would run past its end.
    SandboxHome::WriteFile(path, std::string(400, 'x'));
    FSRef ref = RefOf(path);
    CFile copy(&ref);
    ASSERT_EQ(copy.OpenDataFork(fsRdWrPerm), noErr);
    ASSERT_EQ(header->SaveTo(&copy), noErr);
    // Closed before the file is read back by its path.
    copy.CloseDataFork();
    const std::string bytes = SandboxHome::ReadFile(path);
    EXPECT_EQ(ToHex(ByteString(bytes.begin(), bytes.begin() + image.mData.size())), ToHex(image.mData));
    EXPECT_EQ(bytes.size(), 400u);
    EXPECT_EQ(header->GetSoundStartMarker(), 0u);
    // The low 16 bits of the four-character code: 0x6E696C50 gives 0x6C50, which is 27728.
    EXPECT_EQ(header->SaveTo(nullptr), SInt16('nilP' & 0xFFFF));
  }
}

TEST_F(HeaderSaveTo, SoundDesignerFilesGetTheFormatResourcesInTheOtherFilesFork) {
  FSRef parent = RefOf(Path(""));
  HFSUniStr255 name = Uni(u"copy.sd2");
  FSRef ref;
  ASSERT_EQ(FSCreateResourceFile(&parent, name.length, name.unicode, 0, nullptr, 0, nullptr, &ref, nullptr), noErr);
  CAudioFilePrms prms;
  prms.SetNumOfChannels(1);
  prms.SetBitPerSample(16);
  prms.SetSamplingFreq(32000.0f);
  MemoryPhysicalFile original;
  CAudioFileHeader* header = original.Attach('Sd2f', &prms);
  // Unlike the data fork above, no fork is opened here before SaveTo is called.
  CFile copy(&ref);
  ASSERT_EQ(header->SaveTo(&copy), noErr);
  EXPECT_EQ(copy.GetResourceForkRefNum(), -1);  // closed again
  // Opening the fork makes it the current resource file, the only one Get1Resource searches, so
  // resources of other open files cannot satisfy the checks.
  SInt16 refNum = FSOpenResFile(&ref, fsRdPerm);
  ASSERT_NE(refNum, -1);
  Handle rate = Get1Resource('STR ', 1001);
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(FromP(reinterpret_cast<const unsigned char*>(*rate)), "32000.0000");
  EXPECT_NE(Get1Resource('sdLL', 1000), nullptr);
  // Closing the file also frees its resource handles, so rate has to be read before this.
  CloseResFile(refNum);
  EXPECT_EQ(header->SaveTo(nullptr), SInt16('nilP' & 0xFFFF));
}

}  // namespace
}  // namespace tph::test
