// The offline file processor of an audio-file handle: every handle makes and owns one. It runs the
// processing steps the edit operations name, block by block; until those exist it does nothing.
#pragma once

class CAudioFileProcessor {
public:
  CAudioFileProcessor() = default;
  virtual ~CAudioFileProcessor() = default;
  CAudioFileProcessor(const CAudioFileProcessor&) = delete;
  CAudioFileProcessor& operator=(const CAudioFileProcessor&) = delete;
};
