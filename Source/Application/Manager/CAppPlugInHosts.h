// The program's plug-in hosts behind the shell's seams: the VST 2 and the Audio Unit plug-in managers of
// the effect hosting started and ended by the document manager, their catalogues for the plug-in menus,
// the reset of the VST plug-in database for the plug-ins preferences, and the scan settings and the
// application's VST folder the preference records keep in the seams, handed to the managers when a host
// starts (the start is the scan). Main thread only.
#pragma once

#include "Application/Shell/CAppSeams.h"

class CPlugInFolder;
class CPlugInManager;

// A plug-in manager's catalogue and folder trees as the plug-in menus read them. The manager is asked
// for each call: while it is not there, the counts are 0 and the rest answers "nilP".
class CPlugInManagerCatalogue : public CAppPlugInCatalogue {
public:
  using ManagerGetter = CPlugInManager* (*)();
  explicit CPlugInManagerCatalogue(ManagerGetter inManager) : mManager(inManager) {}

  Boolean HasManager() const { return mManager() != nullptr; }

  UInt32 GetNumOfEffects() override;
  UInt32 GetNumOfSynths() override;
  SInt16 GetSynthName(UInt32 inPosition, StringPtr outName) override;
  UInt32 GetNumOfFolders(EAppPlugInKind inKind) override;
  // 2407 for a folder or plug-in outside the tree.
  SInt16 GetFolder(EAppPlugInKind inKind, UInt32 inFolder, StringPtr outName, UInt32* outNumOfPlugIns) override;
  SInt16 GetFolderPlugIn(EAppPlugInKind inKind, UInt32 inFolder, UInt32 inPlugIn, SInt32* outNumber,
                         StringPtr outName) override;
  UInt32 GetNumOfRootPlugIns(EAppPlugInKind inKind) override;
  SInt16 GetRootPlugIn(EAppPlugInKind inKind, UInt32 inPlugIn, SInt32* outNumber, StringPtr outName) override;

private:
  // The root of that kind's tree; null without a manager or a tree.
  CPlugInFolder* Root(EAppPlugInKind inKind) const;

  ManagerGetter mManager;
};

class CAppPlugInHosts {
public:
  CAppPlugInHosts() = delete;

  // Installs both hosts' start and end, their catalogues, the database reset and the VST scan's report to
  // the splash (each file's line, one bar unit, the splash's Cancel handed to the scan), and has the
  // start-up step that locates the plug-in folders (CTessaphonApp's locator, installed before this) locate
  // the application's VST folder first. A VST start: the scan settings pushed, the VST folder located when
  // none is known, the manager made and scanned. An Audio Unit start: its search setting pushed, the
  // manager made and initialised (its scan).
  static void InstallProgramHosts();

  // The seams' scan settings and VST folder (when one is set) given to the managers' settings, which
  // their next scan reads.
  static void PushScanSettings();

  // When the seams know no VST folder: the default one located (made when missing) and kept in the seams
  // as the application's folder; the locating's error, else 0.
  static SInt16 LocateVSTPlugInFolder();
};
