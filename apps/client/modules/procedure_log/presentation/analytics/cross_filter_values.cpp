/*
 * Turns a cross filter into a variant map for the view and rebuilds it from the map that comes
 * back. Both directions share the same key constants, and a field that is not set has no key, so
 * absence survives the round trip. Reading checks each enumerated number before casting it, and
 * one bad field rejects the whole filter.
 */
#include "client/modules/procedure_log/presentation/analytics/cross_filter_values.h"

#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
const QString kDimension = QStringLiteral("dimension");
const QString kId = QStringLiteral("id");
const QString kLabel = QStringLiteral("label");
const QString kSatisfaction = QStringLiteral("satisfaction");
const QString kOutcome = QStringLiteral("outcome");
const QString kFeeBracket = QStringLiteral("feeBracket");
const QString kSex = QStringLiteral("sex");
const QString kAgeBand = QStringLiteral("ageBand");
const QString kPayment = QStringLiteral("payment");

// Stores the enum as its number. An empty optional adds no key, which keeps "not set" apart from
// an enumerator whose value is 0.
template <class E>
void put(QVariantMap& map, const QString& key, const std::optional<E>& value) {
  if (value) map.insert(key, static_cast<int>(*value));
}

// An enumerated field: absent, or a valid wire index.
template <class E>
bool take(const QVariantMap& map, const QString& key, bool (*valid)(qint32),
          std::optional<E>& out) {
  // A missing key is a success that leaves `out` empty; false is kept for a value that is present
  // but unusable.
  if (!map.contains(key)) return true;
  bool ok = false;
  const int index = map.value(key).toInt(&ok);
  // Both tests come before the cast: text such as "abc" fails the conversion, and a number outside
  // the enum fails `valid`.
  if (!ok || !valid(index)) return false;
  out = static_cast<E>(index);
  return true;
}

// Keeps a missing key apart from an empty string, since a filter without an identifier selects the
// entries where nothing is recorded.
std::optional<QString> text(const QVariantMap& map, const QString& key) {
  if (!map.contains(key)) return std::nullopt;
  return map.value(key).toString();
}
}  // namespace

QVariantMap filterToVariant(const bridge::CrossFilter& filter) {
  QVariantMap map{{kDimension, static_cast<int>(filter.dimension())}};
  if (filter.id()) map.insert(kId, *filter.id());
  if (filter.label()) map.insert(kLabel, *filter.label());
  put(map, kSatisfaction, filter.satisfaction());
  put(map, kOutcome, filter.outcome());
  put(map, kFeeBracket, filter.feeBracket());
  put(map, kSex, filter.sex());
  put(map, kAgeBand, filter.ageBand());
  put(map, kPayment, filter.paymentStatus());
  return map;
}

std::optional<bridge::CrossFilter> filterFromVariant(const QVariant& value) {
  const QVariantMap map = value.toMap();
  bool ok = false;
  // A value that is not a map becomes an empty map, whose missing dimension fails the conversion
  // here, so it ends as none.
  const int dimension = map.value(kDimension).toInt(&ok);
  if (!ok || !bridge::isFilterDimensionIndex(dimension)) return std::nullopt;
  std::optional<bridge::Satisfaction> satisfaction;
  std::optional<bridge::PostOpOutcome> outcome;
  std::optional<bridge::FeeBracket> feeBracket;
  std::optional<bridge::Sex> sex;
  std::optional<bridge::AgeBand> ageBand;
  std::optional<bridge::PaymentStatus> payment;
  // The chain stops at the first invalid field, and no partly read filter is returned.
  if (!take(map, kSatisfaction, &bridge::isSatisfactionIndex, satisfaction) ||
      !take(map, kOutcome, &bridge::isPostOpOutcomeIndex, outcome) ||
      !take(map, kFeeBracket, &bridge::isFeeBracketIndex, feeBracket) ||
      !take(map, kSex, &bridge::isSexIndex, sex) ||
      !take(map, kAgeBand, &bridge::isAgeBandIndex, ageBand) ||
      !take(map, kPayment, &bridge::isPaymentStatusIndex, payment))
    return std::nullopt;
  return bridge::CrossFilter(static_cast<bridge::FilterDimension>(dimension), text(map, kId),
                             text(map, kLabel), satisfaction, outcome, feeBracket, sex, ageBand,
                             payment);
}

QString filterChipLabel(const bridge::CrossFilter& filter) {
  return l10n::dimension(filter.dimension()) + QStringLiteral("\u202F: ") +
         l10n::filterValue(filter);
}

}  // namespace tavrel::client::procedure_log::analytics
