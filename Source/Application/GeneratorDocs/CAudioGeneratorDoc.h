// The base of every document that owns one generator of the audio engine (the editor, the live input, the
// recorders, the instruments, the PlayList and the batch processor). It adds to the document base:
//
//   - a document type (GetType) that is also the document's ID code in the project file, and a unique ID;
//   - the program-wide list of generator documents with its look-ups (by file, by Window-menu value);
//   - the generator's effect-sends mixer window, made through CAppSeams and titled after the document
//     with " - Effx" (renamed with it); the sends button's message 2213 shows and hides it (command 4017);
//   - the commands every generator document shares: close (4, 1205, through the application's 1205 with
//     a CloseGeneratorDocParams), undo and redo (11, 28) with their alerts, hide (1209), the undo history
//     (1300 clear, 1301 drawer), redraw (1302), transport (1600 play, 1601 stop, 1602 record) and the
//     sends window (4017), with their menu state;
//   - the keyboard transport: "M"/"m" a marker (2004 with a MarkerPositionParams of zeros: at the
//     current position, the default name), "*" record (124), return and enter pause (134),
//     space play/stop (133), the arrows wind (127/125 down, 128/126 up) or, with shift, jump to the
//     previous or next marker (137/136);
//   - the frame of the project chunk body (WriteProjectData, ReadProjectData):
//       type (4), version 1.1 (float), window's global bounds (Rect), the class's own fields, effect
//       slots (4), the class's fields after the slots, the generator's own data, sends window: 0, or
//       1 + its global bounds + visible (4), the class's trailer.
//     Reading refuses another type (5923) or version (5925) before anything is made; a slot count above
//     32 is read as 32.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Application/Documents/CDocument.h"
#include "ClassLib/TPPArray.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "Core/Projects/CProjectClient.h"
#include "System/MacTypes.h"

class CAppSendsWindow;
class CAudioGenerator;
class CXButton;
class CXStream;

enum : SInt32 {
  kGenDocCmd_Close = 1205,
  kGenDocCmd_ClearUndoHistory = 1300,
  kGenDocCmd_ShowHideUndoHistory = 1301,
  kGenDocCmd_Redraw = 1302,
  kGenDocCmd_Play = 1600,
  kGenDocCmd_Stop = 1601,
  kGenDocCmd_Record = 1602,
  kGenDocCmd_ShowHideSends = 4017,
  kGenDocMsg_SendsButton = 2213,  // the sends button's message, also its control ID
  kAppCmd_Redo = 28
};

// The generator commands of the keyboard transport and the command bar.
enum : SInt32 {
  kGenCmd_Play = 121,
  kGenCmd_Stop = 123,
  kGenCmd_Record = 124,
  kGenCmd_ProjectLoaded = 114,
  kGenCmd_StartFastForward = 125,
  kGenCmd_StopFastForward = 126,
  kGenCmd_StartFastBackward = 127,
  kGenCmd_StopFastBackward = 128,
  kGenCmd_SwitchPlay = 133,
  kGenCmd_SwitchPause = 134,
  kGenCmd_NextMarker = 136,
  kGenCmd_PreviousMarker = 137,
  kGenCmd_AddMarker = 2004
};

// The parameter of the application's command 1205: close the document, asking its permission (attempt)
// with the flag, or at once.
struct CloseGeneratorDocParams {
  Boolean attempt = true;
  Boolean flag = false;
  class CAudioGeneratorDoc* document = nullptr;
};

// Menu texts of the generator documents (string list 1003).
enum : SInt16 {
  kMenuTextsListID = 1003,
  kMenuTextShowSends = 17,
  kMenuTextHideSends = 18,
  kMenuTextBringSendsToFront = 29,
  kMenuTextShowUndoHistory = 30,
  kMenuTextHideUndoHistory = 31
};

// The most effect slots a generator document's sends chain has.
constexpr UInt32 kMaxGeneratorDocEffectSlots = 32;

class CAudioGeneratorDoc : public CDocument, public CProjectClient, public CTimePollReceiver {
public:
  // Type 0; a new unique ID; joins the list of generator documents.
  CAudioGeneratorDoc();
  // Leaves the list and deletes the sends window; the document base then goes.
  ~CAudioGeneratorDoc() override;

  // The document's file: 2394 (no file) in the base.
  virtual SInt32 GetFileSpecifier(FSRef* outFile);
  virtual SInt32 GetSpecifier(FSSpec& outFile);
  // A new string: the type's name from the "Localizable" table (empty in the base).
  virtual CFStringRef GetTypeDescriptor();
  virtual UInt16 GetType() const;
  virtual UInt32 GetUniqueID();
  virtual UInt32 GetNumOfRegions();
  virtual UInt32 GetNumOfGenericMarkers();
  virtual Boolean AskPermToHideWhenHideAllDocs();

