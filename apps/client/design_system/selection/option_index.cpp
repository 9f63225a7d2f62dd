/*
 * Keeps a select's options beside two lists of folded texts and answers queries against them. The
 * three lists share their positions, and the results are such positions, so they hold only until
 * the options are set again.
 */
#include "client/design_system/selection/option_index.h"

#include "client/foundation/formatting/search_folding.h"

namespace tavrel::design_system {

using formatting::foldForSearch;

void OptionIndex::setOptions(const QList<SelectEntry>& options) {
  entries_ = options;
  foldedSearch_.clear();
  foldedLabels_.clear();
  foldedSearch_.reserve(options.size());
  foldedLabels_.reserve(options.size());
  for (const SelectEntry& e : options) {
    // Code "12" with label "Paris" is searched as "12 Paris"; without a code there is no leading
    // space.
    const QString search = e.code.isEmpty() ? e.label : e.code + u' ' + e.label;
    foldedSearch_.append(foldForSearch(search));
    foldedLabels_.append(foldForSearch(e.label));
  }
}

int selectedCount(const QStringList& selected, const QString& id) {
  return static_cast<int>(selected.count(id));
}

QList<int> OptionIndex::match(const QString& query, const QStringList& selected, bool multiple,
                              int maxPerId, int limit) const {
  const formatting::SearchQuery search(query.trimmed());
  // Counted once up front, so the loop does a lookup per option instead of rescanning `selected`.
  QHash<QString, int> counts;
  if (multiple) {
    for (const QString& id : selected) ++counts[id];
  }
  QList<int> out;
  // Stops as soon as `limit` matches are found; a limit of 0 gives an empty list.
  for (qsizetype i = 0; i < entries_.size() && out.size() < limit; ++i) {
    if (multiple && counts.value(entries_[i].id) >= maxPerId) continue;
    if (search.matchesFolded(foldedSearch_[i])) out.append(static_cast<int>(i));
  }
  return out;
}

int OptionIndex::exactLabel(const QString& query) const {
  const QString folded = foldForSearch(query.trimmed());
  // An empty query must not match an option whose label is empty.
  if (folded.isEmpty()) return -1;
  for (qsizetype i = 0; i < foldedLabels_.size(); ++i) {
    if (foldedLabels_[i] == folded) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tavrel::design_system
