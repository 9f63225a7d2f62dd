// The nomenclature in use, as the reference holder shares it: immutable once
// built, held by the holder's cache and by every operation that took it, and
// freed when the last of them lets it go.
#pragma once

#include <cstdint>
#include <memory>

#include "ccam/domain/nomenclature.h"
#include "modules/procedure_log/domain/reference_records.h"

namespace tavrel::core::procedure_log {

struct LoadedReference {
  ccam::Nomenclature nomenclature;
  // Acts with a version in force at the nomenclature's version date.
  std::uint64_t act_count = 0;
  // The snapshot shipped inside the core, not an imported archive.
  bool builtin = true;
};

// Builds the handle, counting the acts in force at the version date (a
// version whose end is that date is not in force).
std::shared_ptr<const LoadedReference> make_loaded_reference(ccam::Nomenclature nomenclature,
                                                             bool builtin);

// The summary of `reference`: "CCAM version " and the version number, or
// "CCAM" without one; its dates, act count (saturated at 32 bits) and origin.
ReferenceInfo reference_label(const LoadedReference& reference);

}  // namespace tavrel::core::procedure_log
