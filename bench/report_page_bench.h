#pragma once

// What the report pages' benchmarks share: the whole interface at
// 1440 × 900, offscreen with the software renderer, on a data folder that
// tests/fixtures/report_log_seed fills with a bench log, on a fixed day
// (the process runs itself again under libfaketime when it is not there
// yet), and a stopwatch that splits one change, from the call that starts
// it to the first frame that shows its answer, into
//   wait    the core's work, until its reply reaches the interface's thread;
//   build   from there to the scene graph's synchronisation: decoding the
//           reply, the controller's new state, the bindings and the layout
//           (state_ms: the part until the controller announced its state);
//   render  that frame, until it is swapped;
// and times one core operation alone, its reply left undecoded (decoding
// it is timed on its own by the benchmarks, from the kept bytes).
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "client/app/app_navigator.h"
#include "client/app/session/app_session.h"
#include "client/app/startup/startup.h"
#include "client/design_system/app_motion.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/client_codecs.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/bridge/port_registry.h"
#include "client/foundation/bridge/record_list.h"
#include "client/foundation/controllers/controller_base.h"
#include "offscreen_gui.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::bench::report_pages {

namespace bridge = tavrel::client::bridge;

constexpr int kWaitMs = 120000;

// The day every figure is taken on, at 10:00 UTC: 2025-06-30, so that the
// year to date (the first half of 2025) and the last twelve months (from
// July 2024) both fall inside the bench logs' two years.
constexpr const char* kDay = "2025-06-30";

// Runs the process again under libfaketime on kDay unless it already is;
// returns only when it is (or when libfaketime is missing: then the dates
// are today's, and said so).
inline void runOnTheBenchDay(char** argv) {
  if (!qEnvironmentVariableIsEmpty("FAKETIME")) return;
#ifdef TAVREL_FAKETIME_LIBRARY
  setenv("LD_PRELOAD", TAVREL_FAKETIME_LIBRARY, 1);
  setenv("FAKETIME", (std::string("@") + kDay + " 10:00:00").c_str(), 1);
  setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
  setenv("TZ", "UTC", 1);
  execv("/proc/self/exe", argv);
  std::perror("cannot run again under libfaketime");
#endif
  std::fprintf(stderr, "libfaketime is missing: the periods are today's, not %s's\n", kDay);
}

// The `--log=NAME` argument (taken out of argv), else `fallback`.
inline QString takeLogArgument(int* argc, char** argv, const char* fallback) {
  QString log = QString::fromLatin1(fallback);
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg.startsWith("--log=")) {
      log = QString::fromLatin1(arg.mid(6));
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return log;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the event loop until `done` holds, checked after every event
// handled, without the sleeps of a polling wait (they would delay the
// very events being timed). False after `ms`.
inline bool runUntil(const std::function<bool()>& done, int ms = kWaitMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  check.setInterval(0);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  check.start();
  deadline.start(ms);
  loop.exec();
  return done();
}

// The times, on one clock, at which the interface's thread began to handle
// a core reply (it rides a posted event; the reply is decoded and the
// caller's continuation runs within it), and at which a window began to
// synchronise its scene graph and swapped a frame.
class Stopwatch : public QObject {
 public:
  explicit Stopwatch(QQuickWindow* window) {
    clock_.start();
    QCoreApplication::instance()->installEventFilter(this);
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, this, [this] { synced_.push_back(now()); },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, this, [this] { swapped_.push_back(now()); },
        Qt::DirectConnection);
  }
  ~Stopwatch() override { QCoreApplication::instance()->removeEventFilter(this); }

  double now() const { return static_cast<double>(clock_.nsecsElapsed()) * 1e-6; }
  double lastReply() const { return lastReply_; }
  // The first time after `t` in a list, or -1.
  double syncAfter(double t) const { return after(synced_, t); }
  double frameAfter(double t) const { return after(swapped_, t); }
  void forget() {
    synced_.clear();
    swapped_.clear();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &bridge::PortRegistry::instance() && event->type() >= QEvent::User) {
      lastReply_ = now();
    }
    return false;
  }

 private:
  static double after(const std::vector<double>& times, double t) {
    for (double time : times) {
      if (time >= t) return time;
    }
    return -1;
  }

  QElapsedTimer clock_;
  double lastReply_ = -1;
  std::vector<double> synced_;
  std::vector<double> swapped_;
};

