#pragma once

#include <avahi-common/watch.h>

// avahi's main-loop abstraction served by Qt's event loop: file watches
// become socket notifiers and timeouts single-shot timers, so avahi-client
// runs on the thread of the Qt loop without a thread of its own.
//
// Thread rules: create, use and destroy on the thread whose event loop runs
// the callbacks. Every client made over it must be freed before it.
namespace tavrel::runner::services {

class AvahiPoll {
 public:
  AvahiPoll();
  AvahiPoll(const AvahiPoll&) = delete;
  AvahiPoll& operator=(const AvahiPoll&) = delete;

  // The table to hand to avahi_client_new; valid while this object lives.
  const ::AvahiPoll* table() const { return &table_; }

 private:
  ::AvahiPoll table_;
};

}  // namespace tavrel::runner::services
