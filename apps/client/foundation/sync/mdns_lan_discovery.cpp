/*
 * Publishes a beacon and browses for its service type through an mDNS plug-in, driven by method
 * calls and answered by event streams. Each around call holds an Advertisement, shared between
 * calls for the same beacon, and owns one Search; events run from the plug-in's stream through the
 * Search, which leaves out this device's own service, to onSighted. Cancelling silences the Search
 * at once, then stops the browse, and last gives back the hold; the broadcast stops when no hold
 * is left. Both stops wait a bounded time for the start to be confirmed.
 */
#include "client/foundation/sync/mdns_lan_discovery.h"

#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <optional>
#include <vector>

namespace tavrel::client::sync {
namespace {

// Frozen by the plug-in: method, argument and event names.
const QString kDiscovery = QStringLiteral("discovery");
const QString kBroadcast = QStringLiteral("broadcast");
// In arguments this key carries the number of the broadcast or browse; in an event it carries the
// event's name, such as broadcastStarted.
const QString kId = QStringLiteral("id");
const QString kPrintLogs = QStringLiteral("printLogs");
const QString kType = QStringLiteral("type");

struct ServiceRecord {
  QString name;
  QString type;
  QString hostname;
  QStringList hostAddresses;
  int port = 0;
  QVariantMap attributes;
};

ServiceRecord recordOf(const QVariantMap& event) {
  // Missing entries do not fail: they come out as empty values and a port of 0, so an event
  // without a service gives a blank record.
  const QVariantMap s = event.value(QStringLiteral("service")).toMap();
  ServiceRecord r;
  r.name = s.value(QStringLiteral("service.name")).toString();
  r.type = s.value(QStringLiteral("service.type")).toString();
  r.hostname = s.value(QStringLiteral("service.hostname")).toString();
  r.hostAddresses = s.value(QStringLiteral("service.hostAddresses")).toStringList();
  r.port = s.value(QStringLiteral("service.port")).toInt();
  r.attributes = s.value(QStringLiteral("service.attributes")).toMap();
  return r;
}

// The beacon's attributes as a map; a repeated key keeps the later value.
QVariantMap attributesOf(const bridge::SyncBeacon& beacon) {
  QVariantMap map;
  if (beacon.attributes() != nullptr) {
    for (const bridge::BeaconAttribute& a : *beacon.attributes()) map.insert(a.key(), a.value());
  }
  return map;
}

// A one-shot completion that others may wait on, each for a bounded time.
class Confirmation {
 public:
  void complete() {
    if (done_) return;
    done_ = true;
    // Moved out first, so a waiter may destroy this object or register again without disturbing
    // the loop; done_ is already set, so a new wait runs at once.
    std::vector<std::function<void()>> waiters = std::move(waiters_);
    for (auto& w : waiters) w();
  }

  // Calls `then` once: at completion, or after `limit` when that is first.
  void waitAtMost(Millis limit, const StartTimer& timers, std::function<void()> then) {
    if (done_) return then();
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    auto timer = std::make_shared<Cancel>();
    // Both the timer and complete call this; whichever comes first empties once, and the other
    // then finds nothing to do. Emptying it also drops what the callback captured, which frees a
    // Search or Advertisement that waits on its own confirmation.
    auto run = [once, timer] {
      if (!*once) return;
      const auto fire = std::exchange(*once, {});
      if (*timer) std::exchange(*timer, {})();
      fire();
    };
    *timer = timers(limit, run);
    waiters_.push_back(run);
  }

 private:
  bool done_ = false;
  std::vector<std::function<void()>> waiters_;
};

}  // namespace

// Held by the discovery and by each Search, so the state that a pending stop needs outlives the
// MdnsLanDiscovery.
struct MdnsLanDiscovery::Shared {
  std::shared_ptr<MdnsService> mdns;
  StartTimer timers;
  std::function<int()> drawId;

  QString channel(const QString& kind, int id) const {
    return mdns->channelPrefix() + u'.' + kind + u'.' + QString::number(id);
  }

  // One live broadcast.
  struct Advertisement {
    QString key;
    QVariantMap arguments;
    int id = 0;
    int holds = 0;
    bool startTried = false;
    std::optional<QString> startFailure;
    Confirmation confirmation;
    Cancel events;
  };
  QHash<QString, std::shared_ptr<Advertisement>> live;

