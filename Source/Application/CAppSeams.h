// The seam between the shell and the subsystems built on top of it: the makers of the objects of later
// subsystems that the shell creates, each behind a small interface of the operations the shell calls.
// The program's entry installs the makers its build has; tests install fakes. An object whose maker is
// not installed cannot be made, and the shell answers as for any object that cannot be made ('nilP').
#pragma once

#include <functional>
#include <memory>

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

class CAudioSendsMgr;
class CCommandHandler;
class CController;
class CUndoRedoManager;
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
  PlayListDitherOnCDImage,   // dither when the PlayList renders a CD image; 0
  PlayListUseDefaultPause,   // new CD tracks get the default pause; 0
  PlayListDefaultPause       // milliseconds; 0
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
  static std::unique_ptr<CAppSendsWindow> MakeSendsWindow(CCommandHandler* inHandler, CAudioSendsMgr* inSends);

  // The input ports of the program's MIDI client. The maker is installed only when the program has a MIDI
  // client: without one there is no client (HasMIDIClient false) and no port. A maker answers null for a
  // port that cannot be made.
  using MIDIInPortMaker = std::function<std::unique_ptr<CAppMIDIInPort>()>;
  static MIDIInPortMaker SetMIDIInPortMaker(MIDIInPortMaker inMaker);
  static Boolean HasMIDIClient();
  static std::unique_ptr<CAppMIDIInPort> MakeMIDIInPort();

  // Removes every maker and returns every setting to its default (tests start from nothing).
  static void Reset();
};
