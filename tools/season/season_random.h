// A small generator of our own (splitmix64) so that a seed gives the same season with every
// compiler and library.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct SeasonRandom {
  uint64_t state = 0;
};

inline uint64_t NextRandom(SeasonRandom& random) {
  random.state += 0x9E3779B97F4A7C15ull;
  uint64_t z = random.state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// 0 .. limit - 1 (limit above 0).
inline int RandomBelow(SeasonRandom& random, int limit) {
  return static_cast<int>(NextRandom(random) % static_cast<uint64_t>(limit));
}

// low .. high, both included.
inline int RandomBetween(SeasonRandom& random, int low, int high) {
  return low + RandomBelow(random, high - low + 1);
}

template <typename T>
void ShuffleInPlace(SeasonRandom& random, std::vector<T>& items) {
  for (size_t i = items.size(); i > 1; --i) {
    size_t j = static_cast<size_t>(RandomBelow(random, static_cast<int>(i)));
    std::swap(items[i - 1], items[j]);
  }
}
