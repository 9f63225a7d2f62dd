// The sync engine's phase and status, as its status channel holds them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

// The engine's phase. FROZEN numbers: they are the bridge's indices.
enum class SyncPhase : std::uint32_t {
  disabled = 0,
  keyRenewed = 2,
  removed = 3,
  searching = 4,
  connected = 5,
  incompatible = 7,
};

// The engine's current state, as its status channel holds it. Plain value.
struct EngineStatus {
  std::vector<ids::DeviceId> connected_peers;
  std::optional<std::chrono::system_clock::time_point> last_sync;
  bool syncing = false;
  SyncPhase phase = SyncPhase::disabled;
  // Some document holds changes its store refused (received from a peer or
  // made here); `syncing` is set as well while they last.
  bool unsaved_changes = false;

  friend bool operator==(const EngineStatus&, const EngineStatus&) = default;
};

}  // namespace tavrel::core
