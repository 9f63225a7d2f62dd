/*
 * Routes textual method calls to discovery and broadcast actions and brings their events back as
 * signals. invoke() splits the method name, finds the action by kind and id in actions_, and
 * forwards the verb. Every action shares the one poll_ and gets sinks bound to its own channel,
 * which queue each report on the event loop.
 */
#include "runner/services/mdns_service.h"

#include <QMetaObject>

#include "runner/services/avahi/avahi_poll.h"
#include "runner/services/avahi/mdns_broadcast.h"
#include "runner/services/avahi/mdns_discovery.h"

namespace tavrel::runner::services {
namespace {

constexpr auto kChannelPrefix = "tavrel.mdns";
constexpr auto kDiscovery = "discovery";
constexpr auto kBroadcast = "broadcast";

// Missing keys give empty texts and port 0; host name and addresses stay empty.
ServiceRecord broadcast_record(const QVariantMap& arguments) {
  ServiceRecord service;
  service.name = arguments.value(QStringLiteral("service.name")).toString();
  service.type = arguments.value(QStringLiteral("service.type")).toString();
  service.port = arguments.value(QStringLiteral("service.port")).toInt();
  service.attributes = arguments.value(QStringLiteral("service.attributes")).toMap();
  return service;
}

}  // namespace

MdnsService::MdnsService(QObject* parent) : QObject(parent), poll_(std::make_unique<AvahiPoll>()) {}

// The actions free their avahi clients before the poll goes.
MdnsService::~MdnsService() { actions_.clear(); }

QString MdnsService::channelPrefix() const { return QString::fromLatin1(kChannelPrefix); }

QString MdnsService::invoke(const QString& method, const QVariantMap& arguments) {
  // "discovery.resolveService" splits into the kind "discovery" and the verb "resolveService".
  const qsizetype dot = method.indexOf(QLatin1Char('.'));
  if (dot < 0) return QStringLiteral("unknown method ") + method;
  const QString kind = method.left(dot);
  const QString verb = method.mid(dot + 1);
  if (kind != QLatin1String(kDiscovery) && kind != QLatin1String(kBroadcast)) {
    return QStringLiteral("unknown method ") + method;
  }
  bool numeric = false;
  const int id = arguments.value(QStringLiteral("id")).toInt(&numeric);
  if (!numeric) return QStringLiteral("the action id is missing");
  // The kind is part of the key, so discovery 7 and broadcast 7 can coexist; the former reports on
  // "tavrel.mdns.discovery.7".
  const auto key = std::make_pair(kind, id);
  const QString channel =
      channelPrefix() + QLatin1Char('.') + kind + QLatin1Char('.') + QString::number(id);

  if (verb == QLatin1String("initialize")) {
    if (actions_.count(key) != 0) return QStringLiteral("the action is already initialised");
    // Events are delivered from the event loop, in order, after the call
    // that caused them has returned.
    MdnsSinks sinks{[this, channel](const QString& name, const QVariantMap& service) {
                      QVariantMap event{{QStringLiteral("id"), name}};
                      if (!service.isEmpty()) event.insert(QStringLiteral("service"), service);
                      // The lambda owns copies of channel and event, so discoveryStopped still
                      // arrives although the action is erased right after stop(). With `this` as
                      // context, Qt drops pending calls once the service is destroyed.
                      QMetaObject::invokeMethod(
                          this, [this, channel, event] { Q_EMIT actionEvent(channel, event); },
                          Qt::QueuedConnection);
                    },
                    [this, channel](const QString& message) {
                      QMetaObject::invokeMethod(
                          this, [this, channel, message] { Q_EMIT actionError(channel, message); },
                          Qt::QueuedConnection);
                    }};
    if (kind == QLatin1String(kDiscovery)) {
      actions_[key] = std::make_unique<MdnsDiscovery>(
          poll_->table(), arguments.value(QStringLiteral("type")).toString(), std::move(sinks));
    } else {
      actions_[key] = std::make_unique<MdnsBroadcast>(poll_->table(), broadcast_record(arguments),
                                                      std::move(sinks));
    }
    return {};
  }

  const auto action = actions_.find(key);
  if (action == actions_.end()) return QStringLiteral("the action is not initialised");
  // A failed start leaves the action registered, so the caller can start it again or stop it.
  if (verb == QLatin1String("start")) return action->second->start();
  if (verb == QLatin1String("resolveService")) return action->second->resolve(arguments);
  if (verb == QLatin1String("stop")) {
    // Stopping comes before erasing because a discovery's destructor only releases its handles and
    // sends no event. Once erased, the same id can be initialised again.
    action->second->stop();
    actions_.erase(action);
    return {};
  }
  return QStringLiteral("unknown method ") + method;
}

}  // namespace tavrel::runner::services
