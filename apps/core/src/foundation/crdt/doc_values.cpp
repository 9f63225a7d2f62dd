#include "foundation/crdt/doc_values.h"

#include <limits>
#include <utility>

#include "crdt/text_update.h"
#include "foundation/crdt/crdt_failure.h"

namespace tavrel::core {

// Binds the value of an Expected expression or returns its error.
#define DOC_VALUES_TRY_REF(name, expr) \
  auto name = (expr);                  \
  if (!name) return make_unexpected(std::move(name).error())

namespace {

template <class T>
Expected<T, DocumentError> lift(Expected<T, crdt::CrdtError>&& result) {
  if (!result) return make_unexpected(document_error_from_crdt(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

Expected<std::optional<crdt::Value>, DocumentError> get_value(const crdt::Document& doc,
                                                              const crdt::ObjId& obj,
                                                              DocPlace place) {
  if (const auto* key = std::get_if<std::string_view>(&place)) return lift(doc.get(obj, *key));
  return lift(doc.get(obj, std::get<std::size_t>(place)));
}

// Puts `scalar` under the key or inserts it at the list position.
Expected<void, DocumentError> place_scalar(crdt::Transaction& tx, const crdt::ObjId& obj,
                                           DocPlace place, const crdt::ScalarValue& scalar) {
  if (const auto* key = std::get_if<std::string_view>(&place))
    return lift(tx.put(obj, *key, scalar));
  return lift(tx.insert(obj, std::get<std::size_t>(place), scalar));
}

// The shared shape of the typed scalar writes: `current` is what the typed
// read gave, `wanted` the new value as a scalar of the operation's type.
template <class T>
Expected<void, DocumentError> write_typed(crdt::Transaction& tx, const crdt::ObjId& obj,
                                          std::string_view key, const std::optional<T>& current,
                                          const std::optional<crdt::ScalarValue>& wanted,
                                          const std::optional<T>& wanted_plain) {
  if (!wanted) {
    if (!current) return {};
    return lift(tx.remove(obj, key));
  }
  if (current && *current == *wanted_plain) return {};
  return lift(tx.put(obj, key, *wanted));
}

}  // namespace

namespace {

// The typed readings of a current value (none: the key has no value). One
// set of rules serves the reads through the document and through a view.
using Ref = std::optional<crdt::ValueRef>;

std::optional<crdt::ScalarValue> scalar_of(const Ref& ref) {
  if (!ref || ref->is_object) return std::nullopt;
  crdt::ScalarValue s = *ref->scalar;
  if (s.kind == crdt::ScalarKind::kCounter)
    s.i = static_cast<std::int64_t>(static_cast<std::uint64_t>(s.i) +
                                    static_cast<std::uint64_t>(ref->increments));
  return s;
}

std::optional<std::int64_t> timestamp_of(const Ref& ref) {
  if (!ref || ref->is_object || ref->scalar->kind != crdt::ScalarKind::kTimestamp)
    return std::nullopt;
  return ref->scalar->i;
}

std::optional<std::int64_t> int_of(const Ref& ref) {
  if (!ref || ref->is_object) return std::nullopt;
  const crdt::ScalarValue& s = *ref->scalar;
  if (s.kind == crdt::ScalarKind::kInt) return s.i;
  if (s.kind == crdt::ScalarKind::kUint &&
      s.u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return static_cast<std::int64_t>(s.u);
  return std::nullopt;
}

std::optional<std::string> string_of(const Ref& ref) {
  if (!ref || ref->is_object || ref->scalar->kind != crdt::ScalarKind::kString) return std::nullopt;
  return ref->scalar->text;
}

std::optional<crdt::ObjId> object_of(const Ref& ref, crdt::ObjType type) {
  if (!ref || !ref->is_object || ref->obj_type != type) return std::nullopt;
  return ref->id();
}

Expected<std::optional<std::string>, DocumentError> text_of(const crdt::Document& doc,
                                                            const Ref& ref) {
  const auto text = object_of(ref, crdt::ObjType::kText);
  if (!text) return std::optional<std::string>();
  auto content = lift(doc.text(*text));
  if (!content) return make_unexpected(std::move(content).error());
  return std::optional<std::string>(std::move(*content));
}

Expected<Ref, DocumentError> get_ref(const crdt::Document& doc, const crdt::ObjId& obj,
                                     std::string_view key) {
  return lift(doc.get_ref(obj, key));
}

}  // namespace

Expected<std::optional<crdt::ScalarValue>, DocumentError> read_doc_scalar(const crdt::Document& doc,
                                                                          const crdt::ObjId& obj,
                                                                          std::string_view key) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, obj, key));
  return scalar_of(*ref);
}

Expected<std::optional<std::int64_t>, DocumentError> read_doc_timestamp(const crdt::Document& doc,
                                                                        const crdt::ObjId& obj,
                                                                        std::string_view key) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, obj, key));
  return timestamp_of(*ref);
}

