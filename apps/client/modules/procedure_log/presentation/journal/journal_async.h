#pragma once

#include <QFuture>
#include <QPromise>
#include <memory>

#include "client/foundation/bridge/call_error.h"

// The small pieces the journal's controllers build their asynchronous
// steps with: a completion resolved later by hand, and a ready one.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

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

template <class T>
bridge::Result<T> failure(const bridge::CallError& error) {
  return tavrel::make_unexpected(error);
}

}  // namespace tavrel::client::journal
