// The executable's operator new counts what is allocated, and its pthread_mutex_lock the locks taken
// (std::mutex included), on an I/O thread while a cycle runs (AudioTest::InIOCycle): the render-thread
// rule says neither may be.
#pragma once

#include <cstddef>

namespace tph::test {

size_t IOCycleAllocations();
size_t IOCycleLocks();
void ResetIOCycleAllocations();  // and the locks

}  // namespace tph::test
