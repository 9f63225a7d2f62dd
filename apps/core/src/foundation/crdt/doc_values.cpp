#include "foundation/crdt/doc_values.h"

#include <limits>
#include <utility>

#include "crdt/text_update.h"
#include "foundation/crdt/crdt_failure.h"

namespace tavrel::core {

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

Expected<std::optional<crdt::ScalarValue>, DocumentError> read_doc_scalar(const crdt::Document& doc,
                                                                          const crdt::ObjId& obj,
                                                                          std::string_view key) {
  auto value = lift(doc.get(obj, key));
  if (!value) return make_unexpected(std::move(value).error());
  if (!*value || (*value)->is_object) return std::optional<crdt::ScalarValue>();
  return std::optional<crdt::ScalarValue>(std::move((*value)->scalar));
}

Expected<std::optional<std::int64_t>, DocumentError> read_doc_timestamp(const crdt::Document& doc,
                                                                        const crdt::ObjId& obj,
                                                                        std::string_view key) {
  auto scalar = read_doc_scalar(doc, obj, key);
  if (!scalar) return make_unexpected(std::move(scalar).error());
  if (!*scalar || (*scalar)->kind != crdt::ScalarKind::kTimestamp)
    return std::optional<std::int64_t>();
  return std::optional<std::int64_t>((*scalar)->i);
}

Expected<std::optional<std::int64_t>, DocumentError> read_doc_int(const crdt::Document& doc,
                                                                  const crdt::ObjId& obj,
                                                                  std::string_view key) {
  auto scalar = read_doc_scalar(doc, obj, key);
  if (!scalar) return make_unexpected(std::move(scalar).error());
  if (!*scalar) return std::optional<std::int64_t>();
  const crdt::ScalarValue& s = **scalar;
  if (s.kind == crdt::ScalarKind::kInt) return std::optional<std::int64_t>(s.i);
  if (s.kind == crdt::ScalarKind::kUint &&
      s.u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return std::optional<std::int64_t>(static_cast<std::int64_t>(s.u));
  return std::optional<std::int64_t>();
}

Expected<std::optional<std::string>, DocumentError> read_doc_string(const crdt::Document& doc,
                                                                    const crdt::ObjId& obj,
                                                                    std::string_view key) {
  auto scalar = read_doc_scalar(doc, obj, key);
  if (!scalar) return make_unexpected(std::move(scalar).error());
  if (!*scalar || (*scalar)->kind != crdt::ScalarKind::kString) return std::optional<std::string>();
  return std::optional<std::string>(std::move((*scalar)->text));
}

Expected<std::optional<crdt::ObjId>, DocumentError> read_doc_map(const crdt::Document& doc,
                                                                 const crdt::ObjId& obj,
                                                                 std::string_view key) {
  auto value = lift(doc.get(obj, key));
  if (!value) return make_unexpected(std::move(value).error());
  if (!*value || !(*value)->is_object || (*value)->obj_type != crdt::ObjType::kMap)
    return std::optional<crdt::ObjId>();
  return std::optional<crdt::ObjId>(std::move((*value)->id));
}

Expected<std::optional<std::string>, DocumentError> read_doc_text(const crdt::Document& doc,
                                                                  const crdt::ObjId& obj,
                                                                  std::string_view key) {
  auto value = lift(doc.get(obj, key));
  if (!value) return make_unexpected(std::move(value).error());
  if (!*value || !(*value)->is_object || (*value)->obj_type != crdt::ObjType::kText)
    return std::optional<std::string>();
  auto content = lift(doc.text((*value)->id));
  if (!content) return make_unexpected(std::move(content).error());
  return std::optional<std::string>(std::move(*content));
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
  auto value = lift(doc.get(obj, key));
  if (!value) return make_unexpected(std::move(value).error());
  crdt::ObjId text;
  if (*value && (*value)->is_object && (*value)->obj_type == crdt::ObjType::kText) {
    text = (*value)->id;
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
  auto value = lift(doc.get(crdt::ObjId::root(), key));
  if (!value) return make_unexpected(std::move(value).error());
  if (!*value) return std::optional<crdt::OpId>();
  return std::optional<crdt::OpId>(std::move((*value)->id));
}

}  // namespace tavrel::core
