// The sample coder of AIFF and AIFC files.
#pragma once

#include "AudioFiles/CAudioFileSampleData.h"

class CAudioFileAIFFSampleData : public CAudioFileSampleData {
public:
  CAudioFileAIFFSampleData();
  ~CAudioFileAIFFSampleData() override;
};
