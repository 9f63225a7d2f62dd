// The device registry over the `system` document with a settable clock,
// device names, and the maintenance of the erasable documents.
#include <gtest/gtest.h>

#include "foundation/documents/document_generations.h"
#include "foundation/records/device_registry.h"
#include "modules/procedure_log/infrastructure/records/document_maintenance.h"
#include "records_fixture.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::core {
namespace {

using procedure_log::DocumentMaintenance;
using procedure_log::ErasableDocument;
using testing::RecordsDocument;

class SettableClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override { return now_; }
  std::chrono::year_month_day today() const override {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now_));
  }
  void set_ms(std::int64_t ms) {
    now_ = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
  }

 private:
  std::chrono::system_clock::time_point now_{};
};

ids::DeviceId device(std::uint8_t fill) {
  ids::DeviceId::Bytes bytes{};
  bytes.fill(fill);
  return ids::DeviceId(bytes);
}

ids::DeviceKey key(std::uint8_t fill) {
  ids::DeviceKey::Bytes bytes{};
  bytes.fill(fill);
  return ids::DeviceKey(bytes);
}

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kNoon = 20'000 * kDay + kDay / 2;

class RecordsDevices : public ::testing::Test {
 protected:
  RecordsDocument system_{"system"};
  std::shared_ptr<SettableClock> clock_ = std::make_shared<SettableClock>();
  DeviceRegistry registry_{system_.handle(), clock_};

  std::optional<std::int64_t> field_ms(const ids::DeviceId& id, std::string_view field) {
    return testing::with_document(system_.handle(), [&](DocumentState& state) {
      auto map = *read_doc_map(state.document, crdt::ObjId::root(), ids::device_id_to_hex(id));
      return map ? *read_doc_timestamp(state.document, *map, field) : std::nullopt;
    });
  }
};

TEST_F(RecordsDevices, OneWritePerUtcDay) {
  clock_->set_ms(kNoon);
  ASSERT_TRUE(register_device(registry_, device(1), key(2), "  Poste \t bloc  ", "linux"));
  EXPECT_EQ(system_.announcements(), 1);
  auto listed = *list_device_records(registry_);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "Poste bloc");
  EXPECT_EQ(listed[0].key, key(2));
  EXPECT_EQ(listed[0].platform, "linux");
  EXPECT_EQ(listed[0].registered_at, listed[0].last_seen_at);
  const auto chunks = system_.chunks();

  // Later the same UTC day, with another offered name: nothing changes.
  clock_->set_ms(kNoon + kDay / 2 - 1);
  ASSERT_TRUE(register_device(registry_, device(1), key(2), "Other", "linux"));
  EXPECT_EQ(system_.chunks(), chunks);
  EXPECT_EQ(system_.announcements(), 0);

  // The next UTC day changes only last_seen_at.
  clock_->set_ms(kNoon + kDay / 2);
  ASSERT_TRUE(register_device(registry_, device(1), key(2), "Other", "linux"));
  EXPECT_EQ(system_.chunks(), chunks + 1);
  EXPECT_EQ(system_.last_change_ops(), 1u);
  EXPECT_EQ(field_ms(device(1), "last_seen_at"), kNoon + kDay / 2);
  EXPECT_EQ(field_ms(device(1), "registered_at"), kNoon);

  // The clock moved back a day: the earlier time is written.
  clock_->set_ms(kNoon - kDay);
  ASSERT_TRUE(register_device(registry_, device(1), key(2), "Other", "linux"));
  EXPECT_EQ(field_ms(device(1), "last_seen_at"), kNoon - kDay);
  EXPECT_EQ((*list_device_records(registry_))[0].name, "Poste bloc");
}

