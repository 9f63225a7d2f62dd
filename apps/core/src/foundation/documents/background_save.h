// A full save of a stored document built on a thread of its own, so that
// the chunk write which would otherwise build it on the edit's path only
// commits finished bytes. The worker is given a snapshot of the document
// taken right after a chunk write (it shares the document's memory, so
// taking it costs little), when memory and the stored state were one; it
// checks that the stored save and chunks still open, then saves the
// snapshot and seals it. The result stands for the stored save and every
// chunk up to the one written before the snapshot, and a later chunk write
// commits it with write_document_chunk if that stored state is still there
// (chunks written since stay after it). Nothing is written by the worker
// itself, so stopping it at any point loses nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "crdt/document.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// From this many stored chunks on, a write starts the worker (early enough
// that back-to-back edits rarely reach the cap before it ends); from fewer
// before its first save, since its first run opens the whole stored save.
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

// The chunk a write appended: its number and its sealed bytes.
struct StoredChunk {
  std::uint64_t number = 0;
  Bytes sealed;
};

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
  // kBackgroundSaveFirstStart before its first save), and no failure in the
  // last kBackgroundSaveRetryWrites such questions.
  bool due(std::uint64_t chunks);
  // Starts the worker for document `name` over `store` (which it keeps
  // until it ends), saving `snapshot`, taken when the stored state ended
  // with `last` and memory held nothing more. REQUIRES: !pending().
  void start(SealedStore store, std::string name, crdt::DocumentSnapshot snapshot,
             StoredChunk last);
  // The worker's save once it has finished; none while it runs, when none
  // was started, or when it failed. A finished worker is joined and its
  // result taken either way.
  std::optional<PreparedSave> take_finished();
  // Blocks until a started worker has finished, leaving its result for the
  // next write.
  void wait_finished() const;
  // As take_finished(), first waiting for a running worker.
  std::optional<PreparedSave> wait();
  // Asks a running worker to stop, joins it and drops its result.
  void cancel();

 private:
  struct Job;
  std::optional<PreparedSave> take();
  // The worker's body: checks the stored state, saves and seals
  // `snapshot`. `sealed` is the save the last run made, if any (a stored
  // save equal to it is not opened again); it becomes this run's.
  static std::optional<PreparedSave> build(const SealedStore& store, const std::string& name,
                                           const crdt::DocumentSnapshot& snapshot,
                                           const StoredChunk& last, const std::atomic<bool>& stop,
                                           std::optional<Bytes>& sealed);

  std::unique_ptr<Job> job_;
  // The sealed save the last run made; a run holds it in its job.
  std::optional<Bytes> sealed_;
  int retry_in_ = 0;
};

}  // namespace tavrel::core
