/*
 * Puts a ProcedureEditorController on top of counting wrappers, while the fixture's helpers and
 * the stores talk to the real repositories underneath, so that a test's own reads and saves are
 * neither counted nor held. The fixture starts the library, the core and the vault in that order,
 * then builds the stores, and `open` makes the controller. A save or quote passes through its
 * wrapper to the core at once, and its answer comes back directly or waits in HeldAnswers until
 * the test releases it. Waiting runs the event loop, so the controller's own work goes on
 * meanwhile.
 */
#pragma once

// A real core in a temporary data folder with a vault, the real
// repositories behind wrappers that count calls and can hold answers
// back, the real stores, and a manual clock: what the editor's tests
// drive a controller with. The core is initialised once per process, so
// each test case runs in a process of its own (CTest lists them so).
#include <gtest/gtest.h>

#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <stdexcept>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"

namespace tavrel::client::procedure_editor::testing {

// Throws because a function that returns a value cannot use the ASSERT macros. A cancelled future
// counts as finished but has no result to read, so it is checked as well.
template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

// There is no value to hand back, so a time-out is only recorded as a failure and the test goes
// on. A cancelled future passes as finished here.
inline void await(QFuture<void> future) {
  EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
}

// Answers held back until released, in any order. The real call has run;
// only its answer waits.
template <class T>
class HeldAnswers {
 public:
  // Read only at the moment of a call: turning it off lets later answers through but leaves those
  // already held waiting for `release`.
  bool holding = false;

  // The promise is started before its future is handed out, so the caller sees a call that is
  // running. A promise destroyed without being finished cancels its future, which is what happens
  // to answers still held at the end.
  QFuture<T> pass(QFuture<T> real) {
    if (!holding) return real;
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    held_.push_back({std::move(real), promise});
    return promise->future();
  }
  // Includes the answers already released, since their entries stay in place and keep the indexes
  // stable.
  std::size_t count() const { return held_.size(); }
  // Delivers the answer of the `index`-th held call (from 0).
  void release(std::size_t index) {
    // A failed ASSERT leaves only this method, not the test that called it.
    ASSERT_LT(index, held_.size());
    auto& entry = held_[index];
    ASSERT_TRUE(entry.promise) << "released twice";
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry.real.isFinished(); }, 30000));
    entry.promise->addResult(entry.real.result());
    entry.promise->finish();
    // Empties the entry without removing it, so later indexes do not shift and a second release is
    // caught above.
    entry.promise.reset();
  }

 private:
  struct Entry {
    QFuture<T> real;
    std::shared_ptr<QPromise<T>> promise;
  };
  // A deque, because `release` keeps a reference to an entry while the event loop runs, and a call
  // held in that time appends here. Appending to a deque leaves references to its elements valid.
  std::deque<Entry> held_;
};

// Forwards each call to the real repository. Only `get` is counted, and only `save` is recorded
// and can have its answer held.
class CountingProcedureLog : public repositories::ProcedureLogRepository {
 public:
  explicit CountingProcedureLog(std::shared_ptr<repositories::ProcedureLogRepository> real)
      : real_(std::move(real)) {}

  std::vector<bridge::ProcedureInput> saved;  // every input sent, in order
  int gets = 0;
  HeldAnswers<bridge::Result<bridge::ProcedureRecord>> saves;