  // One live broadcast per name, type and port: name desk, type _x._tcp and port 4000 give the key
  // desk._x._tcp:4000, and a second call with these finds the live entry instead of drawing a new
  // id.
  std::shared_ptr<Advertisement> of(const bridge::SyncBeacon& beacon) {
    const QString key =
        beacon.serviceName() + u'.' + beacon.serviceType() + u':' + QString::number(beacon.port());
    if (auto found = live.value(key)) return found;
    auto ad = std::make_shared<Advertisement>();
    ad->key = key;
    ad->id = drawId();
    ad->arguments = {{kId, ad->id},
                     {kPrintLogs, false},
                     {QStringLiteral("service.name"), beacon.serviceName()},
                     {QStringLiteral("service.type"), beacon.serviceType()},
                     {QStringLiteral("service.port"), static_cast<int>(beacon.port())},
                     {QStringLiteral("service.attributes"), attributesOf(beacon)}};
    live.insert(key, ad);
    return ad;
  }

  void forget(const std::shared_ptr<Advertisement>& ad) {
    // Compared by identity, because a failed or released advertisement may already have been
    // replaced under the same key; the newer entry must stay.
    if (live.value(ad->key) == ad) live.remove(ad->key);
  }

  // The start's failure, or none; a started broadcast is not started again.
  std::optional<QString> hold(const std::shared_ptr<Advertisement>& ad) {
    // Counted even when the start fails, so that the later release balances it.
    ++ad->holds;
    if (ad->startTried) return ad->startFailure;
    ad->startTried = true;
    const auto fail = [&](const QString& failure) {
      // No start event will come, so a later release need not wait; forgetting the entry lets the
      // next around try afresh.
      ad->confirmation.complete();
      forget(ad);
      ad->startFailure = failure;
      return ad->startFailure;
    };
    if (QString f = mdns->invoke(kBroadcast + QStringLiteral(".initialize"), ad->arguments);
        !f.isEmpty()) {
      return fail(f);
    }
    // The advertisement owns its stream, so the listener holds it only weakly; a strong reference
    // would form a cycle. The stream is opened before the start, so that the started event finds a
    // listener.
    std::weak_ptr<Advertisement> weak = ad;
    ad->events = mdns->listen(
        channel(kBroadcast, ad->id),
        [weak](const QVariantMap& event) {
          const auto self = weak.lock();
          if (self && event.value(kId).toString() == QLatin1StringView("broadcastStarted")) {
            self->confirmation.complete();
          }
        },
        [weak](const QString&) {
          if (const auto self = weak.lock()) self->confirmation.complete();
        });
    if (QString f = mdns->invoke(kBroadcast + QStringLiteral(".start"), ad->arguments);
        !f.isEmpty()) {
      return fail(f);
    }
    return std::nullopt;
  }

  void release(const std::shared_ptr<Advertisement>& ad, const std::shared_ptr<Shared>& self) {
    // With one hold, a new around for the same beacon makes two, and the older one's release
    // brings it back to one: the broadcast runs on. At zero the entry is forgotten before the
    // wait, so an around during the wait gets a new broadcast.
    if (--ad->holds > 0) return;
    forget(ad);
    ad->confirmation.waitAtMost(kStopWait, timers, [ad, self] {
      if (ad->events) std::exchange(ad->events, {})();
      self->mdns->invoke(kBroadcast + QStringLiteral(".stop"), ad->arguments);
    });
  }
};

namespace {

// One browse, owned by one `around`.
class Search : public std::enable_shared_from_this<Search> {
 public:
  Search(std::shared_ptr<MdnsLanDiscovery::Shared> shared, bridge::SyncBeacon beacon,
         std::function<void(const SightedService&)> onSighted, std::function<void()> onError)
      : shared_(std::move(shared)),
        beacon_(std::move(beacon)),
        beaconAttributes_(attributesOf(beacon_)),
        onSighted_(std::move(onSighted)),
        onError_(std::move(onError)) {
    id_ = shared_->drawId();
    arguments_ = {{kId, id_}, {kPrintLogs, false}, {kType, beacon_.serviceType()}};
  }

