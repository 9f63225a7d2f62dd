// Real cases priced on the shipped nomenclature through the bridge's
// dispatch, as the user interface calls it: each set of acts both simulated
// and quoted (as catalog items made by add_reference_act) on 2026-01-15,
// and a few such procedures saved and read back through the accounting
// report and the analytics' finances. Each reply is checked byte for byte
// against the encoding of the record the operation returns, and the
// records' figures against the case.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/reply_writer.h"
#include "bridge_codecs.h"
#include "bridge_port_fixture.h"
#include "bridge_serve.h"
#include "sync_reply_reader.h"
#include "vault_fixture.h"

namespace tavrel::core::shipped_pricing {
namespace {

using bridge::BillingIssueKind;
using bridge::CodingVerdict;
using testing::async_call;
using testing::Message;

// These ids choose the operation that async_call reaches. Each must match the encoder used for its
// request, or the bytes would be read as another operation's input.
constexpr std::int32_t kAddReferenceAct = 3;
constexpr std::int32_t kAccountingReport = 2;
constexpr std::int32_t kAnalytics = 5;
constexpr std::int32_t kEnsureCatalogItem = 31;
constexpr std::int32_t kQuoteProcedure = 70;
constexpr std::int32_t kSaveProcedure = 86;
constexpr std::int32_t kSimulateBilling = 97;
constexpr std::int32_t kUpdateBillingProfile = 105;

// Written as the first field of the ensure_catalog_item request in catalog_act.
constexpr std::uint32_t kCodification = 3;

// Used as the date of the simulations and as the surgery date of the procedures, so both are
// priced for the same day. It must stay inside January 2026, the period the accounting and
// analytics requests ask for.
constexpr CalendarDate kDay{2026, 1, 15};

// The two profiles differ in the convention sector alone, so any difference in price or grid
// between their cases comes from the sector.
const bridge::BillingProfile kSectorOne{procedure_log::Specialty::surgeryObstetrics,
                                        procedure_log::ConventionSector::one,
                                        procedure_log::PracticeOption::none};
const bridge::BillingProfile kNotContracted{procedure_log::Specialty::surgeryObstetrics,
                                            procedure_log::ConventionSector::notContracted,
                                            procedure_log::PracticeOption::none};

// Encodes a request with the bridge's own encoder, passed as a function pointer, and copies the
// bytes into a Message. Unlike success_of it writes no leading action.
template <class Value>
Message request_of(void (*encode)(bridge::ReplyWriter&, const Value&), const Value& value) {
  bridge::ReplyWriter writer;
  encode(writer, value);
  bridge::ReplyBuffer buffer = writer.take();
  return Message(buffer.data(), buffer.data() + buffer.length());
}

// The success reply the dispatch would send for `record`.
template <class Record>
Message success_of(void (*encode)(bridge::ReplyWriter&, const Record&), const Record& record) {
  bridge::ReplyWriter writer;
  // The action has to come before the record, because readers such as ReplyReader take it first
  // and the replies are compared byte for byte.
  writer.write_action(bridge::ReplyAction::success);
  encode(writer, record);
  bridge::ReplyBuffer buffer = writer.take();
  return Message(buffer.data(), buffer.data() + buffer.length());
}

// Calls operation `id` with `request` through the dispatch, and returns
// the record that `serve` (the same operation, which only reads) gives for
// it once the reply was found to be that record's encoding.
template <class Record, class Serve>
std::optional<Record> through_dispatch(std::int32_t id, const Message& request, Serve serve,
                                       void (*encode)(bridge::ReplyWriter&, const Record&)) {
  // The operation runs twice, once through the dispatch and once directly through serve. Both must
  // see the same stored state, so nothing may be written between the two calls. Failures are
  // recorded without stopping the test, and the empty result lets the caller's ASSERT stop it.
  const auto reply = async_call(id, request);
  if (!reply) {
    ADD_FAILURE() << "no reply to operation " << id;
    return std::nullopt;
  }
  auto record = serve();
  if (!record) {
    ADD_FAILURE() << "operation " << id << " failed with code "
                  << static_cast<int>(record.error().code);
    return std::nullopt;
  }
  // A mismatch is recorded but the record is still returned, so the caller goes on to check its
  // figures as well.
  EXPECT_EQ(*reply, success_of(encode, *record)) << "the reply of operation " << id;
  return std::move(*record);
}

// Stores the profile that quotes are priced with: a simulation carries its profile in its input,
// while procedure_of sets none. It must therefore run before quoted. A failing ASSERT here returns
// from this function, not from the calling test.
void store_profile(const bridge::BillingProfile& profile) {
  const auto reply =
      async_call(kUpdateBillingProfile, request_of(bridge::encode_billing_profile, profile));
  ASSERT_TRUE(reply);
  ASSERT_EQ(testing::ReplyReader(*reply).action(), 0) << "error " << testing::error_code_of(*reply);
}

// The id of the codification item of `code`: the one add_reference_act
// makes from the nomenclature; for a code the nomenclature lacks (which
// add_reference_act refuses) the user's own item, made by
// ensure_catalog_item.
std::string catalog_act(const std::string& code) {
  const auto added = async_call(kAddReferenceAct, testing::text_bytes(code));
  if (!added) return {};
  testing::ReplyReader reader(*added);
  // Action 0 is success and the text after it is the item's id. Any other action falls through to
  // the user's own item.
  if (reader.action() == 0) return reader.text();
  // The request is the parts laid end to end: the u32 kind, the title, a single byte 1, then the
  // code. For ZZZZ999 the title is "Acte ZZZZ999". The order matters, as the fields carry no
  // names.
  Message request = testing::u32_bytes(kCodification);
  for (const Message& part :
       {testing::text_bytes("Acte " + code), Message{1}, testing::text_bytes(code)}) {
    request.insert(request.end(), part.begin(), part.end());
  }
  const auto ensured = async_call(kEnsureCatalogItem, request);
  if (!ensured) return {};
  testing::ReplyReader own(*ensured);
  // A refusal here is recorded as a test failure, since there is no further way to get an item for
  // the code.
  EXPECT_EQ(own.action(), 0) << code << ": error " << testing::error_code_of(*ensured);
  return own.text();
}

// Builds the quote's counterpart of the simulation input. Calling it may add items to the vault's
// catalog, so a fresh vault must already be in place.
bridge::ProcedureInput procedure_of(const std::vector<std::string>& codes, bool bilateral) {
  auto input = bridge::serve::blank_procedure();
  EXPECT_TRUE(input);
  // If the blank procedure could not be made, the failure is already recorded and a default input
  // stands in, which avoids reading an empty result.
  bridge::ProcedureInput out = input ? *input : bridge::ProcedureInput{};
  out.surgery_date = kDay;
  out.last_name = "Patient";
  out.laterality = bilateral ? std::optional(procedure_log::Laterality::bilateral) : std::nullopt;
  for (const std::string& code : codes) {
    // An act of a procedure is named by its catalog item id, whereas simulated passes the code
    // itself. A code listed twice gives two acts, as the bilateral case needs.
    out.acts.push_back(
        {catalog_act(code), std::nullopt, std::nullopt, "", std::nullopt, std::nullopt});
  }
  return out;
}

// Prices bare codes with the profile given in the input, without making catalog items. The direct
// call gets its own copy, so the input that was encoded stays unchanged.
std::optional<bridge::SimulationQuote> simulated(const std::vector<std::string>& codes,
                                                 const bridge::BillingProfile& profile,
                                                 bool bilateral) {
  bridge::SimulationInput input;
  input.date = kDay;
  input.profile = profile;
  input.bilateral = bilateral;
  for (const std::string& code : codes) input.acts.push_back({code, {}, {}, "", {}, {}});
  return through_dispatch(
      kSimulateBilling, request_of(bridge::encode_simulation_input, input),
      [&] { return bridge::serve::simulate_billing(bridge::SimulationInput(input)); },
      bridge::encode_simulation_quote);
}

// Quotes the procedure without saving it. The same input can then be saved, as the accounting test
// does, and its quoted amount compared with the reports.
std::optional<bridge::ProcedureQuote> quoted(const bridge::ProcedureInput& input) {
  return through_dispatch(
      kQuoteProcedure, request_of(bridge::encode_procedure_input, input),
      [&] { return bridge::serve::quote_procedure(bridge::ProcedureInput(input)); },
      bridge::encode_procedure_quote);
}

bool has_issue(const std::vector<bridge::BillingIssue>& issues, BillingIssueKind kind) {
  for (const auto& issue : issues) {
    if (issue.kind == kind) return true;
  }
  return false;
}

// What one line of a case comes to: a billed amount, or an issue and no
// base tariff.
struct LineCase {
  std::optional<std::int64_t> amount;
  std::optional<BillingIssueKind> issue;
};

// Amounts are whole cents, so 19953 stands for 199.53. Exactly one of the two fields is set, and
// the pricing test relies on this when it reads the issue of a line without an amount.
LineCase priced(std::int64_t cents) { return {cents, std::nullopt}; }
LineCase unpriced(BillingIssueKind kind) { return {std::nullopt, kind}; }

// The table fills these fields by position, so a new or moved field means changing every row.
// Codes and lines run in parallel: line i is the expected result of code i.
struct Case {
  const char* name;
  std::vector<std::string> codes;
  bool bilateral = false;
  bridge::BillingProfile profile;
  std::vector<LineCase> lines;
  // The two totals part when acts exist but none is priced: the simulation then gives 0 and the
  // quote gives no total. With no act at all, both are 0.
  std::optional<std::int64_t> simulation_total;
  std::optional<std::int64_t> quote_total;
  // The quote's payment summary: absent as soon as one act is unpriced.
  std::optional<std::int64_t> payment_ccam_total;
  CodingVerdict verdict;
};

const std::vector<Case>& cases() {
  using K = BillingIssueKind;
  // Totals are the sums of the line amounts. For NFFC004 on both sides, 75 % of 19953 is 14964.75,
  // rounded to 14965, and 19953 + 14965 = 34918. For HMFC004 with HHFA016, 30003 + 9792 = 39795.
  // The table is static, so the returned reference stays valid and the tests share one copy.
  static const std::vector<Case> table = {
      {"NFFC004",
       {"NFFC004"},
       false,
       kSectorOne,
       {priced(19953)},
       19953,
       19953,
       19953,
       CodingVerdict::billable},
      {"HMFC004 + HHFA016 (the second at half rate)",
       {"HMFC004", "HHFA016"},
       false,
       kSectorOne,
       {priced(30003), priced(9792)},
       39795,
       39795,
       39795,
       CodingVerdict::billable},
      {"NFFC004 on both sides (the second at 75 %)",
       {"NFFC004", "NFFC004"},
       true,
       kSectorOne,
       {priced(19953), priced(14965)},
       34918,
       34918,
       34918,
       CodingVerdict::billable},
      {"HMFC004 + its supplement YYYY145 at full rate",
       {"HMFC004", "YYYY145"},
       false,
       kSectorOne,
       {priced(30003), priced(5719)},
       35722,
       35722,
       35722,
       CodingVerdict::billable},
      {"NFFC004 for a non-contracted surgeon (no grid)",
       {"NFFC004"},
       false,
       kNotContracted,
       {unpriced(K::noTariff)},
       0,
       std::nullopt,
       std::nullopt,
       CodingVerdict::review},
      {"an act the nomenclature lacks",
       {"ZZZZ999"},
       false,
       kSectorOne,
       {unpriced(K::notInReference)},
       0,
       std::nullopt,
       std::nullopt,
       CodingVerdict::review},
      {"no act", {}, false, kSectorOne, {}, 0, 0, 0, CodingVerdict::billable},
      {"NFFC004 + an act the nomenclature lacks",
       {"NFFC004", "ZZZZ999"},
       false,
       kSectorOne,
       {priced(19953), unpriced(K::notInReference)},
       19953,
       19953,
       std::nullopt,
       CodingVerdict::review},
  };
  return table;
}

// The fields a simulation line and a quote line share.
template <class Line>
auto shared_fields(const Line& line) {
  // Works for both line types because they use the same field names. The tuple holds references,
  // so it must be compared while the simulation and the quote are still alive.
  return std::tie(line.label, line.in_reference, line.activity, line.phase, line.association,
                  line.automatic_association, line.side, line.base_tariff, line.rate, line.amount,
                  line.billable, line.activity_choices, line.phase_choices, line.modifier_choices,
                  line.issues, line.suggestions);
}

TEST(ShippedPricingDispatch, RealCasesPriceAlikeInTheSimulationAndTheQuote) {
  // One vault serves all the cases. Catalog items made for one case remain for the next, while the
  // profile is stored again each time.
  ASSERT_TRUE(testing::fresh_vault());
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    store_profile(c.profile);
    const auto simulation = simulated(c.codes, c.profile, c.bilateral);
    const auto quote = quoted(procedure_of(c.codes, c.bilateral));
    ASSERT_TRUE(simulation && quote);
    // The line counts are asserted before the loop, which indexes both results by the case's own
    // lines.
    ASSERT_EQ(simulation->lines.size(), c.lines.size());
    ASSERT_EQ(quote->lines.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      const bridge::SimulationLine& line = simulation->lines[i];
      if (c.lines[i].amount) {
        EXPECT_TRUE(line.base_tariff.has_value());
        EXPECT_TRUE(line.billable);
        EXPECT_EQ(line.amount, *c.lines[i].amount);
      } else {
        EXPECT_FALSE(line.base_tariff.has_value());
        EXPECT_FALSE(line.billable);
        EXPECT_TRUE(has_issue(line.issues, *c.lines[i].issue));
      }
      // The simulation line was checked against the case above, so equality here extends those
      // checks to the quote line and also covers fields the case doesn't state, such as rate and
      // association.
      EXPECT_TRUE(shared_fields(line) == shared_fields(quote->lines[i]))
          << "the quote's line differs from the simulation's";
    }
    // When the same act is done on both sides, the first line is taken as left and the second as
    // right. A bilateral case needs at least two lines for these indexes.
    if (c.bilateral) {
      EXPECT_EQ(simulation->lines[0].side, procedure_log::LimbSide::left);
      EXPECT_EQ(simulation->lines[1].side, procedure_log::LimbSide::right);
    }
    EXPECT_EQ(simulation->total, c.simulation_total);
    EXPECT_EQ(simulation->verdict, c.verdict);
    EXPECT_EQ(quote->total, c.quote_total);
    // This can be absent while the total is present: NFFC004 with ZZZZ999 still totals 19953, but
    // one unpriced act is enough to remove the payment figure.
    EXPECT_EQ(quote->payment.ccam_total, c.payment_ccam_total);
    EXPECT_EQ(simulation->grid, quote->grid);
    // The grid depends on the profile and not on the acts, so even the case with no act expects
    // grid 3 under kSectorOne.
    if (c.profile == kSectorOne) {
      ASSERT_TRUE(simulation->grid.has_value());
      EXPECT_EQ(simulation->grid->code, 3);
      EXPECT_FALSE(simulation->grid->label.empty());
    } else {
      EXPECT_FALSE(simulation->grid.has_value());
    }
  }
}

// The reminder rules over the shipped acts: a digestive surgery act is
// offered its surgery supplement, in the simulation and the quote alike.
TEST(ShippedPricingDispatch, HmfcIsOfferedItsSurgerySupplement) {
  ASSERT_TRUE(testing::fresh_vault());
  store_profile(kSectorOne);
  const auto simulation = simulated({"HMFC004"}, kSectorOne, false);
  const auto quote = quoted(procedure_of({"HMFC004"}, false));
  ASSERT_TRUE(simulation && quote);
  ASSERT_EQ(simulation->lines.size(), 1u);
  ASSERT_EQ(quote->lines.size(), 1u);
  // Keeps the codes in their order. The comparison below is with the whole list, so an extra
  // suggestion fails as much as a missing one.
  const auto codes_of = [](const std::vector<bridge::ActSuggestion>& suggestions) {
    std::vector<std::string> out;
    for (const auto& suggestion : suggestions) out.push_back(suggestion.code);
    return out;
  };
  EXPECT_EQ(codes_of(simulation->lines[0].suggestions), std::vector<std::string>{"YYYY400"});
  EXPECT_EQ(codes_of(quote->lines[0].suggestions), std::vector<std::string>{"YYYY400"});
}

TEST(ShippedPricingDispatch, SavedProceduresReportTheirQuotedAmounts) {
  ASSERT_TRUE(testing::fresh_vault());
  store_profile(kSectorOne);
  std::int64_t quoted_sum = 0;
  std::uint32_t saved = 0;
  for (const Case& c : cases()) {
    // Keeps the cases that are fully priced under the stored profile and have at least one act.
    // The first four rows pass, and their amounts add up to 19953 + 39795 + 34918 + 35722 =
    // 130388.
    if (!(c.profile == kSectorOne) || c.codes.empty() || !c.payment_ccam_total) continue;
    SCOPED_TRACE(c.name);
    const bridge::ProcedureInput input = procedure_of(c.codes, c.bilateral);
    const auto quote = quoted(input);
    ASSERT_TRUE(quote && quote->payment.ccam_total);
    EXPECT_EQ(*quote->payment.ccam_total, *c.payment_ccam_total);
    quoted_sum += *quote->payment.ccam_total;
    // Ends the id with 1 to 4 as procedures are saved, so each gets its own. A single digit keeps
    // the id's length fixed, which holds up to nine procedures.
    const std::string id = "5b0f4d3e-0c1a-4e7b-9a52-00000000000" + std::to_string(saved + 1);
    // The request is the id followed directly by the same procedure encoding that was quoted.
    Message request = testing::text_bytes(id);
    const Message fields = request_of(bridge::encode_procedure_input, input);
    request.insert(request.end(), fields.begin(), fields.end());
    const auto reply = async_call(kSaveProcedure, request);
    ASSERT_TRUE(reply);
    ASSERT_EQ(testing::ReplyReader(*reply).action(), 0)
        << "error " << testing::error_code_of(*reply);
    ++saved;
  }
  // Guards the filter above: if it skipped more cases than intended, the report checks would still
  // agree on a smaller sum.
  ASSERT_EQ(saved, 4u);
  ASSERT_GT(quoted_sum, 0);

  // Covers the whole month around kDay, so each saved procedure falls inside it. The vault was
  // fresh, so nothing else can add to the totals.
  const bridge::AccountingRequest month{{{2026, 1, 1}, {2026, 1, 31}},
                                        procedure_log::AccountingGrouping::month};
  const auto accounting = through_dispatch(
      kAccountingReport, request_of(bridge::encode_accounting_request, month),
      [&] { return bridge::serve::accounting_report(bridge::AccountingRequest(month)); },
      bridge::encode_accounting_report);
  ASSERT_TRUE(accounting);
  EXPECT_TRUE(accounting->profile_set);
  EXPECT_EQ(accounting->totals.procedures, saved);
  // The report must reach the sum of the separate quotes, which ties the saved procedures' pricing
  // to what was quoted before saving.
  EXPECT_EQ(accounting->totals.ccam_amount, quoted_sum);

  bridge::AnalyticsRequest period;
  period.period = {{2026, 1, 1}, {2026, 1, 31}};
  const auto analytics = through_dispatch(
      kAnalytics, request_of(bridge::encode_analytics_request, period),
      [&] { return bridge::serve::analytics(bridge::AnalyticsRequest(period)); },
      bridge::encode_analytics_report);
  ASSERT_TRUE(analytics);
  EXPECT_TRUE(analytics->finance.profile_set);
  EXPECT_EQ(analytics->finance.ccam_amount.value, quoted_sum);
  // Zero because the loop saved no case with an unpriced act.
  EXPECT_EQ(analytics->finance.unpriced, 0u);
}

}  // namespace
}  // namespace tavrel::core::shipped_pricing
