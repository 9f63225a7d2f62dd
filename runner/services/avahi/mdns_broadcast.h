#pragma once

#include <avahi-client/client.h>
#include <avahi-client/publish.h>

#include "runner/services/avahi/mdns_action.h"
#include "runner/services/avahi/service_record.h"

// Advertises one service on every interface the mDNS daemon serves, under
// a fixed name: a name already taken is reported, never replaced by an
// alternative one.
namespace tavrel::runner::services {

class MdnsBroadcast final : public MdnsAction {
 public:
  // `poll` must outlive the action.
  MdnsBroadcast(const ::AvahiPoll* poll, ServiceRecord service, MdnsSinks sinks);
  ~MdnsBroadcast() override;

  QString start() override;
  QString resolve(const QVariantMap&) override;
  void stop() override;

 private:
  static void on_client(AvahiClient* client, AvahiClientState state, void* self);
  static void on_group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self);
  void release();

  const ::AvahiPoll* const poll_;
  const ServiceRecord service_;
  const MdnsSinks sinks_;
  AvahiClient* client_ = nullptr;
  AvahiEntryGroup* group_ = nullptr;
};

}  // namespace tavrel::runner::services
