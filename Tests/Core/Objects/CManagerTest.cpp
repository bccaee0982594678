/*
 * Checks how a CManager runs commands and which of its registered GUIs hear of them. DoCommand
 * passes the command to DoCommandSelf, and the code that returns or throws decides whether the
 * GUIs are told through ListenFromManager. TestManager records what ran, while the TestGUIs of a
 * test append to one shared list, which shows who was told and in what order. Registration
 * normally goes through the GUI's SetManager, and further tests follow its IDs, refusals,
 * destruction of either side and changes made during a broadcast.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManager.h"
#include "Core/Objects/CManagerGUI.h"

namespace {

// One notification as a GUI received it. param is compared by address, so equality proves that the
// caller's own pointer was passed on.
struct Heard {
  int gui;
  SInt32 message;
  const void* param;
  bool operator==(const Heard&) const = default;
};

class TestManager : public CManager {
public:
  using CManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    // Recorded before the throw, so mRun lists a command that fails as well; a command missing
    // from it was never started.
    mRun.push_back(inCommand);
    if (mThrow != 0) Throw_(mThrow);
    (void)ioParam;
    return mAnswer;
  }
  SInt16 mAnswer = 0;
  ExceptionCode mThrow = 0;
  std::vector<SInt32> mRun;
};

class TestGUI : public CManagerGUI {
public:
  TestGUI(int inName, std::vector<Heard>* ioHeard) : mName(inName), mHeard(ioHeard) {}
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override {
    // Recorded first, because after the action this object may be gone; for the same reason the
    // return value is a constant and not a member.
    mHeard->push_back({mName, inMessage, inParam});
    // A copy on the stack: the action may destroy this GUI.
    const std::function<void()> action = mAction;
    if (action) action();
    return 0;
  }
  // A code other than 0 refuses the manager, and SetManager returns that code without changing the
  // registration.
  SInt16 SetupSetManager(CManager*) override { return mRefuse; }
  SInt16 SetManagerSelf() override {
    ++mSetManagerSelf;
    return 0;
  }
  SInt16 DetachManagerSelf() override {
    ++mDetached;
    return 0;
  }

  int mName;
  std::vector<Heard>* mHeard;
  std::function<void()> mAction;
  SInt16 mRefuse = 0;
  int mSetManagerSelf = 0;
  int mDetached = 0;
};

}  // namespace

TEST(CManager, GUIIDsCountFromOneAndAreNeverReused) {
  std::vector<Heard> heard;
  TestManager manager;
  TestGUI a(1, &heard), b(2, &heard), c(3, &heard);
  EXPECT_EQ(a.SetManager(&manager), 0);
  EXPECT_EQ(b.SetManager(&manager), 0);
  EXPECT_EQ(a.GetGUIID(), 1u);
  EXPECT_EQ(b.GetGUIID(), 2u);
  EXPECT_EQ(a.mSetManagerSelf, 1);
  // Frees ID 1, yet c gets 3 below: a stale ID can thus never point to a newer GUI.
  EXPECT_EQ(manager.UnregisterGUI(1), 0);
  EXPECT_EQ(c.SetManager(&manager), 0);
  EXPECT_EQ(c.GetGUIID(), 3u);
  // 0 is valid though no GUI has it, since it stands for a command without a sender.
  EXPECT_TRUE(manager.IsValidID(0));
  EXPECT_FALSE(manager.IsValidID(1));
  EXPECT_TRUE(manager.IsValidID(3));
}

TEST(CManager, RegistryCodes) {
  std::vector<Heard> heard;
  TestManager manager;
  // An empty registry and an unknown ID have separate codes; the second one is checked below with
  // 7.
  EXPECT_EQ(manager.UnregisterGUI(1), kManagerNoGUIRegistered);  // nothing registered
  TestGUI a(1, &heard);
  UInt32 id = 0;
  EXPECT_EQ(manager.RegisterGUI(&a, &id), 0);
  EXPECT_EQ(id, 1u);
  // RegisterGUI does not look for duplicates, so each entry has its own ID and has to be
  // unregistered by it.
  EXPECT_EQ(manager.RegisterGUI(&a, &id), 0);  // the same GUI twice: two entries
  EXPECT_EQ(id, 2u);
  EXPECT_EQ(manager.CountGUIs(), 2u);
  EXPECT_EQ(manager.UnregisterGUI(7), kManagerGUINotRegistered);
  EXPECT_EQ(manager.RegisterGUI(nullptr, &id), -50);
  EXPECT_EQ(manager.UnregisterGUI(1), 0);
  EXPECT_EQ(manager.UnregisterGUI(2), 0);
  EXPECT_EQ(manager.CountGUIs(), 0u);
}

// GUIs hear of a command only for the results 0 and 2398; the result goes back unchanged.
TEST(CManager, GUIsAreToldOnlyForZeroAnd2398) {
  struct Case {
    SInt16 answer;
    bool told;
  };
  const Case cases[] = {{0, true}, {kResultDoneNotifyGUIs, true}, {paramErr, false},
                        {kResultBadValue, false}, {1, false}, {kResultLockedSkipped, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.answer);
    std::vector<Heard> heard;
    TestManager manager;
    TestGUI a(1, &heard), b(2, &heard);
    a.SetManager(&manager);
    b.SetManager(&manager);
    manager.mAnswer = test.answer;
    int param = 0;
    // This form has no sender, so both GUIs are told, in the order they registered.
    EXPECT_EQ(manager.DoCommand(42, &param), test.answer);
    if (test.told) {
      EXPECT_EQ(heard, (std::vector<Heard>{{1, 42, &param}, {2, 42, &param}}));
    } else {
      EXPECT_TRUE(heard.empty());
    }
    heard.clear();
    // GUI 2 is the sender, and the last argument includes it in the notification, which makes the
    // count 2 and not 1.
    EXPECT_EQ(manager.DoCommand(2, 43, &param, true, true), test.answer);
    EXPECT_EQ(heard.size(), test.told ? 2u : 0u);
  }
}

TEST(CManager, SenderFormSkipsTheSenderAndChecksItsID) {
  std::vector<Heard> heard;
  TestManager manager;
  TestGUI a(1, &heard), b(2, &heard), c(3, &heard);
  a.SetManager(&manager);
  b.SetManager(&manager);
  c.SetManager(&manager);

  // Sender 2 asks for notification but not for itself, so only 1 and 3 are told.
  EXPECT_EQ(manager.DoCommand(2, 10, nullptr, true, false), 0);
  EXPECT_EQ(heard, (std::vector<Heard>{{1, 10, nullptr}, {3, 10, nullptr}}));

  heard.clear();
  EXPECT_EQ(manager.DoCommand(2, 11, nullptr, false, true), 0);  // no notification asked
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(manager.mRun, (std::vector<SInt32>{10, 11}));

  // The sender's ID is checked before the command runs, so an unknown one leaves no trace in mRun
  // or in the GUIs.
  EXPECT_EQ(manager.DoCommand(9, 12, nullptr, true, true), kManagerSenderNotRegistered);
  EXPECT_EQ(manager.mRun.size(), 2u);  // not run
  EXPECT_EQ(manager.DoCommand(0, 13, nullptr, true, false), 0);  // sender 0: everyone
  EXPECT_EQ(manager.mRun.back(), 13);
  // All three come from command 13: the list was cleared before command 11, and neither 11 nor 12
  // told anyone.
  EXPECT_EQ(heard.size(), 3u);
}

// A thrown code becomes the 16-bit result as its low 16 bits, as four-character codes do; a failure whose
// low 16 bits are 0 is never taken for success (nor told to the GUIs as one).
TEST(CManager, AThrownCodeBecomesTheResultAndNobodyIsTold) {
  struct Case {
    ExceptionCode thrown;
    SInt16 result;
  };
  // -36 is 0xFFFFFFDC, whose low half 0xFFDC is again -36 in 16 bits. 0x00010000 has a low half of
  // 0, which would read as success, so kResultBadValue takes its place; 0xFFFF0000 and 'ab\0\0'
  // end the same way.
  for (const Case& c : {Case{err_NilPointer, static_cast<OSErr>(err_NilPointer)}, Case{-36, -36},
                        Case{0x00010000, kResultBadValue}, Case{static_cast<ExceptionCode>(0xFFFF0000), kResultBadValue},
                        Case{'ab\0\0', kResultBadValue}}) {
    SCOPED_TRACE(c.thrown);
    std::vector<Heard> heard;
    TestManager manager;
    TestGUI a(1, &heard);
    a.SetManager(&manager);
    manager.mThrow = c.thrown;
    // mAnswer is still 0, which would have told the GUI had the command returned normally.
    EXPECT_EQ(manager.DoCommand(1, nullptr), c.result);
    EXPECT_TRUE(heard.empty());
  }
}

TEST(CManagerGUI, RefusedManagerKeepsTheOldOne) {
  std::vector<Heard> heard;
  TestManager first, second;
  TestGUI a(1, &heard);
  a.SetManager(&first);
  // The refusal comes before the old manager is left, so the GUI is never without one.
  a.mRefuse = -7;
  EXPECT_EQ(a.SetManager(&second), -7);
  EXPECT_EQ(a.GetManager(), &first);
  EXPECT_EQ(first.CountGUIs(), 1u);
  EXPECT_EQ(second.CountGUIs(), 0u);

  a.mRefuse = 0;
  EXPECT_EQ(a.SetManager(&second), 0);  // moves: unregistered from the first
  EXPECT_EQ(first.CountGUIs(), 0u);
  EXPECT_EQ(second.CountGUIs(), 1u);
  EXPECT_EQ(a.SetManager(nullptr), 0);
  EXPECT_EQ(second.CountGUIs(), 0u);
  // The second manager gave this 1 as well, because each manager counts its IDs from one.
  EXPECT_EQ(a.GetGUIID(), 1u);  // kept until the next registration
}

TEST(CManagerGUI, DestroyingEitherSideLeavesTheOtherConsistent) {
  std::vector<Heard> heard;
  // Declared outside the inner scope so that it outlives the manager.
  TestGUI survivor(1, &heard);
  auto gone = std::make_unique<TestGUI>(2, &heard);
  {
    TestManager manager;
    survivor.SetManager(&manager);
    gone->SetManager(&manager);
    // The GUI's destructor unregisters it, so the command below reaches the survivor alone.
    gone.reset();
    EXPECT_EQ(manager.CountGUIs(), 1u);
    manager.DoCommand(1, nullptr);
    EXPECT_EQ(heard.size(), 1u);
  }
  // The manager's destructor clears the GUI's pointer and calls DetachManagerSelf once, so the GUI
  // holds no dangling manager.
  EXPECT_EQ(survivor.GetManager(), nullptr);
  EXPECT_EQ(survivor.mDetached, 1);
}

TEST(CManager, GUIsLeavingDuringABroadcastAreNeitherSkippedNorCalledTwice) {
  struct Case {
    const char* name;
    int actor;                 // GUI (0..3) that acts when told
    std::vector<int> leaving;  // GUIs it unregisters
    bool destroy;              // destroys them instead
    std::vector<int> expected;
  };
  // When GUI 1 leaves during its own turn, GUI 2 moves from index 2 to 1, and a walk going on to
  // index 2 would miss it. A GUI that leaves before its turn is not told, whether it was
  // unregistered or destroyed.
  const std::vector<Case> cases = {
      {"itself", 1, {1}, false, {0, 1, 2, 3}},
      {"itself, destroyed", 1, {1}, true, {0, 1, 2, 3}},
      {"an earlier one", 2, {0}, false, {0, 1, 2, 3}},
      {"the next one", 1, {2}, false, {0, 1, 3}},
      {"the next one, destroyed", 1, {2}, true, {0, 1, 3}},
      {"all others", 0, {1, 2, 3}, false, {0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<Heard> heard;
    TestManager manager;
    std::vector<std::unique_ptr<TestGUI>> guis;
    for (int i = 0; i < 4; ++i) {
      guis.push_back(std::make_unique<TestGUI>(i, &heard));
      guis.back()->SetManager(&manager);
    }
    TestGUI* actor = guis[test.actor].get();
    // Destroying and SetManager(nullptr) are the two ways a GUI can leave, and both must keep the
    // running walk in step.
    actor->mAction = [&] {
      for (int i : test.leaving) {
        if (test.destroy) {
          guis[i].reset();
        } else {
          guis[i]->SetManager(nullptr);
        }
      }
    };
    manager.DoCommand(5, nullptr);
    std::vector<int> told;
    for (const Heard& h : heard) told.push_back(h.gui);
    EXPECT_EQ(told, test.expected);
  }
}

TEST(CManager, AGUIRegisteredDuringABroadcastIsNotToldOfIt) {
  std::vector<Heard> heard;
  TestManager manager;
  TestGUI a(0, &heard), late(1, &heard);
  a.SetManager(&manager);
  // The new GUI joins the list while the walk is at a; being told of a command it was not there
  // for would make the count 2.
  a.mAction = [&] { late.SetManager(&manager); };
  manager.DoCommand(5, nullptr);
  EXPECT_EQ(heard.size(), 1u);
  heard.clear();
  // Cleared so that the second command only notifies; both GUIs are registered by now and both
  // hear of it.
  a.mAction = nullptr;
  manager.DoCommand(6, nullptr);
  EXPECT_EQ(heard.size(), 2u);
}
