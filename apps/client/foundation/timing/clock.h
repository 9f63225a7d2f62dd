#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

// The time the interface reads and the timers it starts, behind one
// interface so that tests move time without waiting. `now` is the wall
// clock (it jumps forward across a system sleep, while a timer's delay is
// counted only while the system runs, as a QTimer's is).
//
// Thread rules: the application's thread only; timers fire there.
namespace tavrel::client::timing {

using Micros = std::chrono::microseconds;
using Millis = std::chrono::milliseconds;

// A running timer; it stops when it goes.
class Timer {
 public:
  virtual ~Timer() = default;
};

class Clock : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The wall clock, since 1970 UTC.
  virtual Micros now() const = 0;
  // Calls `fire` once after `delay`, or every `delay` when `repeat`, until
  // the returned timer goes. `fire` may destroy the timer.
  virtual std::unique_ptr<Timer> start(Millis delay, bool repeat, std::function<void()> fire) = 0;
};

// The system's clock and QTimer; one for the process, never destroyed.
Clock& systemClock();

}  // namespace tavrel::client::timing
