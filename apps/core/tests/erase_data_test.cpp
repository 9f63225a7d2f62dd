// The selective erase on a real vault: the inventory's counts, the preview
// that equals the erase, the values kept because something kept uses them,
// the unlinking of erased acts, the PIN that every erase needs (a wrong one
// costs an attempt and changes nothing), the slices of 1000, and the
// refusal while a chosen document takes in another device's generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/erase.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_mutex.h"
#include "foundation/documents/document_registry.h"
#include "modules/procedure_log/application/erase/erase_service.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "vault_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using core::testing::bytes_of;
using core::testing::kOtherPin;
using core::testing::kPin;
using core::testing::text;

crypto::Uuid id(std::uint16_t n, std::uint8_t high = 0x42) {
  crypto::Uuid::Bytes bytes{};
  bytes[0] = high;
  bytes[6] = 0x70;
  bytes[8] = 0x80;
  bytes[14] = static_cast<std::uint8_t>(n >> 8);
  bytes[15] = static_cast<std::uint8_t>(n);
  return crypto::Uuid(bytes);
}

CatalogEntry item(std::uint16_t n, CatalogKind kind, std::string label,
                  std::optional<std::string> code = std::nullopt) {
  CatalogEntry entry;
  entry.id = id(n, 0x10);
  entry.kind = kind;
  entry.label = std::move(label);
  entry.code = std::move(code);
  return entry;
}

ProcedureEntry procedure(std::uint16_t n, std::string name) {
  ProcedureEntry e;
  e.id = id(n);
  e.content.surgery_date = std::chrono::year{2025} / 1 / 1;
  e.content.last_name = std::move(name);
  return e;
}

// Everything the erase can touch, for before/after comparisons.
struct Tables {
  std::vector<ProcedureEntry> procedures;
  std::vector<TemplateEntry> templates;
  std::vector<CatalogEntry> catalog;
  std::uint16_t delay = 0;
  friend bool operator==(const Tables&, const Tables&) = default;
};

Tables tables(const ProcedureLogStores& s) {
  return {**s.procedures->all(), *s.templates->all(), **s.catalogs->all(),
          *s.profile->payment_delay_days()};
}

class EraseDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = core::testing::fresh_vault();
    ASSERT_TRUE(created);
    secret_ = bytes_of(created->device_secret);
    session_ = core::testing::installed_session();
    ASSERT_TRUE(session_);
  }
  const ProcedureLogStores& stores() const { return session_->services->stores; }

  // Tags 1 (used by a procedure), 2 (by the template only), 3 (unused);
  // acts 4 (used) and 5 (unused); surgery type 6 links 4 and 5 and is used,
  // 7 links 5 and is not; a deleted procedure uses tag 8.
  void fill() {
    std::vector<CatalogEntry> items = {item(1, CatalogKind::tag, "Urgent"),
                                       item(2, CatalogKind::tag, "Modèle"),
                                       item(3, CatalogKind::tag, "Libre"),
                                       item(4, CatalogKind::codification, "", "QZFA001"),
                                       item(5, CatalogKind::codification, "", "LHFA009"),
                                       item(6, CatalogKind::surgeryType, "Arthroscopie"),
                                       item(7, CatalogKind::surgeryType, "Suture"),
                                       item(8, CatalogKind::tag, "Ancien")};
    items[4].act_ids = {};
    items[5].act_ids = {id(4, 0x10), id(5, 0x10)};
    items[6].act_ids = {id(5, 0x10)};
    ASSERT_TRUE(stores().catalogs->save_all(items));
    ProcedureEntry live = procedure(1, "Dupont");
    live.content.tags = {id(1, 0x10)};
    live.content.surgery_types = {{id(6, 0x10), std::nullopt}};
    live.content.acts = {EntryAct{id(4, 0x10), {}, {}, {}, {}, {}}};
    ProcedureEntry deleted = procedure(2, "Martin");
    deleted.content.tags = {id(8, 0x10)};
    deleted.deleted_at = UtcTime(std::chrono::sys_days{std::chrono::year{2025} / 2 / 1});
    ASSERT_TRUE(stores().procedures->save_all({live, deleted}));
    TemplateEntry model;
    model.id = id(30);
    model.name = "Modèle";
    model.tags = {id(2, 0x10)};
    ASSERT_TRUE(stores().templates->save_all({model}));
  }

  Bytes secret_;
  std::shared_ptr<Session> session_;
};

