/*
 * Assembles the main mixer window and turns its buttons into application commands. CreateWindow
 * loads it from the nib, and Initialize must follow to bind the master section and gain strip to
 * the bus and to make the buttons. A click arrives in ListenToMessageFromController, is looked up
 * in CommandOfButton and is posted as an HICommand, so the window needs no knowledge of what
 * opens. The project methods save and restore its place and visibility.
 */
#include "GUI/Mixer/CXAudioControlWnd.h"

#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Mixer/CXAudioManagerGUI.h"
#include "GUI/Mixer/CXDocWindowParts.h"
#include "GUI/Mixer/CXProjectRecords.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

namespace {

constexpr SInt32 kFirstImageID = 1000;
constexpr SInt32 kLastImageID = 1002;
// Made in this order; each button's command.
constexpr SInt32 kButtonIDs[] = {kCXAudioControlEffectsButton, kCXAudioControlDocumentsButton,
                                 kCXAudioControlRecorderButton, kCXAudioControlOutputsButton};

// An answer of 0 means the ID is no button of this window, which tells the listener to pass the
// message to its base.
UInt32 CommandOfButton(SInt32 inID) {
  switch (inID) {
    case kCXAudioControlOutputsButton:
      return 5000;
    case kCXAudioControlRecorderButton:
      return 4016;
    case kCXAudioControlEffectsButton:
      return 4015;
    case kCXAudioControlDocumentsButton:
      return 4014;
    default:
      return 0;
  }
}

}  // namespace

CXAudioControlWnd::CXAudioControlWnd(CFStringRef inWindowName, CFStringRef inNibName)
    : CXWindow(inNibName, inWindowName) {}

CXAudioControlWnd::~CXAudioControlWnd() {
  // Leaves the poller first, so that no poll reaches a window half taken down.
  CTimePoller::RemoveReceiverToTimePoller(this);
  // The strip lets go of the bus while its controls are still there; the master section with its view.
  mGainStrip.reset();
}

CXAudioControlWnd* CXAudioControlWnd::CreateWindow() {
  auto* window = new CXAudioControlWnd(CFSTR("AudioControl"), CFSTR("Master"));
  // A nib without the window shows up as a null window reference after construction; the object is
  // then of no use and is deleted.
  if (window->GetWindowRef() == nullptr) {
    delete window;
    return nullptr;
  }
  return window;
}

SInt32 CXAudioControlWnd::Initialize(CAudioManager* inBus, CAudioOutputManager* inOutputs) {
  return CXReportFailures(" CXAudioControlWnd::Initialize() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inBus);
    ThrowIfNil_(inOutputs);
    ThrowIfNil_(GetWindowRef());
    CXPutBackgroundImages(*this, kFirstImageID, kLastImageID);
    ControlRef section = FindControlByID(kCXAudioManagerGUIKind, kCXAudioManagerGUIPlaceholder);
    ThrowIfNil_(section);
    SInt32 error = 0;
    mManagerGUI = CXViewCreator<CXAudioManagerGUI>::Create(section, nullptr, 1, &error);
    if (mManagerGUI == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    // The qualified name picks CManagerGUI's SetManager directly, without virtual dispatch.
    ThrowIfOSStatus_(mManagerGUI->CManagerGUI::SetManager(inBus));

    ControlRef root = GetRootControl();
    // A local owner holds the strip until both steps succeed. If one throws, the strip is
    // destroyed and mGainStrip is not touched.
    auto strip = std::make_unique<CXAudioGeneratorGainCtrlGUI>();
    ThrowIfOSStatus_(strip->FinishCreate(root));
    ThrowIfOSStatus_(strip->SetManager(inBus));
    mGainStrip = std::move(strip);

    // mButtons runs parallel to kButtonIDs, which GetButton relies on: 1213 is at index 0 and 1210
    // at index 3. A change of order must be made in the table, not here.
    for (size_t i = 0; i < std::size(kButtonIDs); ++i) {
      CXButton* button = CXCreateInPlaceOf<CXButton, CXButtonPrms>(root, kCXButtonKind, kButtonIDs[i]);
      ThrowIfNil_(button);
      button->AddReceiver(this);
      mButtons[i] = button;
    }
    return 0;
  });
}

void CXAudioControlWnd::Close() { Hide(); }

// Asks for the opposite of the present state through two virtuals. With this class's own versions,
// the question answers false and the request ends in an empty method.
void CXAudioControlWnd::ShowHideSendsWnd() { ShowHideSendsWnd(!IsSendsMgrGUIVisible()); }

CXButton* CXAudioControlWnd::GetButton(SInt32 inID) const {
  for (size_t i = 0; i < std::size(kButtonIDs); ++i) {
    if (kButtonIDs[i] == inID) return mButtons[i];
  }
  return nullptr;
}

// A click on 1213, for example, becomes command 4015. The spare ID is caught first, since
// CommandOfButton gives 0 for it and it would otherwise go to the base.
SInt16 CXAudioControlWnd::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXAudioControlSpareButton) return 0;
  const UInt32 command = CommandOfButton(inMessage);
  if (command == 0) return CTimePollReceiver::ListenToMessageFromController(inMessage, ioParam);
  HICommand hiCommand{};
  hiCommand.commandID = command;
  ProcessHICommand(&hiCommand);
  return 0;
}

SInt16 CXAudioControlWnd::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return CXWriteProjectRecord(inStream, outLength, [&](CXStream& ioStream) -> SInt32 {
    Rect bounds{};
    GetGlobalBounds(bounds);
    const SInt32 visible = IsWindowVisible(GetWindowRef()) ? 1 : 0;
    // The ID and version come first for the reader's checks; the four values after them must keep
    // the order in which ReadProjectData takes them.
    ioStream << GetProjectClientIDCode() << GetProjectVersion() << bounds << visible << SInt32(0) << bounds;
    return 0;
  });
}

SInt16 CXAudioControlWnd::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  return CXReadProjectRecord(*this, inStream, outLength, [&](CXStream& ioStream) -> SInt32 {
    Rect bounds{};
    SInt32 visible = 0;
    SInt32 reserved = 0;
    Rect again{};
    // The second bounds are read just to use up the record; the window is placed by the first.
    ioStream >> bounds >> visible >> reserved >> again;
    SetGlobalBounds(bounds);
    if (visible != 0)
      Show();
    else
      Hide();
    return 0;
  });
}