TEST_F(RecordsDevices, MissingNameIsWrittenWithANewRegistrationTime) {
  system_.plant(testing::plant_map(ids::device_id_to_hex(device(1)),
                                   [](const crdt::Document&, crdt::Transaction& tx,
                                      const crdt::ObjId& map) -> Expected<void, DocumentError> {
                                     (void)tx.put(map, "registered_at",
                                                  crdt::ScalarValue::timestamp(5));
                                     return {};
                                   }));
  clock_->set_ms(kNoon);
  ASSERT_TRUE(register_device(registry_, device(1), key(2), "Tablette", "windows"));
  EXPECT_EQ(field_ms(device(1), "registered_at"), kNoon);
  EXPECT_EQ((*list_device_records(registry_))[0].name, "Tablette");
}

TEST_F(RecordsDevices, RemovalMarkersStayAndHideTheRecord) {
  clock_->set_ms(kNoon);
  ASSERT_TRUE(register_device(registry_, device(1), key(1), "A", "linux"));
  clock_->set_ms(kNoon - 5);
  ASSERT_TRUE(register_device(registry_, device(2), key(2), "B", "linux"));
  clock_->set_ms(kNoon + 10);
  ASSERT_TRUE(remove_device_record(registry_, device(2)));
  ASSERT_TRUE(remove_device_record(registry_, device(3)));  // unknown: marker only
  (void)system_.announcements();
  clock_->set_ms(kNoon + 20);
  ASSERT_TRUE(remove_device_record(registry_, device(3)));
  EXPECT_EQ(system_.announcements(), 0);
  // The removed device comes back (as a merged record would): still hidden.
  ASSERT_TRUE(register_device(registry_, device(2), key(2), "B", "linux"));
  EXPECT_EQ(removed_device_ids(registry_), (std::vector{device(2), device(3)}));
  const auto listed = *list_device_records(registry_);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, device(1));
  auto marker = testing::with_document(system_.handle(), [](DocumentState& state) {
    return *read_doc_timestamp(state.document, crdt::ObjId::root(),
                               "removed." + ids::device_id_to_hex(device(3)));
  });
  EXPECT_EQ(marker, kNoon + 10);
}

TEST_F(RecordsDevices, ListingToleratesForeignKeysAndSortsByRegistration) {
  using S = crdt::ScalarValue;
  const std::string hex_a = ids::device_id_to_hex(device(0xa));
  const std::string hex_b = ids::device_id_to_hex(device(0xb));
  const std::string hex_c = ids::device_id_to_hex(device(0xc));
  system_.plant([&](const crdt::Document&, crdt::Transaction& tx) -> Expected<void, DocumentError> {
    const auto& root = crdt::ObjId::root();
    auto a = *tx.put_object(root, hex_a, crdt::ObjType::kMap);
    (void)tx.put(a, "registered_at", S::timestamp(300));
    (void)tx.put(a, "key", S::str(std::string(63, 'f')));
    auto b = *tx.put_object(root, hex_b, crdt::ObjType::kMap);
    (void)tx.put(b, "name", S::integer(4));
    (void)tx.put(b, "registered_at", S::str("yesterday"));
    auto c = *tx.put_object(root, hex_c, crdt::ObjType::kMap);
    (void)tx.put(c, "registered_at", S::timestamp(100));
    (void)tx.put(c, "key", S::str(std::string(64, 'F')));
    (void)tx.put(root, ids::device_id_to_hex(device(0xd)), S::str("not a map"));
    (void)tx.put(root, "removed." + std::string(31, 'a'), S::timestamp(1));
    (void)tx.put(root, "removed." + std::string(33, 'a'), S::timestamp(1));
    (void)tx.put(root, "removed." + ids::device_id_to_hex(device(0xe)), S::str("any"));
    return {};
  });
  const auto listed = *list_device_records(registry_);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].id, device(0xb));  // no registration time first
  EXPECT_EQ(listed[0].name, "");
  EXPECT_EQ(listed[1].id, device(0xc));
  EXPECT_EQ(listed[1].key, key(0xff));
  EXPECT_EQ(listed[2].id, device(0xa));
  EXPECT_EQ(listed[2].key, std::nullopt);
  EXPECT_EQ(removed_device_ids(registry_), (std::vector{device(0xe)}));
}

