// The wake-up signal of one task. Every queue, slot and alarm a task waits
// on holds the task's Waker and wakes it when something changes; the task
// then looks at all of its sources again. Wake-ups coalesce and may be
// spurious, so a woken task always re-checks what it waits for. The waiting
// side is TaskWaker (task_waker.h).
//
// Thread rules: wake() from any thread, never blocking.
#pragma once

#include <memory>

namespace tavrel::core {

class Waker {
 public:
  virtual ~Waker() = default;
  virtual void wake() = 0;
};

using WakerPtr = std::shared_ptr<Waker>;

}  // namespace tavrel::core
