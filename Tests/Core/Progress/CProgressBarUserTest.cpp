/*
 * Drives progress reporting through an operation object and checks what reaches the display behind
 * it. A recording display is installed as the shared default, the operation's calls are forwarded
 * to it, and the display's answer travels back to the caller, where a nonzero value ends the work.
 * Title and text are given as item numbers and arrive as strings looked up in a string list.
 * Displays are created with new because the user class takes them over and deletes them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Progress/CProgressBarImp.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/TestEnvironment.h"

namespace {

// Records the calls it gets; cancels from the update given.
class FakeProgress : public CProgressBarImp {
public:
  explicit FakeProgress(int* ioDeleted = nullptr) : mDeleted(ioDeleted) {}
  ~FakeProgress() override {
    if (mDeleted) ++*mDeleted;
  }

  std::vector<std::string> mCalls;
  std::string mTitle, mText;
  SInt32 mTotal = 0;
  // Negative means no update is refused; otherwise every done value from this one up is answered
  // with -128.
  SInt32 mCancelFrom = -1;

  using CProgressBarImp::ProgressInitialize;
  using CProgressBarImp::ProgressUpdate;
  SInt16 ProgressInitialize(SInt32 inTotal, SInt32, unsigned char* inTitle, unsigned char* inText, UInt8,
                            UInt8) override {
    mCalls.push_back("init");
    mTotal = inTotal;
    // The strings carry their length in byte 0 and their text from byte 1, so the copy takes an
    // explicit length and needs no terminator.
    mTitle.assign(reinterpret_cast<char*>(inTitle + 1), inTitle[0]);
    mText.assign(reinterpret_cast<char*>(inText + 1), inText[0]);
    return 0;
  }
  SInt16 ProgressSetNTotData(SInt32 inTotal) override {
    mTotal = inTotal;
    return 0;
  }
  SInt16 ProgressSetText(unsigned char*, unsigned char*) override {
    mCalls.push_back("text");
    return 0;
  }
  SInt16 ProgressReset() override { return 0; }
  SInt16 ProgressStart(UInt8) override {
    mCalls.push_back("start");
    return 0;
  }
  SInt16 ProgressEnd() override {
    mCalls.push_back("end");
    return 0;
  }
  SInt16 ProgressUpdate(SInt32 inDone) override {
    mCalls.push_back("update " + std::to_string(inDone));
    return (mCancelFrom >= 0 && inDone >= mCancelFrom) ? -128 : 0;
  }
  SInt16 ProgressUpdate(float inFraction) override {
    // Passes through the integer overload, so a fraction is recorded and can cancel just as a
    // count does. The cast truncates: a total of 7 at 0.5 gives 3.5 and is logged as 3.
    return ProgressUpdate(static_cast<SInt32>(static_cast<float>(mTotal) * inFraction));
  }

private:
  // Not owned, and null when a test does not count deletions.
  int* mDeleted;
};

class Operation : public CProgressBarUser {};

class ProgressTest : public ::testing::Test {
protected:
  // The default display is static and would outlive the test; the case that expects no display
  // relies on none being left behind.
  void TearDown() override { CProgressBarUser::ReleaseProgressBarImp(); }
};

}  // namespace

TEST_F(ProgressTest, WithoutADisplayEveryCallAnswersZero) {
  Operation op;
  EXPECT_EQ(op.ProgressInitialize(100, 20, 1, 2, 1, 1), 0);
  EXPECT_EQ(op.ProgressStart(true), 0);
  EXPECT_EQ(op.ProgressUpdate(SInt32{50}), 0);
  EXPECT_EQ(op.ProgressUpdate(0.5f), 0);
  EXPECT_EQ(op.ProgressEnd(), 0);
}

TEST_F(ProgressTest, CallsGoToTheDefaultDisplayAndCancelStopsTheOperation) {
  auto* display = new FakeProgress;
  display->mCancelFrom = 60;
  CProgressBarUser::AssignProgressBarImp(display);
  Operation op;
  op.ProgressInitialize(100, 20, 1, 2, 1, 1);
  op.ProgressStart(false);
  SInt32 done = 0;
  SInt16 result = 0;
  // The step still runs after the refused update: 60 answers -128, done becomes 90, and the loop
  // ends on result before 90 is sent.
  for (; done <= 100 && result == 0; done += 30) result = op.ProgressUpdate(done);
  // The end call is made after a cancel too, which is why "end" closes the expected list.
  op.ProgressEnd();
  EXPECT_EQ(result, -128);
  EXPECT_EQ(display->mCalls,
            (std::vector<std::string>{"init", "start", "update 0", "update 30", "update 60", "end"}));
  display->mCalls.clear();
  // Set by hand in place of a new ProgressInitialize, with an odd total so that half of it is not
  // a whole number.
  display->mTotal = 7;
  display->mCancelFrom = -1;
  op.ProgressUpdate(0.5f);
  op.ProgressUpdate(UInt32{5});
  EXPECT_EQ(display->mCalls, (std::vector<std::string>{"update 3", "update 5"}));
}

TEST_F(ProgressTest, TitlesComeFromTheProgressStringList) {
  // A folder of the process's own: test processes running at once share the temporary folder.
  const std::string dir = ::testing::TempDir() + "/tph-progress-lists-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, so the list is fully written before the resource code is
    // pointed at the folder.
    std::ofstream lists(dir + "/Lists.txt");
    lists << "STR# 6009 \"Progress\"\n1 \"Building overview\"\n2 \"Reading the file\"\nend\n";
  }
  ResourcesTesting::SetAppResourceDir(dir);
  auto* display = new FakeProgress;
  CProgressBarUser::AssignProgressBarImp(display);
  Operation op;
  // Arguments three and four pick the items: 1 is the title and 2 the text of the list written
  // above.
  op.ProgressInitialize(10, 20, 1, 2, 0, 1);
  EXPECT_EQ(display->mTitle, "Building overview");
  EXPECT_EQ(display->mText, "Reading the file");
  op.ProgressInitialize(10, 20, 1, 99, 0, 1);  // a missing item gives an empty text
  EXPECT_EQ(display->mText, "");
  std::filesystem::remove_all(dir);
}

TEST_F(ProgressTest, AssigningANewDefaultReleasesTheOldOne) {
  int deleted = 0;
  CProgressBarUser::AssignProgressBarImp(new FakeProgress(&deleted));
  auto* second = new FakeProgress(&deleted);
  CProgressBarUser::AssignProgressBarImp(second);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(CProgressBarUser::GetDefaultProgressBarImp(), second);
  CProgressBarUser::ReleaseProgressBarImp();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(CProgressBarUser::GetDefaultProgressBarImp(), nullptr);

  // A user's own display wins over the default and goes with the user.
  auto* own = new FakeProgress(&deleted);
  CProgressBarUser::AssignProgressBarImp(new FakeProgress(&deleted));
  {
    Operation op;
    op.SetProgressBarImp(own);
    op.ProgressStart(true);
    // Checked inside the scope, since own is deleted together with op.
    EXPECT_EQ(own->mCalls, std::vector<std::string>{"start"});
  }
  EXPECT_EQ(deleted, 3);
}
