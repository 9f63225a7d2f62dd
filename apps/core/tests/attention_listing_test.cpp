// The to-do rules over given pricings: the items of one procedure at their
// boundaries, the split by dismissed keys, and the listing's filters,
// counters and order.
#include "modules/procedure_log/domain/attention_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::ymd;
using Kind = AttentionKey::Kind;
using Severity = ComplianceSeverity;

// Handed to the rules as today in place of the system date, so the boundary cases give the same
// answer whenever the tests run.
const CalendarDate kToday = ymd(2026, 12, 15);

// Goes through sys_days so that the subtraction crosses months correctly: days_ago(15) is
// 2026-11-30. A negative count gives a future date, as days_ago(-1) does with 2026-12-16.
CalendarDate days_ago(int days) {
  return CalendarDate(std::chrono::sys_days(kToday) - std::chrono::days(days));
}

// An entry with one act, an over-fee of 20.00 and nothing received,
// operated `ago` days before today.
EntryContent operated(int ago) {
  // The content is complete on purpose: paired with a pricing that is fully paid it raises no
  // item. A case then takes away or changes just what it is about, so an unexpected key points at
  // the rule that raised it.
  EntryContent c;
  c.surgery_date = days_ago(ago);
  c.acts = {EntryAct{id(1), {}, {}, {}, {}, {}}};
  c.over_fee = 2000;
  // Notes that are not blank keep the follow-up reason quiet, which would otherwise join the
  // results from day 60 on.
  c.follow_up_notes = "revu";
  return c;
}

// Priced at a CCAM total of 100.00 with that over-fee and `received`.
ProcedurePricing priced(std::int64_t received = 0) {
  // What is due is 100.00 + 20.00 = 12000 cents. So priced() is wholly unpaid, priced(12000) is
  // exactly paid and priced(11999) is one cent short.
  ProcedurePricing p;
  p.summary.priced = true;
  p.summary.ccam_cents = 10000;
  // The pricing is built by hand and not computed from the content, so a case that resets the
  // content's over-fee still has 12000 cents due here.
  p.summary.over_fee_cents = 2000;
  p.summary.received_cents = received;
  return p;
}

// Keeps the order of the items, so comparing the result checks the sorting as well as which items
// are present.
std::vector<std::string> keys(const std::vector<AttentionItem>& items) {
  std::vector<std::string> out;
  for (const AttentionItem& item : items) out.push_back(attention_key_text(item.key));
  return out;
}