TEST_F(RecordsDevices, RenameWritesTheCleanedNameOnlyIntoAnExistingRecord) {
  ASSERT_TRUE(rename_device_record(registry_, device(1), "Nouveau"));
  EXPECT_EQ(system_.announcements(), 0);
  ASSERT_TRUE(register_device(registry_, device(1), key(1), "Ancien", "linux"));
  ASSERT_TRUE(rename_device_record(registry_, device(1), " \t\x01 "));
  EXPECT_EQ((*list_device_records(registry_))[0].name, "");
}

TEST(RecordsDeviceNames, CleanDeviceName) {
  struct Row {
    std::string in;
    std::string out;
  };
  const std::vector<Row> rows = {
      {"  Mac   de  Zoé ", "Mac de Zoé"},
      {"Poste\tbloc\nopératoire", "Poste bloc opératoire"},
      {" \t\x01\x1f\x7f ", ""},
      {"a\x01"
       "b\xc2\x80"
       "c",
       "abc"},  // U+0080 is a control character, not white space
      {"", ""},
      {std::string(61, 'x'), std::string(60, 'x')},
      // 60 characters, not 60 bytes.
      {std::string(59, 'e') + "éé", std::string(59, 'e') + "é"},
  };
  for (const auto& row : rows) EXPECT_EQ(clean_device_name(row.in), row.out) << row.in;
}

TEST(RecordsMaintenance, SettledAndRebuildInOrder) {
  testing::DeviceStore device_store;
  auto channel = ChangeSender::make_channel(16);
  std::array<DocumentHandle, 4> handles = {
      testing::open_handle(device_store, "procedure_log.entries", testing::device_actor(1),
                           channel),
      testing::open_handle(device_store, "procedure_log.templates", testing::device_actor(1),
                           channel),
      testing::open_handle(device_store, "procedure_log.catalogs", testing::device_actor(1),
                           channel),
      testing::open_handle(device_store, "procedure_log.profile", testing::device_actor(1),
                           channel)};
  ASSERT_TRUE(testing::put_root_string(handles[1], "k", "template"));
  ASSERT_TRUE(testing::put_root_string(handles[3], "billing_profile", "x"));
  auto receiver = channel.subscribe();
  DocumentMaintenance maintenance(handles);
  EXPECT_TRUE(maintenance.is_settled({}));
  EXPECT_TRUE(maintenance.is_settled({ErasableDocument::entries, ErasableDocument::catalogs}));
  {
    DocumentLock lock(handles[2].state->mutex);
    handles[2].state->state.staged =
        StagedCopy{crdt::Document(testing::device_actor(1)), first_generation()};
  }
  EXPECT_FALSE(maintenance.is_settled({ErasableDocument::entries, ErasableDocument::catalogs}));
  EXPECT_TRUE(maintenance.is_settled({ErasableDocument::profile}));

  ASSERT_TRUE(maintenance.rebuild({ErasableDocument::templates, ErasableDocument::profile}));
  std::vector<DocumentChange> seen;
  while (auto receipt = receiver.try_receive()) seen.push_back(std::get<DocumentChange>(*receipt));
  EXPECT_EQ(seen, (std::vector<DocumentChange>{{"procedure_log.templates", ChangeKind::kRebuilt},
                                               {"procedure_log.profile", ChangeKind::kRebuilt}}));
  EXPECT_EQ(device_store.chunk_count("procedure_log.templates"), 0u);
  testing::with_document(handles[1], [](DocumentState& state) {
    EXPECT_EQ(state.generation.stamp.number, 1u);
    EXPECT_EQ(**read_doc_string(state.document, crdt::ObjId::root(), "k"), "template");
  });
}

}  // namespace
}  // namespace tavrel::core
