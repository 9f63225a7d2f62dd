#pragma once

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>

#include <QString>
#include <map>
#include <set>
#include <utility>

#include "runner/services/avahi/mdns_action.h"
#include "runner/services/avahi/service_record.h"

// Browses one service type. avahi reports a service once per interface and
// protocol it is seen on; this folds those sightings per service name, so
// that a name is found once and lost once. A resolve keeps its resolver
// open, which reports again whenever the service's data change.
namespace tavrel::runner::services {

class MdnsDiscovery final : public MdnsAction {
 public:
  // `poll` must outlive the action.
  MdnsDiscovery(const ::AvahiPoll* poll, QString type, MdnsSinks sinks);
  ~MdnsDiscovery() override;

  QString start() override;
  QString resolve(const QVariantMap& arguments) override;
  void stop() override;

 private:
  struct Resolve {
    AvahiServiceResolver* resolver = nullptr;
    bool reported = false;
    ServiceRecord last;
  };

  static void on_client(AvahiClient* client, AvahiClientState state, void* self);
  static void on_browse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                        AvahiBrowserEvent event, const char* name, const char* type,
                        const char* domain, AvahiLookupResultFlags, void* self);
  static void on_resolve(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol,
                         AvahiResolverEvent event, const char* name, const char* type,
                         const char* domain, const char* host_name, const AvahiAddress* address,
                         uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* self);
  void release();
  void drop_resolve(const QString& name);

  const ::AvahiPoll* const poll_;
  const QString type_;
  const MdnsSinks sinks_;
  AvahiClient* client_ = nullptr;
  AvahiServiceBrowser* browser_ = nullptr;
  // Per service name: the interfaces and protocols it is seen on.
  std::map<QString, std::set<std::pair<AvahiIfIndex, AvahiProtocol>>> seen_;
  std::map<QString, Resolve> resolves_;
};

}  // namespace tavrel::runner::services
