#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariant>

// What the painted charts draw, as the sections build it and the view
// reads it: an item of a share chart (doughnut, columns, stacked bar or
// ranked bars), a point of a time series and an entry of its legend. The charts also take the same
// fields as plain maps, as a QML literal gives them.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::procedure_log::analytics {

// A share chart's item: `filter` is the cross filter a press toggles (null
// when the item cannot be selected); `color` a colour role, empty for the
// chart's own; `valueText` what the ranked bars write instead of the count,
// empty for the count itself.
struct ShareItem {
  Q_GADGET
  QML_VALUE_TYPE(analyticsShareItem)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(qint64 count MEMBER count FINAL)
  Q_PROPERTY(QString valueText MEMBER valueText FINAL)
  Q_PROPERTY(bool selectable MEMBER selectable FINAL)
  Q_PROPERTY(bool selected MEMBER selected FINAL)
  Q_PROPERTY(bool muted MEMBER muted FINAL)
  Q_PROPERTY(QString description MEMBER description FINAL)
  Q_PROPERTY(QVariant filter MEMBER filter FINAL)
  Q_PROPERTY(QString color MEMBER color FINAL)

 public:
  QString label;
  qint64 count = 0;
  QString valueText;
  bool selectable = false;
  bool selected = false;
  bool muted = false;
  QString description;
  QVariant filter;
  QString color;

  friend bool operator==(const ShareItem&, const ShareItem&) = default;
};

// A point of the time series: the period's and the comparison's counts
// and over-fees (0 without a comparison), the CCAM amount, and the bucket's
// short label under the axis and its full one in the tooltip.
struct ChartPoint {
  Q_GADGET
  QML_VALUE_TYPE(analyticsChartPoint)
  Q_PROPERTY(qint64 count MEMBER count FINAL)
  Q_PROPERTY(qint64 comparisonCount MEMBER comparisonCount FINAL)
  Q_PROPERTY(qint64 overFee MEMBER overFee FINAL)
  Q_PROPERTY(qint64 comparisonOverFee MEMBER comparisonOverFee FINAL)
  Q_PROPERTY(qint64 ccam MEMBER ccam FINAL)
  Q_PROPERTY(QString bottomLabel MEMBER bottomLabel FINAL)
  Q_PROPERTY(QString bucketLabel MEMBER bucketLabel FINAL)

 public:
  qint64 count = 0;
  qint64 comparisonCount = 0;
  qint64 overFee = 0;
  qint64 comparisonOverFee = 0;
  qint64 ccam = 0;
  QString bottomLabel;
  QString bucketLabel;

  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// An entry of a series chart's legend: a swatch in the colour role, or a
// short line when `line`, then the label.
struct LegendEntry {
  Q_GADGET
  QML_VALUE_TYPE(analyticsLegendEntry)
  Q_PROPERTY(QString color MEMBER color FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(bool line MEMBER line FINAL)

 public:
  QString color;
  QString label;
  bool line = false;

  friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};

}  // namespace tavrel::client::procedure_log::analytics
