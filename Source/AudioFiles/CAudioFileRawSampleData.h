// The sample coder of headerless raw sample files; their samples are big-endian unless the parameters say otherwise.
#pragma once

#include "AudioFiles/CAudioFileSampleData.h"

class CAudioFileRawSampleData : public CAudioFileSampleData {
public:
  CAudioFileRawSampleData();
  ~CAudioFileRawSampleData() override;
};
