// Sync messages, Bloom filters and persisted sync states: the reference
// engine's bytes decode and encode back identically, and bad input of every
// kind is refused with an error, leaving the document and the state as
// they were. Also what a generated message carries for a given peer
// message (whole document or changes, their order and layout, what is
// asked for), as the reference engine decides it.
#include "crdt/sync_message.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crdt/bloom_filter.h"
#include "crdt/change.h"
#include "crdt/sync.h"
#include "crdt/sync_state.h"

namespace crdt {
namespace {

std::vector<std::uint8_t> unhex(const std::string& s) { return *from_hex(s); }
ChangeHash hash_of(const std::string& s) {
  ChangeHash h{};
  const auto b = unhex(s);
  std::copy(b.begin(), b.end(), h.begin());
  return h;
}

// Three changes of the reference engine and a version 2 message it encoded:
// heads, two needs, one have with a Bloom filter over the three hashes, one
// change chunk and its capability list.
const std::string kH0 = "04e8a31d6f1f95f93d95b579cecb42ce70ca2d6d678a9f28242fe54602e27df9";
const std::string kH1 = "26299d05cfcc47512a13470c29d6467fc550e3f21f1ef14e9f20b42512af5e7c";
const std::string kH2 = "252108457734a47b6ddfd2a028d230b7de9d1971666fafea820a306e77236214";
const std::string kBloom = "030a0771c16ed4";
const std::string kChange =
    "856f4a8304e8a31d01300010aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa0101000000061504340142025602570170027f"
    "026b30017f017f14007f00";
const std::string kMessage =
    "4301" + kH2 + "02" + kH0 + kH1 + "0101" + kH1 + "07" + kBloom + "013a" + kChange + "020284";

TEST(SyncMessage, ReferenceBytesRoundTrip) {
  const auto bytes = unhex(kMessage);
  auto m = decode_sync_message(bytes);
  ASSERT_TRUE(m.has_value()) << sync_error_message(m.error());
  EXPECT_EQ(m->version, SyncMessageVersion::kV2);
  EXPECT_EQ(m->heads, std::vector<ChangeHash>{hash_of(kH2)});
  EXPECT_EQ(m->need, (std::vector<ChangeHash>{hash_of(kH0), hash_of(kH1)}));
  ASSERT_EQ(m->have.size(), 1u);
  EXPECT_EQ(m->have[0].last_sync, std::vector<ChangeHash>{hash_of(kH1)});
  EXPECT_EQ(m->have[0].bloom, unhex(kBloom));
  ASSERT_EQ(m->changes.size(), 1u);
  EXPECT_EQ(m->changes[0], unhex(kChange));
  EXPECT_EQ(m->capabilities, kCapabilitySupportsSyncReset);
  EXPECT_EQ(encode_sync_message(*m), bytes);

  // The version 1 form without a capability list (an older peer).
  SyncMessage v1 = *m;
  v1.version = SyncMessageVersion::kV1;
  v1.capabilities.reset();
  auto back = decode_sync_message(encode_sync_message(v1));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, v1);
}

TEST(SyncMessage, CapabilityListIsReadAsTheReferenceReadsIt) {
  // Flags sit in bytes with the high bit set; other bytes are skipped; bytes
  // after the list are ignored.
  const std::string base = "4200000000";
  const std::vector<std::pair<std::string, std::uint8_t>> rows = {
      {"00", 0},
      {"0181", kCapabilitySyncReset},
      {"020284", kCapabilitySupportsSyncReset},
      {"0201ff", 0x7f},
      {"03028481", kCapabilitySyncReset | kCapabilitySupportsSyncReset},
      {"028000ff", 0}};
  for (const auto& [tail, flags] : rows) {
    SCOPED_TRACE(tail);
    auto m = decode_sync_message(unhex(base + tail));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->capabilities, flags);
  }
  EXPECT_FALSE(decode_sync_message(unhex(base))->capabilities.has_value());
}

