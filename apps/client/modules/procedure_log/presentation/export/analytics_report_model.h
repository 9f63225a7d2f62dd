#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/formatting/app_formats.h"

// The printed activity report as texts: its title lines and its titled
// tables, every cell already formatted. The painter lays this out and
// nothing else, so what the report says is decided (and tested) here.
//
// Thread rules: pure functions and plain values; any thread.
namespace tavrel::client::data_page {

struct ReportTable {
  QStringList header;
  QVector<QStringList> rows;
};

struct ReportSection {
  QString title;
  ReportTable table;
};

struct ReportModel {
  QString title;         // bold, 20 pt
  QString period;        // 10 pt
  QString comparedWith;  // 10 pt; empty without a comparison
  QString generatedOn;   // 9 pt, grey
  QVector<ReportSection> sections;
};

// The report of `report`, generated at `generatedAt` (local time). The
// duration and alert sections are left out when their lists are empty;
// every other section is there, with a header row at least.
ReportModel analyticsReportModel(const tavrel::formatting::AppFormats& formats,
                                 const QDateTime& generatedAt,
                                 const bridge::AnalyticsReport& report);

}  // namespace tavrel::client::data_page