TEST(AttentionItems, EachReasonAtItsBoundaries) {
  using Keys = std::vector<std::string>;
  // Takes the content by value: the change is made to a copy, and each row of the table starts
  // from a fresh baseline.
  const auto with = [](EntryContent c, auto change) {
    change(c);
    return c;
  };
  // Nothing is received against 12000 due, so only the settled flag can hold back the payment
  // item.
  ProcedurePricing settled = priced();
  settled.summary.settled = true;
  // The 50000 received would cover the 12000 cents in the summary, yet a payment item is expected:
  // without a price, no received amount counts as enough.
  ProcedurePricing unpriced = priced(50000);
  unpriced.summary.priced = false;
  // Paid in full, so the coding problem is the only item that comes from this pricing.
  ProcedurePricing coded_wrong = priced(12000);
  coded_wrong.coding_problem = true;
  ProcedurePricing findings = priced(12000);
  // Listed as warning, info, danger, so the expected order of danger before warning can't come
  // from the input order. The info finding must yield no item at all.
  findings.findings = {{ComplianceRule::writtenEstimate, Severity::warning, 1},
                       {ComplianceRule::overFeeOnC2S, Severity::info, {}},
                       {ComplianceRule::freeFeesInSector1, Severity::danger, {}}};
  // The delay is the payment delay in days, counted from the surgery: with 15, day 14 gives
  // nothing and day 15 gives the payment item. The expected keys are in display order.
  struct Case {
    const char* name;
    EntryContent content;
    ProcedurePricing pricing;
    std::uint16_t delay;
    Keys items;
  };
  const Case cases[] = {
      {"tomorrow, nothing entered",
       with(EntryContent{}, [](EntryContent& c) { c.surgery_date = days_ago(-1); }),
       ProcedurePricing{},
       0,
       {}},
      {"no act: acts missing, never over-fee missing",
       with(operated(1),
            [](EntryContent& c) {
              // The over-fee is removed together with the acts, but only the missing acts are
              // reported: the over-fee is asked for once there is an act.
              c.acts.clear();
              c.over_fee.reset();
            }),
       priced(12000),
       15,
       {"acts_missing"}},
      {"acts without over-fee",
       with(operated(1), [](EntryContent& c) { c.over_fee.reset(); }),
       priced(12000),
       15,
       {"over_fee_missing"}},
      {"an over-fee of 0 is entered",
       with(operated(1), [](EntryContent& c) { c.over_fee = 0; }),
       priced(12000),
       15,
       {}},
      {"delay 0 on the day of the surgery", operated(0), priced(), 0, {"payment"}},
      {"delay 15, 14 days after", operated(14), priced(), 15, {}},
      {"delay 15, 15 days after", operated(15), priced(), 15, {"payment"}},
      {"delay 30, 29 days after", operated(29), priced(), 30, {}},
      {"delay 30, 30 days after", operated(30), priced(), 30, {"payment"}},
      {"received what is due", operated(30), priced(12000), 30, {}},
      {"one cent short", operated(30), priced(11999), 30, {"payment"}},
      {"settled without payment", operated(30), settled, 30, {}},
      {"not priced, more than enough received", operated(30), unpriced, 30, {"payment"}},
      {"follow-up on the 59th day",
       with(operated(59), [](EntryContent& c) { c.follow_up_notes = " \n "; }),
       priced(12000),
       15,
       {}},
      {"follow-up on the 60th day, blank notes",
       with(operated(60), [](EntryContent& c) { c.follow_up_notes = " \n "; }),
       priced(12000),
       15,
       {"follow_up"}},
      {"a satisfaction recorded",
       with(operated(90),
            [](EntryContent& c) {
              // With the notes emptied, the recorded satisfaction is the only thing left that can
              // stop the follow-up item at 90 days.
              c.follow_up_notes.clear();
              c.satisfaction = Satisfaction::satisfied;
            }),
       priced(12000),
       15,
       {}},
      {"coding first, then the rest by severity",
       with(operated(90),
            [](EntryContent& c) {
              // Each of these two removals raises one item, over_fee_missing and follow_up, next
              // to the coding item of the pricing. No payment item joins them, since the full
              // 12000 was received.
              c.over_fee.reset();
              c.follow_up_notes.clear();
            }),
       coded_wrong,
       15,
       {"coding", "over_fee_missing", "follow_up"}},
      {"info findings give no item, danger before warning",
       operated(1),
       findings,
       15,
       {"rule:free_fees_in_sector_1", "rule:written_estimate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<AttentionItem> items = attention_items(c.content, c.pricing, c.delay, kToday);
    EXPECT_EQ(keys(items), c.items);
    for (const AttentionItem& item : items) {
      // The finding and the key must agree both ways: a rule item carries its finding, and an item
      // of another kind carries none.
      EXPECT_EQ(item.finding.has_value(), item.key.kind() == Kind::rule);
    }
  }
}

// A pricer that answers the pricing registered for each procedure id.
struct Pricings {
  std::map<crypto::Uuid, ProcedurePricing> by_id;
  // The returned function keeps a pointer to this object and looks the id up at each call. The
  // object must therefore outlive the pricer, and pricings registered later are still found.
  EntryPricer pricer() const {
    return [this](const ProcedureEntry& entry) {
      const auto found = by_id.find(entry.id);
      // An id without a registered pricing counts as paid in full, so such an entry gets no
      // payment item.
      return found == by_id.end() ? priced(12000) : found->second;
    };
  }
};

// The creation time is given in seconds from the epoch. Only its order matters here, to separate
// procedures operated on the same day.
ProcedureEntry entry(std::uint8_t n, EntryContent content, int created = 0) {
  ProcedureEntry e;
  e.id = id(n);
  e.content = std::move(content);
  e.created_at = UtcTime(std::chrono::seconds(created));
  return e;
}

// Five items are raised: coding, two rules, payment and follow-up. Two of them are dismissed and
// move to the ignored list, which leaves three active, and both lists keep the display order.
TEST(AttentionListing, DismissedKeysSetItemsApart) {
  Pricings pricings;
  EntryContent content = operated(90);
  content.follow_up_notes.clear();
  content.dismissed_attention = {AttentionKey::coding(),
                                 AttentionKey::for_rule(ComplianceRule::writtenEstimate),
                                 AttentionKey::for_rule(ComplianceRule::particularRequirement)};
  ProcedurePricing p = priced();
  p.coding_problem = true;
  p.findings = {{ComplianceRule::writtenEstimate, Severity::warning, 1},
                {ComplianceRule::outsideCarePathway, Severity::warning, 2}};
  pricings.by_id[id(1)] = p;
  const AttentionRow row = entry_attention(entry(1, content), pricings.pricer(), 15, kToday);
  // The dismissed rule that no finding raises changes nothing.
  EXPECT_EQ(keys(row.active),
            (std::vector<std::string>{"rule:outside_care_pathway", "payment", "follow_up"}));
  EXPECT_EQ(keys(row.ignored), (std::vector<std::string>{"coding", "rule:written_estimate"}));
  // The status of the row itself is still overdue, as the notes are empty 90 days after the
  // surgery.
  EXPECT_EQ(row.row.follow_up, FollowUpStatus::overdue);
  EXPECT_FALSE(row.row.billing_pending);
}

TEST(AttentionListing, FiltersCountersAndOrder) {
  Pricings pricings;
  std::vector<ProcedureEntry> entries;
  // 1: warning (payment), operated long ago.
  entries.push_back(entry(1, operated(50), 1));
  pricings.by_id[id(1)] = priced(0);
  // 2: danger (coding), the most recent surgery.
  entries.push_back(entry(2, operated(20), 2));
  ProcedurePricing danger = priced(12000);
  danger.coding_problem = true;
  // All three findings are warnings, so the danger severity expected for this procedure can come
  // from its coding problem alone.
  danger.findings = {{ComplianceRule::writtenEstimate, Severity::warning, 1},
                     {ComplianceRule::outsideCarePathway, Severity::warning, 2},
                     {ComplianceRule::freeFeesInSector1, Severity::warning, {}}};
  pricings.by_id[id(2)] = danger;
  // 3: only an ignored coding item.
  EntryContent ignored_only = operated(40);
  // Its one item is dismissed, so this procedure must appear under the ignored filter and be
  // absent from the full list.
  ignored_only.dismissed_attention = {AttentionKey::coding()};
  entries.push_back(entry(3, ignored_only, 3));
  ProcedurePricing coding = priced(12000);
  coding.coding_problem = true;
  pricings.by_id[id(3)] = coding;
  // 4: warning (payment) on the same day as 1, created earlier.
  entries.push_back(entry(4, operated(50), 0));
  pricings.by_id[id(4)] = priced(0);
  // 5: deleted; 6: nothing to do.
  entries.push_back(entry(5, operated(50), 5));
  entries.back().deleted_at = UtcTime(std::chrono::seconds(9));
  entries.push_back(entry(6, operated(50), 6));
  pricings.by_id[id(6)] = priced(12000);
  // 7: follow-up (info) only.
  EntryContent follow_up = operated(70);
  // Day 70 is past the 60-day limit, and no pricing is registered for this id, so the paid default
  // leaves the follow-up as its only item.
  follow_up.follow_up_notes.clear();
  entries.push_back(entry(7, follow_up, 7));

  const auto ids = [](const AttentionListing& listing) {
    std::vector<crypto::Uuid> out;
    for (const AttentionRow& row : listing.rows) out.push_back(row.row.entry.id);
    return out;
  };
  const EntryPricer pricer = pricings.pricer();
  const AttentionListing all = attention_listing(entries, pricer, AttentionFilter::all, 15, kToday);
  // Severity decides first: danger, then warning, then info. Procedures 4 and 1 share severity and
  // surgery date, so the earlier creation, second 0 against second 1, puts 4 in front although it
  // was added later.
  EXPECT_EQ(ids(all), (std::vector<crypto::Uuid>{id(2), id(4), id(1), id(7)}));
  // Procedures are counted, not items: procedure 2 has three findings but adds one to the rules.
  // The total of 4 leaves out procedure 3, which has only an ignored item.
  EXPECT_EQ(all.counts, (AttentionCounts{4, 1, 1, 2, 1, 1, Severity::danger}));

  const std::map<AttentionFilter, std::vector<crypto::Uuid>> views = {
      {AttentionFilter::billing, {id(2)}},        {AttentionFilter::rules, {id(2)}},
      {AttentionFilter::payment, {id(4), id(1)}}, {AttentionFilter::followUp, {id(7)}},
      {AttentionFilter::ignored, {id(3)}},
  };
  for (const auto& [filter, expected] : views) {
    SCOPED_TRACE(int(filter));
    const AttentionListing listing = attention_listing(entries, pricer, filter, 15, kToday);
    EXPECT_EQ(ids(listing), expected);
    // The counters describe the whole log whatever filter is chosen, so they must not change with
    // the view.
    EXPECT_EQ(listing.counts, all.counts);
  }
  // The last argument asks for the counters without the rows, and they must equal those of the
  // full listing.
  const AttentionListing counted =
      attention_listing(entries, pricer, AttentionFilter::all, 15, kToday, false);
  EXPECT_TRUE(counted.rows.empty());
  EXPECT_EQ(counted.counts, all.counts);

  // Index 5 holds procedure 6, the one paid in full with nothing to do, so the counters must stay
  // at their default values.
  const std::vector<ProcedureEntry> quiet = {entries[5]};
  EXPECT_EQ(attention_listing(quiet, pricer, AttentionFilter::all, 15, kToday).counts,
            AttentionCounts{});
}

}  // namespace
}  // namespace tavrel::core::procedure_log
