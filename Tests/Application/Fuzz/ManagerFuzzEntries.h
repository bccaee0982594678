// What the shell's fuzzers run on one input, shared with the test that replays the kept inputs
// (ManagerFuzzFixturesTest.cpp), each on the Toolbox's headless host with the bundle's nibs and alerts
// answered from the input or by their cancel button:
//   ReadRecentDocuments: the input is the file "Tessaphon RecentFiles" found at start-up. The lists hold
//     at most ten files each, every one of them a file that exists; the list saved at the end reads back
//     to the same lists.
//   LoadProject: the first byte answers the alerts (odd: the first button of each, Skip or OK, so that
//     the load goes on; even: their cancel buttons), the rest is a project file loaded with audio input documents (real ones, over a master bus). The
//     load answers 0 or a code, every document it leaves is registered with the document manager (none
//     half made), the file is not changed, and the workspace empties again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CTessaphonProject.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Progress/CTimePoller.h"
#include "Files/Files.h"
#include "Support/FuzzCheck.h"
#include "Support/FuzzFiles.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::fuzz {

// The headless host with the bundle's nibs, alerts nobody answers cancelled, the audio file factory with
// its folders in the run's home, the audio driver router and the time poller.
class ShellFuzzScope {
public:
  ShellFuzzScope() {
    TBTest::Reset();
    TBTest::SetStrict(false);
    TBTest::SetNibRoot("");
    CAppSeams::Reset();
    mFactory = CAudioFileFactory::CreateAudioFileFactoryStaticInstance() == 0 &&
               CAudioFileFactory::InitializeFolderFSSpecFromApp() == 0 &&
               CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() == 0 &&
               CTimePoller::CreateTimePollerStaticInstance() == 0;
  }
  ~ShellFuzzScope() {
    CTimePoller::DisposeTimePollerStaticInstance();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    CAppSeams::Reset();
    TBTest::Step();  // what the windows posted goes now: nothing of an input waits for the next
    TBTest::Reset();
  }
  bool Ready() const { return mFactory; }

private:
  FuzzFileScope mFiles;
  bool mFactory = false;
};

inline std::vector<std::string> PathsOf(const std::vector<FSRef>& inList) {
  std::vector<std::string> paths;
  for (const FSRef& file : inList) {
    UInt8 path[4096] = {};
    if (FSRefMakePath(&file, path, sizeof path) == noErr) paths.emplace_back(reinterpret_cast<char*>(path));
  }
  return paths;
}

inline void ReadRecentDocuments(const uint8_t* inData, size_t inSize, const std::string&) {
  ShellFuzzScope scope;
  if (!scope.Ready()) return;
  FSRef folder;
  UInt8 folderPath[4096] = {};
  if (CAudioFileFactory::GetSuppFolderFSRef(&folder) != noErr ||
      FSRefMakePath(&folder, folderPath, sizeof folderPath) != noErr)
    return;
  const std::string path = std::string(reinterpret_cast<char*>(folderPath)) + "/Tessaphon RecentFiles";
  WriteBytes(path, inData, inSize);
  std::vector<std::string> audio, projects;
  if (CAudioGeneratorManager::CreateAGMgrStaticInstance() != 0) return;
  {
    CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    manager->InitRecentDocList();
    TPH_FUZZ_CHECK(manager->GetRecentAudioFiles().size() <= manager->GetNumOfRecentAudioFiles());
    TPH_FUZZ_CHECK(manager->GetRecentProjects().size() <= manager->GetNumOfRecentProjects());
    for (const FSRef& file : manager->GetRecentAudioFiles()) TPH_FUZZ_CHECK(CXFileUtilities::ExistsOnDisk(&file));
    for (const FSRef& file : manager->GetRecentProjects()) TPH_FUZZ_CHECK(CXFileUtilities::ExistsOnDisk(&file));
    audio = PathsOf(manager->GetRecentAudioFiles());
    projects = PathsOf(manager->GetRecentProjects());
  }
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();  // saves the lists
  if (CAudioGeneratorManager::CreateAGMgrStaticInstance() != 0) return;
  CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
  TPH_FUZZ_CHECK(manager->InitRecentDocList() == 0);
  TPH_FUZZ_CHECK(PathsOf(manager->GetRecentAudioFiles()) == audio);
  TPH_FUZZ_CHECK(PathsOf(manager->GetRecentProjects()) == projects);
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
}

// The application as a load reaches it: the documents registered with the manager, the workspace's
// documents closed through it; everything else taken and ignored.
class FuzzApplication : public CXApplication {
public:
  FuzzApplication() : CXApplication(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    if (inCommand == kAppCmd_RegisterLoadedDocument) {
      OpenDocumentParams registering(nullptr, nullptr, static_cast<CAudioGeneratorDoc*>(ioParam), 1, 0, nullptr);
      manager->DoCommand(kAGMCmd_RegisterDocument, &registering);
    } else if (inCommand == kAppCmd_CloseAllDocuments) {
      CloseDocumentParams direct{0, 0, nullptr};
      manager->DoCommand(kAGMCmd_CloseAllDocuments, &direct);
    }
    return true;
  }
};

inline std::vector<CAudioGeneratorDoc*> GeneratorDocsNow() {
  std::vector<CAudioGeneratorDoc*> documents;
  const auto& list = CAudioGeneratorDoc::GetAudioGeneratorDocList();
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(list.GetCount()); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    if (list.FetchItemAt(i, document) && document != nullptr) documents.push_back(document);
  }
  return documents;
}

inline void LoadProject(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  if (inSize == 0) return;
  ShellFuzzScope scope;
  if (!scope.Ready()) return;
  // an odd first byte goes on past every question (Skip, OK); an even one stops at the first (its cancel)
  if ((inData[0] & 1) != 0)
    for (int i = 0; i < 8; ++i) TBTest::Alert(1);
  const std::string path = inFolder + "/fuzz.prj";
  WriteBytes(path, inData + 1, inSize - 1);
  {
    FuzzApplication application;
    CAudioManager bus;
    if (bus.Initialize(512, 0, nullptr) != 0) return;
    gAudioManager = &bus;
    if (CAudioGeneratorManager::CreateAGMgrStaticInstance() == 0 &&
        CTessaphonProject::CreateProjectManagerStaticInstance() == 0) {
      CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
      FSRef file;
      if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr) == noErr) {
        CProjectManager::GetProjectManager()->DoCommand(kProjectCmd_OpenFile, &file);
        for (CAudioGeneratorDoc* document : GeneratorDocsNow()) TPH_FUZZ_CHECK(document->HasReceiver(manager, false));
        TPH_FUZZ_CHECK(CProjectManager::GetProjectManager()->DoCommand(kProjectCmd_New, nullptr) == 0);
        TPH_FUZZ_CHECK(GeneratorDocsNow().empty());
      }
    }
    for (CAudioGeneratorDoc* document : GeneratorDocsNow()) delete document;
    CProjectManager::DisposeProjectManagerStaticInstance();
    gAudioManager = nullptr;  // the bus is this scope's, not the manager's
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  }
  const std::string after = ReadBytes(path);
  TPH_FUZZ_CHECK(after.size() == inSize - 1 && std::memcmp(after.data(), inData + 1, after.size()) == 0);
  std::filesystem::remove(path);
}

}  // namespace tph::fuzz
