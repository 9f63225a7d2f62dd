/*
 * Checks the comparison functions that order journal rows, catalog items, template names,
 * attention keys and labelled counts. The journal test builds eight rows with their pricing
 * already filled in, sorts them by field and direction, and reads the result back as row numbers
 * through the creation times. Two routes, the pairwise comparison and sort_journal_rows, must both
 * match one expected list. The other tests sort short lists or compare pairs directly.
 */
#include "modules/procedure_log/domain/list_orderings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::item;
using testing::ymd;

// Catalog ids of the fixture.
const crypto::Uuid kAppendicite = id(1);
const crypto::Uuid kHernie = id(2);
const crypto::Uuid kHernieInguinale = id(3);
const crypto::Uuid kEventration = id(4);
const crypto::Uuid kUnknown = id(9);
const crypto::Uuid kCholecystectomie = id(11);
const crypto::Uuid kAppendicectomie = id(12);
const crypto::Uuid kCure = id(13);

// The labels mix capitals, lower case and accents, so the expected orders hold only if text is
// folded first: by raw bytes, Éventration would come after Hernie.
CatalogIndex fixture_catalogs() {
  return index_catalog_items({
      item(kAppendicite, CatalogKind::pathology, "Appendicite"),
      item(kHernie, CatalogKind::pathology, "Hernie"),
      item(kHernieInguinale, CatalogKind::pathology, "hernie inguinale"),
      item(kEventration, CatalogKind::pathology, "\u00c9ventration"),
      item(kCholecystectomie, CatalogKind::surgeryType, "Chol\u00e9cystectomie"),
      item(kAppendicectomie, CatalogKind::surgeryType, "Appendicectomie"),
      item(kCure, CatalogKind::surgeryType, "Cure", "K40"),
  });
}

// Amounts are in cents. An absent over_fee and one of 0 sort differently: r0 has none and r1 has
// 0, and ascending overFee puts r0 first although r1 has the later date.
struct RowSpec {
  CalendarDate date;
  std::int64_t created_ms;
  std::string last_name;
  std::string first_name;
  std::vector<crypto::Uuid> pathologies;
  std::vector<crypto::Uuid> surgery_types;
  std::optional<std::int64_t> over_fee;
  std::optional<std::int64_t> ccam;  // absent: not priced
  std::int64_t received;
  bool settled;
};

// Writes the pricing straight from the spec instead of deriving it from payments. Absent amounts
// become 0 there, so only content.over_fee still tells a missing over-fee from 0, and only
// pricing.priced does so for the CCAM amount.
JournalRow row(const RowSpec& spec) {
  JournalRow r;
  EntryContent& c = r.entry.content;
  c.surgery_date = spec.date;
  c.last_name = spec.last_name;
  c.first_name = spec.first_name;
  c.pathologies = spec.pathologies;
  for (const crypto::Uuid& type : spec.surgery_types) c.surgery_types.push_back({type, {}});
  c.over_fee = spec.over_fee;
  r.entry.created_at = UtcTime(std::chrono::milliseconds(spec.created_ms));
  r.pricing.priced = spec.ccam.has_value();
  r.pricing.ccam_cents = spec.ccam.value_or(0);
  r.pricing.over_fee_cents = spec.over_fee.value_or(0);
  r.pricing.received_cents = spec.received;
  r.pricing.settled = spec.settled;
  return r;
}

// Eight rows built so that every field orders them differently, with ties
// on dates, names, labels and amounts that only the tie-break separates.
std::vector<JournalRow> fixture_rows() {
  const std::vector<RowSpec> specs = {
      // r0
      {ymd(2024, 1, 10),
       1,
       "Durand",
       "Alice",
       {kHernie},
       {kCholecystectomie},
       std::nullopt,
       10000,
       0,
       false},
      // r1: the same folded name as r2
      {ymd(2024, 2, 5),
       2,
       "dupont",
       "\u00c9mile",
       {kAppendicite, kHernie},
       {kAppendicectomie, kAppendicectomie},
       0,
       std::nullopt,
       3000,
       false},
      // r2: overpaid
      {ymd(2024, 2, 5), 3, "Dupont", "emile", {}, {}, 15000, 20000, 36000, false},
      // r3: an unknown pathology, settled
      {ymd(2023, 12, 1), 4, "\u00c1bel", "Zo\u00e9", {kUnknown}, {kCure}, 6000, 5000, 1000, true},
      // r4: the same name as r0
      {ymd(2024, 3, 1),
       5,
       "Durand",
       "Alice",
       {kHernieInguinale},
       {kCholecystectomie, kAppendicectomie},
       2000,
       std::nullopt,
       0,
       false},
      // r5: the same date as r0, created later
      {ymd(2024, 1, 10),
       6,
       "Zed",
       "",
       {kHernie, kAppendicite},
       {kAppendicectomie},
       std::nullopt,
       10000,
       10000,
       false},
      // r6: the same date as r4, created earlier; empty names
      {ymd(2024, 3, 1), 0, "", "", {kEventration}, {kCholecystectomie}, 500, 0, 0, false},
      // r7
      {ymd(2022, 6, 30), 7, "Berger", "Luc", {kAppendicite}, {}, 9000, std::nullopt, 9000, false},
  };
  std::vector<JournalRow> rows;
  for (const RowSpec& spec : specs) rows.push_back(row(spec));
  return rows;
}

