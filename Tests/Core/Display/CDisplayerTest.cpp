/*
 * Follows a display mode from a setter to the views that show time or levels. Recording views log
 * the modes they are told, so the tests can check the stored mode and the order of the calls. The
 * current setters and the default modes are globals, so the fixture clears them before and after
 * each test. A view joins the current setter and copies its mode while being constructed, so the
 * order of assigning a setter and building views decides what a test sees.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Display/CLevelDisplayer.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Display/CTimeDisplayer.h"
#include "Core/Display/CTimeDisplayerSetter.h"

namespace {

// Works over either displayer base. The hook reads the mode back through the base instead of
// receiving it, so a log entry also shows that the new mode was stored before the hook ran.
template <class Base>
class RecordingDisplayer : public Base {
public:
  // Without a log the view only holds its mode, which is enough for tests that read
  // GetDisplayMode.
  explicit RecordingDisplayer(std::vector<std::pair<int, SInt16>>* ioLog = nullptr, int inName = 0)
      : mLog(ioLog), mName(inName) {}
  SInt16 SetDisplayModeSelf() override {
    // The this-> is required: GetDisplayMode comes from a base that depends on the template
    // parameter, so a plain call would not be looked up there.
    if (mLog) mLog->push_back({mName, this->GetDisplayMode()});
    return 0;
  }
  // Not owned. The vector has to outlive the view, so the tests declare it first.
  std::vector<std::pair<int, SInt16>>* mLog;
  int mName;
};

using TimeView = RecordingDisplayer<CTimeDisplayer>;
using LevelView = RecordingDisplayer<CLevelDisplayer>;

class CDisplayerTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Writes the default globals directly, past the range check of the SetDefault calls. The views
  // are locals of the test body and are already gone when TearDown gets here.
  static void Reset() {
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    CLevelDisplayerSetter::ReleaseLevelDisplayerSetter();
    gDefaultTimeDisplayMode = 0;
    gDefaultLevelDisplayMode = 0;
  }
};

}  // namespace

// Every mode of each kind is accepted and reaches the views; the modes beyond are refused with 7283.
TEST_F(CDisplayerTest, EachKindAcceptsItsModesAndRefusesTheRest) {
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  CLevelDisplayerSetter::AssignLevelDisplayerSetter(new CLevelDisplayerSetter);
  // Built after the setters are assigned; otherwise they would join none and the loop could not
  // reach them.
  TimeView time;
  LevelView level;
  struct Case {
    SInt16 mode;
    bool time;
    bool level;
  };
  const Case cases[] = {
      {kTimeDisplayClock, true, true},        {kTimeDisplayFrames, true, true},
      {kTimeDisplaySeconds, true, true},      {kTimeDisplayMilliseconds, true, false},
      {4, false, false},                      {-1, false, false},
      {32767, false, false},                  {-32768, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mode);
    // Remembered because a refused mode must leave the previous one standing: when
    // kTimeDisplayMilliseconds is refused for levels, the level view still shows
    // kTimeDisplaySeconds from the row before.
    const SInt16 oldTime = time.GetDisplayMode();
    EXPECT_EQ(gTimeDisplayerSetter->SetDisplayMode(test.mode), test.time ? 0 : 7283);
    EXPECT_EQ(time.GetDisplayMode(), test.time ? test.mode : oldTime);
    const SInt16 oldLevel = level.GetDisplayMode();
    EXPECT_EQ(gLevelDisplayerSetter->SetDisplayMode(test.mode), test.level ? 0 : 7283);
    EXPECT_EQ(level.GetDisplayMode(), test.level ? test.mode : oldLevel);
    // A view that has a setter accepts and refuses the same modes as the setter itself.
    EXPECT_EQ(time.SetDisplayMode(test.mode), test.time ? 0 : 7283);
    EXPECT_EQ(CTimeDisplayerSetter::SetDefaultTimeDisplayMode(test.mode), test.time ? 0 : 7283);
    EXPECT_EQ(CLevelDisplayerSetter::SetDefaultLevelDisplayMode(test.mode), test.level ? 0 : 7283);
  }
  // The loop feeds the time constants to both kinds, so the level constants are tied to their
  // numbers separately.
  EXPECT_EQ(kLevelDisplayLinear, 0);
  EXPECT_EQ(kLevelDisplayDecibels, 1);
  EXPECT_EQ(kLevelDisplayPercent, 2);
}

TEST_F(CDisplayerTest, ADisplayerMadeBeforeAnySetterTakesTheDefault) {
  EXPECT_EQ(CTimeDisplayerSetter::SetDefaultTimeDisplayMode(2), 0);
  TimeView early;
  EXPECT_EQ(early.GetDisplayMode(), 2);
  EXPECT_EQ(early.GetDisplayerSetter(), nullptr);
  // Mode 1 is valid, but a view without a setter refuses it with the same code as a mode out of
  // range, and stays at 2.
  EXPECT_EQ(early.SetDisplayMode(1), 7283);
  EXPECT_EQ(early.GetDisplayMode(), 2);

  // A setter starts from the default; views made afterwards join it and copy its mode.
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  EXPECT_EQ(gTimeDisplayerSetter->GetDisplayMode(), 2);
  TimeView late;
  EXPECT_EQ(late.GetDisplayerSetter(), gTimeDisplayerSetter);
  EXPECT_EQ(late.GetDisplayMode(), 2);
  EXPECT_EQ(gTimeDisplayerSetter->CountDisplayers(), 1u);  // the early view stays on its own
}

TEST_F(CDisplayerTest, TheSetterTellsEveryViewOnceInJoiningOrder) {
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  std::vector<std::pair<int, SInt16>> log;
  TimeView a(&log, 1);
  // Held by pointer so that it can be destroyed in the middle of the test, between two neighbours
  // that stay joined.
  auto b = std::make_unique<TimeView>(&log, 2);
  TimeView c(&log, 3);
  EXPECT_TRUE(log.empty());  // joining copies the mode without redrawing
  EXPECT_EQ(gTimeDisplayerSetter->SetDisplayMode(2), 0);
  EXPECT_EQ(log, (std::vector<std::pair<int, SInt16>>{{1, 2}, {2, 2}, {3, 2}}));

  log.clear();
  b.reset();  // a destroyed view is no longer called
  EXPECT_EQ(gTimeDisplayerSetter->SetDisplayMode(3), 0);
  EXPECT_EQ(log, (std::vector<std::pair<int, SInt16>>{{1, 3}, {3, 3}}));
}

TEST_F(CDisplayerTest, ChangingTheDefaultDoesNotChangeTheViews) {
  CLevelDisplayerSetter::AssignLevelDisplayerSetter(new CLevelDisplayerSetter);
  std::vector<std::pair<int, SInt16>> log;
  LevelView view(&log, 1);
  EXPECT_EQ(CLevelDisplayerSetter::SetDefaultLevelDisplayMode(1), 0);
  EXPECT_EQ(CLevelDisplayerSetter::GetDefaultLevelDisplayMode(), 1);
  // The setter copied default 0 when it was made, so raising the default to 1 afterwards reaches
  // neither it nor its view.
  EXPECT_EQ(gLevelDisplayerSetter->GetDisplayMode(), 0);
  EXPECT_TRUE(log.empty());
  // Applying the user's choice is the second call.
  EXPECT_EQ(gLevelDisplayerSetter->SetDisplayMode(CLevelDisplayerSetter::GetDefaultLevelDisplayMode()), 0);
  EXPECT_EQ(view.GetDisplayMode(), 1);
}

TEST_F(CDisplayerTest, ADefaultOutOfRangeIsRefusedEvenWithoutASetter) {
  // The preferences push their value before the setters exist: a damaged value must not become the mode
  // every setter and view start with.
  EXPECT_EQ(CTimeDisplayerSetter::SetDefaultTimeDisplayMode(9), 7283);
  EXPECT_EQ(CTimeDisplayerSetter::GetDefaultTimeDisplayMode(), 0);
  // The limit belongs to each kind: 3 is a valid time mode but one past the last level mode, 2.
  EXPECT_EQ(CLevelDisplayerSetter::SetDefaultLevelDisplayMode(3), 7283);
  EXPECT_EQ(CLevelDisplayerSetter::SetDefaultLevelDisplayMode(2), 0);
  EXPECT_EQ(CLevelDisplayerSetter::GetDefaultLevelDisplayMode(), 2);
}

TEST_F(CDisplayerTest, ViewsOutlivingTheirSetterAreLeftWithoutOne) {
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  // Set before the view exists, so the view copies 1, which can be told apart from the default 0
  // once the setter is gone.
  gTimeDisplayerSetter->SetDisplayMode(1);
  TimeView view;
  CTimeDisplayerSetter* replacement = new CTimeDisplayerSetter;
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(replacement);  // deletes the first
  EXPECT_EQ(view.GetDisplayerSetter(), nullptr);
  EXPECT_EQ(view.GetDisplayMode(), 1);
  // Assigning the current setter again must not delete it, or the global and the calls below would
  // use a dead object.
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(replacement);  // the same one again: kept
  EXPECT_EQ(CTimeDisplayerSetter::GetTimeDisplayerSetter(), replacement);
  // The orphaned view did not move to the replacement by itself; it has to be attached explicitly.
  EXPECT_EQ(view.SetDisplayerSetter(replacement), 0);
  CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
  EXPECT_EQ(CTimeDisplayerSetter::GetTimeDisplayerSetter(), nullptr);
  EXPECT_EQ(view.GetDisplayerSetter(), nullptr);
}

TEST_F(CDisplayerTest, MovingToAnotherSetter) {
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  // Lives on the stack and is not assigned as the current setter, so the scope destroys it, after
  // the view declared below it.
  CTimeDisplayerSetter other;
  other.SetDisplayMode(3);
  TimeView view;
  EXPECT_EQ(view.SetDisplayerSetter(&other), 0);
  // Joining another setter takes over its mode at once, here 3 in place of the 0 copied at
  // construction.
  EXPECT_EQ(view.GetDisplayMode(), 3);
  EXPECT_EQ(gTimeDisplayerSetter->CountDisplayers(), 0u);
  EXPECT_EQ(other.CountDisplayers(), 1u);
  gTimeDisplayerSetter->SetDisplayMode(1);
  EXPECT_EQ(view.GetDisplayMode(), 3);
  view.SetDisplayerSetter(nullptr);
  EXPECT_EQ(other.CountDisplayers(), 0u);
}
