#include "foundation/documents/change_waiting.h"

#include <utility>

namespace tavrel::core {

asio::awaitable<std::optional<ChangeReceipt>> receive_change_waiting(ChangeReceiver& receiver,
                                                                     TaskWakerPtr waker) {
  receiver.attach(waker);
  for (;;) {
    if (auto receipt = receiver.try_receive()) co_return receipt;
    if (receiver.closed()) co_return std::nullopt;
    co_await waker->wait();
  }
}

}  // namespace tavrel::core
