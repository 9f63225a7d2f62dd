#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <map>
#include <memory>
#include <utility>

// Multicast DNS service discovery for the LAN sync: advertising this
// device's service and browsing for its peers. The interface drives it as
// a set of actions, each of a kind ("discovery": browse one service type;
// "broadcast": advertise one service) and an id that the caller draws:
//
//   invoke("<kind>.initialize", {"id", ...})  creates the action and opens
//                                             its event channel
//   invoke("<kind>.start", ...)               starts it; fails when the
//                                             mDNS daemon cannot be reached
//   invoke("discovery.resolveService", {"id", "name", "type", ...})
//   invoke("<kind>.stop", ...)                stops it and forgets it
//
// A discovery is initialised with "type"; a broadcast with "service.name",
// "service.type", "service.port" and "service.attributes" (map text to
// text). Each action's events arrive through `actionEvent` on the channel
// `channelPrefix() + "." + kind + "." + id`, as maps {"id": event name,
// "service": {"service.name", "service.type", "service.hostname",
// "service.hostAddresses", "service.port", "service.attributes"}}. A
// failure of the browse or of the daemon connection arrives through
// `actionError` on the action's channel.
//
// Events: discoveryStarted, discoveryServiceFound, discoveryServiceLost
// (one each per service name, whatever the number of interfaces it is seen
// on), discoveryServiceResolved, then discoveryServiceUpdated whenever the
// resolved data change, discoveryServiceResolveFailed, discoveryStopped;
// broadcastStarted, broadcastNameAlreadyExists, broadcastStopped.
//
// Thread rules: main thread only; events are emitted from its event loop.
namespace tavrel::runner::services {

class AvahiPoll;
class MdnsAction;

class MdnsService : public QObject {
  Q_OBJECT

 public:
  explicit MdnsService(QObject* parent);
  ~MdnsService() override;

  // Runs one method; returns "" on success, else the failure's text.
  Q_INVOKABLE QString invoke(const QString& method, const QVariantMap& arguments);

  // The prefix of every action's event channel name.
  Q_INVOKABLE QString channelPrefix() const;

 Q_SIGNALS:
  void actionEvent(const QString& channel, const QVariantMap& event);
  void actionError(const QString& channel, const QString& message);

 private:
  std::unique_ptr<AvahiPoll> poll_;
  std::map<std::pair<QString, int>, std::unique_ptr<MdnsAction>> actions_;
};

}  // namespace tavrel::runner::services
