// Workloads of the to-do page on the real core, in a temporary data folder
// with 2,000 procedures saved by the client calls (each missing its acts,
// so every one is listed):
//   TodoReload          the page's reload: the listing asked through the
//                       controller, applied to its state and its list
//                       model, and the page's next frame rendered
//                       (offscreen, software, 1100 x 800);
//   BareListAttention   the same core call alone, awaited;
//   FrameAlone          one frame of the page with nothing changed, the
//                       floor of anything "to the rendered frame" costs.
// The goal: TodoReload less BareListAttention under 16 ms. TodoReload's
// counters (medians): over_bare_ms, that difference paired call by call;
// listed_ms, from reload to its future done (state, model and bindings
// applied); frame_ms, from there to the frame shown. Run with
// QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software and the fonts'
// FONTCONFIG_FILE, as the GUI tests do.
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <QDate>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"
#include "client/modules/procedure_log/presentation/todo/todo_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_view_model.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace {

using namespace tavrel::client;
using procedure_editor::ProcedureField;

constexpr int kProcedures = 2000;

// Runs the event loop until `ready` holds (or ten minutes pass), woken by
// the events that make it so. A polling wait (QTest::qWaitFor) sleeps up
// to 10 ms between looks, and that sleep would be timed as the page's work.
template <class Ready>
void runUntil(Ready ready) {
  QTimer guard;
  guard.setSingleShot(true);
  guard.start(600000);
  QEventLoop loop;
  while (!ready() && guard.isActive()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

// The watcher's notice wakes the loop when the call ends on another thread.
template <class T>
T await(QFuture<T> future) {
  QFutureWatcher<T> watcher;
  watcher.setFuture(future);
  runUntil([&] { return future.isFinished(); });
  return future.result();
}
void await(QFuture<void> future) {
  QFutureWatcher<void> watcher;
  watcher.setFuture(future);
  runUntil([&] { return future.isFinished(); });
}

// The core, the repositories, the stores and the page, made once.
struct World {
  QTemporaryDir data;
  std::shared_ptr<repositories::LocalChanges> changes =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::ProcedureLogRepository> procedures =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor, changes);
  std::shared_ptr<repositories::BillingRepository> billing =
      std::make_shared<repositories::CoreBillingRepository>(monitor, changes);
  std::shared_ptr<repositories::AttentionRepository> attention =
      std::make_shared<repositories::CoreAttentionRepository>(changes);
  std::unique_ptr<catalogs::CatalogStore> catalog;
  std::unique_ptr<billing::BillingProfileStore> profiles;
  std::shared_ptr<todo::TodoController> controller;
  std::unique_ptr<todo::TodoViewModel> model;
  QTemporaryFile page{QDir::tempPath() + QStringLiteral("/todo_bench_XXXXXX.qml")};
  std::unique_ptr<QQuickView> view;
  bool ready = false;

  World() {
    if (!await(bridge::CoreLibrary::instance().init())) return;
    if (!await(bridge::initCore(
            bridge::CoreConfig(data.path(), QStringLiteral("linux"), QStringLiteral("bench")))))
      return;
    if (!await(bridge::createVault(QStringLiteral("123456")))) return;
    const auto blank = await(procedures->blank());
    if (!blank) return;
    for (int i = 0; i < kProcedures; ++i) {
      auto input = procedure_editor::withValue(*blank, ProcedureField::lastName,
                                               QStringLiteral("PATIENT %1").arg(i));
      input = procedure_editor::withValue(*input, ProcedureField::surgeryDate,
                                          QDate::currentDate().addDays(-(i % 400)));
      if (!await(procedures->save(*procedures->newProcedureId(), *input))) return;
    }
    catalog = std::make_unique<catalogs::CatalogStore>(
        std::make_shared<repositories::CoreCatalogRepository>(), procedures);
    profiles = std::make_unique<billing::BillingProfileStore>(billing);
    controller = std::make_shared<todo::TodoController>(attention, procedures, catalog.get(),
                                                        billing, profiles.get());
    model = std::make_unique<todo::TodoViewModel>(controller);
    runUntil([&] { return !controller->loading(); });
    if (!page.open()) return;
    page.write(
        "import QtQuick\nimport DesignSystem\nimport OrvaneProcedureLog\n"
        "Rectangle {\n  property alias model: view.model\n  color: AppPalette.canvas\n"
        "  TodoView { id: view; anchors.fill: parent }\n}\n");
    page.close();
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties({{"model", QVariant::fromValue<QObject*>(model.get())}});
    view->setSource(QUrl::fromLocalFile(page.fileName()));
    if (view->status() != QQuickView::Ready) return;
    view->resize(1100, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) return;
    ready = controller->rows().size() == kProcedures;
  }

  // Waits for the next frame the window renders.
  void nextFrame() {
    bool swapped = false;
    auto connection =
        QObject::connect(view.get(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    view->update();
    runUntil([&] { return swapped; });
    QObject::disconnect(connection);
  }
};

World& world() {
  static World* made = new World;
  return *made;
}

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "todo_bench";
  static char* argv[] = {name, nullptr};
  static auto* app = new QGuiApplication(argc, argv);
  return *app;
}

void BM_TodoReload(benchmark::State& state) {
  application();
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("the world could not be made");
    return;
  }
  // Each reload is paired with a bare call made right after it, out of the
  // timing: the median of their differences holds up on a loaded machine,
  // where the two benchmarks' separate runs see different loads.
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  std::vector<double> over, applied, framed;
  for (auto _ : state) {
    const auto start = Clock::now();
    await(w.controller->reload());
    const auto listed = Clock::now();
    w.nextFrame();
    const auto reloaded = Clock::now() - start;
    applied.push_back(ms(listed - start));
    framed.push_back(ms(Clock::now() - listed));
    state.PauseTiming();
    const auto bareStart = Clock::now();
    {
      const auto listed = await(w.attention->list(bridge::AttentionFilter::all));
      benchmark::DoNotOptimize(listed);
    }
    over.push_back(ms(reloaded) - ms(Clock::now() - bareStart));
    state.ResumeTiming();
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  state.counters["over_bare_ms"] = median(over);
  state.counters["listed_ms"] = median(applied);
  state.counters["frame_ms"] = median(framed);
  state.counters["rows"] = static_cast<double>(w.controller->rows().size());
}
BENCHMARK(BM_TodoReload)->Name("TodoReload/2000")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareListAttention(benchmark::State& state) {
  application();
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("the world could not be made");
    return;
  }
  for (auto _ : state) {
    const auto listed = await(w.attention->list(bridge::AttentionFilter::all));
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_BareListAttention)
    ->Name("BareListAttention/2000")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FrameAlone(benchmark::State& state) {
  application();
  World& w = world();
  if (!w.ready) {
    state.SkipWithError("the world could not be made");
    return;
  }
  for (auto _ : state) w.nextFrame();
}
BENCHMARK(BM_FrameAlone)->Name("FrameAlone")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  application();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
