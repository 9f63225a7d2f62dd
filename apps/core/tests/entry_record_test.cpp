#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/entry_input.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/domain/procedure_labels.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::full_content;
using testing::id;
using testing::item;
using testing::ymd;

TEST(CatalogLabels, DisplayTextByCodeAndLabel) {
  struct Case {
    const char* name;
    std::optional<std::string> code;
    std::string label;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"label only", std::nullopt, "Hernie", "Hernie"},
      {"no code and an empty label gives an empty text", std::nullopt, "", ""},
      {"code and label", "K40", "Hernie inguinale", "K40 \u2014 Hernie inguinale"},
      {"code and an empty label gives the code alone", "K40", "", "K40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CatalogIndex index =
        index_catalog_items({item(id(1), CatalogKind::pathology, c.label, c.code)});
    EXPECT_EQ(catalog_item_label(index, id(1)), std::optional<std::string>(c.expected));
  }
}

TEST(CatalogLabels, ListsSkipUnknownIdsAndKeepRepeats) {
  const CatalogIndex index = index_catalog_items({
      item(id(1), CatalogKind::pathology, "A"), item(id(2), CatalogKind::pathology, "B"),
      item(id(1), CatalogKind::pathology, "A again"),  // a later item replaces the earlier
  });
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(catalog_item_label(index, id(9)), std::nullopt);
  const std::vector<crypto::Uuid> none;
  EXPECT_TRUE(catalog_labels(index, none).empty());
  const std::vector<crypto::Uuid> unknown = {id(8), id(9)};
  EXPECT_TRUE(catalog_labels(index, unknown).empty());
  const std::vector<crypto::Uuid> mixed = {id(1), id(9), id(2), id(1)};
  EXPECT_EQ(catalog_labels(index, mixed), (std::vector<std::string>{"A again", "B", "A again"}));
}

TEST(EntryToInput, RoundTripsANormalisedContentWithLowerCaseIds) {
  const EntryContent content = full_content();
  const ProcedureInput input = entry_to_input(content);
  EXPECT_EQ(input.tags, (std::vector<std::string>{"20000000-0000-4000-8000-000000000001",
                                                  "20000000-0000-4000-8000-000000000002"}));
  EXPECT_EQ(input.acts[0].act_id, "20000000-0000-4000-8000-000000000006");
  EXPECT_EQ(input.acts[0].modifiers, "JK");
  EXPECT_EQ(input.payments[0].id, "70000000-0000-4000-8000-000000000001");
  EXPECT_EQ(input.dismissed_attention,
            (std::vector<std::string>{"coding", "rule:written_estimate"}));
  EXPECT_EQ(input.birth_date, (core::CalendarDate{1980, 2, 29}));
  Expected<EntryContent, CoreError> back = input_to_entry(input);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, content);
}

