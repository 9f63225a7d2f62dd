// A watcher of the ends of a session's peer links, as the engine sees them:
// the link's number and direction, the peer when it had identified itself,
// and the link's outcome (0 to 4, or 255). The application sets none; test
// programs that run a device in a process of their own set one to report
// each link's end, which nothing else outside the engine can see.
// Thread rules: called on the engine's task, one end at a time; it must not
// block.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

struct LinkEndReport {
  std::uint64_t link_number = 0;
  bool inbound = false;
  std::optional<ids::DeviceId> peer;
  std::uint8_t outcome = 0;
};

using LinkEndObserver = std::function<void(const LinkEndReport&)>;

}  // namespace tavrel::core