  QMetaObject::Connection remoteChanges(QObject* c, std::function<void()> f) const override {
    return real_->remoteChanges(c, std::move(f));
  }
  QFuture<bridge::Result<bridge::ProcedureListing>> list(const bridge::ProcedureQuery& q) override {
    return real_->list(q);
  }
  QFuture<bridge::Result<bridge::List<bridge::ColumnFacet>>> facets(
      bridge::JournalColumn c, const bridge::ProcedureQuery& q) override {
    return real_->facets(c, q);
  }
  QFuture<bridge::Result<std::optional<bridge::ProcedureRecord>>> get(const QString& id) override {
    ++gets;
    return real_->get(id);
  }
  QFuture<bridge::Result<bridge::ProcedureInput>> blank() override { return real_->blank(); }
  QFuture<bridge::Result<bridge::ProcedureInput>> duplicate(const QString& id) override {
    return real_->duplicate(id);
  }
  QFuture<bridge::Result<std::optional<bridge::ProcedureInput>>> duplicateLast() override {
    return real_->duplicateLast();
  }
  QFuture<bridge::Result<bridge::List<bridge::ProcedureTemplate>>> templates() override {
    return real_->templates();
  }
  QFuture<bridge::Result<bridge::ProcedureTemplate>> saveTemplate(const bridge::ProcedureInput& i,
                                                                  const QString& n) override {
    return real_->saveTemplate(i, n);
  }
  QFuture<bridge::Result<void>> deleteTemplate(const QString& id) override {
    return real_->deleteTemplate(id);
  }
  QFuture<bridge::Result<bridge::ProcedureInput>> fromTemplate(const QString& id) override {
    return real_->fromTemplate(id);
  }
  bridge::Result<QString> newProcedureId() override { return real_->newProcedureId(); }
  bridge::Result<QString> newPaymentId() override { return real_->newPaymentId(); }
  QFuture<bridge::Result<bridge::AnalyticsReport>> analytics(
      const bridge::AnalyticsRequest& r) override {
    return real_->analytics(r);
  }
  QFuture<bridge::Result<bridge::DateRange>> resolveTimeframe(bridge::TimeframePreset p) override {
    return real_->resolveTimeframe(p);
  }
  QFuture<bridge::Result<bridge::ProcedureRecord>> save(const QString& id,
                                                        const bridge::ProcedureInput& i) override {
    // Recorded before the call is made, so the input is listed even while its answer is held or
    // when the save fails.
    saved.push_back(i);
    // The real save starts before its answer can be held, so the core receives saves in call order
    // whatever the order of release.
    return saves.pass(real_->save(id, i));
  }
  QFuture<bridge::Result<void>> remove(const QString& id) override { return real_->remove(id); }
  QFuture<bridge::Result<bridge::ProcedureRecord>> restore(const QString& id) override {
    return real_->restore(id);
  }

 private:
  const std::shared_ptr<repositories::ProcedureLogRepository> real_;
};

// Forwards each call to the real repository; only `quote` is counted and can have its answer held.
class CountingBilling : public repositories::BillingRepository {
 public:
  explicit CountingBilling(std::shared_ptr<repositories::BillingRepository> real)
      : real_(std::move(real)) {}

  int quoteCalls = 0;
  HeldAnswers<bridge::Result<bridge::ProcedureQuote>> quotes;

  QMetaObject::Connection remoteChanges(QObject* c, std::function<void()> f) const override {
    return real_->remoteChanges(c, std::move(f));
  }
  QFuture<bridge::Result<bridge::BillingProfileState>> profile() override {
    return real_->profile();
  }
  QFuture<bridge::Result<bridge::RedevanceState>> redevance() override {
    return real_->redevance();
  }
  QFuture<bridge::Result<bridge::ProcedureQuote>> quote(const bridge::ProcedureInput& i) override {
    ++quoteCalls;
    // With two quotes held, releasing index 1 before index 0 makes the older answer arrive after
    // the newer one.
    return quotes.pass(real_->quote(i));
  }
  QFuture<bridge::Result<bridge::SimulationQuote>> simulate(
      const bridge::SimulationInput& i) override {
    return real_->simulate(i);
  }
  QFuture<bridge::Result<bridge::BillingProfileState>> updateProfile(
      const bridge::BillingProfile& p) override {
    return real_->updateProfile(p);
  }
  QFuture<bridge::Result<bridge::RedevanceState>> updateRedevance(
      const bridge::RedevanceSchedule& s) override {
    return real_->updateRedevance(s);
  }

 private:
  const std::shared_ptr<repositories::BillingRepository> real_;
};

