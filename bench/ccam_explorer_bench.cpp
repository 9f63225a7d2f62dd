// The CCAM explorer's page over the shipped nomenclature, offscreen with
// the software renderer at 1000 × 860, its search debounced by a manual
// clock moved at once (a debounce of 0):
//   SearchKeystroke/<query>  one key typed into the search field, from the
//                            key to the end of the frame after the answer
//                            for the text so far is applied; the keys of
//                            the query in turn, the field emptied untimed
//                            after the last one;
//   BridgeSearch/<query>     the same searches as bare core calls, awaited;
//   SearchKeystrokeBesideASheet/<query>
//                            SearchKeystroke with the sheet of NFFC004 shown
//                            beside the list (run last: the sheet stays).
// Counters: median_ms and p95_ms of the iterations. The goal: each median
// under 16 ms. The data folder is a temporary one, its vault made through
// the client calls.
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/favorite_chapter_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/ccam/ccam_page_model.h"
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_explorer_controller.h"
#include "client/modules/procedure_log/presentation/ccam/favorites/favorite_chapters_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "offscreen_gui.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace {

using namespace tavrel::client;
using procedure_log::ccam::CcamExplorerController;
using procedure_log::ccam::CcamPageModel;

const bridge::CalendarDate kDate(2026, 3, 1);

// Runs an event loop until `done`, looking every millisecond, without the
// sleeps of QTest::qWaitFor that would delay the answers being timed;
// false after `ms`.
template <class Done>
bool runUntil(Done done, int ms = 60000) {
  if (done()) return true;
  QElapsedTimer elapsed;
  elapsed.start();
  QEventLoop loop;
  QTimer look;
  bool met = false;
  look.callOnTimeout([&] {
    met = done();
    if (met || elapsed.elapsed() > ms) loop.quit();
  });
  look.start(1);
  loop.exec();
  return met;
}

