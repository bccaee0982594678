/*
 * Defines the empty constructor and destructor out of line, both defaulted.
 */
#include "AudioFiles/CAudioFileWAVESampleData.h"

CAudioFileWAVESampleData::CAudioFileWAVESampleData() = default;

CAudioFileWAVESampleData::~CAudioFileWAVESampleData() = default;
