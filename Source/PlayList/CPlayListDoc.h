// The PlayList document: the one document that carries the application's PlayList for the whole run
// (never closed). It owns the PlayList and its window, turns the menu, key and window-button commands into
// PlayList commands (asking first before the destructive ones), opens, saves and reverts PlayList files
// (".pls", type "TPpl": the ID code 7, the version 1.1, then the PlayList's record), keeps the PlayList in
// projects (the same bytes), opens a region's file in the editor, exports the PlayList as an audio file,
// a CD image or a text listing, and hands it to the audio CD burner.
//
// Every file it writes is written beside its place and put there once complete (a failing write leaves
// the old file); an export whose file cannot be made is reported. Save As makes the new file the one
// Revert reads. A PlayList file dropped on the program or opened by the system asks before it replaces a
// PlayList with unsaved changes.
//
// The window and the sheets of the PlayList's user interface come through makers installed by that
// interface; without a window maker the document shows the plain window of the nib "PlayList"
// ("CXPlayListDocWnd": the command buttons and a caption of the counts and the length); without a sheet
// runner the sheet's command is disabled. Main thread only.
#pragma once

#include <functional>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "CoreFoundation/CFURL.h"
#include "PlayList/CPlayList.h"
#include "System/MacTypes.h"

class CAudioCDROMBurner;
class CAudioFilePrms;
class CAudioManager;
class CFile;
class CPLNewTrackPrms;
struct CPLNewTrackRequest;

// The document's commands (menus, keys and the window's buttons).
enum : SInt32 {
  kPLDocCmd_AddFiles = 1705,
  kPLDocCmd_SetAllPauses = 1707,
  kPLDocCmd_ClearConfirmed = 1708,
  kPLDocCmd_RemoveSelected = 1710,
  kPLDocCmd_RemoveAll = 1711,
  kPLDocCmd_RegionPrms = 1715,
  kPLDocCmd_ShowRegionEffects = 1716,
  kPLDocCmd_EditRegionWaveform = 1717,
  kPLDocCmd_ShowWindow = 1719,
  kPLDocCmd_Save = 1720,
  kPLDocCmd_Open = 1721,
  kPLDocCmd_ExportAudioFile = 1722,
  kPLDocCmd_ExportCDImage = 1724,
  kPLDocCmd_BurnAudioCD = 1726,
  kPLDocCmd_SaveAs = 1727,
  kPLDocCmd_Clear = 1728,
  kPLDocCmd_SaveACopy = 1729,
  kPLDocCmd_Revert = 1730,
  kPLDocCmd_OpenWithoutQuestion = 1732,
  kPLDocCmd_ExportTrackList = 1737,
  kPLDocCmd_NextRegion = 1740,
  kPLDocCmd_PreviousRegion = 1741,
  kPLDocCmd_DiscInformation = 1760,
  kPLDocCmd_SetAllPausesDone = 17070,
  kPLDocCmd_RemoveSelectedConfirmed = 17100,
  kPLDocCmd_RemoveSelectedCDTracks = 17610,
  kPLDocCmd_RemoveSelectedCDTracksConfirmed = 17611,
  kPLDocCmd_CDTrackPrms = 17613,
  kPLDocCmd_RemoveAllCDTracks = 17620,
  kPLDocCmd_RemoveAllCDTracksConfirmed = 17621,
  kPLDocCmd_AddCDTrackMarker = 17630
};

// The PlayList document's type (also its project ID code) and file type.
enum : UInt16 { kPlayListDocType = 7 };
inline constexpr UInt32 kPlayListFileType = 'TPpl';
inline constexpr UInt32 kPlayListFileCreator = 'Tph+';

class CPlayListDoc : public CAudioGeneratorDoc {
public:
  // The PlayList window of the PlayList's user interface, made with the document as command handler and
  // bound to the PlayList; null to fall back on the plain nib window.
  using WindowMaker = std::function<CXDocWindow*(CCommandHandler* inDocument, CPlayList* inPlayList)>;
  // Installs the maker (an empty one removes it); returns the previous one.
  static WindowMaker SetWindowMaker(WindowMaker inMaker);

  // The sheets of the PlayList's user interface: the region and CD-track parameter sheets (no record)
  // and the set-all-pauses sheet (a SetAllPausesRecord); the sheet's code.
  using SheetRunner = std::function<SInt32(CXDocWindow* inWindow, CPlayList* inPlayList, void* inRecord)>;
  enum class ESheet { RegionPrms, CDTrackPrms, SetAllPauses };
  static SheetRunner SetSheetRunner(ESheet inSheet, SheetRunner inRunner);
  static bool HasSheetRunner(ESheet inSheet);

  // What the set-all-pauses sheet opens with: the document as handler (its OK sends 17070 with a
  // CPlayList::PlayListSetAllPauseMsg), the PlayList's rate, the pause in milliseconds, the two flags.
  struct SetAllPausesRecord {
    CCommandHandler* handler = nullptr;
    float sampleRate = 0.0f;
    UInt32 pauseMilliseconds = 0;
    UInt8 firstTrackToo = 0;
    UInt8 moveRegions = 1;
  };

  // The three last choices of the set-all-pauses sheet, process-wide.
  static double GetSetPauseLastValue();
  static UInt8 GetSetPauseApplyOnFirstTrack();
  static UInt8 GetSetPauseShiftTracks();

