// The sample coder of Sound Designer II files (samples in the data fork).
#pragma once

#include "AudioFiles/CAudioFileSampleData.h"

class CAudioFileSDIISampleData : public CAudioFileSampleData {
public:
  CAudioFileSDIISampleData();
  ~CAudioFileSDIISampleData() override;
};