TEST(SyncMessage, BadInputIsRefused) {
  const std::vector<std::pair<std::string, SyncError>> rows = {
      {"", SyncError::kTruncated},
      {"44000000", SyncError::kUnknownMessageType},
      {"42", SyncError::kTruncated},
      {"4280000000", SyncError::kBadNumber},              // overlong count
      {"42ffffffffffffffffff7f", SyncError::kBadNumber},  // count past 64 bits
      {"42ffffffff0f", SyncError::kTooLarge},             // forged hash count
      {"420000ffffffff0f", SyncError::kTooLarge},         // forged have count
      {"42000000ffffffff0f", SyncError::kTooLarge},       // forged change count
      {"4200000001ff", SyncError::kTruncated},            // change length past the end
      {"42000001000401"
       "0a07ff00",
       SyncError::kTruncated},                  // Bloom bits cut short
      {"420000000003", SyncError::kTruncated},  // capability list cut short
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first);
    auto m = decode_sync_message(unhex(rows[i].first));
    ASSERT_FALSE(m.has_value());
    EXPECT_EQ(m.error(), rows[i].second);
  }
  // Every cut of the reference message before its changes end is refused.
  const auto full = unhex(kMessage);
  for (std::size_t n = 0; n + 3 < full.size(); ++n) {
    EXPECT_FALSE(decode_sync_message(std::span(full).first(n)).has_value()) << n;
  }
}

TEST(BloomFilter, MatchesTheReferenceAndFindsEveryEntry) {
  const std::vector<ChangeHash> hashes = {hash_of(kH0), hash_of(kH1), hash_of(kH2)};
  const BloomFilter f(hashes);
  EXPECT_EQ(f.encode(), unhex(kBloom));
  for (const auto& h : hashes) EXPECT_TRUE(f.contains(h));
  auto decoded = BloomFilter::decode(unhex(kBloom));
  ASSERT_TRUE(decoded.has_value());
  for (const auto& h : hashes) EXPECT_TRUE(decoded->contains(h));
  // The empty filter holds nothing; zero bits per entry is not a division
  // by zero.
  EXPECT_TRUE(BloomFilter().encode().empty());
  EXPECT_FALSE(BloomFilter::decode(unhex("010007ffff"))->contains(hashes[0]));
  EXPECT_EQ(BloomFilter::decode(unhex("020a07ffff")).error(), SyncError::kTruncated);
  EXPECT_EQ(BloomFilter::decode(unhex("ffffffffff0f0a07")).error(), SyncError::kTooLarge);
}

TEST(SyncState, PersistedFormRoundTripsAndRefusesBadInput) {
  SyncState s;
  s.shared_heads = {hash_of(kH0), hash_of(kH2)};
  s.their_heads = std::vector<ChangeHash>{hash_of(kH1)};
  s.in_flight = true;
  const auto bytes = encode_sync_state(s);
  EXPECT_EQ(bytes, unhex("4302" + kH0 + kH2));
  auto back = decode_sync_state(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->shared_heads, s.shared_heads);
  EXPECT_FALSE(back->knows_their_heads()) << "only the shared heads outlive a link";
  EXPECT_FALSE(back->in_flight);
  EXPECT_TRUE(decode_sync_state(unhex("4300ff")).has_value()) << "trailing bytes are ignored";
  const std::vector<std::pair<std::string, SyncError>> rows = {
      {"", SyncError::kTruncated},       {"42", SyncError::kUnknownStateType},
      {"43", SyncError::kTruncated},     {"4301", SyncError::kTooLarge},
      {"438000", SyncError::kBadNumber}, {"43ffffffff0f", SyncError::kTooLarge},
  };
  for (const auto& [hex, error] : rows) {
    SCOPED_TRACE(hex);
    auto r = decode_sync_state(unhex(hex));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), error);
  }
}

TEST(ReceiveSyncMessage, DamagedChangesLeaveDocumentAndStateUnchanged) {
  Document doc(ActorId(16, 0xbb));
  {
    auto tx = doc.transaction();
    ASSERT_TRUE(tx.put(ObjId::root(), "x", ScalarValue::integer(1)).has_value());
    tx.commit(1);
  }
  SyncState state;
  ASSERT_TRUE(generate_sync_message(doc, state).has_value());
  const SyncState before_state = state;
  const auto before_heads = doc.heads();

  auto message = decode_sync_message(unhex(kMessage));
  ASSERT_TRUE(message.has_value());
  std::vector<SyncMessage> bad;
  for (std::size_t at : {std::size_t{2}, std::size_t{5}, std::size_t{20}, std::size_t{40}}) {
    SyncMessage m = *message;
    m.changes[0][at] ^= 0x55;  // magic, checksum, body
    bad.push_back(m);
  }
  SyncMessage cut = *message;
  cut.changes[0].resize(cut.changes[0].size() - 3);
  bad.push_back(cut);
  for (const auto& m : bad) {
    auto r = receive_sync_message(doc, state, m);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), SyncError::kBadChanges);
    EXPECT_EQ(doc.heads(), before_heads);
    EXPECT_EQ(state, before_state);
  }
  // The intact message is accepted and the peer's heads become known.
  ASSERT_TRUE(receive_sync_message(doc, state, *message).has_value());
  EXPECT_TRUE(state.knows_their_heads());
  EXPECT_EQ(state.last_announced_heads(), message->heads);
  EXPECT_TRUE(doc.has_change(hash_of(kH0)));
}

