#include "foundation/documents/change_channel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tavrel::core {

namespace detail {

struct ChangeChannelCore {
  explicit ChangeChannelCore(std::size_t cap) : capacity(std::max<std::size_t>(cap, 1)) {}

  const std::size_t capacity;
  std::mutex mutex;
  std::condition_variable arrived;
  // The kept items; items[0] has sequence number `first`.
  std::deque<DocumentChange> items;
  std::uint64_t first = 0;
  std::size_t receivers = 0;
  std::size_t senders = 0;
  bool closed = false;
  // The wakers attached by receivers, one entry per attached receiver.
  std::vector<WakerPtr> wakers;

  std::uint64_t end() const { return first + items.size(); }

  // Wakes every waiting receiver; called without the mutex held.
  void wake_all(const std::vector<WakerPtr>& attached) {
    arrived.notify_all();
    for (const WakerPtr& waker : attached) waker->wake();
  }
};

}  // namespace detail

ChangeSender ChangeSender::make_channel(std::size_t capacity) {
  return ChangeSender(std::make_shared<detail::ChangeChannelCore>(capacity));
}

ChangeSender::ChangeSender(std::shared_ptr<detail::ChangeChannelCore> core)
    : core_(std::move(core)) {
  join();
}

ChangeSender::ChangeSender(const ChangeSender& other) : core_(other.core_) { join(); }

ChangeSender& ChangeSender::operator=(const ChangeSender& other) {
  if (this != &other) {
    other.join();
    release();
    core_ = other.core_;
  }
  return *this;
}

ChangeSender::ChangeSender(ChangeSender&& other) noexcept : core_(std::move(other.core_)) {}

ChangeSender& ChangeSender::operator=(ChangeSender&& other) noexcept {
  if (this != &other) {
    release();
    core_ = std::move(other.core_);
  }
  return *this;
}

ChangeSender::~ChangeSender() { release(); }

void ChangeSender::join() const {
  if (!core_) return;
  std::lock_guard<std::mutex> guard(core_->mutex);
  ++core_->senders;
}

void ChangeSender::release() {
  if (!core_) return;
  std::vector<WakerPtr> attached;
  bool closing = false;
  {
    std::lock_guard<std::mutex> guard(core_->mutex);
    if (--core_->senders == 0) {
      core_->closed = true;
      closing = true;
      attached = core_->wakers;
    }
  }
  if (closing) core_->wake_all(attached);
  core_.reset();
}

void ChangeSender::send(DocumentChange change) const {
  std::vector<WakerPtr> attached;
  {
    std::lock_guard<std::mutex> guard(core_->mutex);
    if (core_->receivers == 0) return;
    core_->items.push_back(std::move(change));
    if (core_->items.size() > core_->capacity) {
      core_->items.pop_front();
      ++core_->first;
    }
    attached = core_->wakers;
  }
  core_->wake_all(attached);
}

ChangeReceiver ChangeSender::subscribe() const {
  std::lock_guard<std::mutex> guard(core_->mutex);
  ++core_->receivers;
  return ChangeReceiver(core_, core_->end());
}

std::size_t ChangeSender::receiver_count() const {
  std::lock_guard<std::mutex> guard(core_->mutex);
  return core_->receivers;
}

ChangeReceiver::ChangeReceiver(std::shared_ptr<detail::ChangeChannelCore> core, std::uint64_t next)
    : core_(std::move(core)), next_(next) {}

ChangeReceiver::ChangeReceiver(ChangeReceiver&& other) noexcept
    : core_(std::move(other.core_)), waker_(std::move(other.waker_)), next_(other.next_) {}

ChangeReceiver& ChangeReceiver::operator=(ChangeReceiver&& other) noexcept {
  if (this != &other) {
    ChangeReceiver dropped(std::move(*this));
    core_ = std::move(other.core_);
    waker_ = std::move(other.waker_);
    next_ = other.next_;
  }
  return *this;
}

ChangeReceiver::~ChangeReceiver() {
  if (!core_) return;
  std::lock_guard<std::mutex> guard(core_->mutex);
  detach();
  --core_->receivers;
}

// REQUIRES: core_->mutex held. Removes this receiver's waker entry.
void ChangeReceiver::detach() {
  if (!waker_) return;
  auto& wakers = core_->wakers;
  const auto entry = std::find(wakers.begin(), wakers.end(), waker_);
  if (entry != wakers.end()) wakers.erase(entry);
  waker_.reset();
}

void ChangeReceiver::attach(WakerPtr waker) {
  if (!core_) return;
  std::lock_guard<std::mutex> guard(core_->mutex);
  detach();
  waker_ = std::move(waker);
  if (waker_) core_->wakers.push_back(waker_);
}

bool ChangeReceiver::closed() const {
  if (!core_) return true;
  std::lock_guard<std::mutex> guard(core_->mutex);
  return core_->closed && next_ >= core_->end();
}

// REQUIRES: core_->mutex held.
std::optional<ChangeReceipt> ChangeReceiver::take_locked() {
  if (next_ < core_->first) {
    const std::uint64_t missed = core_->first - next_;
    next_ = core_->first;
    return ChangeReceipt(ChangeLag{missed});
  }
  if (next_ >= core_->end()) return std::nullopt;
  ChangeReceipt receipt(core_->items[static_cast<std::size_t>(next_ - core_->first)]);
  ++next_;
  return receipt;
}

std::optional<ChangeReceipt> ChangeReceiver::try_receive() {
  if (!core_) return std::nullopt;
  std::lock_guard<std::mutex> guard(core_->mutex);
  return take_locked();
}

std::optional<ChangeReceipt> ChangeReceiver::receive_for(std::chrono::milliseconds timeout) {
  if (!core_) return std::nullopt;
  std::unique_lock<std::mutex> guard(core_->mutex);
  core_->arrived.wait_for(guard, timeout, [&] { return next_ != core_->end() || core_->closed; });
  return take_locked();
}

}  // namespace tavrel::core
