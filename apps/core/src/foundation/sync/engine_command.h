// The commands the rest of the core puts on the sync engine's command queue
// (unbounded, many senders, the engine task its one receiver). The engine
// owns a command once it is queued.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tavrel::core {

// A LAN advertisement seen by the user interface: its TXT attributes as
// (key, value) in the order given, its addresses as texts and its port.
struct BeaconSighting {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::string> addresses;
  std::uint16_t port = 0;
};

struct SettingsChangedCommand {};
struct SyncNowCommand {};
struct StopCommand {};
struct PeerSightedCommand {
  BeaconSighting sighting;
};

// The pushes that wait for a reply go through push_to_peers_within and
// run_on_peers_within (sync_engine.h).
using EngineCommand =
    std::variant<SettingsChangedCommand, SyncNowCommand, StopCommand, PeerSightedCommand>;

}  // namespace tavrel::core
