// A copy of a player's selection (CAudioFilePlayer::GetAudioSelection hands out a new reference), released
// when its holder goes.
#pragma once

#include <memory>

#include "Core/EditModel/CAudioSelection.h"

struct CSelectionRelease {
  void operator()(CAudioSelection* inSelection) const {
    if (inSelection != nullptr) inSelection->Release(nullptr);
  }
};

using CSelectionCopy = std::unique_ptr<CAudioSelection, CSelectionRelease>;
