/*
 * Wraps a nomenclature into a shared read-only handle with its act count worked out once, and
 * summarises that handle for display without walking the acts again.
 */
#include "modules/procedure_log/infrastructure/ccam/loaded_reference.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace tavrel::core::procedure_log {

std::shared_ptr<const LoadedReference> make_loaded_reference(ccam::Nomenclature nomenclature,
                                                             bool builtin) {
  std::uint64_t count = 0;
  const ccam::Date& date = nomenclature.version_date();
  for (const ccam::Act& act : nomenclature.acts()) {
    if (act.version_at(date) != nullptr) ++count;
  }
  // The count has to be finished before this move: `date` refers into `nomenclature`, and the loop
  // reads its acts.
  return std::make_shared<const LoadedReference>(
      LoadedReference{std::move(nomenclature), count, builtin});
}

ReferenceInfo reference_label(const LoadedReference& reference) {
  const ccam::Nomenclature& nomenclature = reference.nomenclature;
  ReferenceInfo info;
  info.version = nomenclature.version();
  info.label = info.version ? "CCAM version " + std::to_string(*info.version) : "CCAM";
  info.version_date = nomenclature.version_date();
  info.history_start = nomenclature.history_start();
  // Limiting before the cast keeps an oversized count at the 32-bit maximum instead of wrapping to
  // a small number.
  info.act_count = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(reference.act_count, std::numeric_limits<std::uint32_t>::max()));
  info.builtin = reference.builtin;
  return info;
}

}  // namespace tavrel::core::procedure_log
