// Core Foundation run loops: one loop per thread, with version-0 sources that other threads signal to
// bring work to the loop's thread (device notifications, burn status, ...). Event-loop timers are the
// Toolbox's; this layer has no run-loop timers. All modes are one: kCFRunLoopCommonModes is the default
// mode.
//
// Threads: CFRunLoopSourceSignal and CFRunLoopWakeUp may be called from any thread (a flag and an
// eventfd write; no lock, no allocation). Everything else runs on the loop's own thread. A source's
// perform callout runs on that thread, and is not re-entered while it runs (a nested loop started
// from a callout leaves that source alone until the callout returns).
//
// The main loop's driver: CFRunLoopGetWaitDescriptor(CFRunLoopGetMain()) is readable whenever a source
// was signalled or the loop was woken; the Toolbox watches it and runs CFRunLoopRunInMode(default, 0,
// false) on every turn of its event loop, so callouts run on the main thread also inside nested loops.
#pragma once

#include "CoreFoundation/CFBase.h"

typedef struct __CFRunLoop* CFRunLoopRef;
typedef struct __CFRunLoopSource* CFRunLoopSourceRef;
typedef CFStringRef CFRunLoopMode;

extern const CFRunLoopMode kCFRunLoopDefaultMode;
extern const CFRunLoopMode kCFRunLoopCommonModes;

typedef SInt32 CFRunLoopRunResult;
enum : CFRunLoopRunResult {
  kCFRunLoopRunFinished = 1,       // the loop holds no source
  kCFRunLoopRunStopped = 2,        // CFRunLoopStop
  kCFRunLoopRunTimedOut = 3,       // the time ran out
  kCFRunLoopRunHandledSource = 4,  // a source was handled and the caller asked to return then
};

struct CFRunLoopSourceContext {
  CFIndex version;  // 0
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
  Boolean (*equal)(const void* info1, const void* info2);
  CFHashCode (*hash)(const void* info);
  void (*schedule)(void* info, CFRunLoopRef rl, CFRunLoopMode mode);
  void (*cancel)(void* info, CFRunLoopRef rl, CFRunLoopMode mode);
  void (*perform)(void* info);
};

// The main thread's loop, and the calling thread's loop (made on first use). Get results: not retained.
CFRunLoopRef CFRunLoopGetMain();
CFRunLoopRef CFRunLoopGetCurrent();
// Whether the caller runs on the main thread, the process's first (the one CFRunLoopGetMain belongs to).
// Any thread, no allocation: asked once a thread, then a thread-local read.
Boolean CFRunLoopIsMainThread();

// Runs the current loop until it is stopped or holds no source.
void CFRunLoopRun();
// Runs the current loop: performs the signalled sources, waits for more until the seconds have passed
// (0: performs what is signalled now and returns), returns after the first source when asked to.
CFRunLoopRunResult CFRunLoopRunInMode(CFRunLoopMode mode, CFTimeInterval seconds, Boolean returnAfterSourceHandled);
void CFRunLoopStop(CFRunLoopRef rl);
void CFRunLoopWakeUp(CFRunLoopRef rl);
Boolean CFRunLoopIsWaiting(CFRunLoopRef rl);

// Sources (version 0 only; another version gives null). Lower order values are performed first.
CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef allocator, CFIndex order, CFRunLoopSourceContext* context);
void CFRunLoopSourceSignal(CFRunLoopSourceRef source);
void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);
Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source);
CFIndex CFRunLoopSourceGetOrder(CFRunLoopSourceRef source);
void CFRunLoopSourceGetContext(CFRunLoopSourceRef source, CFRunLoopSourceContext* context);
void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);
void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);
Boolean CFRunLoopContainsSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFRunLoopMode mode);

CFTypeID CFRunLoopGetTypeID();
CFTypeID CFRunLoopSourceGetTypeID();

// The wall clock in seconds since 2001-01-01 00:00 UTC.
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

// Ours: a descriptor that is readable while the loop has work (a signalled source or a wake-up); -1 for
// a null loop. The loop owns it.
int CFRunLoopGetWaitDescriptor(CFRunLoopRef rl);
