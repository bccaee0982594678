// The base of every effect pane: a toolkit view that is at the same time a GUI of its effect (the
// effect is its manager), with the optional dry/wet balance slider of the window that hosts it.
//
// A pane sends every control change to its effect as the effect's numbered command and sets its controls
// only when the effect's notification comes back, so that what it shows is what the effect holds:
//   balance slider (message 126)  command 126 with the slider's record (its first field, the position
//                                 0 .. 1, is the balance), every GUI told, this one too; nothing without
//                                 an effect or a slider
//   115  the effect back at its defaults: the slider takes the effect's balance; then as below
//   126  the balance set: the slider takes it (the parameter begins with the balance as a double)
//   129  the current program changed, 139 programs or parameters loaded one by one: DoUpdateAllParameters
//   138  the whole state replaced from a chunk: the pane redrawn
//   any other: the gain and meter base (CAudioGeneratorGUI)
// A subclass finds its controls in FinishCreate, reads the effect in SetManagerSelf, sends its controls'
// messages in ListenToMessageFromController and shows the effect's in ListenFromManager, passing every
// message it does not know to this base. The slider belongs to the host; the pane only listens to it.
// Main thread only.
#pragma once

#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"
#include "GUI/Toolkit/Views/CXView.h"

class CAudioEffect;
class CXSlider;

enum : OSType { kCXAudioEffectGUIKind = 'aefG' };

enum : SInt32 {
  kCXEffectMsg_Reset = 115,
  kCXEffectMsg_Balance = 126,
  kCXEffectMsg_Program = 129,
  kCXEffectMsg_ChunkLoaded = 138,
  kCXEffectMsg_ProgramsLoaded = 139,
};

class CXAudioEffectGUI : public CXView, public CAudioGeneratorGUI {
public:
  explicit CXAudioEffectGUI(HIViewRef inView);
  ~CXAudioEffectGUI() override;

  ControlKind GetKind() override { return ControlKind{kCXAudioEffectGUIKind, kCXAudioEffectGUIKind}; }

  // Remembers the host's slider (null does nothing): its value message becomes 126, the pane listens to
  // it, and with an effect it shows the effect's balance.
  virtual void SetEfxBalanceSlider(CXSlider* inSlider);
  // 126 from the balance slider (see above); 0. Any other message: the time-poll default.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // The controls show the effect's values again; the base redraws the pane. 0.
  virtual SInt16 DoUpdateAllParameters();

  // The effect the pane is bound to (null: none).
  CAudioEffect* GetAudioEffect() const;
  CXSlider* GetEfxBalanceSlider() const { return mBalanceSlider; }

protected:
  // The command to the effect from this pane, the GUIs told (this one too when asked); -10245 without an
  // effect.
  SInt16 SendToEffect(SInt32 inCommand, void* ioParam, bool inIncludeSelf = true);
  // The slider shows the effect's balance (nothing without either).
  void ShowEffectBalance();

private:
  CXSlider* mBalanceSlider = nullptr;  // the host's
};
