// The backup import over real sessions: a logbook comes back whole through
// the workbook and the encrypted file, a second import adds nothing, a write
// that fails midway keeps its earlier batches and a re-import completes, and
// the merge rules decide what a device that already holds data receives.
#include "modules/procedure_log/application/backup/backup_import.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "backup_import_fixture.h"
#include "modules/procedure_log/application/backup/backup_workbook_writing.h"
#include "modules/procedure_log/application/backup/encrypted_backup_creation.h"
#include "modules/procedure_log/domain/catalog_value.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::at;
using testing::id;
using testing::ImportSession;
using testing::item;
using testing::live;
using testing::stored_state;

// These ids use the default first byte 0x01. The payments, procedures and template of the logbook
// below pass 2, 3 and 4 as that byte, so an id of one sort of record cannot equal an id of
// another.
const crypto::Uuid kTag = id(1), kPathology = id(2), kSurgery = id(3), kActA = id(4), kActB = id(5),
                   kLab = id(6), kAdverse = id(7);

// A logbook with every kind of content: linked acts, long texts, payments,
// a deleted procedure, a template and every profile setting.
void fill_logbook(const BackupService& s) {
  // Seven items go in, and the round-trip test expects exactly this count as the fourth number of
  // its import report. Adding an item here means raising that number too.
  std::vector<CatalogEntry> catalog = {
      item(kTag, CatalogKind::tag, "Urgent"),
      item(kPathology, CatalogKind::pathology, "Fracture du radius"),
      item(kSurgery, CatalogKind::surgeryType, "Ostéosynthèse"),
      item(kActA, CatalogKind::codification, "Réduction", "QZFA001"),
      item(kActB, CatalogKind::codification, "Ablation", "LHFA009"),
      item(kLab, CatalogKind::laboratory, "Lab Nord"),
      item(kAdverse, CatalogKind::adverseEventType, "Patient"),
  };
  catalog[0].color = TagColor::red;
  // Act A appears twice with B between, so the linked acts come back equal only if the import
  // keeps both their order and their repeats.
  catalog[2].act_ids = {kActA, kActB, kActA};
  // The laboratory is archived, yet the full procedure below still refers to it. The round trip
  // must bring back both the archived flag and the reference.
  catalog[5].archived = true;
  ASSERT_TRUE(s.catalogs->save_all(catalog));

  EntryContent full;
  full.surgery_date = std::chrono::year{2025} / 3 / 14;
  full.last_name = "Dupont-Hélène";
  full.first_name = "Zoé";
  full.birth_date = std::chrono::year{1950} / 1 / 2;
  full.sex = Sex::female;
  full.tags = {kTag};
  full.pathologies = {kPathology};
  full.laterality = Laterality::bilateral;
  full.surgery_types = {{kSurgery, LimbSide::left}, {kSurgery, LimbSide::right}};
  full.laboratory = kLab;
  full.duration = 95;
  // A spreadsheet cell holds at most 32,767 characters, so these 40,001 cannot sit in one cell and
  // have to be split, then joined again in order. The final two-byte letter shows that the tail is
  // not lost.
  full.notes = std::string(40'000, 'n') + "é";
  // The first act has its optional fields filled, with a phase of 0 that must not come back as "no
  // phase". The second has none of them, so absent values have to stay absent.
  full.acts = {EntryAct{kActA, 1, 0, {'A', 'F'}, AssociationCode::half, LimbSide::left},
               EntryAct{kActB, std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt}};
  full.over_fee = 1250;
  full.beneficiary = Beneficiary::c2S;
  full.emergency = true;
  full.over_fee_reason = OverFeeReason::patientRequirement;
  full.estimate_given = true;
  full.dismissed_suggestions = {"LHFA009"};
  // The second payment is the leanest one here: no reference, no kind and an amount of 1, one
  // above the zero amount that the refusal tests show being rejected.
  full.payments = {EntryPayment{id(40, 2), std::chrono::year{2025} / 4 / 1, "chèque 12", 5000,
                                PaymentKind::ccam},
                   EntryPayment{id(41, 2), std::chrono::year{2025} / 4 / 2, "", 1, std::nullopt}};
  full.settled = true;
  full.adverse_event = true;
  full.adverse_event_type = kAdverse;
  full.adverse_event_severity = AdverseEventSeverity::moderate;
  // The leading spaces and the tab would show a reader or writer that trims or folds white space.
  // The expected text is what the source store holds after normalisation, not this literal.
  full.adverse_event_description = "  saignement\ttardif";
  full.post_op_outcome = PostOpOutcome::complications;
  full.follow_up_notes = "revoir à J15";
  full.satisfaction = Satisfaction::satisfied;
  full.dismissed_attention = {AttentionKey::payment()};

  EntryContent small;
  small.surgery_date = std::chrono::year{2024} / 12 / 31;
  small.last_name = "Martin";

  // Content is normalised before it is stored, so what the import yields can be compared with it
  // directly. The update time is 17 ms after the creation time, which would expose swapped columns
  // or times cut to whole seconds.
  const auto entry = [](crypto::Uuid entry_id, EntryContent content, UtcTime created) {
    return ProcedureEntry{entry_id, normalize_procedure_input(std::move(content)), created,
                          created + std::chrono::milliseconds{17}, std::nullopt};
  };
  std::vector<ProcedureEntry> procedures = {entry(id(20, 3), full, at(2025, 3, 14, 589)),
                                            entry(id(21, 3), small, at(2025, 1, 1, 1)),
                                            entry(id(22, 3), small, at(2025, 1, 2))};
  // This third procedure is deleted, so a backup of the three brings back two. That is the 2 at
  // the head of the expected import report.
  procedures[2].deleted_at = at(2025, 2, 1);
  ASSERT_TRUE(s.procedures->save_all(procedures));

  TemplateEntry model;
  model.id = id(30, 4);
  model.name = "Poignet standard";
  model.tags = {kTag};
  model.surgery_types = {{kSurgery, std::nullopt}};
  model.acts = {EntryAct{kActA, 1, std::nullopt, {}, std::nullopt, std::nullopt}};
  model.over_fee = 3000;
  model.created_at = at(2024, 6, 1, 5);
  ASSERT_TRUE(s.templates->save_all({model}));

  ASSERT_TRUE(s.profile->set_billing_profile(
      {Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::optam}));
  // A base rate plus one dated change, so that both parts of the schedule have to survive the trip
  // through the settings sheet.
  RedevanceSchedule redevance;
  redevance.base_rate = 1500;
  redevance.changes[std::chrono::year{2025} / 1 / 1] = 1800;
  ASSERT_TRUE(s.profile->set_redevance(redevance));
  EngagementSchedule engagement;
  engagement.steps[std::chrono::year{2024} / 1 / 1] = {5000, 3000};
  ASSERT_TRUE(s.profile->set_optam_engagement(engagement));
  ASSERT_TRUE(s.profile->set_payment_delay_days(30));
  ASSERT_TRUE(s.favorites->add_favorites({3, 12}));
}

// Compares field by field rather than with the state's own equality, so that a failure names the
// part that differs. Only the expected procedures are filtered to the live ones: a deleted
// procedure that did arrive would therefore make the comparison fail.
void expect_same_logbook(const testing::StoredState& got, const testing::StoredState& want) {
  EXPECT_EQ(got.catalog, want.catalog);
  EXPECT_EQ(got.procedures, live(want.procedures));
  EXPECT_EQ(got.templates, want.templates);
  EXPECT_EQ(got.billing_profile, want.billing_profile);
  EXPECT_EQ(got.redevance, want.redevance);
  EXPECT_EQ(got.engagement, want.engagement);
  EXPECT_EQ(got.payment_delay, want.payment_delay);
  EXPECT_EQ(got.favorites, want.favorites);
}

// Both files are made from one source and compared with one state taken before the export. The
// encrypted form thus has to give the same result as the plain workbook.
TEST(BackupImportTest, ALogbookComesBackWholeAndOnce) {
  ImportSession source;
  fill_logbook(source.service());
  const auto want = stored_state(source.service());
  auto workbook = write_backup_workbook(source.service());
  ASSERT_TRUE(workbook);
  auto sealed = create_encrypted_backup_file(source.service(), "mot de passe");
  ASSERT_TRUE(sealed);

  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "workbook");
    // A new session for each form: importing the second file into the first target would find
    // everything there already and prove nothing.
    ImportSession target(encrypted ? 0x51 : 0x61);
    const ByteView file = encrypted ? ByteView(*sealed) : ByteView(*workbook);
    const auto password =
        encrypted ? std::optional<std::string>("mot de passe") : std::optional<std::string>();
    auto report = import_backup_file(target.service(), file, password);
    ASSERT_TRUE(report) << report.error().message();
    // In order: 2 procedures added, 0 already present, 1 template, 7 catalog items, and settings
    // taken from the backup.
    EXPECT_EQ(*report, (BackupImportReport{2, 0, 1, 7, true}));
    expect_same_logbook(stored_state(target.service()), want);

    // The same file again must recognise what the first import stored: both procedures count as
    // already present, nothing is added and no setting is taken, so the stores still match the
    // source.
    auto again = import_backup_file(target.service(), file, password);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, (BackupImportReport{0, 2, 0, 0, false}));
    expect_same_logbook(stored_state(target.service()), want);
  }
}

