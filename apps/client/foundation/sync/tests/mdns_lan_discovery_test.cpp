// The mDNS discovery against a scripted plug-in and a virtual clock: the
// shared advertisement, the browse per subscriber, the quiet period before
// a resolve, the own-service rule and the bounded stops.
#include "client/foundation/sync/mdns_lan_discovery.h"

#include <gtest/gtest.h>

#include <map>

namespace tavrel::client::sync {
namespace {

// A clock that moves only when a test calls advance(). Timers are keyed by due time and then by a
// rising id, so two that fall due at the same moment fire in the order they were set.
class VirtualClock {
 public:
  StartTimer timers() {
    return [this](Millis delay, std::function<void()> fire) -> Cancel {
      const int id = ++next_;
      due_.emplace(std::make_pair(now_ + delay, id), std::move(fire));
      return [this, id] {
        // The cancel knows only the id while the map is sorted by due time first, hence the
        // search. Once the timer has fired nothing matches and the cancel does nothing.
        for (auto it = due_.begin(); it != due_.end(); ++it) {
          if (it->first.second == id) {
            due_.erase(it);
            return;
          }
        }
      };
    };
  }

  // Fires every timer due up to now + `step`, in order of due time.
  void advance(Millis step) {
    const Millis until = now_ + step;
    // The front is read anew on each pass because a fired callback may set or cancel timers. One
    // set with no delay during advance(0) still runs in that same call.
    while (!due_.empty() && due_.begin()->first.first <= until) {
      auto first = due_.begin();
      // Time stands at the timer's own due moment while it fires, so delays set inside it count
      // from there. Under advance(3000) from 0, a timer due at 2000 that sets another of 500 makes
      // it due at 2500, and both fire.
      now_ = first->first.first;
      auto fire = std::move(first->second);
      // Removed before it runs, so the callback may change the map freely, even through its own
      // cancel.
      due_.erase(first);
      fire();
    }
    now_ = until;
  }

  Millis now() const { return now_; }

 private:
  Millis now_{0};
  int next_ = 0;
  std::map<std::pair<Millis, int>, std::function<void()>> due_;
};

// One recorded plug-in call, with the virtual time at which it was made.
struct Call {
  QString method;
  QVariantMap arguments;
  Millis at;
};

// Records each call and answers from `failing`, but sends no event by itself: a start stays
// unconfirmed until the test sends the matching started event.
class ScriptedMdns : public MdnsService {
 public:
  explicit ScriptedMdns(const VirtualClock& clock) : clock_(clock) {}

  QString invoke(const QString& method, const QVariantMap& arguments) override {
    calls.push_back({method, arguments, clock_.now()});
    // A method without an entry yields an empty string, which counts as success.
    return failing.value(method);
  }
  QString channelPrefix() const override { return QStringLiteral("mdns"); }
  Cancel listen(const QString& channel, std::function<void(const QVariantMap&)> onEvent,
                std::function<void(const QString&)> onError) override {
    const int id = ++next_;
    listeners_[id] = {channel, std::move(onEvent), std::move(onError)};
    return [this, id] { listeners_.erase(id); };
  }

  // An event of the action `kind` that was initialised last.
  void event(const QString& kind, const QString& name, const QVariantMap& service = {}) {
    QVariantMap e{{QStringLiteral("id"), name}};
    if (!service.isEmpty()) e.insert(QStringLiteral("service"), service);
    const QString channel = channelOf(kind);
    // Loops over a copy so that listeners may come and go during delivery, and checks the live map
    // so that one cancelled by an earlier listener is skipped.
    for (auto& [id, l] : std::map(listeners_)) {
      if (l.channel == channel && listeners_.count(id)) l.onEvent(e);
    }
  }
  void error(const QString& kind) {
    const QString channel = channelOf(kind);
    for (auto& [id, l] : std::map(listeners_)) {
      if (l.channel == channel && listeners_.count(id)) l.onError(QStringLiteral("gone"));
    }
  }

  int count(const QString& method) const {
    int n = 0;
    for (const Call& c : calls) n += c.method == method;
    return n;
  }
  std::vector<Call> of(const QString& method) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (c.method == method) out.push_back(c);
    }
    return out;
  }

  std::vector<Call> calls;
  QHash<QString, QString> failing;