Expected<std::optional<std::int64_t>, DocumentError> read_doc_int(const crdt::Document& doc,
                                                                  const crdt::ObjId& obj,
                                                                  std::string_view key) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, obj, key));
  return int_of(*ref);
}

Expected<std::optional<std::string>, DocumentError> read_doc_string(const crdt::Document& doc,
                                                                    const crdt::ObjId& obj,
                                                                    std::string_view key) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, obj, key));
  return string_of(*ref);
}

Expected<std::optional<crdt::ObjId>, DocumentError> read_doc_map(const crdt::Document& doc,
                                                                 const crdt::ObjId& obj,
                                                                 std::string_view key) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, obj, key));
  return object_of(*ref, crdt::ObjType::kMap);
}

Expected<std::optional<std::string>, DocumentError> read_doc_text(const crdt::Document& doc,
                                                                  const crdt::ObjId& obj,
                                                                  std::string_view key) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, obj, key));
  return text_of(doc, *ref);
}

Expected<std::optional<crdt::ScalarValue>, DocumentError> read_doc_scalar(const DocMapView& map,
                                                                          std::string_view key) {
  return scalar_of(map.find(key));
}

Expected<std::optional<std::int64_t>, DocumentError> read_doc_timestamp(const DocMapView& map,
                                                                        std::string_view key) {
  return timestamp_of(map.find(key));
}

Expected<std::optional<std::int64_t>, DocumentError> read_doc_int(const DocMapView& map,
                                                                  std::string_view key) {
  return int_of(map.find(key));
}

Expected<std::optional<std::string>, DocumentError> read_doc_string(const DocMapView& map,
                                                                    std::string_view key) {
  return string_of(map.find(key));
}

std::optional<std::string_view> read_doc_string_ref(const DocMapView& map, std::string_view key) {
  const auto ref = map.find(key);
  if (!ref || ref->is_object || ref->scalar->kind != crdt::ScalarKind::kString) return std::nullopt;
  return std::string_view(ref->scalar->text);
}

Expected<std::optional<crdt::ObjId>, DocumentError> read_doc_map(const DocMapView& map,
                                                                 std::string_view key) {
  return object_of(map.find(key), crdt::ObjType::kMap);
}

Expected<std::optional<std::string>, DocumentError> read_doc_text(const DocMapView& map,
                                                                  std::string_view key) {
  return text_of(map.document(), map.find(key));
}

Expected<void, DocumentError> write_doc_timestamp(const crdt::Document& doc, crdt::Transaction& tx,
                                                  const crdt::ObjId& obj, std::string_view key,
                                                  std::optional<std::int64_t> value) {
  auto current = read_doc_timestamp(doc, obj, key);
  if (!current) return make_unexpected(std::move(current).error());
  std::optional<crdt::ScalarValue> wanted;
  if (value) wanted = crdt::ScalarValue::timestamp(*value);
  return write_typed(tx, obj, key, *current, wanted, value);
}

