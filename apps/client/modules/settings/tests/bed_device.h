#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <vector>

#include "client_calls.h"
#include "vault_fixture.h"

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

  // B's advertisement, reported to this process's core as seen at
  // 127.0.0.2 (waits up to 10 s for B to publish one). Empty on success,
  // else why not.
  QString sightedHere() {
    QJsonObject beacon;
    (void)QTest::qWaitFor(
        [&] {
          beacon = run(QStringLiteral("beacon")).value("beacon").toObject();
          return !beacon.isEmpty();
        },
        10000);
    if (beacon.isEmpty()) return QStringLiteral("no beacon from B");
    std::vector<bridge::BeaconAttribute> attributes;
    for (const QJsonValue& pair : beacon.value("attributes").toArray())
      attributes.emplace_back(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
    const auto sighted = security::testing::wait(bridge::syncDeviceSighted(
        static_cast<quint16>(beacon.value("port").toInt()), bridge::makeList(std::move(attributes)),
        bridge::makeList<QString>({QStringLiteral("127.0.0.2")})));
    return sighted ? QString() : bridge::describe(sighted.error());
  }

 private:
  QJsonObject next() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(30000)) return {{QStringLiteral("ok"), false}};
    }
    return QJsonDocument::fromJson(process_.readLine()).object();
  }

  QProcess process_;
};

}  // namespace tavrel::client::settings::testing
