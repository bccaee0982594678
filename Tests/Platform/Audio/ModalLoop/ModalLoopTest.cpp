// With the hardware's run loop set to the main run loop, notifications from other threads reach their
// listeners on the main thread while it runs an app-modal loop of the headless host.
#include <atomic>

#include "AudioTestSupport.h"
#include "CoreFoundation/CFRunLoop.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

struct Modal {
  WindowRef window = nullptr;
  std::thread::id main = std::this_thread::get_id();
  std::atomic<int> heard{0};
  std::atomic<bool> onMain{true};
  std::atomic<bool> timedOut{false};
};

OSStatus RateChanged(AudioDeviceID, UInt32, Boolean isInput, AudioDevicePropertyID, void* inModal) {
  auto& modal = *static_cast<Modal*>(inModal);
  if (std::this_thread::get_id() != modal.main) modal.onMain.store(false);
  modal.heard.fetch_add(1);
  if (isInput) QuitAppModalLoopForWindow(modal.window);  // the second of the two
  return noErr;
}

class ModalLoopTest : public AudioFixture {};

TEST_F(ModalLoopTest, NotificationsArriveOnTheMainThreadInsideAnAppModalLoop) {
  TBTest::UseRealClock();  // the loop waits for the notification thread's news in real time
  UseInProcessDevices();
  auto device = AudioTestDevice::Create({.name = "Duplex", .inputStreams = {2}, .rates = {44100, 48000}});
  Modal modal;
  const Rect bounds{100, 100, 200, 300};
  ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &modal.window), noErr);
  ShowWindow(modal.window);
  for (Boolean side : {Boolean{0}, Boolean{1}}) {
    ASSERT_EQ(AudioDeviceAddPropertyListener(device->ID(), 0, side, 'nsrt', &RateChanged, &modal), noErr);
  }
  CFRunLoopRef loop = CFRunLoopGetMain();
  ASSERT_EQ(AudioHardwareSetProperty('rnlp', sizeof(loop), &loop), noErr);

  // A safety net: the loop ends after five seconds if nothing arrives.
  EventLoopTimerRef timer = nullptr;
  ASSERT_EQ(InstallEventLoopTimer(
                GetMainEventLoop(), 5.0, 0,
                [](EventLoopTimerRef, void* inModal) {
                  auto& m = *static_cast<Modal*>(inModal);
                  m.timedOut.store(true);
                  QuitAppModalLoopForWindow(m.window);
                },
                &modal, &timer),
            noErr);
  std::thread change([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    device->ChangeNominalRate(48000);
  });
  EXPECT_EQ(RunAppModalLoopForWindow(modal.window), noErr);
  change.join();
  RemoveEventLoopTimer(timer);
  EXPECT_FALSE(modal.timedOut.load());
  EXPECT_EQ(modal.heard.load(), 2);
  EXPECT_TRUE(modal.onMain.load());
  for (Boolean side : {Boolean{0}, Boolean{1}}) {
    EXPECT_EQ(AudioDeviceRemovePropertyListener(device->ID(), 0, side, 'nsrt', &RateChanged), noErr);
  }
  DisposeWindow(modal.window);
}

}  // namespace
}  // namespace tph::test
