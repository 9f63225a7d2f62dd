// A value or an error, returned by every operation that can fail.
//
// The standard library of C++20 has no std::expected; this is the small
// subset of its interface that the code base uses, so that call sites read
// the same and could move to the standard type later. Neither type throws:
// reading the value of an error (or the error of a value) is a programming
// fault and aborts.
//
// Thread rules: plain value types; no shared state.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrel {

// Wraps an error so that it converts into any Expected<T, E>.
template <class E>
class Unexpected {
 public:
  explicit Unexpected(E error) : error_(std::move(error)) {}
  E& error() & { return error_; }
  E&& error() && { return std::move(error_); }
  const E& error() const& { return error_; }

 private:
  E error_;
};

template <class E>
Unexpected(E) -> Unexpected<E>;

template <class E>
Unexpected<std::decay_t<E>> make_unexpected(E&& error) {
  return Unexpected<std::decay_t<E>>(std::forward<E>(error));
}

namespace detail {
[[noreturn]] inline void bad_expected_access(const char* what) {
  std::fprintf(stderr, "Expected: %s\n", what);
  std::abort();
}
}  // namespace detail

// Holds either a T (success) or an E (failure).
template <class T, class E>
class [[nodiscard]] Expected {
 public:
  using value_type = T;
  using error_type = E;

  Expected()
    requires std::is_default_constructible_v<T>
      : storage_(std::in_place_index<0>) {}
  Expected(const T& value) : storage_(std::in_place_index<0>, value) {}
  Expected(T&& value) : storage_(std::in_place_index<0>, std::move(value)) {}
  template <class U>
    requires(std::is_constructible_v<T, U &&> &&
             !std::is_same_v<std::decay_t<U>, Expected> &&
             !std::is_same_v<std::decay_t<U>, T>)
  Expected(U&& value) : storage_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  Expected(const Unexpected<G>& e) : storage_(std::in_place_index<1>, e.error()) {}
  template <class G>
  Expected(Unexpected<G>&& e)
      : storage_(std::in_place_index<1>, std::move(e).error()) {}

  bool has_value() const { return storage_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & {
    check_value();
    return *std::get_if<0>(&storage_);
  }
  const T& value() const& {
    check_value();
    return *std::get_if<0>(&storage_);
  }
  T&& value() && {
    check_value();
    return std::move(*std::get_if<0>(&storage_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & {
    check_error();
    return *std::get_if<1>(&storage_);
  }
  const E& error() const& {
    check_error();
    return *std::get_if<1>(&storage_);
  }
  E&& error() && {
    check_error();
    return std::move(*std::get_if<1>(&storage_));
  }

  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? *std::get_if<0>(&storage_)
                       : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  void check_value() const {
    if (!has_value()) detail::bad_expected_access("value() of an error");
  }
  void check_error() const {
    if (has_value()) detail::bad_expected_access("error() of a value");
  }

  std::variant<T, E> storage_;
};

// Success without a value, or an E.
template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Expected() = default;
  template <class G>
  Expected(const Unexpected<G>& e) : error_(e.error()), failed_(true) {}
  template <class G>
  Expected(Unexpected<G>&& e) : error_(std::move(e).error()), failed_(true) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  void value() const {
    if (failed_) detail::bad_expected_access("value() of an error");
  }

  E& error() & {
    check_error();
    return error_;
  }
  const E& error() const& {
    check_error();
    return error_;
  }
  E&& error() && {
    check_error();
    return std::move(error_);
  }

 private:
  void check_error() const {
    if (!failed_) detail::bad_expected_access("error() of a value");
  }

  E error_{};
  bool failed_ = false;
};

}  // namespace tavrel

// Propagates the error of an Expected expression out of the enclosing
// function, whose return type must accept tavrel::Unexpected<E>.
#define TAVREL_TRY(expr)                                            \
  do {                                                              \
    auto&& tavrel_try_result_ = (expr);                             \
    if (!tavrel_try_result_)                                        \
      return ::tavrel::make_unexpected(                             \
          std::move(tavrel_try_result_).error());                   \
  } while (false)
