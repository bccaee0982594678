// What a transfer holds for its length and lets go of at the end: a reference-counted driver and a URL.
#pragma once

#include <new>

#include "CoreFoundation/CFBase.h"

namespace samplers {

// A driver made for one transfer (null when it could not be had), released at the end.
template <class Driver>
struct HeldDriver {
  template <class... Args>
  explicit HeldDriver(Args... inArgs) : driver(new (std::nothrow) Driver(inArgs...)) {}
  ~HeldDriver() {
    if (driver != nullptr) driver->Release(nullptr);
  }
  HeldDriver(const HeldDriver&) = delete;
  HeldDriver& operator=(const HeldDriver&) = delete;
  Driver* driver;
};

struct HeldURL {
  HeldURL() = default;
  ~HeldURL() {
    if (url != nullptr) CFRelease(url);
  }
  HeldURL(const HeldURL&) = delete;
  HeldURL& operator=(const HeldURL&) = delete;
  CFURLRef url = nullptr;
};

}  // namespace samplers
