// What the journal, its facets, the to-do counters, the analytics report and
// the accounting ledger keep between calls never shows: on random sets of
// procedures and random queries, every answer equals a computation from a
// fresh decode of the documents with nothing kept, after each kind of change
// that can make a kept value stale.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "entry_fixture.h"
#include "foundation/documents/document_registry.h"
#include "modules/procedure_log/application/accounting/accounting_ledger.h"
#include "modules/procedure_log/application/accounting/accounting_services.h"
#include "modules/procedure_log/application/analytics/report/analytics_report_builder.h"
#include "modules/procedure_log/application/analytics_services.h"
#include "modules/procedure_log/application/attention_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/domain/journal_query.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"
#include "modules/procedure_log/infrastructure/records/catalog_records.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "modules/procedure_log/infrastructure/records/procedure_records.h"
#include "pricing_fixture.h"
#include "reference_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::ymd;

// Puts one device through a series of changes and, after each, compares what its services answer
// with what the plain builder functions compute from the decoded documents. A Device bundles a
// store, a document registry, a movable clock and the services over them. The same device goes
// through all the steps of a seed, so values kept at one step are there to go stale at the next.
// All random data come from one seeded generator passed along, so adding or moving a draw changes
// everything drawn after it.
constexpr std::string_view kEntries = "procedure_log.entries";
// The position in this list is the number passed to act_item: act_item(2) is the catalog item with
// AAAA003.
const std::vector<std::string> kCodes = {"AAAA001", "AAAA002", "AAAA003", "AAAA004",
                                         "GRID001", "SEXF001", "ZZZZ002", "QQQQ999"};

// A clock the test moves; starts at 2026-12-15T10:00:00Z.
class SettableClock final : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  // Takes no lock itself, because now() does and a std::mutex cannot be locked twice by one
  // thread. The day is the UTC day.
  std::chrono::year_month_day today() const override {
    return std::chrono::floor<std::chrono::days>(now());
  }
  void advance(std::chrono::hours by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }

 private:
  mutable std::mutex mutex_;
  std::chrono::system_clock::time_point now_ =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + std::chrono::hours{10};
};

class Device {
 public:
  // Builds the parts in the order they depend on each other: the nomenclature goes into the store,
  // the registry opens over that store, and the services are assembled over both. The test gives
  // its two devices different actors, 5 and 6.
  explicit Device(std::uint8_t actor) {
    (void)put_sealed_setting(store_.store(), kReferenceSnapshotSetting,
                             ccam::encode_nomenclature(testing::pricing_fixture().build()));
    auto registry = open_document_registry(kSessionDocuments, store_.store(),
                                           core::testing::device_actor(actor));
    EXPECT_TRUE(registry);
    registry_ = std::make_shared<const DocumentRegistry>(std::move(*registry));
    services_ = assemble_procedure_log_services(open_procedure_log_documents(*registry_),
                                                store_.store(), clock_);
  }
  const ProcedureLogServices& services() const { return *services_; }
  SettableClock& clock() { return *clock_; }
  DocumentHandle handle(std::string_view name) const { return require_document(*registry_, name); }

 private:
  // Members are destroyed in reverse order, so the store, declared first, outlives the registry
  // and the services that were built over it.
  core::testing::DeviceStore store_;
  std::shared_ptr<SettableClock> clock_ = std::make_shared<SettableClock>();
  std::shared_ptr<const DocumentRegistry> registry_;
  // Optional because the services can be assembled only in the constructor's body, once the
  // registry is open.
  std::optional<ProcedureLogServices> services_;
};

// Applies to `to` the changes of `from`'s entries document it lacks.
void merge_entries(const Device& from, const Device& to) {
  const DocumentHandle source = from.handle(kEntries);
  const DocumentHandle target = to.handle(kEntries);
  // The heads tell the source what the target already has. Each lock is released before the next
  // is taken, so the two documents are never locked together and merges in opposite directions
  // cannot block each other.
  std::vector<crdt::ChangeHash> have;
  {
    DocumentLock lock(target.state->mutex);
    have = target.state->state.document.heads();
  }
  std::vector<std::vector<std::uint8_t>> changes;
  {
    DocumentLock lock(source.state->mutex);
    changes = source.state->state.document.get_changes_since(have);
  }
  DocumentLock lock(target.state->mutex);
  // The changes go straight into the document and not through a save of the services, so whatever
  // the services keep must notice them without being told.
  ASSERT_TRUE(target.state->state.document.apply_changes(changes));
}

