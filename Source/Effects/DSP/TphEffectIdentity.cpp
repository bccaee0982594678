/*
 * Answers what a built-in effect is from one constant table that holds a row per ETphEffect value
 * in the enum's order, so a kind is its own row index and needs no search. A slot's built-in index
 * goes the other way: a scan over the rows finds the effect, and a second call turns the same
 * index into the variant. Names are kept as small arrays, so one row can serve several variants.
 * The name lookup picks an entry, writes its English text and then lets the string list replace
 * it. The data is constexpr and no call changes it, so the lookups can come in whatever order.
 */
#include "Effects/DSP/TphEffectIdentity.h"

#include <iterator>

#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"

namespace {

using E = ETphEffect;

constexpr TphEffectName k7BandsEQName[] = {{"7 Bands Graphic EQ", 50}};
constexpr TphEffectName kDelayName[] = {{"Delay", 59}};
constexpr TphEffectName kChorusName[] = {{"Chorus", 57}};
constexpr TphEffectName kStereoizerName[] = {{"Stereoizer", 58}};
constexpr TphEffectName kDualDelayName[] = {{"DualDelay", 60}};
constexpr TphEffectName kMultiTapName[] = {{"MultiTap Delay", 61}};
// by filter type 0 to 4
constexpr UInt32 kSVFilterTypeBySlot[] = {0, 1, 2, 4, 3};  // slot indices 11 to 15
// Ordered by filter type, not by slot index, and the list items of the last two do not follow that
// order: type 3 has item 55 and type 4 item 54. Slot index 14 makes type 4 and so shows
// "ResBandPass2 Filter", while 15 makes type 3 and shows "Band Reject Filter".
constexpr TphEffectName kSVFilterNames[] = {{"ResLowPass Filter", 51},
                                            {"ResHighPass Filter", 52},
                                            {"ResBandPass Filter", 53},
                                            {"Band Reject Filter", 55},
                                            {"ResBandPass2 Filter", 54}};
constexpr TphEffectName kParametricName[] = {{"Parametric FilterBank", 56}};
constexpr TphEffectName kReverbName[] = {{"Reverb", 62}};
// Shares list item 62 with kReverbName, so the two effects differ in name just where the English
// text is used.
constexpr TphEffectName kReverb1Name[] = {{"Reverb 1", 62}};
constexpr TphEffectName kReverb2Name[] = {{"Reverb 2", 63}};
constexpr TphEffectName kPitchName[] = {{"Pitch Change", 67}};
constexpr TphEffectName kFreqShifterName[] = {{"Frequency Shifter", 69}};
constexpr TphEffectName kTimeStretcherName[] = {{"Time Stretcher", 68}};
constexpr TphEffectName kEnvelopeName[] = {{"Envelope", 0}};
constexpr TphEffectName kHAHDName[] = {{"[HAHD] Enveloper", 0}};
constexpr TphEffectName kFadeName[] = {{"Fade", 64}};
constexpr TphEffectName kGainName[] = {{"MultiChannels Gain", 0}};
constexpr TphEffectName kNormalizeName[] = {{"NormalizeTo", 2}};
constexpr TphEffectName kMixName[] = {{"", 66}};
constexpr TphEffectName kXReplaceName[] = {{"X-Replace", 70}};
constexpr TphEffectName kXCopyName[] = {{"X-Copy", 0}};
constexpr TphEffectName kXFaderName[] = {{"X-Fader", 65}};
constexpr TphEffectName kXPasteName[] = {{"X-Paste", 44}};

// N is deduced from the array itself, so the stored count cannot drift from the names listed. An
// array of more than 255 names would not fit the UInt8.
template <size_t N>
constexpr UInt8 Count(const TphEffectName (&)[N]) {
  return UInt8(N);
}

// Fills the two neighbouring fields names and nameCount from one argument; the pointer alone would
// lose the array's length.
#define TPH_NAMES(array) array, Count(array)

// kind, class, ID, names, parameters, programs, default bank, slot indices, offline, features 1 and 2
constexpr TphEffectIdentity kTable[] = {
    {E::k7BandsEQ, "CEfx7BandsEQ", 'e7EQ', TPH_NAMES(k7BandsEQName), 18, 16, true, 7, 7, true, true, true},
    {E::kDelay, "CEfxDelay", 'efxD', TPH_NAMES(kDelayName), 4, 16, true, 0, 0, false, true, true},
    {E::kChorus, "CEfxChorus", 'efxC', TPH_NAMES(kChorusName), 6, 16, true, 9, 9, true, true, true},
    {E::kStereoizer, "CEfxStereoizer", 'eStz', TPH_NAMES(kStereoizerName), 4, 16, true, 16, 16, true, true, true},
    {E::kDelayWFbk, "CEfxDelayWFbk", 'eDFx', TPH_NAMES(kDelayName), 6, 16, true, 17, 17, true, true, true},
    {E::kDualDelayWFbk, "CEfxDualDelayWFbk", 'eDFx', TPH_NAMES(kDualDelayName), 12, 16, true, 18, 18, true, true,
     true},
    {E::kMultiTapDelayWFbk, "CEfxMultiTapDelayWFbk", 'eMtD', TPH_NAMES(kMultiTapName), 26, 16, true, 19, 19, true,
     true, true},
    {E::kSVFilter, "CEfxSVFilter", 'lpf1', TPH_NAMES(kSVFilterNames), 6, 16, true, 11, 15, true, true, true},
    {E::kParametricFilter, "CEfxParametricFilter", 'prEQ', TPH_NAMES(kParametricName), 14, 16, true, 6, 6, true,
     true, true},
    {E::kReverb, "CEfxReverb", 'eRVx', TPH_NAMES(kReverbName), 6, 16, true, 0, 0, false, true, true},
    {E::kReverbFDN, "CEfxReverbFDN", 'eFDR', TPH_NAMES(kReverb1Name), 6, 16, true, 8, 8, true, true, true},
    {E::kReverbPAllPass, "CEfxReverbPAllPass", 'epAR', TPH_NAMES(kReverb2Name), 6, 16, true, 20, 20, true, true,
     true},
    {E::kPitchChanger, "CEfxPitchChanger", 'ptcC', TPH_NAMES(kPitchName), 1, 1, false, 0, 0, true, false, false},
    {E::kRTFreqShifter, "CEfxRTFreqShifter", 'frqS', TPH_NAMES(kFreqShifterName), 1, 1, false, 0, 0, true, false,
     false},
    {E::kRTTimeStretcher, "CEfxRTTimeStretcher", 'rtTS', TPH_NAMES(kTimeStretcherName), 1, 1, false, 0, 0, true,
     false, false},
    {E::kEnvelope, "CEfxEnvelope", 'enve', TPH_NAMES(kEnvelopeName), 2, 1, false, 0, 0, false, false, true},
    {E::kHAHDHEnv, "CEfxHAHDHEnv", 'eIOg', TPH_NAMES(kHAHDName), 2, 1, false, 0, 0, false, false, true},
    {E::kInOutGain, "CEfxInOutGain", 'IOgn', TPH_NAMES(kFadeName), 2, 1, false, 0, 0, true, false, false},
    {E::kGain, "CEfxGain", 'Gain', TPH_NAMES(kGainName), 2, 0, false, 0, 0, false, false, true},
    {E::kNormalizeTo, "CEfxNormalizeTo", 'Gain', TPH_NAMES(kNormalizeName), 2, 0, false, 0, 0, true, false, true},
    {E::kMix, "CEfxMix", 'mixE', TPH_NAMES(kMixName), 0, 1, false, 0, 0, true, false, false},
    {E::kXFade, "CEfxXFade", 'xrlE', TPH_NAMES(kXReplaceName), 0, 1, false, 0, 0, false, false, false},
    {E::kXCopyChannel, "CEfxXCopyChannel", 'xccE', TPH_NAMES(kXCopyName), 0, 1, false, 0, 0, true, false, false},
    {E::kXReplace, "CEfxXReplace", 'xrlE', TPH_NAMES(kXReplaceName), 0, 1, false, 0, 0, true, false, false},
    {E::kXFadeLoop, "CEfxXFadeLoop", 'xfdL', TPH_NAMES(kXFaderName), 0, 1, false, 0, 0, true, false, false},
    {E::kXPaste, "CEfxXPaste", 'xpsE', TPH_NAMES(kXPasteName), 0, 1, false, 0, 0, true, false, false},
};

#undef TPH_NAMES

// A kind added to the enum without a row, or a row without a kind, stops the build here.
static_assert(std::size(kTable) == size_t(E::kCount), "one row per built-in effect");

// The count check would still pass with two rows swapped, and a kind would then quietly answer
// with another effect's ID and name. This compares each row's kind with its position.
constexpr bool RowsInKindOrder() {
  for (size_t i = 0; i < std::size(kTable); ++i)
    if (size_t(kTable[i].kind) != i) return false;
  return true;
}
static_assert(RowsInKindOrder(), "the rows follow the kinds");

}  // namespace

