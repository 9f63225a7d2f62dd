#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <vector>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/security/tests/vault_fixture.h"

// The other device of the settings tests: the core's sync-bed device
// program in a process of its own, on 127.0.0.2, one command a line in and
// one JSON line out. Killed with the object.
namespace tavrel::client::settings::testing {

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
  ~BedDevice() { kill(); }
  BedDevice(const BedDevice&) = delete;
  BedDevice& operator=(const BedDevice&) = delete;

  void kill() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  QJsonObject run(const QString& command) {
    process_.write((command + QLatin1Char('\n')).toUtf8());
    return next();
  }

  // Reports B's advertisements to this process's core as seen at
  // 127.0.0.2, as the LAN browser does: each new one B publishes, until B
  // says it is connected (up to 30 s). A `sync on` restarts B's transports,
  // so the advertisement read just after it may be the one whose listener
  // is closing; the next one is reported too. Empty on success, else why not.
  QString sightedHere() {
    QJsonObject reported;
    QString refused;
    const bool connected = QTest::qWaitFor(
        [&] {
          const QJsonObject beacon = run(QStringLiteral("beacon")).value("beacon").toObject();
          if (!beacon.isEmpty() && beacon != reported) {
            reported = beacon;
            refused = report(beacon);
            if (!refused.isEmpty()) return true;
          }
          return run(QStringLiteral("status")).value("phase").toInt() == kConnectedPhase;
        },
        30000);
    if (!refused.isEmpty()) return refused;
    if (reported.isEmpty()) return QStringLiteral("no beacon from B");
    return connected ? QString() : QStringLiteral("B not connected within 30 s");
  }

 private:
  // The phase of the sync status that says a peer is connected.
  static constexpr int kConnectedPhase = 5;

  // One sighting of `beacon` at 127.0.0.2 reported to this process's core;
  // empty when the core took it, else its refusal.
  static QString report(const QJsonObject& beacon) {
    std::vector<bridge::BeaconAttribute> attributes;
    for (const QJsonValue& pair : beacon.value("attributes").toArray())
      attributes.emplace_back(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
    const auto sighted = security::testing::wait(bridge::syncDeviceSighted(
        static_cast<quint16>(beacon.value("port").toInt()), bridge::makeList(std::move(attributes)),
        bridge::makeList<QString>({QStringLiteral("127.0.0.2")})));
    return sighted ? QString() : bridge::describe(sighted.error());
  }

  QJsonObject next() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(30000)) return {{QStringLiteral("ok"), false}};
    }
    return QJsonDocument::fromJson(process_.readLine()).object();
  }

  QProcess process_;
};

}  // namespace tavrel::client::settings::testing
