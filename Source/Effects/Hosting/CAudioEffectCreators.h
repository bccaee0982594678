// The table of the effects the program builds in, which the built-in effects fill when the program
// starts (they lie above the effect framework, so nothing here links them): the effects of the slots'
// index table (6 to 20) with the pane of each one's window, and the effects other parts of the program
// make by kind without knowing their classes (the Mix, the loop cross-fader).
//
// A creator makes and initializes its effect at a sample rate; the effect holds one reference, the
// caller's. A failure leaves no effect and is the creator's code (-108 when it carries none).
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "System/MacTypes.h"

class CAudioEffect;

// The kinds of CAudioEffectCreators::NewEffect.
enum : OSType {
  kAudioEffectKindMix = 'eMix',
  kAudioEffectKindXFadeLoop = 'eXFL'
};

// The nib file every built-in effect's pane lies in.
inline constexpr const char* kIntEffectPaneNibName = "Effx";

class CAudioEffectCreators {
public:
  using Creator = std::function<SInt16(UInt32 inSampleRate, CAudioEffect** outEffect)>;

  // The pane of a built-in effect's window: the control's signature and ID, the window of nib "Effx"
  // that holds it, and the class of its view.
  struct Pane {
    OSType signature = 0;
    SInt32 controlID = 0;
    const char* windowName = "";
    const char* viewClass = "";
  };

  CAudioEffectCreators() = delete;

  // A creator for the index (replacing one there); a null creator takes the index out.
  static void RegisterIntEffect(SInt32 inIndex, Creator inCreator, const Pane& inPane);
  // The effect of the index, made at the rate, and its pane. -9374 for an index without a creator.
  static SInt16 NewIntEffect(SInt32 inIndex, UInt32 inSampleRate, CAudioEffect** outEffect, Pane* outPane);
  static Boolean HasIntEffect(SInt32 inIndex);

  static void RegisterEffect(OSType inKind, Creator inCreator);
  // The effect of the kind, made at the rate. -9374 for a kind without a creator.
  static SInt16 NewEffect(OSType inKind, UInt32 inSampleRate, CAudioEffect** outEffect);

  // Every creator taken out.
  static void Clear();
};
