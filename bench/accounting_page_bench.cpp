// The accounting page over a bench log (bench-20000 unless --log=bench-N
// is given) for the last twelve months, in the whole interface at
// 1440 × 900, offscreen with the software renderer, on 2025-06-30 (manual
// time):
//   AccountingReportAlone/G  the report grouped by G (week, month, year)
//                            from the core, its reply left undecoded;
//   DecodeReport/G           decoding that reply;
//   GroupingChange/T/G       on tab T (recap, detail), from choosing the
//                            grouping G (another one shown before, untimed)
//                            to the first frame with its report; counters:
//                            the medians of the parts (wait_ms, build_ms,
//                            render_ms, and state_ms), of the whole
//                            (median_ms), of what lies beyond the core call
//                            (beyond_core_ms), and max_ms.
#include <map>

#include "client/modules/procedure_log/presentation/accounting/accounting_controller.h"
#include "report_page_bench.h"

namespace {

using namespace tavrel::bench::report_pages;
using tavrel::client::accounting::AccountingController;
using tavrel::client::accounting::AccountingTab;
using tavrel::client::bridge::AccountingGrouping;

constexpr int32_t kAccountingOperation = 2;

QString logName;
// Made by the first benchmark that needs it; gone before the application.
std::unique_ptr<ReportInterface> page;
AccountingController* controller = nullptr;
// The undecoded replies by grouping.
std::map<int64_t, std::vector<uint8_t>> replies;

const void* shownReport() {
  return controller->report() ? controller->report()->groups().get() : nullptr;
}

AccountingController* thePage(benchmark::State& state) {
  static QString why;
  if (!page && why.isEmpty()) {
    page = std::make_unique<ReportInterface>();
    if (page->start(logName, QStringLiteral("/procedures/accounting"), &why)) {
      controller = qobject_cast<AccountingController*>(
          page->navigator().outletObject(QStringLiteral("controller")));
      if (!controller) why = QStringLiteral("no accounting page");
    }
    if (controller && !page->settle([] { return controller->hasReport(); }))
      why = QStringLiteral("the first report never came");
    // The period of every case: the last twelve months.
    if (controller &&
        page->measure(controller, shownReport, [] {
              controller->selectPreset(tavrel::client::bridge::TimeframePreset::last12Months);
            }).total < 0)
      why = QStringLiteral("no report for the last twelve months");
    if (!why.isEmpty()) {
      page.reset();
      controller = nullptr;
    }
  }
  if (!controller) state.SkipWithError(why.toStdString().c_str());
  return controller;
}

void AccountingReportAlone(benchmark::State& state) {
  if (!thePage(state)) return;
  const auto range = controller->period().range();
  if (!range) {
    state.SkipWithError("no period");
    return;
  }
  const tavrel::client::bridge::AccountingRequest request(
      *range, static_cast<AccountingGrouping>(state.range(0)));
  std::vector<uint8_t>& reply = replies[state.range(0)];
  for (auto _ : state) {
    const double ms = page->timeOperation(
        kAccountingOperation,
        [&](tavrel::client::bridge::RequestBuffer& wire) {
          tavrel::client::bridge::encodeAccountingRequest(wire, request);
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
BENCHMARK(AccountingReportAlone)
    ->ArgName("grouping")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void DecodeReport(benchmark::State& state) {
  if (!thePage(state)) return;
  const std::vector<uint8_t>& reply = replies[state.range(0)];
  if (reply.empty()) {
    state.SkipWithError("no reply kept (run AccountingReportAlone first)");
    return;
  }
  for (auto _ : state) {
    tavrel::client::bridge::ReplyReader reader(reply);
    auto report = tavrel::client::bridge::decodeAccountingReport(reader);
    if (reader.failed()) {
      state.SkipWithError("the reply does not decode");
      return;
    }
    benchmark::DoNotOptimize(report);
  }
  state.SetLabel(logName.toStdString());
}
BENCHMARK(DecodeReport)->ArgName("grouping")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void GroupingChange(benchmark::State& state) {
  if (!thePage(state)) return;
  controller->setTab(static_cast<AccountingTab>(state.range(0)));
  const auto target = static_cast<AccountingGrouping>(state.range(1));
  const auto other =
      target == AccountingGrouping::month ? AccountingGrouping::week : AccountingGrouping::month;
  SplitCounters counters;
  for (auto _ : state) {
    state.PauseTiming();
    Split before;
    before.total = 0;
    if (controller->grouping() != other)
      before = page->measure(controller, shownReport, [&] { controller->setGrouping(other); });
    state.ResumeTiming();
    const Split split =
        page->measure(controller, shownReport, [&] { controller->setGrouping(target); });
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
BENCHMARK(GroupingChange)
    ->ArgNames({"tab", "grouping"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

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
  page.reset();
  return 0;
}
