// The real core in a temporary data folder with a vault made by client
// calls (the shipped nomenclature), and repositories that count their calls
// and can hold the core's answers to release them in a chosen order.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/favorite_chapter_repository.h"
#include "client/foundation/sync/sync_repository.h"

namespace tavrel::client::procedure_log::ccam::testing {

using namespace client::bridge;
using repositories::CatalogRepository;

// Waits for a core answer. The sanitized core on a loaded machine can take
// over a minute. An answer that never comes fails the test by an exception:
// reading an unfinished future would block the event loop that delivers it.
inline void awaitFinished(const QFuture<void>& future) {
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 120000)) {
    throw std::runtime_error("the core did not answer within two minutes");
  }
}

template <class T>
T await(QFuture<T> future) {
  awaitFinished(QFuture<void>(future));
  // A future dropped unanswered has no result to read.
  if (future.isCanceled()) throw std::runtime_error("the answer was dropped");
  return future.result();
}

inline void await(QFuture<void> future) { awaitFinished(future); }

// Lets the core's answers and queued events through.
inline void settle(int ms = 50) { QTest::qWait(ms); }

// Holds answers while `holding`, each until released by its position.
class Gate {
 public:
  bool holding = false;

  template <class T>
  QFuture<T> pass(QFuture<T> answer) {
    if (!holding) return answer;
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    auto future = promise->future();
    held_.push_back([answer, promise]() mutable {
      answer.then([promise](T value) {
        promise->addResult(std::move(value));
        promise->finish();
      });
    });
    return future;
  }

  int held() const { return static_cast<int>(held_.size()); }
  // Releases the answer held at `index` (in the order the calls were made).
  void release(int index) {
    auto release = std::move(held_.at(static_cast<std::size_t>(index)));
    held_[static_cast<std::size_t>(index)] = [] {};
    release();
  }
  void releaseAll() {
    for (int i = 0; i < held(); ++i) release(i);
  }

 private:
  std::vector<std::function<void()>> held_;
};

// The reference questions counted, with their dates, over the real core.
class CountingCatalogs : public repositories::CoreCatalogRepository {
 public:
  Gate gate;
  int infoCalls = 0;
  int searchCalls = 0;
  std::vector<std::optional<quint32>> chapterCalls;
  std::vector<CalendarDate> chapterDates;
  std::vector<QString> detailCalls;
  std::vector<CalendarDate> detailDates;

  QFuture<Result<ReferenceInfo>> referenceInfo() override {
    ++infoCalls;
    return gate.pass(CoreCatalogRepository::referenceInfo());
  }
  QFuture<Result<List<ReferenceAct>>> searchReference(
      const QString& text, quint32 limit, const std::optional<CalendarDate>& at) override {
    ++searchCalls;
    return gate.pass(CoreCatalogRepository::searchReference(text, limit, at));
  }
  QFuture<Result<std::optional<ReferenceChapterListing>>> referenceChapter(
      const std::optional<quint32>& id, const std::optional<CalendarDate>& at) override {
    chapterCalls.push_back(id);
    if (at) chapterDates.push_back(*at);
    return gate.pass(CoreCatalogRepository::referenceChapter(id, at));
  }
  QFuture<Result<std::optional<ReferenceActDetails>>> referenceActDetails(
      const QString& code, const std::optional<CalendarDate>& at) override {
    detailCalls.push_back(code);
    if (at) detailDates.push_back(*at);
    return gate.pass(CoreCatalogRepository::referenceActDetails(code, at));
  }
};

// The favourites over the real core; remote changes come from the test.
class TestFavorites : public repositories::FavoriteChapterRepository {
 public:
  Gate gate;
  int loads = 0;
  int stores = 0;

  QMetaObject::Connection remoteChanges(QObject* context,
                                        std::function<void()> onChange) const override {
    listeners_.push_back({QPointer<QObject>(context), std::move(onChange)});
    return {};
  }
  void remoteChange() const {
    for (const auto& [context, onChange] : listeners_)
      if (context) onChange();
  }
  QFuture<Result<List<ReferenceChapter>>> favorites(
      const std::optional<CalendarDate>& at) override {
    ++loads;
    return gate.pass(bridge::favoriteChapters(at));
  }
  QFuture<Result<void>> setFavorite(quint32 chapterId, bool favorite) override {
    ++stores;
    return gate.pass(bridge::setChapterFavorite(chapterId, favorite));
  }

 private:
  mutable std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners_;
};

// The simulations counted and gated over the real core.
class GatedBilling : public repositories::CoreBillingRepository {
 public:
  using CoreBillingRepository::CoreBillingRepository;
  Gate gate;
  int simulations = 0;
  QFuture<Result<SimulationQuote>> simulate(const SimulationInput& input) override {
    ++simulations;
    return gate.pass(CoreBillingRepository::simulate(input));
  }
};

inline const CalendarDate kSimulationDate(2026, 3, 1);

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const auto ready = await(CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << describe(ready.error()).toStdString();
    const auto initialised =
        await(initCore(CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << describe(initialised.error()).toStdString();
    const auto created = await(createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << describe(created.error()).toStdString();
  }

  QTemporaryDir data_;
};

}  // namespace tavrel::client::procedure_log::ccam::testing
