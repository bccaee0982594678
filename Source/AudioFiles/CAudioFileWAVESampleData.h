// The sample coder of WAVE files.
#pragma once

#include "AudioFiles/CAudioFileSampleData.h"

class CAudioFileWAVESampleData : public CAudioFileSampleData {
public:
  CAudioFileWAVESampleData();
  ~CAudioFileWAVESampleData() override;
};
