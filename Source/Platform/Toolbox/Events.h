// The classic event record and the keyboard modifiers.
//
// Modifier bits are the platform's; on Linux, Command is Ctrl, Option is Alt, Control is Meta and
// Shift is Shift.
#pragma once

#include "System/MacTypes.h"

typedef UInt16 EventKind;
typedef UInt16 EventMask;
typedef UInt16 EventModifiers;

enum : EventKind {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  diskEvt = 7,
  activateEvt = 8,
  osEvt = 15,
  kHighLevelEvent = 23,
};

enum : EventMask {
  mDownMask = 1 << mouseDown,
  mUpMask = 1 << mouseUp,
  keyDownMask = 1 << keyDown,
  keyUpMask = 1 << keyUp,
  autoKeyMask = 1 << autoKey,
  updateMask = 1 << updateEvt,
  diskMask = 1 << diskEvt,
  activMask = 1 << activateEvt,
  highLevelEventMask = 0x0400,
  osMask = 1 << osEvt,
  everyEvent = 0xFFFF,
};

enum : UInt16 {
  activeFlagBit = 0,
  btnStateBit = 7,
  cmdKeyBit = 8,
  shiftKeyBit = 9,
  alphaLockBit = 10,
  optionKeyBit = 11,
  controlKeyBit = 12,
  rightShiftKeyBit = 13,
  rightOptionKeyBit = 14,
  rightControlKeyBit = 15,
};

enum : EventModifiers {
  activeFlag = 0x0001,
  btnState = 0x0080,
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
  rightShiftKey = 0x2000,
  rightOptionKey = 0x4000,
  rightControlKey = 0x8000,
};

#pragma pack(push, 2)
struct EventRecord {
  EventKind what;
  UInt32 message;
  UInt32 when;  // ticks
  Point where;  // global
  EventModifiers modifiers;
};
#pragma pack(pop)
typedef EventRecord* EventRecordPtr;

// The mouse: the button held down (a press in progress), whether it still is with no release waiting,
// whether it moves 4 pixels from the global point before its release (the tracking input is used up), its
// global location, and the double-click interval in ticks.
Boolean Button();
Boolean StillDown();
Boolean WaitMouseMoved(Point inInitialGlobalMouse);
void GetGlobalMouse(Point* outGlobalMouse);
UInt32 GetDblTime();

// The modifiers of the event being handled when it carries them ('kmod'), else the live state.
UInt32 GetCurrentEventKeyModifiers();
// The live state of the modifier keys.
UInt32 GetCurrentKeyModifiers();
