/*
 * Defines just a defaulted constructor and destructor; the base class supplies the behaviour.
 */
#include "AudioFiles/CAudioFileAIFFSampleData.h"

CAudioFileAIFFSampleData::CAudioFileAIFFSampleData() = default;

CAudioFileAIFFSampleData::~CAudioFileAIFFSampleData() = default;
