// The analytics dashboard over a bench log (bench-20000 unless
// --log=bench-N is given), in the whole interface at 1440 × 900, offscreen
// with the software renderer, on 2025-06-30 (manual time):
//   AnalyticsAlone         the report of the last twelve months from the
//                          core, its reply left undecoded;
//   DecodeReport           decoding that reply;
//   SelectLast12Months/T   on tab T (activity, finance, quality), from
//                          choosing "12 derniers mois" (the year to date
//                          shown before, untimed) to the first frame with
//                          its report; counters: the medians of the parts
//                          (wait_ms, build_ms, render_ms, and state_ms),
//                          of the whole (median_ms), of what lies beyond
//                          the core call (beyond_core_ms), and max_ms.
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "report_page_bench.h"

namespace {

using namespace tavrel::bench::report_pages;
using tavrel::client::procedure_log::analytics::AnalyticsController;
using tavrel::client::procedure_log::analytics::AnalyticsSection;

constexpr int32_t kAnalyticsOperation = 5;

QString logName;
// Made by the first benchmark that needs it; gone before the application.
std::unique_ptr<ReportInterface> dashboard;
AnalyticsController* controller = nullptr;
std::vector<uint8_t> reply;

const void* shownReport() {
  return controller->report() ? controller->report()->surgeryTypes().get() : nullptr;
}

AnalyticsController* theDashboard(benchmark::State& state) {
  static QString why;
  if (!dashboard && why.isEmpty()) {
    dashboard = std::make_unique<ReportInterface>();
    if (dashboard->start(logName, QStringLiteral("/procedures/analytics"), &why)) {
      controller = qobject_cast<AnalyticsController*>(
          dashboard->navigator().outletObject(QStringLiteral("analytics")));
      if (!controller) why = QStringLiteral("no dashboard");
    }
    if (controller && !dashboard->settle([] { return controller->hasReport(); }))
      why = QStringLiteral("the first report never came");
    if (!why.isEmpty()) {
      dashboard.reset();
      controller = nullptr;
    }
  }
  if (!controller) state.SkipWithError(why.toStdString().c_str());
  return controller;
}

// The request the dashboard makes for the last twelve months.
std::optional<tavrel::client::bridge::AnalyticsRequest> lastTwelveMonths() {
  Split split = dashboard->measure(controller, shownReport, [] {
    controller->selectPreset(tavrel::client::bridge::TimeframePreset::last12Months);
  });
  if (split.total < 0 || !controller->range()) return std::nullopt;
  return tavrel::client::bridge::AnalyticsRequest(
      *controller->range(), controller->comparison(),
      std::make_shared<const std::vector<tavrel::client::bridge::CrossFilter>>());
}

void AnalyticsAlone(benchmark::State& state) {
  if (!theDashboard(state)) return;
  const auto request = lastTwelveMonths();
  if (!request) {
    state.SkipWithError("no report for the last twelve months");
    return;
  }
  for (auto _ : state) {
    const double ms = dashboard->timeOperation(
        kAnalyticsOperation,
        [&](tavrel::client::bridge::RequestBuffer& wire) {
          tavrel::client::bridge::encodeAnalyticsRequest(wire, *request);
        },
        &reply);
    if (ms < 0) {
      state.SkipWithError("the core refused the request");
      return;
    }
    state.SetIterationTime(ms * 1e-3);
  }
  state.counters["reply_bytes"] = static_cast<double>(reply.size());
  state.SetLabel(logName.toStdString() + " " + TAVREL_BUILD_FLAGS);
}
BENCHMARK(AnalyticsAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void DecodeReport(benchmark::State& state) {
  if (!theDashboard(state)) return;
  if (reply.empty()) {
    state.SkipWithError("no reply kept (run AnalyticsAlone first)");
    return;
  }
  for (auto _ : state) {
    tavrel::client::bridge::ReplyReader reader(reply);
    auto report = tavrel::client::bridge::decodeAnalyticsReport(reader);
    if (reader.failed()) {
      state.SkipWithError("the reply does not decode");
      return;
    }
    benchmark::DoNotOptimize(report);
  }
  state.SetLabel(logName.toStdString());
}
BENCHMARK(DecodeReport)->Unit(benchmark::kMillisecond);

void SelectLast12Months(benchmark::State& state) {
  if (!theDashboard(state)) return;
  controller->selectSection(static_cast<AnalyticsSection>(state.range(0)));
  SplitCounters counters;
  for (auto _ : state) {
    state.PauseTiming();
    const Split before = dashboard->measure(controller, shownReport, [] {
      controller->selectPreset(tavrel::client::bridge::TimeframePreset::yearToDate);
    });
    state.ResumeTiming();
    const Split split = dashboard->measure(controller, shownReport, [] {
      controller->selectPreset(tavrel::client::bridge::TimeframePreset::last12Months);
    });
    if (before.total < 0 || split.total < 0) {
      state.SkipWithError("no frame with the new report");
      return;
    }
    counters.add(split);
    state.SetIterationTime(split.total * 1e-3);
  }
  counters.report(state);
  state.SetLabel(logName.toStdString() + " " + TAVREL_BUILD_FLAGS);
}
BENCHMARK(SelectLast12Months)
    ->ArgName("tab")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  runOnTheBenchDay(argv);
  logName = takeLogArgument(&argc, argv, "bench-20000");
  QTemporaryDir runtime;
  chooseOffscreen(runtime.path().toUtf8());
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  controller = nullptr;
  dashboard.reset();
  return 0;
}