  SInt32 HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  SInt32 HandleKeyDown(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  SInt32 HandleKeyUp(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType) override;
  // 2213 (the sends button) runs command 4017; any other message goes to the time-poll receiver.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  UInt32 GetProjectClientIDCode() override;

  // The sends window: 0 when it exists or there is no generator; "nilP" without a sends chain or window.
  virtual SInt32 CreateAudioSendsMixerWnd();
  virtual Boolean IsMixerWndVisible();
  virtual void ShowHideMixerWnd(Boolean inShow);
  virtual void ShowHideMixerWnd();
  virtual void NameMixerWnd();
  CAppSendsWindow* GetAudioSendsMixerWnd() const { return mSendsWnd.get(); }

  // Asks the application to close the document (command 1205); its answer.
  virtual SInt32 CloseGeneratorDoc(Boolean inFlag);
  virtual SInt32 DoFunctionForTesting(UInt32 inFunction);
  void DoUpdateGrafPort(EventRecord* inEvent) override;
  virtual CAudioGenerator* GetAudioGeneratorRef();

  SInt32 UnregisterCaller(void* inCaller) override;
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override;
  Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText) override;
  void SetModified(Boolean inModified) override;
  SInt32 NameDocWindow(CFStringRef inName) override;

  // The project chunk body (see above); 2397 for a null stream, "nilP" without a generator.
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

  // The Window-menu command value (0 unless given).
  SInt16 GetCommandValue() const { return mCommandValue; }
  void SetCommandValue(SInt16 inValue) { mCommandValue = inValue; }

  // The first document whose file equals the given one; null for null or none.
  static CAudioGeneratorDoc* FindAudioGeneratorDocByFSRef(const FSRef* inFile);
  // The first document with that Window-menu value; null when none has it.
  static CAudioGeneratorDoc* FindByCommandValue(SInt32 inValue);
  static const TPPArray<CAudioGeneratorDoc*>& GetAudioGeneratorDocList() { return sAudioGeneratorDocList; }

protected:
  // A new string: the key's text in the "Localizable" table (the key itself when the table lacks it).
  static CFStringRef CopyLocalizedDescriptor(CFStringRef inKey);

  // The project body's parts of a class. Initialize from the stored slot count is the class's own
  // (0 or its code); the base has no generator to make ("nilP").
  virtual SInt32 InitializeFromProject(UInt32 inNumOfEffectSlots);
  // Where the window goes: the stored global bounds, after InitializeFromProject.
  virtual void PlaceWindowFromProject(Rect& inBounds);
  // Fields between the window bounds and the slot count, and after the sends section; none in the base.
  // Errors are thrown.
  virtual void WriteClassFields(CXStream& inStream);
  virtual void ReadClassFields(CXStream& inStream);
  virtual void WriteClassTrailer(CXStream& inStream);
  virtual void ReadClassTrailer(CXStream& inStream);
  // Fields between the slot count and the generator's data, read before InitializeFromProject; none in
  // the base. Errors are thrown.
  virtual void WriteFieldsAfterSlots(CXStream& inStream);
  virtual void ReadFieldsAfterSlots(CXStream& inStream);
  // Whether a stored document type is read as this class's: the class's own only, in the base.
  virtual Boolean AcceptsProjectType(UInt32 inType);
  // The visible flag stored with the sends window's bounds.
  virtual UInt32 GetSendsVisibleFlagForProject();

  // The window's "cBtn" 2213 placeholder becomes the sends button, which the document listens to;
  // "nilP" without a window or placeholder, or the creator's failure, thrown.
  void InstallSendsButton();
  // The sends button lets the document go and is forgotten.
  void RemoveSendsButton();
  // An initialisation's failure shown: the code's Mac OS text, else string list 12000 item 1 with 2396.
  static void AlertInitializeFailure(SInt32 inResult);
  // The steps' result, or the code thrown inside them kept whole ("nilP" for a failed allocation).
  static SInt32 RunCaught(const std::function<SInt32()>& inSteps);
  // The window of the nib with the document as its command handler; null when it cannot be made.
  CXDocWindow* NewNibDocWindow(CFStringRef inWindowName, CFStringRef inNibName);

  void SetSendsButton(CXButton* inButton) { mSendsButton = inButton; }
  CXButton* GetSendsButton() const { return mSendsButton; }

  // Whether the body carries the sends window's section (the master-output recorder's does not).
  virtual Boolean HasSendsSectionInProject() const { return true; }

private:
  // One generator command with a null or given parameter; a thrown code is the result.
  SInt32 SendToGenerator(SInt32 inCommand, void* ioParam = nullptr);
  SInt32 KeyToGenerator(SInt32 inCommand, void* ioParam = nullptr);
  void ToggleSendsWindow();

  std::unique_ptr<CAppSendsWindow> mSendsWnd;
  CXButton* mSendsButton = nullptr;  // owned by the window
  UInt32 mUniqueID = 0;
  SInt16 mCommandValue = 0;

  static TPPArray<CAudioGeneratorDoc*> sAudioGeneratorDocList;
};

// A plain list of generator documents (not owned), handed around with drags of documents.
class CAudioGeneratorDocArray {
public:
  CAudioGeneratorDocArray() = default;
  virtual ~CAudioGeneratorDocArray() = default;
  virtual TPPArray<CAudioGeneratorDoc*>& GetItemsArray() { return mItems; }
  // True when any item has that document type.
  virtual Boolean IsThereAudioGeneratorDocByType(SInt16 inType);

private:
  TPPArray<CAudioGeneratorDoc*> mItems;
};
