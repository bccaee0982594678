// The invariant check of the fuzz entries (the FuzzEntries.h of each suite's Fuzz/ folder): in a fuzzer a
// broken invariant traps, so that libFuzzer keeps the input; a test that replays the kept inputs defines
// TPH_FUZZ_CHECK as a GoogleTest expectation before it includes the entries.
#pragma once

#ifndef TPH_FUZZ_CHECK
#define TPH_FUZZ_CHECK(condition)         \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)
#endif
