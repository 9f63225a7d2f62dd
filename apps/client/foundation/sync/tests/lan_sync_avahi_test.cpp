// LanSync over the mDNS discovery and the runner's plug-in, against a real
// avahi-daemon in a loopback-only network namespace with a bus of its own
// (nothing is announced beyond this machine). A peer published with
// avahi-publish reaches the core's deviceSighted with its port and TXT
// attributes; this device's own beacon, which the same daemon also
// reports, never does. Skips without root or namespaces.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "avahi_namespace.h"
#include "client/foundation/sync/lan_sync.h"
#include "client/foundation/sync/mdns_lan_discovery.h"
#include "client/testing/gathered/test_main.h"
#include "runner/services/mdns_service.h"

namespace tavrel::client::sync {
namespace {

struct Sighting {
  QStringList addresses;
  QList<std::pair<QString, QString>> attributes;
  quint16 port = 0;
};

// A core that hands over one beacon and records what is sighted.
// The settings call goes to the core, which no case reaches.
struct RecordingRepository : CoreSyncRepository {
  explicit RecordingRepository(bridge::SyncBeacon beacon) : beacon(std::move(beacon)) {}
  Cancel watchStatus(std::function<void(const bridge::SyncStatus&)>) override {
    return [] {};
  }
  Cancel watchRemoteChanges(std::function<void(const QString&)>) override {
    return [] {};
  }
  Cancel watchBeacon(
      std::function<void(const std::optional<bridge::SyncBeacon>&)> onItem) override {
    onItem(beacon);
    return [] {};
  }
  void deviceSighted(const QStringList& addresses,
                     const QList<std::pair<QString, QString>>& attributes, quint16 port) override {
    sightings.push_back({addresses, attributes, port});
  }
  void syncNow() override {}

  bridge::SyncBeacon beacon;
  std::vector<Sighting> sightings;
};

TEST(LanSyncAvahiTest, APublishedPeerIsSightedAndTheOwnBeaconNever) {
  runner::testing::AvahiNamespace daemon;
  if (!daemon.start()) GTEST_SKIP() << "needs root and network namespaces";
  runner::services::MdnsService plugin(nullptr);
  QObject timers;
  auto discovery = std::make_shared<MdnsLanDiscovery>(
      std::make_shared<PlatformMdnsService>(&plugin), qtTimers(&timers));
  auto repository = std::make_shared<RecordingRepository>(bridge::SyncBeacon(
      QStringLiteral("_tavrel._tcp"), QStringLiteral("0123456789abcdef"), 7470,
      bridge::makeList<bridge::BeaconAttribute>({{QStringLiteral("v"), QStringLiteral("1")},
                                                 {QStringLiteral("n"), QStringLiteral("Bloc A")},
                                                 {QStringLiteral("t"), QStringLiteral("3f2a")}})));
  LanSync lan(repository, discovery);
  lan.start();

  QProcess peer;
  peer.start(QStringLiteral("avahi-publish"),
             {QStringLiteral("-s"), QStringLiteral("fedcba9876543210"),
              QStringLiteral("_tavrel._tcp"), QStringLiteral("7471"), QStringLiteral("v=1"),
              QStringLiteral("n=Bloc B"), QStringLiteral("t=beef")});
  ASSERT_TRUE(peer.waitForStarted(5000));

  // Found, then resolved after the 2 s quiet period.
  const auto sightedPeer = [&] {
    for (const Sighting& s : repository->sightings) {
      if (s.port == 7471) return true;
    }
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor(sightedPeer, 15000));
  QTest::qWait(3000);  // time for the own beacon to be (wrongly) reported
  EXPECT_FALSE(lan.unavailable());
  bool peerSeen = false;
  for (const Sighting& s : repository->sightings) {
    EXPECT_NE(s.port, 7470) << "the own beacon was reported";
    if (s.port != 7471) continue;
    peerSeen = true;
    EXPECT_EQ(s.attributes,
              (QList<std::pair<QString, QString>>{{QStringLiteral("n"), QStringLiteral("Bloc B")},
                                                  {QStringLiteral("t"), QStringLiteral("beef")},
                                                  {QStringLiteral("v"), QStringLiteral("1")}}));
    EXPECT_FALSE(s.addresses.isEmpty());
  }
  EXPECT_TRUE(peerSeen);

  lan.stop();
  QTest::qWait(200);  // the stops run after the current step
  runner::testing::AvahiNamespace::stopProcess(peer);
}

}  // namespace
}  // namespace tavrel::client::sync

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
