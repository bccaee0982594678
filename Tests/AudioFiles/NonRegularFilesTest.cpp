// A FIFO, a socket or a device given where the program expects a file (an audio file, a project, the
// preferences file) is refused on every path that opens a file, with the Files layer's code for what is
// not a file, and never opened: a FIFO opened for reading would wait for a writer for ever. The suite
// runs under CTest's time limit, so a path that waits fails instead of hanging.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CPreferencesFile.h"
#include "Files/Resources/Resources.h"
#include "Support/CaseName.h"
#include "Support/PhysicalFileDoubles.h"
#include "Support/ProjectTestSupport.h"
#include "AudioFileFactoryFixture.h"

namespace tph::test {
namespace {

class NonRegularFilesTest : public AudioFileFactorySandbox, public ::testing::WithParamInterface<NonRegular> {
protected:
  // The object in the place of a file at the path (the test fails when it cannot be made).
  FSRef Place(const std::string& inPath) {
    EXPECT_TRUE(MakeNonRegular(inPath, GetParam())) << inPath;
    return RefOf(inPath);
  }
};

TEST_P(NonRegularFilesTest, EveryPathThatOpensAFileRefusesItWithACode) {
  Sandbox().Make("files");
  const std::string take = Path("files/Take.aif");
  const std::string session = Path("files/Session.prj");
  const FSRef takeRef = Place(take);
  const FSRef sessionRef = Place(session);
  ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);

  struct Path_ {
    const char* what;
    std::function<SInt32()> open;
  };
  const Path_ paths[] = {
      {"the data fork read",
       [&] {
         SInt16 refNum = -1;
         return FSOpenFork(&takeRef, 0, nullptr, fsRdPerm, &refNum);
       }},
      {"the data fork written",
       [&] {
         SInt16 refNum = -1;
         return FSOpenFork(&takeRef, 0, nullptr, fsRdWrPerm, &refNum);
       }},
      {"the resource file of a Sound Designer II file",
       [&] {
         const SInt16 refNum = FSOpenResFile(&takeRef, fsRdPerm);
         return refNum == -1 ? SInt32(ResError()) : SInt32(noErr);
       }},
      {"the file stream",
       [&] {
         CFile file(&takeRef);
         return file.OpenDataFork(fsRdPerm);
       }},
      {"an audio file's header load",
       [&] {
         DiskPhysicalFile physical;
         const SInt16 err = physical.Open(takeRef);
         CAudioFilePrms prms;
         return err != noErr ? err : physical.Attach('AIFF', &prms)->Load();
       }},
      {"an empty audio file put in its place",
       [&] {
         CAudioFilePrms prms;
         prms.SetFileType('AIFF');
         FSRef made{};
         CFURLRef url = URLOfPath(take);
         const SInt16 err = CAudioFileFactory::GetAudioFileFactory()->GetNewAudioFileFSRef(url, &prms, &made);
         CFRelease(url);
         return err;
       }},
      {"a project opened",
       [&] {
         FakeProject project;
         FSRef ref = sessionRef;
         TBTest::Alert(1);  // the load's failure is shown
         return project.DoLoad(&ref);
       }},
      {"a project saved over it",
       [&] {
         FakeProject project;
         TBTest::Alert(1);
         CFURLRef url = URLOfPath(session);
         const SInt32 err = project.DoSaveAs(url, true);
         CFRelease(url);
         return err;
       }},
  };
  for (const Path_& path : paths) EXPECT_EQ(path.open(), notAFileErr) << path.what;
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();

  // The preferences file: found by its name, read, and saved.
  const std::string prefs = Path("home/.config/Tessaphon/Tessaphon Preferences");
  Sandbox().Make("home/.config/Tessaphon");
  Place(prefs);
  const NumVersion version = {1, 0, 0x80, 0};
  CPreferencesFile* file = CPreferencesFile::CreatePreferencesFile(CFSTR("Tessaphon Preferences"), 'pref', 'Tph+',
                                                                   version);
  ASSERT_NE(file, nullptr);  // one that cannot be read is used as it is
  NumVersion stored{};
  EXPECT_EQ(file->GetVersion(&stored), notAFileErr) << "the preferences read";
  EXPECT_EQ(file->BeginSaveChunks(), notAFileErr) << "the preferences saved";
  file->Release(nullptr);

  // Nothing was put in the objects' places, nothing left beside them.
  for (const std::string& path : {take, session, prefs}) {
    struct stat st{};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_FALSE(S_ISREG(st.st_mode)) << path;
  }
  EXPECT_EQ(Names(Path("files")), (std::vector<std::string>{"Session.prj", "Take.aif"}));
  EXPECT_EQ(Names(Path("home/.config/Tessaphon")), std::vector<std::string>{"Tessaphon Preferences"});
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, NonRegularFilesTest,
                         ::testing::Values(NonRegular::Fifo, NonRegular::Socket, NonRegular::Device),
                         [](const auto& inInfo) { return std::string(NameOf(inInfo.param)); });

}  // namespace
}  // namespace tph::test
