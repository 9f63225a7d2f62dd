// What a peer link reports to the engine (LinkEvent, on one bounded queue
// shared by every link) and what the engine tells a link (LinkCommand, on
// the link's own unbounded queue).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "foundation/bytes.h"
#include "foundation/documents/document_generation.h"
#include "foundation/sync/channel/one_shot.h"
#include "foundation/sync/channel/queue.h"
#include "tavrel_shared/ids/device_id.h"
#include "tavrel_shared/ids/device_key.h"

namespace tavrel::core {

// Capacity of the engine's link-event queue.
inline constexpr std::size_t kLinkEventQueueCapacity = 64;

struct LinkSend {
  std::string document;
  DocumentGeneration generation;
  Bytes payload;
};
// Send a Ping now; the link ends unless a frame arrives within 2 seconds.
struct LinkProbe {};
// Send Close with `code`, then end once everything queued has left.
struct LinkClose {
  std::uint8_t code = 0;
};
using LinkCommand = std::variant<LinkSend, LinkProbe, LinkClose>;

// The peer's AuthMessage verified and the versions equal. The engine
// answers through `reply`: kAdmitted, or a refusal code; dropping `reply`
// unanswered ends the link.
struct LinkAuthenticated {
  std::uint64_t link_number = 0;
  bool inbound = false;
  ids::DeviceId device_id;
  ids::DeviceKey device_key;
  OneShotSender<std::uint8_t> reply;
};

// Both sides admitted each other. Sending on `stop` or dropping it ends the
// link; dropping every copy of `commands` ends it too.
struct LinkOpened {
  std::uint64_t link_number = 0;
  QueueSender<LinkCommand> commands;
  ids::DeviceId device_id;
  OneShotSender<bool> stop;
  bool inbound = false;
};

struct LinkDocumentMessage {
  std::string document;
  DocumentGeneration generation;
  Bytes payload;
  std::uint64_t link_number = 0;
};

// Sent once, whatever the reason the link finished: `outcome` is a refusal
// or close code (0 to 4) or 255.
struct LinkEnded {
  std::uint64_t link_number = 0;
  std::uint8_t outcome = 255;
};

using LinkEvent = std::variant<LinkAuthenticated, LinkOpened, LinkDocumentMessage, LinkEnded>;

}  // namespace tavrel::core
