#include "foundation/records/device_registry.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/edit_document.h"
#include "foundation/records/doc_time.h"
#include "foundation/records/records_try.h"
#include "foundation/text/clean_text.h"
#include "foundation/text/white_space.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::core {

namespace {

// Keys of a device record. Frozen by the stored data.
constexpr std::string_view kKeyKey = "key";
constexpr std::string_view kNameKey = "name";
constexpr std::string_view kPlatformKey = "platform";
constexpr std::string_view kRegisteredAtKey = "registered_at";
constexpr std::string_view kLastSeenAtKey = "last_seen_at";

constexpr std::int64_t kMsPerDay = 86'400'000;

std::int64_t now_ms(const DeviceRegistry& registry) {
  return std::chrono::floor<std::chrono::milliseconds>(registry.clock->now())
      .time_since_epoch()
      .count();
}

// Days since 1970 of a millisecond time (floor).
std::int64_t utc_day(std::int64_t ms) {
  return ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
}

std::string marker_key(const ids::DeviceId& id) {
  return std::string(kRemovedDevicePrefix) + ids::device_id_to_hex(id);
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

Expected<std::optional<UtcTime>, DocumentError> read_time(const crdt::Document& doc,
                                                          const crdt::ObjId& map,
                                                          std::string_view key) {
  RECORDS_TRY_ASSIGN(auto ms, read_doc_timestamp(doc, map, key));
  if (!ms) return std::optional<UtcTime>{};
  return utc_time_from_ms(*ms);
}

Expected<void, DocumentError> edited(Expected<bool, DocumentError> result) {
  if (!result) return make_unexpected(std::move(result).error());
  return {};
}

}  // namespace

std::string clean_device_name(std::string_view name) {
  const std::string words = clean_text(name).value_or(std::string());
  std::string out;
  std::size_t kept = 0;
  std::string_view rest(words);
  while (!rest.empty() && kept < kMaxDeviceNameChars) {
    const auto step = next_utf8(rest);
    const std::size_t length = std::max<std::size_t>(step.length, 1);
    if (!step.valid || !is_control(step.character)) {
      out.append(rest.substr(0, length));
      ++kept;
    }
    rest.remove_prefix(length);
  }
  return out;
}

Expected<void, DocumentError> register_device(const DeviceRegistry& registry,
                                              const ids::DeviceId& id, const ids::DeviceKey& key,
                                              std::string_view name, std::string_view platform) {
  const std::int64_t now = now_ms(registry);
  const std::string root_key = ids::device_id_to_hex(id);
  const std::string key_text = ids::device_key_to_hex(key);
  return edited(edit_document(
      registry.system,
      [&](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        RECORDS_TRY_ASSIGN(auto existing, read_doc_map(doc, crdt::ObjId::root(), root_key));
        crdt::ObjId map;
        if (existing) {
          map = std::move(*existing);
        } else {
          RECORDS_TRY_ASSIGN(map,
                             create_doc_object(tx, crdt::ObjId::root(), std::string_view(root_key),
                                               crdt::ObjType::kMap));
        }
        RECORDS_TRY_ASSIGN(auto stored_name, read_doc_string(doc, map, kNameKey));
        if (!stored_name) {
          const std::string cleaned = clean_device_name(name);
          TAVREL_TRY(write_doc_string(doc, tx, map, kNameKey, std::string_view(cleaned)));
          TAVREL_TRY(write_doc_timestamp(doc, tx, map, kRegisteredAtKey, now));
        }
        TAVREL_TRY(write_doc_string(doc, tx, map, kKeyKey, std::string_view(key_text)));
        TAVREL_TRY(write_doc_string(doc, tx, map, kPlatformKey, platform));
        RECORDS_TRY_ASSIGN(auto last_seen, read_doc_timestamp(doc, map, kLastSeenAtKey));
        if (last_seen && utc_time_from_ms(*last_seen) && utc_day(*last_seen) == utc_day(now)) {
          return {};
        }
        return write_doc_timestamp(doc, tx, map, kLastSeenAtKey, now);
      }));
}

Expected<std::vector<DeviceRecord>, DocumentError> list_device_records(
    const DeviceRegistry& registry) {
  std::vector<DeviceRecord> records;
  {
    DocumentLock lock(registry.system.state->mutex);
    const crdt::Document& doc = registry.system.state->state.document;
    auto keys = doc.keys(crdt::ObjId::root());
    if (!keys) return make_unexpected(document_error_from_crdt(keys.error()));
    for (const std::string& key : *keys) {
      const auto id = ids::parse_device_id(key);
      if (!id) continue;
      RECORDS_TRY_ASSIGN(auto map, read_doc_map(doc, crdt::ObjId::root(), key));
      if (!map) continue;
      RECORDS_TRY_ASSIGN(auto marker,
                         read_doc_timestamp(doc, crdt::ObjId::root(), marker_key(*id)));
      if (marker) continue;
      DeviceRecord record;
      record.id = *id;
      RECORDS_TRY_ASSIGN(auto key_text, read_doc_string(doc, *map, kKeyKey));
      if (key_text) record.key = ids::parse_device_key(*key_text);
      RECORDS_TRY_ASSIGN(auto stored_name, read_doc_string(doc, *map, kNameKey));
      record.name = stored_name.value_or(std::string());
      RECORDS_TRY_ASSIGN(auto platform, read_doc_string(doc, *map, kPlatformKey));
      record.platform = platform.value_or(std::string());
      RECORDS_TRY_ASSIGN(record.registered_at, read_time(doc, *map, kRegisteredAtKey));
      RECORDS_TRY_ASSIGN(record.last_seen_at, read_time(doc, *map, kLastSeenAtKey));
      records.push_back(std::move(record));
    }
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const DeviceRecord& a, const DeviceRecord& b) {
                     if (!a.registered_at || !b.registered_at)
                       return !a.registered_at && b.registered_at;
                     return *a.registered_at < *b.registered_at;
                   });
  return records;
}

