#include "foundation/sync/channel/task_waker.h"

#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

namespace tavrel::core {

asio::awaitable<void> TaskWaker::wait() {
  // (A signature of error_code alone is ambiguous in this Asio
  // version, hence the flag.) The channel is never closed or cancelled, so its only error is none;
  // redirecting it keeps the coroutine free of exceptions.
  asio::error_code ignored;
  co_await signal_.async_receive(asio::redirect_error(asio::use_awaitable, ignored));
}

}  // namespace tavrel::core