class EditorWorld : public ::testing::Test {
 protected:
  // Each step needs the one before it to have succeeded, so a failure stops the set-up there. The
  // error is described only when the assertion fails, as a successful result has none.
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const auto ready = await(bridge::CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << bridge::describe(ready.error()).toStdString();
    const auto initialised = await(bridge::initCore(
        bridge::CoreConfig(dataFolder(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << bridge::describe(initialised.error()).toStdString();
    const auto created = await(bridge::createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
    deviceSecret_ = created->deviceSecret();
    catalogStore_ = std::make_unique<catalogs::CatalogStore>(catalogs_, realProcedures_);
    profileStore_ = std::make_unique<billing::BillingProfileStore>(realBilling_);
    // Gives the new stores time to handle what they have under way before the test body starts.
    settle();
  }

  // The controller goes first because it holds plain pointers to both stores. A test that opened
  // none leaves it null.
  void TearDown() override {
    if (controller_) controller_->dispose();
    controller_.reset();
    catalogStore_->dispose();
    profileStore_->dispose();
  }

  // The core's folder: a temporary one, or the one a restart test's halves
  // share (TAVREL_RESTART_DATA).
  QString dataFolder() const {
    // An empty variable counts as unset.
    const QString shared = qEnvironmentVariable("TAVREL_RESTART_DATA");
    return shared.isEmpty() ? data_.path() : shared;
  }

  // Lets queued events and answers already in flight through.
  static void settle() { QTest::qWait(50); }

  bridge::ProcedureInput blank() {
    auto input = await(realProcedures_->blank());
    EXPECT_TRUE(input);
    return *input;
  }

  // A stored procedure as the core returns it.
  bridge::ProcedureRecord stored(const QString& id, const bridge::ProcedureInput& input) {
    // Goes around the wrapper, so the save does not appear in `procedures_->saved` and is not held
    // even while `saves.holding` is set.
    auto record = await(realProcedures_->save(id, input));
    EXPECT_TRUE(record) << bridge::describe(record.error()).toStdString();
    return *record;
  }

  // Gives none both when the call fails and when there is no such record, but only a failed call
  // also fails the test.
  std::optional<bridge::ProcedureRecord> reread(const QString& id) {
    auto record = await(realProcedures_->get(id));
    EXPECT_TRUE(record);
    return record ? *record : std::nullopt;
  }

  QString newId() { return *realProcedures_->newProcedureId(); }

  // Opens `input` under `id` in a new controller, counting notifications
  // and saved records.
  ProcedureEditorController& open(const QString& id, const bridge::ProcedureInput& input,
                                  bool persisted) {
    // Opening again builds the new controller before the previous one is destroyed, and neither
    // `onSaved_` nor `notifications_` is reset, so both add up over the controllers of one test.
    controller_ = std::make_unique<ProcedureEditorController>(
        billing_, catalogStore_.get(), id, input,
        [this](const bridge::ProcedureRecord& record) { onSaved_.push_back(record); }, persisted,
        profileStore_.get(), procedures_, &clock_);
    // Connected after construction, so a change signalled by the constructor itself is not
    // counted.
    QObject::connect(controller_.get(), &ProcedureEditorController::changed,
                     [this] { ++notifications_; });
    return *controller_;
  }

  // Members are initialised in the order declared and destroyed in reverse. The repositories below
  // need the monitor and the local changes, and the wrappers need the repositories, so the order
  // matters. The folder comes first and is thus removed last.
  QTemporaryDir data_;
  bridge::ByteList deviceSecret_;
  // One object shared by the procedure and billing repositories.
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::ProcedureLogRepository> realProcedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  std::shared_ptr<repositories::BillingRepository> realBilling_ =
      std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_);
  std::shared_ptr<repositories::CatalogRepository> catalogs_ =
      std::make_shared<repositories::CoreCatalogRepository>();
  std::shared_ptr<CountingProcedureLog> procedures_ =
      std::make_shared<CountingProcedureLog>(realProcedures_);
  std::shared_ptr<CountingBilling> billing_ = std::make_shared<CountingBilling>(realBilling_);
  std::unique_ptr<catalogs::CatalogStore> catalogStore_;
  std::unique_ptr<billing::BillingProfileStore> profileStore_;
  // The controller holds its address, so it must stay declared before `controller_` to outlive it.
  timing::ManualClock clock_;
  std::unique_ptr<ProcedureEditorController> controller_;
  std::vector<bridge::ProcedureRecord> onSaved_;
  int notifications_ = 0;
};

}  // namespace tavrel::client::procedure_editor::testing
