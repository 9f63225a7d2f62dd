/*
 * Checks how a catalog value is cleaned, validated, identified, coloured and stored. The first
 * three tests call plain functions on values held in memory; the others go through a Device, which
 * opens documents over a store file of its own and assembles the services on them. As these tests
 * pin it, an ensure validates its input, then returns the stored item with the same matching key,
 * restoring it if archived, and adds one only when none matches. Ids derive from the value alone,
 * so devices agree on them without exchanging anything.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/document_registry.h"
#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/catalog_value.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using core::testing::device_actor;
using core::testing::DeviceStore;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

TEST(SessionCatalogValues, ValidationCleansAndChecksInOrder) {
  using Result = std::variant<CatalogValue, ValidationError>;
  // The expected side holds either the cleaned value or the error, so one comparison in the loop
  // covers both outcomes.
  struct Case {
    const char* name;
    CatalogKind kind;
    std::string label;
    std::optional<std::string> code;
    Result expected;
  };
  const auto value = [](CatalogKind kind, std::string label, std::optional<std::string> code) {
    return Result(CatalogValue{kind, std::move(label), std::move(code)});
  };
  const auto error = [](ValidationError e) { return Result(e); };
  // The code limit applies after upper-casing: 13 sharp s become 26 letters and fail the limit of
  // 24, while 24 accented letters stay 24 characters. An overlong label is reported even when the
  // code is missing too, which fixes the order of the checks. In the invalid-bytes case the
  // literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  const Case cases[] = {
      {"label cleaned, case kept", CatalogKind::pathology, " \u00a0Appendicite \t aigu\u00eb\n",
       std::nullopt, value(CatalogKind::pathology, "Appendicite aigu\u00eb", std::nullopt)},
      {"code dropped on other kinds", CatalogKind::tag, "Urgence", "ABCD123",
       value(CatalogKind::tag, "Urgence", std::nullopt)},
      {"code collapsed and upper-cased in full", CatalogKind::codification, "",
       "  stra\u00dfe \u2003 ab1 ", value(CatalogKind::codification, "", "STRASSE AB1")},
      {"200 characters fit", CatalogKind::pathology, repeat("\u00e9", 200), std::nullopt,
       value(CatalogKind::pathology, repeat("\u00e9", 200), std::nullopt)},
      {"201 characters", CatalogKind::adverseEventType, repeat("\u00e9", 201), std::nullopt,
       error(ValidationError::kLabelTooLong)},
      {"1000 for codification", CatalogKind::codification, repeat("x", 1000), "A",
       value(CatalogKind::codification, repeat("x", 1000), "A")},
      {"1001 for codification, before the code", CatalogKind::codification, repeat("x", 1001),
       std::nullopt, error(ValidationError::kLabelTooLong)},
      {"empty label", CatalogKind::laboratory, " \t ", std::nullopt,
       error(ValidationError::kLabelRequired)},
      {"absent code", CatalogKind::codification, "Acte", std::nullopt,
       error(ValidationError::kActCodeRequired)},
      {"blank code", CatalogKind::codification, "Acte", " \u3000 ",
       error(ValidationError::kActCodeRequired)},
      {"24 characters fit", CatalogKind::codification, "", repeat("\u00e9", 24),
       value(CatalogKind::codification, "", repeat("\u00c9", 24))},
      {"invalid bytes kept, one character each", CatalogKind::codification, "",
       "a\xff\xed\xa0\x80"
       "b",
       value(CatalogKind::codification, "",
             "A\xff\xed\xa0\x80"
             "B")},
      {"too long after upper-casing", CatalogKind::codification, "", repeat("\u00df", 13),
       error(ValidationError::kActCodeTooLong)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto validated = validate_catalog_entry(c.kind, c.label, c.code);
    EXPECT_EQ(validated ? Result(*validated) : Result(validated.error()), c.expected);
  }
}

// An id depends on the kind and on a matching key that ignores case and accents. For act codes the
// key is the code, so the label has no influence.
TEST(SessionCatalogValues, IdsFollowKindAndMatchingKey) {
  const auto id = [](CatalogKind kind, std::string label, std::optional<std::string> code) {
    return derive_catalog_item_id(CatalogValue{kind, std::move(label), std::move(code)});
  };
  // Frozen: every device must derive this same id.
  EXPECT_EQ(id(CatalogKind::pathology, "appendicite", std::nullopt).to_string(),
            "6cd9508c-2d9d-8213-8d92-9f61368b2b11");
  const crypto::Uuid appendicite = id(CatalogKind::pathology, "Appendicite", std::nullopt);
  // The high half of byte 6 is the UUID version, and the top two bits of byte 8 are the variant,
  // binary 10. In the frozen id above these are the 8 of "8213" and the byte 8d, where 0x8d >> 6
  // is 2.
  EXPECT_EQ(appendicite.bytes()[6] >> 4, 8);
  EXPECT_EQ(appendicite.bytes()[8] >> 6, 2);
  EXPECT_EQ(id(CatalogKind::pathology, "APPENDICIT\u00c9", std::nullopt), appendicite);
  EXPECT_NE(id(CatalogKind::surgeryType, "Appendicite", std::nullopt), appendicite);
  // Act codes match on the code alone.
  EXPECT_EQ(id(CatalogKind::codification, "Un", "HHFA016"),
            id(CatalogKind::codification, "Deux", "HHFA016"));
  EXPECT_NE(id(CatalogKind::codification, "Un", "HHFA016"),
            id(CatalogKind::codification, "Un", "HHFA017"));
}

// Ties go to the colour that comes first in the palette order, which starts blue, teal, green,
// amber.
TEST(SessionCatalogValues, NextTagColorIsTheLeastUsedOfTheActiveTags) {
  const auto tag = [](TagColor color, bool archived = false) {
    CatalogEntry entry;
    entry.kind = CatalogKind::tag;
    entry.color = color;
    entry.archived = archived;
    return entry;
  };
  // A tag without a colour adds to no count, so blue stays the first choice.
  CatalogEntry uncoloured;
  uncoloured.kind = CatalogKind::tag;
  // It carries a tag colour under another kind; if it were counted, teal would no longer be free
  // in the archived case below.
  CatalogEntry not_a_tag = tag(TagColor::teal);
  not_a_tag.kind = CatalogKind::pathology;
  struct Case {
    const char* name;
    std::vector<CatalogEntry> entries;
    TagColor expected;
  };
  // In the last case blue, teal and green are used twice and the other six colours once, so amber
  // wins as the first of those six. In the archived case blue is used once and teal not at all,
  // since neither the archived tag nor the pathology counts.
  const Case cases[] = {
      {"none", {}, TagColor::blue},
      {"only ignored items", {uncoloured, not_a_tag, tag(TagColor::blue, true)}, TagColor::blue},
      {"first unused in order", {tag(TagColor::blue), tag(TagColor::green)}, TagColor::teal},
      {"archived tags do not count",
       {tag(TagColor::blue), tag(TagColor::teal, true), not_a_tag},
       TagColor::teal},
      {"fewest wins when all are used",
       {tag(TagColor::blue), tag(TagColor::blue), tag(TagColor::teal), tag(TagColor::teal),
        tag(TagColor::green), tag(TagColor::amber), tag(TagColor::orange), tag(TagColor::red),
        tag(TagColor::pink), tag(TagColor::purple), tag(TagColor::gray), tag(TagColor::green)},
       TagColor::amber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pick_next_tag_color(c.entries), c.expected);
  }
}

// One device's procedure-log services over the documents of its own file.
class Device {
 public:
  Device() {
    auto registry = open_document_registry(kSessionDocuments, store_.store(), device_actor(5));
    EXPECT_TRUE(registry);
    // The registry moves into shared ownership before the services are assembled, so they are
    // built on the object that the device keeps.
    registry_ = std::make_shared<const DocumentRegistry>(std::move(*registry));
    services_ =
        assemble_procedure_log_services(open_procedure_log_documents(*registry_), store_.store(),
                                        std::make_shared<const testing::FixedClock>());
  }
  const ProcedureLogServices& services() const { return *services_; }
  DeviceStore& file() { return store_; }

  // Returns a copy, so a list taken earlier can be compared with a later one after further writes.
  // A failed read is recorded as a test failure and gives an empty list.
  std::vector<CatalogEntry> items() const {
    auto all = services_->stores.catalogs->all();
    EXPECT_TRUE(all);
    return all ? **all : std::vector<CatalogEntry>{};
  }

 private:
  // Members are destroyed in reverse order, so the services and the registry go before the store
  // they were built on.
  DeviceStore store_;
  std::shared_ptr<const DocumentRegistry> registry_;
  std::optional<ProcedureLogServices> services_;
};

// A set makes the comparison independent of the order of the items, but it also hides duplicates;
// a test that cares must check the size of the list as well.
std::set<crypto::Uuid> ids_of(const std::vector<CatalogEntry>& items) {
  std::set<crypto::Uuid> ids;
  for (const CatalogEntry& item : items) ids.insert(item.id);
  return ids;
}

TEST(SessionCatalogValues, SeedingStoresDerivedIdsThatEveryDeviceAndLaterEnsureFind) {
  Device first;
  ASSERT_TRUE(seed_default_catalogs(first.services()));
  const std::vector<CatalogEntry> seeded = first.items();
  // Together with the equality of the id sets below, the size rules out duplicates and items
  // beyond the default labels.
  ASSERT_EQ(seeded.size(), 6u);
  std::set<crypto::Uuid> expected;
  for (std::string_view label : kDefaultAdverseEventTypes) {
    const crypto::Uuid id = derive_catalog_item_id(
        CatalogValue{CatalogKind::adverseEventType, std::string(label), std::nullopt});
    expected.insert(id);
    auto found = std::find_if(seeded.begin(), seeded.end(),
                              [&](const CatalogEntry& item) { return item.id == id; });
    ASSERT_NE(found, seeded.end()) << label;
    EXPECT_EQ(found->label, label);
    EXPECT_EQ(found->kind, CatalogKind::adverseEventType);
    EXPECT_FALSE(found->code || found->color || found->archived);
    // A new FixedClock gives the same instant as the one inside the device, so the creation time
    // can be compared exactly.
    EXPECT_EQ(found->created_at, testing::FixedClock().now());
  }
  EXPECT_EQ(ids_of(seeded), expected);

  // Seeding again writes nothing; an ensure of another spelling finds the
  // stored item unchanged.
  const std::uint64_t chunks = first.file().chunk_count("procedure_log.catalogs");
  ASSERT_TRUE(seed_default_catalogs(first.services()));
  auto patient =
      ensure_catalog_value(first.services(), CatalogKind::adverseEventType, " PATIENT ", {});
  ASSERT_TRUE(patient);
  EXPECT_EQ(patient->label, "Patient");
  EXPECT_EQ(first.file().chunk_count("procedure_log.catalogs"), chunks);
  EXPECT_EQ(first.items(), seeded);

  // This device has its own file and shares nothing with the first, so equal ids can only come
  // from the derivation.
  Device second;
  ASSERT_TRUE(seed_default_catalogs(second.services()));
  EXPECT_EQ(ids_of(second.items()), expected);
}

TEST(SessionCatalogValues, EnsureRestoresAnArchivedItemAndColoursNewTags) {
  Device device;
  auto urgent = ensure_catalog_value(device.services(), CatalogKind::tag, "Urgence", {});
  ASSERT_TRUE(urgent);
  // With no tag stored, blue is the first colour; it is then used once, so the next tag gets teal.
  EXPECT_EQ(urgent->color, TagColor::blue);
  auto night = ensure_catalog_value(device.services(), CatalogKind::tag, "Nuit", {});
  ASSERT_TRUE(night);
  EXPECT_EQ(night->color, TagColor::teal);

  CatalogEntry archived = *urgent;
  archived.archived = true;
  // Archives through the store directly, keeping the id, so that the next ensure meets an archived
  // item under the same matching key.
  ASSERT_TRUE(device.services().stores.catalogs->save(archived));
  auto restored = ensure_catalog_value(device.services(), CatalogKind::tag, "urgence", {});
  ASSERT_TRUE(restored);
  // Full equality means that the restored item keeps its id, its label "Urgence" and its blue
  // colour, although the request was spelled "urgence". The size of two below shows that no second
  // tag was added.
  EXPECT_EQ(*restored, *urgent);
  EXPECT_EQ(device.items().size(), 2u);
  for (const CatalogEntry& item : device.items()) EXPECT_FALSE(item.archived);

  // An act code matches on its code, whatever the label.
  auto act = ensure_catalog_value(device.services(), CatalogKind::codification, "Un", "hhfa016");
  ASSERT_TRUE(act);
  EXPECT_EQ(act->code, "HHFA016");
  auto same =
      ensure_catalog_value(device.services(), CatalogKind::codification, "Deux", " HHFA016 ");
  ASSERT_TRUE(same);
  // The stored item comes back whole, so its label is still "Un" and the "Deux" of the request is
  // dropped.
  EXPECT_EQ(*same, *act);
}

TEST(SessionCatalogValues, FailuresAreProcedureLogErrors) {
  Device device;
  auto invalid = ensure_catalog_value(device.services(), CatalogKind::pathology, "  ", {});
  ASSERT_FALSE(invalid);
  // The validation error arrives wrapped in the error type of the services, with its exact reason
  // kept.
  EXPECT_EQ(invalid.error(), ProcedureLogError::validation(ValidationError::kLabelRequired));

  // A store outdated by a clearing refuses the write; the seeding stops at
  // its first failure with the storage kind.
  ASSERT_TRUE(clear_sealed_tables(*device.file().database()));
  auto seeded = seed_default_catalogs(device.services());
  ASSERT_FALSE(seeded);
  EXPECT_EQ(seeded.error().kind(), ProcedureLogError::Kind::kStorage);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
