/*
 * Gives the generator documents their shared behaviour: keys, commands, the sends window and the
 * project body. Keys and transport commands end in SendToGenerator, which turns thrown errors into
 * result codes. The sends window is made on first use, and mSendsWnd is the one state that its
 * menu text, toggling, naming and project section depend on. Saving and loading follow one fixed
 * field order and call virtual hooks at set points, so a derived class must keep its write and
 * read hooks matched. Each document stands in a static list from construction to destruction,
 * which the look-ups walk.
 */
#include "Application/GeneratorDocs/CAudioGeneratorDoc.h"

#include <algorithm>

#include "Application/Documents/CXDocWindow.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXApplication.h"
#include "AudioEngine/CAudioGenerator.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/MacErrors.h"

// Holds plain pointers and owns none of them; the constructor and destructor keep it in step with
// the living documents.
TPPArray<CAudioGeneratorDoc*> CAudioGeneratorDoc::sAudioGeneratorDocList;

namespace {

// Raw key codes and the shift bit of the key events.
constexpr UInt32 kKeyReturn = 36;
constexpr UInt32 kKeyEnter = 76;
constexpr UInt32 kKeySpace = 49;
constexpr UInt32 kKeyLeftArrow = 123;
constexpr UInt32 kKeyRightArrow = 124;
constexpr UInt32 kShiftKeyBit = 0x200;

constexpr float kGeneratorDocProjectVersion = 1.1f;

// The item text of a menu texts list entry (left as it is when the list lacks it).
void MenuText(SInt16 inItem, Str255 outText) {
  // Callers may pass a null text when they want only the enabled state, so nothing is fetched
  // then.
  if (outText != nullptr) CResourceUtilities::GetStringByID(kMenuTextsListID, inItem, outText);
}

}  // namespace

CAudioGeneratorDoc::CAudioGeneratorDoc() : mUniqueID(CNumericalUtilities::GetUniqueID()) {
  // A virtual call in a constructor reaches this class's own GetType, so the code is 0 here. A
  // derived class has to set mIDCode in its own constructor, as CAUiDoc does.
  mIDCode = GetType();
  sAudioGeneratorDocList.AddItem(this);
}

