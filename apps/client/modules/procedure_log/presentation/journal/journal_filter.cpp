/*
 * Holds one table that ties each journal filter to its French label, its view name and its column,
 * and answers the lookups from it. Lookups by filter index the table directly, while `filterNamed`
 * searches it by name. A new filter therefore needs its enum value, its row at the same position
 * and the raised count together.
 */
#include "client/modules/procedure_log/presentation/journal/journal_filter.h"

namespace tavrel::client::journal {
namespace {

using bridge::JournalColumn;

struct FilterRow {
  JournalFilter filter;
  const char16_t* label;
  const char* name;
  std::optional<JournalColumn> column;
};

constexpr FilterRow kFilters[] = {
    {JournalFilter::date, u"Date", "date", std::nullopt},
    {JournalFilter::tags, u"Tags", "tags", JournalColumn::tags},
    {JournalFilter::pathology, u"Pathologie", "pathology", JournalColumn::pathology},
    {JournalFilter::side, u"Côté", "side", JournalColumn::side},
    {JournalFilter::surgery, u"Intervention", "surgery", JournalColumn::surgery},
    {JournalFilter::laboratory, u"Laboratoire", "laboratory", JournalColumn::laboratory},
    {JournalFilter::codification, u"Cotation", "codification", JournalColumn::codification},
    {JournalFilter::overFee, u"Dépassement", "overFee", JournalColumn::overFee},
    {JournalFilter::payment, u"Paiement", "payment", JournalColumn::payment},
    {JournalFilter::followUp, u"Suivi", "followUp", JournalColumn::followUp},
};
// Catches a missing or extra row, but not rows out of order.
static_assert(std::size(kFilters) == kJournalFilterCount);

// The enum value is the row number: `pathology` is 2 and reads the third row, so the rows must
// follow the enum's order.
const FilterRow& rowOf(JournalFilter filter) { return kFilters[static_cast<int>(filter)]; }

}  // namespace

const std::array<JournalFilter, kJournalFilterCount>& allJournalFilters() {
  static const auto all = [] {
    std::array<JournalFilter, kJournalFilterCount> filters{};
    for (int i = 0; i < kJournalFilterCount; ++i) filters[i] = kFilters[i].filter;
    return filters;
  }();
  return all;
}

QString label(JournalFilter filter) { return QString::fromUtf16(rowOf(filter).label); }

std::optional<bridge::JournalColumn> columnOf(JournalFilter filter) { return rowOf(filter).column; }

QString nameOf(JournalFilter filter) { return QString::fromLatin1(rowOf(filter).name); }

// Case counts: "overFee" is found, "overfee" gives none.
std::optional<JournalFilter> filterNamed(const QString& name) {
  for (const FilterRow& row : kFilters) {
    if (name == QLatin1String(row.name)) return row.filter;
  }
  return std::nullopt;
}

}  // namespace tavrel::client::journal
