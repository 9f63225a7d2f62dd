#include "foundation/sync/streams/remote_changes_task.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "foundation/documents/change_waiting.h"
#include "foundation/sync/streams/stream_item_post.h"

namespace tavrel::core {
namespace {

// What the stream shows for `receipt`: a merged document's name, "*" for
// lost names, nothing for local edits and rebuilt documents.
std::optional<std::string_view> remote_change_item(const ChangeReceipt& receipt) {
  if (std::holds_alternative<ChangeLag>(receipt)) return kAnythingChangedItem;
  const DocumentChange& change = std::get<DocumentChange>(receipt);
  if (change.kind != ChangeKind::kMerged) return std::nullopt;
  return std::string_view(change.name);
}

}  // namespace

asio::awaitable<void> remote_changes_task(ChangeReceiver subscription,
                                          StreamSinkPtr<std::string> sink, TaskWakerPtr waker) {
  for (;;) {
    std::optional<ChangeReceipt> receipt = co_await receive_change_waiting(subscription, waker);
    if (!receipt) break;
    const std::optional<std::string_view> item = remote_change_item(*receipt);
    if (!item) continue;
    std::optional<ItemPost> post;
    try {
      post = item_post(sink, std::string(*item));
    } catch (const std::bad_alloc&) {
      // Without memory for the item the stream cannot go on.
      break;
    }
    const bool refused = co_await post_item_from_handler(std::move(*post), waker);
    if (refused) break;
    // Lets the runtime's other tasks run between items of a flood.
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  }
}

void start_remote_changes_task(asio::io_context& io_context, ChangeReceiver subscription,
                               StreamSinkPtr<std::string> sink) {
  auto strand = asio::make_strand(io_context);
  auto waker = std::make_shared<TaskWaker>(strand);
  sink->end_on(strand);
  asio::co_spawn(strand,
                 remote_changes_task(std::move(subscription), std::move(sink), std::move(waker)),
                 asio::detached);
}

}  // namespace tavrel::core
