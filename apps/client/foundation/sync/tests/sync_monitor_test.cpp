// The sync monitor and the LAN sync over a repository whose streams the
// test drives.
#include "client/foundation/sync/sync_monitor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "client/foundation/sync/lan_sync.h"

namespace tavrel::client::sync {
namespace {

using bridge::SyncPhase;
using bridge::SyncStatus;

// The settings call goes to the core, which no case reaches.
struct FakeRepository : CoreSyncRepository {
  // The three slots hold the callbacks passed to the watch calls, and a case plays the core by
  // calling them. A slot is empty before its watch call and again after its cancel; calling an
  // empty std::function throws.
  std::function<void(const SyncStatus&)> status;
  std::function<void(const QString&)> changes;
  std::function<void(const std::optional<bridge::SyncBeacon>&)> beacon;
  int cancels = 0;
  int syncNows = 0;
  QList<int> sightedPorts;

  Cancel watchStatus(std::function<void(const SyncStatus&)> onItem) override {
    status = std::move(onItem);
    // Clears the slot and counts in one expression. All three streams add to the same `cancels`,
    // so a count tells how many streams ended, not which. The closure holds a plain `this`, so the
    // fake must outlive it.
    return [this] { status = {}, ++cancels; };
  }
  Cancel watchRemoteChanges(std::function<void(const QString&)> onKey) override {
    changes = std::move(onKey);
    return [this] { changes = {}, ++cancels; };
  }
  Cancel watchBeacon(
      std::function<void(const std::optional<bridge::SyncBeacon>&)> onItem) override {
    beacon = std::move(onItem);
    return [this] { beacon = {}, ++cancels; };
  }
  void deviceSighted(const QStringList&, const QList<std::pair<QString, QString>>&,
                     quint16 port) override {
    sightedPorts << port;
  }
  void syncNow() override { ++syncNows; }
};

struct FakeDiscovery : LanDiscovery {
  int arounds = 0;
  int cancels = 0;
  std::function<void(const SightedService&)> sighted;
  std::function<void()> failed;
  Cancel around(const bridge::SyncBeacon&, std::function<void(const SightedService&)> onSighted,
                std::function<void()> onError) override {
    ++arounds;
    sighted = std::move(onSighted);
    failed = std::move(onError);
    // Only counts: `sighted` and `failed` keep the callbacks of the latest `around` even after its
    // cancel.
    return [this] { ++cancels; };
  }
};

class SyncTest : public ::testing::Test {
 protected:
  // The queued deliveries that processEvents runs need an application object. QCoreApplication
  // keeps references to argc and argv, so they are static like the application itself.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "client_sync_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
  }
  std::shared_ptr<FakeRepository> repository_ = std::make_shared<FakeRepository>();
};

TEST_F(SyncTest, ChangesReachTheFiltersOfTheirPrefixAfterTheCurrentStep) {
  SyncMonitor monitor(repository_);
  monitor.start();
  QObject context;
  QStringList heard;
  for (const char* prefix : {"procedure_log.", "procedure_log.favorites", "system"}) {
    monitor.changesOf(QString::fromLatin1(prefix), &context,
                      [&heard, prefix] { heard << QString::fromLatin1(prefix); });
  }
  // "*" reaches every filter; any other key reaches the filters whose prefix it starts with, case
  // included. "procedure_log.favorites" starts with two of the prefixes, "procedure_log.entries"
  // with one, and the capital P matches none. The expected lists follow the order of registration.
  const struct {
    const char* key;
    QStringList heard;
  } cases[] = {
      {"*", {"procedure_log.", "procedure_log.favorites", "system"}},
      {"system", {"system"}},
      {"procedure_log.favorites", {"procedure_log.", "procedure_log.favorites"}},
      {"procedure_log.entries", {"procedure_log."}},
      {"Procedure_log.entries", {}},
  };
  for (const auto& c : cases) {
    heard.clear();
    repository_->changes(QString::fromLatin1(c.key));
    // Checked before events are processed, since a listener must not run inside the core's own
    // callback.
    EXPECT_TRUE(heard.isEmpty()) << "delivered in the same step";
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, c.heard) << c.key;
  }
}

TEST_F(SyncTest, StopForgetsTheStatusAndNotifiesOnlyWhenOneWasHeld) {
  SyncMonitor monitor(repository_);
  QSignalSpy changes(&monitor, &SyncMonitor::changed);
  monitor.start();
  monitor.stop();
  // No status ever arrived, so stopping changes nothing a listener could see.
  EXPECT_EQ(changes.size(), 0);
  // One cancel for the status stream and one for the change stream.
  EXPECT_EQ(repository_->cancels, 2);

  monitor.start();
  const SyncStatus status(SyncPhase::connected, 1, false, std::nullopt, false);
  repository_->status(status);
  repository_->status(status);  // an equal item notifies too
  EXPECT_EQ(changes.size(), 2);
  EXPECT_EQ(monitor.status(), status);
  monitor.stop();
  // The third notification comes from stop dropping the held status.
  EXPECT_EQ(changes.size(), 3);
  EXPECT_FALSE(monitor.status());
}

TEST_F(SyncTest, LanSyncAdvertisesEachBeaconAndRefreshesOnlyWithOne) {
  auto discovery = std::make_shared<FakeDiscovery>();
  LanSync lan(repository_, discovery);
  QSignalSpy changes(&lan, &LanSync::changed);
  lan.start();
  lan.refresh();
  EXPECT_EQ(repository_->syncNows, 0);  // no beacon yet

  const bridge::SyncBeacon beacon(QStringLiteral("_tavrel._tcp"),
                                  QStringLiteral("0123456789abcdef"), 7462,
                                  bridge::makeList<bridge::BeaconAttribute>({}));
  repository_->beacon(beacon);
  ASSERT_EQ(discovery->arounds, 1);
  // The port differs from the beacon's 7462, so the next check proves that the sighted service's
  // port is passed on.
  discovery->sighted(SightedService{7463, {}, {QStringLiteral("127.0.0.2")}});
  EXPECT_EQ(repository_->sightedPorts, QList<int>{7463});

  discovery->failed();
  EXPECT_TRUE(lan.unavailable());
  lan.refresh();  // advertises again and asks for a sync
  EXPECT_EQ(discovery->arounds, 2);
  EXPECT_EQ(discovery->cancels, 1);
  EXPECT_FALSE(lan.unavailable());
  EXPECT_EQ(repository_->syncNows, 1);
  // Two notifications in all, while `unavailable` went to true and back to false.
  EXPECT_EQ(changes.size(), 2);

  repository_->beacon(std::nullopt);  // no beacon: nothing advertised
  EXPECT_EQ(discovery->cancels, 2);
  EXPECT_EQ(discovery->arounds, 2);
  lan.stop();
  // The empty beacon already cancelled the advertising, so stop has nothing left to cancel.
  EXPECT_EQ(discovery->cancels, 2);
}

}  // namespace
}  // namespace tavrel::client::sync
