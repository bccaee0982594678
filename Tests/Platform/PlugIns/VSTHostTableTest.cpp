// The host table: what a plug-in's callback finds through its record's handle, during loading, after the
// instance has gone, and while a plug-in thread calls back as the main thread unregisters.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PlugIns/VST/VSTHost.h"

namespace {

// Only the magic and the handle are set; the rest stays zero, so a lookup has nothing but resvd1
// to go by.
AEffect EffectWith(VstIntPtr inHandle) {
  AEffect effect{};
  effect.magic = kEffectMagic;
  effect.resvd1 = inHandle;
  return effect;
}

// The lookup is a temporary that ends with this statement, so no call is left in progress that a
// later unregister would wait for.
void* Found(const AEffect* inEffect) { return VSTHostLookup(inEffect).Instance(); }

}  // namespace

TEST(VSTHostTableTest, AHandleAnswersItsInstanceUntilUnregistered) {
  int instance = 0;
  int other = 0;
  EXPECT_EQ(VSTHostRegister(nullptr), 0);
  const VstIntPtr handle = VSTHostRegister(&instance);
  ASSERT_NE(handle, 0);
  const AEffect effect = EffectWith(handle);
  EXPECT_EQ(Found(&effect), &instance);

  // Zero, a negative value, neighbours of the real handle and a number past the capacity must all
  // miss, not land on the live entry.
  for (const VstIntPtr foreign : {VstIntPtr(0), VstIntPtr(-1), handle + 1, handle ^ (VstIntPtr(1) << 20),
                                  VstIntPtr(kVSTHostCapacity + 1)}) {
    const AEffect stranger = EffectWith(foreign);
    EXPECT_EQ(Found(&stranger), nullptr) << "handle " << foreign;
  }
  EXPECT_EQ(Found(nullptr), nullptr);

  VSTHostUnregister(handle);
  EXPECT_EQ(Found(&effect), nullptr) << "closed";
  // The first record still carries the old handle; were it issued again, that stale record would
  // reach the other instance.
  const VstIntPtr again = VSTHostRegister(&other);
  EXPECT_NE(again, handle) << "a new registration of the same entry takes a new handle";
  EXPECT_EQ(Found(&effect), nullptr);
  const AEffect otherEffect = EffectWith(again);
  EXPECT_EQ(Found(&otherEffect), &other);
  VSTHostUnregister(again);
  VSTHostUnregister(again);  // twice: nothing
}

// Scopes nest: the inner one hides the outer, and its end brings the outer back.
TEST(VSTHostTableTest, TheLoadingScopeAnswersBeforeTheRecordHoldsAHandle) {
  int loading = 0;
  int outer = 0;
  EXPECT_EQ(VSTLoadingScope::Current(), nullptr);
  {
    const VSTLoadingScope scopeOuter(&outer);
    {
      const VSTLoadingScope scope(&loading);
      EXPECT_EQ(Found(nullptr), &loading);
      const AEffect blank = EffectWith(0);
      EXPECT_EQ(Found(&blank), &loading);
      // Starts non-null, so the null seen afterwards must have been written by the thread.
      void* onOtherThread = &loading;
      std::thread([&] { onOtherThread = Found(nullptr); }).join();
      EXPECT_EQ(onOtherThread, nullptr) << "the scope is the loading thread's";
    }
    EXPECT_EQ(Found(nullptr), &outer);
  }
  EXPECT_EQ(Found(nullptr), nullptr);
}

TEST(VSTHostTableTest, UnregisteringWaitsForACallbackInProgress) {
  std::atomic<int> instance{0};
  const VstIntPtr handle = VSTHostRegister(&instance);
  ASSERT_NE(handle, 0);
  const AEffect effect = EffectWith(handle);
  std::atomic<bool> inside{false};
  std::atomic<bool> release{false};
  std::thread plugIn([&] {
    // Taken before the flag is raised, so the closer can't start until the lookup is held.
    const VSTHostLookup call(&effect);
    inside = true;
    while (!release) std::this_thread::yield();
    // The instance is still there while the call is in progress.
    static_cast<std::atomic<int>*>(call.Instance())->fetch_add(1);
  });
  while (!inside) std::this_thread::yield();
  std::atomic<bool> unregistered{false};
  std::thread closer([&] {
    VSTHostUnregister(handle);
    unregistered = true;
  });
  for (int spin = 0; spin < 1000; ++spin) std::this_thread::yield();
  // Not an ASSERT: returning here would destroy two joinable threads and terminate the process.
  // Slow scheduling can't fail it, since the flag is set only after the unregister returns.
  EXPECT_FALSE(unregistered) << "returned while a callback was in progress";
  // Must precede the joins: the closer waits for the lookup, which ends only once this is set.
  release = true;
  closer.join();
  plugIn.join();
  EXPECT_EQ(instance.load(), 1);
  EXPECT_EQ(Found(&effect), nullptr);
}