  // Returns the failure text, or nothing on success, so a filled result means failure. It needs
  // weak_from_this, which works only once a shared_ptr owns the Search; hence it is not part of
  // the constructor.
  std::optional<QString> start() {
    if (QString f = shared_->mdns->invoke(kDiscovery + QStringLiteral(".initialize"), arguments_);
        !f.isEmpty()) {
      confirmation_.complete();
      return f;
    }
    std::weak_ptr<Search> weak = weak_from_this();
    events_ = shared_->mdns->listen(
        shared_->channel(kDiscovery, id_),
        [weak](const QVariantMap& event) {
          if (const auto self = weak.lock()) self->handle(event);
        },
        [weak](const QString&) {
          if (const auto self = weak.lock()) {
            self->confirmation_.complete();
            self->fail();
          }
        });
    subscribed_ = true;
    if (QString f = shared_->mdns->invoke(kDiscovery + QStringLiteral(".start"), arguments_);
        !f.isEmpty()) {
      confirmation_.complete();
      return f;
    }
    return std::nullopt;
  }

  // Reported no more from now on.
  void close() { closed_ = true; }

  // The browse stops once its start is confirmed, or after the bounded
  // wait; then `then`.
  void stop(std::function<void()> then) {
    closed_ = true;
    // A Search that never opened its stream, as when the advertisement failed, can get no
    // confirmation; completing here avoids a pointless wait.
    if (!subscribed_) confirmation_.complete();
    for (Cancel& timer : pending_) timer();
    pending_.clear();
    auto self = shared_from_this();
    confirmation_.waitAtMost(kStopWait, shared_->timers, [self, then = std::move(then)] {
      if (self->events_) std::exchange(self->events_, {})();
      self->shared_->mdns->invoke(kDiscovery + QStringLiteral(".stop"), self->arguments_);
      then();
    });
  }

  // A failure reported on the stream, after the current step.
  void fail() {
    std::weak_ptr<Search> weak = weak_from_this();
    // The zero delay lets around return its cancel before onError runs. closed_ is tested when the
    // timer fires, so a cancel made in between suppresses the report.
    shared_->timers(Millis(0), [weak] {
      const auto self = weak.lock();
      if (self && !self->closed_) self->onError_();
    });
  }

 private:
  void handle(const QVariantMap& event) {
    const QString name = event.value(kId).toString();
    if (name == QLatin1StringView("discoveryStarted")) {
      confirmation_.complete();
      return;
    }
    const ServiceRecord service = recordOf(event);
    if (name == QLatin1StringView("discoveryServiceFound")) {
      if (!isOwn(service)) locate(service);
    } else if (name == QLatin1StringView("discoveryServiceUpdated")) {
      if (isOwn(service)) return;
      // An update restarts a waiting resolve with the newer record, and is reported at once as
      // well. Found at 0 and updated after half a quiet period, a service is resolved at one and a
      // half periods.
      if (pending_.contains(service.name)) locate(service);
      report(service);
    } else if (name == QLatin1StringView("discoveryServiceResolved")) {
      if (!isOwn(service)) report(service);
    } else if (name == QLatin1StringView("discoveryServiceLost")) {
      if (auto timer = pending_.take(service.name)) timer();
    }
  }

  // Resolves `service` once it has been quiet for the quiet period.
  void locate(const ServiceRecord& service) {
    if (auto timer = pending_.take(service.name)) timer();
    std::weak_ptr<Search> weak = weak_from_this();
    pending_.insert(service.name, shared_->timers(kQuietPeriod, [weak, service] {
      const auto self = weak.lock();
      if (!self) return;
      self->pending_.remove(service.name);
      QVariantMap arguments = self->arguments_;
      arguments.insert(QStringLiteral("name"), service.name);
      arguments.insert(kType, service.type);
      arguments.insert(QStringLiteral("port"), service.port);
      arguments.insert(QStringLiteral("attributes"), service.attributes);
      if (!service.hostAddresses.isEmpty()) {
        arguments.insert(QStringLiteral("hostAddresses"), service.hostAddresses);
      }
      if (!service.hostname.isEmpty())
        arguments.insert(QStringLiteral("hostname"), service.hostname);
      self->shared_->mdns->invoke(kDiscovery + QStringLiteral(".resolveService"), arguments);
    }));
  }

