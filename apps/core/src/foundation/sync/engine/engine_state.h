// The running state of the sync engine: made empty each time the engine
// enters the running state and dropped when it leaves it. Only the engine
// task touches it, one event at a time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/sync/channel/one_shot.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/channel/sync_clock.h"
#include "foundation/sync/engine_command.h"
#include "foundation/sync/link/link_event.h"
#include "foundation/sync/transport/socket_address.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

using Instant = SyncClock::Instant;

// How far the engine reaches back and ahead. Frozen with peers' behaviour.
inline constexpr std::chrono::milliseconds kPushDelay{300};
inline constexpr std::chrono::seconds kRedialDelay{3};
inline constexpr std::chrono::seconds kDialBackoff{3};
inline constexpr std::chrono::seconds kSyncedWriteInterval{60};
// The redial after an outbound link that ended with no reason code before its
// session opened (a stalled handshake): 3 s after the first such failure of
// an address in a row, doubling up to a minute. Without it two devices whose
// one handshake stalled stay apart until the network browser reports the
// service again, which it may never do.
inline constexpr std::array<std::chrono::seconds, 6> kStalledRedialDelays = {
    std::chrono::seconds{3},  std::chrono::seconds{6},  std::chrono::seconds{12},
    std::chrono::seconds{24}, std::chrono::seconds{48}, std::chrono::seconds{60}};
// The same schedule retries an address whose dial failed (refused or timed
// out: a peer whose firewall is still asking), while it stays cached.
inline constexpr std::size_t kAddressCacheLimit = 32;
// An address leaves the cache when the 33rd is sighted (the oldest first),
// or when this many dials and links through it failed in a row before a
// session opened (about a quarter of an hour on the schedule above).
inline constexpr std::uint32_t kAddressFailureLimit = 20;
// Inbound links that may wait for their session at one time.
inline constexpr std::size_t kMaxWaitingInboundLinks = 8;
// Changes the store refused are written again after these delays, the last
// one repeated while the store keeps refusing: space freed on a full disk
// is taken within seconds, and a disk that stays full costs one full save
// of the unsaved documents every ten seconds.
inline constexpr std::array<std::chrono::seconds, 4> kUnsavedRetryDelays = {
    std::chrono::seconds{1}, std::chrono::seconds{2}, std::chrono::seconds{5},
    std::chrono::seconds{10}};

// A running link's outgoing side: dropping it ends the link.
struct SessionChannel {
  QueueSender<LinkCommand> commands;
  OneShotSender<bool> stop;
};

// One admitted peer device; running once its link reported Opened.
struct SessionEntry {
  std::uint64_t link_id = 0;
  bool inbound = false;
  std::optional<SessionChannel> channel;

  bool running() const { return channel.has_value(); }
};

// A link that won the tie-break while the peer's session ran on another.
struct SessionReplacement {
  std::uint64_t link_id = 0;
  bool inbound = false;
};

// Every open link, from its connection to its end.
struct LinkRecord {
  std::optional<SocketAddress> address;
  bool inbound = false;
  bool identified = false;
  bool established = false;
  std::optional<ids::DeviceId> peer;
};

struct PushWait {
  OneShotSender<bool> reply;
  Instant deadline;
};

struct PendingOperation {
  OneShotSender<EngineOutcome> reply;
  std::vector<ids::DeviceId> expected;
  Instant deadline;
};

struct EngineState {
  // Sessions and links.
  std::map<ids::DeviceId, SessionEntry> sessions;
  std::map<ids::DeviceId, SessionReplacement> session_replacements;
  std::map<std::uint64_t, LinkRecord> links;
  std::uint64_t next_link_id = 0;

  // Pushes and redials.
  std::set<std::string> changed_documents;
  std::optional<Instant> push_deadline;
  std::optional<Instant> redial_deadline;
  std::map<ids::DeviceId, std::chrono::system_clock::time_point> synced_times;
  // End reason of the last link that ended while no session ran; 255 none.
  std::uint8_t last_refusal = 255;

  // Changes the store refused: whether some document holds them (as of the
  // last step), when they are written again, and how many of those writes
  // in a row left some unsaved.
  bool unsaved_changes = false;
  std::optional<Instant> unsaved_retry_deadline;
  std::size_t unsaved_retries = 0;

  // Discovery and dialling.
  std::deque<SocketAddress> address_cache;
  std::map<SocketAddress, ids::DeviceId> address_devices;
  std::set<SocketAddress> dialing;
  std::map<SocketAddress, std::vector<SocketAddress>> dial_fallbacks;
  std::map<SocketAddress, Instant> dial_backoff;
  // Dials through an address that failed, and outbound links through it
  // that ended with no reason code before their session opened, in a row;
  // cleared when a session opens through the address, dropped with the
  // address when it leaves the cache.
  std::map<SocketAddress, std::uint32_t> stalled_links;
  // One dial queue per started transport.
  std::vector<QueueSender<SocketAddress>> transports;

  // Waits.
  std::vector<PushWait> push_waits;
  std::optional<PendingOperation> pending_operation;
};

}  // namespace tavrel::core
