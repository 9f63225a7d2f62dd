#include "foundation/documents/device_actors.h"

#include <algorithm>

#include "crypto/random.h"

namespace tavrel::core {

Expected<crdt::ActorId, DocumentError> draw_session_actor(const ids::DeviceId& device) {
  auto drawn = crypto::random_array<ids::DeviceId::kSize - kDeviceActorPrefix>();
  if (!drawn) return make_unexpected(DocumentError::crypto(CryptoError::kRandomUnavailable));
  crdt::ActorId actor(device.bytes().begin(), device.bytes().begin() + kDeviceActorPrefix);
  actor.insert(actor.end(), drawn->begin(), drawn->end());
  return actor;
}

bool is_own_actor(const crdt::ActorId& actor, const crdt::ActorId& own) {
  return actor.size() == ids::DeviceId::kSize && own.size() == ids::DeviceId::kSize &&
         std::equal(actor.begin(), actor.begin() + kDeviceActorPrefix, own.begin());
}

}  // namespace tavrel::core
