// The offline processor's block loop under the shared progress window on the headless host: Cancel,
// clicked while the window shows, ends the loop with -128 at the next look.
#include <gtest/gtest.h>

#include "AudioFiles/ProcessorTestSupport.h"
#include "GUI/Toolkit/Progress/CXProgressDLG.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Cancel is clicked while the window shows, after the second block.
class CancellingProgress : public CXProgressDLG {
public:
  CancellingProgress() : CXProgressDLG(CFSTR("Progress DLG1")) {}
  using CXProgressDLG::ProgressUpdate;
  SInt16 ProgressUpdate(SInt32 inDone) override {
    TBTest::AdvanceTicks(20);
    const SInt16 err = CXProgressDLG::ProgressUpdate(inDone);
    if (inDone == 1) TBTest::Click(FindControlByID(kProgressSignature, kProgressAbortID));
    return err;
  }
};

class ProcessorProgressWindowTest : public ProcessorSandbox {};

TEST_F(ProcessorProgressWindowTest, CancelInTheProgressWindowEndsTheLoopWithMinus128) {
  CAudioFile* source = Source("in.wav", MakeChannels(1, 12288 * 5, Distinct));
  CAudioFile* destination = Destination("out.wav", 1);
  CProgressBarUser::AssignProgressBarImp(new CancellingProgress);
  BlockEngine engine;
  CAudioSelection all(2, 0, 12288 * 5);
  UInt32 frames = 0;
  EXPECT_EQ(engine.Run(source, destination, &all, &frames), userCanceledErr);
  EXPECT_EQ(engine.blocks.size(), 3u);
  EXPECT_EQ(frames, 0u);
}

}  // namespace
}  // namespace tph::test
