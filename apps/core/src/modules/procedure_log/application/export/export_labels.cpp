/*
 * Checks a request's label lists against the fixed counts and flattens them in order, so each text
 * lands on its numbered slot; any mismatch returns none instead of shifting later slots.
 */
#include "modules/procedure_log/application/export/export_labels.h"

#include <utility>

namespace tavrel::core::procedure_log {

std::optional<ExportLabelSlots> convert_export_labels(std::vector<std::vector<std::string>> lists) {
  if (lists.size() != kExportLabelCounts.size()) return std::nullopt;
  ExportLabelSlots slots;
  slots.reserve(kExportLabelSlotCount);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (lists[i].size() != kExportLabelCounts[i]) return std::nullopt;
    for (std::string& text : lists[i]) slots.push_back(std::move(text));
  }
  return slots;
}

}  // namespace tavrel::core::procedure_log
