// The program's preferences manager: it owns the preferences file (CPrefManager), the five preference
// records (general, editor, sampler network, plug-ins, audio) and the GUI that runs the preferences
// dialog. At start-up it loads the file and pushes its values into their owners, or, for a new file,
// collects the values in force and writes them; the preferences dialog collects, and on OK pushes and
// saves. The file is written only then: quitting does not write it. A file that cannot be read is
// reported, kept beside the new one as "<name>.old", and replaced by one written from the values in
// force; a failed save is reported and leaves the old file as it was.
//
// The file: chunk "main" (01 00 80 00), then one chunk per record in the order general, editor,
// network, plug-ins, audio (see CAppPreference); each record finds its chunk wherever it stands.
#pragma once

#include <array>
#include <memory>

#include "Core/Projects/CPrefManager.h"
#include "Core/Projects/CPrefManagerGUI.h"
#include "CoreFoundation/CFBase.h"
#include "System/MacTypes.h"

class CAppPreference;

// The version of the preferences file, in its chunk "main".
extern const NumVersion gTphPrefManagerVers;

// Runs the preferences dialog on the records (CXTessaphonPrefDLG): true for OK, false for Cancel and for
// a dialog that cannot be built. Tests replace ExecuteDialog.
class CTphPrefManagerGUI : public CPrefManagerGUI {
public:
  // The dialog's argument: the records, in this order.
  struct TphPrefManagerData {
    CAppPreference* general = nullptr;
    CAppPreference* network = nullptr;
    CAppPreference* editor = nullptr;
    CAppPreference* plugIns = nullptr;
    CAppPreference* audio = nullptr;
  };

  CTphPrefManagerGUI();
  ~CTphPrefManagerGUI() override;

  // True when the user confirmed the dialog with OK.
  virtual Boolean ExecuteDialog(TphPrefManagerData* inData);
};

class CTphPrefManager : public CPrefManager {
public:
  // The records in the order they are made at start-up.
  enum class ERecord { General, Network, Editor, PlugIns, Audio };

  CTphPrefManager();  // no file, no records, no GUI
  // Deletes the GUI, then the general, network, editor, plug-ins and audio records; writes nothing.
  ~CTphPrefManager() override;

  // Opens or creates the file of that name, makes the records and the GUI, then loads and pushes the
  // stored values, or collects the values in force into a new file. An unreadable file is reported
  // (string list 12008 item 3), kept as "<name>.old" and replaced; a failed save of the new file is
  // reported (item 1) and still answers 0, as does a folder where no file can be made: the program then
  // runs on the values in force (item 1 says they will not be kept). A failure to make the records or
  // the GUI deletes what was made and is the result.
  virtual SInt16 Initialize(CFStringRef inFileName);

  // Collects the values in force, runs the dialog, and on OK takes back, pushes and saves (a failed save
  // is reported with string list 12008 item 1). Nothing happens without the general record or the GUI.
  virtual void ExecuteDialog();
  // Each existing record's operation, in the order general, editor, network, plug-ins, audio; results
  // are ignored.
  virtual void BroadcastData();
  virtual void CollectData();
  virtual void CollectDataToBroadcast();
  // Writes the whole file in one save: complete, or the old file as it was. 0 without a file.
  virtual SInt16 SaveDataToFile();
  // Reads every existing record, stopping at the first failure. 0 without a file.
  virtual SInt16 LoadDataFromFile();

  CAppPreference* GetRecord(ERecord inRecord) const;
  CTphPrefManagerGUI* GetPrefManagerGUI() const { return mPrefManagerGUI.get(); }

protected:
  // The makers Initialize uses: the program's record of that kind (a maker that answers null leaves the
  // kind out of every pass) and the dialog's GUI. A maker that throws fails Initialize with its code.
  virtual std::unique_ptr<CAppPreference> MakeRecord(ERecord inRecord);
  virtual std::unique_ptr<CTphPrefManagerGUI> MakePrefManagerGUI();

private:
  // The records in the order of the file and of the three passes (null where there is none).
  std::array<CAppPreference*, 5> FileOrder() const;
  void DeleteRecordsAndGUI();
  SInt16 RebuildFile(CFStringRef inFileName);

  std::unique_ptr<CTphPrefManagerGUI> mPrefManagerGUI;
  std::unique_ptr<CAppPreference> mGeneralPref;
  std::unique_ptr<CAppPreference> mNetworkPref;
  std::unique_ptr<CAppPreference> mEditorPref;
  std::unique_ptr<CAppPreference> mPlugInsPref;
  std::unique_ptr<CAppPreference> mAudioPref;
};