TEST(ReceiveSyncMessage, OutOfOrderChangesWaitForTheirDependencies) {
  Document source(ActorId(16, 0xaa));
  for (int i = 0; i < 3; ++i) {
    auto tx = source.transaction();
    ASSERT_TRUE(tx.put(ObjId::root(), "k", ScalarValue::integer(i)).has_value());
    tx.commit(i);
  }
  const auto metas = source.get_changes();
  Document target(ActorId(16, 0xbb));
  SyncState state;
  for (std::size_t i : {std::size_t{2}, std::size_t{0}, std::size_t{1}}) {
    SyncMessage m;
    m.heads = source.heads();
    m.changes.push_back(*source.get_change_by_hash(metas[i].hash));
    ASSERT_TRUE(receive_sync_message(target, state, m).has_value());
  }
  EXPECT_EQ(target.heads(), source.heads());
  auto next = generate_sync_message(target, state);
  ASSERT_TRUE(next.has_value());
  EXPECT_TRUE(next->need.empty());
}

// Random byte mutations of real messages: each is either refused, with the
// document and the state as they were, or received as a well-formed message.
TEST(ReceiveSyncMessage, MutatedMessagesAreRefusedCleanlyOrAccepted) {
  Document source(ActorId(16, 0xaa));
  for (int i = 0; i < 4; ++i) {
    auto tx = source.transaction();
    ASSERT_TRUE(
        tx.put(ObjId::root(), "k" + std::to_string(i), ScalarValue::integer(i)).has_value());
    tx.commit(i);
  }
  // A message that carries changes: answer an empty peer's first message.
  Document empty(ActorId(16, 0xbb));
  SyncState source_state, empty_state;
  auto hello = generate_sync_message(empty, empty_state);
  ASSERT_TRUE(hello.has_value());
  ASSERT_TRUE(receive_sync_message(source, source_state, *hello).has_value());
  auto with_changes = generate_sync_message_bytes(source, source_state);
  ASSERT_TRUE(with_changes.has_value());
  ASSERT_FALSE(decode_sync_message(*with_changes)->changes.empty());

  std::mt19937 rng(3);
  int refused = 0, accepted = 0;
  for (int round = 0; round < 400; ++round) {
    auto bytes = *with_changes;
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % bytes.size();
      switch (rng() % 3) {
        case 0:
          bytes[at] = static_cast<std::uint8_t>(rng());
          break;
        case 1:
          bytes.resize(at);
          break;
        default:
          bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng()));
      }
      if (bytes.empty()) bytes.push_back(0x42);
    }
    Document target(ActorId(16, 0xcc));
    {
      auto tx = target.transaction();
      ASSERT_TRUE(tx.put(ObjId::root(), "own", ScalarValue::integer(1)).has_value());
      tx.commit(1);
    }
    SyncState state;
    ASSERT_TRUE(generate_sync_message(target, state).has_value());
    const SyncState before = state;
    const auto heads = target.heads();
    if (receive_sync_message_bytes(target, state, bytes)) {
      ++accepted;
      EXPECT_TRUE(decode_sync_message(bytes).has_value());
    } else {
      ++refused;
      EXPECT_EQ(state, before);
      EXPECT_EQ(target.heads(), heads);
    }
  }
  EXPECT_GT(refused, 100);
  EXPECT_GT(accepted, 0);
}

// A document of `n` changes in a row by one actor.
Document linear_history(int n) {
  Document doc(ActorId(16, 0xaa));
  for (int i = 0; i < n; ++i) {
    auto tx = doc.transaction();
    EXPECT_TRUE(
        tx.put(ObjId::root(), "k" + std::to_string(i), ScalarValue::integer(i)).has_value());
    tx.commit(i + 1);
  }
  return doc;
}

std::vector<ChangeHash> hashes_of(const Document& doc) {
  std::vector<ChangeHash> out;
  for (const auto& m : doc.get_changes()) out.push_back(m.hash);
  return out;
}

// A peer's message: heads we do not know, what it asks for, and a summary
// claiming the changes `held` since nothing shared.
SyncMessage peer_message(SyncMessageVersion version, const std::vector<ChangeHash>& held,
                         std::vector<ChangeHash> need = {}) {
  SyncMessage m;
  m.version = version;
  if (version == SyncMessageVersion::kV2) m.capabilities = kCapabilitySupportsSyncReset;
  m.heads = {hash_of(std::string(64, 'e'))};
  m.need = std::move(need);
  m.have.push_back(SyncHave{{}, BloomFilter(held).encode()});
  return m;
}

// The chunks of each entry of `m`: the hash of each change chunk, none for
// a document chunk (counted in `documents`).
std::vector<std::vector<ChangeHash>> entry_hashes(const SyncMessage& m, int& documents) {
  std::vector<std::vector<ChangeHash>> out;
  documents = 0;
  for (const auto& entry : m.changes) {
    out.emplace_back();
    std::span<const std::uint8_t> rest(entry);
    while (!rest.empty()) {
      if (rest.size() > 8 && rest[8] == 0) {
        ++documents;
        break;
      }
      std::size_t used = 0;
      auto c = parse_change_prefix(rest, used);
      if (!c) {
        ADD_FAILURE() << "entry holds a bad chunk";
        break;
      }
      out.back().push_back(c->hash);
      rest = rest.subspan(used);
    }
  }
  return out;
}

// A peer reading version 2 that lacks more than a third of our changes
// gets the whole document as one document chunk, and a repeated request
// gets nothing again; otherwise the changes go in one entry, in history
// order. A version 1 peer always gets change chunks, one per entry.
TEST(GenerateSyncMessage, WholeDocumentWhenThePeerLacksMoreThanAThird) {
  struct Case {
    int total, lacking;
    SyncMessageVersion version;
    bool whole;
  };
  const Case cases[] = {
      {9, 1, SyncMessageVersion::kV2, false},   {9, 3, SyncMessageVersion::kV2, false},
      {9, 4, SyncMessageVersion::kV2, true},    {9, 9, SyncMessageVersion::kV2, true},
      {3, 1, SyncMessageVersion::kV2, false},   {3, 2, SyncMessageVersion::kV2, true},
      {30, 10, SyncMessageVersion::kV2, false}, {30, 11, SyncMessageVersion::kV2, true},
      {9, 9, SyncMessageVersion::kV1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " changes, lacking " + std::to_string(c.lacking) +
                 (c.version == SyncMessageVersion::kV1 ? " (v1)" : " (v2)"));
    Document doc = linear_history(c.total);
    const auto all = hashes_of(doc);
    const std::vector<ChangeHash> held(all.begin(), all.end() - c.lacking);
    const std::vector<ChangeHash> lacking(all.end() - c.lacking, all.end());
    SyncState state;
    ASSERT_TRUE(receive_sync_message(doc, state, peer_message(c.version, held)).has_value());
    auto m = generate_sync_message(doc, state);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->version, c.version);
    int documents = 0;
    const auto entries = entry_hashes(*m, documents);
    if (c.whole) {
      ASSERT_EQ(m->changes.size(), 1u);
      EXPECT_EQ(documents, 1);
      EXPECT_EQ(m->changes[0], doc.save_snapshot());
      // Every change counts as sent: asked again (by a summary of one
      // change; one of nothing starts over), nothing goes out again.
      ASSERT_TRUE(receive_sync_message(doc, state, peer_message(c.version, {all[0]})).has_value());
      auto again = generate_sync_message(doc, state);
      ASSERT_TRUE(again.has_value());
      EXPECT_TRUE(again->changes.empty());
    } else if (c.version == SyncMessageVersion::kV2) {
      EXPECT_EQ(documents, 0);
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0], lacking);
    } else {
      EXPECT_EQ(documents, 0);
      ASSERT_EQ(entries.size(), lacking.size());
      for (std::size_t i = 0; i < lacking.size(); ++i) {
        EXPECT_EQ(entries[i], std::vector<ChangeHash>{lacking[i]});
      }
    }
  }
}

