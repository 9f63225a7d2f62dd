#pragma once

// The journal's tests run on the real core in a temporary data folder
// (one process per case, since the core starts once per process), through
// the real repositories wrapped so that a test can count the calls and
// hold answers back to release them in an order of its choosing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/journal_layout_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/presentation/journal/journal_async.h"

namespace tavrel::client::journal::testing {

template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

inline void awaitVoid(QFuture<void> future) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
}

// Lets answers and queued events through.
inline void settle(int ms = 30) { QTest::qWait(ms); }

// Answers held back until released, each once.
template <class T>
class HeldAnswers {
 public:
  QFuture<T> hold(QFuture<T> real) {
    Pending<T> pending;
    held_.push_back({real, pending});
    return pending.future();
  }
  size_t size() const { return held_.size(); }
  // The i-th answer still held (0 = oldest).
  void release(size_t i) {
    auto entry = held_.at(i);
    held_.erase(held_.begin() + static_cast<long>(i));
    entry.pending.resolve(await(entry.real));
  }
  void releaseAll() {
    while (!held_.empty()) release(0);
  }

 private:
  struct Entry {
    QFuture<T> real;
    Pending<T> pending;
  };
  std::deque<Entry> held_;
};

// The procedure log over the core, counting listings and facet requests,
// holding listings while `holdLists` is set. `events` tells the order of
// the listings asked ("list") and the saves answered ("saved <id>").
class CountingProcedureLog : public repositories::CoreProcedureLogRepository {
 public:
  using CoreProcedureLogRepository::CoreProcedureLogRepository;

  QFuture<bridge::Result<bridge::ProcedureListing>> list(
      const bridge::ProcedureQuery& query) override {
    events.push_back(QStringLiteral("list"));
    queries.push_back(query);
    auto real = CoreProcedureLogRepository::list(query);
    return holdLists ? lists.hold(real) : real;
  }
  QFuture<bridge::Result<bridge::List<bridge::ColumnFacet>>> facets(
      bridge::JournalColumn column, const bridge::ProcedureQuery& query) override {
    ++facetCalls;
    return CoreProcedureLogRepository::facets(column, query);
  }

  QFuture<bridge::Result<bridge::ProcedureRecord>> save(
      const QString& id, const bridge::ProcedureInput& input) override {
    return CoreProcedureLogRepository::save(id, input).then(
        QCoreApplication::instance(), [this, id](bridge::Result<bridge::ProcedureRecord> r) {
          if (r) events.push_back(QStringLiteral("saved ") + id);
          return r;
        });
  }

  std::vector<bridge::ProcedureQuery> queries;
  QStringList events;
  int facetCalls = 0;
  bool holdLists = false;
  HeldAnswers<bridge::Result<bridge::ProcedureListing>> lists;
};

// The layout preference over the core, holding writes while `holdSaves`
// is set and refusing the writes whose number (from 1) is in `refuse`.
class HeldLayouts : public repositories::CoreJournalLayoutRepository {
 public:
  QFuture<bridge::Result<void>> save(const procedure_log::JournalTableLayout& layout) override {
    ++saves;
    const bool refused = std::find(refuse.begin(), refuse.end(), saves) != refuse.end();
    auto real = refused ? readyFuture(bridge::Result<void>(failure<void>(
                              bridge::CallError(bridge::CoreFailure{QStringLiteral("refused")}))))
                        : CoreJournalLayoutRepository::save(layout);
    return holdSaves ? writes.hold(real) : real;
  }

  int saves = 0;
  bool holdSaves = false;
  std::vector<int> refuse;
  HeldAnswers<bridge::Result<void>> writes;
};

// A started core with an open vault in a temporary data folder.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    qputenv("OV_DATA_DIR", data_.path().toUtf8());
    const auto ready = await(bridge::CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << bridge::describe(ready.error()).toStdString();
    const auto initialised = await(bridge::initCore(
        bridge::CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << bridge::describe(initialised.error()).toStdString();
    const auto created = await(bridge::createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
    enrollment_ = *created;
  }

  QTemporaryDir data_;
  std::optional<bridge::Enrollment> enrollment_;
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
};

}  // namespace tavrel::client::journal::testing
