// The engine benchmarks' sync loop: two documents exchange sync messages
// until neither has one to send.
#pragma once

#include <cstdlib>

#include "crdt/crdt.h"

namespace bench {

// The rounds it took; aborts when a message is refused or the pair is still
// talking after `max_rounds`.
inline int sync_to_quiet(crdt::Document& p, crdt::Document& q, crdt::SyncState& sp,
                         crdt::SyncState& sq, int max_rounds = 1000) {
  for (int round = 1; round <= max_rounds; ++round) {
    auto mp = crdt::generate_sync_message_bytes(p, sp);
    auto mq = crdt::generate_sync_message_bytes(q, sq);
    if (!mp && !mq) return round;
    if (mp && !crdt::receive_sync_message_bytes(q, sq, *mp)) std::abort();
    if (mq && !crdt::receive_sync_message_bytes(p, sp, *mq)) std::abort();
  }
  std::abort();
}

}  // namespace bench
