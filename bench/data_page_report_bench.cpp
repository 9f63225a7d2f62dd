// The printed activity report, from analytics results to PDF bytes:
//   build/366   buildAnalyticsReport over 366 daily points with 100 rows in
//               each long list (frequent procedures, pathologies,
//               laboratories, acts, durations); the target is under 500 ms.
//   model/366   the texts alone, without the layout and the writer.
// Run with QT_QPA_PLATFORM=offscreen.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "client/modules/procedure_log/presentation/export/analytics_report_pdf.h"
#include "client/modules/procedure_log/presentation/export/tests/report_fixtures.h"

namespace {

using tavrel::client::data_page::analyticsReportModel;
using tavrel::client::data_page::buildAnalyticsReport;
using tavrel::client::data_page::ReportFonts;
using tavrel::client::data_page::testing::makeReport;
using tavrel::client::data_page::testing::ReportShape;

const QDateTime kGeneratedAt(QDate(2025, 4, 2), QTime(9, 5));

tavrel::client::bridge::AnalyticsReport yearReport(int points) {
  ReportShape shape;
  shape.seriesPoints = points;
  shape.granularity = tavrel::client::bridge::Granularity::day;
  shape.listRows = 100;
  return makeReport(shape);
}

void BM_Build(benchmark::State& state) {
  auto fonts = ReportFonts::load(QStringLiteral(TAVREL_REPORT_FONTS));
  if (!fonts) {
    state.SkipWithError(fonts.error().toStdString().c_str());
    return;
  }
  const tavrel::formatting::AppFormats formats;
  const auto report = yearReport(static_cast<int>(state.range(0)));
  qint64 size = 0;
  for (auto _ : state) {
    auto bytes = buildAnalyticsReport(*fonts, formats, kGeneratedAt, report);
    if (!bytes) {
      state.SkipWithError(bytes.error().toStdString().c_str());
      return;
    }
    size = bytes->size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["pdf_bytes"] = double(size);
  state.SetLabel(TAVREL_BUILD_FLAGS);
}
BENCHMARK(BM_Build)->Arg(366)->Unit(benchmark::kMillisecond);

void BM_Model(benchmark::State& state) {
  const tavrel::formatting::AppFormats formats;
  const auto report = yearReport(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(analyticsReportModel(formats, kGeneratedAt, report));
}
BENCHMARK(BM_Model)->Arg(366)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
