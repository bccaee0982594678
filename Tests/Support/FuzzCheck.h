// The invariant check of the fuzzers' entries: a trap under libFuzzer, so that a broken invariant is a
// crash with its input kept. A test that replays the kept inputs defines its own report (a failed
// expectation) before including an entry.
#pragma once

#ifndef TPH_FUZZ_CHECK
#define TPH_FUZZ_CHECK(condition)       \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)
#endif
