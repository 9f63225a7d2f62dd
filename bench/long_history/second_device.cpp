/*
 * Plays out two devices that share one journal, each step in a process of its own, with folders of
 * exported saves standing in for the network. The first device exports its documents; the second
 * restores the vault from the recovery code, syncs with those files, makes its edits and exports
 * in turn. The merge step edits the first device's journal, then syncs it with a folder of saves.
 * Both sides rebuild the same plan from the options to find the shared procedures, and each sync
 * must end with equal heads.
 */
#include "long_history/second_device.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "api/vault.h"
#include "crdt/crdt.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_mutex.h"
#include "foundation/documents/document_registry.h"
#include "foundation/documents/received_changes.h"
#include "interop/core_state.h"
#include "long_history/plan.h"

namespace tavrel::core::long_history {

namespace {

// A tenth of the procedures are edited on both devices.
constexpr int kSharedEvery = 10;
// Selects procedures 3, 13, 23 and so on.
constexpr int kSharedOffset = 3;
// Both note texts also serve as markers: merge_second searches the merged rows for them to count
// which edits arrived.
const char kSecondDeviceNote[] = " Revu sur le second poste : ";
const char kFirstDeviceNote[] = " Relu : ";

// Writes every document's full save and generation into `out`; gives the
// total bytes of the saves.
std::size_t export_documents(const fs::path& out) {
  fs::create_directories(out);
  auto session = session_now();
  std::size_t bytes = 0;
  for (std::string_view name : kSessionDocuments) {
    DocumentHandle handle = require_document(*session->documents, name);
    Bytes save, generation;
    {
      // The save and the generation are read under one lock so that they describe the same state.
      // The files are written after it is released, so disk time does not hold up the document.
      DocumentLock lock(handle.state->mutex);
      save = handle.state->state.document.save_snapshot();
      generation = encode_document_generation(handle.state->state.generation);
    }
    bytes += save.size();
    write_bytes(out / (std::string(name) + ".bin"), save);
    write_bytes(out / (std::string(name) + ".generation"), generation);
  }
  return bytes;
}

// Totals over all the session documents; messages and bytes count both directions.
struct SyncTotals {
  double ms = 0;
  std::size_t messages = 0;
  std::size_t bytes = 0;
};

// Syncs the session's documents with the saves in `from` until neither side
// has anything to send: the peer's messages through the received-changes
// path, ours from the document's next message for the peer's generation.
SyncTotals sync_with_saves(const fs::path& from) {
  auto session = session_now();
  const crdt::ActorId peer_actor(16, 0x5e);
  SyncTotals totals;
  for (std::string_view name : kSessionDocuments) {
    const Bytes save = read_bytes(from / (std::string(name) + ".bin"));
    const Bytes encoded = read_bytes(from / (std::string(name) + ".generation"));
    auto generation = decode_document_generation(encoded);
    auto loaded = crdt::Document::load(save, peer_actor);
    if (!generation || !loaded) fail("reading a peer's document");
    crdt::Document peer = std::move(*loaded);
    DocumentHandle handle = require_document(*session->documents, name);
    // One state for each direction of knowledge: ours follows what the session knows of the peer,
    // theirs what the peer knows of the session. They start fresh for each document and must not
    // be swapped.
    crdt::SyncState ours, theirs;
    // Reading and loading the peer's files stays outside this time, but the peer's own work on the
    // messages is inside it.
    const auto t = Steady::now();
    for (int round = 0;; ++round) {
      if (round > 1000) fail("the sync never went quiet");
      // Both messages are made before either is delivered, so each round is a simultaneous
      // exchange. The loop ends only when both sides are silent in the same round.
      auto from_peer = crdt::generate_sync_message_bytes(peer, theirs);
      auto to_peer = next_sync_message(handle, generation->stamp, ours);
      if (!from_peer && !to_peer) break;
      if (from_peer) {
        totals.bytes += from_peer->size();
        ++totals.messages;
        auto received = receive_document_message(handle, *generation, ours, *from_peer);
        if (!received) {
          std::fprintf(stderr, "long-history: received changes: %s\n",
                       received.error().message().c_str());
          std::exit(2);
        }
      }
      if (to_peer) {
        totals.bytes += to_peer->size();
        ++totals.messages;
        if (!crdt::receive_sync_message_bytes(peer, theirs, *to_peer)) fail("peer receiving");
      }
    }
    totals.ms += ms_since(t);
    std::vector<crdt::ChangeHash> heads;
    {
      DocumentLock lock(handle.state->mutex);
      heads = handle.state->state.document.heads();
    }
    // Equal heads mean that both documents hold the same changes, so a sync that went quiet too
    // early is caught here.
    if (heads != peer.heads()) fail("the two sides of a sync differ");
  }
  return totals;
}

// The first sync of every document to an empty peer, engine to engine (no
// core, no storage), as the sync benchmark times it: median of `reps`.
double engine_first_sync(const fs::path& from, int reps, std::size_t& bytes) {
  std::vector<double> runs;
  for (int r = 0; r < reps; ++r) {
    double total = 0;
    // Reset on each run, so the caller gets the bytes of one full sync rather than the sum over
    // the repetitions.
    bytes = 0;
    for (std::string_view name : kSessionDocuments) {
      // Loaded again for each run and before the clock starts, so every run syncs with an empty
      // peer that has received nothing.
      auto full = crdt::Document::load(read_bytes(from / (std::string(name) + ".bin")),
                                       crdt::ActorId(16, 0xaa));
      if (!full) fail("loading a save");
      crdt::Document empty(crdt::ActorId(16, 0xbb));
      crdt::SyncState sf, se;
      const auto t = Steady::now();
      for (int round = 0;; ++round) {
        if (round > 1000) fail("the sync never went quiet");
        auto mf = crdt::generate_sync_message_bytes(*full, sf);
        auto me = crdt::generate_sync_message_bytes(empty, se);
        if (!mf && !me) break;
        if (mf) bytes += mf->size();
        if (me) bytes += me->size();
        if (mf && !crdt::receive_sync_message_bytes(empty, se, *mf)) fail("sync");
        if (me && !crdt::receive_sync_message_bytes(*full, sf, *me)) fail("sync");
      }
      total += ms_since(t);
    }
    runs.push_back(total);
  }
  return median(runs);
}

// The edits one device makes on the shared tenth: a passage typed into a
// text field in 2 to 4 saves, then (on the second device) a payment.
void edit_shared(const Options& o, BenchClock& clock, bool second) {
  const History history = plan_history(o);
  // The two constants give each device its own sequence, so their texts and timings differ while
  // the procedures stay the same.
  Rng rng(o.seed ^ (second ? 0x5ecd : 0xf157));
  for (const Plan& p : history.plans) {
    if (p.number % kSharedEvery != kSharedOffset) continue;
    auto record = must(procedure_log_api::get_procedure(p.id), "get");
    // A procedure that cannot be read back is skipped before any draw is made for it.
    if (!record) continue;
    ProcedureInput input = record->input;
    // A reference into input: assigning to it changes what the next save sends. The devices write
    // to different fields, so both passages can be found after the merge.
    std::string& field = second ? input.follow_up_notes : input.notes;
    const std::string added = (second ? kSecondDeviceNote : kFirstDeviceNote) +
                              prose(rng, static_cast<std::size_t>(rng.range(40, 160)));
    const std::string base = field;
    const int parts = rng.range(2, 4);
    for (int k = 1; k <= parts; ++k) {
      clock.set(clock.ms() + 500 + static_cast<std::int64_t>(rng.below(1500)));
      // Rebuilt from the base each time, so no part is added twice. For 90 bytes in 3 parts the
      // prefixes aim at 30, 60 and 90 bytes, and the last one is always the whole text.
      field = base + utf8_prefix(added, added.size() * k / parts);
      must(procedure_log_api::save_procedure(p.id, input), "shared edit");
    }
    if (second) {
      // The clock moves a day on before the payment is dated, so its date follows the text edits.
      clock.set(clock.ms() + kDayMs);
      PaymentInput pay;
      pay.id = bench::sample_id(p.number, 0x7c).to_string();
      pay.date = calendar(clock.ms());
      pay.reference = "virement " + std::to_string(rng.below(1'000'000));
      pay.amount = 1000 * rng.range(1, 20);
      pay.kind = PaymentKind::ccam;
      input.payments.push_back(pay);
      must(procedure_log_api::save_procedure(p.id, input), "shared payment");
    }
  }
}

}  // namespace

int export_first(const Options& o, const fs::path& folder, const fs::path& out) {
  open_state(folder / "data");
  Keys k = keys(folder);
  open_session_or_fail(k);
  const std::size_t saves = export_documents(out);
  std::size_t bytes = 0;
  // Works on the files just written, so the export has to come first.
  const double ms = engine_first_sync(out, o.reps, bytes);
  std::printf("saves_bytes %zu\nsync_engine %.1f\nsync_engine_bytes %zu\n", saves, ms, bytes);
  std::fflush(stdout);
  std::_Exit(0);
}

int second_device(const Options& o, const fs::path& first, const fs::path& folder,
                  const fs::path& from, const fs::path& out) {
  BenchClock* clock = open_state(folder / "data");
  // One day past the five years; merge_second starts its edits a day later still.
  clock->set(kStartMs + kFiveYearsMs + kDayMs);
  std::string code;
  {
    std::ifstream in(first / "recovery-code.txt");
    std::getline(in, code);
  }
  if (code.empty()) fail("reading the recovery code");
  // The sync below takes its documents from the current session, so the vault has to be restored
  // first.
  must(vault::restore_vault(std::move(code), std::string(kPin), false), "restore vault");
  const auto t = Steady::now();
  const SyncTotals first_sync = sync_with_saves(from);
  // Includes reading and loading the peer's files, which first_sync.ms leaves out.
  const double with_session = ms_since(t);
  const double rss_after = rss_mib();
  const auto e = Steady::now();
  edit_shared(o, *clock, true);
  const double edits = ms_since(e);
  const std::size_t rows = must(procedure_log_api::list_procedures({}), "listing").rows.size();
  // Exported after the edits, so these saves carry the second device's texts and payments.
  export_documents(out);
  std::printf("sync_core %.1f\nsync_core_messages %zu\nsync_core_bytes %zu\nsync_core_all %.1f\n",
              first_sync.ms, first_sync.messages, first_sync.bytes, with_session);
  std::printf("second_rss %.1f\nsecond_edits %.1f\nsecond_rows %zu\n", rss_after, edits, rows);
  std::fflush(stdout);
  std::_Exit(0);
}

int merge_second(const Options& o, const fs::path& folder, const fs::path& from) {
  BenchClock* clock = open_state(folder / "data");
  Keys k = keys(folder);
  open_session_or_fail(k);
  clock->set(kStartMs + kFiveYearsMs + 2 * kDayMs);
  // Edits before syncing, so that the two sides have diverged and the sync has changes to carry
  // both ways.
  edit_shared(o, *clock, false);
  const SyncTotals merged = sync_with_saves(from);
  int shared = 0, both = 0;
  for (const ProcedureRecord& row : must(procedure_log_api::list_procedures({}), "listing").rows) {
    const bool first = row.input.notes.find(kFirstDeviceNote) != std::string::npos;
    const bool second = row.input.follow_up_notes.find(kSecondDeviceNote) != std::string::npos;
    // shared counts rows with at least one marker and both those with the two; they are equal when
    // no row has lost an edit from either side.
    if (first || second) ++shared;
    if (first && second) ++both;
  }
  std::printf("merge %.1f\nmerge_messages %zu\nmerge_bytes %zu\nshared %d\nshared_both %d\n",
              merged.ms, merged.messages, merged.bytes, shared, both);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace tavrel::core::long_history
