/*
 * Lets QML call the free function that computes ranked bar lengths, by turning its list of
 * variants into doubles and the result back into a list in the same order.
 */
#include "analytics_geometry.h"

#include "client/modules/procedure_log/presentation/analytics/widgets/share_geometry.h"

namespace tavrel::client::procedure_log::analytics {

QVariantList AnalyticsGeometry::rankedBarLengths(double width, double labelWidth, double valueWidth,
                                                 const QVariantList& values) const {
  std::vector<double> numbers;
  numbers.reserve(values.size());
  // A value that does not convert to a number counts as 0.
  for (const QVariant& value : values) numbers.push_back(value.toDouble());
  QVariantList lengths;
  // The namespace is needed: unqualified, the name would find this method instead.
  for (const double length : analytics::rankedBarLengths(width, labelWidth, valueWidth, numbers))
    lengths.append(length);
  return lengths;
}

}  // namespace tavrel::client::procedure_log::analytics
