// The change channel's closing and its waiting form for the sync runtime:
// the channel closes with its last sender copy, whichever way copies were
// made, and a waiting task is woken by items and by the close without
// holding its runtime thread.
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/documents/change_channel.h"
#include "foundation/documents/change_waiting.h"

namespace tavrel::core {
namespace {

using namespace std::chrono_literals;

DocumentChange merged(const char* name) { return DocumentChange{name, ChangeKind::kMerged}; }

TEST(ChangeChannel, ClosesWithItsLastSenderCopyAfterTheLastItemIsRead) {
  auto original = std::make_optional(ChangeSender::make_channel(4));
  ChangeReceiver receiver = original->subscribe();
  auto copied = std::make_optional(*original);
  auto moved = std::make_optional(std::move(*copied));
  auto assigned = std::make_optional(ChangeSender::make_channel(2));
  *assigned = *original;
  // The channel `assigned` was made with has lost its only sender.
  original->send(merged("system"));

  original.reset();
  copied.reset();  // moved from: holds nothing
  moved.reset();
  EXPECT_FALSE(receiver.closed());
  assigned->send(merged("procedure_log.entries"));
  assigned.reset();
  EXPECT_FALSE(receiver.closed()) << "closed before its items were read";
  ASSERT_EQ(receiver.try_receive(), std::make_optional(ChangeReceipt(merged("system"))));
  ASSERT_EQ(receiver.try_receive(),
            std::make_optional(ChangeReceipt(merged("procedure_log.entries"))));
  EXPECT_TRUE(receiver.closed());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(receiver.receive_for(10s), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "a closed channel kept its waiter";
}

TEST(ChangeChannel, WaitingTaskIsWokenByItemsAndByTheCloseAndHoldsNoThread) {
  asio::io_context context(1);
  auto idle = asio::make_work_guard(context);
  std::thread runner([&] { context.run(); });

  auto sender = std::make_optional(ChangeSender::make_channel(8));
  auto received = std::make_shared<std::vector<ChangeReceipt>>();
  std::promise<void> ended;
  std::promise<void> waiting;
  auto waker = std::make_shared<TaskWaker>(context.get_executor());
  asio::co_spawn(
      context,
      [](ChangeReceiver receiver, TaskWakerPtr task_waker,
         std::shared_ptr<std::vector<ChangeReceipt>> out, std::promise<void>& waiting_now,
         std::promise<void>& done) -> asio::awaitable<void> {
        waiting_now.set_value();
        while (auto receipt = co_await receive_change_waiting(receiver, task_waker)) {
          out->push_back(std::move(*receipt));
        }
        done.set_value();
      }(sender->subscribe(), waker, received, waiting, ended),
      asio::detached);
  waiting.get_future().wait();

  // The only runtime thread is free while the task waits.
  std::promise<void> other_work;
  asio::post(context, [&] { other_work.set_value(); });
  EXPECT_EQ(other_work.get_future().wait_for(5s), std::future_status::ready);

  sender->send(merged("system"));
  sender->send(DocumentChange{"procedure_log.catalogs", ChangeKind::kLocalEdit});
  auto finished = ended.get_future();
  EXPECT_EQ(finished.wait_for(200ms), std::future_status::timeout) << "ended while open";
  sender.reset();
  EXPECT_EQ(finished.wait_for(5s), std::future_status::ready) << "the close did not end the wait";

  idle.reset();
  runner.join();
  ASSERT_EQ(received->size(), 2u);
  EXPECT_EQ((*received)[0], ChangeReceipt(merged("system")));
  EXPECT_EQ((*received)[1],
            ChangeReceipt(DocumentChange{"procedure_log.catalogs", ChangeKind::kLocalEdit}));
}

}  // namespace
}  // namespace tavrel::core
