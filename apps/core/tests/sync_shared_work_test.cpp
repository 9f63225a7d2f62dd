// Work shared between a caller and helpers on a real runtime: every piece
// has one result, a helper that never runs, runs late or stops mid-piece
// changes nothing, jobs on both runtime threads at once never wait for
// each other, and a helper lets other work on its thread run between its
// pieces.
#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/sync/channel/shared_work.h"

namespace tavrel::core {
namespace {

// A runtime of `threads` threads, like the sync runtime.
struct Runtime {
  explicit Runtime(std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) pool.emplace_back([this] { io.run(); });
  }
  ~Runtime() {
    guard.reset();
    for (auto& thread : pool) thread.join();
  }
  HelperPost post() {
    return [this](std::function<void()> job) { asio::post(io, std::move(job)); };
  }
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  std::vector<std::thread> pool;
};

// What a job's pieces wrote: how often each piece ran into its first and
// into its second output. Owned by the pieces, like a real job's data.
struct Outputs {
  explicit Outputs(std::size_t count) : first(count), second(count) {}
  std::vector<std::atomic<int>> first;
  std::vector<std::atomic<int>> second;
};

std::shared_ptr<const SharedPiece> counting(const std::shared_ptr<Outputs>& outputs) {
  return std::make_shared<const SharedPiece>([outputs](std::size_t i, bool second) {
    (second ? outputs->second : outputs->first)[i].fetch_add(1);
  });
}

TEST(SharedWorkTest, EveryPieceHasOneResultWhateverTheHelpersDo) {
  Runtime runtime(1);
  std::vector<std::function<void()>> kept;
  struct Case {
    const char* name;
    HelperPost post;
    std::size_t helpers;
  };
  const Case cases[] = {
      {"a helper on the runtime", runtime.post(), 1},
      {"no post", HelperPost(), 1},
      {"no helpers", runtime.post(), 0},
      {"a helper that never runs", [](std::function<void()>) {}, 1},
      {"a helper run only after the job",
       [&kept](std::function<void()> job) { kept.push_back(std::move(job)); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{300}}) {
      auto outputs = std::make_shared<Outputs>(count);
      const auto second = run_shared(c.post, c.helpers, count, counting(outputs));
      ASSERT_EQ(second.size(), count);
      for (std::size_t i = 0; i < count; ++i) {
        // A piece run again by the caller may still be running for its helper.
        if (second[i] != 0) {
          EXPECT_EQ(outputs->second[i].load(), 1) << i;
        } else {
          EXPECT_EQ(outputs->first[i].load(), 1) << i;
          EXPECT_EQ(outputs->second[i].load(), 0) << i;
        }
      }
    }
  }
  // The late helpers find nothing left to run.
  ASSERT_FALSE(kept.empty());
  for (auto& job : kept) job();
}

TEST(SharedWorkTest, TheCallerRunsAgainAPieceAStoppedHelperHolds) {
  // The helper stops inside its first piece until the job has returned:
  // the caller must neither wait for it nor lose that piece.
  Runtime runtime(1);
  auto resume = std::make_shared<std::promise<void>>();
  std::shared_future<void> resumed = resume->get_future().share();
  const auto caller = std::this_thread::get_id();
  auto outputs = std::make_shared<Outputs>(8);
  auto piece =
      std::make_shared<const SharedPiece>([outputs, resumed, caller](std::size_t i, bool second) {
        if (std::this_thread::get_id() != caller) {
          resumed.wait_for(std::chrono::seconds(30));
        }
        (second ? outputs->second : outputs->first)[i].fetch_add(1);
      });
  const auto started = std::chrono::steady_clock::now();
  const auto second = run_shared(runtime.post(), 1, 8, piece);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  resume->set_value();
  std::size_t again = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (second[i] != 0) {
      ++again;
      EXPECT_EQ(outputs->second[i].load(), 1);
    } else {
      EXPECT_EQ(outputs->first[i].load(), 1);
    }
  }
  // The helper got to the runtime before the caller took every piece, or
  // it did not: at most the one piece it held is run again.
  EXPECT_LE(again, 1u);
}

TEST(SharedWorkTest, OtherWorkRunsBetweenAHelpersPieces) {
  // A task posted on the helper's thread while the helper runs a piece (a
  // connection's reading, say) runs before the job's last piece starts,
  // not only once the helper has run out of pieces.
  Runtime runtime(1);
  constexpr std::size_t kPieces = 6;
  const auto caller = std::this_thread::get_id();
  auto helper_started = std::make_shared<std::promise<void>>();
  std::shared_future<void> started = helper_started->get_future().share();
  auto other_ran = std::make_shared<std::atomic<bool>>(false);
  auto ran_before_last = std::make_shared<std::atomic<int>>(-1);
  auto first_on_helper = std::make_shared<std::atomic<bool>>(true);
  auto piece =
      std::make_shared<const SharedPiece>([&runtime, caller, helper_started, started, other_ran,
                                           ran_before_last, first_on_helper](std::size_t i, bool) {
        if (i == kPieces - 1) ran_before_last->store(other_ran->load() ? 1 : 0);
        if (std::this_thread::get_id() == caller) {
          // The caller lets the helper begin before it takes its share.
          started.wait_for(std::chrono::seconds(30));
        } else if (first_on_helper->exchange(false)) {
          asio::post(runtime.io, [other_ran] { other_ran->store(true); });
          helper_started->set_value();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      });
  run_shared(runtime.post(), 1, kPieces, piece);
  EXPECT_EQ(ran_before_last->load(), 1);
}

TEST(SharedWorkTest, JobsOnBothRuntimeThreadsAtOnceFinish) {
  // Each job is started on the runtime and shares its pieces with the same
  // runtime, whose other thread may be running the other job: neither may
  // wait for a helper stuck behind the other.
  Runtime runtime(2);
  std::atomic<int> lost{0};
  for (int round = 0; round < 200; ++round) {
    std::promise<void> first_done, second_done;
    auto job = [&runtime, &lost](std::promise<void>* done) {
      return [&runtime, &lost, done] {
        auto outputs = std::make_shared<Outputs>(64);
        const auto second = run_shared(runtime.post(), 1, 64, counting(outputs));
        for (std::size_t i = 0; i < 64; ++i) {
          if (second[i] == 0 && outputs->first[i].load() != 1) lost.fetch_add(1);
        }
        done->set_value();
      };
    };
    asio::post(runtime.io, job(&first_done));
    asio::post(runtime.io, job(&second_done));
    ASSERT_EQ(first_done.get_future().wait_for(std::chrono::seconds(30)),
              std::future_status::ready);
    ASSERT_EQ(second_done.get_future().wait_for(std::chrono::seconds(30)),
              std::future_status::ready);
  }
  EXPECT_EQ(lost.load(), 0);
}

}  // namespace
}  // namespace tavrel::core
