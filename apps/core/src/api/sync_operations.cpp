#include "api/sync_operations.h"

#include <algorithm>
#include <utility>

#include "foundation/records/device_registry.h"
#include "foundation/sync/relay_url.h"
#include "interop/core_state.h"
#include "interop/service_error.h"
#include "interop/session.h"
#include "tavrel_shared/ids/hex_text.h"
#include "tavrel_shared/text/white_space.h"

namespace tavrel::core {

Expected<SyncSettings, CoreError> apply_sync_settings(const Session& session,
                                                      const std::optional<std::string>& r,
                                                      bool enabled) {
  SyncSettings settings;
  settings.enabled = enabled;
  if (r) {
    const std::string_view trimmed = text::trim_white_space(*r);
    if (!trimmed.empty()) {
      auto checked = check_relay_url(trimmed);
      if (!checked) {
        return make_unexpected(into_core_error(ServiceError::relay_address(checked.error())));
      }
      if (*checked != default_relay_url()) settings.relay_address = std::move(*checked);
    }
  }
  auto saved = save_sync_settings(session.store, settings);
  if (!saved) return make_unexpected(into_core_error(ServiceError::storage(saved.error())));
  send_engine_command(*session.sync, SettingsChangedCommand{});
  return settings;
}

void request_sync_now(const Session& session) {
  send_engine_command(*session.sync, SyncNowCommand{});
}

}  // namespace tavrel::core

namespace tavrel::core::sync {
namespace {

SyncSettings with_default_relay(SyncSettings settings) {
  if (!settings.relay_address) settings.relay_address = std::string(default_relay_url());
  return settings;
}

std::optional<std::int64_t> millis_of(const std::optional<UtcTime>& time) {
  if (!time) return std::nullopt;
  return std::chrono::floor<std::chrono::milliseconds>(*time).time_since_epoch().count();
}

}  // namespace

std::int64_t unix_millis(std::chrono::system_clock::time_point time) {
  return std::chrono::floor<std::chrono::milliseconds>(time).time_since_epoch().count();
}

Expected<EngineStatus, CoreError> current_sync_status() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  return sync_status_snapshot(*(*session)->sync);
}

Expected<std::vector<LinkedDeviceView>, CoreError> linked_devices() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  const Session& open = **session;
  const EngineStatus status = sync_status_snapshot(*open.sync);
  auto records = list_device_records(open.devices);
  if (!records) return make_unexpected(into_core_error(ServiceError::document(records.error())));
  std::vector<LinkedDeviceView> out;
  out.reserve(records->size());
  for (const DeviceRecord& record : *records) {
    LinkedDeviceView view;
    view.id = ids::device_id_to_hex(record.id);
    view.name = record.name;
    view.platform = record.platform;
    view.is_current = record.id == open.device_id;
    view.connected = std::find(status.connected_peers.begin(), status.connected_peers.end(),
                               record.id) != status.connected_peers.end();
    view.last_seen_at = millis_of(record.last_seen_at);
    // An unreadable time shows as none; it never fails the list.
    if (auto synced = last_synced_at(open.store, record.id); synced && *synced) {
      view.last_synced_at = unix_millis(**synced);
    }
    out.push_back(std::move(view));
  }
  return out;
}

Expected<void, CoreError> remove_linked_device(std::string_view id_text) {
  const auto id = ids::parse_device_id(id_text);
  if (!id) return make_unexpected(core_error(CoreErrorCode::invalidInput));
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  if (*id == (*session)->device_id) return make_unexpected(core_error(CoreErrorCode::invalidInput));
  auto removed = remove_device_record((*session)->devices, *id);
  if (!removed) return make_unexpected(into_core_error(ServiceError::document(removed.error())));
  return {};
}

Expected<void, CoreError> rename_current_device(std::string_view name) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto renamed = rename_device_record((*session)->devices, (*session)->device_id, name);
  if (!renamed) return make_unexpected(into_core_error(ServiceError::document(renamed.error())));
  return {};
}

Expected<void, CoreError> sync_device_sighted(BeaconSighting sighting) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  send_engine_command(*(*session)->sync, PeerSightedCommand{std::move(sighting)});
  return {};
}

Expected<void, CoreError> sync_now() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  request_sync_now(**session);
  return {};
}

Expected<SyncSettings, CoreError> sync_settings() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto loaded = load_sync_settings((*session)->store);
  if (!loaded) return make_unexpected(into_core_error(ServiceError::storage(loaded.error())));
  return with_default_relay(std::move(*loaded));
}

Expected<SyncSettings, CoreError> update_sync_settings(const std::optional<std::string>& relay,
                                                       bool enabled) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto applied = apply_sync_settings(**session, relay, enabled);
  if (!applied) return make_unexpected(std::move(applied).error());
  return with_default_relay(std::move(*applied));
}

}  // namespace tavrel::core::sync