// The same seed repeats the same data with a given standard library; uniform_int_distribution may
// draw other numbers with another one.
class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  // Gives 0 to n - 1, so n must be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  bool coin() { return below(2) == 0; }
  template <typename T>
  const T& pick(const std::vector<T>& values) {
    // The list must not be empty, and the reference returned lives only as long as the list.
    return values[std::size_t(below(int(values.size())))];
  }

 private:
  std::mt19937 engine_;
};

// The second argument keeps the kinds apart: act item 1 and pathology 1 share only the first.
// Procedures use 0x40, 0x41 and 0x7F there.
crypto::Uuid act_item(int n) { return id(std::uint8_t(n), 0x33); }
crypto::Uuid pathology(int n) { return id(std::uint8_t(n), 0x32); }

void seed_catalogs(const ProcedureLogServices& services) {
  std::vector<CatalogEntry> items;
  for (int n = 0; n < int(kCodes.size()); ++n) {
    // The label repeats the code, so that the search for "acte aaaa00" has labels to find.
    items.push_back(
        testing::item(act_item(n), CatalogKind::codification, "acte " + kCodes[n], kCodes[n]));
  }
  for (int n = 0; n < 3; ++n) {
    items.push_back(
        testing::item(pathology(n), CatalogKind::pathology, "Pathologie " + std::to_string(n)));
  }
  ASSERT_TRUE(services.stores.catalogs->save_all(items));
}

EntryContent random_content(Random& random) {
  // Éric and ERIC differ only by case and accent, and a name may be empty: the cases where
  // searching and sorting by patient are delicate.
  const std::vector<std::string> names = {"Éric", "ERIC", "Martin", "Dupont", "Zoé", ""};
  EntryContent c;
  // Dates run from 16 December 2026 back over 500 days, to 4 August 2025. They reach the year
  // before, which the analytics report compares with, and one day past the clock's starting date.
  c.surgery_date = CalendarDate(std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} -
                                std::chrono::days(random.below(500)));
  c.last_name = random.pick(names);
  c.first_name = random.pick(names);
  if (random.coin()) c.pathologies = {pathology(random.below(3))};
  if (random.below(4) == 0) c.laterality = Laterality::bilateral;
  // The count is drawn once, before the first pass, and gives 0 to 3 acts. The same code may come
  // twice in one procedure.
  for (int a = random.below(4); a > 0; --a) {
    EntryAct act{act_item(random.below(int(kCodes.size()))), {}, {}, {}, {}, {}};
    if (random.below(4) == 0) act.modifiers = {'J'};
    c.acts.push_back(act);
  }
  // Gives 0, 2500 or 5000, or leaves the field unset, so a fee of zero and no fee both occur.
  if (random.coin()) c.over_fee = random.below(3) * 2500;
  for (int p = random.below(3); p > 0; --p) {
    c.payments.push_back(
        testing::payment(random.below(20000), PaymentKind::ccam, std::uint8_t(p), c.surgery_date));
  }
  c.settled = random.below(5) == 0;
  if (random.below(3) == 0) c.follow_up_notes = "revu";
  if (random.below(4) == 0) c.dismissed_attention = {AttentionKey::coding()};
  if (random.below(10) == 0) c.beneficiary = Beneficiary::c2S;
  return c;
}

// Words that find names, catalog labels and dates; each is searched at every
// step, besides the random queries.
const std::vector<std::string> kWords = {"eric",        "mar",    "pathologie 1",
                                         "acte aaaa00", "renomm", "2026-"};

JournalCriteria random_query(Random& random) {
  ProcedureQuery q;
  if (random.coin()) q.search = random.pick(kWords);
  // The numbers drawn are cast to enum values, here and below. A value added at the end of one of
  // these enums is not drawn until its bound is raised.
  q.quick_filter = QuickFilter(random.below(4));
  q.sort = SortField(random.below(9));
  q.direction = SortDirection(random.below(2));
  if (random.coin()) q.timeframe = TimeframePreset(random.below(4));
  if (random.coin()) {
    ColumnValue value;
    value.id = pathology(random.below(3)).to_string();
    q.filters.push_back({JournalColumn::pathology, {value, ColumnValue{}}});
  }
  if (random.below(3) == 0) {
    ColumnValue value;
    value.payment_status = PaymentStatus(random.below(3));
    q.filters.push_back({JournalColumn::payment, {value}});
  }
  auto criteria = parse_procedure_query(std::move(q));
  EXPECT_TRUE(criteria);
  // ASSERT_TRUE cannot be used in a function that returns a value, so a refused query is recorded
  // as a failure and the default criteria stand in for it.
  return criteria ? std::move(*criteria) : JournalCriteria{};
}

