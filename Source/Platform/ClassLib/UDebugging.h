// The class library's debugging actions for throws and failed signals, kept for the program's start-up
// order. They do nothing here: failures reach the program's own error reporting.
#pragma once

enum EDebugAction {
  debugAction_Nothing = 0,
  debugAction_Alert = 1,
  debugAction_Debugger = 2,
};

class UDebugging {
public:
  static void SetDebugThrow(EDebugAction) {}
  static void SetDebugSignal(EDebugAction) {}
};

#define SetDebugThrow_(action) UDebugging::SetDebugThrow(action)
#define SetDebugSignal_(action) UDebugging::SetDebugSignal(action)
