#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace ccam {

// A once-only slot: empty until its first user builds the value, then never
// emptied or rebuilt. Concurrent first users wait for the one build; later
// users read it without a lock. T may be an incomplete type where the slot is
// declared (the handle's deleter is fixed when the value is built).
//
// Thread rules: get_or_build may be called from any number of threads.
template <class T>
class OnceSlot {
 public:
  OnceSlot() = default;
  OnceSlot(const OnceSlot&) = delete;
  OnceSlot& operator=(const OnceSlot&) = delete;

  // The value, built by `build` on the first call. `build` returns a
  // std::shared_ptr<const T> (never null). The reference lives as long as the
  // slot.
  template <class Build>
  const T& get_or_build(Build&& build) const {
    std::call_once(flag_, [&] { value_ = std::forward<Build>(build)(); });
    return *value_;
  }

  // Whether the value has been built (for tests and diagnostics).
  bool built() const { return static_cast<bool>(value_); }

 private:
  mutable std::once_flag flag_;
  mutable std::shared_ptr<const T> value_;
};

}  // namespace ccam
