// The seam between the shell and the subsystems built on top of it: the makers of the objects of later
// subsystems that the shell creates, each behind a small interface of the operations the shell calls.
// The program's entry installs the makers its build has; tests install fakes. An object whose maker is
// not installed cannot be made, and the shell answers as for any object that cannot be made ('nilP').
#pragma once

#include <functional>
#include <memory>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "System/MacTypes.h"
#include "Toolbox/MacWindows.h"

class CAudioInputManager;
class CAudioOutputManager;
class CAudioFilePrms;
class CAudioGeneratorDoc;
class CAudioManager;
class CAudioSendsMgr;
class CCommandHandler;
class CDocument;
class CXFileNavigationClient;
class CController;
class CUndoRedoManager;
class CXDocWindow;
class CXStream;
class CXWindow;

// A document's undo-history drawer, docked on an edge of the document window.
class CAppUndoDrawer {
public:
  virtual ~CAppUndoDrawer() = default;
  // The leading and trailing offsets along the docking edge; 0 or the platform's error.
  virtual SInt32 SetDrawerOffsets(float inLeading, float inTrailing) = 0;
  // Ties the drawer to the history it lists; 0 or the error.
  virtual SInt32 Initialize(CUndoRedoManager* inManager) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual Boolean IsVisible() const = 0;
  // True when the drawer hides while its document is not the active one.
  virtual Boolean ShouldHideOnDeactivated() const = 0;
};

// The settings of subsystems built later that the preference records push and collect. Each holds its
// owner's built-in default until a value is set; the owner takes its setting over when it is built.
enum class EAppSetting {
  EditorPlaybackMarkerMode,  // 0 no follow, 1 centred, 2 paged (the default); 3 or more is refused
  EditorOffsetBeforeTrim,    // frames Trim keeps before the selection; 0
  EditorOffsetAfterTrim,     // frames Trim keeps after the selection; 0
  EditorCycleOn,             // new editors start with cycle playback on; 1
  PlayListDitherOnCDImage,   // dither when the PlayList renders a CD image; 1
  PlayListUseDefaultPause,   // a region added without a pause is preceded by the default pause; 0
  PlayListDefaultPause,      // the pause before a new CD track when none is given, milliseconds; 2000
  // the sampler exchange's (the network record)
  SamplerSysExInPortID,          // MIDI input device index of system-exclusive transfers; 0
  SamplerSysExOutPortID,         // MIDI output device index of system-exclusive transfers; 0
  SamplerSDSUseHandshaking,      // Sample Dump transfers use handshaking; 1
  SamplerScsiBusID,              // SCSI bus of the sampler; 0
  SamplerScsiID,                 // SCSI target of the sampler (a byte); 5
  SamplerNumOfScsiBusses,        // SCSI buses found; 1 (no record sets it)
  SamplerSMDIMaxSampleID,        // highest sample number listed on SMDI samplers; 512
  SamplerSMDIBufferLength,       // SMDI packet length in bytes, 1 to 16384; 4096
  SamplerKnownSmplOffsetLoops,   // the loop-point offset of the known sampler models; 1
  SamplerUnknownSmplOffsetLoops, // the loop end of other samplers shifted; 0
  SamplerUnknownSmplOffsetLen,   // that shift in frames (signed 32 bits); 0
  SamplerTicksToWaitMidiMsg,     // reply time-out of MIDI samplers in ticks of 1/60 s; 600
  // the document manager's
  DocManagerOpenAudioFileAfterRx,   // a received sample opens in an editor; 1
  DocManagerDefaultNumOfEffxSlots,  // effect slots of new documents' strips; 4
  // the MIDI port manager's
  MIDIDefaultInPortID,   // device index new input ports select; 0
  MIDIDefaultOutPortID,  // device index new output ports select; 0
  // the plug-in managers' scan settings
  VSTSearchSystemFolder,  // scan the local-domain VST folder; 1
  VSTSearchUserFolder,    // scan the user-domain VST folder; 1
  VSTAskBeforeScan,       // ask before scanning VST plug-ins; 1
  VSTUseDataBase,         // use the VST plug-in database file; 1
  AUSearch                // list the Audio Units; 1
};