Expected<void, DocumentError> write_doc_int(const crdt::Document& doc, crdt::Transaction& tx,
                                            const crdt::ObjId& obj, std::string_view key,
                                            std::optional<std::int64_t> value) {
  auto current = read_doc_int(doc, obj, key);
  if (!current) return make_unexpected(std::move(current).error());
  std::optional<crdt::ScalarValue> wanted;
  if (value) wanted = crdt::ScalarValue::integer(*value);
  return write_typed(tx, obj, key, *current, wanted, value);
}

Expected<void, DocumentError> write_doc_string(const crdt::Document& doc, crdt::Transaction& tx,
                                               const crdt::ObjId& obj, std::string_view key,
                                               std::optional<std::string_view> value) {
  auto current = read_doc_string(doc, obj, key);
  if (!current) return make_unexpected(std::move(current).error());
  std::optional<crdt::ScalarValue> wanted;
  std::optional<std::string> plain;
  if (value) {
    wanted = crdt::ScalarValue::str(*value);
    plain = std::string(*value);
  }
  return write_typed(tx, obj, key, *current, wanted, plain);
}

Expected<void, DocumentError> write_doc_text(const crdt::Document& doc, crdt::Transaction& tx,
                                             const crdt::ObjId& obj, std::string_view key,
                                             std::string_view content) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, obj, key));
  crdt::ObjId text;
  if (auto existing = object_of(*ref, crdt::ObjType::kText)) {
    text = std::move(*existing);
  } else {
    auto made = lift(tx.put_object(obj, key, crdt::ObjType::kText));
    if (!made) return make_unexpected(std::move(made).error());
    text = std::move(*made);
  }
  // update_text compares the contents itself and splices nothing when they
  // are equal.
  return lift(crdt::update_text(doc, tx, text, content));
}

Expected<crdt::ObjId, DocumentError> create_doc_object(crdt::Transaction& tx,
                                                       const crdt::ObjId& obj, DocPlace place,
                                                       crdt::ObjType type) {
  if (const auto* key = std::get_if<std::string_view>(&place))
    return lift(tx.put_object(obj, *key, type));
  return lift(tx.insert_object(obj, std::get<std::size_t>(place), type));
}

Expected<void, DocumentError> copy_doc_value(const crdt::Document& source,
                                             const crdt::ObjId& source_obj,
                                             crdt::Transaction& dest_tx,
                                             const crdt::ObjId& dest_obj, DocPlace place) {
  auto value = get_value(source, source_obj, place);
  if (!value) return make_unexpected(std::move(value).error());
  if (!*value) return {};
  const crdt::Value& v = **value;
  if (!v.is_object) return place_scalar(dest_tx, dest_obj, place, v.scalar);

  auto made = create_doc_object(dest_tx, dest_obj, place, v.obj_type);
  if (!made) return make_unexpected(std::move(made).error());
  switch (v.obj_type) {
    case crdt::ObjType::kList: {
      auto length = lift(source.length(v.id));
      if (!length) return make_unexpected(std::move(length).error());
      for (std::size_t i = 0; i < *length; ++i)
        TAVREL_TRY(copy_doc_value(source, v.id, dest_tx, *made, DocPlace(i)));
      return {};
    }
    case crdt::ObjType::kText: {
      auto content = lift(source.text(v.id));
      if (!content) return make_unexpected(std::move(content).error());
      if (content->empty()) return {};
      return lift(dest_tx.splice_text(*made, 0, 0, *content));
    }
    case crdt::ObjType::kMap:
    case crdt::ObjType::kTable: {
      auto keys = lift(source.keys(v.id));
      if (!keys) return make_unexpected(std::move(keys).error());
      for (const std::string& key : *keys)
        TAVREL_TRY(copy_doc_value(source, v.id, dest_tx, *made, DocPlace(std::string_view(key))));
      return {};
    }
  }
  return {};
}

Expected<std::optional<crdt::OpId>, DocumentError> read_root_value(const crdt::Document& doc,
                                                                   std::string_view key) {
  DOC_VALUES_TRY_REF(ref, get_ref(doc, crdt::ObjId::root(), key));
  if (!*ref) return std::optional<crdt::OpId>();
  return std::optional<crdt::OpId>((*ref)->id());
}

}  // namespace tavrel::core
