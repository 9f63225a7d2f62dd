/*
 * Browses one service type through a single avahi client and turns avahi's C callbacks into sink
 * events. start() opens the client and the browser, on_browse keeps seen_ up to date, and
 * resolve() uses seen_ to choose where to look. on_resolve compares each report with the last one
 * kept in resolves_. The callbacks get this object as their user pointer, so it must not go away
 * before release() has freed the avahi handles.
 */
#include "runner/services/avahi/mdns_discovery.h"

#include <avahi-common/address.h>
#include <avahi-common/error.h>

namespace tavrel::runner::services {
namespace {

QString failure_of(AvahiClient* client) {
  return QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
}

}  // namespace

MdnsDiscovery::MdnsDiscovery(const ::AvahiPoll* poll, QString type, MdnsSinks sinks)
    : poll_(poll), type_(std::move(type)), sinks_(std::move(sinks)) {}

MdnsDiscovery::~MdnsDiscovery() { release(); }

QString MdnsDiscovery::start() {
  if (client_ != nullptr) return QStringLiteral("the discovery is already started");
  int error = 0;
  // Without AVAHI_CLIENT_NO_FAIL in the flags, creation fails at once when the daemon is not
  // running, and start() returns that reason.
  client_ = avahi_client_new(poll_, static_cast<AvahiClientFlags>(0), &MdnsDiscovery::on_client,
                             this, &error);
  if (client_ == nullptr) return QString::fromUtf8(avahi_strerror(error));
  browser_ = avahi_service_browser_new(
      client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type_.toUtf8().constData(), nullptr,
      static_cast<AvahiLookupFlags>(0), &MdnsDiscovery::on_browse, this);
  if (browser_ == nullptr) {
    // The error text is read from the client, so it must be fetched before release() frees it.
    // Afterwards client_ is null again and start() can be retried.
    const QString failure = failure_of(client_);
    release();
    return failure;
  }
  sinks_.event(QStringLiteral("discoveryStarted"), {});
  return {};
}

QString MdnsDiscovery::resolve(const QVariantMap& arguments) {
  if (browser_ == nullptr) return QStringLiteral("the discovery is not started");
  const QString name = arguments.value(QStringLiteral("name")).toString();
  const QString type = arguments.value(QStringLiteral("type"), type_).toString();
  // At most one resolver exists per name. Asking again starts afresh, so the next answer counts as
  // resolved, not updated.
  drop_resolve(name);
  // Resolve where the browser saw the service, else anywhere.
  AvahiIfIndex interface = AVAHI_IF_UNSPEC;
  AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
  // The set is ordered by interface index, then protocol: a name seen on (3, IPv4) and (2, IPv6)
  // is resolved on interface 2 over IPv6.
  if (const auto seen = seen_.find(name); seen != seen_.end() && !seen->second.empty()) {
    std::tie(interface, protocol) = *seen->second.begin();
  }
  AvahiServiceResolver* resolver = avahi_service_resolver_new(
      client_, interface, protocol, name.toUtf8().constData(), type.toUtf8().constData(), nullptr,
      AVAHI_PROTO_UNSPEC, static_cast<AvahiLookupFlags>(0), &MdnsDiscovery::on_resolve, this);
  // The call itself still succeeds here; the caller learns of the failure from the event.
  if (resolver == nullptr) {
    ServiceRecord service;
    service.name = name;
    service.type = type;
    sinks_.event(QStringLiteral("discoveryServiceResolveFailed"), service.toMap());
    return {};
  }
  resolves_[name].resolver = resolver;
  return {};
}

void MdnsDiscovery::stop() {
  release();
  sinks_.event(QStringLiteral("discoveryStopped"), {});
}

// Resolvers and browser go before the client, because avahi_client_free also frees whatever is
// still attached to it and their pointers would then dangle. The null checks and resets let the
// destructor run this again after stop().
void MdnsDiscovery::release() {
  for (auto& [name, entry] : resolves_) {
    if (entry.resolver != nullptr) avahi_service_resolver_free(entry.resolver);
  }
  resolves_.clear();
  seen_.clear();
  if (browser_ != nullptr) avahi_service_browser_free(browser_);
  browser_ = nullptr;
  if (client_ != nullptr) avahi_client_free(client_);
  client_ = nullptr;
}

void MdnsDiscovery::drop_resolve(const QString& name) {
  const auto it = resolves_.find(name);
  if (it == resolves_.end()) return;
  if (it->second.resolver != nullptr) avahi_service_resolver_free(it->second.resolver);
  resolves_.erase(it);
}

void MdnsDiscovery::on_client(AvahiClient* client, AvahiClientState state, void* self) {
  if (state != AVAHI_CLIENT_FAILURE) return;
  // Uses the client passed in, since avahi can call this from within avahi_client_new, before
  // client_ is assigned.
  static_cast<MdnsDiscovery*>(self)->sinks_.error(failure_of(client));
}

void MdnsDiscovery::on_browse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                              AvahiBrowserEvent event, const char* name, const char* type,
                              const char*, AvahiLookupResultFlags, void* self) {
  auto* discovery = static_cast<MdnsDiscovery*>(self);
  ServiceRecord service;
  // avahi passes null names with events that concern no single service, such as a browser failure.
  service.name = QString::fromUtf8(name != nullptr ? name : "");
  service.type = QString::fromUtf8(type != nullptr ? type : "");
  switch (event) {
    case AVAHI_BROWSER_NEW: {
      // Only the first place announces the name. New on (2, IPv4) reports it found, new on (2,
      // IPv6) adds silently; removing one of them is silent too, and removing the other reports it
      // lost.
      auto& places = discovery->seen_[service.name];
      const bool first = places.empty();
      places.insert({interface, protocol});
      if (first) discovery->sinks_.event(QStringLiteral("discoveryServiceFound"), service.toMap());
      break;
    }
    case AVAHI_BROWSER_REMOVE: {
      const auto it = discovery->seen_.find(service.name);
      if (it == discovery->seen_.end()) break;
      it->second.erase({interface, protocol});
      if (!it->second.empty()) break;
      discovery->seen_.erase(it);
      // Closing the resolver first ensures that no update follows the loss.
      discovery->drop_resolve(service.name);
      discovery->sinks_.event(QStringLiteral("discoveryServiceLost"), service.toMap());
      break;
    }
    case AVAHI_BROWSER_FAILURE:
      discovery->sinks_.error(failure_of(discovery->client_));
      break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
    case AVAHI_BROWSER_CACHE_EXHAUSTED:
      break;
  }
}

