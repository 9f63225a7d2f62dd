#include "client/foundation/bridge/port_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <optional>

namespace tavrel::client::bridge {
namespace {

const QEvent::Type kPortEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class PortEvent : public QEvent {
 public:
  PortEvent(int64_t port, const OrvaneExternalArray& array)
      : QEvent(kPortEvent), port(port), message(array) {}
  const int64_t port;
  std::optional<ReplyMessage> message;
};

// Set once on the application's thread; read by the posting threads.
std::atomic<PortRegistry*> the_registry{nullptr};

}  // namespace

PortRegistry& PortRegistry::instance() {
  PortRegistry* registry = the_registry.load();
  if (registry == nullptr) {
    registry = new PortRegistry(QCoreApplication::instance());
    the_registry.store(registry);
  }
  return *registry;
}

PortRegistry::PortRegistry(QObject* parent) : QObject(parent) {}

// Goes with the application: posts from then on find no registry and are
// refused; events still queued for it are deleted with it, releasing their
// arrays.
PortRegistry::~PortRegistry() {
  {
    MutexLock lock(mutex_);
    shutDown_ = true;
    accepting_.clear();
  }
  the_registry.store(nullptr);
}

int64_t PortRegistry::openReplyPort(Receiver receiver) { return open(std::move(receiver), true); }

int64_t PortRegistry::openStreamPort(Receiver receiver) { return open(std::move(receiver), false); }

int64_t PortRegistry::open(Receiver receiver, bool oneShot) {
  int64_t port = 0;
  {
    MutexLock lock(mutex_);
    port = nextPort_++;
    accepting_.emplace(port, oneShot);
  }
  receivers_.emplace(port, Entry{std::move(receiver), oneShot});
  return port;
}

void PortRegistry::close(int64_t port) {
  {
    MutexLock lock(mutex_);
    accepting_.erase(port);
  }
  receivers_.erase(port);
}

void PortRegistry::shutDown() {
  MutexLock lock(mutex_);
  shutDown_ = true;
  accepting_.clear();
}

std::size_t PortRegistry::openPorts() { return receivers_.size(); }

bool PortRegistry::post(int64_t port, OrvaneExternalArray* message) {
  PortRegistry* registry = the_registry.load();
  if (registry == nullptr || message == nullptr) return false;
  return registry->accept(port, *message);
}

bool PortRegistry::accept(int64_t port, const OrvaneExternalArray& message) {
  MutexLock lock(mutex_);
  const auto it = accepting_.find(port);
  if (shutDown_ || it == accepting_.end()) return false;
  // A reply port takes one message; its receiver is dropped when it runs.
  if (it->second) accepting_.erase(it);
  // Counted before it is handed on: the receiver may run on the event loop
  // before this thread goes on, and whoever it wakes reads the count.
  accepted_.fetch_add(1, std::memory_order_relaxed);
  QCoreApplication::postEvent(this, new PortEvent(port, message));
  return true;
}

void PortRegistry::customEvent(QEvent* event) {
  if (event->type() != kPortEvent) return;
  auto* portEvent = static_cast<PortEvent*>(event);
  const auto it = receivers_.find(portEvent->port);
  // A port closed while its message was on the way: the event's deletion
  // releases the array.
  if (it == receivers_.end()) return;
  Receiver receiver = it->second.oneShot ? std::move(it->second.receiver) : it->second.receiver;
  if (it->second.oneShot) receivers_.erase(it);
  receiver(std::move(*portEvent->message));
  portEvent->message.reset();
}

}  // namespace tavrel::client::bridge
