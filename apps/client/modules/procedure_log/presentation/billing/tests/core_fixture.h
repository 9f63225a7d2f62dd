#pragma once

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"

// The real core in a temporary data folder with a vault, once per test
// process, and a gate that holds the answers of chosen calls until the
// test lets them through, so that overlapping requests can be ordered.
namespace tavrel::client::testing {

template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

inline void await(QFuture<void> future) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
}

// Lets queued events through.
inline void settle() { QTest::qWait(20); }

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const auto ready = await(bridge::CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << bridge::describe(ready.error()).toStdString();
    const auto initialised = await(bridge::initCore(
        bridge::CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << bridge::describe(initialised.error()).toStdString();
    const auto created = await(bridge::createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
  }

  QTemporaryDir data_;
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
};

// Holds answers while closed: each call made then completes only when
// `release` lets it through (oldest first, or a chosen one), with the
// real core's answer.
class AnswerGate {
 public:
  bool closed = false;
  int calls = 0;

  template <class T>
  QFuture<T> pass(QFuture<T> real) {
    ++calls;
    if (!closed) return real;
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    answered_.push_back([real] { return real.isFinished(); });
    held_.push_back([promise, real]() mutable {
      real.then(QtFuture::Launch::Sync, [promise](T value) {
        promise->addResult(std::move(value));
        promise->finish();
      });
    });
    return promise->future();
  }

  std::size_t held() const { return held_.size(); }
  // Waits until the core has answered every held call (the answers stay
  // held), so that what they read is fixed before the test goes on.
  void awaitAnswered() {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (const auto& done : answered_) {
            if (!done()) return false;
          }
          return true;
        },
        30000));
  }
  // Lets the held call at `index` (in call order) through.
  void release(std::size_t index) {
    ASSERT_LT(index, held_.size());
    auto go = std::move(held_[index]);
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    answered_.erase(answered_.begin() + static_cast<std::ptrdiff_t>(index));
    go();
    settle();
  }

 private:
  std::deque<std::function<void()>> held_;
  std::deque<std::function<bool()>> answered_;
};

}  // namespace tavrel::client::testing