 private:
  struct Listener {
    QString channel;
    std::function<void(const QVariantMap&)> onEvent;
    std::function<void(const QString&)> onError;
  };
  QString channelOf(const QString& kind) const {
    // Searched from the newest call back, so after a second browse is initialised, discovery
    // events go to that browse and no longer to the first.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->method == kind + QStringLiteral(".initialize")) {
        return QStringLiteral("mdns.") + kind + u'.' + it->arguments.value("id").toString();
      }
    }
    return {};
  }

  const VirtualClock& clock_;
  int next_ = 0;
  std::map<int, Listener> listeners_;
};

// A service as the plug-in reports it. It has no "service.hostname" entry, which the resolve test
// relies on.
QVariantMap service(const QString& name, QVariantMap attributes = {}) {
  return {{QStringLiteral("service.name"), name},
          {QStringLiteral("service.type"), QStringLiteral("_tavrel._tcp")},
          {QStringLiteral("service.hostAddresses"), QStringList{QStringLiteral("127.0.0.2")}},
          {QStringLiteral("service.port"), 4040},
          {QStringLiteral("service.attributes"), attributes}};
}

// This device's beacon. Its name is what the own-service test sends back as the device's own, and
// its default attributes equal the `own` map there.
bridge::SyncBeacon beacon(std::vector<bridge::BeaconAttribute> attributes = {
                              {QStringLiteral("v"), QStringLiteral("1")},
                              {QStringLiteral("n"), QStringLiteral("Bloc A")}}) {
  return bridge::SyncBeacon(QStringLiteral("_tavrel._tcp"), QStringLiteral("0123456789abcdef"),
                            4040, bridge::makeList(std::move(attributes)));
}

const QString kResolve = QStringLiteral("discovery.resolveService");

// The clock is declared first because the plug-in keeps a reference to it and the timers capture
// its address; members are destroyed in reverse order, so it outlives both.
class MdnsLanDiscoveryTest : public ::testing::Test {
 protected:
  Cancel around(const bridge::SyncBeacon& b = beacon()) {
    return discovery_.around(
        b, [this](const SightedService& s) { sighted_.push_back(s); }, [this] { ++errors_; });
  }

  VirtualClock clock_;
  std::shared_ptr<ScriptedMdns> mdns_ = std::make_shared<ScriptedMdns>(clock_);
  int nextId_ = 0;
  // Ids count up from 1 instead of being random, so no two actions of a test share a channel.
  MdnsLanDiscovery discovery_{mdns_, clock_.timers(), [this] { return ++nextId_; }};
  std::vector<SightedService> sighted_;
  int errors_ = 0;
};

// Covers the hold count: a cancel followed at once by a new subscription must leave the one
// broadcast untouched, while the browse is stopped and started again under a new id.
TEST_F(MdnsLanDiscoveryTest, ReadvertisingKeepsTheBroadcastAndRestartsTheBrowse) {
  Cancel first = around();
  mdns_->event(QStringLiteral("broadcast"), QStringLiteral("broadcastStarted"));
  mdns_->event(QStringLiteral("discovery"), QStringLiteral("discoveryStarted"));
  // As LanSync re-advertises: the old stream is cancelled, a new one opened.
  first();
  Cancel second = around();
  // No time passes between the cancel and the new subscription; this step then runs whatever was
  // deferred, which must not include a broadcast stop.
  clock_.advance(Millis(100));
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.initialize")), 1);
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.start")), 1);
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.stop")), 0);
  EXPECT_EQ(mdns_->count(QStringLiteral("discovery.stop")), 1);
  const auto browses = mdns_->of(QStringLiteral("discovery.initialize"));
  ASSERT_EQ(browses.size(), 2u);
  EXPECT_NE(browses[0].arguments.value("id"), browses[1].arguments.value("id"));
  EXPECT_EQ(mdns_->count(QStringLiteral("discovery.start")), 2);
  // The last release stops the broadcast, at once since it was confirmed.
  mdns_->event(QStringLiteral("discovery"), QStringLiteral("discoveryStarted"));
  second();
  // A zero step is enough because both the broadcast and the second browse were confirmed; without
  // that the stops could wait for up to 10 s.
  clock_.advance(Millis(0));
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.stop")), 1);
  EXPECT_EQ(errors_, 0);
}

