// Small typed field helpers of the record maps, over the typed value
// operations: flags (integer 1, or an absent key), integers kept only in a
// range, texts turned into a value by a parser; each read over the document
// and over a view of the map read once. Same rules as those: reads never
// fail on content; the caller holds the document's mutex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "crdt/document.h"
#include "expected/expected.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

namespace record_fields_detail {

inline Expected<bool, DocumentError> flag_of(
    Expected<std::optional<std::int64_t>, DocumentError> value) {
  if (!value) return make_unexpected(std::move(value).error());
  return value->has_value() && **value != 0;
}

inline Expected<std::optional<std::int64_t>, DocumentError> int_in(
    Expected<std::optional<std::int64_t>, DocumentError> value, std::int64_t low,
    std::int64_t high) {
  if (!value) return make_unexpected(std::move(value).error());
  if (!*value || **value < low || **value > high) return std::optional<std::int64_t>{};
  return value;
}

template <typename Parse>
auto parsed(Expected<std::optional<std::string>, DocumentError> text, Parse& parse)
    -> Expected<decltype(parse(std::string_view{})), DocumentError> {
  using Result = decltype(parse(std::string_view{}));
  if (!text) return make_unexpected(std::move(text).error());
  if (!*text) return Result{};
  return parse(std::string_view(**text));
}

}  // namespace record_fields_detail

// On when the key holds an integer other than 0 (negative included).
inline Expected<bool, DocumentError> read_doc_flag(const crdt::Document& doc,
                                                   const crdt::ObjId& map, std::string_view key) {
  return record_fields_detail::flag_of(read_doc_int(doc, map, key));
}
inline Expected<bool, DocumentError> read_doc_flag(const DocMapView& map, std::string_view key) {
  return record_fields_detail::flag_of(read_doc_int(map, key));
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
  return record_fields_detail::int_in(read_doc_int(doc, map, key), low, high);
}
inline Expected<std::optional<std::int64_t>, DocumentError> read_doc_int_in(const DocMapView& map,
                                                                            std::string_view key,
                                                                            std::int64_t low,
                                                                            std::int64_t high) {
  return record_fields_detail::int_in(read_doc_int(map, key), low, high);
}

// The string under `key` turned into a value by `parse` (which gives an
// optional); none when absent, of another kind, or refused.
template <typename Parse>
auto read_doc_parsed(const crdt::Document& doc, const crdt::ObjId& map, std::string_view key,
                     Parse parse) -> Expected<decltype(parse(std::string_view{})), DocumentError> {
  return record_fields_detail::parsed(read_doc_string(doc, map, key), parse);
}
template <typename Parse>
auto read_doc_parsed(const DocMapView& map, std::string_view key, Parse parse)
    -> Expected<decltype(parse(std::string_view{})), DocumentError> {
  using Result = decltype(parse(std::string_view{}));
  const auto text = read_doc_string_ref(map, key);
  if (!text) return Result{};
  return parse(*text);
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
