// The VST catalogue's folders in a sandbox: "user", "local", "app" and "support" made and given to the
// catalogue (the user's and the local plug-in folders, the application's folder, the support folder of
// the database), with the probe helper and a generous time-out for loaded machines.
#pragma once

#include "AudioFiles/CAudioFileFactory.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "Support/FilesTestSupport.h"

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

}  // namespace tph::test
