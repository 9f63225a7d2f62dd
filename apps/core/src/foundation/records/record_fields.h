// Small typed field helpers of the record maps, over the typed value
// operations: flags (integer 1, or an absent key), integers kept only in a
// range, texts turned into a value by a parser. Same rules as those: reads
// never fail on content; the caller holds the document's mutex.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "crdt/document.h"
#include "expected/expected.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

// On when the key holds an integer other than 0 (negative included).
inline Expected<bool, DocumentError> read_doc_flag(const crdt::Document& doc,
                                                   const crdt::ObjId& map, std::string_view key) {
  auto value = read_doc_int(doc, map, key);
  if (!value) return make_unexpected(std::move(value).error());
  return value->has_value() && **value != 0;
}

// On: the integer 1; off: removes an integer under the key (a value of
// another kind stays).
inline Expected<void, DocumentError> write_doc_flag(const crdt::Document& doc,
                                                    crdt::Transaction& tx, const crdt::ObjId& map,
                                                    std::string_view key, bool on) {
  return write_doc_int(doc, tx, map, key, on ? std::optional<std::int64_t>(1) : std::nullopt);
}

// The integer under `key` when it lies in [low, high]; none otherwise.
inline Expected<std::optional<std::int64_t>, DocumentError> read_doc_int_in(
    const crdt::Document& doc, const crdt::ObjId& map, std::string_view key, std::int64_t low,
    std::int64_t high) {
  auto value = read_doc_int(doc, map, key);
  if (!value) return make_unexpected(std::move(value).error());
  if (!*value || **value < low || **value > high) return std::optional<std::int64_t>{};
  return *value;
}

// The string under `key` turned into a value by `parse` (which gives an
// optional); none when absent, of another kind, or refused.
template <typename Parse>
auto read_doc_parsed(const crdt::Document& doc, const crdt::ObjId& map, std::string_view key,
                     Parse parse) -> Expected<decltype(parse(std::string_view{})), DocumentError> {
  using Result = decltype(parse(std::string_view{}));
  auto text = read_doc_string(doc, map, key);
  if (!text) return make_unexpected(std::move(text).error());
  if (!*text) return Result{};
  return parse(std::string_view(**text));
}

// Writes the stored name of an optional enumeration value (a string), or
// removes a string under the key.
template <typename Enum>
Expected<void, DocumentError> write_doc_name(const crdt::Document& doc, crdt::Transaction& tx,
                                             const crdt::ObjId& map, std::string_view key,
                                             const std::optional<Enum>& value,
                                             std::string_view (*name)(Enum)) {
  return write_doc_string(doc, tx, map, key,
                          value ? std::optional<std::string_view>(name(*value)) : std::nullopt);
}

}  // namespace tavrel::core