// A procedure store whose `fail_at`-th save_all fails; counts the calls.
class CountingProcedures final : public ProcedureRecords {
 public:
  // `fail_at` counts from 1. With 0 no call fails, since the count is already at least 1 when it
  // is compared, and the class then only records.
  CountingProcedures(std::shared_ptr<ProcedureRecords> real, int fail_at)
      : real_(std::move(real)), fail_at_(fail_at) {}
  StoreResult<List> all() override { return real_->all(); }
  StoreResult<std::optional<ProcedureEntry>> get(const crypto::Uuid& i) override {
    return real_->get(i);
  }
  StoreResult<void> save(const ProcedureEntry& e) override { return real_->save(e); }
  StoreResult<void> save_all(const std::vector<ProcedureEntry>& e) override {
    // The size is recorded before the failure is decided, so the refused batch is listed too,
    // although it never reaches the real store. Single saves are passed on without being recorded.
    sizes.push_back(e.size());
    if (static_cast<int>(sizes.size()) == fail_at_)
      return make_unexpected(std::string("disk full"));
    return real_->save_all(e);
  }
  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return real_->delete_all(ids);
  }
  StoreResult<std::vector<ProcedureEntry>> update(const std::vector<crypto::Uuid>& ids,
                                                  const EntryChange& change) override {
    return real_->update(ids, change);
  }
  std::vector<std::size_t> sizes;

 private:
  std::shared_ptr<ProcedureRecords> real_;
  int fail_at_;
};

