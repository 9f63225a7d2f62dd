// The CRDT actors a device writes under. Each opening of a session writes
// under an actor of its own: the device id's first kDeviceActorPrefix bytes,
// then random bytes drawn at the opening. A copy of the data folder, or one
// restored from a backup, therefore never makes a change under an actor and
// sequence number that another copy, or the device before the backup, has
// already used: the two histories stay mergeable. The actors of earlier
// openings, and the device id itself (what earlier builds wrote under), are
// recognised as this device's by that prefix.
#pragma once

#include <cstddef>

#include "crdt/ids.h"
#include "expected/expected.h"
#include "foundation/errors/document_error.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

// How many leading bytes of a session's actor are the device id's.
inline constexpr std::size_t kDeviceActorPrefix = 8;

// A new actor for a session of `device`: 16 bytes, the id's prefix then
// random bytes. Errors: crypto, when the random source fails.
Expected<crdt::ActorId, DocumentError> draw_session_actor(const ids::DeviceId& device);

// Whether `actor` is one of the device's whose session writes under `own`:
// both 16 bytes long and sharing the device prefix. The 8-byte temporary
// actor of a rebuild is nobody's.
bool is_own_actor(const crdt::ActorId& actor, const crdt::ActorId& own);

}  // namespace tavrel::core
