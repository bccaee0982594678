// A progress display for tests: it tells what it is asked through hooks, each begin as the text
// "title / text / total" (with " abortable" when the operation can be cancelled), and answers every
// update with what the hook returns (-128 plays the user's cancel).
#pragma once

#include <string>

#include "Core/Progress/CProgressBarImp.h"

namespace tph::test {

class ProgressDouble : public CProgressBarImp {
public:
  using CProgressBarImp::ProgressInitialize;
  using CProgressBarImp::ProgressUpdate;
  SInt16 ProgressInitialize(SInt32 inTotal, SInt32, unsigned char* inTitle, unsigned char* inText, UInt8 inAbortable,
                            UInt8) override {
    Begun(std::string(reinterpret_cast<char*>(inTitle + 1), inTitle[0]) + " / " +
          std::string(reinterpret_cast<char*>(inText + 1), inText[0]) + " / " + std::to_string(inTotal) +
          (inAbortable ? " abortable" : ""));
    return 0;
  }
  SInt16 ProgressSetNTotData(SInt32) override { return 0; }
  SInt16 ProgressSetText(unsigned char*, unsigned char*) override { return 0; }
  SInt16 ProgressReset() override { return 0; }
  SInt16 ProgressStart(UInt8) override { return 0; }
  SInt16 ProgressEnd() override {
    Ended();
    return 0;
  }
  SInt16 ProgressUpdate(SInt32 inDone) override { return Updated(inDone); }
  SInt16 ProgressUpdate(float) override { return 0; }

protected:
  virtual void Begun(const std::string&) {}
  virtual void Ended() {}
  virtual SInt16 Updated(SInt32) { return 0; }
};

}  // namespace tph::test
