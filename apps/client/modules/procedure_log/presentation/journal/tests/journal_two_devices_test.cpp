// The journal with a second device on loopback: the core's sync-bed device
// program on 127.0.0.2, restored from this device's pairing text and
// sighted through its beacon. The other device's changes reach the open
// editor before it saves anything, its deletion closes the editor without
// saving, and a catalog rename there reloads the rows here.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "client/foundation/bridge/client_codecs.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/bridge/request_buffer.h"
#include "client/testing/gathered/test_main.h"
#include "journal_editor_world.h"

namespace tavrel::client::journal {
namespace {

using procedure_editor::ProcedureField;
using testing::await;
using testing::settle;

// The other device: one command a line in, one JSON line out.
class BedDevice {
 public:
  explicit BedDevice(const QString& dir) {
    process_.setProgram(QStringLiteral(TAVREL_SYNC_BED_DEVICE));
    process_.setArguments({dir, QStringLiteral("127.0.0.2")});
    process_.start();
    // The program first says it is ready ({"ok":true,"pid":...}); every
    // later line answers one command.
    (void)next();
  }
  ~BedDevice() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  QJsonObject run(const QString& command) {
    process_.write((command + QLatin1Char('\n')).toUtf8());
    return next();
  }
  // Runs operation `id` there with a request written here by the
  // interface's own encoders; the whole reply, or empty when refused.
  QByteArray call(int id, const std::function<void(bridge::RequestBuffer&)>& write) {
    bridge::RequestBuffer request(*bridge::CoreLibrary::instance().entryPoints());
    write(request);
    const auto bytes = request.written();
    const QByteArray hex =
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
            .toHex();
    const QJsonObject reply =
        run(QStringLiteral("call %1 %2").arg(id).arg(QString::fromLatin1(hex)));
    if (!reply.value("ok").toBool()) {
      ADD_FAILURE() << "call " << id << ": " << reply.value("error").toString().toStdString();
      return {};
    }
    return QByteArray::fromHex(reply.value("reply").toString().toLatin1());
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

// Operation ids of the interface the other device is asked to run.
constexpr int kDeleteProcedure = 25;
constexpr int kGetProcedure = 38;
constexpr int kSaveProcedure = 86;
constexpr int kUpdateCatalogItem = 107;
// The phase of the sync status that says a peer is connected.
constexpr int kConnectedPhase = 5;

class JournalTwoDevices : public testing::JournalEditorWorld {
 protected:
  void SetUp() override {
    JournalEditorWorld::SetUp();
    monitor_->start();
  }
  void TearDown() override {
    JournalEditorWorld::TearDown();
    monitor_->stop();
  }

  // B restored from A's pairing text with sync on, then sighted by A as the
  // LAN browser does: each advertisement B publishes is reported, until B
  // says it is connected. (B's `sync on` restarts its transports, so the
  // advertisement read just after it may be the one whose listener is
  // closing.)
  void pair() {
    ASSERT_TRUE(await(bridge::updateSyncSettings(std::nullopt, true)));
    const auto text =
        await(bridge::pairingPayload(QStringLiteral("123456"), enrollment_->deviceSecret()));
    ASSERT_TRUE(text) << bridge::describe(text.error()).toStdString();
    ASSERT_TRUE(bed_.run(QStringLiteral("restore ") + *text).value("ok").toBool());
    ASSERT_TRUE(bed_.run(QStringLiteral("unlock")).value("ok").toBool());
    ASSERT_TRUE(bed_.run(QStringLiteral("sync on")).value("ok").toBool());
    QJsonObject reported;
    const bool connected = QTest::qWaitFor(
        [&] {
          const QJsonObject beacon = bed_.run(QStringLiteral("beacon")).value("beacon").toObject();
          if (!beacon.isEmpty() && beacon != reported) {
            reported = beacon;
            report(beacon);
          }
          return bed_.run(QStringLiteral("status")).value("phase").toInt() == kConnectedPhase;
        },
        30000);
    ASSERT_FALSE(reported.isEmpty()) << "no beacon from B";
    ASSERT_TRUE(connected) << "B not connected within 30 s";
  }
  static void report(const QJsonObject& beacon) {
    std::vector<bridge::BeaconAttribute> attributes;
    for (const QJsonValue& pair : beacon.value("attributes").toArray())
      attributes.emplace_back(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
    const auto sighted = await(bridge::syncDeviceSighted(
        static_cast<quint16>(beacon.value("port").toInt()), bridge::makeList(std::move(attributes)),
        bridge::makeList<QString>({QStringLiteral("127.0.0.2")})));
    EXPECT_TRUE(sighted) << bridge::describe(sighted.error()).toStdString();
  }

  // Whether B holds procedure `id`: its reply is the success byte, then
  // the optional's tag.
  bool bedHas(const QString& id) {
    const QByteArray reply =
        bed_.call(kGetProcedure, [&](bridge::RequestBuffer& wire) { wire.writeText(id); });
    return reply.size() > 1 && reply.at(1) == 1;
  }
  void bedSaves(const QString& id, const bridge::ProcedureInput& input) {
    EXPECT_FALSE(bed_.call(kSaveProcedure,
                           [&](bridge::RequestBuffer& wire) {
                             wire.writeText(id);
                             bridge::encodeProcedureInput(wire, input);
                           })
                     .isEmpty());
  }

  QTemporaryDir bedDir_;
  BedDevice bed_{bedDir_.path()};
};

TEST_F(JournalTwoDevices, TheOtherDevicesEditsMergeIntoTheOpenEditorAndItsDeletionClosesIt) {
  const auto pathology = await(bridge::ensureCatalogItem(bridge::CatalogKind::pathology,
                                                         QStringLiteral("Arthrose"), std::nullopt));
  ASSERT_TRUE(pathology);
  const QString id = stored(QStringLiteral("DURAND"));
  {
    auto input = reread(id);
    auto tagged = procedure_editor::withValue(input, ProcedureField::pathologies,
                                              QStringList{pathology->id()});
    ASSERT_TRUE(await(bridge::saveProcedure(id, *tagged)));
  }
  pair();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bedHas(id); }, 60000)) << "B receives P";

