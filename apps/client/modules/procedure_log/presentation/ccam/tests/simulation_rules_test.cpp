// The simulation's pure rules: the billing order, the line of each act,
// the issues and suggestions each part shows, and what a surgery type lacks.
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_rules.h"

#include <gtest/gtest.h>

namespace tavrel::client::procedure_log::ccam {
namespace {

using bridge::AssociationCode;
using bridge::BillingIssueKind;
using bridge::makeList;

// Builds an act with only its code filled in; the other fields stay empty, so the rules under test
// can react to nothing but the code and the act's place in the list.
SimulatedActInput act(const char* code) {
  return {
      QString::fromLatin1(code), std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt};
}

// a and b hold the codes of the acts the issue names. Left out, they are nullopt, which makes an
// issue about the quote as a whole.
bridge::BillingIssue issue(BillingIssueKind kind, std::optional<QString> a = {},
                           std::optional<QString> b = {}) {
  return {kind, true, std::move(a), std::move(b), std::nullopt, std::nullopt};
}

// Builds a line whose code, association, issues and suggestions vary from test to test, while all
// other fields stay fixed.
SimulationLine line(const char* code, std::optional<AssociationCode> association,
                    std::vector<bridge::BillingIssue> issues = {},
                    std::vector<bridge::ActSuggestion> suggestions = {}) {
  // The values are matched to the fields by position alone, so a field added or moved in
  // SimulationLine must be followed here. The rate of 1000 is the neutral one, the amount is 0,
  // and the line counts as priced.
  return {QString::fromLatin1(code),
          std::nullopt,
          std::nullopt,
          true,
          std::nullopt,
          std::nullopt,
          association,
          false,
          std::nullopt,
          std::nullopt,
          makeList<bridge::AppliedModifier>({}),
          1000,
          0,
          true,
          makeList<bridge::NumberedChoice>({}),
          makeList<bridge::NumberedChoice>({}),
          makeList<bridge::ModifierChoice>({}),
          makeList(std::move(issues)),
          makeList(std::move(suggestions))};
}

// Wraps the lines in a quote with no total and a fixed billable verdict. The issues given here
// belong to the quote, apart from those held by each line.
SimulationQuote quoteOf(std::vector<SimulationLine> lines,
                        std::vector<bridge::BillingIssue> issues = {}) {
  return {std::nullopt,
          makeList(std::move(lines)),
          std::nullopt,
          makeList(std::move(issues)),
          bridge::CodingVerdict::billable,
          makeList<bridge::CompanionAct>({})};
}

// Keeps only the input index of each act, so an expected order reads as positions in the list
// passed in: {2, 0, 3, 1} means the third act comes first.
std::vector<int> order(const std::vector<SimulatedActInput>& acts,
                       const std::optional<SimulationQuote>& quote) {
  std::vector<int> out;
  for (const auto& [index, a] : actsInBillingOrder(acts, quote)) out.push_back(index);
  return out;
}

// Lines are paired with acts by position, and a line counts only if its code matches the act
// there. In the stale case the first two lines have swapped codes and are ignored, while the last
// two still match: the principal DDDD001 leads, CCCC001 at half follows, then AAAA001 and BBBB001
// in input order. In the shorter quote, the acts beyond its end also come last.
TEST(SimulationRules, TheBillingOrderFollowsTheAppliedAssociations) {
  const std::vector acts{act("AAAA001"), act("BBBB001"), act("CCCC001"), act("DDDD001")};
  const auto half = AssociationCode::half;
  const auto principal = AssociationCode::principal;
  struct Case {
    const char* name;
    std::optional<SimulationQuote> quote;
    std::vector<int> expected;
  };
  const std::vector<Case> cases{
      {"no quote: input order", std::nullopt, {0, 1, 2, 3}},
      {"principal first, acts without an association last in input order",
       quoteOf({line("AAAA001", half), line("BBBB001", std::nullopt), line("CCCC001", principal),
                line("DDDD001", AssociationCode::separateTime)}),
       {2, 0, 3, 1}},
      // A quote for another list ranks nothing: its lines are not these acts'.
      {"stale quote",
       quoteOf({line("BBBB001", principal), line("AAAA001", half), line("CCCC001", half),
                line("DDDD001", principal)}),
       {3, 2, 0, 1}},
      {"shorter quote", quoteOf({line("AAAA001", half), line("BBBB001", principal)}), {1, 0, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(order(acts, c.quote), c.expected) << c.name;
}

// The quote's own issues come before those of its lines, and profileMissing is left out of both
// lists. The general list also drops the incompatibility, which names acts, and the issue held by
// a line.
TEST(SimulationRules, IssuesAreSplitByWhereThePanelShowsThem) {
  const auto incompatible = issue(BillingIssueKind::incompatibleActs, QStringLiteral("AAAA001"),
                                  QStringLiteral("BBBB001"));
  const auto lineIssue = issue(BillingIssueKind::noTariff, QStringLiteral("AAAA001"));
  const auto quote =
      quoteOf({line("AAAA001", std::nullopt, {lineIssue}), line("BBBB001", std::nullopt)},
              {issue(BillingIssueKind::profileMissing), incompatible,
               issue(BillingIssueKind::duplicatePrincipal)});
  std::vector<BillingIssueKind> kinds;
  for (const auto& i : allIssues(quote)) kinds.push_back(i.kind());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(kinds, (std::vector{BillingIssueKind::incompatibleActs,
                                BillingIssueKind::duplicatePrincipal, BillingIssueKind::noTariff}));
  kinds.clear();
  for (const auto& i : generalIssues(quote)) kinds.push_back(i.kind());
  EXPECT_EQ(kinds, std::vector{BillingIssueKind::duplicatePrincipal});
  // BBBB001 is only the second act of the incompatibility, so either side of a pair counts as
  // involved.
  EXPECT_EQ(issuesInvolving(quote, QStringLiteral("BBBB001")).size(), 1u);
  // Two issues name AAAA001, one on the quote and one on its line, yet only one is returned.
  EXPECT_EQ(issuesInvolving(quote, QStringLiteral("AAAA001")).size(), 1u);
  EXPECT_TRUE(issuesInvolving(quote, QStringLiteral("CCCC001")).empty());
  EXPECT_TRUE(allIssues(std::nullopt).empty());
}

TEST(SimulationRules, SuggestionsLeaveOutSimulatedAndDismissedActs) {
  const std::vector<bridge::ActSuggestion> offered{{QStringLiteral("BBBB001"), QString()},
                                                   {QStringLiteral("CCCC001"), QString()},
                                                   {QStringLiteral("DDDD001"), QString()}};
  const std::vector acts{act("AAAA001"), act("BBBB001")};
  const auto quote =
      quoteOf({line("AAAA001", std::nullopt, {}, offered), line("BBBB001", std::nullopt)});
  const auto left = suggestionsAt(quote, acts, 0, {QStringLiteral("DDDD001")});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].code(), QStringLiteral("CCCC001"));
  EXPECT_TRUE(suggestionsAt(quote, {act("ZZZZ001")}, 0, {}).empty());  // stale line
}

// Repeated ids count one by one: each linked id covers a single wanted one. With a linked once and
// wanted twice, one a is still missing; with b and a linked and a, b, b wanted, one b is. Linked
// ids beyond the wanted ones are ignored.
TEST(SimulationRules, ASurgeryTypeGetsOnlyWhatItLacks) {
  struct Case {
    std::vector<QString> linked, wanted, missing;
  };
  const QString a = QStringLiteral("a"), b = QStringLiteral("b");
  const std::vector<Case> cases{
      {{}, {a, a, b}, {a, a, b}},
      {{a}, {a, a}, {a}},
      {{a, a}, {a}, {}},
      {{b, a}, {a, b, b}, {b}},
  };
  for (const auto& c : cases) EXPECT_EQ(missingActIds(c.linked, c.wanted), c.missing);
}

// A code is trimmed and put in capitals, and blank text gives an empty code. Toggling removes a
// letter that is present and adds one that is not; F added to K gives FK, so a new letter is not
// simply put at the end.
TEST(SimulationRules, CodesAndModifierLetters) {
  EXPECT_EQ(simulationCode(QStringLiteral("  ab12345 ")), QStringLiteral("AB12345"));
  EXPECT_EQ(simulationCode(QStringLiteral(" \t")), QString());
  struct Case {
    const char* text;
    const char* letter;
    const char* expected;
  };
  for (const auto& [text, letter, expected] :
       std::vector<Case>{{"", "J", "J"}, {"JK", "J", "K"}, {"K", "F", "FK"}, {"FKU", "K", "FU"}})
    EXPECT_EQ(toggledModifierLetters(QString::fromLatin1(text), QString::fromLatin1(letter)),
              QString::fromLatin1(expected))
        << text << " " << letter;
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam
