// Fuzzes the sync decoders and the receive path: any input either decodes
// and is received (or refused with the document and state unchanged), or is
// refused by the decoder; nothing crashes. Inputs led by kDeliveryMode
// instead drive the delivery of real changes of two concurrent writers in
// any order and with any announced heads (out-of-order changes wait in the
// queue): once every change has arrived the document holds them all and
// asks for nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "crdt/bloom_filter.h"
#include "crdt/sync.h"

namespace {

struct Source {
  std::vector<std::vector<std::uint8_t>> chunks;  // every change, history order
  std::vector<crdt::ChangeHash> heads;
};

void edit(crdt::Document& doc, const std::string& key, std::int64_t value) {
  auto tx = doc.transaction();
  (void)tx.put(crdt::ObjId::root(), key, crdt::ScalarValue::integer(value));
  tx.commit(value);
}

// Two writers that share a first change, then make three each.
const Source& source() {
  static const Source s = [] {
    crdt::Document a(crdt::ActorId(16, 0xaa));
    edit(a, "shared", 1);
    crdt::Document b(crdt::ActorId(16, 0xbb));
    (void)b.load_incremental(a.save_snapshot());
    for (int i = 0; i < 3; ++i) {
      edit(a, "a" + std::to_string(i), i + 2);
      edit(b, "b" + std::to_string(i), i + 2);
    }
    (void)a.apply_changes(b.get_changes_since({}));
    return Source{a.get_changes_since({}), a.heads()};
  }();
  return s;
}

constexpr std::uint8_t kDeliveryMode = 0xff;  // no sync message or state starts so
constexpr std::size_t kMaxDeliveries = 8;

// Each of the first input bytes delivers one change (low bits) announcing either the
// source's heads or none (high bit), with a message generated after each.
void deliver_in_input_order(std::span<const std::uint8_t> input) {
  const Source& s = source();
  crdt::Document doc(crdt::ActorId(16, 0x22));
  crdt::SyncState state;
  auto deliver = [&](std::size_t index, bool announce) {
    crdt::SyncMessage m;
    if (announce) m.heads = s.heads;
    m.changes.push_back(s.chunks[index]);
    if (!crdt::receive_sync_message(doc, state, m)) std::abort();
    (void)crdt::generate_sync_message(doc, state);
  };
  for (std::size_t i = 0; i < input.size() && i < kMaxDeliveries; ++i) {
    deliver(input[i] % s.chunks.size(), (input[i] & 0x80) != 0);
  }
  crdt::SyncMessage rest;
  rest.heads = s.heads;
  rest.changes = s.chunks;
  if (!crdt::receive_sync_message(doc, state, rest)) std::abort();
  if (doc.heads() != s.heads || !doc.missing_deps().empty()) std::abort();
  auto next = crdt::generate_sync_message(doc, state);
  if (next && !next->need.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (!input.empty() && input[0] == kDeliveryMode) {
    deliver_in_input_order(input.subspan(1));
    return 0;
  }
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
