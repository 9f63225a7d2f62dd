#pragma once

#include <QtQml/qqmlregistration.h>

#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QVariantList>

#include "client/design_system/app_palette.h"

// The dashboard's time-series charts, painted: "volume" (procedures as a
// line over a filled area, the comparison as a dashed line), "overFee"
// (the period's over-fees in bars, the comparison's beside them) and
// "revenue" (CCAM tariff and over-fees stacked). The vertical scale runs
// from 0 to four nice steps; the axis labels stand in the left and bottom
// bands. Hovering or pressing a point shows its tooltip, which the view
// draws in the overlay host from `tooltipLines` and `tooltipRect`.
//
// `points` are the section content's ChartPoint rows, or maps of the same
// fields (count, comparisonCount, overFee, comparisonOverFee, ccam in
// cents, bottomLabel, bucketLabel) as a QML literal gives them.
//
// Thread rules: the application's thread; painted on the render thread by
// Qt's rules for painted items (paint reads only what the GUI thread set).
namespace tavrel::client::procedure_log::analytics {

class SeriesChartItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(AnalyticsSeriesChart)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged FINAL)
  Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged FINAL)
  Q_PROPERTY(bool comparison READ comparison WRITE setComparison NOTIFY comparisonChanged FINAL)
  Q_PROPERTY(QString ccamColor READ ccamColor WRITE setCcamColor NOTIFY ccamColorChanged FINAL)
  Q_PROPERTY(QString ccamLabel READ ccamLabel WRITE setCcamLabel NOTIFY ccamLabelChanged FINAL)
  Q_PROPERTY(
      QString overFeeLabel READ overFeeLabel WRITE setOverFeeLabel NOTIFY overFeeLabelChanged FINAL)
  Q_PROPERTY(tavrel::design_system::AppPalette* colors READ colors WRITE setColors NOTIFY
                 colorsChanged FINAL)
  Q_PROPERTY(double step READ step NOTIFY stepChanged FINAL)
  Q_PROPERTY(int tooltipIndex READ tooltipIndex NOTIFY tooltipChanged FINAL)
  Q_PROPERTY(QStringList tooltipLines READ tooltipLines NOTIFY tooltipChanged FINAL)
  Q_PROPERTY(QRectF tooltipRect READ tooltipRect NOTIFY tooltipChanged FINAL)

 public:
  explicit SeriesChartItem(QQuickItem* parent = nullptr);

  QString kind() const { return kind_; }
  void setKind(const QString& kind);
  QVariantList points() const { return points_; }
  void setPoints(const QVariantList& points);
  bool comparison() const { return comparison_; }
  void setComparison(bool comparison);
  QString ccamColor() const { return ccamColor_; }
  void setCcamColor(const QString& role);
  QString ccamLabel() const { return ccamLabel_; }
  void setCcamLabel(const QString& label);
  QString overFeeLabel() const { return overFeeLabel_; }
  void setOverFeeLabel(const QString& label);
  design_system::AppPalette* colors() const { return colors_; }
  void setColors(design_system::AppPalette* colors);

  double step() const { return step_; }
  int tooltipIndex() const { return tooltipIndex_; }
  QStringList tooltipLines() const { return tooltipLines_; }
  QRectF tooltipRect() const { return tooltipRect_; }

  // Shows the tooltip of the point under `x` (as a touch would).
  Q_INVOKABLE void touch(double x);
  Q_INVOKABLE void clearTouch();
  // What is drawn, for tests and the dump: kind, values, comparison, step,
  // top, plot, labels, dots, barWidth.
  Q_INVOKABLE QVariantMap geometry() const;

  void paint(QPainter* painter) override;

 signals:
  void kindChanged();
  void pointsChanged();
  void comparisonChanged();
  void ccamColorChanged();
  void ccamLabelChanged();
  void overFeeLabelChanged();
  void colorsChanged();
  // After the input it follows, when the scale changed.
  void stepChanged();
  // The index, lines and place of the tooltip, which change together.
  void tooltipChanged();

 protected:
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  enum class Kind { volume, overFee, revenue };
  struct Point {
    double count = 0, comparisonCount = 0, overFee = 0, comparisonOverFee = 0, ccam = 0;
    QString bottomLabel, bucketLabel;
  };

  // A ChartPoint or a map of its fields; what is missing reads as 0.
  static Point parsedPoint(const QVariant& value);
  void rebuild();
  // The drawn series in the axis's units (counts or euros).
  std::vector<std::vector<double>> series() const;
  double pointX(const QRectF& plot, int index) const;
  QString leftLabel(double value) const;

  QString kind_ = QStringLiteral("volume");
  Kind parsedKind_ = Kind::volume;
  QVariantList points_;
  std::vector<Point> parsed_;
  bool comparison_ = false;
  QString ccamColor_;
  QString ccamLabel_;
  QString overFeeLabel_;
  design_system::AppPalette* colors_ = nullptr;
  double step_ = 1;
  int tooltipIndex_ = -1;
  QStringList tooltipLines_;
  QRectF tooltipRect_;
};

}  // namespace tavrel::client::procedure_log::analytics
