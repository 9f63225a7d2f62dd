#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTextDocument>
#include <memory>

#include "client/modules/procedure_log/presentation/export/analytics_report_model.h"
#include "client/modules/procedure_log/presentation/export/report_fonts.h"
#include "expected/expected.h"

// The printed activity report as a PDF document: A4 portrait sheets of
// whole points (595 x 842, what QPdfWriter writes for A4) with a 36-point
// margin on every side, the title lines, then each section's title and its
// bordered table, flowing over as many sheets as needed, with no running
// header, footer or page number. A table that goes on to another sheet
// starts it with its own header row again, and a section's title never
// stands at the foot of a sheet without its table's header and first row:
// it moves to the next sheet with them. Every text is inserted as plain
// text.
//
// Thread rules: the application's thread (fonts are registered with the
// application's font database on first use).
namespace tavrel::client::data_page {

// Layout constants, in points.
inline constexpr int kReportMargin = 36;
// The writer's resolution: one device pixel is one point.
inline constexpr int kReportDotsPerInch = 72;
inline constexpr int kReportPageWidth = 595;
inline constexpr int kReportPageHeight = 842;

// The report's document laid out for `device` (whose resolution must be
// 72 dots per inch, so that one unit is one point): A4 pages, the margins,
// the title lines and the tables. Null when a font file of `fonts` is
// empty or the font database lacks one of the report's faces.
std::unique_ptr<QTextDocument> layOutReport(const ReportFonts& fonts, const ReportModel& model,
                                            QPaintDevice* device);

// The PDF bytes of `model`; fails when a font is missing (as above) or the
// writer produced nothing.
tavrel::Expected<QByteArray, QString> paintReport(const ReportFonts& fonts,
                                                  const ReportModel& model);

// The model of `report`, painted.
tavrel::Expected<QByteArray, QString> buildAnalyticsReport(
    const ReportFonts& fonts, const tavrel::formatting::AppFormats& formats,
    const QDateTime& generatedAt, const bridge::AnalyticsReport& report);

}  // namespace tavrel::client::data_page
