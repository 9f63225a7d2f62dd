// The dashboard with a second device on loopback: the core's sync-bed
// device program on 127.0.0.2, restored from this device's pairing text and
// sighted through its beacon. A procedure saved there reaches the open
// dashboard as synced changes of procedure data: each such change sends one
// request, and the last report counts the procedure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/client_codecs.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/bridge/request_buffer.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "procedure_inputs.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

using namespace bridge;

// Reading an unfinished future would block the event loop that delivers
// its answer: an answer that never comes fails the test instead.
template <class T>
T await(QFuture<T> future) {
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000) || future.isCanceled()) {
    throw std::runtime_error("the core did not answer");
  }
  return future.result();
}

// The other device: one command a line in, one JSON line out.
class BedDevice {
 public:
  explicit BedDevice(const QString& dir) {
    process_.setProgram(QStringLiteral(TAVREL_SYNC_BED_DEVICE));
    process_.setArguments({dir, QStringLiteral("127.0.0.2")});
    process_.start();
    // The program first says it is ready; every later line answers one
    // command.
    (void)next();
  }
  ~BedDevice() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  BedDevice(const BedDevice&) = delete;
  BedDevice& operator=(const BedDevice&) = delete;

  QJsonObject run(const QString& command) {
    process_.write((command + QLatin1Char('\n')).toUtf8());
    return next();
  }
  // Runs operation `id` there with a request written here by the
  // interface's own encoders; false when refused.
  bool call(int id, const std::function<void(RequestBuffer&)>& write) {
    RequestBuffer request(*CoreLibrary::instance().entryPoints());
    write(request);
    const auto bytes = request.written();
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
            .toHex();
    return run(QStringLiteral("call %1 %2").arg(id).arg(QString::fromLatin1(hex)))
        .value("ok")
        .toBool();
  }

 private:
  QJsonObject next() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(60000)) return {{QStringLiteral("ok"), false}};
    }
    return QJsonDocument::fromJson(process_.readLine()).object();
  }

  QProcess process_;
};

// The operation that saves a procedure, run on the other device.
constexpr int kSaveProcedure = 86;
// The phase of the sync status that says a peer is connected.
constexpr int kConnectedPhase = 5;

class AnalyticsTwoDevicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "analytics_two_devices_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const auto ready = await(CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << describe(ready.error()).toStdString();
    const auto initialised =
        await(initCore(CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << describe(initialised.error()).toStdString();
    const auto created = await(createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << describe(created.error()).toStdString();
    enrollment_ = *created;
    monitor_->start();
  }
  void TearDown() override { monitor_->stop(); }

  // B restored from A's pairing text with sync on, then sighted by A as the
  // LAN browser does: each advertisement B publishes is reported until B
  // says it is connected.
  void pair() {
    ASSERT_TRUE(await(updateSyncSettings(std::nullopt, true)));
    const auto text = await(pairingPayload(QStringLiteral("123456"), enrollment_->deviceSecret()));
    ASSERT_TRUE(text) << describe(text.error()).toStdString();
    ASSERT_TRUE(bed_.run(QStringLiteral("restore ") + *text).value("ok").toBool());
    ASSERT_TRUE(bed_.run(QStringLiteral("unlock")).value("ok").toBool());
    ASSERT_TRUE(bed_.run(QStringLiteral("sync on")).value("ok").toBool());
    QJsonObject reported;
    const bool connected = QTest::qWaitFor(
        [&] {
          const QJsonObject beacon = bed_.run(QStringLiteral("beacon")).value("beacon").toObject();
          if (!beacon.isEmpty() && beacon != reported) {
            reported = beacon;
            std::vector<BeaconAttribute> attributes;
            for (const QJsonValue& pair : beacon.value("attributes").toArray())
              attributes.emplace_back(pair.toArray().at(0).toString(),
                                      pair.toArray().at(1).toString());
            (void)await(syncDeviceSighted(static_cast<quint16>(beacon.value("port").toInt()),
                                          makeList(std::move(attributes)),
                                          makeList<QString>({QStringLiteral("127.0.0.2")})));
          }
          return bed_.run(QStringLiteral("status")).value("phase").toInt() == kConnectedPhase;
        },
        30000);
    ASSERT_FALSE(reported.isEmpty()) << "no beacon from B";
    ASSERT_TRUE(connected) << "B not connected within 30 s";
  }

  // Lets the event loop run until nothing has changed for `quiet` ms.
  void quiet(AnalyticsController& controller, int quiet = 1000) {
    quint64 seen = controller.requests() + controller.answered() + events_;
    for (int spent = 0; spent < 30000; spent += quiet) {
      QTest::qWait(quiet);
      const quint64 now = controller.requests() + controller.answered() + events_;
      if (now == seen && controller.answered() == controller.requests()) return;
      seen = now;
    }
    ADD_FAILURE() << "the dashboard never settles";
  }

  QTemporaryDir data_;
  QTemporaryDir bedDir_;
  BedDevice bed_{bedDir_.path()};
  std::optional<Enrollment> enrollment_;
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  // Synced changes of procedure data seen here, as the dashboard matches them.
  quint64 events_ = 0;
};

TEST_F(AnalyticsTwoDevicesTest, EachSyncedChangeOfProceduresSendsOneRequest) {
  monitor_->changesOf(QStringLiteral("procedure_log."), monitor_.get(), [this] { ++events_; });
  AnalyticsController controller(procedures_, nullptr);
  controller.start();
  pair();
  quiet(controller);
  ASSERT_TRUE(controller.report().has_value());
  EXPECT_EQ(controller.report()->procedures().value(), 0);
  const quint64 requests = controller.requests();
  const quint64 events = events_;

  // B saves one procedure dated today.
  const auto id = procedures_->newProcedureId();
  ASSERT_TRUE(id);
  ASSERT_TRUE(bed_.call(kSaveProcedure, [&](RequestBuffer& wire) {
    wire.writeText(*id);
    encodeProcedureInput(
        wire, testing::procedure(QDate::currentDate(), std::nullopt, 5000, std::nullopt));
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events_ > events; }, 60000))
      << "B's procedure reaches A as a synced change";
  quiet(controller);
  EXPECT_EQ(controller.requests() - requests, events_ - events) << "one request per change";
  EXPECT_EQ(controller.report()->procedures().value(), 1);
  EXPECT_EQ(controller.report()->overFees().value(), 5000);
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