// A MIDI input or output port of the MIDI services, as the preference records and their panes use it: the
// device it has selected.
class CAppMIDIPort {
public:
  virtual ~CAppMIDIPort() = default;
  // Selects the device of that index in the MIDI client's list; 0 or the port's error.
  virtual SInt16 SelectDevice(UInt16 inDevice) = 0;
  virtual UInt32 GetSelectedDevice() const = 0;
};

enum class EAppMIDIPortKind { Input, Output };

// A MIDI port chooser made in a window's placeholder and bound to a port; it goes with the window's pane.
class CAppPortChooser {
public:
  virtual ~CAppPortChooser() = default;
};

// A generator document's effect-sends mixer window: the strips of its generator's sends chain.
class CAppSendsWindow {
public:
  virtual ~CAppSendsWindow() = default;
  virtual void SetTitle(CFStringRef inTitle) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Select() = 0;
  virtual Boolean IsVisible() const = 0;
  virtual Boolean IsSelected() const = 0;
  // Global bounds: 0 or the platform's error.
  virtual OSStatus GetGlobalBounds(Rect& outBounds) const = 0;
  virtual OSStatus SetGlobalBounds(const Rect& inBounds) = 0;
};

// ---- The document manager's and the project's seams ----

// The generator documents of later subsystems that the document manager and the project make.
enum class EAppGeneratorDoc {
  Editor,             // an audio file in an editor (type 1)
  InputRecorder,      // a new recording of the device's input (type 5)
  MasterOutRecorder,  // the recorder of the master output (type 4)
  VSTInstrument,      // a VST instrument (type 6), of a number from 1
  AUInstrument,       // an Audio Unit instrument (type 8), of a number from 1
  PlayList            // a new PlayList (type 7)
};

// What a new document is initialised with: the master bus and the effect slots; the editor's file and
// its raw flag and parameters, the instruments' number.
struct AppGeneratorDocRequest {
  CAudioManager* bus = nullptr;
  UInt32 numOfEffectSlots = 0;
  FSRef* file = nullptr;
  UInt8 raw = 0;
  CAudioFilePrms* rawPrms = nullptr;
  SInt32 number = 0;
};

// The plug-in hosts of a later subsystem the document manager starts and ends.
enum class EAppPlugInHost { VST, AudioUnit };

// The two trees of a plug-in catalogue.
enum class EAppPlugInKind { Effects, Instruments };

// A plug-in host's catalogue as the plug-in menus list it: its effects and instruments counted, its
// instruments named by position (from 1), and the folder tree of each kind: the root's sub-folders (one
// per maker) and the plug-ins filed in each, with the number each menu command is made of (the plug-in's
// position in its manager's list - 1). Folders and plug-ins count from 1; names are length-prefixed as
// the manager stores them (UTF-8, else read as Mac Roman). Main thread only.
class CAppPlugInCatalogue {
public:
  virtual ~CAppPlugInCatalogue() = default;
  virtual UInt32 GetNumOfEffects() = 0;
  virtual UInt32 GetNumOfSynths() = 0;
  // 0 or the manager's code.
  virtual SInt16 GetSynthName(UInt32 inPosition, StringPtr outName) = 0;
  virtual UInt32 GetNumOfFolders(EAppPlugInKind inKind) = 0;
  // The sub-folder's name and the number of plug-ins filed in it; 0 or the manager's code.
  virtual SInt16 GetFolder(EAppPlugInKind inKind, UInt32 inFolder, StringPtr outName, UInt32* outNumOfPlugIns) = 0;
  // The plug-in's number and name; 0 or the manager's code.
  virtual SInt16 GetFolderPlugIn(EAppPlugInKind inKind, UInt32 inFolder, UInt32 inPlugIn, SInt32* outNumber,
                                 StringPtr outName) = 0;
  // The plug-ins filed at the root itself, in no sub-folder (a plug-in folder's own files): how many, and
  // each one's number and name (0, or the manager's code).
  virtual UInt32 GetNumOfRootPlugIns(EAppPlugInKind) { return 0; }
  virtual SInt16 GetRootPlugIn(EAppPlugInKind, UInt32, SInt32*, StringPtr) { return -1; }
};