// Takes the listing by value because its rows are moved into the records. The records keep the
// order of the rows, so comparing two results checks the sorting as well as the contents.
std::vector<ProcedureRecord> records(JournalListing listing, const CatalogIndex& catalogs,
                                     CalendarDate today) {
  std::vector<ProcedureRecord> out;
  for (JournalRow& row : listing.rows) {
    out.push_back(assemble_procedure_record(std::move(row), catalogs, today));
  }
  return out;
}

// Every answer of `device` against one from freshly decoded documents,
// priced again with nothing kept.
void expect_fresh(const Device& device, Random& random, const char* step) {
  SCOPED_TRACE(step);
  const ProcedureLogServices& services = device.services();
  std::vector<ProcedureEntry> decoded;
  {
    // The entries are decoded into a vector of their own, and the lock is released at the end of
    // this block, before the services are asked to read the same document.
    const DocumentHandle entries = device.handle(kEntries);
    DocumentLock lock(entries.state->mutex);
    auto read = read_all_entries(entries.state->state.document);
    ASSERT_TRUE(read);
    decoded = std::move(*read);
  }
  // Catalog records are made anew over the document at each call instead of taken from the
  // services, so nothing read at an earlier step enters the expected side.
  auto items = make_catalog_records(device.handle("procedure_log.catalogs"))->all();
  ASSERT_TRUE(items);
  const CatalogIndex catalogs = index_catalog_items(**items);
  const auto profile = services.stores.profile->billing_profile();
  const auto delay = services.stores.profile->payment_delay_days();
  // Checks that both reads succeeded. A profile that was never set is still a successful read,
  // which is why profile->has_value() is asked separately further down.
  ASSERT_TRUE(profile && delay);
  // Prices the entry from scratch at each call. It captures locals by reference, so it must not be
  // kept after this function returns.
  const EntryPricer fresh = [&](const ProcedureEntry& entry) {
    return price_procedure(PricingContext{catalogs, *services.reference, *profile}, entry.content);
  };
  const CalendarDate today = services.clock->today();

  std::vector<JournalCriteria> queries;
  for (int round = 0; round < 4; ++round) queries.push_back(random_query(random));
  // These searches are the same at each step, unlike the random ones, so an answer kept for one of
  // them would be asked for again after every change.
  for (const std::string& word : kWords) {
    JournalCriteria criteria;
    criteria.search = word;
    criteria.sort = SortField::patient;
    queries.push_back(std::move(criteria));
  }
  for (const JournalCriteria& criteria : queries) {
    auto page = query_procedures(services, criteria);
    ASSERT_TRUE(page);
    JournalListing expected = build_procedure_listing(decoded, catalogs, fresh, criteria, today);
    // The counts are compared first because the next check moves both listings away.
    EXPECT_EQ(page->listing.counts, expected.counts);
    // Each side is assembled with its own catalogs and its own day, so an old label or date in the
    // page shows up as a difference.
    EXPECT_EQ(records(std::move(page->listing), page->catalogs, page->today),
              records(std::move(expected), catalogs, today));
    const JournalColumn column = JournalColumn(random.below(9));
    auto facets = query_procedure_facets(services, criteria, column);
    ASSERT_TRUE(facets);
    EXPECT_EQ(*facets, column_facets(decoded, catalogs, fresh, criteria, column, today));
  }
  auto counts = collect_attention(services, AttentionFilter::all, false);
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->listing.counts,
            attention_listing(decoded, fresh, AttentionFilter::all, *delay, today, false).counts);

  const auto redevance = services.stores.profile->redevance();
  ASSERT_TRUE(redevance);
  // The whole of 2026, for both the analytics report and the ledger.
  const DayRange year{ymd(2026, 1, 1), ymd(2026, 12, 31)};
  AnalyticsCriteria analytics;
  analytics.range = year;
  analytics.comparison = Comparison::previousYear;
  auto report = compute_analytics(services, analytics);
  ASSERT_TRUE(report);
  EXPECT_EQ(*report,
            build_analytics_report(decoded, catalogs, analytics, today,
                                   AnalyticsPricing{fresh, *redevance, profile->has_value()}));
  // The ledger takes a plain amount, so a missing total enters as 0, with the unpriced flag beside
  // it worked out from the lines and issues.
  const LedgerPricer fresh_ledger = [&](const ProcedureEntry& entry) {
    const EntryPricing priced =
        price_entry_acts(PricingContext{catalogs, *services.reference, *profile}, entry.content);
    return LedgerPrice{priced.total.value_or(0), entry_unpriced(priced.lines, priced.issues)};
  };
  auto ledger = build_accounting_report(services, year, AccountingGrouping::month);
  ASSERT_TRUE(ledger);
  EXPECT_EQ(*ledger, build_accounting_ledger(decoded, year, AccountingGrouping::month, fresh_ledger,
                                             *redevance, profile->has_value()));
}

