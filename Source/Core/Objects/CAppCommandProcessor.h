// The route by which core objects hand a command to the application object (the time poller asks it to
// run a poll). The application installs its processor at start-up; until then every command fails with
// "nilP", as it does without an application object.
#pragma once

#include "System/MacTypes.h"

namespace tph {

// Runs the command; 0 when the application handled it, -9874 when it did not.
using AppCommandProcessor = SInt32 (*)(SInt32 inCommand, void* ioParam);

// Installs the processor (null removes it); returns the previous one.
AppCommandProcessor SetAppCommandProcessor(AppCommandProcessor inProcessor);
// The installed processor's answer, or "nilP" without one.
SInt32 ProcessCommandByApp(SInt32 inCommand, void* ioParam);

}  // namespace tph
