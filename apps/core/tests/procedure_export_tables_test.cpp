// The journal and acts tables of a procedures export from hand-made priced
// procedures: the follow-up and payment rules, the cells that depend on acts
// and on the adverse-event flag, and the French texts taken from the slots.
#include "modules/procedure_log/application/export/procedure_export_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_fixture.h"
#include "french_export_labels.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::item;
using testing::ymd;

ExportLabelSlots french_slots() { return *convert_export_labels(probe::french_export_labels()); }

ExportCell text(std::string value) { return cell::Text{std::move(value)}; }
const ExportCell kEmpty = cell::Empty{};

TEST(ProcedureExportTablesTest, FollowUpStatus) {
  const CalendarDate today = ymd(2025, 6, 30);
  struct Case {
    CalendarDate surgery;
    std::string notes;
    std::optional<Satisfaction> satisfaction;
    FollowUpStatus expected;
  };
  const Case cases[] = {
      {ymd(2025, 5, 2), "", std::nullopt, FollowUpStatus::upcoming},  // 59 days
      {ymd(2025, 5, 1), "", std::nullopt, FollowUpStatus::overdue},   // 60 days
      {ymd(2025, 5, 1), " \n\t", std::nullopt, FollowUpStatus::overdue},
      {ymd(2025, 7, 15), "", std::nullopt, FollowUpStatus::upcoming},  // in the future
      {ymd(2025, 1, 1), "", Satisfaction::neutral, FollowUpStatus::completed},
      {ymd(2025, 1, 1), "revu", std::nullopt, FollowUpStatus::completed},
  };
  for (const Case& test : cases) {
    EntryContent c;
    c.surgery_date = test.surgery;
    c.follow_up_notes = test.notes;
    c.satisfaction = test.satisfaction;
    EXPECT_EQ(follow_up_status(c, today), test.expected)
        << static_cast<int>(test.surgery.day().operator unsigned()) << " " << test.notes;
  }
}

TEST(ProcedureExportTablesTest, RemainingAmountAndPaymentStatus) {
  struct Case {
    bool priced;
    bool settled;
    std::int64_t due;
    std::int64_t paid;
    std::optional<std::int64_t> remaining;
    PaymentStatus status;
  };
  const Case cases[] = {
      {true, true, 10000, 0, 0, PaymentStatus::paid},
      {true, false, 10000, 10000, 0, PaymentStatus::paid},
      {true, false, 10000, 12000, 0, PaymentStatus::paid},
      {true, false, 10000, 4000, 6000, PaymentStatus::partial},
      {true, false, 0, 0, 0, PaymentStatus::unpaid},
      {false, true, 0, 0, std::nullopt, PaymentStatus::paid},
      {false, false, 0, 500, std::nullopt, PaymentStatus::partial},
      {false, false, 0, 0, std::nullopt, PaymentStatus::unpaid},
  };
  for (const Case& test : cases) {
    PricingSummary summary;
    summary.priced = test.priced;
    // Due is CCAM plus over-fee.
    summary.ccam_cents = test.due / 2;
    summary.over_fee_cents = test.due - test.due / 2;
    summary.received_cents = test.paid;
    summary.settled = test.settled;
    const RemainingAmount got = remaining_amount(summary);
    EXPECT_EQ(got.remaining, test.remaining) << test.due << " " << test.paid;
    EXPECT_EQ(got.status, test.status) << test.due << " " << test.paid;
  }
}

class JournalTables : public ::testing::Test {
 protected:
  JournalTables()
      : catalogs_(index_catalog_items({item(id(1), CatalogKind::surgeryType, "Genou"),
                                       item(id(2), CatalogKind::codification, "Suture", "QZJA002"),
                                       item(id(3), CatalogKind::codification, "Sans code"),
                                       item(id(4), CatalogKind::adverseEventType, "Patient")})) {}

  ProcedureEntry entry_ = [] {
    ProcedureEntry e;
    e.content.surgery_date = ymd(2025, 3, 1);
    e.content.last_name = "Dupont";
    return e;
  }();
  CatalogIndex catalogs_;
  ExportLabelSlots labels_ = french_slots();
};

TEST_F(JournalTables, ProcedureWithoutActs) {
  entry_.content.surgery_types = {{id(1), LimbSide::left}, {id(9), std::nullopt}};
  // Stored event details stay out without the flag.
  entry_.content.adverse_event_type = id(4);
  entry_.content.adverse_event_severity = AdverseEventSeverity::major;
  entry_.content.adverse_event_description = "gardée";
  EntryPricing pricing;
  pricing.total = 0;
  const std::vector<PricedEntry> priced = {{&entry_, pricing}};
  const ExportTable journal = build_journal_table(priced, catalogs_, ymd(2025, 3, 10), labels_);
  EXPECT_EQ(journal.title, "Interventions");
  ASSERT_EQ(journal.columns.size(), 32u);
  const auto& row = journal.rows.at(0);
  ASSERT_EQ(row.size(), 32u);
  EXPECT_EQ(row[0], ExportCell{cell::Date{ymd(2025, 3, 1)}});
  EXPECT_EQ(row[2], kEmpty);
  EXPECT_EQ(row[8], text("Genou (G)"));
  EXPECT_EQ(row[11], kEmpty);
  EXPECT_EQ(row[13], kEmpty);
  EXPECT_EQ(row[15], text("Droit commun"));
  EXPECT_EQ(row[19], text("À compléter"));
  EXPECT_EQ(row[20], text("À venir"));
  EXPECT_EQ(row[25], text("Non"));
  EXPECT_EQ(row[26], kEmpty);
  EXPECT_EQ(row[27], kEmpty);
  EXPECT_EQ(row[28], kEmpty);
  EXPECT_EQ(row[29], ExportCell{cell::Amount{0}});
  EXPECT_EQ(row[30], kEmpty);
  EXPECT_EQ(row[31], text("Non payé"));
  EXPECT_TRUE(build_acts_table(priced, catalogs_, labels_).rows.empty());
}