// The fixture's row numbers, read back from the creation times.
std::vector<int> numbers(const std::vector<JournalRow>& rows) {
  // The position is the row number and the value is that row's created_ms, so r6 is found through
  // 0. Keep the list in step with fixture_rows and the times distinct. A time missing here yields
  // 8, which matches no row and fails the comparison.
  const std::vector<std::int64_t> created = {1, 2, 3, 4, 5, 6, 0, 7};
  std::vector<int> out;
  for (const JournalRow& r : rows) {
    const std::int64_t ms = std::chrono::floor<std::chrono::milliseconds>(r.entry.created_at)
                                .time_since_epoch()
                                .count();
    out.push_back(
        static_cast<int>(std::find(created.begin(), created.end(), ms) - created.begin()));
  }
  return out;
}

// Rows with equal keys put the later surgery date first, then the later creation time, and
// reversing the direction does not reverse these ties. In both patient lists r4 (March) precedes
// r0 (January), as both are Durand Alice; in both ccamTotal lists r5 precedes r0, created at 6
// against 1 on the same date.
TEST(JournalOrder, EveryFieldInBothDirections) {
  using F = SortField;
  struct Case {
    const char* name;
    SortField field;
    std::vector<int> ascending;
    std::vector<int> descending;
  };
  // Rows without a CCAM amount (r4, r1, r7) end the ccamTotal, total and outstanding lists in both
  // directions. Missing over-fees rank below 0 and missing or unknown labels after the known ones,
  // so those rows change ends with the direction. Label lists compare item by item: r7
  // {Appendicite} precedes r1 {Appendicite, Hernie}, but r1's repeated Appendicectomie counts once
  // and ties with r5. Outstanding stops at 0, so r2, overpaid by 1000, ties with r5 and the
  // settled r3.
  const std::vector<Case> cases = {
      {"surgeryDate", F::surgeryDate, {7, 3, 5, 0, 2, 1, 4, 6}, {4, 6, 2, 1, 5, 0, 3, 7}},
      {"patient", F::patient, {6, 3, 7, 2, 1, 4, 0, 5}, {5, 4, 0, 2, 1, 7, 3, 6}},
      {"pathology", F::pathology, {7, 1, 6, 0, 5, 4, 2, 3}, {2, 3, 4, 5, 0, 6, 1, 7}},
      {"surgeryType", F::surgeryType, {1, 5, 6, 0, 4, 3, 2, 7}, {2, 7, 3, 4, 6, 0, 1, 5}},
      {"overFee", F::overFee, {5, 0, 1, 6, 4, 3, 7, 2}, {2, 7, 3, 4, 6, 1, 5, 0}},
      {"ccamTotal", F::ccamTotal, {6, 3, 5, 0, 2, 4, 1, 7}, {2, 5, 0, 3, 6, 4, 1, 7}},
      {"total", F::total, {6, 5, 0, 3, 2, 4, 1, 7}, {2, 3, 5, 0, 6, 4, 1, 7}},
      {"received", F::received, {4, 6, 0, 3, 1, 7, 5, 2}, {2, 5, 7, 1, 3, 4, 6, 0}},
      {"outstanding", F::outstanding, {2, 5, 3, 6, 0, 4, 1, 7}, {0, 6, 2, 5, 3, 4, 1, 7}},
  };
  const CatalogIndex catalogs = fixture_catalogs();
  for (const Case& c : cases) {
    for (const SortDirection direction : {SortDirection::ascending, SortDirection::descending}) {
      SCOPED_TRACE(std::string(c.name) +
                   (direction == SortDirection::ascending ? " ascending" : " descending"));
      const std::vector<int>& expected =
          direction == SortDirection::ascending ? c.ascending : c.descending;
      // The comparison as given, keys computed at every call...
      std::vector<JournalRow> compared = fixture_rows();
      std::stable_sort(compared.begin(), compared.end(),
                       [&](const JournalRow& a, const JournalRow& b) {
                         return compare_journal_rows(c.field, direction, catalogs, a, b);
                       });
      EXPECT_EQ(numbers(compared), expected);
      // ...and the sort that reads each key once give the same order.
      std::vector<JournalRow> sorted = fixture_rows();
      // Needs its own copy in fixture order: a list already sorted above would hide a sort that
      // does nothing.
      sort_journal_rows(sorted, c.field, direction, catalogs);
      EXPECT_EQ(numbers(sorted), expected);
    }
  }
}

