#pragma once

#include <QFuture>
#include <QPromise>
#include <QTest>
#include <memory>
#include <vector>

#include "client/foundation/bridge/call_error.h"

// Calls to a fake repository that the test answers when it chooses, in any
// order: each call takes a promise of its own and records its argument.
namespace tavrel::client::testing {

template <class T, class Arg = int>
class HeldCalls {
 public:
  QFuture<T> take(Arg argument = Arg()) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    promises_.push_back(promise);
    arguments_.push_back(std::move(argument));
    return promise->future();
  }
  std::size_t count() const { return promises_.size(); }
  const Arg& argument(std::size_t i) const { return arguments_.at(i); }
  void answer(std::size_t i, T value) {
    promises_.at(i)->addResult(std::move(value));
    promises_.at(i)->finish();
    // Lets the continuations on the application's thread run.
    QTest::qWait(5);
  }
  void answerLast(T value) { answer(count() - 1, std::move(value)); }

 private:
  std::vector<std::shared_ptr<QPromise<T>>> promises_;
  std::vector<Arg> arguments_;
};

inline bridge::CoreError coreError(bridge::CoreErrorCode code) {
  return bridge::CoreError(code, std::nullopt, std::nullopt, std::nullopt);
}

template <class T>
bridge::Result<T> failed(bridge::CoreErrorCode code) {
  return tavrel::make_unexpected(bridge::CallError(coreError(code)));
}

// A text written with its typographic spaces.
inline QString T(const char16_t* text) { return QString::fromUtf16(text); }

inline void settle() { QTest::qWait(5); }

}  // namespace tavrel::client::testing
