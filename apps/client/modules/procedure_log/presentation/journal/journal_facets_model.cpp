/*
 * Serves the values of one journal column to the views as rows with label, count and check mark.
 * `load` fetches them through the controller; `items` and `toggle` both go through `shown`, so a
 * row index means the same value in each. The choice itself lives in the controller's query: a
 * toggle comes back as `filtersChanged`, which makes the views read the rows again.
 */
#include "client/modules/procedure_log/presentation/journal/journal_facets_model.h"

#include "client/foundation/formatting/search_folding.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::journal {
namespace {

bool notFilledIn(const bridge::ColumnValue& v) {
  return !v.id() && !v.laterality() && !v.feeBracket() && !v.paymentStatus() && !v.followUp();
}

}  // namespace

JournalFacetsModel::JournalFacetsModel(QObject* parent) : QObject(parent) {}

void JournalFacetsModel::setController(JournalController* controller) {
  if (controller_ == controller) return;
  // One connection is remembered, so the former controller must be cut off before the next one is
  // stored; otherwise its filter changes would still refresh these rows.
  QObject::disconnect(listening_);
  controller_ = controller;
  // The checks follow the journal's choice.
  if (controller_) {
    listening_ = connect(&controller_->query(), &JournalQuery::filtersChanged, this,
                         &JournalFacetsModel::itemsChanged);
  }
  emit controllerChanged();
  emit itemsChanged();
}

void JournalFacetsModel::setFilter(const QString& filter) {
  if (filter_ == filter) return;
  filter_ = filter;
  // The held values belong to the former column; `load` has to be called for the new one.
  facets_.reset();
  emit filterChanged();
  emit answerChanged();
  emit itemsChanged();
}

void JournalFacetsModel::setSearch(const QString& search) {
  if (search_ == search) return;
  search_ = search;
  emit searchChanged();
  emit itemsChanged();
}

std::optional<bridge::JournalColumn> JournalFacetsModel::column() const {
  const auto f = filterNamed(filter_);
  return f ? columnOf(*f) : std::nullopt;
}

void JournalFacetsModel::load() {
  const auto col = column();
  if (!controller_ || !col) return;
  // Two overlapping calls get numbers 1 and 2; the answer to 1 then finds `request_` at 2 and is
  // dropped, whichever arrives first.
  const quint64 request = ++request_;
  listingSerial_ = controller_->listing().listingSerial();
  loading_ = true;
  emit answerChanged();
  controller_->facets(*col).then(
      this, [this, request](bridge::Result<JournalController::Facets> answer) {
        // A later request (the sheet after a new listing) wins.
        if (request != request_) return;
        loading_ = false;
        if (answer) {
          // An answer without a list counts as loaded with no values. After a failure the earlier
          // values stay.
          facets_ = *answer ? **answer : std::vector<bridge::ColumnFacet>{};
          errorText_.clear();
        } else {
          errorText_ = errors::errorMessage(answer.error());
        }
        emit answerChanged();
        emit itemsChanged();
      });
}

std::vector<bridge::ColumnFacet> JournalFacetsModel::shown() const {
  if (!facets_) return {};
  // With 8 values a leftover search text hides nothing, since the search only applies from 9 on.
  if (!searchable() || search_.trimmed().isEmpty()) return *facets_;
  std::vector<bridge::ColumnFacet> kept;
  for (const auto& facet : *facets_) {
    if (formatting::matchesSearch(l10n::columnValue(facet), search_)) kept.push_back(facet);
  }
  return kept;
}

QVariantList JournalFacetsModel::items() const {
  QVariantList list;
  const auto col = column();
  const auto chosen = controller_ && col ? controller_->query().selectedIn(*col)
                                         : std::vector<bridge::ColumnFacet>{};
  for (const auto& facet : shown()) {
    const QString label = l10n::columnValue(facet);
    // Compared by value alone: the chosen facet keeps the count it had when it was picked.
    const bool checked = std::any_of(chosen.begin(), chosen.end(),
                                     [&](const auto& c) { return c.value() == facet.value(); });
    list << QVariant::fromValue(JournalFacetItem{
        .label = label,
        .count = static_cast<int>(facet.count()),
        .muted = notFilledIn(facet.value()),
        .checked = checked,
        .accessibleName = label + QStringLiteral(", ") + QString::number(facet.count()),
    });
  }
  return list;
}

void JournalFacetsModel::toggle(int index) {
  const auto col = column();
  const auto values = shown();
  if (!controller_ || !col || index < 0 || index >= static_cast<int>(values.size())) return;
  controller_->query().toggleValue(*col, values[static_cast<size_t>(index)]);
}

}  // namespace tavrel::client::journal
