/*
 * Derives lists of acts, suggestions, codes and payments from the values passed in and keeps
 * nothing between calls. Quote lines pair with acts by index, and lineAt is the one place that
 * checks the pairing; actsInBillingOrder ranks through it, while suggestionsFor takes a line that
 * has already been looked up. Catalog facts come through the lookup callback, and an id it cannot
 * resolve is passed over. The cap on occurrences is applied both when one act is added and when
 * surgery types bring theirs.
 */
#include "client/modules/procedure_log/presentation/editor/billed_acts.h"

#include <QHash>
#include <algorithm>
#include <set>

namespace tavrel::client::procedure_editor {

using namespace bridge;

std::optional<std::vector<BilledActInput>> withActAdded(const std::vector<BilledActInput>& acts,
                                                        const QString& actId) {
  const auto present = std::count_if(acts.begin(), acts.end(),
                                     [&](const BilledActInput& a) { return a.actId() == actId; });
  if (present >= kMaxActOccurrences) return std::nullopt;
  // The copy leaves the caller's list as it was; the new act carries its id alone.
  std::vector<BilledActInput> next = acts;
  next.emplace_back(actId, std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt);
  return next;
}

QStringList linkedActAdditions(const std::vector<SurgeryInput>& before,
                               const std::vector<SurgeryInput>& after,
                               const std::vector<BilledActInput>& acts,
                               const CatalogLookup& lookup) {
  QHash<QString, int> oldCount;
  QHash<QString, int> newCount;
  QStringList order;
  for (const SurgeryInput& s : before) ++oldCount[s.surgeryTypeId()];
  for (const SurgeryInput& s : after) {
    // The post-increment reads 0 at a type's first occurrence only, so each type enters the order
    // once while its count keeps growing.
    if (newCount[s.surgeryTypeId()]++ == 0) order.append(s.surgeryTypeId());
  }
  QHash<QString, int> present;
  for (const BilledActInput& a : acts) ++present[a.actId()];

  QStringList additions;
  for (const QString& typeId : order) {
    const int n = newCount.value(typeId);
    const int k0 = oldCount.value(typeId);
    // A type that is unchanged or has become rarer brings nothing, and no act is taken back for
    // it.
    if (k0 >= n) continue;
    const auto type = lookup(typeId);
    if (!type || !type->actIds()) continue;
    const std::vector<QString>& linked = *type->actIds();
    QHash<QString, int> per;
    for (const QString& id : linked) ++per[id];
    for (int k = k0; k < n; ++k) {
      QHash<QString, int> seen;
      for (const QString& actId : linked) {
        const int seenNow = ++seen[actId];
        const auto act = lookup(actId);
        if (!act || act->archived()) continue;
        // How many of this act the procedure needs once occurrence k is served. When a type
        // linking the act once goes from one occurrence to two, k is 1 and need is 1 * 1 + 1 = 2,
        // so with one present a second is added. A type listing the act twice needs 1 and then 2
        // at k = 0.
        const int need = k * per.value(actId) + seenNow;
        if (need > kMaxActOccurrences || present.value(actId) >= need) continue;
        // Counted at once so that a later type linking the same act sees it: two new types sharing
        // one act add it once, not twice.
        ++present[actId];
        additions.append(actId);
      }
    }
  }
  return additions;
}

std::optional<QuoteLine> lineAt(const std::optional<ProcedureQuote>& quote,
                                const std::vector<BilledActInput>& acts, qsizetype position) {
  if (!quote || !quote->lines() || position < 0) return std::nullopt;
  const std::vector<QuoteLine>& lines = *quote->lines();
  const auto at = static_cast<std::size_t>(position);
  if (at >= lines.size() || at >= acts.size()) return std::nullopt;
  // An index alone does not prove a match: if the acts changed after the quote was made, the line
  // there may price another act.
  if (lines[at].actId() != acts[at].actId()) return std::nullopt;
  return lines[at];
}

std::vector<std::pair<qsizetype, BilledActInput>> actsInBillingOrder(
    const std::optional<ProcedureQuote>& quote, const std::vector<BilledActInput>& acts) {
  constexpr int kNoCode = 5;
  std::vector<std::pair<int, std::pair<qsizetype, BilledActInput>>> ranked;
  ranked.reserve(acts.size());
  for (std::size_t i = 0; i < acts.size(); ++i) {
    const auto line = lineAt(quote, acts, static_cast<qsizetype>(i));
    // The rank is the code's numeric value, so acts without a code come last only while the codes
    // stay below 5.
    const int rank = line && line->association() ? static_cast<int>(*line->association()) : kNoCode;
    ranked.push_back({rank, {static_cast<qsizetype>(i), acts[i]}});
  }
  // Stability keeps equal ranks by position: ranks 5, 0, 5 at positions 0, 1, 2 give the order 1,
  // 0, 2.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<qsizetype, BilledActInput>> ordered;
  ordered.reserve(ranked.size());
  for (auto& entry : ranked) ordered.push_back(std::move(entry.second));
  return ordered;
}

std::vector<ActSuggestion> suggestionsFor(const std::optional<QuoteLine>& line,
                                          const std::vector<BilledActInput>& acts,
                                          const QStringList& dismissed,
                                          const CatalogLookup& lookup) {
  if (!line || !line->suggestions()) return {};
  QStringList presentCodes;
  for (const BilledActInput& act : acts) {
    const auto item = lookup(act.actId());
    // An act the catalog lacks, or holds without a code, hides no suggestion.
    if (item && item->code()) presentCodes.append(*item->code());
  }
  std::vector<ActSuggestion> kept;
  for (const ActSuggestion& s : *line->suggestions()) {
    if (presentCodes.contains(s.code()) || dismissed.contains(s.code())) continue;
    kept.push_back(s);
  }
  return kept;
}

QStringList toggledCode(const QStringList& codes, const QString& code, bool present) {
  // The set both sorts and removes duplicates: B, A, B with A added gives A, B. Adding a code
  // already there or removing an absent one changes nothing more.
  std::set<QString> set(codes.begin(), codes.end());
  if (present) {
    set.insert(code);
  } else {
    set.erase(code);
  }
  return QStringList(set.begin(), set.end());
}

std::vector<PaymentInput> paymentsByDate(std::vector<PaymentInput> payments) {
  const auto key = [](const PaymentInput& p) {
    // Packs the date into one number that sorts as the calendar does: 9 March 2024 becomes
    // 20240309.
    return static_cast<qint64>(p.date().year()) * 10000 + p.date().month() * 100 + p.date().day();
  };
  std::stable_sort(payments.begin(), payments.end(),
                   [&](const PaymentInput& a, const PaymentInput& b) {
                     const qint64 ka = key(a);
                     const qint64 kb = key(b);
                     if (ka != kb) return ka < kb;
                     return a.id() < b.id();
                   });
  return payments;
}

}  // namespace tavrel::client::procedure_editor
