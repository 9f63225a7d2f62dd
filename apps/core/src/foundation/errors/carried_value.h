#pragma once

#include <variant>

namespace tavrel::core {

// The value of type T that `payload` carries, or a default T when the error
// was made without one: error texts never fail, whatever the payload.
template <class T, class Variant>
T carried_value(const Variant& payload) {
  const T* value = std::get_if<T>(&payload);
  return value ? *value : T{};
}

}  // namespace tavrel::core