template <class T>
T await(QFuture<T> future) {
  (void)runUntil([&] { return future.isFinished(); }, 600000);
  return future.result();
}

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems()) {
    if (auto* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void report(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.SetLabel(TAVREL_BUILD_FLAGS);
}

// The core, the explorer's page model and its view, made once.
struct World {
  QTemporaryDir data;
  timing::ManualClock clock;
  std::shared_ptr<repositories::LocalChanges> changes =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<procedure_log::ccam::SimulationController> simulation;
  std::shared_ptr<CcamExplorerController> explorer;
  std::unique_ptr<CcamPageModel> model;
  QTemporaryFile page{QDir::tempPath() + QStringLiteral("/ccam_bench_XXXXXX.qml")};
  std::unique_ptr<QQuickView> view;
  QQuickItem* field = nullptr;
  QString why;

  World() { (void)start(); }

  bool start() {
    if (!await(bridge::CoreLibrary::instance().init())) return fail("no core library");
    if (!await(bridge::initCore(
            bridge::CoreConfig(data.path(), QStringLiteral("linux"), QStringLiteral("bench")))))
      return fail("the core does not start");
    if (!await(bridge::createVault(QStringLiteral("123456")))) return fail("no vault");
    simulation = std::make_shared<procedure_log::ccam::SimulationController>(
        std::make_shared<repositories::CoreBillingRepository>(monitor, changes), nullptr, nullptr,
        nullptr, nullptr, kDate);
    explorer = std::make_shared<CcamExplorerController>(
        std::make_shared<repositories::CoreCatalogRepository>(), nullptr, simulation, clock);
    auto favorites = std::make_shared<procedure_log::ccam::FavoriteChaptersController>(
        std::make_shared<repositories::CoreFavoriteChapterRepository>(monitor), simulation);
    model = std::make_unique<CcamPageModel>(explorer, favorites, simulation);
    if (!runUntil([&] { return model->listState() == CcamPageModel::ListState::list; }))
      return fail("no root listing");
    if (!page.open()) return fail("no page file");
    page.write(
        "import QtQuick\nimport DesignSystem\nimport OrvaneProcedureLog\n"
        "Rectangle {\n  property alias model: view.model\n  color: AppPalette.canvas\n"
        "  CcamView { id: view; anchors.fill: parent; simulation: model ? model.simulation : "
        "null }\n}\n");
    page.close();
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties({{"model", QVariant::fromValue<QObject*>(model.get())}});
    view->setSource(QUrl::fromLocalFile(page.fileName()));
    if (view->status() != QQuickView::Ready) return fail("the page does not load");
    view->resize(1000, 860);
    view->show();
    view->requestActivate();
    if (!QTest::qWaitForWindowExposed(view.get())) return fail("the window is not shown");
    QTest::qWait(300);
    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::qWait(100);
    field = view->activeFocusItem();
    if (field == nullptr || !findNamed(view->rootObject(), QStringLiteral("actList")))
      return fail("no search field");
    return true;
  }

  bool fail(const char* text) {
    why = QString::fromLatin1(text);
    return false;
  }
  bool ready() const { return why.isEmpty() && field != nullptr; }

  // Types `c`, lets the debounce run out at once, and returns the seconds
  // from the key to the end of the frame after the answer for `text` (the
  // field's text after the key), or -1 when none came.
  double keyToFrame(QChar c, const QString& text) {
    QElapsedTimer elapsed;
    bool answered = false;
    double seconds = -1;
    auto frames = QObject::connect(
        view.get(), &QQuickWindow::frameSwapped, view.get(),
        [&] {
          if (answered && seconds < 0) seconds = static_cast<double>(elapsed.nsecsElapsed()) * 1e-9;
        },
        Qt::DirectConnection);
    auto answers =
        QObject::connect(explorer.get(), &CcamExplorerController::changed, view.get(), [&] {
          if (answered || explorer->query() != text || explorer->loading()) return;
          answered = true;
          // A frame even when the answer changes no pixel.
          view->update();
        });
    elapsed.start();
    QTest::sendKeyEvent(QTest::Click, view.get(), Qt::Key(c.toUpper().unicode()), QString(c),
                        Qt::NoModifier);
    clock.advance(CcamExplorerController::kSearchDelay);
    (void)runUntil([&] { return seconds >= 0; }, 30000);
    QObject::disconnect(frames);
    QObject::disconnect(answers);
    return seconds;
  }

  // Shows the sheet of `code` beside the list.
  bool openSheet(const QString& code) {
    model->openAct(code);
    const bool shown = runUntil(
        [&] {
          return model->sheetState() == CcamPageModel::SheetState::sheet &&
                 model->selected() == code;
        },
        30000);
    QTest::qWait(100);
    return shown;
  }

  // Empties the search field (no question is asked for an empty text).
  void clear() {
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    clock.advance(CcamExplorerController::kSearchDelay);
    (void)runUntil([&] { return explorer->query().isEmpty() && !explorer->loading(); }, 30000);
    QTest::qWait(50);
  }
};

// Made by the first benchmark that needs it; gone before the application.
std::unique_ptr<World> world;

World* theWorld(benchmark::State& state) {
  if (!world) world = std::make_unique<World>();
  if (!world->ready()) {
    state.SkipWithError(world->why.toStdString().c_str());
    return nullptr;
  }
  return world.get();
}

void SearchKeystroke(benchmark::State& state, const QString& query) {
  World* w = theWorld(state);
  if (!w) return;
  w->clear();
  std::vector<double> ms;
  qsizetype at = 0;
  for (auto _ : state) {
    const double seconds = w->keyToFrame(query[at], query.left(at + 1));
    if (seconds < 0) {
      state.SkipWithError("no frame after the answer");
      return;
    }
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000);
    if (++at == query.size()) {
      state.PauseTiming();
      w->clear();
      at = 0;
      state.ResumeTiming();
    }
  }
  w->clear();
  report(state, ms);
}

void SearchKeystrokeBesideASheet(benchmark::State& state, const QString& query) {
  World* w = theWorld(state);
  if (!w) return;
  if (w->model->selected() != QStringLiteral("NFFC004") &&
      !w->openSheet(QStringLiteral("NFFC004"))) {
    state.SkipWithError("no sheet");
    return;
  }
  SearchKeystroke(state, query);
}

void BridgeSearch(benchmark::State& state, const QString& query) {
  World* w = theWorld(state);
  if (!w) return;
  std::vector<double> ms;
  qsizetype at = 0;
  for (auto _ : state) {
    QElapsedTimer elapsed;
    elapsed.start();
    const auto found = await(bridge::searchReferenceActs(
        query.left(at + 1), CcamExplorerController::kSearchLimit, kDate));
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) * 1e-9;
    if (!found) {
      state.SkipWithError("the search failed");
      return;
    }
    benchmark::DoNotOptimize(found);
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000);
    at = (at + 1) % query.size();
  }
  report(state, ms);
}

void registerAll() {
  for (const QString& query : {QStringLiteral("ménisc"), QStringLiteral("NFFC004")}) {
    const std::string name = query.toStdString();
    const auto rounds = static_cast<benchmark::IterationCount>(query.size() * 20);
    benchmark::RegisterBenchmark(("SearchKeystroke/" + name).c_str(), SearchKeystroke, query)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds);
    benchmark::RegisterBenchmark(("BridgeSearch/" + name).c_str(), BridgeSearch, query)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds);
  }
  for (const QString& query : {QStringLiteral("ménisc"), QStringLiteral("NFFC004")}) {
    const auto rounds = static_cast<benchmark::IterationCount>(query.size() * 20);
    benchmark::RegisterBenchmark(("SearchKeystrokeBesideASheet/" + query.toStdString()).c_str(),
                                 SearchKeystrokeBesideASheet, query)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir runtime;
  chooseOffscreen(runtime.path().toUtf8());
  QGuiApplication application(argc, argv);
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (world) world->explorer->dispose();
  world.reset();
  return 0;
}
