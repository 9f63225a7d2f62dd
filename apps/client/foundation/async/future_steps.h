#pragma once

#include <QFuture>
#include <QPromise>
#include <memory>
#include <type_traits>
#include <utility>

#include "expected/expected.h"

// The interface's promise plumbing: a completion resolved later by hand, a
// ready one, a failed answer, and the steps of an operation made of several
// asynchronous calls. Each step runs when the future before it completes, on
// the thread that completes it (the application's thread for every future of
// the interface).
//
// Thread rules: the application's thread only.
namespace tavrel::client::async {

// A future resolved by `resolve`, once; copies share it. Dropped
// unresolved, its future ends cancelled.
template <class T>
class Pending {
 public:
  Pending() : promise_(std::make_shared<QPromise<T>>()) { promise_->start(); }
  QFuture<T> future() const { return promise_->future(); }
  void resolve(T value) const {
    promise_->addResult(std::move(value));
    promise_->finish();
  }

 private:
  std::shared_ptr<QPromise<T>> promise_;
};

template <class T>
QFuture<T> readyFuture(T value) {
  Pending<T> pending;
  pending.resolve(std::move(value));
  return pending.future();
}

inline QFuture<void> readyVoid() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

// The answer of type T that failed with `error`: a bridge::Result<T> for a
// call's error, an Expected<T, E> of the error's own type otherwise.
template <class T, class E>
Expected<T, std::decay_t<E>> failure(E&& error) {
  return make_unexpected(std::forward<E>(error));
}

template <class>
struct FutureValue;
template <class T>
struct FutureValue<QFuture<T>> {
  using type = T;
};

// Runs `next` with the value of `future` and gives the future that `next`
// returns. A cancelled future cancels what follows it.
template <class A, class F>
auto andThen(QFuture<A> future, F next) -> std::invoke_result_t<F, A> {
  using B = typename FutureValue<std::invoke_result_t<F, A>>::type;
  Pending<B> pending;
  future.then(QtFuture::Launch::Sync, [pending, next = std::move(next)](A value) mutable {
    next(std::move(value)).then(QtFuture::Launch::Sync, [pending](B result) {
      pending.resolve(std::move(result));
    });
  });
  return pending.future();
}

// Runs `map` with the value of `future` and gives its result.
template <class A, class F>
auto mapped(QFuture<A> future, F map) -> QFuture<std::invoke_result_t<F, A>> {
  return andThen(std::move(future), [map = std::move(map)](A value) mutable {
    return readyFuture(map(std::move(value)));
  });
}

}  // namespace tavrel::client::async
