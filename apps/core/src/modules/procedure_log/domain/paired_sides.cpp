#include "modules/procedure_log/domain/paired_sides.h"

#include <unordered_map>

namespace tavrel::core::procedure_log {
namespace {

LimbSide opposite(LimbSide side) {
  return side == LimbSide::left ? LimbSide::right : LimbSide::left;
}

}  // namespace

std::vector<std::optional<LimbSide>> paired_sides(std::span<const std::size_t> groups,
                                                  std::span<const std::optional<LimbSide>> given) {
  std::vector<std::optional<LimbSide>> sides(given.begin(), given.end());
  std::unordered_map<std::size_t, std::vector<std::size_t>> members;
  for (std::size_t i = 0; i < groups.size(); ++i) members[groups[i]].push_back(i);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (given[i]) continue;
    const std::vector<std::size_t>& same = members[groups[i]];
    if (same.size() != 2) continue;
    const std::size_t twin = same[0] == i ? same[1] : same[0];
    if (given[twin]) {
      sides[i] = opposite(*given[twin]);
    } else {
      sides[i] = i < twin ? LimbSide::left : LimbSide::right;
    }
  }
  return sides;
}

}  // namespace tavrel::core::procedure_log
