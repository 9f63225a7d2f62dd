// The sync settings, the linked devices and the requests to the sync engine
// as the bridge serves them.
#include <utility>

#include "api/sync_operations.h"
#include "bridge/sync_records.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {
namespace {

// Two records share this name: the qualified one is the core's, the plain one the bridge's. The
// core's relay_address fills the first field by position.
SyncSettings settings_reply(const ::tavrel::core::SyncSettings& settings) {
  return SyncSettings{settings.relay_address, settings.enabled};
}

}  // namespace

// Uses the same conversion as the status stream, so a status asked for once and a status pushed
// later have the same form and the same cap on peers.
Expected<SyncStatus, CoreError> current_sync_status() {
  auto status = sync::current_sync_status();
  if (!status) return make_unexpected(std::move(status).error());
  return sync_status_record(*status);
}

Expected<std::vector<LinkedDevice>, CoreError> linked_devices() {
  auto devices = sync::linked_devices();
  if (!devices) return make_unexpected(std::move(devices).error());
  std::vector<LinkedDevice> reply;
  reply.reserve(devices->size());
  // The list is a local result, so its texts are moved out instead of copied. A device's id, name
  // and platform must not be read after its push.
  for (auto& device : *devices) {
    reply.push_back(LinkedDevice{std::move(device.id), std::move(device.name),
                                 std::move(device.platform), device.is_current, device.connected,
                                 device.last_seen_at, device.last_synced_at});
  }
  return reply;
}

// The named parameter is an lvalue inside the body, so the id is passed on without a move.
Expected<void, CoreError> remove_linked_device(std::string&& device_id) {
  return sync::remove_linked_device(device_id);
}

Expected<void, CoreError> rename_current_device(std::string&& name) {
  return sync::rename_current_device(name);
}

Expected<void, CoreError> sync_device_sighted(std::uint16_t port,
                                              std::vector<BeaconAttribute>&& attributes,
                                              std::vector<std::string>&& addresses) {
  BeaconSighting sighting;
  sighting.port = port;
  sighting.addresses = std::move(addresses);
  // Attribute records become key and value pairs in the order received. They are appended, so a
  // key that occurs twice stays twice.
  for (auto& attribute : attributes) {
    sighting.attributes.emplace_back(std::move(attribute.key), std::move(attribute.value));
  }
  return sync::sync_device_sighted(std::move(sighting));
}

Expected<void, CoreError> sync_now() { return sync::sync_now(); }

Expected<SyncSettings, CoreError> sync_settings() {
  auto settings = sync::sync_settings();
  if (!settings) return make_unexpected(std::move(settings).error());
  return settings_reply(*settings);
}

// An absent relay_url is handed on as an empty optional; no default is put in its place here. The
// reply shows the settings the core returned, not the arguments.
Expected<SyncSettings, CoreError> update_sync_settings(std::optional<std::string>&& relay_url,
                                                       bool enabled) {
  auto settings = sync::update_sync_settings(relay_url, enabled);
  if (!settings) return make_unexpected(std::move(settings).error());
  return settings_reply(*settings);
}

}  // namespace tavrel::core::bridge::serve
