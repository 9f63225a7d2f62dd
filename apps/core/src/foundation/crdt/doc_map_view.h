// The current values of one map of a CRDT document, read in a single pass
// and looked up by key afterwards: what a reader of a record map with many
// keys uses instead of one look-up through the document per key. The typed
// reads over a view (doc_values.h) follow the same rules as those over the
// document.
//
// A view borrows from the document: it is valid until the document next
// changes (an edit, a rollback, a load, a merge) or is destroyed, and it is
// used under the same mutex as the document.
//
// Thread rules: the document's (the caller serialises every call).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "crdt/document.h"
#include "crdt/ids.h"
#include "crdt/value.h"
#include "expected/expected.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

class DocMapView {
 public:
  // The keys of map `map` of `doc` that have a value, with their current
  // values. Errors: the CRDT kind of DocumentError (an unknown object, an
  // object that is not a map).
  static Expected<DocMapView, DocumentError> read(const crdt::Document& doc,
                                                  const crdt::ObjId& map);
  // An empty view over `doc`, for reset().
  explicit DocMapView(const crdt::Document& doc) : doc_(&doc) {}
  // Reads map `map` of the same document into this view, reusing its
  // storage (for readers that visit many maps in turn). Errors: as read();
  // the view is then empty.
  Expected<void, DocumentError> reset(const crdt::ObjId& map);

  const crdt::Document& document() const { return *doc_; }
  // Every key with its value, in key order (bytewise).
  std::span<const crdt::MapEntryRef> entries() const { return entries_; }
  // The value under `key`; none when the key has none.
  std::optional<crdt::ValueRef> find(std::string_view key) const;

 private:
  const crdt::Document* doc_;
  std::vector<crdt::MapEntryRef> entries_;
};

}  // namespace tavrel::core
