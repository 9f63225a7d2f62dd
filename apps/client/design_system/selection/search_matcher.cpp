/*
 * Turns QML option objects into an index and recomputes the offered matches whenever an input
 * changes. The results are stored, so QML reads them without searching again.
 */
#include "client/design_system/selection/search_matcher.h"

#include <QVariantMap>

namespace tavrel::design_system {

SearchMatcher::SearchMatcher(QObject* parent) : QObject(parent) {
  connect(this, &SearchMatcher::inputsChanged, this, &SearchMatcher::recompute);
}

void SearchMatcher::setOptions(const QVariantList& options) {
  options_ = options;
  QList<SelectEntry> entries;
  entries.reserve(options.size());
  for (const QVariant& o : options) {
    const QVariantMap m = o.toMap();
    entries.append({m.value(QStringLiteral("id")).toString(),
                    m.value(QStringLiteral("label")).toString(),
                    m.value(QStringLiteral("code")).toString()});
  }
  // The index must be refilled before the signal and the recompute, which both lead to reads of
  // it. optionsChanged is not tied to recompute, hence the direct call.
  index_.setOptions(entries);
  emit optionsChanged();
  recompute();
}

bool SearchMatcher::canAdd(const QString& id) const {
  return selectedCount(selected_, id) < maxPerId_;
}

void SearchMatcher::recompute() {
  matches_.clear();
  for (int i : index_.match(query_, selected_, multiple_, maxPerId_, limit_)) matches_.append(i);
  // The exact-label check covers options left out of the matches, so a label already selected to
  // its maximum is not offered for creation again.
  offerCreate_ = canCreate_ && !query_.trimmed().isEmpty() && index_.exactLabel(query_) < 0;
  emit resultsChanged();
}

}  // namespace tavrel::design_system
