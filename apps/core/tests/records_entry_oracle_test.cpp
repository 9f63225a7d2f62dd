// The documents our record stores write load in the reference engine
// (@automerge/automerge) with the same keys, value types and values as our
// engine reads back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "foundation/records/device_registry.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "records_fixture.h"

namespace tavrel::core {
namespace {

using namespace procedure_log;
using testing::at_ms;
using testing::date;
using testing::RecordsDocument;
using testing::uuid;

// Our engine's view, in the script's line form.
void walk(const crdt::Document& doc, const crdt::ObjId& obj, const std::string& path,
          std::string& out) {
  const auto keys = doc.keys(obj);
  ASSERT_TRUE(keys);
  for (const std::string& key : *keys) {
    const crdt::Value value = **doc.get(obj, key);
    const std::string here = path + "/" + key;
    if (value.is_object && value.obj_type == crdt::ObjType::kMap) {
      walk(doc, value.id, here, out);
      continue;
    }
    out += here + "=";
    if (value.is_object) {
      out += "text:" + *doc.text(value.id);
    } else if (value.scalar.kind == crdt::ScalarKind::kString) {
      out += "str:" + value.scalar.text;
    } else if (value.scalar.kind == crdt::ScalarKind::kInt) {
      out += "int:" + std::to_string(value.scalar.i);
    } else if (value.scalar.kind == crdt::ScalarKind::kTimestamp) {
      out += "timestamp:" + std::to_string(value.scalar.i);
    } else {
      out += "other";
    }
    out += "\n";
  }
}

std::string reference_tree(const std::vector<std::uint8_t>& saved) {
  const std::string file = testing::TempDir().path().string() + ".automerge";
  {
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(saved.data()),
                 static_cast<std::streamsize>(saved.size()));
  }
  const std::string command = "node '" + std::string(TAVREL_SOURCE_DIR) +
                              "/apps/core/tests/oracle/records_tree.mjs' '" +
                              std::string(TAVREL_NODE_MODULES) + "' '" + file + "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0);
  }
  std::remove(file.c_str());
  return out;
}

void expect_same_tree(RecordsDocument& doc) {
  std::string ours;
  std::vector<std::uint8_t> saved;
  testing::with_document(doc.handle(), [&](DocumentState& state) {
    walk(state.document, crdt::ObjId::root(), "", ours);
    saved = state.document.save();
  });
  EXPECT_FALSE(ours.empty());
  EXPECT_EQ(reference_tree(saved), ours);
}

TEST(RecordsOracle, EntriesDocumentLoadsWithTheSameValues) {
  RecordsDocument entries("procedure_log.entries");
  auto store = make_procedure_records(entries.handle());
  ProcedureEntry e;
  e.id = uuid(1, 0xe0);
  auto& c = e.content;
  c.surgery_date = date(2024, 2, 29);
  c.last_name = "Lefèvre";
  c.surgery_types = {{uuid(5), LimbSide::left}, {uuid(5), LimbSide::right}};
  c.acts = {EntryAct{uuid(8), 1, 0, {'J', 'A'}, AssociationCode::principal, std::nullopt},
            EntryAct{uuid(8), 4, std::nullopt, {}, AssociationCode::half, LimbSide::left}};
  c.notes = "Première ligne\nseconde 🩺";
  c.over_fee = 12'500;
  c.beneficiary = Beneficiary::ame;
  c.emergency = true;
  c.dismissed_suggestions = {"HBQK002"};
  c.payments = {EntryPayment{uuid(11), date(2024, 3, 1), "chèque", 4500, PaymentKind::other}};
  c.dismissed_attention = {AttentionKey::for_rule(ComplianceRule::writtenEstimate)};
  e.created_at = at_ms(1'700'000'000'123);
  e.updated_at = at_ms(-5);
  ASSERT_TRUE(store->save(e));
  // A second save that drops items and edits the text.
  c.surgery_types.pop_back();
  c.notes = "Première ligne\nseconde";
  ASSERT_TRUE(store->save(e));
  expect_same_tree(entries);
}

TEST(RecordsOracle, CatalogAndSystemDocumentsLoadWithTheSameValues) {
  RecordsDocument catalogs("procedure_log.catalogs");
  CatalogEntry item;
  item.id = uuid(3);
  item.kind = CatalogKind::adverseEventType;
  item.label = "Flux & Logistique";
  item.act_ids = {uuid(4), uuid(4)};
  item.color = TagColor::gray;
  item.archived = true;
  item.created_at = at_ms(99);
  ASSERT_TRUE(make_catalog_records(catalogs.handle())->save(item));
  expect_same_tree(catalogs);

  RecordsDocument system("system");
  class FixedClock final : public Clock {
   public:
    std::chrono::system_clock::time_point now() const override {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'734'000'000'000));
    }
    std::chrono::year_month_day today() const override { return {}; }
  };
  DeviceRegistry registry{system.handle(), std::make_shared<FixedClock>()};
  ids::DeviceId::Bytes id{};
  id.fill(0x5a);
  ASSERT_TRUE(register_device(registry, ids::DeviceId(id), ids::DeviceKey{}, "Poste", "linux"));
  id.fill(0x5b);
  ASSERT_TRUE(remove_device_record(registry, ids::DeviceId(id)));
  expect_same_tree(system);
}

}  // namespace
}  // namespace tavrel::core
