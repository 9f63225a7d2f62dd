#include "foundation/crdt/doc_map_view.h"

#include <algorithm>

#include "foundation/crdt/crdt_failure.h"

namespace tavrel::core {

Expected<DocMapView, DocumentError> DocMapView::read(const crdt::Document& doc,
                                                     const crdt::ObjId& map) {
  DocMapView view(doc);
  TAVREL_TRY(view.reset(map));
  return view;
}

Expected<void, DocumentError> DocMapView::reset(const crdt::ObjId& map) {
  if (auto listed = doc_->map_entries(map, entries_); !listed)
    return make_unexpected(document_error_from_crdt(listed.error()));
  return {};
}

std::optional<crdt::ValueRef> DocMapView::find(std::string_view key) const {
  // The entries are in the byte order of their keys, as string_view compares.
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), key,
      [](const crdt::MapEntryRef& entry, std::string_view k) { return entry.key < k; });
  if (it == entries_.end() || it->key != key) return std::nullopt;
  return it->value;
}

}  // namespace tavrel::core