CAudioGeneratorDoc::~CAudioGeneratorDoc() {
  // Leaving the list first keeps the look-ups from finding a document that is being taken apart.
  sAudioGeneratorDocList.Remove(this);
  // reset() empties mSendsWnd before it deletes the window, so an UnregisterCaller arriving during
  // the deletion no longer matches and goes on to CDocument.
  mSendsWnd.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Identity

SInt32 CAudioGeneratorDoc::GetFileSpecifier(FSRef*) { return kResultNotImplemented; }

SInt32 CAudioGeneratorDoc::GetSpecifier(FSSpec& outFile) {
  FSRef file{};
  const SInt32 result = GetFileSpecifier(&file);
  // On failure outFile is left untouched and the caller gets the code of GetFileSpecifier.
  if (result != noErr) return result;
  return CXFileUtilities::FSRefGetFSSpec(&file, &outFile);
}

CFStringRef CAudioGeneratorDoc::CopyLocalizedDescriptor(CFStringRef inKey) {
  CFStringRef text = CResourceUtilities::GetStringByID(CFSTR("Localizable"), inKey);
  if (text != nullptr) return text;
  // The retain gives the caller a reference to release on this path too; without it, releasing the
  // result would take away a reference that belongs to the key's owner.
  CFRetain(inKey);
  return inKey;
}

CFStringRef CAudioGeneratorDoc::GetTypeDescriptor() {
  return CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
}

UInt16 CAudioGeneratorDoc::GetType() const { return 0; }

UInt32 CAudioGeneratorDoc::GetUniqueID() { return mUniqueID; }

UInt32 CAudioGeneratorDoc::GetNumOfRegions() { return 0; }

UInt32 CAudioGeneratorDoc::GetNumOfGenericMarkers() { return 0; }

Boolean CAudioGeneratorDoc::AskPermToHideWhenHideAllDocs() { return true; }

UInt32 CAudioGeneratorDoc::GetProjectClientIDCode() { return GetType(); }

CAudioGenerator* CAudioGeneratorDoc::GetAudioGeneratorRef() { return nullptr; }

SInt32 CAudioGeneratorDoc::DoFunctionForTesting(UInt32) { return noErr; }

void CAudioGeneratorDoc::DoUpdateGrafPort(EventRecord*) {
  if (CXDocWindow* window = GetDocWindow()) window->UpdateNow();
}

void CAudioGeneratorDoc::SetModified(Boolean inModified) { CDocument::SetModified(inModified); }

// ---------------------------------------------------------------------------------------------------------
// Look-ups

CAudioGeneratorDoc* CAudioGeneratorDoc::FindAudioGeneratorDocByFSRef(const FSRef* inFile) {
  if (inFile == nullptr) return nullptr;
  for (UInt32 i = 1; i <= sAudioGeneratorDocList.GetCount(); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    // List positions count from 1.
    if (!sAudioGeneratorDocList.FetchItemAt(static_cast<ArrayIndexT>(i), document)) continue;
    FSRef file{};
    // A document without a file answers with an error and is passed over, so the zeroed FSRef is
    // never compared.
    if (document->GetFileSpecifier(&file) == noErr && CXFileUtilities::CompareFSRefs(&file, inFile)) return document;
  }
  return nullptr;
}

// Documents start with the value 0, so asking for 0 finds the first one that was not given a
// value.
CAudioGeneratorDoc* CAudioGeneratorDoc::FindByCommandValue(SInt32 inValue) {
  for (UInt32 i = 1; i <= sAudioGeneratorDocList.GetCount(); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    if (sAudioGeneratorDocList.FetchItemAt(static_cast<ArrayIndexT>(i), document) &&
        document->GetCommandValue() == inValue)
      return document;
  }
  return nullptr;
}

// The cast puts both sides in the unsigned range of GetType: -1 is compared as 65535, where an
// uncast negative number could never match.
Boolean CAudioGeneratorDocArray::IsThereAudioGeneratorDocByType(SInt16 inType) {
  for (UInt32 i = 1; i <= mItems.GetCount(); ++i) {
    CAudioGeneratorDoc* document = nullptr;
    if (mItems.FetchItemAt(static_cast<ArrayIndexT>(i), document) && document != nullptr &&
        document->GetType() == static_cast<UInt16>(inType))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// The generator and the keyboard transport

SInt32 CAudioGeneratorDoc::SendToGenerator(SInt32 inCommand, void* ioParam) {
  // A result of 0 says that the command reached the generator without a throw; it says nothing of
  // what the generator did with it.
  return RunCaught([&]() -> SInt32 {
    CAudioGenerator* generator = GetAudioGeneratorRef();
    if (generator == nullptr) return err_NilPointer;
    generator->DoCommand(inCommand, ioParam);
    return noErr;
  });
}

SInt32 CAudioGeneratorDoc::KeyToGenerator(SInt32 inCommand, void* ioParam) {
  return SendToGenerator(inCommand, ioParam);
}

SInt32 CAudioGeneratorDoc::HandleKeyPress(char inCharCode, UInt32, UInt32, UInt32) {
  // Without a generator every key gives err_NilPointer, even one that would otherwise be answered
  // with eventNotHandledErr.
  if (GetAudioGeneratorRef() == nullptr) return err_NilPointer;
  switch (inCharCode) {
    case 'M':
    case 'm': {
      // The parameters live on the stack and are valid only during the call.
      MarkerPositionParams marker{};
      return KeyToGenerator(kGenCmd_AddMarker, &marker);
    }
    case '*':
      return KeyToGenerator(kGenCmd_Record);
    default:
      return eventNotHandledErr;
  }
}

SInt32 CAudioGeneratorDoc::HandleKeyDown(char, UInt32 inKeyCode, UInt32 inModifiers, UInt32) {
  if (GetAudioGeneratorRef() == nullptr) return err_NilPointer;
  // Only the shift bit is tested, so other modifiers held with it make no difference: 0xA00 &
  // 0x200 is 0x200 and counts as shift, 0x800 & 0x200 is 0 and does not.
  const bool shift = (inModifiers & kShiftKeyBit) != 0;
  switch (inKeyCode) {
    case kKeyReturn:
    case kKeyEnter:
      return KeyToGenerator(kGenCmd_SwitchPause);
    case kKeySpace:
      return KeyToGenerator(kGenCmd_SwitchPlay);
    case kKeyLeftArrow:
      // Winding lasts from key down to key up, so each start command here needs its stop command
      // in HandleKeyUp.
      return KeyToGenerator(shift ? kGenCmd_PreviousMarker : kGenCmd_StartFastBackward);
    case kKeyRightArrow:
      return KeyToGenerator(shift ? kGenCmd_NextMarker : kGenCmd_StartFastForward);
    default:
      return eventNotHandledErr;
  }
}

// The modifiers are ignored on purpose of the pairing: winding stops even if shift was pressed
// after the arrow went down. A marker jump with shift is therefore also followed by a stop command
// when the arrow is released.
SInt32 CAudioGeneratorDoc::HandleKeyUp(char, UInt32 inKeyCode, UInt32, UInt32) {
  if (GetAudioGeneratorRef() == nullptr) return err_NilPointer;
  switch (inKeyCode) {
    case kKeyLeftArrow:
      return KeyToGenerator(kGenCmd_StopFastBackward);
    case kKeyRightArrow:
      return KeyToGenerator(kGenCmd_StopFastForward);
    default:
      return eventNotHandledErr;
  }
}

SInt16 CAudioGeneratorDoc::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kGenDocMsg_SendsButton) {
    // Going through the virtual ObeyCommand gives the button the same path as the menu command,
    // including a derived class's override.
    ObeyCommand(kGenDocCmd_ShowHideSends, nullptr);
    return 0;
  }
  return CTimePollReceiver::ListenToMessageFromController(inMessage, ioParam);
}

// ---------------------------------------------------------------------------------------------------------
// The sends window

SInt32 CAudioGeneratorDoc::CreateAudioSendsMixerWnd() {
  if (mSendsWnd != nullptr) return noErr;
  CAudioGenerator* generator = GetAudioGeneratorRef();
  // A missing generator counts as success although no window is made, so callers have to test
  // mSendsWnd as well as the result.
  if (generator == nullptr) return noErr;
  CAudioSendsMgr* sends = generator->GetAudioSendsManager();
  if (sends == nullptr) return err_NilPointer;
  std::unique_ptr<CAppSendsWindow> window = CAppSeams::MakeSendsWindow(this, sends);
  if (window == nullptr) return err_NilPointer;
  // The window must be stored before it is named, because NameMixerWnd does nothing while
  // mSendsWnd is null.
  mSendsWnd = std::move(window);
  NameMixerWnd();
  return noErr;
}

Boolean CAudioGeneratorDoc::IsMixerWndVisible() { return mSendsWnd != nullptr && mSendsWnd->IsVisible(); }

void CAudioGeneratorDoc::ShowHideMixerWnd(Boolean inShow) {
  // Both tests are needed, since creation can return 0 and still leave no window. A request to
  // hide also passes here, so it makes a missing window first.
  if (mSendsWnd == nullptr && (CreateAudioSendsMixerWnd() != noErr || mSendsWnd == nullptr)) return;
  if (inShow) {
    mSendsWnd->Show();
    mSendsWnd->Select();
  } else {
    mSendsWnd->Hide();
  }
}

void CAudioGeneratorDoc::ShowHideMixerWnd() { ShowHideMixerWnd(!IsMixerWndVisible()); }

void CAudioGeneratorDoc::NameMixerWnd() {
  if (mSendsWnd == nullptr) return;
  // The descriptor and the title are both references held here, and each is released once on every
  // path where it is not null.
  CFStringRef descriptor = GetDescriptor();
  CFStringRef title = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ - Effx"), descriptor);
  if (descriptor != nullptr) CFRelease(descriptor);
  if (title == nullptr) return;
  mSendsWnd->SetTitle(title);
  CFRelease(title);
}

// A missing or hidden window is shown and brought forward, a visible one behind others only comes
// to the front, and the one in front is hidden. AskForCommandStatus tests the same states for the
// menu text, so change the two together.
void CAudioGeneratorDoc::ToggleSendsWindow() {
  if (mSendsWnd == nullptr) {
    ShowHideMixerWnd();
  } else if (!mSendsWnd->IsVisible()) {
    mSendsWnd->Show();
    mSendsWnd->Select();
  } else if (mSendsWnd->IsSelected()) {
    mSendsWnd->Hide();
  } else {
    mSendsWnd->Select();
  }
}

SInt32 CAudioGeneratorDoc::NameDocWindow(CFStringRef inName) {
  const SInt32 result = CDocument::NameDocWindow(inName);
  // The sends title is built from the document's descriptor, so it is renewed only after the
  // document has taken its new name.
  if (result == noErr) NameMixerWnd();
  return result;
}

SInt32 CAudioGeneratorDoc::UnregisterCaller(void* inCaller) {
  // The addresses are compared as bare pointers, so the window has to pass the same address that
  // mSendsWnd holds. Using reset() here would delete a window that is already being deleted. Once
  // released, the next request to show the sends makes a new window.
  if (inCaller != nullptr && inCaller == mSendsWnd.get()) {
    (void)mSendsWnd.release();  // the window is going away by itself
    return noErr;
  }
  return CDocument::UnregisterCaller(inCaller);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

SInt32 CAudioGeneratorDoc::CloseGeneratorDoc(Boolean inFlag) {
  CloseGeneratorDocParams params;
  params.attempt = true;
  params.flag = inFlag;
  params.document = this;
  return CXApplication::ProcessCommandByApp(kGenDocCmd_Close, &params);
}

// For the commands handled here, true means that the command was recognised, not that it had an
// effect: play without a generator also returns true, and the generator's result is dropped.
Boolean CAudioGeneratorDoc::ObeyCommand(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kCmd_CloseDocument:
    case kGenDocCmd_Close:
      CloseGeneratorDoc(false);  // the document may be gone from here on
      return true;
    case 11:
    case 'undo':
      Undo();
      return true;
    case kAppCmd_Redo:
    case 'redo':
      Redo();
      return true;
    case kCmd_HideDocument:
      HideDocumentWindow();
      return true;
    case kGenDocCmd_ClearUndoHistory:
      if (CUndoRedoManager* manager = GetUndoRedoManager()) manager->DoCommand(kUndoRedoCmd_Clear, nullptr);
      return true;
    case kGenDocCmd_ShowHideUndoHistory:
      if (CAppUndoDrawer* drawer = GetUndoRedoDrawer()) {
        if (drawer->IsVisible())
          drawer->Hide();
        else
          drawer->Show();
      }
      return true;
    case kGenDocCmd_Redraw:
      if (CXDocWindow* window = GetDocWindow()) window->Invalidate();
      return true;
    case kGenDocCmd_Play:
      if (GetAudioGeneratorRef() != nullptr) SendToGenerator(kGenCmd_Play);
      return true;
    case kGenDocCmd_Stop:
      if (GetAudioGeneratorRef() != nullptr) SendToGenerator(kGenCmd_Stop);
      return true;
    case kGenDocCmd_Record:
      if (GetAudioGeneratorRef() != nullptr) SendToGenerator(kGenCmd_Record);
      return true;
    case kGenDocCmd_ShowHideSends:
      ToggleSendsWindow();
      return true;
    default:
      return CDocument::ObeyCommand(inCommand, ioParam);
  }
}

// outEnabled is written only to enable an item; otherwise it keeps the value the caller put in.
// The return value says that the command is known here, not that it is enabled.
Boolean CAudioGeneratorDoc::AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked,
                                                Str255 outItemText) {
  switch (inCommand) {
    case 1199:
    case kGenDocCmd_Close:
    case 1206:
    case kCmd_HideDocument:
      outEnabled = SetOutEnableTrue();
      return true;
    case kGenDocCmd_ClearUndoHistory:
      if (HasUndoRedoManager() && (CanUndo() || CanRedo())) outEnabled = SetOutEnableTrue();
      return true;
    case kGenDocCmd_ShowHideUndoHistory:
      if (HasUndoRedoManager() && GetUndoRedoDrawer() != nullptr) {
        outEnabled = SetOutEnableTrue();
        MenuText(IsUndoRedoWindowVisible() ? kMenuTextHideUndoHistory : kMenuTextShowUndoHistory, outItemText);
      }
      return true;
    case kGenDocCmd_ShowHideSends:
      if (mSendsWnd != nullptr) {
        outEnabled = SetOutEnableTrue();
        // The text names what ToggleSendsWindow would do next: a window that is visible but not
        // selected gives item 29, a selected one item 18, a hidden one item 17.
        const SInt16 item = !mSendsWnd->IsVisible()   ? kMenuTextShowSends
                            : mSendsWnd->IsSelected() ? kMenuTextHideSends
                                                      : kMenuTextBringSendsToFront;
        MenuText(item, outItemText);
      }
      return true;
    case 11:
    case 'undo':
      if (HasUndoRedoManager()) {
        // The text is set before CanUndo is asked, so a disabled item gets its wording too.
        if (outItemText != nullptr) GetUndoString(outItemText);
        if (CanUndo()) outEnabled = SetOutEnableTrue();
      }
      return true;
    case kAppCmd_Redo:
    case 'redo':
      if (HasUndoRedoManager()) {
        if (outItemText != nullptr) GetRedoString(outItemText);
        if (CanRedo()) outEnabled = SetOutEnableTrue();
      }
      return true;
    default:
      return CDocument::AskForCommandStatus(inCommand, outEnabled, outMarked, outItemText);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The project chunk body

SInt32 CAudioGeneratorDoc::InitializeFromProject(UInt32) { return err_NilPointer; }

void CAudioGeneratorDoc::PlaceWindowFromProject(Rect& inBounds) {
  if (CXDocWindow* window = GetDocWindow()) window->SetGlobalBounds(inBounds);
}

// The stream carries no field names or lengths for these hooks, so a class that writes something
// in one must read exactly as much in its partner, or every later field is read from the wrong
// place.
void CAudioGeneratorDoc::WriteClassFields(CXStream&) {}
void CAudioGeneratorDoc::ReadClassFields(CXStream&) {}
void CAudioGeneratorDoc::WriteClassTrailer(CXStream&) {}
void CAudioGeneratorDoc::ReadClassTrailer(CXStream&) {}
void CAudioGeneratorDoc::WriteFieldsAfterSlots(CXStream&) {}
void CAudioGeneratorDoc::ReadFieldsAfterSlots(CXStream&) {}
Boolean CAudioGeneratorDoc::AcceptsProjectType(UInt32 inType) { return inType == GetProjectClientIDCode(); }

void CAudioGeneratorDoc::InstallSendsButton() {
  CXDocWindow* window = GetDocWindow();
  // Failures here are thrown, so a caller that needs a result code has to run this inside
  // RunCaught.
  ThrowIfNil_(window);
  ControlRef placeholder = window->FindControlByID(ControlID{kCXButtonKind, kGenDocMsg_SendsButton});
  ThrowIfNil_(placeholder);
  SInt32 made = noErr;
  CXButton* button = CXViewCreator<CXButton, CXButtonPrms>::Create(placeholder, nullptr, 1, &made);
  // The creator's own code is reported first; the null test after it covers a creator that reports
  // success without a button.
  if (made != noErr) Throw_(made);
  ThrowIfNil_(button);
  SetSendsButton(button);
  button->AddReceiver(this);
}

// The button is only forgotten, not deleted, because the window owns it. Call this while the
// button still exists; a second call does nothing.
void CAudioGeneratorDoc::RemoveSendsButton() {
  if (mSendsButton != nullptr) mSendsButton->RemoveReceiver(this);
  mSendsButton = nullptr;
}

// Only LException and failed allocations become codes; other exceptions pass through to the
// caller. The result stays 32 bits wide, which four-character codes such as err_NilPointer need.
SInt32 CAudioGeneratorDoc::RunCaught(const std::function<SInt32()>& inSteps) {
  try {
    return inSteps();
  } catch (const LException& e) {
    return e.GetErrorCode();
  } catch (const std::bad_alloc&) {
    return err_NilPointer;
  }
}

void CAudioGeneratorDoc::AlertInitializeFailure(SInt32 inResult) {
  // The general error text: item 3 of the list is the low-memory text, which belongs to -108 alone.
  constexpr SInt16 kErrorsListID = 12000;
  constexpr SInt16 kGenericErrorItem = 1;
  // The general text appears only when DoErrorByCode reports that it showed nothing for the code.
  if (!::DoErrorByCode(inResult, false)) ::DoErrorByID(kErrorsListID, kGenericErrorItem, kResultRefused, false);
}

CXDocWindow* CAudioGeneratorDoc::NewNibDocWindow(CFStringRef inWindowName, CFStringRef inNibName) {
  auto* window = new CXDocWindow(inWindowName, inNibName, this);
  // The window object can exist without a real window behind it. Its command handler is this
  // document, so it is cleared first to keep the disposal from calling back into the document.
  if (window->GetWindowRef() == nullptr) {
    window->SetCommandHandler(nullptr);
    CXDocWindow::Dispose(window);
    return nullptr;
  }
  return window;
}

UInt32 CAudioGeneratorDoc::GetSendsVisibleFlagForProject() { return IsMixerWndVisible() ? 1 : 0; }

SInt16 CAudioGeneratorDoc::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  // outLength is set only on success. After a failure, whatever was already written stays in the
  // stream.
  return CatchAsResult([&]() -> SInt16 {
    CAudioGenerator* generator = GetAudioGeneratorRef();
    // The cast keeps the low 16 bits of the four-character code: 'nilP' is 0x6E696C50 and comes
    // out as 0x6C50, or 27728.
    if (generator == nullptr) return static_cast<SInt16>(err_NilPointer);
    const SInt64 start = inStream->GetMarker();
    // Without a window the zero rectangle is written, so the fields after it keep their places.
    Rect bounds{};
    if (CXDocWindow* window = GetDocWindow()) window->GetGlobalBounds(bounds);
    *inStream << static_cast<SInt32>(GetProjectClientIDCode()) << kGeneratorDocProjectVersion << bounds;
    WriteClassFields(*inStream);
    *inStream << generator->GetNumOfInsertEffects();
    WriteFieldsAfterSlots(*inStream);
    const SInt16 result = generator->WriteProjectData(inStream, nullptr);
    if (result != noErr) return result;
    // The reader asks the same question, so a class must give the same answer when saving and
    // loading.
    if (HasSendsSectionInProject()) {
      if (mSendsWnd == nullptr) {
        *inStream << SInt32{0};
      } else {
        Rect sendsBounds{};
        mSendsWnd->GetGlobalBounds(sendsBounds);
        *inStream << SInt32{1} << sendsBounds << GetSendsVisibleFlagForProject();
      }
    }
    WriteClassTrailer(*inStream);
    // Measuring from the start marker takes in whatever the hooks and the generator wrote, without
    // their having to report a length.
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return SInt16{noErr};
  });
}

SInt16 CAudioGeneratorDoc::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (inStream == nullptr) return kResultBadValue;
  return CatchAsResult([&]() -> SInt16 {
    const SInt64 start = inStream->GetMarker();
    SInt32 type = 0;
    float version = 0.0f;
    Rect bounds{};
    *inStream >> type;
    if (!AcceptsProjectType(static_cast<UInt32>(type))) return kResultProjectDataOtherType;
    *inStream >> version;
    // The exact float comparison works because the writer stores this same constant. Any other
    // version is refused, lower ones included.
    if (version != kGeneratorDocProjectVersion) return kResultProjectDataNewerVersion;
    *inStream >> bounds;
    ReadClassFields(*inStream);
    UInt32 slots = 0;
    *inStream >> slots;
    // This must come before InitializeFromProject, which may need the fields: CAUiDoc finds its
    // unit by the description read here.
    ReadFieldsAfterSlots(*inStream);
    // A stored count of 40 initialises with 32 slots, a count of 8 with 8.
    SInt32 result = InitializeFromProject(std::min(slots, kMaxGeneratorDocEffectSlots));
    if (result != noErr) return static_cast<SInt16>(result);
    // The window and the generator come from the initialisation, so neither the bounds nor the
    // generator's data can be applied earlier.
    PlaceWindowFromProject(bounds);
    CAudioGenerator* generator = GetAudioGeneratorRef();
    if (generator == nullptr) return static_cast<SInt16>(err_NilPointer);
    result = generator->ReadProjectData(inStream, nullptr);
    if (result != noErr) return static_cast<SInt16>(result);
    // Sent only after the generator has read all its data. Its result is not tested, so an error
    // here does not fail the load.
    SendToGenerator(kGenCmd_ProjectLoaded);
    // Stays 0 for a class without the section, and then nothing is read for it.
    SInt32 hasSends = 0;
    if (HasSendsSectionInProject()) *inStream >> hasSends;
    if (hasSends != 0) {
      // Bounds and flag are read before the window is looked for, so the trailer is found at the
      // right place even when no window can be made. The load then goes on without the sends
      // window.
      Rect sendsBounds{};
      UInt32 visible = 0;
      *inStream >> sendsBounds >> visible;
      if (mSendsWnd == nullptr) CreateAudioSendsMixerWnd();
      if (mSendsWnd != nullptr) {
        mSendsWnd->SetGlobalBounds(sendsBounds);
        if (visible != 0)
          mSendsWnd->Show();
        else
          mSendsWnd->Hide();
      }
    }
    ReadClassTrailer(*inStream);
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return SInt16{noErr};
  });
}