// One change split into its parts, in milliseconds; total < 0 when no
// frame with the answer came.
struct Split {
  double wait = 0, state = 0, build = 0, render = 0, total = -1;
  double beyondCore() const { return build + render; }
};

// The medians of the parts over a benchmark's iterations, as counters.
class SplitCounters {
 public:
  void add(const Split& split) {
    wait_.push_back(split.wait);
    state_.push_back(split.state);
    build_.push_back(split.build);
    render_.push_back(split.render);
    beyond_.push_back(split.beyondCore());
    total_.push_back(split.total);
  }
  void report(benchmark::State& state) const {
    state.counters["wait_ms"] = median(wait_);
    state.counters["state_ms"] = median(state_);
    state.counters["build_ms"] = median(build_);
    state.counters["render_ms"] = median(render_);
    state.counters["beyond_core_ms"] = median(beyond_);
    state.counters["median_ms"] = median(total_);
    state.counters["max_ms"] = total_.empty() ? 0 : *std::max_element(total_.begin(), total_.end());
  }

 private:
  std::vector<double> wait_, state_, build_, render_, beyond_, total_;
};

// Fills a new data folder with `log` through report_log_seed; its path, or
// empty with `why` set.
inline QString seedLog(const QTemporaryDir& folder, const QString& log, QString* why) {
  const QString data = QDir(folder.path()).filePath(QStringLiteral("data"));
  QProcess seed;
  seed.setProcessChannelMode(QProcess::ForwardedChannels);
  seed.start(QStringLiteral(TAVREL_REPORT_LOG_SEED), {data, QStringLiteral("--log"), log});
  if (!seed.waitForFinished(600000) || seed.exitStatus() != QProcess::NormalExit ||
      seed.exitCode() != 0) {
    *why = QStringLiteral("report_log_seed failed on ") + log;
    return {};
  }
  return data;
}

// The whole interface on a seeded data folder, unlocked by the client's
// calls with the seeder's PIN and secret, at 1440 × 900 without motion.
class ReportInterface {
 public:
  ~ReportInterface() {
    stopwatch_.reset();
    if (navigator_) navigator_->lock();
  }

  bool start(const QString& log, const QString& route, QString* why) {
    if (!folder_.isValid()) return fail(why, "no temporary folder");
    const QString data = seedLog(folder_, log, why);
    if (data.isEmpty()) return false;
    QFile secretFile(data + QStringLiteral(".secret"));
    if (!secretFile.open(QIODevice::ReadOnly)) return fail(why, "no secret beside the data");
    const QByteArray secret = secretFile.readAll();
    qputenv("OV_DATA_DIR", data.toUtf8());
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.resize(1440, 900);
    view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneApp/Main.qml")));
    if (view_.status() != QQuickView::Ready) return fail(why, "the interface does not load");
    view_.show();
    stillFrames();
    auto* startup = view_.rootObject()->findChild<client::startup::Startup*>();
    if (!startup) return fail(why, "no startup");
    using Stage = client::startup::Startup::Stage;
    runUntil(
        [&] { return startup->stage() == Stage::Running || startup->stage() == Stage::Failed; });
    if (startup->stage() != Stage::Running) return fail(why, "the core does not start");
    auto unlocked = bridge::unlock(QStringLiteral("123456"), bridge::makeBytes(secret));
    runUntil([&] { return unlocked.isFinished(); });
    if (!unlocked.isFinished() || !unlocked.result()) return fail(why, "the vault does not open");
    navigator_ = startup->navigator();
    if (!navigator_->container().get<client::session::AppSession>()->refresh())
      return fail(why, "no session");
    if (!navigator_->go(QStringLiteral("/")) || !navigator_->go(route))
      return fail(why, "no such route");
    stopwatch_ = std::make_unique<Stopwatch>(&view_);
    return true;
  }

