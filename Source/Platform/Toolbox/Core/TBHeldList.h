// A list that holds its first N items in itself and only the rest on the heap: the layer's short, hot lists
// (an event's parameters, the steps of its dispatch along the chain) cost no allocation in the usual case.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform::toolbox {

template <typename T, size_t N>
class HeldList {
 public:
  size_t size() const { return mCount + mMore.size(); }
  T& operator[](size_t inIndex) { return inIndex < N ? mHeld[inIndex] : mMore[inIndex - N]; }
  const T& operator[](size_t inIndex) const { return inIndex < N ? mHeld[inIndex] : mMore[inIndex - N]; }
  // The item added last (std::bad_alloc when memory is short).
  T& push_back(T inItem) {
    if (mCount < N) return mHeld[mCount++] = std::move(inItem);
    return mMore.emplace_back(std::move(inItem));
  }
  // Removes the item at the index, the later ones moving up in their order.
  void erase(size_t inIndex) {
    const size_t count = size();
    for (size_t i = inIndex; i + 1 < count; ++i) (*this)[i] = std::move((*this)[i + 1]);
    if (!mMore.empty()) {
      mMore.pop_back();
    } else {
      mHeld[--mCount] = T{};
    }
  }

 private:
  std::array<T, N> mHeld{};
  size_t mCount = 0;
  std::vector<T> mMore;  // only once the held ones are all in use
};

}  // namespace platform::toolbox
