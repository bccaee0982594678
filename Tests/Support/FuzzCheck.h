// The check of a fuzzer's invariant: a trap in the fuzzer, which libFuzzer reports with its input. The test
// that replays the kept inputs defines TPH_FUZZ_CHECK as a test expectation before including its entries.
#pragma once

#ifndef TPH_FUZZ_CHECK
#define TPH_FUZZ_CHECK(condition) \
  do {                            \
    if (!(condition)) __builtin_trap(); \
  } while (0)
#endif
