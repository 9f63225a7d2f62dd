#pragma once

#include <QFuture>
#include <QPromise>
#include <memory>
#include <type_traits>
#include <utility>

// Steps of an operation made of several asynchronous calls: each step
// runs when the future before it completes, on the thread that completes
// it (the application's thread for every future of the interface).
//
// Thread rules: the application's thread only.
namespace tavrel::client::security {

template <class T>
QFuture<T> readyFuture(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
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
  auto promise = std::make_shared<QPromise<B>>();
  promise->start();
  future.then(QtFuture::Launch::Sync, [promise, next = std::move(next)](A value) mutable {
    next(std::move(value)).then(QtFuture::Launch::Sync, [promise](B result) {
      promise->addResult(std::move(result));
      promise->finish();
    });
  });
  return promise->future();
}

// Runs `map` with the value of `future` and gives its result.
template <class A, class F>
auto mapped(QFuture<A> future, F map) -> QFuture<std::invoke_result_t<F, A>> {
  return andThen(std::move(future), [map = std::move(map)](A value) mutable {
    return readyFuture(map(std::move(value)));
  });
}

}  // namespace tavrel::client::security