// The save callback of the audio save dialog: the chosen file, whether it replaces one, the parameters
// read back from the dialog's custom area, the client and the user data.
typedef SInt32 (*AppAudioSaveCallback)(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                       CXFileNavigationClient* inClient, SInt32* inUserData);

// The audio save dialog (the file, the format and its parameters in a custom area): the dialog kind (2
// the save area alone), the parameters shown, the proposed name, the file type, the callback that does
// the saving, the parent window (null: application-modal, the call returning once the callback has run),
// the client and the callback's user data. The dialog's own error, -128 for a cancel, or 0.
struct AppAudioPutFileRequest {
  SInt32 kind = 2;
  CAudioFilePrms* prms = nullptr;
  CFStringRef name = nullptr;
  UInt32 fileType = 0;
  AppAudioSaveCallback callback = nullptr;
  WindowRef parent = nullptr;
  CXFileNavigationClient* client = nullptr;
  SInt32* userData = nullptr;
};

// An input port of the program's MIDI client (the MIDI subsystem), unopened when made; deleting it closes
// it. Opened, it hands each packet that arrives, on the thread MIDI arrives on, to its receive-time
// controller: message 37870 with the MIDIPacket* to the controller's interrupt-time receivers.
class CAppMIDIInPort {
public:
  virtual ~CAppMIDIInPort() = default;
  // Opens the port on the client's default input device with the sizes of its channel-message and
  // system-exclusive queues; 0 or the error.
  virtual SInt32 Initialize(UInt32 inQueueSize, UInt32 inSysExQueueSize) = 0;
  // The controller the port delivers to from here on; null stops the delivery and returns only when no
  // packet is on its way to the controller any more.
  virtual void SetReceiveController(CController* inController) = 0;
  // The port's settings in a project body; 0 or the error.
  virtual SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) = 0;
  virtual SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) = 0;
};

// ---- The application's own objects of later subsystems ----

// The PlayList document of the PlayList subsystem, as the application uses it; its document (window,
// visibility, current document, forwarded commands) is GetDocument().
class CAppPlayList {
public:
  virtual ~CAppPlayList() = default;
  virtual CDocument* GetDocument() = 0;
  // Opens a PlayList file; 0 or the code.
  virtual SInt32 DoOpen(CFURLRef inURL) = 0;
  // Empties the PlayList, asking first when told; -128 when the user keeps it.
  virtual SInt32 DoClearPlayList(Boolean inAsk) = 0;
  virtual UInt32 GetRegionsCount() = 0;
  virtual UInt32 GetCDTracksCount() = 0;
  // Adds the track of a new-track record; 0 or the code.
  virtual SInt32 DoAddNewTrack(void* inTrackRecord) = 0;
  // The file a new-track record names; null when it names none.
  virtual FSRef* GetTrackRecordFile(void* inTrackRecord) = 0;
  // Its block of the project's "PrjC" chunk; 0 or the code.
  virtual SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) = 0;
  virtual SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) = 0;
};

// The Batch Processor document, as the application uses it.
class CAppBatchProcessor {
public:
  virtual ~CAppBatchProcessor() = default;
  virtual CDocument* GetDocument() = 0;
  virtual SInt32 DoClearBatchProcessor(Boolean inAsk, Boolean inFlag) = 0;
  // Adds the item of a new-item record; 0 or the code.
  virtual SInt32 DoAddNewTrackByNewItemPrms(void* inItemRecord) = 0;
  // Adds the whole file of an editor document as a new item at the position (-1: the end), handing the
  // item made back when asked; 0 or the code (the editor's preparation of the item among them).
  virtual SInt32 DoAddEditorFile(CAudioGeneratorDoc* inEditor, SInt32 inPosition, void** outItem) = 0;
  // The file, position and item field a new-item record names; false when it names no file.
  virtual Boolean ReadNewItemRecord(void* inItemRecord, FSRef** outFile, SInt32* outPosition, void*** outItem) = 0;
  // Its chunk of the project (ID 7); 0 or the code (a refused chunk changes nothing).
  virtual SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) = 0;
  virtual SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) = 0;
};

