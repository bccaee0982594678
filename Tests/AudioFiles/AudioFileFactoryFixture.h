// The sandbox of the audio file factory's tests: a temporary home with the Files layer reset, the
// factory's folders and settings back at their defaults before and after each test, no instance left,
// and the places the working folders take by default; and the same with the instance and a file to open.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

// The factory's program-wide state as the program starts.
inline void ResetAudioFileFactoryState() {
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  CAudioFileFactory::ReleaseTempFolderClaims();
  for (FSRef* folder : {&gTempFolderFSRef, &gOvrwFolderFSRef, &gRecFolderFSRef, &gSuppFolderFSRef,
                        &gBatchProcFolderFSRef})
    std::memset(folder, 0, sizeof *folder);
  gDelOvrwFilesOnDispose = 1;
  gAddFileExtension = 1;
  CStrUtilities::C2PStrCpy(".aif", gAIFFFileExtension, 15);
  CStrUtilities::C2PStrCpy(".wav", gWAVEFileExtension, 15);
  CStrUtilities::C2PStrCpy(".sd2", gSDIIFileExtension, 15);
  CAudioFileFactory::SetEngineSettings(CAudioFileFactory::DefaultEngineSettings());
  CFileUtilities::SetNavigationHooks(CFileUtilities::DefaultNavigationHooks());
}

class AudioFileFactorySandbox : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ResetAudioFileFactoryState();
  }
  void TearDown() override {
    ResetAudioFileFactoryState();
    for (const std::string& folder : mImmutable) SetImmutable(folder, false);
    FilesSandbox::TearDown();
  }

public:
  static std::string PathOfRef(const FSRef& inRef) { return PathOf(inRef); }
  // The names in a folder, sorted (sidecars included).
  static std::vector<std::string> Names(const std::string& inFolder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder, ec)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

protected:
  // The default places of the working folders.
  std::string SupportBase() { return Path("home/.local/share/Tessaphon"); }
  std::string TempFolder() { return SupportBase() + "/Temporary Files"; }
  std::string OverviewFolder() { return SupportBase() + "/Overview Files"; }
  std::string SupportFolder() { return SupportBase() + "/Support Files"; }
  std::string RecordingsFolder() { return Path("home/Music/Tessaphon/Recordings"); }

  static unsigned Mode(const std::string& inPath) {
    struct stat st;
    return ::lstat(inPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFFFFFu;
  }
  // The FSSpec of a folder, existing or not (its parent must exist, unless it is the sandbox's "missing").
  static FSSpec SpecIn(const std::string& inParent, const std::string& inName) {
    FSSpec spec{};
    spec.vRefNum = 0;
    std::error_code ec;
    if (std::filesystem::exists(inParent, ec)) {
      FSRef parent = RefOf(inParent);
      FSCatalogInfo info{};
      FSGetCatalogInfo(&parent, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
      spec.vRefNum = info.volume;
      spec.parID = static_cast<SInt32>(info.nodeID);
    } else {
      spec.vRefNum = -1;
      spec.parID = 0x7FFFFFF0;  // no such folder
    }
    const std::string name = P(inName);
    std::memcpy(spec.name, name.data(), name.size());
    return spec;
  }
  static FSSpec SpecOf(const std::string& inPath) {
    const std::filesystem::path path(inPath);
    return SpecIn(path.parent_path().string(), path.filename().string());
  }
  // Makes the folder immutable for the test (false where that cannot be done).
  bool MakeImmutable(const std::string& inFolder) {
    if (!SetImmutable(inFolder, true)) return false;
    mImmutable.push_back(inFolder);
    return true;
  }

private:
  std::vector<std::string> mImmutable;
};

// The sandbox with the factory's instance and a 16-bit stereo WAVE of ramp frames, "take.wav", to open
// through it; the alert log starts empty.
class FactoryWithTakeSandbox : public AudioFileFactorySandbox {
protected:
  static constexpr UInt32 kTakeFrames = 100;
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
    mFactory = CAudioFileFactory::GetAudioFileFactory();
    mPath = Path("take.wav");
    WriteWAVE16(mPath, Ramps(kTakeFrames));
    mRef = RefOf(mPath);
    TBTest::Reset();
  }
  CAudioFileFactory* mFactory = nullptr;
  std::string mPath;
  FSRef mRef{};
};

}  // namespace tph::test
