#include "foundation/sync/streams/stream_item_post.h"

#include <asio/any_io_executor.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <atomic>
#include <memory>
#include <utility>

namespace tavrel::core {
// Named, not anonymous: a coroutine frame holds the answer.
namespace stream_item_detail {

enum class PostAnswer : int { kPending, kTaken, kRefused };

// The answer a posting handler owes its task. When the host ends the thread
// during the post, the handler is destroyed by the unwind with the answer
// still pending: it is given as "refused" then (the item was lost), so the
// task ends on a live thread. Nothing here resumes the task inline; it is
// woken and runs again from its own strand.
class OwedAnswer {
 public:
  OwedAnswer(std::shared_ptr<std::atomic<PostAnswer>> answer, TaskWakerPtr waker)
      : answer_(std::move(answer)), waker_(std::move(waker)) {}
  OwedAnswer(OwedAnswer&&) noexcept = default;
  OwedAnswer(const OwedAnswer&) = delete;
  OwedAnswer& operator=(const OwedAnswer&) = delete;
  OwedAnswer& operator=(OwedAnswer&&) = delete;
  ~OwedAnswer() {
    if (answer_ && answer_->load() == PostAnswer::kPending) give(true);
  }

  void give(bool refused) {
    answer_->store(refused ? PostAnswer::kRefused : PostAnswer::kTaken);
    waker_->wake();
  }

 private:
  std::shared_ptr<std::atomic<PostAnswer>> answer_;
  TaskWakerPtr waker_;
};

// A plain function, so that the handler's type lives in no coroutine frame.
void queue_post(const asio::any_io_executor& executor, OwedAnswer answer, ItemPost post) {
  asio::post(executor, [answer = std::move(answer), post = std::move(post)]() mutable {
    answer.give(post());
  });
}

}  // namespace stream_item_detail

using stream_item_detail::OwedAnswer;
using stream_item_detail::PostAnswer;

asio::awaitable<bool> post_item_from_handler(ItemPost post, TaskWakerPtr waker) {
  auto answer = std::make_shared<std::atomic<PostAnswer>>(PostAnswer::kPending);
  const asio::any_io_executor executor = co_await asio::this_coro::executor;
  stream_item_detail::queue_post(executor, OwedAnswer(answer, waker), std::move(post));
  while (answer->load() == PostAnswer::kPending) co_await waker->wait();
  co_return answer->load() == PostAnswer::kRefused;
}

}  // namespace tavrel::core
