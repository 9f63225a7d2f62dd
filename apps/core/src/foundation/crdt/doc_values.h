// Typed value access over a CRDT document: how each domain value type is
// stored in a map (a timestamp, a signed integer, a string scalar, a text
// object, a nested map), with writes that create no operation when the
// stored value is already the one written, and reads that take a value of
// an unexpected type as absent. Also the two structural operations that
// rebuilding and promoting documents use (creating a nested object, deep
// copying a value between documents) and the look-up of the operation that
// put a root key's current value.
//
// Every operation takes the document (reads) or the document and its open
// transaction (writes); the caller holds the document's mutex. Writes stay
// in the open transaction, which the caller commits or rolls back. Errors
// are the CRDT kind of DocumentError (an unknown object, a key used on an
// object that is not a map, and the like).
//
// Thread rules: the document's (the caller serialises every call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "crdt/document.h"
#include "crdt/ids.h"
#include "crdt/value.h"
#include "expected/expected.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

// A place in an object: a map key, or a list position.
using DocPlace = std::variant<std::string_view, std::size_t>;

// The scalar under `key`; none when absent or when the key holds an object.
Expected<std::optional<crdt::ScalarValue>, DocumentError> read_doc_scalar(const crdt::Document& doc,
                                                                          const crdt::ObjId& obj,
                                                                          std::string_view key);

// Only a timestamp scalar counts; anything else reads as none.
Expected<std::optional<std::int64_t>, DocumentError> read_doc_timestamp(const crdt::Document& doc,
                                                                        const crdt::ObjId& obj,
                                                                        std::string_view key);
// A signed integer scalar, or an unsigned one of at most 2^63-1; anything
// else reads as none.
Expected<std::optional<std::int64_t>, DocumentError> read_doc_int(const crdt::Document& doc,
                                                                  const crdt::ObjId& obj,
                                                                  std::string_view key);
// Only a string scalar counts.
Expected<std::optional<std::string>, DocumentError> read_doc_string(const crdt::Document& doc,
                                                                    const crdt::ObjId& obj,
                                                                    std::string_view key);
// The id of the nested object under `key` only when it is a map.
Expected<std::optional<crdt::ObjId>, DocumentError> read_doc_map(const crdt::Document& doc,
                                                                 const crdt::ObjId& obj,
                                                                 std::string_view key);
// The whole content of the nested object under `key` only when it is a text.
Expected<std::optional<std::string>, DocumentError> read_doc_text(const crdt::Document& doc,
                                                                  const crdt::ObjId& obj,
                                                                  std::string_view key);

// The same typed reads over a view of the map read once (see
// doc_map_view.h); the text read goes through the view's document.
Expected<std::optional<crdt::ScalarValue>, DocumentError> read_doc_scalar(const DocMapView& map,
                                                                          std::string_view key);
Expected<std::optional<std::int64_t>, DocumentError> read_doc_timestamp(const DocMapView& map,
                                                                        std::string_view key);
Expected<std::optional<std::int64_t>, DocumentError> read_doc_int(const DocMapView& map,
                                                                  std::string_view key);
Expected<std::optional<std::string>, DocumentError> read_doc_string(const DocMapView& map,
                                                                    std::string_view key);
// The string under `key` borrowed from the document (valid as the view is),
// for readers that parse it rather than keep it.
std::optional<std::string_view> read_doc_string_ref(const DocMapView& map, std::string_view key);
Expected<std::optional<crdt::ObjId>, DocumentError> read_doc_map(const DocMapView& map,
                                                                 std::string_view key);
Expected<std::optional<std::string>, DocumentError> read_doc_text(const DocMapView& map,
                                                                  std::string_view key);

// The typed writes. With none: deletes the key when the typed read gives a
// value, otherwise does nothing (a value of another type stays). With a
// value: nothing when the typed read gives that value, otherwise puts it as
// a scalar of the operation's type, replacing whatever the key held.
// `tx` is the open transaction of `doc`.
Expected<void, DocumentError> write_doc_timestamp(const crdt::Document& doc, crdt::Transaction& tx,
                                                  const crdt::ObjId& obj, std::string_view key,
                                                  std::optional<std::int64_t> value);
Expected<void, DocumentError> write_doc_int(const crdt::Document& doc, crdt::Transaction& tx,
                                            const crdt::ObjId& obj, std::string_view key,
                                            std::optional<std::int64_t> value);
Expected<void, DocumentError> write_doc_string(const crdt::Document& doc, crdt::Transaction& tx,
                                               const crdt::ObjId& obj, std::string_view key,
                                               std::optional<std::string_view> value);
// Stores `content` as a text object under `key`: a key that holds no text
// object gets a new empty one first; an equal content changes nothing;
// otherwise the text is updated splice by splice over grapheme clusters, so
// unchanged stretches keep their identity. REQUIRES: `content` is UTF-8.
Expected<void, DocumentError> write_doc_text(const crdt::Document& doc, crdt::Transaction& tx,
                                             const crdt::ObjId& obj, std::string_view key,
                                             std::string_view content);

// A new empty object of `type` under the key, or inserted at the list
// position; gives its id.
Expected<crdt::ObjId, DocumentError> create_doc_object(crdt::Transaction& tx,
                                                       const crdt::ObjId& obj, DocPlace place,
                                                       crdt::ObjType type);

// Deep copy of the value at `place` of `source_obj` in `source` into
// `dest_obj` of the document whose open transaction is `dest_tx`, at the
// same key or list position: lists element by element, texts in one splice,
// maps and tables key by key in key order, scalars as they are. An absent
// value copies nothing. The first failure stops the copy; what was copied
// stays in the open transaction.
Expected<void, DocumentError> copy_doc_value(const crdt::Document& source,
                                             const crdt::ObjId& source_obj,
                                             crdt::Transaction& dest_tx,
                                             const crdt::ObjId& dest_obj, DocPlace place);

// The id (actor and counter) of the operation that put the root map's
// current value under `key`; for a nested object the operation that created
// it. None when the key is absent.
Expected<std::optional<crdt::OpId>, DocumentError> read_root_value(const crdt::Document& doc,
                                                                   std::string_view key);

}  // namespace tavrel::core
