#include <gtest/gtest.h>

#include <vector>

#include "System/VectorUnits.h"

namespace {

using platform::vector::VectorUnit;

// A vector's first lanes moved alone, for every count below its lanes: loaded from a block of exactly that
// many words (the lanes after them 0), stored leaving the words after them as they were.
template <class V>
void FirstLanesAlone() {
  constexpr size_t kLanes = sizeof(V) / 4;
  for (size_t count = 0; count < kLanes; ++count) {
    std::vector<UInt32> block(count);
    for (size_t j = 0; j < count; ++j) block[j] = 0x01020304u * UInt32(j + 1);
    V v;
    for (size_t j = 0; j < kLanes; ++j) v[j] = 0xDEADBEEFu;
    platform::vector::LoadFirstLanes(v, block.data(), count);
    for (size_t j = 0; j < kLanes; ++j) EXPECT_EQ(v[j], j < count ? block[j] : 0u) << kLanes << " lanes, " << count;
    std::vector<UInt32> into(kLanes + 1, 0x5A5A5A5Au);
    for (size_t j = 0; j < kLanes; ++j) v[j] = UInt32(j + 7);
    platform::vector::StoreFirstLanes(into.data(), v, count);
    for (size_t j = 0; j <= kLanes; ++j)
      EXPECT_EQ(into[j], j < count ? UInt32(j + 7) : 0x5A5A5A5Au) << kLanes << " lanes, " << count;
  }
}

}  // namespace

TEST(VectorUnits, FirstLanesAloneOnEveryUnit) {
  typedef UInt32 Two __attribute__((vector_size(8)));
  typedef UInt32 Four __attribute__((vector_size(16)));
  typedef UInt32 Eight __attribute__((vector_size(32)));
  typedef UInt32 Sixteen __attribute__((vector_size(64)));
  FirstLanesAlone<Two>();
  FirstLanesAlone<Four>();
  if (platform::vector::DetectedVectorUnit() >= VectorUnit::AVX2) FirstLanesAlone<Eight>();
  if (platform::vector::DetectedVectorUnit() >= VectorUnit::AVX512) FirstLanesAlone<Sixteen>();
}
