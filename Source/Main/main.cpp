// The program's entry. Until the application shell exists it initialises the services that are built,
// checks that the bundle is in place and reports on one line.
#include <cstdio>
#include <string>

#include "Application/CXMovieUIHooks.h"
#include "Application/CXAudioFileFactoryUtilities.h"
#include "Application/CXNavFileDialogService.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "ClassLib/UDebugging.h"
#include "ClassLib/UEnvironment.h"
#include "Core/Utilities/CMacOSUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Utilities/CSIMDUtilities.h"
#include "Core/Utilities/CUtilities.h"
#include "Editor/CAudioFileEditorDoc.h"
#include "Editor/CXUndoRedoMgrWnd.h"
#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "Effects/DSP/CTphEffect.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Files/Resources/Resources.h"
#include "Media/UQuickTime.h"
#include "PlugIns/AudioUnits/AURegistry.h"

namespace {

std::string sInfoValue(CFBundleRef inBundle, CFStringRef inKey) {
  CFTypeRef value = inBundle ? CFBundleGetValueForInfoDictionaryKey(inBundle, inKey) : nullptr;
  char text[256] = "";
  if (value && CFGetTypeID(value) == CFStringGetTypeID())
    CFStringGetCString(static_cast<CFStringRef>(value), text, sizeof(text), kCFStringEncodingUTF8);
  return text;
}

}  // namespace

int main(int, char**) {
  UEnvironment::InitEnvironment();
  UDebugging::SetDebugThrow(debugAction_Nothing);
  UDebugging::SetDebugSignal(debugAction_Nothing);

  const SInt16 system = CMacOSUtilities::GetRunningSystem();
  CMacOSUtilities::InitIsAltiVecAvailable();
  CSIMDUtilities::Initialize();
  CResourceUtilities::SetAppResFileNum(CurResFile());
  // Every audio file opened from here on processes with the full offline engine.
  CDSPAudioFileProcessor::Install();
  // The effect slots make their effects through the effect hosting, the built-ins from its table.
  RegisterIntEffectCreators();
  CEffectSlotHost::Install();
  // The core's managers ask their file questions through the application's Navigation dialogs.
  CXNavFileDialogService::InstallProgramService();
  // The recorders ask for a new recording's file in the audio file dialog's new-recording area, the
  // document manager for a joined or clipboard file in its new-file area.
  CXAudioFileFactoryUtilities::InstallRecorderDialog();
  CXAudioFileFactoryUtilities::InstallManagerDialog();
  // Other audio formats: the Movie Toolbox, whose exports and progress ask the application's dialogs.
  UQuickTime::Initialize();
  CXMovieUIHooks::InstallProgramHooks();
  // Every document's undo history can be shown in its drawer.
  CXUndoRedoMgrWnd::InstallAsUndoDrawer();
  // The document manager and the project open audio files in editor documents.
  CAudioFileEditorDoc::InstallAsEditorMaker();

  CFBundleRef bundle = CFBundleGetMainBundle();
  if (bundle == nullptr) {
    std::fprintf(stderr, "Tessaphon: the bundle's Resources folder was not found beside the program\n");
    return 1;
  }
  // The working folders come before everything that writes a file; without them the program cannot start.
  const SInt16 folders = CAudioFileFactory::InitializeFolderFSSpecFromApp();
  if (folders != noErr) {
    std::fprintf(stderr, "App Initialization failed. (the working folders: %d)\n", folders);
    return 1;
  }
  // No Audio Units are registered unless TESSAPHON_AU_UNITS names a set ("test": the built-in test units).
  if (!platform::au::RegisterBuiltInUnitsFromEnvironment())
    std::fprintf(stderr, "Tessaphon: TESSAPHON_AU_UNITS names no set of units (none, test); none registered\n");
  // The built-in effects' bank folder; without it they keep their own programs.
  CTphEffect::InitTphEffectFolderFSRef(nullptr);
  CAudioFileFactoryGUI::Install();
  if (CAudioFileFactory::CreateAudioFileFactoryStaticInstance() != noErr) {
    std::fprintf(stderr, "Tessaphon: the audio file factory could not be created\n");
    return 1;
  }

  const std::string name = sInfoValue(bundle, CFSTR("CFBundleName"));
  const std::string version = sInfoValue(bundle, CFSTR("CFBundleShortVersionString"));
  OSType signature = 0;
  try {
    signature = CUtilities::GetProcessSignature();
  } catch (...) {
  }
  std::printf("%s %s: core services ready (system %d, signature '%c%c%c%c'); no windows yet, exiting\n",
              name.c_str(), version.c_str(), system, char(signature >> 24), char(signature >> 16),
              char(signature >> 8), char(signature));
  // Its temporary files and the overview files of the overview folder go with it.
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  return 0;
}
