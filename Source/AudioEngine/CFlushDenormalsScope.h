// The floating-point mode of the render thread for the length of a scope: numbers too small to be
// normal are taken as 0 on input and produced as 0 on output (flush-to-zero and denormals-are-zero on
// x86, flush-to-zero on ARM). Recursive filters fed silence decay into such numbers, which cost a
// hundred times the cycles of normal ones on most processors. Every render entry of the engine opens
// one; nested scopes find the mode already set and change nothing, so the cost of an inner one is a
// read of the control register. The mode before the outermost scope comes back at its end.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

class CFlushDenormalsScope {
public:
  CFlushDenormalsScope() noexcept : mSaved(Read()) {
    if ((mSaved & kFlushBits) != kFlushBits) Write(mSaved | kFlushBits);
  }
  ~CFlushDenormalsScope() {
    if ((mSaved & kFlushBits) != kFlushBits) Write(mSaved);
  }
  CFlushDenormalsScope(const CFlushDenormalsScope&) = delete;
  CFlushDenormalsScope& operator=(const CFlushDenormalsScope&) = delete;

  // True while the calling thread flushes such numbers to zero (false where the processor has no mode).
  static bool IsFlushing() noexcept { return kFlushBits != 0 && (Read() & kFlushBits) == kFlushBits; }

private:
#if defined(__x86_64__) || defined(__i386__)
  static constexpr std::uint64_t kFlushBits = 0x8040;  // MXCSR: flush to zero (bit 15), denormals are zero (bit 6)
  static std::uint64_t Read() noexcept { return _mm_getcsr(); }
  static void Write(std::uint64_t inValue) noexcept { _mm_setcsr(static_cast<unsigned int>(inValue)); }
#elif defined(__aarch64__)
  static constexpr std::uint64_t kFlushBits = std::uint64_t(1) << 24;  // FPCR: flush to zero
  static std::uint64_t Read() noexcept {
    std::uint64_t value;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(value));
    return value;
  }
  static void Write(std::uint64_t inValue) noexcept { __asm__ __volatile__("msr fpcr, %0" : : "r"(inValue)); }
#else
  static constexpr std::uint64_t kFlushBits = 0;
  static std::uint64_t Read() noexcept { return 0; }
  static void Write(std::uint64_t) noexcept {}
#endif

  const std::uint64_t mSaved;
};
