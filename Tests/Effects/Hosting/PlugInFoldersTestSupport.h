// The VST catalogue's folders in a sandbox: "user", "local", "app" and "support" made and given to the
// catalogue (the user's and the local plug-in folders, the application's folder, the support folder of
// the database), with the probe helper and a generous time-out for loaded machines.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AudioFiles/CAudioFileFactory.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "Support/FilesTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {

inline void UseSandboxPlugInFolders(SandboxHome& ioSandbox) {
  VSTTesting::Reset();
  VSTTesting::SetProbeHelper(TVST_PROBE_HELPER);
  VSTTesting::SetProbeTimeout(20000);
  for (const char* folder : {"user", "local", "app", "support"}) ioSandbox.Make(folder);
  VSTTesting::SetPlugInFolders(VSTFolderDomain::User, {ioSandbox.Path("user")});
  VSTTesting::SetPlugInFolders(VSTFolderDomain::Local, {ioSandbox.Path("local")});
  CVSTPlugInManager::SetVSTPlugInFolderFSSpec(SpecAtPath(ioSandbox.Path("app")));
  gSuppFolderFSRef = RefOf(ioSandbox.Path("support"));
}

// The plug-in catalogues as the program starts them: the test plug-ins copied into the user's folder under
// their file names and scanned (the question before the first scan answered), and the Audio Unit test
// units. Both managers made; the caller disposes of them.
inline void ScanTestPlugIns(SandboxHome& ioSandbox, const std::vector<std::pair<const char*, std::string>>& inModules) {
  UseSandboxPlugInFolders(ioSandbox);
  for (const auto& [module, file] : inModules) std::filesystem::copy_file(module, ioSandbox.Path("user/" + file));
  ASSERT_EQ(CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance(), 0);
  TBTest::Alert(1);
  ASSERT_EQ(CVSTPlugInManager::GetVSTPlugInManager()->Initialize(), 0);
  while (TBTest::PendingAnswers() > 0) TBTest::Alert(0);
  AUTesting::RegisterTestUnits();
  ASSERT_EQ(CAUPlugInManager::CreateAUPlugInManagerStaticInstance(), 0);
  ASSERT_EQ(CAUPlugInManager::GetAUPlugInManager()->Initialize(), 0);
}

}  // namespace tph::test