// The audio CD burner.
class CAppCDBurner {
public:
  virtual ~CAppCDBurner() = default;
  // The disc information dialog.
  virtual SInt32 DoEditDiscInfo() = 0;
  // Burns the PlayList's CD tracks, or an audio CD from a file the user chooses; 0 or the code.
  virtual SInt32 DoBurnPlayList(CAppPlayList* inPlayList) = 0;
  virtual SInt32 DoBurnFile(Boolean inFlag) = 0;
};

// The mixer's windows of the application: the audio control window (with its sends window) and the
// document manager's window (a drawer of the audio control window, without sends).
class CAppMixerWindow {
public:
  virtual ~CAppMixerWindow() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual Boolean IsVisible() const = 0;
  virtual void Select() = 0;
  // The sends window of the audio control window; nothing and false for the drawer.
  virtual void ShowHideSendsWnd(Boolean inShow) = 0;
  virtual Boolean IsSendsWndVisible() const = 0;
  virtual Boolean IsSendsWndSelected() const = 0;
  virtual void SelectSendsWnd() = 0;
  // Redraws it.
  virtual void Invalidate() = 0;
  // Its block of the application's project chunk; 0 or the code.
  virtual SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) = 0;
  virtual SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) = 0;
};

enum class EAppMixerWindow { AudioControl, DocumentManager };

// The shell's documents whose windows the mixer's user interface makes.
enum class EAppDocWindow { AudioInput, Instrument, InputRecorder, MasterOutRecorder };

class CAppSeams {
public:
  // The drawer attached to a parent window on the preferred edge (2 the left edge); null when it cannot be
  // made.
  using UndoDrawerMaker = std::function<std::unique_ptr<CAppUndoDrawer>(CXWindow* inParent, UInt32 inEdge)>;

  CAppSeams() = delete;

  // Installs a maker (an empty one removes it); returns the previous one.
  static UndoDrawerMaker SetUndoDrawerMaker(UndoDrawerMaker inMaker);
  // A new drawer from the installed maker; null without one or when it cannot be made.
  static std::unique_ptr<CAppUndoDrawer> MakeUndoDrawer(CXWindow* inParent, UInt32 inEdge);

  // The setting's value.
  static SInt64 GetSetting(EAppSetting inSetting);
  // Stores the value; 2396 (the value kept) for a value the owner refuses, else 0.
  static SInt16 SetSetting(EAppSetting inSetting, SInt64 inValue);

  // The sends window of a generator's sends chain, handing its commands to the handler (the document);
  // null when it cannot be made.
  using SendsWindowMaker =
      std::function<std::unique_ptr<CAppSendsWindow>(CCommandHandler* inHandler, CAudioSendsMgr* inSends)>;
  static SendsWindowMaker SetSendsWindowMaker(SendsWindowMaker inMaker);
  static bool HasSendsWindowMaker();
  static std::unique_ptr<CAppSendsWindow> MakeSendsWindow(CCommandHandler* inHandler, CAudioSendsMgr* inSends);

  // The window of a shell document of the kind, handing its commands to the document, and its binding to the
  // document's model once that is made (the input, the instrument's slot holding its instrument): without
  // a maker, or when it makes none, the document makes its plain nib window; binding a window the maker did
  // not make, or without a binder, answers 0.
  struct DocWindowHooks {
    std::function<CXDocWindow*(EAppDocWindow inKind, CCommandHandler* inDocument)> make;
    std::function<SInt32(EAppDocWindow inKind, CXDocWindow* inWindow, void* inModel)> bind;
  };
  static DocWindowHooks SetDocWindowHooks(DocWindowHooks inHooks);
  static CXDocWindow* MakeDocWindow(EAppDocWindow inKind, CCommandHandler* inDocument);
  static SInt32 BindDocWindow(EAppDocWindow inKind, CXDocWindow* inWindow, void* inModel);

