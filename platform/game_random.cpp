/*
 * Hands out generator seeds, random or repeatable. seedFor mixes the set seed with a hash of the
 * stream name and adds that stream's own count; seed and reset both clear the counts, so a
 * sequence starts over.
 */
#include "platform/game_random.h"

#include <map>
#include <random>
#include <string>

namespace tf {
namespace {

bool g_seeded = false;
std::uint32_t g_seed = 0;
std::map<std::string, std::uint64_t, std::less<>> g_counts;

std::uint64_t splitmix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// FNV-1a gives the same value in any build; std::hash makes no such promise.
std::uint64_t nameHash(std::string_view s) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

}  // namespace

void GameRandom::seed(std::uint32_t n) {
  g_seeded = true;
  g_seed = n;
  g_counts.clear();
}

bool GameRandom::seeded() { return g_seeded; }

std::uint32_t GameRandom::seedFor(std::string_view stream) {
  if (!g_seeded) return std::random_device{}();
  auto it = g_counts.find(stream);
  if (it == g_counts.end()) it = g_counts.emplace(std::string(stream), 0).first;
  std::uint64_t x = splitmix(splitmix(g_seed) ^ nameHash(stream));
  // The count is added before it goes up: a stream's first call mixes x, its second x + 1, and the
  // high 32 bits are kept.
  return static_cast<std::uint32_t>(splitmix(x + it->second++) >> 32);
}

void GameRandom::reset() {
  g_seeded = false;
  g_seed = 0;
  g_counts.clear();
}

}  // namespace tf
