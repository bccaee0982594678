/*
 * Adds nothing to the base coder: construction and destruction are both defaulted.
 */
#include "AudioFiles/CAudioFileSDIISampleData.h"

CAudioFileSDIISampleData::CAudioFileSDIISampleData() = default;

CAudioFileSDIISampleData::~CAudioFileSDIISampleData() = default;
