// Builds a document from arbitrary bytes, as a peer could send it, and runs
// every record reader over it: the procedure, template, catalog, profile and
// favourite-chapter stores and the device registry. The document is
// well-formed, so no reader may fail or crash, whatever the keys and values
// hold.
//
// The input is read as a small program. Each step picks a root key (a few
// record ids, a device id or a key of no record), then a field key (a known
// field, a list item's field, or raw bytes) and a value of any kind of the
// document model: scalars of every type, nested maps, lists and texts, or a
// deletion.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/document.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/document_handle.h"
#include "foundation/records/device_registry.h"
#include "foundation/storage/database.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/storage/storage_key.h"
#include "modules/procedure_log/domain/entry_map_keys.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/favorite_chapter_records.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "modules/procedure_log/infrastructure/records/profile_records.h"
#include "modules/procedure_log/infrastructure/records/template_records.h"

namespace {

using namespace tavrel::core;
using tavrel::core::procedure_log::make_catalog_records;
using tavrel::core::procedure_log::make_favorite_chapter_records;
using tavrel::core::procedure_log::make_procedure_records;
using tavrel::core::procedure_log::make_profile_records;
using tavrel::core::procedure_log::make_template_records;
namespace keys = tavrel::core::procedure_log::entry_keys;

// The fields of the other stores and the texts their enumerations use.
constexpr std::string_view kOtherFields[] = {
    "act_ids",
    "archived",
    "billing_profile",
    "code",
    "color",
    "created_at",
    "key",
    "kind",
    "label",
    "last_seen_at",
    "name",
    "optam_engagement",
    "payment_delay_days",
    "platform",
    "redevance",
    "registered_at",
    "chapter:1",
    "chapter:4294967296",
    "chapter:x",
    "removed.",
};
constexpr std::string_view kTexts[] = {
    "",
    "left",
    "right",
    "bilateral",
    "male",
    "female",
    "surgery_type",
    "codification",
    "tag",
    "pathology",
    "laboratory",
    "blue",
    "2024-02-29",
    "2023-02-30",
    "1900-01-01",
    "9999-12-31",
    " 12 ",
    "ab",
    "surgery_obstetrics optam sector_2",
    "0 2024-01-01:5",
    "ZZZZ001",
    "00000000-0000-0000-0000-000000000001",
    "00000000-0000-0000-0000-000000000001 x",
};
constexpr std::string_view kRootKeys[] = {
    "00000000-0000-0000-0000-000000000001",
    "00000000-0000-4000-8000-000000000002",
    "{00000000-0000-0000-0000-000000000003}",
    "0123456789abcdef0123456789abcdef",
    "removed.0123456789abcdef0123456789abcdef",
    "chapter:7",
    "not a record",
};
constexpr std::string_view kItemKeys[] = {
    "00000000-0000-0000-0000-00000000000a",
    "00000000-0000-0000-0000-00000000000a#2",
    "00000000-0000-0000-0000-00000000000a#0",
    "nonsense",
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return position_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
  std::int64_t number() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | byte();
    return static_cast<std::int64_t>(value);
  }
  std::string bytes() {
    std::size_t length = byte() % 24;
    std::string out;
    while (length-- > 0 && !empty()) out.push_back(static_cast<char>(byte()));
    return out;
  }
  template <class T, std::size_t N>
  std::string_view pick(const T (&items)[N]) {
    return items[byte() % N];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

std::string field_key(Input& in) {
  switch (in.byte() % 6) {
    case 0:
      return std::string(keys::kFixedKeys[in.byte() % keys::kFixedKeys.size()]);
    case 1:
      return std::string(in.pick(kOtherFields));
    case 2: {
      std::string key(keys::kPrefixes[in.byte() % keys::kPrefixes.size()]);
      key += in.pick(kItemKeys);
      if (in.byte() % 2 == 0) {
        constexpr std::string_view kItemFields[] = {
            keys::kSideField,      keys::kActivityField,    keys::kPhaseField,
            keys::kModifiersField, keys::kAssociationField, keys::kDateField,
            keys::kReferenceField, keys::kAmountCentsField, keys::kKindField,
        };
        key += keys::kFieldSeparator;
        key += in.pick(kItemFields);
      }
      return key;
    }
    case 3:
      return std::string(keys::kAttentionDismissedPrefix) + in.bytes();
    case 4:
      return std::string(keys::kDismissedPrefix) + in.bytes();
    default:
      return in.bytes();
  }
}

crdt::ScalarValue scalar(Input& in) {
  switch (in.byte() % 10) {
    case 0:
      return crdt::ScalarValue::null();
    case 1:
      return crdt::ScalarValue::boolean(in.byte() % 2 == 1);
    case 2:
      return crdt::ScalarValue::uint(static_cast<std::uint64_t>(in.number()));
    case 3:
      return crdt::ScalarValue::integer(in.number());
    case 4: {
      const std::int64_t bits = in.number();
      double value = 0;
      static_assert(sizeof(value) == sizeof(bits));
      std::memcpy(&value, &bits, sizeof(value));
      return crdt::ScalarValue::f64(value);
    }
    case 5:
      return crdt::ScalarValue::str(in.pick(kTexts));
    case 6:
      return crdt::ScalarValue::str(in.bytes());
    case 7:
      return crdt::ScalarValue::bytes(in.bytes());
    case 8:
      return crdt::ScalarValue::counter(in.number());
    default:
      return crdt::ScalarValue::timestamp(in.number());
  }
}

// Puts a value of any kind under `key` of `map`; engine refusals (say, a
// key the engine does not accept) are part of the game and ignored.
void put_value(Input& in, crdt::Transaction& tx, const crdt::ObjId& map, const std::string& key) {
  switch (in.byte() % 5) {
    case 0:
      (void)tx.remove(map, key);
      return;
    case 1: {
      auto nested = tx.put_object(map, key, crdt::ObjType::kMap);
      if (nested) (void)tx.put(*nested, field_key(in), scalar(in));
      return;
    }
    case 2: {
      auto list = tx.put_object(map, key, crdt::ObjType::kList);
      if (list) (void)tx.insert(*list, 0, scalar(in));
      return;
    }
    case 3: {
      auto text = tx.put_object(map, key, crdt::ObjType::kText);
      if (text) (void)tx.splice_text(*text, 0, 0, in.bytes());
      return;
    }
    default:
      (void)tx.put(map, key, scalar(in));
      return;
  }
}

crdt::Document build_document(Input& in) {
  crdt::Document doc(crdt::ActorId(16, 0x11));
  auto tx = doc.transaction();
  int steps = 0;
  while (!in.empty() && steps++ < 256) {
    const std::string root(in.pick(kRootKeys));
    if (in.byte() % 8 == 0) {
      put_value(in, tx, crdt::ObjId::root(), root);
      continue;
    }
    std::optional<crdt::ObjId> map;
    if (auto existing = read_doc_map(doc, crdt::ObjId::root(), root); existing && *existing) {
      map = **existing;
    }
    if (!map) {
      auto made = tx.put_object(crdt::ObjId::root(), root, crdt::ObjType::kMap);
      if (!made) continue;
      map = *made;
    }
    put_value(in, tx, *map, field_key(in));
  }
  tx.commit(0);
  return doc;
}

// One store file for the whole run: the readers never write, but a
// document state carries a sealed store.
const SealedStore& shared_store() {
  static const SealedStore store = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "records-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto database = open_database(std::filesystem::path(pattern) / "fuzz.sqlite3");
    if (!database) std::abort();
    std::array<std::uint8_t, 32> master{};
    return SealedStore(*database, derive_storage_key(master));
  }();
  return store;
}

DocumentHandle handle_over(crdt::Document doc) {
  DocumentState state{std::move(doc), std::nullopt,           DocumentGeneration{},
                      "fuzz",         shared_store().clone(), false};
  return DocumentHandle{"fuzz", std::make_shared<GuardedDocument>(std::move(state)),
                        ChangeSender::make_channel(4)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  crdt::Document built = build_document(in);
  auto reloaded = crdt::Document::load(built.save(), crdt::ActorId(16, 0x11));
  if (!reloaded) std::abort();  // our own save must load
  DocumentHandle handle = handle_over(std::move(*reloaded));

  // The document loads, so every read of it must succeed: readers never
  // fail on content, whatever the keys and values hold.
  auto require = [](bool succeeded) {
    if (!succeeded) std::abort();
  };
  require(make_procedure_records(handle)->all().has_value());
  require(make_template_records(handle)->all().has_value());
  require(make_catalog_records(handle)->all().has_value());
  auto profile = make_profile_records(handle);
  require(profile->billing_profile().has_value());
  require(profile->redevance().has_value());
  require(profile->optam_engagement().has_value());
  require(profile->payment_delay_days().has_value());
  (void)make_favorite_chapter_records(handle)->favorite_chapters();
  const DeviceRegistry devices{handle, std::make_shared<SystemClock>()};
  require(list_device_records(devices).has_value());
  (void)removed_device_ids(devices);
  return 0;
}