TEST(PatientAge, WholeYearsOnTheSurgeryDate) {
  struct Case {
    const char* name;
    std::optional<CalendarDate> birth;
    CalendarDate surgery;
    std::optional<std::uint32_t> age;
  };
  const std::vector<Case> cases = {
      {"no birth date", std::nullopt, ymd(2024, 1, 1), std::nullopt},
      {"born 29 Feb, on 28 Feb next year", ymd(2020, 2, 29), ymd(2021, 2, 28), 0},
      {"born 29 Feb, on 1 Mar next year", ymd(2020, 2, 29), ymd(2021, 3, 1), 1},
      {"on the day of birth", ymd(2024, 5, 6), ymd(2024, 5, 6), 0},
      {"born after the surgery", ymd(2024, 5, 7), ymd(2024, 5, 6), std::nullopt},
      {"the day before the birthday", ymd(1950, 6, 15), ymd(2024, 6, 14), 73},
      {"on the birthday", ymd(1950, 6, 15), ymd(2024, 6, 15), 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(patient_age(c.birth, c.surgery), c.age);
  }
}

TEST(UnixMillis, TruncatesNanosecondsTowardsThePast) {
  using std::chrono::nanoseconds;
  struct Case {
    const char* name;
    std::int64_t ns;
    std::int64_t ms;
  };
  const std::vector<Case> cases = {
      {"the epoch", 0, 0},
      {"999,999 ns", 999'999, 0},
      {"1.999999 ms", 1'999'999, 1},
      {"one nanosecond before 1970", -1, -1},
      {"1.5 ms before 1970", -1'500'000, -2},
      {"a whole day before 1970", -86'400'000'000'000, -86'400'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unix_millis(UtcTime(nanoseconds(c.ns))), c.ms);
  }
  // 2024-03-15T10:20:30.123456789Z.
  const UtcTime time = std::chrono::sys_days(ymd(2024, 3, 15)) + std::chrono::hours(10) +
                       std::chrono::minutes(20) + std::chrono::seconds(30) +
                       nanoseconds(123'456'789);
  EXPECT_EQ(unix_millis(time), 1'710'498'030'123);
}

// The catalog items the full content refers to, some missing.
CatalogIndex labelled_catalogs() {
  return index_catalog_items({
      item(id(1), CatalogKind::tag, "Urgent", std::nullopt, TagColor::red),
      item(id(2), CatalogKind::tag, "", "T2"),  // tags never show the code
      item(id(3), CatalogKind::pathology, "Hernie", "K40"),
      item(id(4), CatalogKind::surgeryType, "Cure de hernie"),
      // id(5), the laboratory, is missing: deleted on another device.
      item(id(6), CatalogKind::codification, "R\u00e9paration", "JJFA001"),
      item(id(7), CatalogKind::codification, "Acte sans code"),
      item(id(8), CatalogKind::adverseEventType, "Patient"),
  });
}

TEST(ProcedureLabels, ResolveEveryReferenceInOrder) {
  EntryContent content = full_content();
  content.acts.push_back(content.acts[0]);  // the same item twice gives its text twice
  ProcedureLabels expected;
  expected.tags = {{"Urgent", TagColor::red}, {"", std::nullopt}};
  expected.pathologies = {"K40 \u2014 Hernie"};
  expected.surgery_types = {{"Cure de hernie", LimbSide::left},
                            {"Cure de hernie", LimbSide::right}};
  expected.laboratory = std::nullopt;
  expected.codifications = {"JJFA001", "Acte sans code", "JJFA001"};
  expected.adverse_event_type = "Patient";
  const CatalogIndex catalogs = labelled_catalogs();
  EXPECT_EQ(procedure_labels(content, catalogs), expected);

  // With the flag cleared the type keeps its id but loses its label.
  content.adverse_event = false;
  EXPECT_EQ(procedure_labels(content, catalogs).adverse_event_type, std::nullopt);
  EXPECT_EQ(entry_to_input(content).adverse_event_type, id(8).to_string());
}

TEST(JournalRowStatus, FollowUpByRecordedValuesAndDays) {
  const CalendarDate today = ymd(2024, 6, 30);
  const auto days_before = [&today](int days) {
    return CalendarDate(std::chrono::sys_days(today) - std::chrono::days(days));
  };
  struct Case {
    const char* name;
    CalendarDate surgery;
    std::string notes;
    std::optional<PostOpOutcome> outcome;
    std::optional<Satisfaction> satisfaction;
    FollowUpStatus status;
  };
  const std::vector<Case> cases = {
      {"59 days ago", days_before(59), "", std::nullopt, std::nullopt, FollowUpStatus::upcoming},
      {"60 days ago", days_before(60), "", std::nullopt, std::nullopt, FollowUpStatus::overdue},
      {"in the future", ymd(2024, 9, 1), "", std::nullopt, std::nullopt, FollowUpStatus::upcoming},
      {"blank notes count as empty", days_before(90), " \n\t\u00a0", std::nullopt, std::nullopt,
       FollowUpStatus::overdue},
      {"notes", days_before(90), "RAS", std::nullopt, std::nullopt, FollowUpStatus::completed},
      {"an outcome", days_before(90), "", PostOpOutcome::uneventful, std::nullopt,
       FollowUpStatus::completed},
      {"a satisfaction", days_before(90), "", std::nullopt, Satisfaction::neutral,
       FollowUpStatus::completed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryContent content;
    content.surgery_date = c.surgery;
    content.follow_up_notes = c.notes;
    content.post_op_outcome = c.outcome;
    content.satisfaction = c.satisfaction;
    EXPECT_EQ(follow_up_status(content, today), c.status);
  }
}

TEST(AssembleProcedureRecord, BillingStatusAndDueDay) {
  const CalendarDate today = ymd(2024, 6, 30);
  struct Case {
    const char* name;
    bool with_act;
    std::optional<std::int64_t> over_fee;
    CalendarDate surgery;
    BillingStatus billing;
    bool due;
  };
  const std::vector<Case> cases = {
      {"no act, dated today", false, 0, today, BillingStatus::pending, true},
      {"no over-fee, dated tomorrow", true, std::nullopt, ymd(2024, 7, 1), BillingStatus::pending,
       false},
      {"no over-fee, dated yesterday", true, std::nullopt, ymd(2024, 6, 29), BillingStatus::pending,
       true},
      {"an act and an over-fee of 0", true, 0, today, BillingStatus::complete, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcedureEntry entry;
    entry.content.surgery_date = c.surgery;
    entry.content.over_fee = c.over_fee;
    if (c.with_act) {
      EntryAct act;
      act.codification_id = id(6);
      entry.content.acts.push_back(act);
    }
    const ProcedureRecord record =
        assemble_procedure_record(journal_row(entry, {}, {}, today), {}, today);
    EXPECT_EQ(record.billing, c.billing);
    EXPECT_EQ(record.billing_due, c.due);
  }
}

TEST(AssembleProcedureRecord, CarriesEveryPartOfTheRow) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  ProcedureEntry entry;
  entry.id = id(0xAB, 0xC0);
  entry.content = full_content();
  entry.created_at = UtcTime(std::chrono::nanoseconds(-1));
  entry.updated_at = UtcTime(std::chrono::milliseconds(1'700'000'000'000));
  // A saturated CCAM total: the due amount stays at the bound.
  PricingSummary pricing = summarize_payments(kMax, entry.content.over_fee, entry.content.payments,
                                              entry.content.settled);
  const std::vector<ComplianceFinding> findings = {
      {ComplianceRule::writtenEstimate, ComplianceSeverity::info, 7000},
      {ComplianceRule::overFeeOnC2S, ComplianceSeverity::danger, std::nullopt}};
  const CalendarDate today = ymd(2024, 6, 30);
  const CatalogIndex catalogs = labelled_catalogs();
  const ProcedureRecord record =
      assemble_procedure_record(journal_row(entry, pricing, findings, today), catalogs, today);
  EXPECT_EQ(record.id, "c0000000-0000-4000-8000-0000000000ab");
  EXPECT_EQ(record.input, entry_to_input(entry.content));
  EXPECT_EQ(record.age, 44u);
  EXPECT_EQ(record.labels, procedure_labels(entry.content, catalogs));
  EXPECT_EQ(record.follow_up, FollowUpStatus::completed);
  EXPECT_EQ(record.billing, BillingStatus::complete);
  EXPECT_FALSE(record.billing_due);
  EXPECT_EQ(record.payment.total, kMax);
  EXPECT_EQ(record.payment.balance, kMax - 12000);
  EXPECT_EQ(record.payment.status, PaymentStatus::paid);  // settled
  EXPECT_EQ(record.findings, findings);
  EXPECT_EQ(record.created_at, -1);
  EXPECT_EQ(record.updated_at, 1'700'000'000'000);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