std::vector<ids::DeviceId> removed_device_ids(const DeviceRegistry& registry) {
  std::vector<ids::DeviceId> removed;
  DocumentLock lock(registry.system.state->mutex);
  auto keys = registry.system.state->state.document.keys(crdt::ObjId::root());
  if (!keys) return removed;
  for (const std::string& key : *keys) {
    std::string_view rest(key);
    if (!rest.starts_with(kRemovedDevicePrefix)) continue;
    rest.remove_prefix(kRemovedDevicePrefix.size());
    if (auto id = ids::parse_device_id(rest)) removed.push_back(*id);
  }
  return removed;
}

Expected<void, DocumentError> remove_device_record(const DeviceRegistry& registry,
                                                   const ids::DeviceId& id) {
  const std::int64_t now = now_ms(registry);
  const std::string root_key = ids::device_id_to_hex(id);
  const std::string marker = marker_key(id);
  return edited(edit_document(
      registry.system,
      [&](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        RECORDS_TRY_ASSIGN(auto map, read_doc_map(doc, crdt::ObjId::root(), root_key));
        if (map) {
          if (auto removed = tx.remove(crdt::ObjId::root(), root_key); !removed) {
            return make_unexpected(document_error_from_crdt(removed.error()));
          }
        }
        RECORDS_TRY_ASSIGN(auto stamped, read_doc_timestamp(doc, crdt::ObjId::root(), marker));
        if (stamped) return {};
        return write_doc_timestamp(doc, tx, crdt::ObjId::root(), marker, now);
      }));
}

Expected<void, DocumentError> rename_device_record(const DeviceRegistry& registry,
                                                   const ids::DeviceId& id, std::string_view name) {
  const std::string root_key = ids::device_id_to_hex(id);
  const std::string cleaned = clean_device_name(name);
  return edited(edit_document(
      registry.system,
      [&](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        RECORDS_TRY_ASSIGN(auto map, read_doc_map(doc, crdt::ObjId::root(), root_key));
        if (!map) return {};
        return write_doc_string(doc, tx, *map, kNameKey, std::string_view(cleaned));
      }));
}

}  // namespace tavrel::core
