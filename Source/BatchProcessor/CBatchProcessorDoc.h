// The Batch Processor's document (type 7, "Batch Processor"): one for the whole run, made at start-up with
// the default number of effect slots and kept until the program quits. It owns the engine (its generator)
// and the window (CXBatchProcessorDocWnd), and is the shell's CAppBatchProcessor. It is never saved,
// reverted or closed as a file: closing its window only hides it (4005 through the application), and
// hiding every document leaves it alone.
//
// Commands (ObeyCommand; others go to the generator document):
//   1660 remove the selected items: nothing selected, the error as a sheet on the window; else the warning
//        with OK (remove and close the documents, 154), No (remove, keep them: 154 with 0) and Cancel
//   1661 clear the list the same way (152 without a parameter, or with 0); nothing for an empty list
//   1668 (SInt32* place or null: the first selected) the item's editor to the front showing its range
//        (the document manager's 525 with the editor's 2039)
//   1669 / 1670 extend the selection up / down; 1671 / 1672 move it up / down (nothing selected: place 1)
// Keys: up and down arrows 1671 / 1672, with shift 1669 / 1670; backspace 1660, with shift 1661; "M" and
// "*" as every generator document.
// Buttons: 2213 the effects ("Effx", string list 6168 item 1), 2214 the add-files dialog (1655), 2218 1668,
// 2300 the reset (165), 2301 / 2302 the preset's open and save sheets, 2217 the destination folder sheet.
//
// The project record (the document's project client: ID 7, version 1.1): the document type (7), the
// version (1.1), then the engine's generator record (on flag, gains, effects chain), never the list nor
// the other settings. Reading requires type 7 (else 5923) and exactly 1.1 (else 5925); a refused or short
// record changes nothing. Main thread.
#pragma once

#include <array>
#include <memory>

#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"
#include "Application/Shell/CAppSeams.h"
#include "CoreFoundation/CFURL.h"
#include "System/MacTypes.h"

class CAudioManager;
class CBatchProcessor;
class CXBatchProcessorDocWnd;

enum : UInt16 { kBatchProcessorDocType = 7 };

enum : SInt32 {
  kBPDocCmd_AddAudioFiles = 1655,
  kBPDocCmd_RemoveSelected = 1660,
  kBPDocCmd_Clear = 1661,
  kBPDocCmd_RemoveSelectedMenu = 1667,
  kBPDocCmd_ClearMenu = 1666,
  kBPDocCmd_EditItem = 1668,
  kBPDocCmd_ExtendUp = 1669,
  kBPDocCmd_ExtendDown = 1670,
  kBPDocCmd_MoveUp = 1671,
  kBPDocCmd_MoveDown = 1672,
  kBPDocBtn_AddFiles = 2214,
  kBPDocBtn_DestinationFolder = 2217,
  kBPDocBtn_EditItem = 2218,
  kBPDocBtn_Reset = 2300,
  kBPDocBtn_LoadPreset = 2301,
  kBPDocBtn_SavePreset = 2302
};

class CBatchProcessorDoc : public CAudioGeneratorDoc, public CAppBatchProcessor {
public:
  CBatchProcessorDoc();
  ~CBatchProcessorDoc() override;

  // The engine on the factory's batch folder with the slots, 8192 buffer frames; the window over it
  // (titled by string list 1001 item 7), its buttons; the engine on and polled, the document a project
  // client. The first failure's code (the document is then of no use).
  virtual SInt32 Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots);

  // --- The shell's CAppBatchProcessor ---
  CDocument* GetDocument() override { return this; }
  SInt32 DoClearBatchProcessor(Boolean inAsk, Boolean inFlag) override;
  // Engine command 155; -10245 without an engine.
  SInt32 DoAddNewTrackByNewItemPrms(void* inItemRecord) override;
  SInt32 DoAddEditorFile(CAudioGeneratorDoc* inEditor, SInt32 inPosition, void** outItem) override;
  Boolean ReadNewItemRecord(void* inItemRecord, FSRef** outFile, SInt32* outPosition, void*** outItem) override;

  // --- The document ---
  UInt32 GetTracksCount();
  SInt32 DoEditItemWaveform(SInt32 inPosition);
  // The dialogs (sheets on the window) and what their answers do.
  virtual SInt32 DoLoadPreset();
  virtual SInt32 DoLoadPreset(CFURLRef inURL);
  virtual SInt32 DoSavePreset();
  virtual SInt32 DoSavePreset(CFURLRef inURL, bool inReplacing);
  virtual SInt32 DoSetDestinationFolder();
  virtual SInt32 DoSetDestinationFolder(CFURLRef inURL);

  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;
  SInt32 HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  Boolean SupportFileIdentifiedByOSType(UInt32 inFileType) override;
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName) override;
  Boolean IsModified() override { return false; }
  SInt32 DoClose() override { return 0; }
  SInt32 DoSave() override;
  SInt32 DoSaveAs(CFURLRef, bool) override { return 0; }
  SInt32 DoSaveACopyAs(CFURLRef, bool) override { return 0; }
  SInt32 DoRevert() override { return 0; }
  CFStringRef GetTypeDescriptor() override;
  UInt16 GetType() const override { return kBatchProcessorDocType; }
  Boolean AskPermToHideWhenHideAllDocs() override { return false; }
  CAudioGenerator* GetAudioGeneratorRef() override;

  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  // The shell's maker of the Batch Processor (CAppSeams::SetBatchProcessorMaker): a new document initialised
  // on the bus with the slots. The program's entry installs it.
  static void InstallAsBatchProcessorMaker();

  CBatchProcessor* GetBatchProcessor() const { return mEngine.get(); }
  CXBatchProcessorDocWnd* GetBatchWindow() const;

private:
  SInt32 SendToEngine(SInt32 inCommand, void* ioParam);
  // 1660 and 1661.
  void AskToRemove(bool inAll);
  // 1669 to 1672.
  void MoveSelection(SInt32 inCommand);
  // The first selected place, 0 when none is.
  SInt32 FirstSelected() const;

  static SInt32 NavLoadPreset(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavSavePreset(CFURLRef inURL, bool inReplacing, CXFileNavigationClient* inClient, SInt32* inUserData);
  static SInt32 NavChooseFolder(CFURLRef inURL, CXFileNavigationClient* inClient, SInt32* inUserData);
  static unsigned char NavPresetByType(UInt32 inType, CXFileNavigationClient* inClient, SInt32* inUserData);
  static unsigned char NavPresetByName(CFStringRef inName, CXFileNavigationClient* inClient, SInt32* inUserData);

  std::unique_ptr<CBatchProcessor> mEngine;
  std::array<CXButton*, 6> mButtons{};  // owned by the window
};