// Changes asked for by hash go first, in the order asked and once each,
// then those the summary lacks with their dependents, in history order; a
// hash asked for does not pull in its dependents. What was sent on the link
// counts towards the third only when not sent before.
TEST(GenerateSyncMessage, AnswersNeedsFirstThenTheSummaryInHistoryOrder) {
  Document doc = linear_history(30);
  const auto h = hashes_of(doc);
  {
    SyncState state;
    const std::vector<ChangeHash> held(h.begin(), h.begin() + 29);
    ASSERT_TRUE(receive_sync_message(
                    doc, state, peer_message(SyncMessageVersion::kV2, held, {h[28], h[3], h[28]}))
                    .has_value());
    auto m = generate_sync_message(doc, state);
    ASSERT_TRUE(m.has_value());
    int documents = 0;
    EXPECT_EQ(entry_hashes(*m, documents),
              (std::vector<std::vector<ChangeHash>>{{h[28], h[3], h[29]}}));
  }
  {
    // Lacking h[20] and after: its dependents come along. A second request
    // lacking h[15] and after gets only h[15]..h[19] (5 of 30: changes).
    SyncState state;
    const std::vector<ChangeHash> held(h.begin(), h.begin() + 20);
    ASSERT_TRUE(
        receive_sync_message(doc, state, peer_message(SyncMessageVersion::kV2, held)).has_value());
    auto first = generate_sync_message(doc, state);
    ASSERT_TRUE(first.has_value());
    int documents = 0;
    EXPECT_EQ(entry_hashes(*first, documents),
              (std::vector<std::vector<ChangeHash>>{{h.begin() + 20, h.end()}}));
    const std::vector<ChangeHash> fewer(h.begin(), h.begin() + 15);
    ASSERT_TRUE(
        receive_sync_message(doc, state, peer_message(SyncMessageVersion::kV2, fewer)).has_value());
    auto second = generate_sync_message(doc, state);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(entry_hashes(*second, documents),
              (std::vector<std::vector<ChangeHash>>{{h.begin() + 15, h.begin() + 20}}));
  }
}

// A peer's head that waits in our queue is not asked for (its missing
// dependency is); once the queue has drained nothing is asked. A head we
// neither hold nor have queued is asked for.
TEST(GenerateSyncMessage, AsksForMissingDependenciesNotForQueuedHeads) {
  Document source = linear_history(3);
  const auto h = hashes_of(source);
  Document target(ActorId(16, 0xbb));
  SyncState state;
  SyncMessage later;
  later.heads = {h[2]};
  later.changes = {*source.get_change_by_hash(h[1]), *source.get_change_by_hash(h[2])};
  ASSERT_TRUE(receive_sync_message(target, state, later).has_value());
  auto m = generate_sync_message(target, state);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->need, std::vector<ChangeHash>{h[0]});
  EXPECT_TRUE(m->have.empty());

  SyncMessage first;
  first.heads = {h[2]};
  first.changes = {*source.get_change_by_hash(h[0])};
  ASSERT_TRUE(receive_sync_message(target, state, first).has_value());
  EXPECT_EQ(target.heads(), std::vector<ChangeHash>{h[2]});
  auto done = generate_sync_message(target, state);
  ASSERT_TRUE(done.has_value());
  EXPECT_TRUE(done->need.empty());

  Document empty(ActorId(16, 0xcc));
  SyncState fresh;
  fresh.their_heads = std::vector<ChangeHash>{h[2]};
  auto asks = generate_sync_message(empty, fresh);
  ASSERT_TRUE(asks.has_value());
  EXPECT_EQ(asks->need, std::vector<ChangeHash>{h[2]});
}

// The queue belongs to the document, not to a link: a head that arrived
// through one peer and waits in the queue is not asked for from another
// peer announcing it; only the missing dependency is, on both links.
TEST(GenerateSyncMessage, HeadQueuedThroughAnotherLinkIsNotAskedFor) {
  Document source = linear_history(4);
  const auto h = hashes_of(source);
  Document target(ActorId(16, 0xbb));
  SyncState link_a;
  SyncState link_b;
  SyncMessage from_a;
  from_a.heads = {h[3]};
  from_a.changes = {*source.get_change_by_hash(h[2]), *source.get_change_by_hash(h[3])};
  ASSERT_TRUE(receive_sync_message(target, link_a, from_a).has_value());

  SyncMessage from_b;
  from_b.heads = {h[3]};
  ASSERT_TRUE(receive_sync_message(target, link_b, from_b).has_value());
  for (SyncState* link : {&link_a, &link_b}) {
    auto m = generate_sync_message(target, *link);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->need, std::vector<ChangeHash>{h[1]});
  }

  // Once link B brings the missing changes, the queue drains and neither
  // link asks for anything (a link in sync may have nothing to send).
  SyncMessage rest;
  rest.heads = {h[3]};
  rest.changes = {*source.get_change_by_hash(h[0]), *source.get_change_by_hash(h[1])};
  ASSERT_TRUE(receive_sync_message(target, link_b, rest).has_value());
  EXPECT_EQ(target.heads(), std::vector<ChangeHash>{h[3]});
  ASSERT_TRUE(receive_sync_message(target, link_a, from_b).has_value());
  for (SyncState* link : {&link_a, &link_b}) {
    auto m = generate_sync_message(target, *link);
    EXPECT_TRUE(!m || m->need.empty());
  }
}

}  // namespace
}  // namespace crdt
