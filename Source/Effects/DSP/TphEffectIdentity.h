// Who every built-in effect is: its class, unique ID, name, parameter and program counts, whether it has a
// default bank, who creates it and what the offline-effect sheet shows for it. The built-in effect base
// (CTphEffect) answers its identity questions from this table, so that an effect class names its row
// and nothing else.
//
// The unique ID is written into every program and bank file the effect saves, and loading refuses a file
// of another ID. Two IDs are shared on purpose: 'eDFx' by the delay with feedback and the dual delay (their
// files load into each other by parameter index) and 'xrlE' by the two cross-fade replace classes. The
// default bank file is found by the name, not by the ID: the plain delay and the delay with feedback both
// answer "Delay" and so share one default bank file.
#pragma once

#include "System/MacTypes.h"

enum class ETphEffect : UInt8 {
  k7BandsEQ,
  kDelay,
  kChorus,
  kStereoizer,
  kDelayWFbk,
  kDualDelayWFbk,
  kMultiTapDelayWFbk,
  kSVFilter,
  kParametricFilter,
  kReverb,
  kReverbFDN,
  kReverbPAllPass,
  kPitchChanger,
  kRTFreqShifter,
  kRTTimeStretcher,
  kEnvelope,
  kHAHDHEnv,
  kInOutGain,
  kGain,
  kNormalizeTo,
  kMix,
  kXFade,
  kXCopyChannel,
  kXReplace,
  kXFadeLoop,
  kXPaste,
  kCount
};

// A name: the English text (empty when there is none) and the item of string list 1004 that replaces it
// when that item exists and is not empty (0: no item).
struct TphEffectName {
  const char* text;
  SInt16 listItem;
};

// Sheet features (CAudioEffect::GetIfFeatureNeeded): 1 the dry/wet balance control, 2 the program control
// (shown only for an effect with programs).
struct TphEffectIdentity {
  ETphEffect kind;
  const char* className;
  UInt32 uniqueID;
  const TphEffectName* names;  // names[0], or by variant (the state-variable filter's type) up to nameCount
  UInt8 nameCount;
  SInt32 parameters;
  SInt32 programs;
  bool defaultBank;      // forms its default bank reference
  SInt16 firstSlotIndex;  // the built-in indices of an effect slot (0 for none: not in slots)
  SInt16 lastSlotIndex;
  bool offline;          // the editor's processing commands create it
  bool balanceFeature;   // feature 1
  bool programFeature;   // feature 2, when the effect has programs
};

enum : UInt32 { kTphEffectNamesList = 1004 };

// The row of a kind (kCount and beyond answer the first row).
const TphEffectIdentity& GetTphEffectIdentity(ETphEffect inKind);
// The row an effect slot creates for a built-in index (6 to 20 except 10); null for any other index.
const TphEffectIdentity* FindTphEffectBySlotIndex(SInt16 inIndex);
// The variant a slot's built-in index makes (the state-variable filter's type: 11 to 13 make types 0 to 2,
// 14 type 4 and 15 type 3, as stored projects hold them); 0 for every other index.
UInt32 GetTphEffectVariantBySlotIndex(SInt16 inIndex);
// The name of a variant (0 for effects of one name; a variant beyond the names is the first) as the
// effect shows it: the list item when it is there and not empty, else the English text. Always 0.
SInt16 GetTphEffectName(const TphEffectIdentity& inIdentity, UInt32 inVariant, StringPtr outName);
