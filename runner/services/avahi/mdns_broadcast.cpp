/*
 * Publishes one service through avahi's client and entry group, and turns their state callbacks
 * into sink events and errors. start() creates the client, then the group, adds the service and
 * commits it; its return value covers immediate failures, while the outcome on the network arrives
 * later through on_group. stop() and the destructor both go through release(), but only stop()
 * reports an event.
 */
#include "runner/services/avahi/mdns_broadcast.h"

#include <avahi-common/error.h>

namespace tavrel::runner::services {

MdnsBroadcast::MdnsBroadcast(const ::AvahiPoll* poll, ServiceRecord service, MdnsSinks sinks)
    : poll_(poll), service_(std::move(service)), sinks_(std::move(sinks)) {}

MdnsBroadcast::~MdnsBroadcast() { release(); }

QString MdnsBroadcast::start() {
  if (client_ != nullptr) return QStringLiteral("the broadcast is already started");
  // Checked before the narrowing cast below, where 65536 would wrap to 0.
  if (service_.port < 0 || service_.port > 65535) return QStringLiteral("invalid service port");
  int error = 0;
  // `client_` is still null while this call runs, and avahi may already invoke on_client from
  // inside it; that callback therefore reads the error from the client it is passed.
  client_ = avahi_client_new(poll_, static_cast<AvahiClientFlags>(0), &MdnsBroadcast::on_client,
                             this, &error);
  if (client_ == nullptr) return QString::fromUtf8(avahi_strerror(error));
  group_ = avahi_entry_group_new(client_, &MdnsBroadcast::on_group, this);
  if (group_ == nullptr) {
    // The error code lives in the client, so its text is taken before release() frees it.
    const QString failure = QString::fromUtf8(avahi_strerror(avahi_client_errno(client_)));
    release();
    return failure;
  }
  AvahiStringList* txt = txt_of(service_.attributes);
  // Unspecified interface and protocol publish on all of them; the null domain and host select the
  // daemon's defaults.
  int added = avahi_entry_group_add_service_strlst(
      group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, static_cast<AvahiPublishFlags>(0),
      service_.name.toUtf8().constData(), service_.type.toUtf8().constData(), nullptr, nullptr,
      static_cast<uint16_t>(service_.port), txt);
  avahi_string_list_free(txt);
  if (added == AVAHI_OK) added = avahi_entry_group_commit(group_);
  // A name this daemon already publishes is refused at once; one taken by
  // another host is reported later through the group's state.
  if (added == AVAHI_ERR_COLLISION) {
    // Counts as a successful start: the caller gets the event and an empty string. Client and
    // group stay held until stop() or destruction, so another start() is refused until then.
    sinks_.event(QStringLiteral("broadcastNameAlreadyExists"), service_.toMap());
    return {};
  }
  if (added != AVAHI_OK) {
    release();
    return QString::fromUtf8(avahi_strerror(added));
  }
  return {};
}

QString MdnsBroadcast::resolve(const QVariantMap&) {
  return QStringLiteral("a broadcast resolves nothing");
}

void MdnsBroadcast::stop() {
  release();
  sinks_.event(QStringLiteral("broadcastStopped"), service_.toMap());
}

// Safe to repeat, as when the destructor follows stop(), because both pointers are reset. The
// group goes first: freeing the client also frees its groups, which would leave `group_` dangling.
void MdnsBroadcast::release() {
  // Freeing the group withdraws the service from the network.
  if (group_ != nullptr) avahi_entry_group_free(group_);
  group_ = nullptr;
  if (client_ != nullptr) avahi_client_free(client_);
  client_ = nullptr;
}

void MdnsBroadcast::on_client(AvahiClient* client, AvahiClientState state, void* self) {
  if (state != AVAHI_CLIENT_FAILURE) return;
  static_cast<MdnsBroadcast*>(self)->sinks_.error(
      QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
}

void MdnsBroadcast::on_group(AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
  auto* broadcast = static_cast<MdnsBroadcast*>(self);
  switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
      broadcast->sinks_.event(QStringLiteral("broadcastStarted"), broadcast->service_.toMap());
      break;
    case AVAHI_ENTRY_GROUP_COLLISION:
      broadcast->sinks_.event(QStringLiteral("broadcastNameAlreadyExists"),
                              broadcast->service_.toMap());
      break;
    case AVAHI_ENTRY_GROUP_FAILURE:
      broadcast->sinks_.error(QString::fromUtf8(
          avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group)))));
      break;
    // Steps on the way to an outcome, with nothing to report yet.
    case AVAHI_ENTRY_GROUP_UNCOMMITED:
    case AVAHI_ENTRY_GROUP_REGISTERING:
      break;
  }
}

}  // namespace tavrel::runner::services
