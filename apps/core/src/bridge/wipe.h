#pragma once

#include <sodium.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/bytes.h"

namespace tavrel::core::bridge {

// Zeroes the whole storage of a text or a byte list (capacity included, so
// that a short text moved out of its inline buffer leaves nothing behind)
// and empties it. Values of other types are left alone. Used on decoded
// arguments and encoded results, which may hold PINs, device secrets and
// recovery codes.
inline void wipe_value(std::string& text) {
  sodium_memzero(text.data(), text.capacity());
  text.clear();
}
inline void wipe_value(Bytes& bytes) {
  if (bytes.capacity() > 0) sodium_memzero(bytes.data(), bytes.capacity());
  bytes.clear();
}
// Declared before the optional overload, which must find it for values of
// any other type.
template <class T>
void wipe_value(T&) {}
template <class T>
void wipe_value(std::optional<T>& value) {
  if (value) wipe_value(*value);
}

// Holds a decoded argument and wipes it when released; the operation takes
// the value out with take().
template <class T>
class Wiped {
 public:
  explicit Wiped(T value) : value_(std::move(value)) {}
  Wiped(Wiped&& other) noexcept : value_(std::move(other.value_)) { wipe_value(other.value_); }
  Wiped& operator=(Wiped&&) = delete;
  Wiped(const Wiped&) = delete;
  ~Wiped() { wipe_value(value_); }

  T&& take() { return std::move(value_); }

 private:
  T value_;
};

}  // namespace tavrel::core::bridge
