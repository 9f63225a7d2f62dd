#include "foundation/documents/background_save.h"

#include <atomic>
#include <thread>
#include <utility>

#include "crdt/document.h"
#include "foundation/documents/document_persistence.h"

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

// The worker's own document and the sealed save it last made of it.
struct BackgroundSave::Replica {
  crdt::Document document;
  Bytes sealed;
};

// None when stopped or on any failure (of the read, of the engine, or of
// memory: the store is only read), and then `replica` is dropped too.
std::optional<PreparedSave> BackgroundSave::build(const SealedStore& store, const std::string& name,
                                                  const crdt::ActorId& actor,
                                                  const std::atomic<bool>& stop,
                                                  std::unique_ptr<Replica>& replica) {
  try {
    std::optional<Bytes> known;
    if (replica) known = replica->sealed;
    auto marked = load_marked_document(store, name, known);
    if (!marked || !marked->mark || stop.load(std::memory_order_relaxed)) {
      replica.reset();
      return std::nullopt;
    }
    if (marked->known_snapshot) {
      for (const Bytes& chunk : marked->document.chunks) {
        if (!replica->document.load_incremental(chunk)) {
          replica.reset();
          return std::nullopt;
        }
      }
    } else {
      replica.reset();
      auto doc = document_from_stored(marked->document, actor);
      if (!doc) return std::nullopt;
      replica.reset(new Replica{std::move(*doc), {}});
    }
    marked->document = StoredDocument{};
    if (stop.load(std::memory_order_relaxed)) {
      replica.reset();
      return std::nullopt;
    }
    const Bytes full = replica->document.save();
    auto sealed = seal_document_save(store, name, full);
    if (!sealed) {
      replica.reset();
      return std::nullopt;
    }
    replica->sealed = *sealed;
    return PreparedSave{std::move(*sealed), std::move(*marked->mark)};
  } catch (...) {
    replica.reset();
    return std::nullopt;
  }
}

// One run of the worker. The thread writes `result` and then sets `done`;
// the owner reads `result` only after joining.
struct BackgroundSave::Job {
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::optional<PreparedSave> result;
  std::unique_ptr<Replica> replica;
  std::thread thread;
};

BackgroundSave::BackgroundSave() = default;

BackgroundSave::~BackgroundSave() { cancel(); }

BackgroundSave::BackgroundSave(BackgroundSave&& other) noexcept
    : job_(std::move(other.job_)),
      replica_(std::move(other.replica_)),
      retry_in_(other.retry_in_) {}

BackgroundSave& BackgroundSave::operator=(BackgroundSave&& other) noexcept {
  if (this != &other) {
    cancel();
    job_ = std::move(other.job_);
    replica_ = std::move(other.replica_);
    retry_in_ = other.retry_in_;
  }
  return *this;
}

bool BackgroundSave::pending() const { return job_ != nullptr; }

bool BackgroundSave::due(std::uint64_t chunks) {
  if (job_ || chunks < (replica_ ? kBackgroundSaveStart : kBackgroundSaveFirstStart)) return false;
  if (retry_in_ > 0) {
    --retry_in_;
    return false;
  }
  return true;
}

void BackgroundSave::start(SealedStore store, std::string name, crdt::ActorId actor) {
  auto job = std::make_unique<Job>();
  job->replica = std::move(replica_);
  Job* raw = job.get();
  try {
    job->thread = std::thread(
        [raw, store = std::move(store), name = std::move(name), actor = std::move(actor)]() {
          raw->result = build(store, name, actor, raw->stop, raw->replica);
          raw->done.store(true, std::memory_order_release);
          raw->done.notify_all();
        });
  } catch (...) {
    // No thread to be had: the chunks stay as they are and the cap's
    // in-line full save still holds.
    replica_ = std::move(job->replica);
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
  replica_ = std::move(job_->replica);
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
  replica_.reset();
}

}  // namespace tavrel::core