// Follows one service through the quiet period, with the virtual clock giving the exact
// millisecond of the resolve.
TEST_F(MdnsLanDiscoveryTest, AServiceIsResolvedAfterTwoQuietSeconds) {
  Cancel stop = around();
  const QString d = QStringLiteral("discovery");
  // Found and lost within the quiet period: never resolved or reported.
  mdns_->event(d, QStringLiteral("discoveryServiceFound"), service(QStringLiteral("brief")));
  clock_.advance(Millis(1500));
  mdns_->event(d, QStringLiteral("discoveryServiceLost"), service(QStringLiteral("brief")));
  // Goes well past the 2000 ms mark, so a resolve that the loss had failed to cancel would show up
  // here.
  clock_.advance(Millis(5000));
  EXPECT_EQ(mdns_->count(kResolve), 0);
  EXPECT_TRUE(sighted_.empty());

  // Found, then updated twice a second apart: each update is reported at
  // once and the resolve comes 2 s after the last one.
  const Millis found = clock_.now();
  mdns_->event(d, QStringLiteral("discoveryServiceFound"), service(QStringLiteral("peer")));
  clock_.advance(Millis(1000));
  mdns_->event(d, QStringLiteral("discoveryServiceUpdated"), service(QStringLiteral("peer")));
  // Only the update counts: the found event before it reports nothing by itself.
  EXPECT_EQ(sighted_.size(), 1u);
  clock_.advance(Millis(1000));
  mdns_->event(d, QStringLiteral("discoveryServiceUpdated"), service(QStringLiteral("peer")));
  EXPECT_EQ(sighted_.size(), 2u);
  // The last update came at found + 2000, which puts the resolve at found + 4000. This stops at
  // found + 3999, and the next step of 1 ms reaches it.
  clock_.advance(Millis(1999));
  EXPECT_EQ(mdns_->count(kResolve), 0);
  clock_.advance(Millis(1));
  const auto resolves = mdns_->of(kResolve);
  ASSERT_EQ(resolves.size(), 1u);
  EXPECT_EQ(resolves[0].at, found + Millis(4000));
  EXPECT_EQ(resolves[0].arguments.value("name").toString(), QStringLiteral("peer"));
  EXPECT_EQ(resolves[0].arguments.value("port").toInt(), 4040);
  EXPECT_EQ(resolves[0].arguments.value("hostAddresses").toStringList(),
            QStringList{QStringLiteral("127.0.0.2")});
  // A missing host name is left out of the arguments, not passed as an empty one.
  EXPECT_FALSE(resolves[0].arguments.contains("hostname"));

  // No longer pending: an update is reported, not resolved again.
  mdns_->event(d, QStringLiteral("discoveryServiceUpdated"), service(QStringLiteral("peer")));
  clock_.advance(Millis(5000));
  EXPECT_EQ(mdns_->count(kResolve), 1);
  EXPECT_EQ(sighted_.size(), 3u);
  mdns_->event(d, QStringLiteral("discoveryServiceResolved"), service(QStringLiteral("peer")));
  ASSERT_EQ(sighted_.size(), 4u);
  EXPECT_EQ(sighted_.back().port, 4040);
  EXPECT_EQ(sighted_.back().hostAddresses, QStringList{QStringLiteral("127.0.0.2")});
  stop();
}

// Checks both halves of the own-service rule separately: the own name with foreign attributes, and
// a foreign name with the own attributes.
TEST_F(MdnsLanDiscoveryTest, ThisDevicesOwnServiceIsNeverReported) {
  const QString d = QStringLiteral("discovery");
  const QVariantMap own{{QStringLiteral("v"), QStringLiteral("1")},
                        {QStringLiteral("n"), QStringLiteral("Bloc A")}};
  // One attribute more than the beacon's, so the attribute comparison fails and only the name can
  // mark the service as this device's.
  QVariantMap extra = own;
  extra.insert(QStringLiteral("t"), QStringLiteral("x"));
  Cancel stop = around();
  for (const QString& event :
       {QStringLiteral("discoveryServiceFound"), QStringLiteral("discoveryServiceUpdated"),
        QStringLiteral("discoveryServiceResolved")}) {
    mdns_->event(d, event, service(QStringLiteral("0123456789abcdef"), extra));  // its name
    mdns_->event(d, event, service(QStringLiteral("other"), own));  // exactly its attributes
  }
  // Longer than the quiet period, so a resolve wrongly scheduled by the found events would have
  // run by now.
  clock_.advance(Millis(3000));
  EXPECT_TRUE(sighted_.empty());
  EXPECT_EQ(mdns_->count(kResolve), 0);
  // The counterpart: a foreign name whose attributes contain the beacon's plus one more is a peer,
  // since the match has to be exact.
  mdns_->event(d, QStringLiteral("discoveryServiceResolved"),
               service(QStringLiteral("other"), extra));
  EXPECT_EQ(sighted_.size(), 1u);
  stop();

  // Without attributes only the name tells: an attribute-less peer counts.
  sighted_.clear();
  // Here a peer without attributes would equal the beacon's empty set, so comparing attributes
  // would hide it. Of the two events below only the one with the foreign name is reported.
  Cancel bare = around(beacon({}));
  mdns_->event(d, QStringLiteral("discoveryServiceResolved"), service(QStringLiteral("other")));
  mdns_->event(d, QStringLiteral("discoveryServiceResolved"),
               service(QStringLiteral("0123456789abcdef")));
  EXPECT_EQ(sighted_.size(), 1u);
  bare();
}

