#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariant>

// The KPI cards of the dashboard's KPI rows, as the view reads them. The
// charts' items and points are in widgets/chart_rows.h.
//
// Thread rules: a value; any thread.
namespace tavrel::client::procedure_log::analytics {

// A KPI card: the trend and the detail are null when the card has none;
// the tones are colour roles; `link` is a route, empty when the card opens
// nothing.
struct KpiTile {
  Q_GADGET
  QML_VALUE_TYPE(analyticsKpiTile)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString value MEMBER value FINAL)
  // A ligature of the icon font.
  Q_PROPERTY(QString icon MEMBER icon FINAL)
  Q_PROPERTY(QVariant trend MEMBER trend FINAL)
  Q_PROPERTY(QString trendTone MEMBER trendTone FINAL)
  Q_PROPERTY(QVariant detail MEMBER detail FINAL)
  Q_PROPERTY(QString detailTone MEMBER detailTone FINAL)
  Q_PROPERTY(QString link MEMBER link FINAL)
  Q_PROPERTY(QString actionLabel MEMBER actionLabel FINAL)

 public:
  QString label;
  QString value;
  QString icon;
  QVariant trend;
  QString trendTone;
  QVariant detail;
  QString detailTone;
  QString link;
  QString actionLabel;

  friend bool operator==(const KpiTile&, const KpiTile&) = default;
};

}  // namespace tavrel::client::procedure_log::analytics
