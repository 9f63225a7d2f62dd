// The commands the rest of the core puts on the sync engine's command queue
// (unbounded, many senders, the engine task its one receiver). The engine
// owns a command once it is queued.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/sync/channel/one_shot.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

// A LAN advertisement seen by the user interface: its TXT attributes as
// (key, value) in the order given, its addresses as texts and its port.
struct BeaconSighting {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::string> addresses;
  std::uint16_t port = 0;
};

// An operation the engine runs once on its own task; `call` consumes it and
// gives whether it succeeded.
class EngineOperation {
 public:
  virtual ~EngineOperation() = default;
  virtual bool call() && = 0;
};

// The engine's reply to an operation on all devices. `outcome`: 0 the
// listed devices are away (the operation was not run); 1 the operation
// failed or the listed devices did not confirm in time; 2 it ran and every
// device is in sync on every document.
struct EngineOutcome {
  // The outcome numbers (frozen: they are the engine's reply).
  static constexpr std::uint8_t kDevicesAway = 0;
  static constexpr std::uint8_t kUnconfirmed = 1;
  static constexpr std::uint8_t kConfirmed = 2;

  std::uint8_t outcome = kDevicesAway;
  std::vector<ids::DeviceId> devices;

  friend bool operator==(const EngineOutcome&, const EngineOutcome&) = default;
};

struct SettingsChangedCommand {};
struct SyncNowCommand {};
struct StopCommand {};
struct PeerSightedCommand {
  BeaconSighting sighting;
};
// Push the local changes to the connected peers; the reply is true once
// every connected peer holds every document, false when `limit` passes or no
// peer is connected.
struct PushWaitCommand {
  OneShotSender<bool> reply;
  std::chrono::nanoseconds limit{0};
};
// Run `operation` once every other device is connected, then wait at most
// `limit` for all of them to hold its changes.
struct RunOnPeersCommand {
  OneShotSender<EngineOutcome> reply;
  std::chrono::nanoseconds limit{0};
  std::unique_ptr<EngineOperation> operation;
};

using EngineCommand = std::variant<SettingsChangedCommand, SyncNowCommand, StopCommand,
                                   PeerSightedCommand, PushWaitCommand, RunOnPeersCommand>;

}  // namespace tavrel::core
