// The erase operations as the bridge serves them: the scope comes in as the
// bridge record, the counts go out capped at the largest u32.
#include <cstdint>
#include <limits>

#include "api/erase.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {
namespace {

namespace pl = procedure_log;

// Saturates where a bare cast would wrap: 4,294,967,296 gives 4,294,967,295 and not 0. A reply at
// the cap therefore means "at least this many".
std::uint32_t capped(std::uint64_t count) {
  return count > std::numeric_limits<std::uint32_t>::max()
             ? std::numeric_limits<std::uint32_t>::max()
             : static_cast<std::uint32_t>(count);
}

// Takes the scope as an rvalue because the catalog list is moved out of it; the caller must not
// read that list afterwards. The fields are matched by position.
pl::EraseScope scope_of(EraseScope&& scope) {
  return pl::EraseScope{scope.procedures, scope.templates, std::move(scope.catalogs),
                        scope.billing_profile};
}

// Shared by the preview and the erase itself, so both report in the same form and can be compared
// field by field.
Expected<EraseReport, CoreError> report_of(Expected<pl::EraseReport, CoreError> result) {
  if (!result) return make_unexpected(std::move(result).error());
  EraseReport report;
  report.procedures = capped(result->procedures);
  report.deleted_procedures = capped(result->deleted_procedures);
  report.templates = capped(result->templates);
  for (const pl::CatalogErasure& c : result->catalogs) {
    // Both counts are capped separately, so their sum can exceed a u32.
    report.catalogs.push_back(CatalogErasure{c.kind, capped(c.erased), capped(c.kept)});
  }
  report.unlinked_surgery_types = capped(result->unlinked);
  report.billing_profile = result->billing_profile;
  return report;
}

}  // namespace

Expected<DataInventory, CoreError> data_inventory() {
  auto inventory = erase::data_inventory();
  if (!inventory) return make_unexpected(std::move(inventory).error());
  DataInventory out;
  out.procedures = capped(inventory->procedures);
  out.deleted_procedures = capped(inventory->deleted_procedures);
  out.templates = capped(inventory->templates);
  // The index is the catalog's kind: entry 0 is listed as the kind with value 0, entry 1 as the
  // kind with value 1. The core's array must follow the numbering of CatalogKind. Catalogs with a
  // count of 0 are listed too.
  for (std::size_t k = 0; k < inventory->catalogs.size(); ++k) {
    out.catalogs.push_back(
        CatalogCount{static_cast<pl::CatalogKind>(k), capped(inventory->catalogs[k])});
  }
  out.profile_set = inventory->billing_profile;
  return out;
}

Expected<EraseReport, CoreError> preview_erase(EraseScope&& scope) {
  return report_of(erase::preview_erase(scope_of(std::move(scope))));
}

Expected<EraseReport, CoreError> erase_data(EraseScope&& scope, std::string&& pin,
                                            Bytes&& device_secret) {
  return report_of(
      erase::erase_data(scope_of(std::move(scope)), std::move(pin), std::move(device_secret)));
}

}  // namespace tavrel::core::bridge::serve
