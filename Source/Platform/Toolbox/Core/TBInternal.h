// Shared pieces of the layer's implementation.
#pragma once

#include <string>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/TBRefs.h"

namespace platform::toolbox {

// The installed host (the null host when none is).
inline TBHost& Host() { return TBGetHost(); }

// The text of a string as UTF-8 (empty for null).
std::string UTF8(CFStringRef inString);

// The layer's trace: a note on what it refused or could not do, written to stderr and kept (the last
// notes) for tests to read.
void Trace(const std::string& inText);
const std::vector<std::string>& TraceNotes();
void ClearTraceNotes();

}  // namespace platform::toolbox

namespace platform::toolbox {

// The System layer's clock in seconds, and the folder holding the main bundle's Resources/ (empty when
// there is no main bundle).
double ClockSeconds();
std::string MainBundleRoot();

}  // namespace platform::toolbox

#include <functional>

namespace platform::toolbox {

// Runs a nested loop (turns as every loop does) until inDone answers true after a turn; a loop the host
// cannot wait for ends, after the host was told (LoopStalled with the name). -9876 when done.
OSStatus RunLoopUntil(const char* inName, const std::function<bool()>& inDone);

// Whether a loop runs inside the application loop (or, before it runs, any loop): a modal dialog's, a
// tracking loop, RunCurrentEventLoop.
bool InNestedLoop();

// The window-order and activation helpers of the window records.
void ActivateFrontmost();
// The application's 'quit' command as the quit Apple event (its standard handling ends the loop).
void QuitThroughAppleEvent();
void ActivateIfAllowed(WindowRef inWindow);
// The window's handlers hear it shown or hidden; the size requests are asked (resize limits).
void WindowShownOrHidden(WindowRef inWindow, bool inShown);
void AskSizeLimits(WindowRef inWindow);
// Whether the reference names a window that is made and not yet disposed of. Reads only the list of live
// windows, never the record: a reference a queued event still carries may name one already freed.
bool IsListedWindow(WindowRef inWindow);
// The Navigation sheets running on the window end as the window goes: their callbacks hear the user's
// cancel and the end, as when the user cancels.
void EndNavSheetsOf(WindowRef inWindow);
// Whether a Navigation sheet runs on the window (a window shows one sheet at a time, of either kind).
bool HasNavSheet(WindowRef inWindow);

// A quit signal has come and its quit event waits or is being handled: every question is answered as the
// quit answers it, at once. Standard alerts and alert sheets: as Escape answers them; Navigation
// dialogs: "Don't Save" for a document's changes, discard for the review of documents, else cancel;
// app-modal loops end (their dialog's result stays unset: not OK).
bool AnsweringForQuit();
// The sheets shown now (standard alert sheets, then Navigation sheets, then the program's own sheets,
// cancelled) answered so.
void AnswerSheetsForQuit();
void AnswerAlertSheetsForQuit();
void AnswerNavSheetsForQuit();
void AnswerWindowSheetsForQuit();

}  // namespace platform::toolbox
