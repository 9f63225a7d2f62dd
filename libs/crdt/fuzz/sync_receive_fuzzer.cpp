// Fuzzes the sync decoders and the receive path: any input either decodes
// and is received (or refused with the document and state unchanged), or is
// refused by the decoder; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "crdt/bloom_filter.h"
#include "crdt/sync.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  (void)crdt::decode_sync_state(input);
  (void)crdt::BloomFilter::decode(input);

  crdt::Document doc(crdt::ActorId(16, 0x11));
  {
    auto tx = doc.transaction();
    (void)tx.put(crdt::ObjId::root(), "k", crdt::ScalarValue::integer(1));
    tx.commit(1);
  }
  crdt::SyncState state;
  (void)crdt::generate_sync_message(doc, state);
  const crdt::SyncState before = state;
  const auto heads = doc.heads();
  auto r = crdt::receive_sync_message_bytes(doc, state, input);
  if (!r) {
    if (!(state == before) || doc.heads() != heads) std::abort();
    return 0;
  }
  // A received message leaves the protocol able to answer.
  (void)crdt::generate_sync_message(doc, state);
  return 0;
}