const TphEffectIdentity& GetTphEffectIdentity(ETphEffect inKind) {
  const size_t index = size_t(inKind);
  // The return type is a reference, so there is no null to give back: with 26 rows, index 26
  // (kCount) falls to row 0.
  return kTable[index < std::size(kTable) ? index : 0];
}

const TphEffectIdentity* FindTphEffectBySlotIndex(SInt16 inIndex) {
  for (const TphEffectIdentity& row : kTable) {
    // Rows outside the slots hold 0 and must be skipped, or index 0 would match the first of them.
    // The ranges in the table do not overlap, so the first match is the sole one.
    if (row.firstSlotIndex != 0 && inIndex >= row.firstSlotIndex && inIndex <= row.lastSlotIndex) return &row;
  }
  return nullptr;
}

// A result of 0 does not tell a filter from another effect, as slot index 11 also makes type 0;
// the row comes from FindTphEffectBySlotIndex.
UInt32 GetTphEffectVariantBySlotIndex(SInt16 inIndex) {
  const TphEffectIdentity& filter = GetTphEffectIdentity(E::kSVFilter);
  // Keeps the subtraction below within the five entries of the type array.
  if (inIndex < filter.firstSlotIndex || inIndex > filter.lastSlotIndex) return 0;
  static_assert(std::size(kSVFilterTypeBySlot) == std::size(kSVFilterNames), "one type per slot index");
  // Index 14 gives 14 - 11 = 3, and entry 3 holds type 4.
  return kSVFilterTypeBySlot[inIndex - filter.firstSlotIndex];
}

SInt16 GetTphEffectName(const TphEffectIdentity& inIdentity, UInt32 inVariant, StringPtr outName) {
  if (outName == nullptr) return 0;
  // A variant past the names falls back to entry 0, which an effect of one name uses for each
  // variant.
  const TphEffectName& name = inIdentity.names[inVariant < inIdentity.nameCount ? inVariant : 0];
  CStrUtilities::C2PStrCpy(name.text, outName, 255);
  // Comes after the English text is in place, so that the text remains when the list has nothing
  // to put over it.
  if (name.listItem != 0) CResourceUtilities::GetStringByID(kTphEffectNamesList, name.listItem, outName);
  return 0;
}
