// The floating-point mode of the render thread for the length of a scope: numbers too small to be
// normal are taken as 0 on input and produced as 0 on output (flush-to-zero and denormals-are-zero on
// x86, flush-to-zero on ARM). Recursive filters fed silence decay into such numbers, which cost a
// hundred times the cycles of normal ones on most processors. Every render entry of the engine opens
// one; the outermost scope of a thread sets the mode and brings the mode before it back at its end, and
// the scopes nested in it change nothing and cost a test of a thread-local flag (reading the control
// register is slow on some processors).
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

class CFlushDenormalsScope {
public:
  CFlushDenormalsScope() noexcept : mOutermost(!tInside) {
    if (!mOutermost) return;
    mSaved = Read();
    if ((mSaved & kFlushBits) != kFlushBits) Write(mSaved | kFlushBits);
    tInside = true;
  }
  ~CFlushDenormalsScope() {
    if (!mOutermost) return;
    if ((mSaved & kFlushBits) != kFlushBits) Write(mSaved);
    tInside = false;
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

  static inline thread_local bool tInside = false;  // an outermost scope of the thread is open

  const bool mOutermost;
  std::uint64_t mSaved = 0;
};
