/*
 * Builds, names, saves and takes down a document around one hosted instrument. Initialize runs
 * InitializeSelf through RunCaught, so a step reports failure by throwing and one place undoes it
 * with Teardown, which the destructor shares. mSlot is the pivot: once it is set, Initialize
 * refuses to run again, and the MIDI controller, the poller and the bus all refer to it, so it is
 * made first and deleted last. Subclasses pass in an effect type and a list position, and reach
 * NameAfterInstrument from their NameDocWindow.
 */
#include "Application/GeneratorDocs/CPlugInInstrumentDoc.h"


#include "Application/Documents/CXDocWindow.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CMenuText.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CController.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Projects/CProjectManager.h"
#include "Core/Streams/CXStream.h"
#include "System/MacErrors.h"

namespace {

// A non-zero code is thrown.
void Check(SInt32 inResult) {
  if (inResult != noErr) Throw_(inResult);
}

// Runs one step of a teardown: whatever it throws, the next step runs.
template <class Step>
void Guarded(Step&& inStep) noexcept {
  // The function is noexcept and runs under a destructor, where an escaping exception would end
  // the program, so everything is swallowed here.
  try {
    inStep();
  } catch (...) {
  }
}

}  // namespace

CPlugInInstrumentDoc::CPlugInInstrumentDoc() { mIDCode = kPlugInInstrumentDocType; }

CPlugInInstrumentDoc::~CPlugInInstrumentDoc() {
  // Must come before Teardown: hiding sends the slot a command to close its editor, and Teardown
  // deletes the slot.
  Guarded([this] { HideDocumentWindow(); });
  Teardown();
}

void CPlugInInstrumentDoc::Teardown() {
  // Every step runs whatever the one before answered. The port stops calling the controller before the
  // controller goes, and the controller stops calling the slot before the slot goes: MIDI arrives on
  // another thread.
  StopReceiving();
  mPortView.reset();
  // Each member is tested or may be null, so Teardown copes with a half-built document and with a
  // second run, as when the destructor follows a failed Initialize.
  if (mPort != nullptr) {
    Guarded([this] { mPort->SetReceiveController(nullptr); });
    mPort.reset();
  }
  mMIDIController.reset();
  RemoveSendsButton();
  CTimePoller::RemoveReceiverToTimePoller(this);
  if (mSlot != nullptr) {
    CTimePoller::RemoveReceiverToTimePoller(mSlot);
    // Each call has its own guard, so a throw here still lets the effect be disposed and the slot
    // deleted.
    Guarded([this] { mSlot->SetAudioManager(nullptr, 0); });
    Guarded([this] { mSlot->DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr); });
    delete mSlot;
    // Null again, so Initialize can be tried once more after a failure.
    mSlot = nullptr;
  }
}

UInt16 CPlugInInstrumentDoc::GetType() const { return kPlugInInstrumentDocType; }

CAudioGenerator* CPlugInInstrumentDoc::GetAudioGeneratorRef() { return mSlot; }

CXDocWindow* CPlugInInstrumentDoc::NewDocWindow() {
  if (CXDocWindow* window = CAppSeams::MakeDocWindow(EAppDocWindow::Instrument, this)) return window;
  return NewNibDocWindow(CFSTR("CPlugInInstrumentDoc"), CFSTR("Instrument"));
}

CAudioEffectControl* CPlugInInstrumentDoc::NewInstrumentSlot() { return new CAudioEffectControl(); }

void CPlugInInstrumentDoc::HideDocumentWindow() {
  // The slot is null before Initialize and after a failed one, while the window may still exist.
  if (mSlot != nullptr) mSlot->DoCommand(kAudioEffectCtrlCmd_CloseEditWnd, nullptr);
  CAudioGeneratorDoc::HideDocumentWindow();
}

SInt32 CPlugInInstrumentDoc::Initialize(SInt32 inEffectType, SInt32 inPlugInIndex, UInt32 inNumOfEffectSlots) {
  CAudioManager* bus = CAudioGeneratorManager::GetAudioManager();
  // Returned before anything is made, hence with nothing to undo and no alert.
  if (bus == nullptr) return err_NilPointer;
  return Initialize(inEffectType, inPlugInIndex, bus, inNumOfEffectSlots);
}

SInt32 CPlugInInstrumentDoc::Initialize(SInt32 inEffectType, SInt32 inPlugInIndex, CAudioManager* inBus,
                                        UInt32 inNumOfEffectSlots) {
  if (mSlot != nullptr) return kResultBadValue;  // initialised once: the running instrument stays
  bool shown = false;
  const SInt32 result =
      RunCaught([&] { return InitializeSelf(inEffectType, inPlugInIndex, inBus, inNumOfEffectSlots, shown); });
  if (result != noErr) {
    Teardown();
    // A step after the load may have failed with the position already stored.
    mPlugInIndex = -1;
    if (!shown) AlertInitializeFailure(result);
  }
  return result;
}

