#pragma once

#include <cstdint>

// A request counter: each new request takes the next number, and an answer
// is applied only while its number is still the latest. Overlapping
// requests therefore resolve as "the last one started wins", whatever the
// order in which the core answers them.
//
// Thread rules: the thread of the controller that owns it.
namespace tavrel::client::controllers {

class Generation {
 public:
  using Ticket = std::uint64_t;

  // Makes every earlier ticket stale and returns the new one.
  Ticket advance() { return ++value_; }
  // True while no request was started after the one holding `ticket`.
  bool current(Ticket ticket) const { return ticket == value_; }
  Ticket value() const { return value_; }

 private:
  Ticket value_ = 0;
};

}  // namespace tavrel::client::controllers