TEST_F(JournalTables, ProcedureWithActsAndAnEvent) {
  EntryContent& c = entry_.content;
  c.over_fee = 0;
  c.adverse_event = true;
  c.adverse_event_type = id(4);
  c.adverse_event_severity = AdverseEventSeverity::major;
  c.acts = {EntryAct{id(2), 1, 0, {'J'}, std::nullopt, LimbSide::right},
            EntryAct{id(3), std::nullopt, std::nullopt, {}, AssociationCode::half, std::nullopt},
            EntryAct{id(8), 1, 0, {}, std::nullopt, std::nullopt}};
  EntryPricing pricing;
  pricing.total = 9000;
  pricing.payments.priced = true;
  pricing.payments.ccam_cents = 9000;
  pricing.payments.received_cents = 4000;
  EntryLine first;
  first.code = "QZJA002";
  first.side = LimbSide::right;
  first.priced.base_amount = 6000;
  first.priced.association_rate = 1000;
  first.priced.final_amount = 6000;
  first.priced.billable = true;
  first.priced.association = AssociationCode::principal;
  EntryLine second;
  second.priced.final_amount = 3000;
  second.priced.activity = 1;
  pricing.lines = {first, second};
  const std::vector<PricedEntry> priced = {{&entry_, pricing}};

  const ExportTable journal = build_journal_table(priced, catalogs_, ymd(2025, 3, 10), labels_);
  const auto& row = journal.rows.at(0);
  EXPECT_EQ(row[11], text("QZJA002, Sans code"));
  EXPECT_EQ(row[12], text("Suture | Sans code"));
  EXPECT_EQ(row[13], ExportCell{cell::Amount{9000}});
  EXPECT_EQ(row[14], ExportCell{cell::Amount{0}});
  EXPECT_EQ(row[19], text("Complète"));
  EXPECT_EQ(row[25], text("Oui"));
  EXPECT_EQ(row[26], text("Patient"));
  EXPECT_EQ(row[27], text("Majeur"));
  EXPECT_EQ(row[30], ExportCell{cell::Amount{5000}});
  EXPECT_EQ(row[31], text("Partiel"));

  // Two lines for three acts: two rows.
  const ExportTable acts = build_acts_table(priced, catalogs_, labels_);
  EXPECT_EQ(acts.title, "Actes");
  ASSERT_EQ(acts.rows.size(), 2u);
  EXPECT_EQ(acts.rows[0], (std::vector<ExportCell>{
                              cell::Date{ymd(2025, 3, 1)}, text("Dupont"), kEmpty, text("QZJA002"),
                              text("Suture"), cell::Integer{1}, cell::Integer{0}, text("J"),
                              cell::Integer{1}, text("Droit"), cell::Amount{6000}, cell::Ratio{1.0},
                              cell::Amount{6000}, text("Oui")}));
  EXPECT_EQ(acts.rows[1], (std::vector<ExportCell>{
                              cell::Date{ymd(2025, 3, 1)}, text("Dupont"), kEmpty, kEmpty,
                              text("Sans code"), cell::Integer{1}, kEmpty, kEmpty, cell::Integer{2},
                              kEmpty, kEmpty, kEmpty, cell::Amount{3000}, text("Non")}));
}

TEST(ExportSelectionTest, LiveProceduresOfThePeriodByDateThenCreation) {
  const auto entry = [](std::uint8_t n, CalendarDate date, int minute, bool deleted = false) {
    ProcedureEntry e;
    e.id = id(n);
    e.content.surgery_date = date;
    e.created_at = UtcTime(std::chrono::sys_days{ymd(2025, 1, 1)}) + std::chrono::minutes{minute};
    if (deleted) e.deleted_at = e.created_at;
    return e;
  };
  const std::vector<ProcedureEntry> store = {
      entry(1, ymd(2025, 3, 2), 5), entry(2, ymd(2025, 3, 1), 9),
      entry(3, ymd(2025, 3, 1), 2), entry(4, ymd(2025, 3, 1), 1, true),
      entry(5, ymd(2025, 4, 1), 0), entry(6, ymd(2025, 3, 1), 2),
      entry(7, ymd(2025, 2, 28), 0)};
  std::vector<std::uint8_t> order;
  for (const ProcedureEntry* e :
       select_export_entries(store, {ymd(2025, 3, 1), ymd(2025, 3, 31)})) {
    order.push_back(e->id.bytes()[15]);
  }
  // Equal in date and creation time (3 and 6): the store's order.
  EXPECT_EQ(order, (std::vector<std::uint8_t>{3, 6, 2, 1}));
}

TEST(ExportLabelsTest, EveryListMustHaveItsLength) {
  EXPECT_EQ(convert_export_labels(probe::french_export_labels())->size(), 157u);
  auto short_journal = probe::french_export_labels();
  short_journal[1].pop_back();
  EXPECT_FALSE(convert_export_labels(short_journal));
  auto short_trend = probe::french_export_labels();
  short_trend[13].pop_back();
  EXPECT_FALSE(convert_export_labels(short_trend));
  auto long_values = probe::french_export_labels();
  long_values[15].push_back("Ambidextre");
  EXPECT_FALSE(convert_export_labels(long_values));
  auto missing_list = probe::french_export_labels();
  missing_list.pop_back();
  EXPECT_FALSE(convert_export_labels(missing_list));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
