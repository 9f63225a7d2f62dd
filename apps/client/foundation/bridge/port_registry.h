#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "client/foundation/bridge/annotated_mutex.h"
#include "client/foundation/bridge/reply_message.h"

// The ports to which the core posts replies and stream items, each mapped
// to a receiver on the user interface's thread. A reply port is closed by
// its first message; a stream port stays open until closed. The post
// function (`post`, registered with the core) may run on any thread: it
// refuses a closed or unknown port and, after `shutDown`, every port; an
// accepted message rides a posted event to the user interface's thread,
// and its array is released when the event is gone, whether a receiver
// read it or the port was closed meanwhile.
//
// Thread rules: `post` from any thread; everything else on the thread of
// the QCoreApplication, which must exist.
namespace tavrel::client::bridge {

class PortRegistry : public QObject {
  Q_OBJECT

 public:
  using Receiver = std::function<void(ReplyMessage message)>;

  // The process's registry, created on first use on the application's
  // thread and owned by the application.
  static PortRegistry& instance();

  int64_t openReplyPort(Receiver receiver);
  int64_t openStreamPort(Receiver receiver);
  // Nothing for a port that is already closed.
  void close(int64_t port);
  // Refuses every post from now on.
  void shutDown();

  // The post function the core calls: true when the message was queued (its
  // array is then ours to release), false when refused.
  static bool post(int64_t port, OrvaneExternalArray* message);

  // For tests: how many ports are open, and how many posts were accepted.
  std::size_t openPorts();
  uint64_t acceptedPosts() const { return accepted_.load(); }

 protected:
  void customEvent(QEvent* event) override;

 private:
  explicit PortRegistry(QObject* parent);
  ~PortRegistry() override;
  int64_t open(Receiver receiver, bool oneShot);
  bool accept(int64_t port, const OrvaneExternalArray& message);

  struct Entry {
    Receiver receiver;
    bool oneShot;
  };

  AnnotatedMutex mutex_;
  // The ports that still take messages, each with whether it takes only
  // one, read by the posting threads.
  std::unordered_map<int64_t, bool> accepting_ TAVREL_CLIENT_GUARDED_BY(mutex_);
  bool shutDown_ TAVREL_CLIENT_GUARDED_BY(mutex_) = false;
  int64_t nextPort_ TAVREL_CLIENT_GUARDED_BY(mutex_) = 1;
  std::atomic<uint64_t> accepted_{0};
  // The receivers, touched on the application's thread only.
  std::unordered_map<int64_t, Entry> receivers_;
};

}  // namespace tavrel::client::bridge