  // A new port of the program's MIDI client, opened on the device index with queues of 128 channel and 128
  // system-exclusive messages; null without a MIDI client (no maker installed) or when it cannot be made
  // (what the maker throws is swallowed).
  using MIDIPortMaker = std::function<std::unique_ptr<CAppMIDIPort>(EAppMIDIPortKind inKind, UInt32 inDevice)>;
  static MIDIPortMaker SetMIDIPortMaker(MIDIPortMaker inMaker);
  static std::unique_ptr<CAppMIDIPort> MakeMIDIPort(EAppMIDIPortKind inKind, UInt32 inDevice);
  // The system-exclusive port manager's port of that kind (it keeps it); null without the manager.
  using SysExPortFinder = std::function<CAppMIDIPort*(EAppMIDIPortKind inKind)>;
  static SysExPortFinder SetSysExPortFinder(SysExPortFinder inFinder);
  static CAppMIDIPort* GetSysExPort(EAppMIDIPortKind inKind);
  // A port chooser in the placeholder ('omsG', holding its popup) on a port of the MIDI client (one the
  // maker gave); null without a maker (no MIDI client), without a port or when it cannot be made there.
  using PortChooserMaker = std::function<std::unique_ptr<CAppPortChooser>(ControlRef inPlaceholder, CAppMIDIPort* inPort)>;
  static PortChooserMaker SetPortChooserMaker(PortChooserMaker inMaker);
  static std::unique_ptr<CAppPortChooser> MakePortChooser(ControlRef inPlaceholder, CAppMIDIPort* inPort);

  // The application's own VST plug-in folder (zero until set).
  static FSSpec GetVSTPlugInFolder();
  static void SetVSTPlugInFolder(const FSSpec& inFolder);
  // Clears the VST plug-in manager's database file (the next scan rebuilds it): the installed reset's
  // result, -10245 without a VST plug-in manager (none installed).
  using PlugInDataBaseReset = std::function<SInt16()>;
  static PlugInDataBaseReset SetPlugInDataBaseReset(PlugInDataBaseReset inReset);
  static SInt16 ResetPlugInDataBase();

  // The application-modal assignment dialogs of the mixer's user interface over a manager: true for OK.
  using InputAssignmentDialog = std::function<Boolean(CAudioInputManager* inManager)>;
  using OutputAssignmentDialog = std::function<Boolean(CAudioOutputManager* inManager)>;
  static InputAssignmentDialog SetInputAssignmentDialog(InputAssignmentDialog inDialog);
  static OutputAssignmentDialog SetOutputAssignmentDialog(OutputAssignmentDialog inDialog);
  static Boolean HasInputAssignmentDialog();
  static Boolean HasOutputAssignmentDialog();
  // The dialog's answer; false without one.
  static Boolean RunInputAssignmentDialog(CAudioInputManager* inManager);
  static Boolean RunOutputAssignmentDialog(CAudioOutputManager* inManager);

  // ---- The document manager's and the project's seams ----
  // A generator document of a later subsystem. Without a request: a new document, not initialised (a
  // project's chunk initialises it as it reads), in outDocument, answering 0 or "nilP". With one: the new
  // document initialised with it; the initialisation's code is the answer, and a document made stays in
  // outDocument for the caller to delete when the answer is not 0.
  using GeneratorDocMaker =
      std::function<SInt32(const AppGeneratorDocRequest* inRequest, CAudioGeneratorDoc** outDocument)>;
  static GeneratorDocMaker SetGeneratorDocMaker(EAppGeneratorDoc inKind, GeneratorDocMaker inMaker);
  static bool HasGeneratorDocMaker(EAppGeneratorDoc inKind);
  // "nilP" (and a null document) without a maker of the kind or when none is made.
  static SInt32 MakeGeneratorDoc(EAppGeneratorDoc inKind, const AppGeneratorDocRequest* inRequest,
                                 CAudioGeneratorDoc** outDocument);

