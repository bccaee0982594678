// The program's entry: installs the services and makers the build has, checks that the bundle is in place,
// starts the desktop host and the deliveries from outside (the command line's files, a second launch, the
// quit signals), then runs the application: 0 after a quit, 1 when the program could not start.
#include <cstdio>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "Application/FileDialogs/CXMovieUIHooks.h"
#include "Application/FileDialogs/CXNavFileDialogService.h"
#include "Application/Manager/CAppPlugInHosts.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "BatchProcessor/CBatchProcessorDoc.h"
#include "CoreFoundation/CFBundle.h"
#include "Disc/DiscLayer.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Effects/DSP/CTphEffect.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "GUI/Effects/OfflineEffectsGUI.h"
#include "GUI/Mixer/CXAudioDialogs.h"
#include "GUI/Mixer/CXMixerWindows.h"
#include "GUI/Mixer/CXSendsWindows.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/Sim/SimInstruments.h"
#include "Media/UQuickTime.h"
#include "PlayList/CAppCDROMBurner.h"
#include "PlayList/CAppPlayListDoc.h"
#include "PlayList/GUI/CXPlayListSheets.h"
#include "PlayList/GUI/CXPlayListWindows.h"
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Sim/SCSISimS760.h"
#include "Samplers/GUI/CXMidiSDSRxDLG.h"
#include "Samplers/GUI/CXSamplerRxDLG.h"
#include "Samplers/GUI/CXSamplerTxDLG.h"
#include "Samplers/GUI/CXMidiSDSTxDLG.h"
#include "Samplers/StartUp/CSamplersMIDIStartUp.h"
#include "Samplers/Transfer/CSDSSampleSender.h"
#include "Toolbox/TBHost.h"

int main(int argc, char** argv) {
  // The windows need the desktop, started before any other call of the Toolbox; without a display the
  // program says so and ends.
  if (TBStartUp(argc, argv, kTBDesktopHost) != noErr) return 1;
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
  // The document manager and the project make the shell's own recorder and instrument documents through
  // the same makers as the others.
  CAudioGeneratorManager::InstallShellDocMakers();
  // Other audio formats: the Movie Toolbox, whose exports and progress ask the application's dialogs.
  UQuickTime::Initialize();
  CXMovieUIHooks::InstallProgramHooks();
  // Every document's undo history can be shown in its drawer.
  CXUndoRedoMgrWnd::InstallAsUndoDrawer();
  // The document manager and the project open audio files in editor documents.
  CAudioFileEditorDoc::InstallAsEditorMaker();
  CAppCDROMBurner::Install();
  CBatchProcessorDoc::InstallAsBatchProcessorMaker();
  // The application's PlayList and new PlayList documents.
  InstallPlayListDocument();
  CAudioFileEditorDoc::SetDiscCodeTaker(CAppCDROMBurner::DiscCodeTaker());
  // The burner's dialogs of its own nib, and the PlayList's sheets.
  InstallPlayListSheets();
  // The editor's offline effects are made, and their sheet shown, by the effects' user interface.
  InstallOfflineEffectsGUI();
  // Every effect chain (the master bus's, each document's) has its sends mixer window.
  InstallSendsWindows();
  // The sampler transfers of the editor's sample and the document manager go to the sampler exchange's
  // manager, the editor's Sample Dump send to its sender.
  CSDSSampleSender::InstallProgramSender();
  // Their dialogs, and the MIDI client with its system-exclusive ports made in the second start-up step.
  CXMidiSDSTxDLG::InstallAsSendDialog();
  CXMidiSDSRxDLG::InstallAsReceiveDialog();
  CXSamplerRxDLG::InstallAsListDialog();
  CXSamplerTxDLG::InstallAsSendDialog();
  CSamplersMIDIStartUp::InstallInApplication();
  // The simulated instruments TESSAPHON_MIDI_SIM names ("sds") stand on the MIDI loopback for the run.
  MIDISim::AttachFromEnvironment();
  // The simulated SCSI samplers TESSAPHON_SCSI_SIM may name ("smdi", "s760"; "kind@target"), attached now: the
  // S-760's MIDI device is among the devices the MIDI client lists when it signs in.
  SCSISim::RegisterSamplerKinds();
  SCSILayer::Start();
  // The master bus's audio control window, shown when start-up ends, and the document manager's drawer.
  InstallMixerWindows();
  // Every PlayList region's own sends window; the PlayList document's window is made by this folder's maker.
  InstallPlayListWindows();

  if (CFBundleGetMainBundle() == nullptr) {
    std::fprintf(stderr, "Tessaphon: the bundle's Resources folder was not found beside the program\n");
    return 1;
  }
  // No Audio Units are registered unless TESSAPHON_AU_UNITS names a set ("test": the built-in test units).
  if (!platform::au::RegisterBuiltInUnitsFromEnvironment())
    std::fprintf(stderr, "Tessaphon: TESSAPHON_AU_UNITS names no set of units (none, test); none registered\n");
  // The views the units may list (the Parameter View), whatever set is registered.
  platform::au::RegisterAudioUnitViews();
  // The system's audio is the router's system kind, on the device TESSAPHON_AUDIO names.
  CCoreAudioDriverManager::InstallInRouter();
  CAudioFileFactoryGUI::Install();
  // The routing, device and new-file format dialogs come with the mixer's user interface.
  InstallAudioDialogs();
  // The first start-up step finds the built-in effects' bank folder; without it they keep their own programs.
  CTessaphonApp::SetPlugInFolderLocator([] { CTphEffect::InitTphEffectFolderFSRef(nullptr); });
  // The VST and Audio Unit hosts behind the document manager's seams; the VST folder located in the same step.
  CAppPlugInHosts::InstallProgramHosts();

  // The files named on the command line: handed to an instance already running (this one then ends), else
  // opened by this one once its loop runs, as the open-documents event. SIGTERM and SIGINT become the quit.
  std::vector<std::string> paths(argv + 1, argv + argc);
  bool handedOver = false;
  TBBeginDeliveries(paths, &handedOver);
  if (handedOver) return 0;
  const int status = AppMain();
  // The drivers and ports are closed: the disc and MIDI layers end their threads (a burn still running
  // is aborted and its temporary files removed).
  DiscLayer::Shutdown();
  MIDISim::DetachAll();
  MIDILayer::Shutdown();
  // Later launches find no socket left behind: they start an instance of their own.
  TBEndDeliveries();
  return status;
}
