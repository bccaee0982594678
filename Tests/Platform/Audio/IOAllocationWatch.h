// The executable's operator new counts what is allocated on an I/O thread while a cycle runs
// (AudioTest::InIOCycle): the render-thread rule says nothing may be.
#pragma once

#include <cstddef>

namespace tph::test {

size_t IOCycleAllocations();
void ResetIOCycleAllocations();

}  // namespace tph::test
