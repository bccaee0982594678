/*
 * Exercises the component registry: lookup by description, the info call and the life of an opened
 * instance. The fixture registers three components before each test and unregisters them
 * afterwards. A counter in the fixture shows when the implementation built by a factory comes to
 * life and when it is destroyed.
 */
#include "System/Components.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "System/MacMemory.h"

namespace {

// Counts itself in the int it is given, so a test can see whether an instance still holds its
// implementation. The int has to outlive the object.
class Exporter : public platform::components::ComponentImplementation {
public:
  explicit Exporter(int* live) : mLive(live) { ++*mLive; }
  ~Exporter() override { --*mLive; }
  int* mLive;
};

class ComponentsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The factory captures the fixture, so this registration must not outlast it; TearDown removes
    // it.
    mAIFF = platform::components::Register({'spit', 'AIFF', 'soun', 0, 0}, "AIFF export",
                                           [this] { return std::make_unique<Exporter>(&mLive); });
    // Flag 1 sets this entry apart from the AIFF one for the mask check.
    mWAVE = platform::components::Register({'spit', 'WAVE', 'soun', 1, 0}, "WAVE export", nullptr);
    mUnit = platform::components::Register({'aufx', 'dely', 'appl', 0, 0}, "Delay", nullptr, "A delay");
  }
  void TearDown() override {
    for (Component c : {mAIFF, mWAVE, mUnit}) platform::components::Unregister(c);
  }
  int mLive = 0;
  Component mAIFF = nullptr, mWAVE = nullptr, mUnit = nullptr;
};

TEST_F(ComponentsTest, FindsByDescriptionWithWildcardsInRegistrationOrder) {
  // Zero fields match anything, and a zero mask leaves the flags out of the comparison.
  ComponentDescription looking{'spit', 0, 0, 0, 0};
  EXPECT_EQ(CountComponents(&looking), 2);
  EXPECT_EQ(FindNextComponent(nullptr, &looking), mAIFF);
  // The search resumes after the component passed in, so handing back each result walks the
  // matches until nullptr.
  EXPECT_EQ(FindNextComponent(mAIFF, &looking), mWAVE);
  EXPECT_EQ(FindNextComponent(mWAVE, &looking), nullptr);
  looking = {'spit', 'AIFF', 'soun', 0, 0};
  EXPECT_EQ(CountComponents(&looking), 1);
  looking = {'spit', 0, 0, 1, 1};  // the flags matter where the mask says so
  EXPECT_EQ(FindNextComponent(nullptr, &looking), mWAVE);
}

TEST_F(ComponentsTest, InfoGivesDescriptionAndNames) {
  ComponentDescription description{};
  Handle name = NewHandle(0);
  Handle info = NewHandle(0);
  ASSERT_EQ(GetComponentInfo(mUnit, &description, name, info, nullptr), noErr);
  EXPECT_EQ(description.componentSubType, OSType('dely'));
  // The text comes as a Pascal string: byte 0 holds the length, here 5, and the characters start
  // at byte 1.
  EXPECT_EQ(std::string(*name + 1, static_cast<size_t>((*name)[0])), "Delay");
  EXPECT_EQ(std::string(*info + 1, static_cast<size_t>((*info)[0])), "A delay");
  DisposeHandle(name);
  DisposeHandle(info);
  EXPECT_EQ(GetComponentInfo(reinterpret_cast<Component>(999999), &description, nullptr, nullptr, nullptr),
            static_cast<OSErr>(invalidComponentID));
}

TEST_F(ComponentsTest, InstancesAreCheckedAndOwnTheirImplementation) {
  ComponentInstance ci = nullptr;
  ASSERT_EQ(OpenADefaultComponent('spit', 'AIFF', &ci), noErr);
  EXPECT_EQ(mLive, 1);
  EXPECT_NE(platform::components::GetImplementationAs<Exporter>(ci), nullptr);
  Handle storage = NewHandle(4);
  SetComponentInstanceStorage(ci, storage);
  // Closing the instance does not dispose of this handle; the test still owns it and frees it
  // below.
  EXPECT_EQ(GetComponentInstanceStorage(ci), storage);
  EXPECT_EQ(CloseComponent(ci), noErr);
  EXPECT_EQ(mLive, 0);
  // ci keeps its old value after the close, so the stale instance has to be recognised and
  // refused.
  EXPECT_EQ(CloseComponent(ci), static_cast<OSErr>(badComponentInstance));  // closed twice
  EXPECT_EQ(platform::components::GetImplementation(ci), nullptr);
  DisposeHandle(storage);
  EXPECT_EQ(OpenADefaultComponent('spit', 'MPG4', &ci), static_cast<OSErr>(invalidComponentID));
  // ci was still stale before the failed open, so nullptr here shows that the failure cleared it.
  EXPECT_EQ(ci, nullptr);
}

}  // namespace