// The catalog counterpart, without a failure: it records the size of each batch and hands the
// batch to the real store, so the import behaves as it would without it.
class CountingCatalogs final : public CatalogRecords {
 public:
  explicit CountingCatalogs(std::shared_ptr<CatalogRecords> real) : real_(std::move(real)) {}
  StoreResult<List> all() override { return real_->all(); }
  StoreResult<void> save(const CatalogEntry& e) override { return real_->save(e); }
  StoreResult<void> save_all(const std::vector<CatalogEntry>& e) override {
    sizes.push_back(e.size());
    return real_->save_all(e);
  }
  StoreResult<void> delete_one(const crypto::Uuid& i) override { return real_->delete_one(i); }
  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return real_->delete_all(ids);
  }
  StoreResult<std::optional<CatalogEntry>> update(const crypto::Uuid& i,
                                                  const ItemChange& change) override {
    return real_->update(i, change);
  }
  std::vector<std::size_t> sizes;

 private:
  std::shared_ptr<CatalogRecords> real_;
};

TEST(BackupImportTest, AFailedBatchKeepsTheEarlierOnesAndAReimportCompletes) {
  ImportSession source;
  std::vector<ProcedureEntry> procedures;
  for (int i = 0; i < 450; ++i) {
    EntryContent c;
    c.surgery_date = std::chrono::year{2025} / 1 / 1;
    c.last_name = "Patient " + std::to_string(i);
    // The id spreads `i` over two bytes, as one holds only 256 values: 300 gives a last byte of 44
    // and a first byte of 1. Ids and creation times both rise with `i`, so sorting by either gives
    // this list's order, which the last comparison of the test needs.
    procedures.push_back(ProcedureEntry{
        id(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)),
        normalize_procedure_input(c), at(2025, 1, 1, i), at(2025, 1, 1, i), std::nullopt});
  }
  ASSERT_TRUE(source.service().procedures->save_all(procedures));
  auto workbook = write_backup_workbook(source.service());
  ASSERT_TRUE(workbook);

  ImportSession target(0x71);
  // A copy of the service in which only the procedure store is replaced. It still shares the
  // target's real stores, so what the failing import writes can be read back through the target.
  BackupService failing = target.service();
  auto counting = std::make_shared<CountingProcedures>(target.service().procedures, 3);
  failing.procedures = counting;
  auto first = import_backup_file(failing, *workbook, std::nullopt);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error(),
            ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage, "disk full"));
  // 450 procedures make batches of 200, 200 and 50. The third is refused, and the 400 of the first
  // two stay stored: the import does not undo earlier batches.
  EXPECT_EQ(counting->sizes, (std::vector<std::size_t>{200, 200, 50}));
  EXPECT_EQ((*target.service().procedures->all())->size(), 400u);

  // This run goes through the real store. It finds the 400 by their ids, adds the missing 50, and
  // leaves the same list as an import that never failed.
  auto second = import_backup_file(target.service(), *workbook, std::nullopt);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (BackupImportReport{50, 400, 0, 0, false}));
  EXPECT_EQ(**target.service().procedures->all(), procedures);
}