TEST(JournalReuse, MatchesFreshComputation) {
  for (unsigned seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    Random random(seed);
    Device device(5);
    const ProcedureLogServices& services = device.services();
    seed_catalogs(services);
    ASSERT_TRUE(services.stores.profile->set_billing_profile(testing::kSurgeon));
    RedevanceSchedule redevance;
    redevance.base_rate = 1000;
    // The rate changes inside the ledger's year, so procedures fall on both sides of 1 June 2026.
    redevance.changes.emplace(ymd(2026, 6, 1), 1250);
    ASSERT_TRUE(services.stores.profile->set_redevance(redevance));
    std::vector<ProcedureEntry> entries;
    for (int n = 0; n < 500; ++n) {
      // The first byte wraps at 256 and the second then moves on, which keeps all 500 ids apart:
      // 255 gives (255, 0x40) and 256 gives (0, 0x41).
      entries.push_back(ProcedureEntry{id(std::uint8_t(n), std::uint8_t(0x40 + n / 256)),
                                       random_content(random),
                                       UtcTime(std::chrono::milliseconds(n)),
                                       UtcTime(std::chrono::milliseconds(n)), std::nullopt});
      // About one entry in twenty is stored as already deleted, and both sides have to treat it
      // alike.
      if (random.below(20) == 0) entries.back().deleted_at = UtcTime(std::chrono::seconds(1));
    }
    ASSERT_TRUE(services.stores.procedures->save_all(entries));
    expect_fresh(device, random, "first listing");
    // Nothing has changed since the call before, so this one can be answered from what that call
    // left behind.
    expect_fresh(device, random, "the same again");

    // The id stays that of act_item(2), so the procedures still point to it while its label and
    // its code both change. Searches and prices kept from before are then out of date, though no
    // procedure was touched.
    CatalogEntry renamed =
        testing::item(act_item(2), CatalogKind::codification, "renommé", std::string("GRID001"));
    ASSERT_TRUE(services.stores.catalogs->save(renamed));
    expect_fresh(device, random, "a catalog item renamed and recoded");

    ASSERT_TRUE(services.stores.profile->set_billing_profile(testing::kNoGrid));
    expect_fresh(device, random, "another profile");
    // Put back without a check of its own; the check after the import covers this change too.
    ASSERT_TRUE(services.stores.profile->set_billing_profile(testing::kSurgeon));

    // The limb archive, dated after the stored nomenclature; none of the
    // catalog's codes is in it.
    const Bytes archive =
        core::testing::zip_tables(core::testing::tables_with_version_on("20270601"));
    ASSERT_TRUE(services.reference->import_reference_archive({archive}, services.clock->today()));
    expect_fresh(device, random, "a reference imported");
    // Prices worked out with the imported reference must not outlive it.
    ASSERT_TRUE(services.reference->reset_reference());
    expect_fresh(device, random, "the reference reset");

    for (int n = 0; n < 3; ++n) {
      // The bound is the number of entries created above; a draw may pick the same one twice.
      const ProcedureEntry& chosen = entries[std::size_t(random.below(500))];
      ASSERT_TRUE(store_procedure(services, chosen.id, random_content(random)));
    }
    // No entry was given 0x7F as its second byte, so this save creates a procedure instead of
    // replacing one.
    ASSERT_TRUE(store_procedure(services, id(7, 0x7F), random_content(random)));
    ASSERT_TRUE(remove_procedure(services, entries[3].id));
    expect_fresh(device, random, "local saves, a creation and a deletion");

    // The other device starts without entries and receives them all from this merge. It then edits
    // one and creates one, and the merge back brings both to the first device without any save
    // there.
    Device other(6);
    merge_entries(device, other);
    ASSERT_TRUE(store_procedure(other.services(), entries[10].id, random_content(random)));
    ASSERT_TRUE(store_procedure(other.services(), id(8, 0x7F), random_content(random)));
    merge_entries(other, device);
    expect_fresh(device, random, "changes merged from another device");

    ASSERT_TRUE(store_procedure(services, entries[11].id, random_content(random)));
    // The other device has not changed since the last merge, so this one brings nothing that the
    // first device lacks, and it must not hide the save just made.
    merge_entries(other, device);
    expect_fresh(device, random, "a save after the merge");

    // From 10:00 on 15 December, 14 hours lead to exactly midnight, the start of the 16th. No
    // document changes, only the day, so answers that depend on today must be renewed; procedures
    // dated the 16th are now today's.
    device.clock().advance(std::chrono::hours(14));
    expect_fresh(device, random, "past midnight");
  }
}

}  // namespace
}  // namespace tavrel::core::procedure_log
