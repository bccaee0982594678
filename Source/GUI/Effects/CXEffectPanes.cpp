/*
 * Maps a placeholder signature to the function that makes the matching pane. Two lists are kept:
 * the constant table of built-in panes and a list that Add and Remove change at run time. Find
 * searches the run-time list first, so an added row hides a built-in one with the same signature
 * until it is removed. A new built-in pane needs its header included here and a row in the table,
 * whose creator is the Create template instantiated for its class.
 */
#include "GUI/Effects/CXEffectPanes.h"

#include <algorithm>
#include <vector>

#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXEfxFadeInOutGUI.h"
// the delay family's panes
#include "GUI/Effects/CXEfxChorusGUI.h"
#include "GUI/Effects/CXEfxDelayWFbkGUI.h"
#include "GUI/Effects/CXEfxMultiTapDelayWFbkGUI.h"
#include "GUI/Effects/CXEfxInOutGainGUI.h"
#include "GUI/Effects/CXEfxMixGUI.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Effects/CXEfxPitchChangerGUI.h"
#include "GUI/Effects/CXEfxRTFreqShifterGUI.h"
#include "GUI/Effects/CXEfxRTTimeStretcherGUI.h"
#include "GUI/Effects/CXEfxSingleFadeGUI.h"
#include "GUI/Effects/CXEfxXFadeGUI.h"
#include "GUI/Effects/CXEfxXFadeLoopGUI.h"
// The knob panes of the slot effects: filters, equaliser, reverb.
#include "GUI/Effects/CXEfx7BandsEQGUI.h"
#include "GUI/Effects/CXEfxParametricFilterGUI.h"
#include "GUI/Effects/CXEfxReverbGUI.h"
#include "GUI/Effects/CXEfxSVFilterGUI.h"

namespace {

// The panes of the program, by their placeholder's signature in the nib.
const CXEffectPane kPanes[] = {
    {kCXEfxNormalizeToPlaceholder, &CXEffectPanes::Create<CXEfxNormalizeToGUI>},
    {kCXEfxFadeInOutPlaceholder, &CXEffectPanes::Create<CXEfxFadeInOutGUI>},
    {kCXEfxInOutGainPlaceholder, &CXEffectPanes::Create<CXEfxInOutGainGUI>},
    {kCXEfxFadeInPlaceholder, &CXEffectPanes::Create<CXEfxFadeInGUI>},
    {kCXEfxFadeOutPlaceholder, &CXEffectPanes::Create<CXEfxFadeOutGUI>},
    {kCXEfxFadeOutInPlaceholder, &CXEffectPanes::Create<CXEfxFadeOutInGUI>},
    {kCXEfxMixPlaceholder, &CXEffectPanes::Create<CXEfxMixGUI>},
    {kCXEfxXFadeLoopKind, &CXEffectPanes::Create<CXEfxXFadeLoopGUI>},
    {kCXEfxXRepeatKind, &CXEffectPanes::Create<CXEfxXRepeatGUI>},
    {kCXEfxXFadeKind, &CXEffectPanes::Create<CXEfxXFadeGUI>},
    {kCXEfxPitchChangerKind, &CXEffectPanes::Create<CXEfxPitchChangerGUI>},
    {kCXEfxRTFreqShifterKind, &CXEffectPanes::Create<CXEfxRTFreqShifterGUI>},
    {kCXEfxRTTimeStretcherKind, &CXEffectPanes::Create<CXEfxRTTimeStretcherGUI>},
    {kCXAUPlugInEditorKind, &CXEffectPanes::Create<CXAUPlugInEditorGUI>},
    {kCXAUPlugInNoEditorKind, &CXEffectPanes::Create<CXAUPlugInNoEditorGUI>},
    // the delay family's panes (the slots' 9 and 16 to 19)
    {kCXEfxChorusKind, &CXEffectPanes::Create<CXEfxChorusGUI>},
    {kCXEfxStereoizerKind, &CXEffectPanes::Create<CXEfxStereoizerGUI>},
    {kCXEfxDelayWFbkKind, &CXEffectPanes::Create<CXEfxDelayWFbkGUI>},
    {kCXEfxDualDelayWFbkKind, &CXEffectPanes::Create<CXEfxDualDelayWFbkGUI>},
    {kCXEfxMultiTapDelayWFbkKind, &CXEffectPanes::Create<CXEfxMultiTapDelayWFbkGUI>},
    // The knob panes of the slot effects: filters, equaliser, reverb.
    {kCXEfxReverbKind, &CXEffectPanes::Create<CXEfxReverbGUI>},
    {kCXEfxSVFilterKind, &CXEffectPanes::Create<CXEfxSVFilterGUI>},
    {kCXEfxParametricFilterKind, &CXEffectPanes::Create<CXEfxParametricFilterGUI>},
    {kCXEfx7BandsEQKind, &CXEffectPanes::Create<CXEfx7BandsEQGUI>},
};

// A local static is built on first use, so the list is ready even when Add or Find is called while
// other static objects are still being constructed.
std::vector<CXEffectPane>& Added() {
  static std::vector<CXEffectPane> sAdded;
  return sAdded;
}

}  // namespace

// A result from the run-time list points into a vector, so it holds only until the next Add or
// Remove; one from the constant table stays valid.
const CXEffectPane* CXEffectPanes::Find(OSType inPlaceholder) {
  for (const CXEffectPane& pane : Added())
    if (pane.placeholder == inPlaceholder) return &pane;
  // Reached only when no added row matched. The search is linear and the first match wins, so a
  // second row with the same signature in this table would never be found.
  for (const CXEffectPane& pane : kPanes)
    if (pane.placeholder == inPlaceholder) return &pane;
  return nullptr;
}

// The row passed in must be the caller's own and not one obtained from Find, because Remove shifts
// or erases rows before push_back reads it.
void CXEffectPanes::Add(const CXEffectPane& inPane) {
  // Removing first keeps at most one added row per signature, so adding the same signature twice
  // leaves one row, the later one.
  Remove(inPane.placeholder);
  Added().push_back(inPane);
}

void CXEffectPanes::Remove(OSType inPlaceholder) {
  auto& added = Added();
  // The rows to keep are moved forward in their order and the leftover tail is erased. A signature
  // that was not added changes nothing, and built-in rows are never touched.
  added.erase(std::remove_if(added.begin(), added.end(),
                             [&](const CXEffectPane& pane) { return pane.placeholder == inPlaceholder; }),
              added.end());
}