  CPlayListDoc();
  ~CPlayListDoc() override;

  // Makes the PlayList (effect slots, 8192-frame blocks), its window, the undo history, joins the bus and
  // the time poller, and turns the PlayList on; any failure leaves no PlayList and answers the code.
  virtual SInt32 Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots);
  CPlayList* GetPlayList() const { return mPlayList; }

  // Files.
  SInt32 DoRevert() override;
  SInt32 DoSave() override;
  SInt32 DoSaveAs() override;
  SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing) override;
  SInt32 DoSaveACopyAs() override;
  SInt32 DoSaveACopyAs(CFURLRef inURL, bool inReplacing) override;
  // Reads the PlayList file; the failure's alert, and the code.
  SInt32 DoOpen(CFURLRef inURL) override;
  using CAudioGeneratorDoc::DoOpen;
  // The same as a file dropped on the program or opened by the system: asks first when the PlayList has
  // unsaved changes and regions (-128 when the user keeps it).
  virtual SInt32 DoOpenFromOutside(CFURLRef inURL);
  // The file last opened or saved under a new name; null without one.
  CFile* GetPlayListFile() const { return mPlayListFile; }

  // Queries.
  virtual UInt32 GetRegionsCount();
  virtual UInt32 GetCDTracksCount();
  virtual SInt16 GetTrackSpecifier(UInt32 inPlayOrder, FSRef* outFile);
  virtual SInt16 GetTrackInfo(UInt32 inPlayOrder, CPlayList::PlayListTrackInfo& outInfo);

  // Editing.
  virtual SInt16 DoAddNewTrack(CPLNewTrackPrms* inRequest);
  // The editor's request (command 1706): its range, pause and CD-track wish as a new region.
  virtual SInt16 DoAddNewTrack(CPLNewTrackRequest* ioRequest);
  virtual SInt16 DoClearPlayList(UInt8 inAsk);
  virtual SInt16 DoOpenPlayList(UInt8 inAsk);
  virtual SInt16 DoEditSelectedRegionWaveform();
  virtual SInt16 DoEditRegionWaveform(SInt32 inID);
  virtual SInt16 DoEditRegionPrms();
  virtual SInt16 DoEditCDTrackPrms();

  // Burning and exports.
  virtual SInt16 DoBurnAudioCDROM(CAudioCDROMBurner* inBurner);
  virtual SInt16 DoBurnAudioCDROM(CFURLRef inURL, bool inReplacing);
  virtual SInt16 DoExportPlayList(UInt8 inCDImage);
  virtual SInt16 DoExportPlayListAsAudioFile(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                             UInt8 inCDImage);
  virtual SInt16 DoExportPlayListAsAudioCDImage(CFURLRef inURL, bool inReplacing);
  virtual SInt16 DoExportTracksAsTextFile();
  virtual SInt16 DoExportTracksAsTextFile(CFURLRef inURL, bool inReplacing);
  static SInt32 CXAFFactoryDoExportPlayListAs(CFURLRef inURL, bool inReplacing, CAudioFilePrms* inPrms,
                                              CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 CXNavDoExportPlayListAs(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                        SInt32* inUserData);
  static SInt32 CXNavDoExportPlayListAsText(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient,
                                            SInt32* inUserData);

  // The record: ID code 7, version 1.1, the PlayList's record.
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  // The document's part of the command routing.
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;
  SInt32 HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  Boolean IsModified() override;
  Boolean SupportFileIdentifiedByOSType(UInt32 inFileType) override;
  // A name ending in ".pls" (a PlayList file whose Finder type was lost).
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName) override;
  UInt32 GetFileType() const override;
  SInt32 DoClose() override;
  CFStringRef GetTypeDescriptor() override;
  UInt16 GetType() const override;
  Boolean AskPermToHideWhenHideAllDocs() override;
  CAudioGenerator* GetAudioGeneratorRef() override;
  void DoTimePoll(EventRecord* inEvent) override;

  // The caption of the plain window: the counts and the length.
  CFStringRef CopyCaptionText();

private:
  SInt32 InitializeSteps(CAudioManager* inBus, UInt32 inNumOfEffectSlots);
  void ReleasePlayList();
  // The error sheet of a "PlayList" text on the window (an alert without one).
  void ShowError(CFStringRef inKey);
  // A caution sheet whose OK sends the command back to the document.
  void Confirm(CFStringRef inKey, SInt32 inOKCommand);
  // Writes the document's record into a file of type "TPpl" at the target, beside it and put in place.
  SInt32 SaveInto(const FSRef& inTarget);
  SInt32 PrepareTarget(CFURLRef inURL, bool inReplacing, FSRef* outTarget, bool* outCreated);
  void TakeFile(const FSRef& inFile);
  void NameAfterFile(const FSRef& inFile);
  void UpdateCaption();
  SInt32 RunSheet(ESheet inSheet, void* inRecord);

  CPlayList* mPlayList = nullptr;
  CFile* mPlayListFile = nullptr;
  CAudioCDROMBurner* mCDROMBurner = nullptr;
  UInt32 mCaptionRegions = 0xFFFFFFFF;
  UInt32 mCaptionCDTracks = 0xFFFFFFFF;
  UInt32 mCaptionLength = 0xFFFFFFFF;
};
