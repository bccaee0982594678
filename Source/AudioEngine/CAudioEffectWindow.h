// The editor window of an effect in a slot, as the slot drives it: the built-in effect window with the
// effect's settings pane, the window of a plug-in's own editor, or the generic parameter window. The
// effect windows implement it; the slot owns the one it holds and deletes it with its effect.
//
// The window has a GUI part, which the slot binds to the effect (CManagerGUI::SetManager), and a
// receiver part, which the slot adds to its own receivers after every load; when that receiver leaves the
// slot (the window is going away) the slot forgets the window. Close hides an effect window.
//
// Threads: main thread only.
#pragma once

#include "System/MacTypes.h"

class CManagerGUI;
class CReceiver;

class CAudioEffectWindow {
public:
  virtual ~CAudioEffectWindow() = default;

  virtual void Show() = 0;
  virtual void Select() = 0;  // to the front
  virtual void Close() = 0;   // hides the window
  virtual Boolean IsVisible() const = 0;
  virtual void GetBounds(Rect* outBounds) const = 0;
  // The top-left corner of the window's content to the given global point.
  virtual void MoveTopLeftOfContentTo(SInt16 inLeft, SInt16 inTop) = 0;
  virtual void SetDescriptor(ConstStr255Param inTitle) = 0;
  virtual CManagerGUI* GetGUIPart() = 0;
  virtual CReceiver* GetReceiverPart() = 0;
};