TEST(BackupImportTest, WritesGoInBoundedBatches) {
  ImportSession source;
  std::vector<CatalogEntry> tags;
  // One item more than the 200 a batch may hold, so the catalog must be written as 200 and 1.
  for (int i = 0; i < 201; ++i) {
    tags.push_back(
        item(id(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(0x10 + (i >> 8))),
             CatalogKind::tag, "Tag " + std::to_string(i)));
  }
  ASSERT_TRUE(source.service().catalogs->save_all(tags));
  std::vector<ProcedureEntry> procedures;
  for (std::uint8_t i = 0; i < 3; ++i) {
    EntryContent c;
    c.surgery_date = std::chrono::year{2025} / 1 / 1;
    // Here size, not number, splits the batches: one note of 600,000 bytes fits under the bound of
    // 1,048,576, but two make 1,200,000. The three procedures are therefore written one by one.
    c.notes = std::string(600'000, static_cast<char>('a' + i));
    procedures.push_back(ProcedureEntry{id(i, 0x30), c, at(2025, 1, 1), at(2025, 1, 1), {}});
  }
  ASSERT_TRUE(source.service().procedures->save_all(procedures));
  auto workbook = write_backup_workbook(source.service());
  ASSERT_TRUE(workbook);

  ImportSession target(0x81);
  BackupService counted = target.service();
  auto catalogs = std::make_shared<CountingCatalogs>(target.service().catalogs);
  auto entries = std::make_shared<CountingProcedures>(target.service().procedures, 0);
  counted.catalogs = catalogs;
  counted.procedures = entries;
  auto report = import_backup_file(counted, *workbook, std::nullopt);
  ASSERT_TRUE(report) << report.error().message();
  EXPECT_EQ(catalogs->sizes, (std::vector<std::size_t>{200, 1}));
  EXPECT_EQ(entries->sizes, (std::vector<std::size_t>{1, 1, 1}));
}

TEST(BackupImportTest, SplitImportBatches) {
  using Batches = std::vector<std::pair<std::size_t, std::size_t>>;
  // The pairs are index ranges whose end is excluded, and no records give no batch. 401 records of
  // size 600 are split by number alone, as 200 of them add up to only 120,000.
  EXPECT_EQ(split_import_batches({}), Batches{});
  EXPECT_EQ(split_import_batches(std::vector<std::size_t>(401, 600)),
            (Batches{{0, 200}, {200, 400}, {400, 401}}));
  // A record over the bound alone forms a batch; the bound itself fits.
  EXPECT_EQ(split_import_batches({10, 2'000'000, 524'288, 524'288, 1}),
            (Batches{{0, 1}, {1, 2}, {2, 4}, {4, 5}}));
}

// The merge rules, planned without storage.
struct MergeCase {
  // `device` is the catalog already present and `backup` the one being imported; `procedure` is a
  // backup procedure that refers to items by their backup ids.
  const char* name;
  std::vector<CatalogEntry> device;
  std::vector<CatalogEntry> backup;
  EntryContent procedure;
  // Expected: the new items' ids, and the procedure's references.
  std::vector<crypto::Uuid> created;
  // Normalised before it is compared, because the planned procedure comes out in normalised form.
  EntryContent planned;
};

EntryContent with_tags(std::vector<crypto::Uuid> tags) {
  EntryContent c;
  c.tags = std::move(tags);
  return c;
}

EntryContent with_acts(std::vector<crypto::Uuid> ids) {
  EntryContent c;
  for (const crypto::Uuid& i : ids) c.acts.push_back(EntryAct{i, {}, {}, {}, {}, {}});
  return c;
}

// Sets the creation time along with the flag, so that a case can decide which of two items is the
// older.
CatalogEntry archived(CatalogEntry e, UtcTime created) {
  e.archived = true;
  e.created_at = created;
  return e;
}

TEST(BackupImportTest, MergeRules) {
  // The expected id is computed from the item's kind, label and code, so the case does not depend
  // on a literal id.
  const auto derived = [](const CatalogEntry& e) {
    return derive_catalog_item_id(CatalogValue{e.kind, e.label, e.code});
  };
  const CatalogEntry code_a = item(id(1, 9), CatalogKind::codification, "A", "QZFA001");
  const CatalogEntry code_a_twin = item(id(2, 9), CatalogKind::codification, "A bis", "QZFA001");
  // This item and the backup tag below share an id on purpose but differ in kind. The tag cannot
  // keep its id, and the procedure's reference must follow it to the derived one.
  const CatalogEntry device_pathology = item(id(3, 9), CatalogKind::pathology, "Autre");
  const CatalogEntry backup_tag = item(id(3, 9), CatalogKind::tag, "Genou");
  // The three shoulder labels differ only in case and accent and count as one key. This one is
  // from 2020 and archived, the active one from 2024, so choosing by age would pick the wrong
  // item.
  const CatalogEntry old_archived =
      archived(item(id(4, 8), CatalogKind::tag, "Épaule"), at(2020, 1, 1));
  const CatalogEntry new_active = item(id(5, 8), CatalogKind::tag, "epaule");
  const CatalogEntry backup_shoulder = item(id(6, 9), CatalogKind::tag, "EPAULE");
  // In the first case both acts map to the first item's id, and the procedure then keeps one act
  // instead of two. In the last, the device does hold the laboratory, but references are resolved
  // through the backup's own catalog, which is empty, so the laboratory and the tag both go.
  const MergeCase cases[] = {
      {"two items of one code become one, named once",
       {},
       {code_a, code_a_twin},
       with_acts({code_a.id, code_a_twin.id}),
       {code_a.id},
       with_acts({code_a.id})},
      {"an id held by another kind takes the derived id",
       {device_pathology},
       {backup_tag},
       with_tags({backup_tag.id}),
       {derived(backup_tag)},
       with_tags({derived(backup_tag)})},
      {"the active item of a key is used, whatever its age",
       {new_active, old_archived},
       {backup_shoulder},
       with_tags({backup_shoulder.id}),
       {},
       with_tags({new_active.id})},
      {"a reference outside the backup's catalog is dropped",
       {item(kLab, CatalogKind::laboratory, "Lab Nord")},
       {},
       [] {
         EntryContent c;
         c.laboratory = kLab;
         c.tags = {kTag};
         return c;
       }(),
       {},
       {}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    BackupContents contents;
    contents.catalog_items = c.backup;
    // The baseline holds no procedures, so this one is new and must be the only one in the plan.
    contents.procedures = {BackupProcedure{id(99, 7), c.procedure, at(2025, 1, 1), at(2025, 1, 1)}};
    ImportBaseline baseline;
    baseline.catalog_items = c.device;
    const ImportPlan plan = apply_backup_contents(contents, baseline);
    std::vector<crypto::Uuid> created;
    for (const CatalogEntry& e : plan.catalog_items) created.push_back(e.id);
    EXPECT_EQ(created, c.created);
    ASSERT_EQ(plan.procedures.size(), 1u);
    EXPECT_EQ(plan.procedures[0].content, normalize_procedure_input(c.planned));
  }
}

// B1 is the older by 123 ms, and the merged act keeps its id, but not its archived flag, because
// B2 is active. Two links is the larger of the two counts; three would be their sum.
TEST(BackupImportTest, MergedItemsStayActiveAndLinkedActsFollowTheMultiplicityRule) {
  // Backup acts B1 and B2 share a code; a surgery type links B1 twice and
  // B2 once: the merged act is linked twice, not three times.
  CatalogEntry b1 =
      archived(item(id(1, 5), CatalogKind::codification, "x", "QZFA001"), at(2024, 1, 1));
  CatalogEntry b2 = item(id(2, 5), CatalogKind::codification, "y", "QZFA001");
  CatalogEntry surgery = item(id(3, 5), CatalogKind::surgeryType, "Arthroscopie");
  surgery.act_ids = {b1.id, b2.id, b1.id};
  BackupContents contents;
  contents.catalog_items = {b1, b2, surgery};
  const ImportPlan plan = apply_backup_contents(contents, ImportBaseline{});
  // The merged act comes first and the surgery type second, as in the backup. The count is
  // asserted first because the next checks index into the list.
  ASSERT_EQ(plan.catalog_items.size(), 2u);
  EXPECT_FALSE(plan.catalog_items[0].archived);
  EXPECT_EQ(plan.catalog_items[1].act_ids, (std::vector<crypto::Uuid>{b1.id, b1.id}));
}

// Settings are decided one by one: the profile and the redevance are already set on the device and
// are left out of the plan, while the unset payment delay is filled with 45. Favourites are added
// instead: of 1, 5 and 9, the device has 5, so 1 and 9 remain.
TEST(BackupImportTest, SettingsFillOnlyWhatTheDeviceHasNotSet) {
  BackupContents contents;
  contents.billing_profile = BillingProfile{};
  contents.payment_delay_days = 45;
  contents.redevance = RedevanceSchedule{100, {}};
  contents.favorite_chapters = {1, 5, 9};
  ImportBaseline device;
  device.billing_profile_set = true;
  device.redevance_set = true;
  device.favorite_chapters = {5};
  const ImportPlan plan = apply_backup_contents(contents, device);
  EXPECT_FALSE(plan.billing_profile);
  EXPECT_FALSE(plan.redevance);
  EXPECT_EQ(plan.payment_delay_days, 45);
  EXPECT_EQ(plan.favorite_chapters, (std::vector<std::uint32_t>{1, 9}));
  // Same backup, same device except for this flag: the delay of 45 planned a moment ago must now
  // disappear from the plan.
  device.payment_delay_set = true;
  EXPECT_FALSE(apply_backup_contents(contents, device).payment_delay_days);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
