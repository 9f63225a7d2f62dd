/*
 * Builds the picker's options and the suggestion chips from plain inputs, keeping no state between
 * calls. The caller joins the pieces: ownActOptions gives the head of the list,
 * referenceActOptions the middle, after excludedCodes has said which codes to drop, and
 * customActOption the last entry. customActOf comes later, when that last entry is picked, and
 * parses the text it carried. The order of `ranked` is kept, so the ranking decides which acts
 * survive the caps.
 */
#include "client/modules/procedure_log/presentation/catalogs/act_options.h"

#include <QHash>
#include <QRegularExpression>

#include "client/foundation/formatting/search_folding.h"
#include "client/modules/procedure_log/presentation/catalogs/catalog_texts.h"

namespace tavrel::client::catalogs {
namespace {

// The selection may hold the same act more than once: {a, b, a} gives a = 2 and b = 1. An id that
// is not selected has no entry and reads as 0 through value().
QHash<QString, int> occurrences(const std::vector<QString>& selected) {
  QHash<QString, int> counts;
  for (const QString& id : selected) ++counts[id];
  return counts;
}

}  // namespace

std::vector<ActOption> ownActOptions(const std::vector<CatalogItem>& ranked,
                                     const std::vector<QString>& selected, const QString& query) {
  const QHash<QString, int> counts = occurrences(selected);
  const bool searching = !query.isEmpty();
  // An act is offered while its count stays under this bound. Without a query one selection hides
  // it (1 >= 1); with a query an act selected once still shows (1 < 2), and one selected twice
  // does not.
  const int below = searching ? 2 : 1;
  const std::size_t cap = searching ? kOwnOptionsSearching : kOwnOptionsIdle;
  const formatting::SearchQuery matcher(query);
  std::vector<ActOption> out;
  for (const CatalogItem& act : ranked) {
    // The cap counts accepted options, so acts skipped below take no place from later ones.
    if (out.size() == cap) break;
    const int count = counts.value(act.id());
    if (count >= below || !matcher.matches(act.display())) continue;
    ActOption option;
    option.value = act.id();
    option.label = act.label();
    option.code = act.code().value_or(QString());
    // A count of 1 gets this far only while searching; without a query each option here has a
    // count of 0 and no note.
    option.note = count == 1 ? CatalogTexts::alreadyAdded() : QString();
    option.group = CatalogTexts::ownActsGroup();
    option.source = ActSource::own;
    out.push_back(std::move(option));
  }
  return out;
}

QSet<QString> excludedCodes(const std::vector<CatalogItem>& ranked,
                            const std::vector<std::optional<CatalogItem>>& selectedItems) {
  QSet<QString> codes;
  for (const CatalogItem& act : ranked) {
    if (act.code().has_value()) codes.insert(*act.code());
  }
  // A selected act may be absent from `ranked`, so its code has to be added separately.
  for (const auto& item : selectedItems) {
    if (item.has_value() && item->code().has_value()) codes.insert(*item->code());
  }
  return codes;
}

std::vector<ActOption> referenceActOptions(const std::vector<ReferenceAct>& results,
                                           const QSet<QString>& excluded,
                                           const formatting::AppFormats& formats) {
  std::vector<ActOption> out;
  for (const ReferenceAct& act : results) {
    if (excluded.contains(act.code())) continue;
    ActOption option;
    // The code serves as the value because picking this option passes it to addReferenceAct, whose
    // answer supplies the item id.
    option.value = act.code();
    option.label = act.label();
    option.code = act.code();
    option.price = act.price().has_value() ? formats.money(*act.price()) : QString();
    option.group = CatalogTexts::referenceGroup();
    option.source = ActSource::reference;
    out.push_back(std::move(option));
  }
  return out;
}

ActOption customActOption(const QString& query) {
  ActOption option;
  option.label = CatalogTexts::addCustomCode();
  option.source = ActSource::custom;
  // The query travels inside the option because the model empties its own query before the pick is
  // handled.
  option.typed = query;
  return option;
}

CustomAct customActOf(const QString& typed) {
  // "abcd123" gives the code "ABCD123" and an empty label; "abcd12" is one digit short and becomes
  // a label as typed.
  static const QRegularExpression kCode(QStringLiteral("^[A-Za-z]{4}[0-9]{3}$"));
  if (kCode.match(typed).hasMatch()) return CustomAct{typed.toUpper(), QString()};
  return CustomAct{std::nullopt, typed};
}

std::vector<CatalogItem> suggestedActs(const std::vector<CatalogItem>& ranked,
                                       const std::vector<QString>& selected) {
  const QHash<QString, int> counts = occurrences(selected);
  std::vector<CatalogItem> out;
  for (const CatalogItem& act : ranked) {
    if (out.size() == kSuggestionChips) break;
    if (act.useCount() >= 1 && !counts.contains(act.id())) out.push_back(act);
  }
  return out;
}

}  // namespace tavrel::client::catalogs