// No started event is sent, so each stop runs into its limit. The two waits follow one another:
// the browse stops at 10000 ms, and the broadcast 10000 ms later, at 20000.
TEST_F(MdnsLanDiscoveryTest, AnUnconfirmedStartDelaysEachStopByTenSecondsAtMost) {
  Cancel stop = around();
  stop();
  EXPECT_EQ(mdns_->count(QStringLiteral("discovery.stop")), 0);
  // One millisecond short of the limit, to show that the stop is held for the whole wait.
  clock_.advance(Millis(9999));
  EXPECT_EQ(mdns_->count(QStringLiteral("discovery.stop")), 0);
  clock_.advance(Millis(1));
  EXPECT_EQ(mdns_->count(QStringLiteral("discovery.stop")), 1);
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.stop")), 0);
  clock_.advance(Millis(10000));
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.stop")), 1);
  EXPECT_EQ(mdns_->of(QStringLiteral("broadcast.stop"))[0].at, Millis(20000));
  // Nothing is reported once cancelled.
  mdns_->event(QStringLiteral("discovery"), QStringLiteral("discoveryServiceResolved"),
               service(QStringLiteral("late")));
  EXPECT_TRUE(sighted_.empty());
}

// Runs three streams that fail at different points: the broadcast's start, the browse's start and
// the browse's event channel. Each must give exactly one error and still release its hold on the
// advertisement.
TEST_F(MdnsLanDiscoveryTest, FailuresReachTheSubscriberAsErrors) {
  // A broadcast that cannot start: an error, and no browse.
  mdns_->failing.insert(QStringLiteral("broadcast.start"), QStringLiteral("no daemon"));
  Cancel stop = around();
  EXPECT_EQ(errors_, 0);  // delivered after the current step
  clock_.advance(Millis(0));
  EXPECT_EQ(errors_, 1);
  EXPECT_EQ(mdns_->count(QStringLiteral("discovery.initialize")), 0);
  stop();
  // Far less than 10 s: a broadcast whose start failed has no confirmation to wait for.
  clock_.advance(Millis(100));
  // Its holder still releases it, which stops the broadcast that never ran.
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.stop")), 1);

  // A browse that fails to start, and one whose events fail.
  mdns_->failing.clear();
  mdns_->failing.insert(QStringLiteral("discovery.start"), QStringLiteral("no daemon"));
  // The broadcast may start again here, so a new one is initialised and only the browse fails.
  Cancel again = around();
  clock_.advance(Millis(0));
  EXPECT_EQ(errors_, 2);
  again();
  mdns_->failing.clear();
  Cancel third = around();
  // This stream started without failure; the error arrives through its listener instead.
  mdns_->error(QStringLiteral("discovery"));
  clock_.advance(Millis(0));
  EXPECT_EQ(errors_, 3);
  third();
  // Neither broadcast nor browse was confirmed, so this allows for the 10 s waits to run one after
  // the other.
  clock_.advance(Millis(30000));
  // The second and third streams shared one advertisement: one more stop.
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.stop")), 2);
  // One for the first stream, whose broadcast failed, and one shared by the two later streams.
  EXPECT_EQ(mdns_->count(QStringLiteral("broadcast.initialize")), 2);
}

}  // namespace
}  // namespace tavrel::client::sync