  QQuickView& view() { return view_; }
  client::app::AppNavigator& navigator() { return *navigator_; }
  Stopwatch& stopwatch() { return *stopwatch_; }

  // Waits until `settled` holds and a frame was drawn after that.
  bool settle(const std::function<bool()>& settled) {
    if (!runUntil(settled)) return false;
    const double t = stopwatch_->now();
    view_.update();
    return runUntil([&] { return stopwatch_->frameAfter(t) >= 0; });
  }

  // Runs `step` (which starts a change on `controller`) and splits the
  // time to the first frame after the controller announced a value of
  // `token` other than the one before the step.
  Split measure(client::controllers::ControllerBase* controller,
                const std::function<const void*()>& token, const std::function<void()>& step) {
    Stopwatch& watch = *stopwatch_;
    watch.forget();
    const void* before = token();
    double answered = -1, reply = -1;
    // Connected last, so it runs once the bindings have taken the change.
    auto seen = QObject::connect(
        controller, &client::controllers::ControllerBase::changed, &watch,
        [&] {
          if (answered >= 0 || token() == before) return;
          answered = watch.now();
          reply = watch.lastReply();
        },
        Qt::DirectConnection);
    Split split;
    const double start = watch.now();
    step();
    const bool done = runUntil([&] { return answered >= 0 && watch.frameAfter(answered) >= 0; });
    QObject::disconnect(seen);
    if (!done) return split;
    const double synced = watch.syncAfter(answered);
    const double frame = watch.frameAfter(answered);
    split.wait = reply - start;
    split.state = answered - reply;
    split.build = synced - reply;
    split.render = frame - synced;
    split.total = frame - start;
    return split;
  }

  // Milliseconds of core operation `id` alone: from its dispatch to the
  // moment its reply reaches the interface's thread, the reply's bytes
  // kept in `bytes` (when given) but not decoded. -1 on a failure.
  template <class Compose>
  double timeOperation(int32_t id, Compose compose, std::vector<uint8_t>* bytes = nullptr) {
    Stopwatch& watch = *stopwatch_;
    std::vector<uint8_t> kept;
    bridge::ReplyCodec<void> codec{[&kept](bridge::ReplyReader& reader) {
                                     while (reader.remaining() > 0) kept.push_back(reader.readU8());
                                   },
                                   bridge::ErrorForm::coreError};
    if (!bytes) codec.decodeValue = nullptr;
    const double start = watch.now();
    auto call = bridge::CoreLibrary::instance().callAsync<void>(id, compose, codec);
    if (!runUntil([&] { return call.isFinished(); }) || !call.result()) return -1;
    if (bytes) *bytes = std::move(kept);
    return watch.lastReply() - start;
  }

 private:
  static bool fail(QString* why, const char* text) {
    *why = QString::fromLatin1(text);
    return false;
  }
  // Frames of the final geometry: motion off, as the stills have it.
  void stillFrames() {
    QQmlComponent importer(view_.engine());
    importer.setData("import QtQuick\nimport DesignSystem\nQtObject {}", QUrl());
    std::unique_ptr<QObject> imported(importer.create());
    const int id = qmlTypeId("DesignSystem", 1, 0, "AppMotion");
    if (auto* motion = view_.engine()->singletonInstance<tavrel::design_system::AppMotion*>(id))
      motion->setForced(1);
  }

  QTemporaryDir folder_;
  QQuickView view_;
  client::app::AppNavigator* navigator_ = nullptr;
  std::unique_ptr<Stopwatch> stopwatch_;
};

}  // namespace tavrel::bench::report_pages
