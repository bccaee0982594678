// The audio file factory's new files with their handles (recordings, temporary files and physical files),
// the information of a file, and deletion, which never takes a file the program holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AudioFileFactoryFixture.h"
#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CPhDirectFile.h"
#include "AudioFiles/CPhEditableFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Files/CFile.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Files/FSRefURL.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {
namespace {

// Runs the factory against real files in the sandbox. A test asks mFactory for a handle, reaches
// the file behind it with GetPhysicalFile, and ends its hold with Release(nullptr). What happens
// to the disk file and to its entry in the list of loaded files at that point is what most checks
// turn on. mRef and mPath name the same take, so a test can act through one and look through the
// other.
class FactoryNewTest : public FactoryWithTakeSandbox {};

TEST_F(FactoryNewTest, ARecordingIsANewDirectFileWithProperties15) {
  CAudioFile* handle = nullptr;
  ASSERT_EQ(mFactory->GetNewRecAudioFile(&handle, nullptr, nullptr, nullptr), noErr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->GetProperties(), CAudioFile::kPropertiesMask);
  EXPECT_NE(dynamic_cast<CPhDirectFile*>(handle->GetPhysicalFile()), nullptr);
  EXPECT_EQ(handle->GetNumOfFrames(), 0u);
  FSRef ref;
  ASSERT_EQ(handle->GetPhysicalFile()->GetOrgFileSpecifier(&ref), noErr);
  EXPECT_EQ(PathOfRef(ref), RecordingsFolder() + "/New Recording.aif");
  // Asked while the handle is still held, so the missing entry is a property of recordings and not
  // the effect of the release below.
  EXPECT_FALSE(mFactory->IsAudioFileLoaded(&ref));
  handle->Release(nullptr);
  // the file stays: the next recording takes the next name
  ASSERT_EQ(mFactory->GetNewRecAudioFile(&handle, nullptr, nullptr, nullptr), noErr);
  ASSERT_EQ(handle->GetPhysicalFile()->GetOrgFileSpecifier(&ref), noErr);
  EXPECT_EQ(PathOfRef(ref), RecordingsFolder() + "/New Recording - 002.aif");
  handle->Release(nullptr);
}

TEST_F(FactoryNewTest, TemporaryFilesAreUnlistedAndGoWithTheirLastHolder) {
  CAudioFilePrms prms = SamplePrms(2, 16);
  prms.SetFileType('AIFF');
  CPhysicalFile* file = nullptr;
  ASSERT_EQ(mFactory->GetTempPhysicalFile(&file, &prms, 0, 0, 0, 0), noErr);
  ASSERT_NE(file, nullptr);
  FSRef ref;
  ASSERT_EQ(file->GetOrgFileSpecifier(&ref), noErr);
  const std::string path = PathOfRef(ref);
  // With a start position of 0, rfind can match at index 0 alone, so this is a test for a prefix:
  // the path must begin with the temporary folder.
  EXPECT_EQ(path.rfind(TempFolder(), 0), 0u) << path;
  EXPECT_FALSE(mFactory->IsAudioFileLoaded(&ref));
  CAudioFile* handle = nullptr;
  ASSERT_EQ(mFactory->GetAudioFileFromPhFile(&handle, file, 7), noErr);
  // The handle holds its own reference to the physical file. Dropping the caller's therefore
  // leaves one and the file stays on disk; releasing the handle drops the last one and the file is
  // deleted.
  file->Release(nullptr);
  EXPECT_TRUE(SandboxHome::Exists(path));
  handle->Release(nullptr);
  EXPECT_FALSE(SandboxHome::Exists(path));

  ASSERT_EQ(mFactory->GetNewEmptyTempAudioFile(&handle, &prms, 0), noErr);
  EXPECT_NE(dynamic_cast<CPhEditableFile*>(handle->GetPhysicalFile()), nullptr);
  EXPECT_EQ(handle->GetProperties(), CAudioFile::kPropertiesMask);
  EXPECT_EQ(handle->GetNumOfChannels(), 2);
  handle->Release(nullptr);
}

TEST_F(FactoryNewTest, ANewEmptyFileIsOpenedAsAsked) {
  CAudioFilePrms prms = SamplePrms(1, 24);
  prms.SetFileType('WAVE');
  CFURLRef url = URLOfPath(Path("new.wav"));
  CAudioFile* handle = nullptr;
  ASSERT_EQ(mFactory->GetNewEmptyAudioFile(&handle, url, &prms, 0, 7, 1, 1, 0), noErr);
  CFRelease(url);
  EXPECT_EQ(handle->GetNumOfChannels(), 1);
  EXPECT_EQ(handle->GetNumOfBitsPerSample(), 24);
  // The reference is taken after the creation because an FSRef can stand only for something that
  // exists on disk.
  FSRef ref = RefOf(Path("new.wav"));
  // Unlike a recording or a temporary file, this one is listed as long as its handle lives; the
  // release takes the entry away while the file itself is not asked about.
  EXPECT_TRUE(mFactory->IsAudioFileLoaded(&ref));
  handle->Release(nullptr);
  EXPECT_FALSE(mFactory->IsAudioFileLoaded(&ref));
}

TEST_F(FactoryNewTest, ANewSoundDesignerFileReopensWithItsSidecarResources) {
  // The samples alone are in the data fork: rate, sample size and channels come back from the resources.
  CAudioFilePrms prms = SamplePrms(2, 24, false, 48000.0f);
  prms.SetFileType('Sd2f');
  const std::string path = Path("take.sd2");
  CFURLRef url = URLOfPath(path);
  CAudioFile* handle = nullptr;
  ASSERT_EQ(mFactory->GetNewEmptyAudioFile(&handle, url, &prms, 0, CAudioFile::kPropertiesMask, 1, 0, 0), noErr);
  CFRelease(url);
  // The sidecar is there as soon as the file is created, before a single sample has been saved.
  EXPECT_TRUE(SandboxHome::Exists(Path("._take.sd2")));
  constexpr UInt32 kFrames = 300;
  std::vector<float> left, right;
  for (UInt32 i = 0; i < kFrames; ++i) {
    left.push_back(RampLeft(i));
    // The right channel is the left one negated, so swapped or doubled channels would fail the
    // comparison at the end.
    right.push_back(-RampLeft(i));
  }
  float* buffers[2] = {left.data(), right.data()};
  UInt32 written = 0;
  ASSERT_EQ(handle->SaveSync(buffers, 2, kFrames, &written, 0, 0, 0), noErr);
  ASSERT_EQ(written, kFrames);
  // The handle goes before the file is opened again, so what follows is read from the disk and not
  // from the state of the handle that wrote it.
  handle->Release(nullptr);

  const FSRef ref = RefOf(path);
  // Opened through CAudioFile itself, with no parameters passed along: the format checked below
  // has to come from the file.
  ASSERT_EQ(CAudioFile::CreateAudioFile(&handle, &ref, 0, CAudioFile::kSyncReading, 0, nullptr), noErr);
  EXPECT_EQ(handle->GetAudioFileType(), OSType('Sd2f'));
  EXPECT_EQ(handle->GetSamplingFreq(), 48000.0f);
  EXPECT_EQ(handle->GetNumOfChannels(), 2);
  EXPECT_EQ(handle->GetNumOfBitsPerSample(), 24);
  ASSERT_EQ(handle->GetNumOfFrames(), kFrames);
  std::vector<float> backLeft(kFrames), backRight(kFrames);
  float* back[2] = {backLeft.data(), backRight.data()};
  UInt32 read = 0;
  ASSERT_EQ(handle->ReadSync(back, 2, kFrames, &read, 0, 0, 1), noErr);
  // Floats are compared exactly. This holds as long as the ramp's values survive storage in 24
  // bits unchanged, which a new ramp would have to respect too.
  EXPECT_EQ(backLeft, left);
  EXPECT_EQ(backRight, right);
  handle->Release(nullptr);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(FactoryNewTest, InformationOfALinkNamesItsTargetAndLeavesALoadedFileAlone) {
  std::filesystem::create_symlink(mPath, Path("link.wav"));
  FSRef link = RefOf(Path("link.wav"));
  CAudioFilePrms prms;
  ASSERT_EQ(mFactory->GetAudioFileInfo(&link, &prms), noErr);
  // GetAudioFileInfo writes to the reference it is given: link went in naming link.wav and comes
  // back naming the take.
  EXPECT_EQ(PathOfRef(link), mPath);
  EXPECT_EQ(prms.GetNumOfFrames(), kTakeFrames);
  EXPECT_EQ(prms.GetNumOfChannels(), 2);

  CAudioFile* handle = nullptr;
  ASSERT_EQ(mFactory->GetAudioFileFromFile(&handle, &mRef, 0, 1, 1, 1, 0, nullptr), noErr);
  CPhysicalFile* loaded = handle->GetPhysicalFile();
  // The count is noted before the query. Any reference the query takes on the loaded file must be
  // given back, or the file would outlive its last handle.
  const SInt32 references = loaded->GetNumOfReferences();
  CAudioFilePrms again;
  ASSERT_EQ(mFactory->GetAudioFileInfo(&mRef, &again), noErr);
  EXPECT_EQ(again.GetNumOfFrames(), kTakeFrames);
  EXPECT_EQ(loaded->GetNumOfReferences(), references);
  EXPECT_TRUE(mFactory->IsAudioFileLoaded(&mRef));
  handle->Release(nullptr);
}

TEST_F(FactoryNewTest, DeletionRefusesFilesTheProgramHolds) {
  // loaded: the alert, nothing deleted
  CAudioFile* shared = nullptr;
  ASSERT_EQ(mFactory->GetAudioFileFromFile(&shared, &mRef, 0, 1, 1, 1, 0, nullptr), noErr);
  TBTest::Alert(1);
  EXPECT_EQ(CAudioFileFactory::DeleteFile(&mRef), CAudioFileFactory::kFileIsLoadedErr);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  CFStringRef key = CFSTR(
      "Error: this file is already loaded into the Project and cannot be replaced by this command. Please use a "
      "different name or, if applicable, the 'Save As' command");
  // The expected message is looked up by the same key instead of being spelled out, so the check
  // holds whatever text the resources give for it.
  EXPECT_EQ(TBTest::AlertLog()[0].message, TakeText(CResourceUtilities::GetStringByID(CFSTR("AudioFileFactory"), key)));
  EXPECT_TRUE(SandboxHome::Exists(mPath));
  shared->Release(nullptr);

  // open without sharing: not listed, and the file system keeps it
  CAudioFile* unshared = nullptr;
  ASSERT_EQ(mFactory->GetAudioFileFromFile(&unshared, &mRef, 0, 1, 0, 0, 0, nullptr), noErr);
  TBTest::Alert(1);
  // A different code from the loaded case: the list does not know this file, and the refusal comes
  // from its being open.
  EXPECT_EQ(CAudioFileFactory::DeleteFile(&mRef), fBsyErr);
  EXPECT_TRUE(SandboxHome::Exists(mPath));
  unshared->Release(nullptr);

  // free: deleted; then missing: the OS error, shown
  EXPECT_EQ(CAudioFileFactory::DeleteFile(&mRef), noErr);
  EXPECT_FALSE(SandboxHome::Exists(mPath));
  TBTest::Alert(1);
  EXPECT_NE(CAudioFileFactory::DeleteFile(&mRef), noErr);
  // One alert each for the loaded, the busy and the missing file make three; the deletion that
  // succeeded added none.
  EXPECT_EQ(TBTest::AlertLog().size(), 3u);
  EXPECT_EQ(CAudioFileFactory::DeleteFile(static_cast<const FSRef*>(nullptr)), SInt16(tph::audiofiles::kNilResult));
}

}  // namespace
}  // namespace tph::test
