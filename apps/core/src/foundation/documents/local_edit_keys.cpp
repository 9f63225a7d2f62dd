#include "foundation/documents/local_edit_keys.h"

#include "foundation/crdt/doc_values.h"

namespace tavrel::core {

bool op_in_ranges(const crdt::OpId& id, std::span<const OpCounterRange> ranges) {
  for (const OpCounterRange& range : ranges)
    if (id.counter >= range.start && id.counter <= range.end && id.actor == range.actor)
      return true;
  return false;
}

std::vector<std::string> local_edit_keys(std::span<const std::string> keys,
                                         const crdt::Document& doc,
                                         std::span<const OpCounterRange> ranges) {
  std::vector<std::string> out;
  for (const std::string& key : keys) {
    auto put_by = read_root_value(doc, key);
    if (!put_by || !*put_by) continue;
    if (op_in_ranges(**put_by, ranges)) out.push_back(key);
  }
  return out;
}

}  // namespace tavrel::core
