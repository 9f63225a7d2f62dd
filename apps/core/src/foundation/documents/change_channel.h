// The change channel of a session: a broadcast channel of DocumentChange
// shared by all documents of a registry. It keeps the latest `capacity`
// items; every receiver reads every item sent after it subscribed, in
// order. A receiver that falls further behind loses the oldest items and
// is told once, by a ChangeLag, how many it lost. Sending never waits and
// never fails; with no receiver the item is dropped.
//
// The channel closes when the last sender copy is gone (the registry and
// every document handle released, that is the session ended): a receiver
// then reads what is left and afterwards finds the channel closed. A task
// of the sync runtime waits through a Waker attached to its receiver
// (change_waiting.h), so it never blocks a runtime thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "foundation/documents/document_change.h"
#include "foundation/sync/channel/waker.h"

namespace tavrel::core {

// How many items a receiver lost by falling behind.
struct ChangeLag {
  std::uint64_t missed = 0;
  friend bool operator==(const ChangeLag&, const ChangeLag&) = default;
};

// What a receiver reads: the next item, or the notice that it lagged.
using ChangeReceipt = std::variant<DocumentChange, ChangeLag>;

namespace detail {
struct ChangeChannelCore;
}

class ChangeReceiver;

// The sending side. Copies share the channel; the last one to go closes it.
// Thread rules: any thread; send() takes the channel's short lock only.
class ChangeSender {
 public:
  ChangeSender(const ChangeSender& other);
  ChangeSender& operator=(const ChangeSender& other);
  ChangeSender(ChangeSender&& other) noexcept;
  ChangeSender& operator=(ChangeSender&& other) noexcept;
  ~ChangeSender();

  // A new channel keeping the latest `capacity` items (at least 1), with no
  // receiver.
  static ChangeSender make_channel(std::size_t capacity);

  // Appends `change` for every current receiver; dropped when there is none.
  void send(DocumentChange change) const;
  // A receiver that reads the items sent from now on.
  ChangeReceiver subscribe() const;
  std::size_t receiver_count() const;

 private:
  explicit ChangeSender(std::shared_ptr<detail::ChangeChannelCore> core);
  void join() const;
  void release();
  std::shared_ptr<detail::ChangeChannelCore> core_;
};

// One receiving side. Move-only.
// Thread rules: one thread at a time per receiver; receivers are independent.
class ChangeReceiver {
 public:
  ChangeReceiver(ChangeReceiver&& other) noexcept;
  ChangeReceiver& operator=(ChangeReceiver&& other) noexcept;
  ChangeReceiver(const ChangeReceiver&) = delete;
  ChangeReceiver& operator=(const ChangeReceiver&) = delete;
  ~ChangeReceiver();

  // The next receipt, or none when nothing is waiting.
  std::optional<ChangeReceipt> try_receive();
  // The next receipt, waiting up to `timeout`; none when none came in time
  // or the channel is closed.
  std::optional<ChangeReceipt> receive_for(std::chrono::milliseconds timeout);
  // True once every sender is gone and nothing is left to read.
  bool closed() const;
  // `waker` is woken from now on whenever an item arrives or the channel
  // closes (replacing an earlier one; null detaches).
  void attach(WakerPtr waker);

 private:
  friend class ChangeSender;
  ChangeReceiver(std::shared_ptr<detail::ChangeChannelCore> core, std::uint64_t next);
  std::optional<ChangeReceipt> take_locked();
  void detach();

  std::shared_ptr<detail::ChangeChannelCore> core_;
  WakerPtr waker_;
  // Sequence number of the next item this receiver reads.
  std::uint64_t next_ = 0;
};

}  // namespace tavrel::core
