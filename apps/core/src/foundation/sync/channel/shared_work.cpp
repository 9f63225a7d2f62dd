#include "foundation/sync/channel/shared_work.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace tavrel::core {
namespace {

// How long the caller waits for a piece a helper is running before it runs
// the piece again itself: twice as long as its own pieces took on average
// (a helper that started a piece just before the caller's last one ended
// needs about one piece's time), within these bounds, so that a stopped
// helper costs one piece again and never a long wait.
constexpr std::chrono::microseconds kLeastPatience{50};
constexpr std::chrono::microseconds kMostPatience{2000};

// One job's progress, shared with its helpers (which may outlive the call:
// a late helper only finds nothing left to take).
struct SharedJob {
  SharedJob(std::size_t pieces, std::shared_ptr<const SharedPiece> work)
      : count(pieces), piece(std::move(work)), done(new std::atomic<std::uint8_t>[pieces]) {
    for (std::size_t i = 0; i < count; ++i) done[i].store(0, std::memory_order_relaxed);
  }

  const std::size_t count;
  const std::shared_ptr<const SharedPiece> piece;
  std::atomic<std::size_t> next{0};
  // Set once a helper has finished the piece's first output.
  std::unique_ptr<std::atomic<std::uint8_t>[]> done;
};

// A helper's turn: one piece, then the next turn is queued behind whatever
// else waits on the runtime.
void help(const std::shared_ptr<SharedJob>& job, const HelperPost& post) noexcept {
  const std::size_t index = job->next.fetch_add(1, std::memory_order_relaxed);
  if (index >= job->count) return;
  (*job->piece)(index, false);
  job->done[index].store(1, std::memory_order_release);
  if (job->next.load(std::memory_order_relaxed) < job->count) {
    post([job, post] { help(job, post); });
  }
}

}  // namespace

std::vector<std::uint8_t> run_shared(const HelperPost& post, std::size_t helpers, std::size_t count,
                                     std::shared_ptr<const SharedPiece> piece) {
  std::vector<std::uint8_t> second(count, 0);
  if (!post || helpers == 0 || count < 2) {
    for (std::size_t index = 0; index < count; ++index) (*piece)(index, false);
    return second;
  }
  auto job = std::make_shared<SharedJob>(count, std::move(piece));
  for (std::size_t i = 0; i < std::min(helpers, count - 1); ++i) {
    post([job, post] { help(job, post); });
  }
  std::vector<std::uint8_t> mine(count, 0);
  std::size_t taken = 0;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const std::size_t index = job->next.fetch_add(1, std::memory_order_relaxed);
    if (index >= count) break;
    (*job->piece)(index, false);
    mine[index] = 1;
    ++taken;
  }
  auto patience = kLeastPatience;
  if (taken > 0) {
    const auto mean = (std::chrono::steady_clock::now() - start) / taken;
    patience = std::clamp(std::chrono::duration_cast<std::chrono::microseconds>(2 * mean),
                          kLeastPatience, kMostPatience);
  }
  for (std::size_t index = 0; index < count; ++index) {
    if (mine[index] != 0) continue;
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (job->done[index].load(std::memory_order_acquire) == 0 &&
           std::chrono::steady_clock::now() < give_up) {
    }
    if (job->done[index].load(std::memory_order_acquire) != 0) continue;
    (*job->piece)(index, true);
    second[index] = 1;
  }
  return second;
}

}  // namespace tavrel::core