TEST_F(EraseDataTest, InventoryPreviewAndErase) {
  fill();
  const auto inventory = erase::data_inventory();
  ASSERT_TRUE(inventory) << core::testing::failure_of(inventory);
  DataInventory want_inventory{2, 1, 1, {0, 2, 0, 2, 4, 6}, false};
  EXPECT_EQ(*inventory, want_inventory);

  const EraseScope scope{
      false, false, {CatalogKind::tag, CatalogKind::codification, CatalogKind::tag}, true};
  const auto preview = erase::preview_erase(scope);
  ASSERT_TRUE(preview) << core::testing::failure_of(preview);
  const EraseReport want{0, 0,    0, {{CatalogKind::codification, 1, 1}, {CatalogKind::tag, 1, 3}},
                         2, false};
  EXPECT_EQ(*preview, want);

  const Tables before = tables(stores());
  const auto wrong = erase::erase_data(scope, text(kOtherPin), Bytes(secret_));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().code, CoreErrorCode::wrongPin);
  EXPECT_EQ(wrong.error().attempts_left, 4u);
  EXPECT_EQ(tables(stores()), before);

  const auto erased = erase::erase_data(scope, text(kPin), Bytes(secret_));
  ASSERT_TRUE(erased) << core::testing::failure_of(erased);
  EXPECT_EQ(*erased, want);
  const Tables after = tables(stores());
  std::vector<std::string> labels;
  for (const CatalogEntry& e : after.catalog) {
    if (e.kind == CatalogKind::tag || e.kind == CatalogKind::codification) {
      labels.push_back(e.code.value_or(e.label));
    }
    if (e.id == id(6, 0x10)) {
      EXPECT_EQ(e.act_ids, std::vector<crypto::Uuid>{id(4, 0x10)});
    }
    if (e.id == id(7, 0x10)) {
      EXPECT_TRUE(e.act_ids.empty());
    }
  }
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"Ancien", "Modèle", "QZFA001", "Urgent"}));
  EXPECT_EQ(after.procedures, before.procedures);
  EXPECT_EQ(after.templates, before.templates);
  // The wrong attempt was cleared by the right one.
  const auto again = erase::erase_data(EraseScope{}, text(kOtherPin), Bytes(secret_));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().attempts_left, 4u);
}

TEST_F(EraseDataTest, EverythingChosenErasesEveryValue) {
  fill();
  const EraseScope all{true,
                       true,
                       {CatalogKind::pathology, CatalogKind::surgeryType, CatalogKind::laboratory,
                        CatalogKind::codification, CatalogKind::tag, CatalogKind::adverseEventType},
                       true};
  const auto erased = erase::erase_data(all, text(kPin), Bytes(secret_));
  ASSERT_TRUE(erased) << core::testing::failure_of(erased);
  EXPECT_EQ(erased->procedures, 2u);
  EXPECT_EQ(erased->deleted_procedures, 1u);
  EXPECT_EQ(erased->templates, 1u);
  EXPECT_EQ(erased->unlinked, 0u);
  EXPECT_FALSE(erased->billing_profile);
  for (const CatalogErasure& c : erased->catalogs) EXPECT_EQ(c.kept, 0u);
  EXPECT_EQ(tables(stores()), (Tables{{}, {}, {}, 15}));
}

