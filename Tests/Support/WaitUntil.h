// Waiting on another thread's progress in a test: polls the condition until it holds or the time is up.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tph::test {

// Whether the condition came to hold within the limit, asked every step.
inline bool WaitUntil(const std::function<bool()>& inDone,
                      std::chrono::milliseconds inLimit = std::chrono::seconds(20),
                      std::chrono::milliseconds inStep = std::chrono::milliseconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + inLimit;
  while (!inDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(inStep);
  }
  return true;
}

}  // namespace tph::test
