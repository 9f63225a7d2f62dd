// A full save of a stored document built on a thread of its own, so that
// the chunk write which would otherwise build it on the edit's path only
// commits finished bytes. The worker reads the document's sealed save and
// chunks as one committed state and brings an engine document of its own
// (the replica, which edits never touch) to that state, then saves and
// seals it; the result stands for the save and every chunk up to the last
// one read, and a later chunk write commits it with write_document_chunk if
// the stored state is still the one read. The replica is kept between runs:
// while the stored save is the one it last made, the next run only applies
// the chunks stored since; otherwise it is loaded again from the file.
// Nothing is written by the worker itself, so stopping it at any point
// loses nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "crdt/ids.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// From this many stored chunks on, a write starts the worker (early enough
// that back-to-back edits rarely reach the cap before it ends); from fewer
// when it has no replica yet, since its first run loads the whole file.
inline constexpr std::uint64_t kBackgroundSaveStart = 16;
inline constexpr std::uint64_t kBackgroundSaveFirstStart = 8;
// After a failed worker, this many writes pass before the next one starts.
inline constexpr int kBackgroundSaveRetryWrites = 8;

// Process-wide counts of what the workers and the capped writes did.
struct BackgroundSaveCounts {
  std::uint64_t started = 0;
  std::uint64_t failed = 0;
  // Saves committed with a chunk.
  std::uint64_t committed = 0;
  // Saves left out because the stored state had moved on.
  std::uint64_t stale = 0;
  // Writes that found the chunks full and waited for a running worker.
  std::uint64_t waited = 0;
  // Writes that found the chunks full with no usable worker save and built
  // the full save themselves.
  std::uint64_t built_in_line = 0;
};
BackgroundSaveCounts background_save_counts();

// Which kind of event to count (see BackgroundSaveCounts).
enum class BackgroundSaveEvent : std::uint8_t { kCommitted, kStale, kWaited, kBuiltInLine };
void count_background_save(BackgroundSaveEvent event);

// The worker of one document, at most one at a time. Move-only; dropping
// it (or cancel()) asks a running worker to stop and joins its thread.
// Thread rules: used by one thread at a time (under the document's mutex).
class BackgroundSave {
 public:
  BackgroundSave();
  ~BackgroundSave();
  BackgroundSave(BackgroundSave&& other) noexcept;
  BackgroundSave& operator=(BackgroundSave&& other) noexcept;
  BackgroundSave(const BackgroundSave&) = delete;
  BackgroundSave& operator=(const BackgroundSave&) = delete;

  // Whether a worker was started and its result not taken yet.
  bool pending() const;
  // Whether a write that leaves `chunks` chunks should start a worker:
  // none pending, `chunks` at least kBackgroundSaveStart (or
  // kBackgroundSaveFirstStart without a replica), and no failure in the
  // last kBackgroundSaveRetryWrites such questions.
  bool due(std::uint64_t chunks);
  // Starts the worker for document `name` over `store` (which it keeps
  // until it ends), loading with `actor`. REQUIRES: !pending().
  void start(SealedStore store, std::string name, crdt::ActorId actor);
  // The worker's save once it has finished; none while it runs, when none
  // was started, or when it failed. A finished worker is joined and its
  // result taken either way.
  std::optional<PreparedSave> take_finished();
  // Blocks until a started worker has finished, leaving its result for the
  // next write.
  void wait_finished() const;
  // As take_finished(), first waiting for a running worker.
  std::optional<PreparedSave> wait();
  // Asks a running worker to stop, joins it and drops its result and the
  // replica.
  void cancel();

 private:
  struct Job;
  struct Replica;
  std::optional<PreparedSave> take();
  // The worker's body: brings `replica` to the stored state, saves and
  // seals it.
  static std::optional<PreparedSave> build(const SealedStore& store, const std::string& name,
                                           const crdt::ActorId& actor,
                                           const std::atomic<bool>& stop,
                                           std::unique_ptr<Replica>& replica);

  std::unique_ptr<Job> job_;
  // Between runs; a run holds it in its job.
  std::unique_ptr<Replica> replica_;
  int retry_in_ = 0;
};

}  // namespace tavrel::core