void MdnsDiscovery::on_resolve(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol,
                               AvahiResolverEvent event, const char* name, const char* type,
                               const char*, const char* host_name, const AvahiAddress* address,
                               uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags,
                               void* self) {
  auto* discovery = static_cast<MdnsDiscovery*>(self);
  ServiceRecord service;
  service.name = QString::fromUtf8(name != nullptr ? name : "");
  service.type = QString::fromUtf8(type != nullptr ? type : "");
  const auto it = discovery->resolves_.find(service.name);
  // Ignores a report unless it comes from the resolver now held for that name.
  if (it == discovery->resolves_.end() || it->second.resolver != resolver) return;
  Resolve& entry = it->second;
  if (event == AVAHI_RESOLVER_FAILURE) {
    // This erases the map element, so `entry` and `it` are invalid from here on.
    discovery->drop_resolve(service.name);
    discovery->sinks_.event(QStringLiteral("discoveryServiceResolveFailed"), service.toMap());
    return;
  }
  service.hostname = QString::fromUtf8(host_name != nullptr ? host_name : "");
  service.port = port;
  service.attributes = attributes_of(txt);
  // The record is built anew for each report, so it holds at most the one address of this report,
  // not a growing list.
  if (address != nullptr) {
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    avahi_address_snprint(text, sizeof text, address);
    service.hostAddresses << QString::fromLatin1(text);
  }
  // A repeated report with equal data is dropped; `last` changes only together with an event.
  if (entry.reported && service == entry.last) return;
  const bool update = entry.reported;
  entry.reported = true;
  entry.last = service;
  discovery->sinks_.event(update ? QStringLiteral("discoveryServiceUpdated")
                                 : QStringLiteral("discoveryServiceResolved"),
                          service.toMap());
}

}  // namespace tavrel::runner::services
