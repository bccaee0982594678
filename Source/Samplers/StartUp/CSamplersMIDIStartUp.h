// The program's MIDI for the run: the start-up step that makes the process's MIDI client ("Tph+",
// "Tessaphon"), signs it in and makes it the current client, makes the system-exclusive port manager
// (both ports, on the system-exclusive devices) and installs the shell's MIDI makers (new ports, the
// manager's ports, the instruments' input ports; with them the shell has a MIDI client); and the teardown,
// which removes the makers, lets the ports the makers gave out go, disposes the manager and then the
// client. Main thread only.
#pragma once

#include "System/MacTypes.h"

class CSamplersMIDIStartUp {
public:
  CSamplersMIDIStartUp() = delete;

  // 0, or the code that stopped it (what was made is taken down again, no maker installed).
  static SInt32 Start();
  // Everything Start made, in the reverse order; nothing when there is nothing.
  static void Stop();
  // The application's start-up step and teardown (CTessaphonApp::SetMIDIHooks).
  static void InstallInApplication();
};
