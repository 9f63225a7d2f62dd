// The acts that may not be billed together with an act, through an index
// built once per nomenclature from its incompatible pairs.
//
// Thread rules: any thread; concurrent first callers wait for the one build
// of the nomenclature's index, later calls read it without a lock.
#pragma once

#include <span>

#include "ccam/domain/nomenclature.h"

namespace ccam {

// The acts forming an incompatible pair with `code`, ascending; empty when
// it is in no pair. The view lives as long as the nomenclature.
// REQUIRES: the nomenclature has not been moved from.
std::span<const ActCode> incompatible_acts_of(const Nomenclature& nomenclature,
                                              const ActCode& code);

}  // namespace ccam