SInt32 CPlugInInstrumentDoc::InitializeSelf(SInt32 inEffectType, SInt32 inPlugInIndex, CAudioManager* inBus,
                                            UInt32 inNumOfEffectSlots, bool& outShown) {
  mSlot = NewInstrumentSlot();
  ThrowIfNil_(mSlot);
  Check(mSlot->Initialize(inNumOfEffectSlots, kInstrumentDocBufferFrames));

  // Teardown leaves the window alone, so a retry after a failure finds the earlier one and uses it
  // again.
  if (GetDocWindow() == nullptr) {
    CXDocWindow* window = NewDocWindow();
    ThrowIfNil_(window);
    SetDocWindow(window);
  }
  RepositionWindow(true);

  CAudioEffectControl::NewEffectMsg load{inEffectType, inPlugInIndex};
  const SInt16 loaded = mSlot->DoCommand(kAudioEffectCtrlCmd_NewEffect, &load);
  if (loaded != noErr) {
    outShown = true;  // the slot has shown why the plug-in did not load
    Throw_(loaded);
  }
  // Stored only once the load succeeded, and before NameDocWindow below, which reads it in the
  // subclasses through NameAfterInstrument.
  mPlugInIndex = inPlugInIndex;
  Check(CAppSeams::BindDocWindow(EAppDocWindow::Instrument, GetDocWindow(), mSlot));

  if (CAppSeams::HasMIDIClient()) {
    mPort = CAppSeams::MakeMIDIInPort();
    ThrowIfNil_(mPort.get());
    Check(mPort->Initialize(kInstrumentDocMIDIQueueSize, kInstrumentDocMIDISysExQueueSize));
    mMIDIController = std::make_unique<CController>();
    // The slot is joined to the controller before the port gets the controller, so the first
    // packet delivered already has a receiver.
    mMIDIController->AddIRQReceiver(mSlot);
    mPort->SetReceiveController(mMIDIController.get());
    // The port view and its channel field in the window's placeholder, showing the port; a window
    // without the placeholder keeps none.
    mPortView = CAppSeams::MakePortChooser(GetDocWindow()->FindControlByID('omsG', 4000),
                                           dynamic_cast<CAppMIDIPort*>(mPort.get()));
  }

  if (mSlot->GetAudioSendsManager() != nullptr) InstallSendsButton();
  Check(CTimePoller::AddReceiverToTimePoller(mSlot));
  Check(CTimePoller::AddReceiverToTimePoller(this));
  Check(mSlot->SetAudioManager(inBus, 0));
  AddToProjectManager(nullptr);
  UInt8 on = 1;
  mSlot->DoCommand(kAudioGenCmd_TurnOn, &on);
  NameDocWindow(CFSTR("PlugIn Instrument"));  // the subclasses name it after the instrument
  Show();
  return noErr;
}

// The getter is a member pointer, so each plug-in family supplies its own name lookup. Positions
// count from 1: with mPlugInIndex 3 the getter is asked for 3, while -1 or 0 skips the lookup. A
// failed lookup or an empty name (length byte 0) also ends in the default.
SInt32 CPlugInInstrumentDoc::NameAfterInstrument(SInt16 (CAudioEffectControl::*inGetName)(UInt32, StringPtr)) {
  CFStringRef title = nullptr;
  if (mSlot != nullptr && mPlugInIndex > 0) {
    Str255 name = {0};
    if ((mSlot->*inGetName)(static_cast<UInt32>(mPlugInIndex), name) == noErr && name[0] != 0) {
      // Ownership passes to title, which the CFRelease below balances on both paths.
      title = MenuText(name).release();  // read as the menus read a name
    }
  }
  if (title == nullptr)
    title = CFStringCreateWithCString(kCFAllocatorDefault, kInstrumentDocDefaultName, kCFStringEncodingUTF8);
  if (title == nullptr) return err_NilPointer;
  // The qualified call is essential: a virtual one would reach the subclass's NameDocWindow, which
  // calls this method again without end.
  const SInt32 result = CAudioGeneratorDoc::NameDocWindow(title);
  CFRelease(title);
  return result;
}

void CPlugInInstrumentDoc::WriteClassTrailer(CXStream& inStream) {
  if (mPort == nullptr) {
    inStream << SInt32{0};
    return;
  }
  inStream << SInt32{1};
  Check(mPort->WriteProjectData(&inStream, nullptr));
}

void CPlugInInstrumentDoc::ReadClassTrailer(CXStream& inStream) {
  SInt32 hasPort = 0;
  inStream >> hasPort;
  // A project saved without a port reads into a document that has one; the port is left as it is.
  if (hasPort == 0) return;
  if (mPort == nullptr) Throw_(kProjectDataTypeMismatch);
  Check(mPort->ReadProjectData(&inStream, nullptr));
}