// With nothing received, both fields come from kMax + 5000, which must stop at kMax, against 5100
// for the small row. Both argument orders are checked because a comparison that is true both ways
// cannot drive a sort.
TEST(JournalOrder, SaturatedAmountsCompareWithoutWrapping) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const CatalogIndex catalogs;
  // A total that wrapped would sort the saturated row before a small one.
  const JournalRow huge = row({ymd(2024, 1, 1), 1, "", "", {}, {}, 5000, kMax, 0, false});
  const JournalRow small = row({ymd(2024, 1, 1), 2, "", "", {}, {}, 5000, 100, 0, false});
  for (const SortField field : {SortField::total, SortField::outstanding}) {
    EXPECT_TRUE(compare_journal_rows(field, SortDirection::ascending, catalogs, small, huge));
    EXPECT_FALSE(compare_journal_rows(field, SortDirection::ascending, catalogs, huge, small));
  }
  EXPECT_EQ(journal_sort_key(SortField::total, catalogs, huge).amount, kMax);
  EXPECT_EQ(journal_sort_key(SortField::outstanding, catalogs, huge).amount, kMax);
}

// The keys start in the exact reverse of the expected order. A ranking entry wins even without use
// (ranked has 0, used has 7), then use counts, and the text settles the three keys that have
// neither.
TEST(CatalogOrder, RankingThenUseThenDisplayText) {
  const CatalogEntry code_only = item(id(1), CatalogKind::codification, "", "BBBB002");
  const CatalogEntry coded = item(id(2), CatalogKind::codification, "Zeta", "BBBB001");
  const CatalogEntry label_only = item(id(3), CatalogKind::codification, "bbbb001 alpha");
  const CatalogEntry ranked = item(id(4), CatalogKind::codification, "Zz", "ZZZZ999");
  const CatalogEntry used = item(id(5), CatalogKind::codification, "Zy", "ZZZZ998");
  const IdCounts ranking = {{id(4), 2}};
  std::vector<CatalogSortKey> keys = {
      catalog_sort_key(ranking, code_only, 0), catalog_sort_key(ranking, coded, 0),
      catalog_sort_key(ranking, label_only, 0), catalog_sort_key(ranking, used, 7),
      catalog_sort_key(ranking, ranked, 0)};
  std::stable_sort(keys.begin(), keys.end(), compare_catalog_items);
  std::vector<std::string> texts;
  for (const CatalogSortKey& key : keys) texts.push_back(key.folded_text);
  // "bbbb001 \u2014 zeta" < "bbbb001 alpha" since the em dash's lead byte
  // is above every ASCII letter's.
  EXPECT_EQ(texts, (std::vector<std::string>{"zzzz999 \u2014 zz", "zzzz998 \u2014 zy",
                                             "bbbb001 alpha", "bbbb001 \u2014 zeta", "bbbb002"}));
}

TEST(OtherOrders, TemplatesAttentionKeysAndLabelledCounts) {
  std::vector<std::string> names = {"hernie", "Appendice", "HERNIE", "\u00c9ventration"};
  std::stable_sort(names.begin(), names.end(), compare_template_names);
  // hernie and HERNIE fold to the same text, so stable_sort keeps their input order; a byte
  // comparison would put the capitals first.
  EXPECT_EQ(names, (std::vector<std::string>{"Appendice", "\u00c9ventration", "hernie", "HERNIE"}));

  std::vector<AttentionKey> keys = {AttentionKey::for_rule(ComplianceRule::overFeeOnC2S),
                                    AttentionKey::follow_up(), AttentionKey::coding()};
  std::stable_sort(keys.begin(), keys.end(), compare_attention_keys);
  EXPECT_EQ(keys,
            (std::vector<AttentionKey>{AttentionKey::coding(), AttentionKey::follow_up(),
                                       AttentionKey::for_rule(ComplianceRule::overFeeOnC2S)}));

  // The larger count decides before the labels are looked at, so b with 3 precedes a with 2.
  EXPECT_TRUE(compare_labelled_counts("b", 3, "a", 2));
  EXPECT_TRUE(compare_labelled_counts("\u00c9", 2, "f", 2));
  // e and É fold alike, so with equal counts neither precedes the other and both calls return
  // false.
  EXPECT_FALSE(compare_labelled_counts("e", 2, "\u00c9", 2));
  EXPECT_FALSE(compare_labelled_counts("\u00c9", 2, "e", 2));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