TEST_F(EraseDataTest, AnEmptyScopeStillNeedsThePin) {
  const auto wrong = erase::erase_data(EraseScope{}, text(kOtherPin), Bytes(secret_));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().code, CoreErrorCode::wrongPin);
  const auto format = erase::erase_data(EraseScope{}, "12345", Bytes(secret_));
  ASSERT_FALSE(format);
  EXPECT_EQ(format.error().code, CoreErrorCode::invalidPinFormat);
  const auto secret = erase::erase_data(EraseScope{}, text(kPin), Bytes(31, 0));
  ASSERT_FALSE(secret);
  EXPECT_EQ(secret.error().code, CoreErrorCode::deviceSecretInvalid);
  const auto right = erase::erase_data(EraseScope{}, text(kPin), Bytes(secret_));
  ASSERT_TRUE(right) << core::testing::failure_of(right);
  EXPECT_EQ(*right, EraseReport{});
}

TEST_F(EraseDataTest, AProfileIsDefinedByAnyOfItsSettings) {
  const EraseScope profile{false, false, {}, true};
  ASSERT_TRUE(stores().profile->set_payment_delay_days(15));
  EXPECT_FALSE(erase::preview_erase(profile)->billing_profile);
  ASSERT_TRUE(stores().profile->set_payment_delay_days(16));
  EXPECT_TRUE(erase::preview_erase(profile)->billing_profile);
  const auto erased = erase::erase_data(profile, text(kPin), Bytes(secret_));
  ASSERT_TRUE(erased);
  EXPECT_TRUE(erased->billing_profile);
  EXPECT_EQ(*stores().profile->payment_delay_days(), 15);
}

// Counts the removals of the real store it wraps.
class CountedRemovals final : public ProcedureRecords {
 public:
  explicit CountedRemovals(std::shared_ptr<ProcedureRecords> real) : real_(std::move(real)) {}
  StoreResult<List> all() override { return real_->all(); }
  StoreResult<std::optional<ProcedureEntry>> get(const crypto::Uuid& i) override {
    return real_->get(i);
  }
  StoreResult<void> save(const ProcedureEntry& e) override { return real_->save(e); }
  StoreResult<void> save_all(const std::vector<ProcedureEntry>& e) override {
    return real_->save_all(e);
  }
  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    sizes.push_back(ids.size());
    return real_->delete_all(ids);
  }
  StoreResult<std::vector<ProcedureEntry>> update(const std::vector<crypto::Uuid>& ids,
                                                  const EntryChange& change) override {
    return real_->update(ids, change);
  }
  std::vector<std::size_t> sizes;

 private:
  std::shared_ptr<ProcedureRecords> real_;
};

TEST_F(EraseDataTest, ProceduresGoInSlicesOfAThousand) {
  std::vector<ProcedureEntry> many;
  for (std::uint16_t i = 0; i < 2500; ++i) many.push_back(procedure(i, "P" + std::to_string(i)));
  ASSERT_TRUE(stores().procedures->save_all(many));
  EraseService service = erase_service(*session_->services);
  auto counted = std::make_shared<CountedRemovals>(service.procedures);
  service.procedures = counted;
  const auto erased = service.erase(EraseScope{true, false, {}, false});
  ASSERT_TRUE(erased);
  EXPECT_EQ(erased->procedures, 2500u);
  EXPECT_EQ(counted->sizes, (std::vector<std::size_t>{1000, 1000, 500}));
  EXPECT_TRUE((*stores().procedures->all())->empty());
}

TEST_F(EraseDataTest, AGenerationStillArrivingRefusesTheErase) {
  fill();
  const DocumentHandle entries = require_document(*session_->documents, "procedure_log.entries");
  {
    DocumentLock lock(entries.state->mutex);
    entries.state->state.staged =
        StagedCopy{crdt::Document(entries.state->state.document.actor()), first_generation()};
  }
  const Tables before = tables(stores());
  const auto refused =
      erase::erase_data(EraseScope{true, false, {}, false}, text(kPin), Bytes(secret_));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, CoreErrorCode::erasedElsewhere);
  EXPECT_EQ(tables(stores()), before);
  // Another document can still be erased.
  EXPECT_TRUE(erase::erase_data(EraseScope{false, true, {}, false}, text(kPin), Bytes(secret_)));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
