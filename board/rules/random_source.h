#pragma once
// The board's source of uniform random integers; the game seeds it from GameRandom's
// "board" stream per board scene, tests and the replay driver seed it or script it.
#include <cstdint>
#include <random>

namespace tf {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform integer in [0, n); n > 0.
  virtual int below(int n) = 0;
};

class Mt19937Random : public RandomSource {
 public:
  Mt19937Random() : gen_(std::random_device{}()) {}
  explicit Mt19937Random(std::uint32_t seed) : gen_(seed) {}
  int below(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }

 private:
  std::mt19937 gen_;
};

}  // namespace tf
