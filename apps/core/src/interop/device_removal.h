// Leaving while linked: this device's removal is recorded in `system` and the
// sync engine is given a few seconds to push it to the linked devices.
#pragma once

#include <chrono>

namespace tavrel::core {

class Session;

// How long the engine gets to push the removal.
inline constexpr std::chrono::seconds kRemovalPushLimit{5};

// When the session's engine is connected to a peer: removes this device's
// record from `system` (writing its removed marker) and pushes the change
// within kRemovalPushLimit. Otherwise writes nothing. A failed write is
// dropped: the caller goes on with the reset or erase either way.
// Thread rules: any worker thread; may wait up to the push limit plus 2 s.
void announce_device_removal(const Session& session);

}  // namespace tavrel::core