  // A plug-in host's start (0 or the code; its failure is the caller's to show) and end. A host without
  // hooks is not there: its start answers 2394, its end does nothing.
  struct PlugInHostHooks {
    std::function<SInt32()> create;
    std::function<void()> dispose;
  };
  static PlugInHostHooks SetPlugInHostHooks(EAppPlugInHost inHost, PlugInHostHooks inHooks);
  static bool HasPlugInHost(EAppPlugInHost inHost);
  static SInt32 CreatePlugInHost(EAppPlugInHost inHost);
  static void DisposePlugInHost(EAppPlugInHost inHost);
  // A host's catalogue (its manager keeps it): the finder answers null while the host has no manager (not
  // started, or its start failed). Whether the host lists a catalogue at all (a finder installed), and the
  // catalogue now (null without a finder or a manager).
  using PlugInCatalogueFinder = std::function<CAppPlugInCatalogue*()>;
  static PlugInCatalogueFinder SetPlugInCatalogueFinder(EAppPlugInHost inHost, PlugInCatalogueFinder inFinder);
  static bool HasPlugInCatalogue(EAppPlugInHost inHost);
  static CAppPlugInCatalogue* GetPlugInCatalogue(EAppPlugInHost inHost);

  // The audio save dialog; without one installed the request answers 2394.
  using AudioPutFileAsker = std::function<SInt32(const AppAudioPutFileRequest& inRequest)>;
  static AudioPutFileAsker SetAudioPutFileAsker(AudioPutFileAsker inAsker);
  static SInt32 AskPutAudioFile(const AppAudioPutFileRequest& inRequest);

  // The input ports of the program's MIDI client. The maker is installed only when the program has a MIDI
  // client: without one there is no client (HasMIDIClient false) and no port. A maker answers null for a
  // port that cannot be made.
  using MIDIInPortMaker = std::function<std::unique_ptr<CAppMIDIInPort>()>;
  static MIDIInPortMaker SetMIDIInPortMaker(MIDIInPortMaker inMaker);
  static Boolean HasMIDIClient();
  static std::unique_ptr<CAppMIDIInPort> MakeMIDIInPort();

  // The application's once-only objects, made and initialised at start-up (the master bus and the
  // document manager's default slot count): 0 and the object, or the code (nothing kept). Without a
  // maker the object is not there ("nilP").
  using PlayListMaker = std::function<SInt32(CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppPlayList>& out)>;
  using BatchProcessorMaker =
      std::function<SInt32(CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppBatchProcessor>& out)>;
  using CDBurnerMaker = std::function<SInt32(std::unique_ptr<CAppCDBurner>& out)>;
  // The audio control window on the master bus and the output manager; the document manager's window
  // as its drawer (the audio control window given).
  using MixerWindowMaker = std::function<SInt32(EAppMixerWindow inKind, CAudioManager* inBus,
                                                CAudioOutputManager* inOutputs, CAppMixerWindow* inParent,
                                                std::unique_ptr<CAppMixerWindow>& out)>;
  static PlayListMaker SetPlayListMaker(PlayListMaker inMaker);
  static BatchProcessorMaker SetBatchProcessorMaker(BatchProcessorMaker inMaker);
  static CDBurnerMaker SetCDBurnerMaker(CDBurnerMaker inMaker);
  static MixerWindowMaker SetMixerWindowMaker(MixerWindowMaker inMaker);
  static bool HasPlayListMaker();
  static bool HasBatchProcessorMaker();
  static bool HasCDBurnerMaker();
  static bool HasMixerWindowMaker();
  static SInt32 MakePlayList(CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppPlayList>& out);
  static SInt32 MakeBatchProcessor(CAudioManager* inBus, UInt32 inSlots, std::unique_ptr<CAppBatchProcessor>& out);
  static SInt32 MakeCDBurner(std::unique_ptr<CAppCDBurner>& out);
  static SInt32 MakeMixerWindow(EAppMixerWindow inKind, CAudioManager* inBus, CAudioOutputManager* inOutputs,
                                CAppMixerWindow* inParent, std::unique_ptr<CAppMixerWindow>& out);

  // Told that every document is about to be closed (true: a quit or the close-all of the menu or a
  // project) and that the close-all has ended (false); the editors' save-changes question takes its
  // quitting form meanwhile. Nothing happens without one.
  using ClosingAllNotifier = std::function<void(bool inClosingAll)>;
  static ClosingAllNotifier SetClosingAllNotifier(ClosingAllNotifier inNotifier);
  static void NotifyClosingAll(bool inClosingAll);

  // Removes every maker and returns every setting to its default (tests start from nothing).
  static void Reset();
};