  bool isOwn(const ServiceRecord& service) const {
    if (service.name == beacon_.serviceName()) return true;
    // mDNS may rename a service on a name conflict, so equal attributes also mark the own one.
    // With a beacon of a=1, b=2, a service with just a=1 fails on size and one with a=1, b=3 on
    // value; a beacon without attributes is matched by name alone.
    if (beaconAttributes_.isEmpty() || service.attributes.size() != beaconAttributes_.size()) {
      return false;
    }
    for (auto it = beaconAttributes_.begin(); it != beaconAttributes_.end(); ++it) {
      const auto found = service.attributes.find(it.key());
      if (found == service.attributes.end() || found->toString() != it->toString()) return false;
    }
    return true;
  }

  void report(const ServiceRecord& service) {
    if (closed_) return;
    SightedService sighted;
    sighted.port = service.port;
    for (auto it = service.attributes.begin(); it != service.attributes.end(); ++it) {
      sighted.attributes.append({it.key(), it->toString()});
    }
    sighted.hostAddresses = service.hostAddresses;
    onSighted_(sighted);
  }

  std::shared_ptr<MdnsLanDiscovery::Shared> shared_;
  const bridge::SyncBeacon beacon_;
  // Built from beacon_, so it must stay declared after it: members are initialised in declaration
  // order.
  const QVariantMap beaconAttributes_;
  std::function<void(const SightedService&)> onSighted_;
  std::function<void()> onError_;
  int id_ = 0;
  QVariantMap arguments_;
  Confirmation confirmation_;
  QHash<QString, Cancel> pending_;
  Cancel events_;
  bool subscribed_ = false;
  bool closed_ = false;
};

}  // namespace

StartTimer qtTimers(QObject* context) {
  // Once the context is destroyed, nothing fires any more: its timers die with it as children, and
  // a new request gets a Cancel that does nothing.
  QPointer<QObject> owner(context);
  return [owner](Millis delay, std::function<void()> fire) -> Cancel {
    if (owner == nullptr) return [] {};
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    QPointer<QTimer> handle(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fire = std::move(fire)] {
      // The deletion is only queued, so fire, which lives in this connection, is still intact
      // while it runs.
      timer->deleteLater();
      fire();
    });
    timer->start(delay);
    return [handle] {
      if (handle == nullptr) return;
      handle->stop();
      handle->deleteLater();
    };
  };
}

MdnsLanDiscovery::MdnsLanDiscovery(std::shared_ptr<MdnsService> mdns, StartTimer timers,
                                   std::function<int()> drawId)
    : shared_(std::make_shared<Shared>()) {
  shared_->mdns = std::move(mdns);
  shared_->timers = std::move(timers);
  // The default draws from 0 to 99999, since bounded leaves out its limit.
  shared_->drawId = drawId ? std::move(drawId) : [] {
    return static_cast<int>(QRandomGenerator::global()->bounded(100000));
  };
}

MdnsLanDiscovery::~MdnsLanDiscovery() = default;

Cancel MdnsLanDiscovery::around(const bridge::SyncBeacon& beacon,
                                std::function<void(const SightedService&)> onSighted,
                                std::function<void()> onError) {
  auto search = std::make_shared<Search>(shared_, beacon, std::move(onSighted), std::move(onError));
  auto ad = shared_->of(beacon);
  if (shared_->hold(ad)) {
    search->fail();  // a failed advertisement skips the browse
  } else if (search->start()) {
    search->fail();
  }
  std::weak_ptr<Shared> weakShared = shared_;
  auto cancelled = std::make_shared<bool>(false);
  return [search, ad, weakShared, cancelled] {
    // A second call returns here; otherwise the hold would be given back twice.
    if (std::exchange(*cancelled, true)) return;
    const auto shared = weakShared.lock();
    if (!shared) return;
    // Nothing more is reported from now on; the stops run after the current
    // step, so that a stream opened right after this one for the same
    // beacon still finds the advertisement and keeps it running.
    search->close();
    shared->timers(Millis(0), [search, ad, weakShared] {
      search->stop([ad, weakShared] {
        if (const auto shared = weakShared.lock()) shared->release(ad, shared);
      });
    });
  };
}

}  // namespace tavrel::client::sync
