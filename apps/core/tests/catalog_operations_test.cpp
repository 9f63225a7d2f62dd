// The catalog operations as the bridge calls them, on the process-wide core
// state: a session over a fresh data directory whose stored nomenclature is
// a small fixture dated after the shipped one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/catalog.h"
#include "ccam/queries/billing_profile.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "documents_fixture.h"
#include "foundation/documents/change_channel.h"
#include "foundation/documents/document_registry.h"
#include "foundation/storage/sealed_store.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/infrastructure/ccam/stored_ccam_reference.h"
#include "rules_fixture.h"
#include "session_fixture.h"

namespace tavrel::core::catalog {
namespace {

using ccam::fixture::ActivitySpec;
using ccam::fixture::always;
using ccam::fixture::NomenclatureFixture;
using ccam::fixture::PhaseSpec;
using ccam::fixture::VersionSpec;

// Chapters 10 "01" and its sub-chapter 11 "01.01"; AAAA001 in force since
// 2026, priced 1000 in grid 7 (a surgeon of sector one).
NomenclatureFixture catalog_fixture() {
  NomenclatureFixture fixture;
  fixture.version_date(ccam::make_date(2027, 1, 1));
  // Chapter 11 names chapter 10 as its parent. The act sits in 11, while the favourites test marks
  // 10.
  fixture.chapter(10, std::nullopt, "01", "Tête").chapter(11, 10, "01.01", "Crâne");
  VersionSpec version;
  version.start = ccam::make_date(2026, 1, 1);
  version.label = "Trépanation";
  version.chapter = 11;
  // One activity with one phase, whose only price is 1000 in grid 7. A profile that leads to
  // another grid would find no price here.
  version.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{7, 1000}}}}}};
  fixture.act("AAAA001", {version});
  // This links the profile set in SetUpTestSuite to grid 7. The grid number must be the one the
  // phase is priced in, or the tests would not find the tariff of 1000.
  fixture.rules().grid_assignments[{32, ccam::kAllBeneficiariesContext}] = {
      always<std::uint16_t>(7)};
  return fixture;
}

// The tests share one core state, one session and one store, so what a test writes stays for those
// after it. They keep apart by writing to different documents; a new test that adds a codification
// item would upset the count of one expected in the last test.
class CatalogOperations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The installed core state keeps its files in this directory, so the directory is removed at
    // process exit and not at the end of the suite. atexit takes a plain function, so the lambda
    // captures nothing and reaches dir_ as a static member.
    std::atexit([] { delete dir_; });
    auto opened = open_core_state({dir_->path().string(), "linux", "Bloc 1"},
                                  std::make_shared<const testing::FixedClock>(), nullptr);
    ASSERT_TRUE(opened);
    CoreState& state = install_core_state(std::move(*opened));
    // The session is opened on the installed state and then fetched through current_session(), the
    // same way the tests reach it.
    ASSERT_TRUE(open_session(state, testing::master_key(0x11), testing::vault_id(0x22)));
    auto session = current_session();
    ASSERT_TRUE(session);
    // The nomenclature is written as a sealed setting through the session's store, so this can
    // only follow the opening of the session.
    ASSERT_TRUE(put_sealed_setting((*session)->store, procedure_log::kReferenceSnapshotSetting,
                                   ccam::encode_nomenclature(catalog_fixture().build())));
    ASSERT_TRUE((*session)->services->stores.profile->set_billing_profile(
        {procedure_log::Specialty::surgeryObstetrics, procedure_log::ConventionSector::one,
         procedure_log::PracticeOption::none}));
  }

  // Dereferences the result without a check, so it may be called only while a session is open.
  static std::shared_ptr<Session> session() { return *current_session(); }
  // How many chunks document `name` has in the file.
  static std::uint64_t chunks(std::string_view name) {
    // Each call opens a new read, so comparing the values from before and after an operation shows
    // whether it wrote to the document.
    auto read = core_state()->database->begin_read();
    EXPECT_TRUE(read);
    auto range = read->chunk_range(name);
    EXPECT_TRUE(range);
    return range ? range->first : 0;
  }

  static inline testing::TempDir* dir_ = new testing::TempDir();
};

// No value stands for success, so one column of a table can hold both the accepted and the refused
// cases.
template <class T>
std::optional<CoreErrorCode> code_of(const Expected<T, CoreError>& result) {
  if (result) return std::nullopt;
  return result.error().code;
}

