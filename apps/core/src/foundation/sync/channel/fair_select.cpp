#include "foundation/sync/channel/fair_select.h"

#include <random>

namespace tavrel::core {

std::size_t fair_select_start(std::size_t count) {
  if (count <= 1) return 0;
  // Fairness needs no unpredictability, only spread: a per-thread generator
  // seeded once from the system source.
  thread_local std::minstd_rand generator{std::random_device{}()};
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

}  // namespace tavrel::core