  auto& journal = make();
  ASSERT_TRUE(await(journal.editors().open(id)));
  // A's own last name, not saved: the autosave's clock stands still.
  editor()->update(ProcedureField::lastName, QStringLiteral("MARTIN"));
  procedures_->events.clear();

  // B changes the last name and the notes.
  auto theirs = reread(id);
  theirs =
      *procedure_editor::withValue(theirs, ProcedureField::lastName, QStringLiteral("BERNARD"));
  theirs = *procedure_editor::withValue(theirs, ProcedureField::notes, QStringLiteral("Vu par B"));
  bedSaves(id, theirs);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return editor()->input().notes() == QStringLiteral("Vu par B"); }, 60000))
      << "B's notes reach A's editor";
  EXPECT_EQ(editor()->input().lastName(), QStringLiteral("MARTIN"));
  EXPECT_TRUE(procedures_->events.filter(QStringLiteral("saved")).isEmpty()) << "nothing saved";

  // A's save stores both.
  testing::awaitVoid(editor()->flush());
  {
    const auto mine = reread(id);
    EXPECT_EQ(mine.lastName(), QStringLiteral("MARTIN"));
    EXPECT_EQ(mine.notes(), QStringLiteral("Vu par B"));
  }

  // A catalog rename on B reloads A's rows.
  const size_t listed = procedures_->queries.size();
  EXPECT_FALSE(bed_.call(kUpdateCatalogItem,
                         [&](bridge::RequestBuffer& wire) {
                           wire.writeText(pathology->id());
                           wire.writeText(QStringLiteral("Coxarthrose"));
                           wire.writePresent(false);
                         })
                   .isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->queries.size() > listed; }, 60000))
      << "A reloads its rows";

  // B deletes P while A holds an unsaved edit: A's editor closes unsaved.
  editor()->update(ProcedureField::notes, QStringLiteral("Jamais enregistré"));
  EXPECT_FALSE(bed_.call(kDeleteProcedure, [&](bridge::RequestBuffer& wire) { wire.writeText(id); })
                   .isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal.editors().editor() == nullptr; }, 60000))
      << "A's editor closes";
  settle(300);
  const auto gone = await(bridge::getProcedure(id));
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone->has_value());
}

}  // namespace
}  // namespace tavrel::client::journal

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
