#include "foundation/documents/background_save.h"

#include <atomic>
#include <thread>
#include <utility>

#include "crdt/document.h"

namespace tavrel::core {
namespace {

struct Counters {
  std::atomic<std::uint64_t> started{0};
  std::atomic<std::uint64_t> failed{0};
  std::atomic<std::uint64_t> committed{0};
  std::atomic<std::uint64_t> stale{0};
  std::atomic<std::uint64_t> waited{0};
  std::atomic<std::uint64_t> built_in_line{0};
};

Counters& counters() {
  static Counters instance;
  return instance;
}

}  // namespace

BackgroundSaveCounts background_save_counts() {
  const Counters& c = counters();
  return {c.started.load(), c.failed.load(), c.committed.load(),
          c.stale.load(),   c.waited.load(), c.built_in_line.load()};
}

void count_background_save(BackgroundSaveEvent event) {
  Counters& c = counters();
  switch (event) {
    case BackgroundSaveEvent::kCommitted:
      c.committed.fetch_add(1);
      break;
    case BackgroundSaveEvent::kStale:
      c.stale.fetch_add(1);
      break;
    case BackgroundSaveEvent::kWaited:
      c.waited.fetch_add(1);
      break;
    case BackgroundSaveEvent::kBuiltInLine:
      c.built_in_line.fetch_add(1);
      break;
  }
}

// None when stopped or on any failure (of the read, of the engine, or of
// memory: the store is only read), and then `sealed` is dropped too.
std::optional<PreparedSave> BackgroundSave::build(const SealedStore& store, const std::string& name,
                                                  const crdt::DocumentSnapshot& snapshot,
                                                  const StoredChunk& last,
                                                  const std::atomic<bool>& stop,
                                                  std::optional<Bytes>& sealed) {
  try {
    // The stored state must still open whole: a save that replaced chunks
    // no longer readable would hide the damage rather than mend it.
    auto marked = load_marked_document(store, name, sealed);
    sealed.reset();
    if (!marked || !marked->mark || stop.load(std::memory_order_relaxed)) return std::nullopt;
    // The save covers the stored save and the chunks through `last`, which
    // is what the snapshot holds; the commit checks that they are still
    // the stored ones.
    StoredMark covers{std::move(marked->mark->snapshot_blob), last.number, last.sealed};
    marked->document = StoredDocument{};
    const Bytes full = snapshot.save();
    if (stop.load(std::memory_order_relaxed)) return std::nullopt;
    auto made = seal_document_save(store, name, full);
    if (!made) return std::nullopt;
    sealed = *made;
    return PreparedSave{std::move(*made), std::move(covers)};
  } catch (...) {
    sealed.reset();
    return std::nullopt;
  }
}

// One run of the worker. The thread writes `result` and then sets `done`;
// the owner reads `result` only after joining.
struct BackgroundSave::Job {
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::optional<PreparedSave> result;
  std::optional<Bytes> sealed;
  std::thread thread;
};

BackgroundSave::BackgroundSave() = default;

BackgroundSave::~BackgroundSave() { cancel(); }

BackgroundSave::BackgroundSave(BackgroundSave&& other) noexcept
    : job_(std::move(other.job_)), sealed_(std::move(other.sealed_)), retry_in_(other.retry_in_) {}

BackgroundSave& BackgroundSave::operator=(BackgroundSave&& other) noexcept {
  if (this != &other) {
    cancel();
    job_ = std::move(other.job_);
    sealed_ = std::move(other.sealed_);
    retry_in_ = other.retry_in_;
  }
  return *this;
}

bool BackgroundSave::pending() const { return job_ != nullptr; }

bool BackgroundSave::due(std::uint64_t chunks) {
  if (job_ || chunks < (sealed_ ? kBackgroundSaveStart : kBackgroundSaveFirstStart)) return false;
  if (retry_in_ > 0) {
    --retry_in_;
    return false;
  }
  return true;
}

void BackgroundSave::start(SealedStore store, std::string name, crdt::DocumentSnapshot snapshot,
                           StoredChunk last) {
  auto job = std::make_unique<Job>();
  job->sealed = std::move(sealed_);
  Job* raw = job.get();
  try {
    job->thread = std::thread([raw, store = std::move(store), name = std::move(name),
                               snapshot = std::move(snapshot), last = std::move(last)]() {
      raw->result = build(store, name, snapshot, last, raw->stop, raw->sealed);
      raw->done.store(true, std::memory_order_release);
      raw->done.notify_all();
    });
  } catch (...) {
    // No thread to be had: the chunks stay as they are and the cap's
    // in-line full save still holds.
    sealed_ = std::move(job->sealed);
    counters().failed.fetch_add(1);
    retry_in_ = kBackgroundSaveRetryWrites;
    return;
  }
  job_ = std::move(job);
  counters().started.fetch_add(1);
}

std::optional<PreparedSave> BackgroundSave::take() {
  job_->thread.join();
  std::optional<PreparedSave> result = std::move(job_->result);
  sealed_ = std::move(job_->sealed);
  job_.reset();
  if (!result) {
    counters().failed.fetch_add(1);
    retry_in_ = kBackgroundSaveRetryWrites;
  }
  return result;
}

std::optional<PreparedSave> BackgroundSave::take_finished() {
  if (!job_ || !job_->done.load(std::memory_order_acquire)) return std::nullopt;
  return take();
}

void BackgroundSave::wait_finished() const {
  if (job_) job_->done.wait(false, std::memory_order_acquire);
}

std::optional<PreparedSave> BackgroundSave::wait() {
  if (!job_) return std::nullopt;
  return take();
}

void BackgroundSave::cancel() {
  if (job_) {
    job_->stop.store(true, std::memory_order_relaxed);
    job_->thread.join();
    job_.reset();
  }
  sealed_.reset();
}

}  // namespace tavrel::core
