/*
 * Ties the acts typed in the simulation to the lines of a quote and derives from the pair what the
 * panel shows. lineAt is the link: it returns a line only where position and code still agree, and
 * the billing order and the suggestions both go through it, so a line left over from an earlier
 * act list is ignored. The issue functions read the quote directly and return nothing without one.
 * Results are fresh copies that callers may keep.
 */
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_rules.h"

#include <QHash>
#include <algorithm>

namespace tavrel::client::procedure_log::ccam {

namespace {

// The rank of an applied association in the billing order; acts without
// one come after every ranked act.
constexpr int kUnranked = 5;

// The enumerator's value serves as the rank, so the order of the enum is the billing order and
// kUnranked has to stay above its highest value. An act whose line is missing ranks like one
// without an association.
int rankOf(const std::optional<SimulationLine>& line) {
  if (!line || !line->association()) return kUnranked;
  return static_cast<int>(*line->association());
}

// Lets the loops below treat a null list as an empty one. The reference points into the list's own
// vector or into the static empty one, so the list's vector must outlive its use.
template <class T>
const std::vector<T>& items(const bridge::List<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

bool isQuoteWide(const BillingIssue& issue) {
  return issue.kind() == bridge::BillingIssueKind::profileMissing;
}

}  // namespace

QString simulationCode(const QString& typed) { return typed.trimmed().toUpper(); }

// The comparison is exact, case included, so `code` should first have gone through simulationCode:
// "ab" does not count an act kept as "AB".
int countOf(const std::vector<SimulatedActInput>& acts, const QString& code) {
  return static_cast<int>(
      std::count_if(acts.begin(), acts.end(), [&](const auto& act) { return act.code() == code; }));
}

std::optional<SimulationLine> lineAt(const std::optional<SimulationQuote>& quote,
                                     const std::vector<SimulatedActInput>& acts, int index) {
  if (!quote || index < 0 || index >= static_cast<int>(acts.size())) return std::nullopt;
  const auto& lines = items(quote->lines());
  if (index >= static_cast<int>(lines.size())) return std::nullopt;
  const auto& line = lines[static_cast<std::size_t>(index)];
  if (line.code() != acts[static_cast<std::size_t>(index)].code()) return std::nullopt;
  return line;
}

std::vector<std::pair<int, SimulatedActInput>> actsInBillingOrder(
    const std::vector<SimulatedActInput>& acts, const std::optional<SimulationQuote>& quote) {
  std::vector<std::pair<int, int>> ranked;  // (rank, index)
  ranked.reserve(acts.size());
  for (int i = 0; i < static_cast<int>(acts.size()); ++i)
    ranked.emplace_back(rankOf(lineAt(quote, acts, i)), i);
  // Pairs compare by rank, then by index. Associations of value 1, none and 0 give (1,0), (5,1),
  // (0,2), hence the indexes 2, 0, 1. Without a quote each rank is 5 and the entry order stays.
  std::stable_sort(ranked.begin(), ranked.end());
  std::vector<std::pair<int, SimulatedActInput>> ordered;
  ordered.reserve(acts.size());
  for (const auto& [rank, index] : ranked)
    ordered.emplace_back(index, acts[static_cast<std::size_t>(index)]);
  return ordered;
}

std::vector<BillingIssue> allIssues(const std::optional<SimulationQuote>& quote) {
  std::vector<BillingIssue> out;
  if (!quote) return out;
  for (const auto& issue : items(quote->issues()))
    if (!isQuoteWide(issue)) out.push_back(issue);
  // Issues of lines are added unfiltered and without lineAt, so they follow the quote's own lines
  // even when the act list has changed since.
  for (const auto& line : items(quote->lines()))
    for (const auto& issue : items(line.issues())) out.push_back(issue);
  return out;
}

std::vector<BillingIssue> generalIssues(const std::optional<SimulationQuote>& quote) {
  std::vector<BillingIssue> out;
  if (!quote) return out;
  for (const auto& issue : items(quote->issues()))
    if (!isQuoteWide(issue) && issue.kind() != bridge::BillingIssueKind::incompatibleActs)
      out.push_back(issue);
  return out;
}

// A pair is found from either of its two codes, so the same issue comes back for both acts.
// generalIssues leaves these pairs out.
std::vector<BillingIssue> issuesInvolving(const std::optional<SimulationQuote>& quote,
                                          const QString& code) {
  std::vector<BillingIssue> out;
  if (!quote) return out;
  for (const auto& issue : items(quote->issues()))
    if (issue.kind() == bridge::BillingIssueKind::incompatibleActs &&
        (issue.subject() == code || issue.other() == code))
      out.push_back(issue);
  return out;
}

std::vector<bridge::ActSuggestion> suggestionsAt(const std::optional<SimulationQuote>& quote,
                                                 const std::vector<SimulatedActInput>& acts,
                                                 int index, const std::vector<QString>& dismissed) {
  std::vector<bridge::ActSuggestion> out;
  const auto line = lineAt(quote, acts, index);
  if (!line) return out;
  for (const auto& suggestion : items(line->suggestions())) {
    // One copy in the simulation is enough to hide a suggestion, although kMaxCopiesOfAct allows a
    // second.
    if (countOf(acts, suggestion.code()) > 0) continue;
    if (std::find(dismissed.begin(), dismissed.end(), suggestion.code()) != dismissed.end())
      continue;
    out.push_back(suggestion);
  }
  return out;
}

std::vector<QString> missingActIds(const std::vector<QString>& linked,
                                   const std::vector<QString>& wanted) {
  // Counts the copies still available to match. Linked [a] against wanted [a, a, b] uses up the
  // one a and returns [a, b].
  QHash<QString, int> left;
  for (const auto& id : linked) ++left[id];
  std::vector<QString> missing;
  for (const auto& id : wanted) {
    auto found = left.find(id);
    if (found != left.end() && *found > 0) {
      --*found;
      continue;
    }
    missing.push_back(id);
  }
  return missing;
}

QString toggledModifierLetters(const QString& modifiers, const QString& letter) {
  // Duplicates go first, because the erase below removes a single copy: "KKJ" toggled with "K"
  // must give "J", not "JK".
  std::vector<QChar> letters;
  for (const QChar c : modifiers)
    if (std::find(letters.begin(), letters.end(), c) == letters.end()) letters.push_back(c);
  // Each character of `letter` is toggled in turn, so "JK" applied to "K" adds J, removes K and
  // gives "J".
  for (const QChar c : letter) {
    const auto found = std::find(letters.begin(), letters.end(), c);
    if (found != letters.end())
      letters.erase(found);
    else
      letters.push_back(c);
  }
  std::sort(letters.begin(), letters.end());
  QString out;
  for (const QChar c : letters) out.append(c);
  return out;
}

// The record is rebuilt with its fields passed by position, here and in the functions below, so
// their order must follow its constructor. An empty optional clears the field.
SimulatedActInput withActivity(const SimulatedActInput& a, std::optional<quint8> activity) {
  return {a.code(), activity, a.phase(), a.modifiers(), a.association(), a.side()};
}
SimulatedActInput withPhase(const SimulatedActInput& a, std::optional<quint8> phase) {
  return {a.code(), a.activity(), phase, a.modifiers(), a.association(), a.side()};
}
SimulatedActInput withModifiers(const SimulatedActInput& a, const QString& modifiers) {
  return {a.code(), a.activity(), a.phase(), modifiers, a.association(), a.side()};
}
SimulatedActInput withAssociation(const SimulatedActInput& a,
                                  std::optional<bridge::AssociationCode> association) {
  return {a.code(), a.activity(), a.phase(), a.modifiers(), association, a.side()};
}
SimulatedActInput withSide(const SimulatedActInput& a, std::optional<bridge::LimbSide> side) {
  return {a.code(), a.activity(), a.phase(), a.modifiers(), a.association(), side};
}

}  // namespace tavrel::client::procedure_log::ccam
