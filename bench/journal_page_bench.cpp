// The journal page over 5,000 procedures, in the whole interface at
// 1440 × 900, offscreen with the software renderer (manual time):
//   FirstFrameAfterQuery  from the moment a listing's answer is applied on
//                         the interface's thread (the sort flipped each
//                         time) to the end of the first frame after it;
//   PageDownFrame         from a Page Down on the table to the end of the
//                         frame that shows it, down to the last row and
//                         back to the top untimed; counter max_ms.
// The data folder is a temporary one, filled once through the core.
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "client/app/app_navigator.h"
#include "client/app/session/app_session.h"
#include "client/app/startup/startup.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "offscreen_gui.h"

// Declared at global scope, outside the namespace below, so that main can call it before the view
// loads any QML.
void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace {

using tavrel::client::journal::JournalController;
using tavrel::client::journal::JournalListing;
namespace bridge = tavrel::client::bridge;

// Both the number of records saved and the row count that start waits for. Surnames are padded to
// four digits, which holds 0 to 4999, so their text order is also their numeric order.
constexpr int kProcedures = 5000;

// Waits while the event loop keeps running, so work that must be delivered to this thread can
// still complete the future.
template <class T>
T await(QFuture<T> future) {
  (void)QTest::qWaitFor([&] { return future.isFinished(); }, 120000);
  // After a timed-out wait, result() itself blocks until the future ends, no longer serving
  // events.
  return future.result();
}

// Searches depth first through the visual tree, not the QObject tree, since an item's visual
// parent may differ from its owner. Gives null when no visible item has the name.
QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems()) {
    if (auto* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

// The interface on the journal, its data folder filled with the procedures.
class Journal {
 public:
  // The order matters: the data folder is named before the interface loads, the vault is made once
  // the core runs, and the records are saved before the journal is opened. At the first failure it
  // stops and leaves the reason in `why`.
  bool start(QString* why) {
    qputenv("OV_DATA_DIR", data_.path().toUtf8());
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.resize(1440, 900);
    view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneApp/Main.qml")));
    if (view_.status() != QQuickView::Ready) return fail(why, "the interface does not load");
    view_.show();
    auto* startup = view_.rootObject()->findChild<tavrel::client::startup::Startup*>();
    if (!startup) return fail(why, "no startup");
    using Stage = tavrel::client::startup::Startup::Stage;
    (void)QTest::qWaitFor([&] { return startup->stage() == Stage::Running; }, 30000);
    if (startup->stage() != Stage::Running) return fail(why, "the core does not start");
    if (!await(bridge::createVault(QStringLiteral("123456")))) return fail(why, "no vault");
    navigator_ = startup->navigator();
    (void)navigator_->container().get<tavrel::client::session::AppSession>()->refresh();
    if (!fill()) return fail(why, "the procedures are not saved");
    if (!navigator_->go(QStringLiteral("/procedures"))) return fail(why, "no journal route");
    (void)QTest::qWaitFor(
        [&] {
          // Looked up again at each poll, because the controller may not exist yet when go
          // returns.
          journal_ =
              qobject_cast<JournalController*>(navigator_->outletObject(QStringLiteral("journal")));
          return journal_ && journal_->listing().rowCount() == kProcedures &&
                 findNamed(view_.rootObject(), QStringLiteral("journalRows"));
        },
        60000);
    if (!journal_ || journal_->listing().rowCount() != kProcedures) return fail(why, "no rows");
    // Lets work left over from opening the page drain, so that it weighs less on the first
    // measured frame.
    QTest::qWait(300);
    return true;
  }

  QQuickView& view() { return view_; }
  JournalController& journal() { return *journal_; }
  QQuickItem* rows() { return findNamed(view_.rootObject(), QStringLiteral("journalRows")); }

  // Runs `step` and waits for the end of the first frame after the
  // moment that counts: the step itself, or with `atAnswer` the next
  // listing applied by the journal. Its seconds, or -1 without a frame.
  template <class Step>
  double timeToFrame(Step step, bool atAnswer) {
    QElapsedTimer clock;
    bool armed = false;
    double seconds = -1;
    // The direct connection reads the clock inside the signal's emission; queued delivery would
    // add the event loop's delay to the measure.
    auto frames = QObject::connect(
        &view_, &QQuickWindow::frameSwapped, &view_,
        [&] {
          // Frames before the armed moment are ignored, and once a time is stored later frames
          // cannot replace it. For example, 16,000,000 ns is stored as 0.016 s.
          if (armed && seconds < 0) seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        },
        Qt::DirectConnection);
    // Read before the step, so that only a listing with a higher serial starts the clock; a change
    // signal that leaves the serial as it was does not.
    const int serial = journal_->listing().listingSerial();
    auto answers =
        QObject::connect(&journal_->listing(), &JournalListing::listingChanged, journal_, [&] {
          if (atAnswer && !armed && journal_->listing().listingSerial() > serial) {
            clock.start();
            armed = true;
          }
        });
    // The clock starts before the step here, so the work done inside the step counts too.
    if (!atAnswer) {
      clock.start();
      armed = true;
    }
    step();
    (void)QTest::qWaitFor([&] { return seconds >= 0; }, 30000);
    // Both handlers hold references to this call's locals, so they must be disconnected before it
    // returns.
    QObject::disconnect(frames);
    QObject::disconnect(answers);
    return seconds;
  }

 private:
  static bool fail(QString* why, const char* text) {
    *why = QString::fromLatin1(text);
    return false;
  }
  bool fill() {
    // One blank record supplies the value of each field that the loop does not vary.
    const auto blank = await(bridge::blankProcedure());
    if (!blank) return false;
    for (int i = 0; i < kProcedures; ++i) {
      const auto id = bridge::newProcedureId();
      if (!id) return false;
      const auto& b = *blank;
      // Years run from 2020 to 2024 and days stop at 28, so the date exists in any month: i = 29
      // gives 2 June 2024.
      const bridge::CalendarDate day(2020 + i % 5, static_cast<quint32>(1 + i % 12),
                                     static_cast<quint32>(1 + i % 28));
      // The arguments are positional. For i = 8 the surname is NOM0008 and the optional amount is
      // 5008; for i = 7 the amount is absent.
      const bridge::ProcedureInput input(
          day, QStringLiteral("NOM%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Prénom"),
          b.birthDate(), b.sex(), b.tags(), b.pathologies(), b.laterality(), b.surgeryTypes(),
          b.laboratory(), b.duration(), QStringLiteral("Note %1").arg(i), b.acts(),
          i % 4 == 0 ? std::optional<qint64>(5000 + i) : std::nullopt, b.beneficiary(),
          b.emergency(), b.overFeeReason(), b.estimateGiven(), b.dismissedSuggestions(),
          b.payments(), b.settled(), b.adverseEvent(), b.adverseEventType(),
          b.adverseEventSeverity(), b.adverseEventDescription(), b.postOpOutcome(),
          b.followUpNotes(), b.satisfaction(), b.dismissedAttention());
      if (!await(bridge::saveProcedure(*id, input))) return false;
    }
    return true;
  }

  // Declared before the view so that it is destroyed after it: the folder outlasts the interface
  // that uses it.
  QTemporaryDir data_;
  QQuickView view_;
  tavrel::client::app::AppNavigator* navigator_ = nullptr;
  JournalController* journal_ = nullptr;
};

// Made by the first benchmark that needs it; gone before the application.
std::unique_ptr<Journal> journal;

// A failed start keeps its reason in the static string, so later benchmarks are skipped with the
// same text instead of starting again.
Journal* theJournal(benchmark::State& state) {
  static QString why;
  if (!journal && why.isEmpty()) {
    journal = std::make_unique<Journal>();
    if (!journal->start(&why)) journal.reset();
  }
  if (!journal) state.SkipWithError(why.toStdString().c_str());
  return journal.get();
}

void FirstFrameAfterQuery(benchmark::State& state) {
  Journal* journal = theJournal(state);
  if (!journal) return;
  bool ascending = false;
  for (auto _ : state) {
    // Each pass asks for the opposite order, so no pass repeats the sort already shown.
    ascending = !ascending;
    const double seconds = journal->timeToFrame(
        [&] { journal->journal().query().setSortNamed(QStringLiteral("patient"), ascending); },
        true);
    if (seconds < 0) {
      state.SkipWithError("no frame after the answer");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetLabel(TAVREL_BUILD_FLAGS);
}
BENCHMARK(FirstFrameAfterQuery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void PageDownFrame(benchmark::State& state) {
  Journal* journal = theJournal(state);
  if (!journal) return;
  QQuickItem* rows = journal->rows();
  if (!rows) {
    state.SkipWithError("no table");
    return;
  }
  auto* view = &journal->view();
  // The furthest scroll position is the content height less the visible height, with one pixel
  // allowed for rounding: 200,000 less 700 gives 199,300, and 199,299 already counts as the end.
  auto atEnd = [&] {
    const qreal bottom = rows->property("contentHeight").toReal() - rows->height();
    return rows->property("contentY").toReal() >= bottom - 1;
  };
  // The keys go to the table, the selection starts at the top.
  for (QQuickItem* item = rows; item; item = item->parentItem()) {
    // Matched by prefix because the class name of a type defined in QML carries a generated
    // suffix.
    if (QString::fromLatin1(item->metaObject()->className()).startsWith("ProcedureTable")) {
      item->forceActiveFocus();
      break;
    }
  }
  QTest::keyClick(view, Qt::Key_Home);
  double worst = 0;
  for (auto _ : state) {
    // At the last row a Page Down would move nothing, and the wait for its frame could run out, so
    // the table goes back to the top first.
    if (atEnd()) {
      state.PauseTiming();
      QTest::keyClick(view, Qt::Key_Home);
      QTest::qWait(50);
      state.ResumeTiming();
    }
    const double seconds =
        journal->timeToFrame([&] { QTest::keyClick(view, Qt::Key_PageDown); }, false);
    if (seconds < 0) {
      state.SkipWithError("Page Down moved nothing");
      return;
    }
    worst = std::max(worst, seconds * 1000);
    state.SetIterationTime(seconds);
  }
  state.counters["max_ms"] = worst;
  state.SetLabel(TAVREL_BUILD_FLAGS);
}
BENCHMARK(PageDownFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir runtime;
  // Comes before the application object, since Qt chooses its platform when that object is
  // constructed.
  chooseOffscreen(runtime.path().toUtf8());
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Left to static destruction, the view would outlive `application`, which it needs while it is
  // torn down.
  journal.reset();
  return 0;
}
