#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// The sides a set of acts coded for both sides is priced with. `groups`
// holds one number per act, equal for acts of the same act; `given` the
// side each act was given. An act with a side keeps it; an act without one
// whose group holds exactly two acts takes the side opposite its twin's, or
// left when it comes first and right when it comes second of two without a
// side; every other act stays without side.
// REQUIRES: both spans have the same length. Cannot fail; any thread.
std::vector<std::optional<LimbSide>> paired_sides(std::span<const std::size_t> groups,
                                                  std::span<const std::optional<LimbSide>> given);

}  // namespace tavrel::core::procedure_log
