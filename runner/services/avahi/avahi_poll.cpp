/*
 * Implements the watch and timeout functions that avahi calls through its poll table, backing each
 * handle with Qt objects. avahi creates a watch or timeout, keeps the returned pointer as its
 * handle, and later updates or frees it through the same table. In between, the Qt event loop
 * drives control the other way: a notifier or timer signal runs the stored callback with its
 * stored userdata.
 */
#include "runner/services/avahi/avahi_poll.h"

#include <sys/time.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>

// avahi names these two types and leaves their content to the poll.
struct AvahiWatch {
  int fd;
  // What avahi asked for, which decides the notifiers that are on; `happened` is the event last
  // handed to the callback.
  AvahiWatchEvent wanted;
  AvahiWatchEvent happened;
  AvahiWatchCallback callback;
  void* userdata;
  QSocketNotifier* reader;
  QSocketNotifier* writer;
};

struct AvahiTimeout {
  AvahiTimeoutCallback callback;
  void* userdata;
  QTimer* timer;
};

namespace tavrel::runner::services {
namespace {

// The callbacks may free the watch they are called for: nothing is touched
// after them.
void fire(AvahiWatch* watch, AvahiWatchEvent event) {
  // Stored before the call, so that watch_get_events answers with this event from inside the
  // callback.
  watch->happened = event;
  watch->callback(watch, watch->fd, event, watch->userdata);
}

void enable(AvahiWatch* watch) {
  // Hang-ups and errors have no notifier of their own here: they share the reader, whose
  // activation is reported as AVAHI_WATCH_IN.
  watch->reader->setEnabled(
      (watch->wanted & (AVAHI_WATCH_IN | AVAHI_WATCH_HUP | AVAHI_WATCH_ERR)) != 0);
  watch->writer->setEnabled((watch->wanted & AVAHI_WATCH_OUT) != 0);
}

AvahiWatch* watch_new(const ::AvahiPoll*, int fd, AvahiWatchEvent event,
                      AvahiWatchCallback callback, void* userdata) {
  auto* watch = new AvahiWatch{fd,
                               event,
                               static_cast<AvahiWatchEvent>(0),
                               callback,
                               userdata,
                               new QSocketNotifier(fd, QSocketNotifier::Read),
                               new QSocketNotifier(fd, QSocketNotifier::Write)};
  QObject::connect(watch->reader, &QSocketNotifier::activated, watch->reader,
                   [watch] { fire(watch, AVAHI_WATCH_IN); });
  QObject::connect(watch->writer, &QSocketNotifier::activated, watch->writer,
                   [watch] { fire(watch, AVAHI_WATCH_OUT); });
  // A new notifier starts enabled; without this the writer would fire on a writable socket even
  // when only input is wanted.
  enable(watch);
  return watch;
}

void watch_update(AvahiWatch* watch, AvahiWatchEvent event) {
  watch->wanted = event;
  enable(watch);
}

AvahiWatchEvent watch_get_events(AvahiWatch* watch) { return watch->happened; }

void watch_free(AvahiWatch* watch) {
  // The notifiers may be delivering the signal that led here.
  watch->reader->setEnabled(false);
  watch->writer->setEnabled(false);
  // Deferred, since deleting a notifier inside its own signal would break Qt's delivery; the watch
  // itself can go at once.
  watch->reader->deleteLater();
  watch->writer->deleteLater();
  delete watch;
}

// avahi gives absolute wall-clock times; a null time disables the timeout.
void arm(AvahiTimeout* timeout, const struct timeval* when) {
  timeout->timer->stop();
  if (when == nullptr) return;
  struct timeval now {};
  gettimeofday(&now, nullptr);
  // At 10.75 s, a deadline of 12.25 s gives 2 * 1000 + (-500000) / 1000 = 1500 ms. A deadline
  // already past goes negative and is raised to 0, so it fires on a coming pass of the loop.
  const long long delay_ms = (static_cast<long long>(when->tv_sec) - now.tv_sec) * 1000 +
                             (static_cast<long long>(when->tv_usec) - now.tv_usec) / 1000;
  timeout->timer->start(
      static_cast<int>(std::clamp<long long>(delay_ms, 0, std::numeric_limits<int>::max())));
}

AvahiTimeout* timeout_new(const ::AvahiPoll*, const struct timeval* when,
                          AvahiTimeoutCallback callback, void* userdata) {
  auto* timeout = new AvahiTimeout{callback, userdata, new QTimer()};
  timeout->timer->setSingleShot(true);
  QObject::connect(timeout->timer, &QTimer::timeout, timeout->timer,
                   [timeout] { timeout->callback(timeout, timeout->userdata); });
  arm(timeout, when);
  return timeout;
}

void timeout_update(AvahiTimeout* timeout, const struct timeval* when) { arm(timeout, when); }

// May run inside the timeout's own callback, hence the deferred deletion of the timer.
void timeout_free(AvahiTimeout* timeout) {
  timeout->timer->stop();
  timeout->timer->deleteLater();
  delete timeout;
}

}  // namespace

// The entries are positional and must follow avahi's field order. The leading userdata is null
// because the functions ignore the poll they are given.
AvahiPoll::AvahiPoll()
    : table_{nullptr,    watch_new,   watch_update,   watch_get_events,
             watch_free, timeout_new, timeout_update, timeout_free} {}

}  // namespace tavrel::runner::services