TEST_F(CatalogOperations, QueryDatesMustBeRealDays) {
  const std::optional<CoreErrorCode> refused = CoreErrorCode::invalidDate;
  // Years are the subtle cases: cut to 16 bits, 100000 would become 34464 and could pass as a
  // year, so it must be refused before any narrowing. 32767, the largest signed 16-bit value, is
  // still accepted.
  struct Case {
    const char* name;
    CalendarDate at;
    std::optional<CoreErrorCode> expected;
  };
  const Case cases[] = {
      {"30 February", {2026, 2, 30}, refused},
      {"29 February of a common year", {2025, 2, 29}, refused},
      {"29 February of a leap year", {2028, 2, 29}, std::nullopt},
      {"month 0", {2026, 0, 1}, refused},
      {"month 13", {2026, 13, 1}, refused},
      {"day 0", {2026, 1, 0}, refused},
      {"31 April", {2026, 4, 31}, refused},
      {"year 100000, not wrapped", {100000, 3, 1}, refused},
      {"year 32767", {32767, 3, 1}, std::nullopt},
  };
  // Each date goes through all four queries that take one, so a check left out of a single query
  // is caught.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_of(reference_chapter(std::nullopt, c.at)), c.expected);
    EXPECT_EQ(code_of(reference_act_details("AAAA001", c.at)), c.expected);
    EXPECT_EQ(code_of(search_reference_acts("trépanation", 10, c.at)), c.expected);
    EXPECT_EQ(code_of(favorite_chapters(c.at)), c.expected);
  }
  // A real day answers from the stored nomenclature, for the stored profile.
  auto sheet = reference_act_details("AAAA001", CalendarDate{2026, 12, 15});
  // There are two layers to test: the call may fail, and a call that succeeds may still find no
  // act.
  ASSERT_TRUE(sheet && *sheet);
  EXPECT_EQ((*sheet)->label, "Trépanation");
  auto found = search_reference_acts("trépanation", 10, std::nullopt);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].tariff, 1000);
}

TEST_F(CatalogOperations, MarkingAnUnknownChapterIsRefusedAndChangesNothing) {
  // A valid mark comes first, so the later checks can show that the refused call neither removed
  // it nor added to it.
  ASSERT_TRUE(set_chapter_favorite(10, true));
  const std::uint64_t before = chunks("procedure_log.favorites");
  // The code alone would not show that nothing was written, so the document's chunk count and the
  // stored set are compared as well.
  EXPECT_EQ(code_of(set_chapter_favorite(999, true)), CoreErrorCode::notFound);
  EXPECT_EQ(chunks("procedure_log.favorites"), before);
  EXPECT_EQ(session()->services->stores.favorites->favorite_chapters(),
            (std::set<std::uint32_t>{10}));
  // Unmarking checks nothing.
  EXPECT_TRUE(set_chapter_favorite(999, false));
  auto favourites = favorite_chapters(std::nullopt);
  ASSERT_TRUE(favourites);
  ASSERT_EQ(favourites->size(), 1u);
  EXPECT_EQ((*favourites)[0].id, 10u);
}

TEST_F(CatalogOperations, AddingAListedActReturnsItUnchangedWithoutAWrite) {
  // The code is given in lower case and must still find AAAA001.
  auto added = add_reference_act("aaaa001");
  ASSERT_TRUE(added) << static_cast<int>(added.error().code);
  EXPECT_EQ(added->code, "AAAA001");
  EXPECT_EQ(added->label, "Trépanation");
  EXPECT_EQ(added->display, "AAAA001 \u2014 Trépanation");
  // The reference values of the fixture, for the stored profile.
  EXPECT_EQ(added->in_force, true);
  EXPECT_EQ(added->official_label, std::nullopt);  // the item's label is the official one
  EXPECT_EQ(added->tariff, 1000);

  // The user's own label stays; adding the code again changes nothing.
  auto renamed = update_catalog_item(added->id, "Ma trépanation", "AAAA001");
  ASSERT_TRUE(renamed);
  // The official label is given only when it differs from the item's own: absent before the
  // rename, present after it.
  EXPECT_EQ(renamed->official_label, "Trépanation");
  // The count and the subscription are both taken after the rename, whose own write and change
  // would otherwise be seen, and before the repeated add, which must cause neither.
  const std::uint64_t before = chunks("procedure_log.catalogs");
  ChangeReceiver changes = session()->documents->changes.subscribe();
  auto again = add_reference_act("AAAA001");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *renamed);
  EXPECT_EQ(chunks("procedure_log.catalogs"), before);
  EXPECT_FALSE(changes.try_receive());

  EXPECT_EQ(code_of(add_reference_act("ZZZZ999")), CoreErrorCode::notFound);
  EXPECT_EQ(code_of(update_catalog_item("not an id", "x", std::nullopt)),
            CoreErrorCode::invalidInput);
  // Still one item: the repeated add made no second one, and the two refused calls left nothing
  // behind.
  auto listed = list_catalog(CatalogKind::codification, false, {});
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0], *renamed);
}

}  // namespace
}  // namespace tavrel::core::catalog
