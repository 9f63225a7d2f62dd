// Workloads of the inactivity lock's activity filter (the application-wide
// event filter that sees every event of the interface):
//   hover/1000000       1,000,000 synthetic hovers (mouse moves with no
//                       button) sent through the filter on the system clock;
//                       the goal is under 0.5 µs each;
//   baseline/1000000    the same events through a filter that only reads
//                       the event's type, the floor of any filter.
// Run offscreen (QT_QPA_PLATFORM=offscreen); the events are delivered
// straight to the filter, as QCoreApplication does, without a window.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include "client/app/session/inactivity_lock.h"
#include "client/foundation/lifecycle/app_lifecycle.h"
#include "client/foundation/timing/clock.h"

namespace {

using tavrel::client::session::InactivityLock;

constexpr int kHovers = 1'000'000;

class TypeOnly : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    seen += event->type() == QEvent::MouseMove;
    return false;
  }
  int64_t seen = 0;
};

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "client_session_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

void BM_Hover(benchmark::State& state) {
  application();
  QWindow window;
  tavrel::client::lifecycle::AppLifecycle lifecycle;
  int locks = 0;
  InactivityLock lock(tavrel::client::timing::systemClock(), lifecycle,
                      std::chrono::milliseconds(30000), [&](bool) { ++locks; });
  QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  for (auto _ : state) {
    for (int i = 0; i < kHovers; ++i) benchmark::DoNotOptimize(lock.eventFilter(&window, &hover));
  }
  state.SetItemsProcessed(state.iterations() * kHovers);
  state.counters["ns_per_hover"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHovers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Hover)->Name("hover/1000000")->Unit(benchmark::kMillisecond);

void BM_Baseline(benchmark::State& state) {
  application();
  QWindow window;
  TypeOnly filter;
  QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  for (auto _ : state) {
    for (int i = 0; i < kHovers; ++i) benchmark::DoNotOptimize(filter.eventFilter(&window, &hover));
  }
  state.SetItemsProcessed(state.iterations() * kHovers);
  state.counters["ns_per_hover"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kHovers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline)->Name("baseline/1000000")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
