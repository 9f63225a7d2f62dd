#pragma once

// The to-do screens' tests: a real core in a temporary data folder with a
// vault made by the client calls, the real repositories (the attention one
// behind a wrapper that counts its calls, can hold answers back or fail),
// the real stores, a session over the real vault, and a manual clock. The
// core is initialised once per process, so each case runs in a process of
// its own (CTest lists them so).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "client/app/session/app_session.h"
#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/security/biometrics.h"
#include "client/foundation/security/vault_repository.h"
#include "client/foundation/security/vault_service.h"
#include "client/modules/procedure_log/presentation/editor/procedure_field.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"
#include "client/modules/procedure_log/presentation/editor/tests/editor_test_world.h"

namespace tavrel::client::todo::testing {

using procedure_editor::testing::await;
using procedure_editor::testing::CountingBilling;
using procedure_editor::testing::CountingProcedureLog;
using procedure_editor::testing::HeldAnswers;

template <class T>
bridge::Result<T> refusal() {
  return bridge::Result<T>(make_unexpected(bridge::CallError(bridge::CoreFailure{"refused"})));
}

class CountingAttention : public repositories::AttentionRepository {
 public:
  explicit CountingAttention(std::shared_ptr<repositories::AttentionRepository> real)
      : real_(std::move(real)) {}

  int countCalls = 0;
  int listCalls = 0;
  int rowCalls = 0;
  bool failing = false;
  std::vector<bridge::AttentionFilter> filters;  // of every listing asked
  std::vector<QFuture<void>> inFlight;           // listings and rows asked
  HeldAnswers<bridge::Result<bridge::AttentionCounts>> counted;
  HeldAnswers<bridge::Result<bridge::AttentionListing>> listed;

  QFuture<bridge::Result<bridge::AttentionListing>> list(bridge::AttentionFilter f) override {
    ++listCalls;
    filters.push_back(f);
    if (failing) return QtFuture::makeReadyFuture(refusal<bridge::AttentionListing>());
    auto answer = listed.pass(real_->list(f));
    if (!listed.holding) inFlight.push_back(QFuture<void>(answer));
    return answer;
  }
  QFuture<bridge::Result<bridge::AttentionCounts>> counts() override {
    ++countCalls;
    if (failing) return QtFuture::makeReadyFuture(refusal<bridge::AttentionCounts>());
    auto answer = counted.pass(real_->counts());
    if (!counted.holding) inFlight.push_back(QFuture<void>(answer));
    return answer;
  }
  QFuture<bridge::Result<std::optional<bridge::AttentionRow>>> forProcedure(
      const QString& id) override {
    ++rowCalls;
    auto answer = real_->forProcedure(id);
    inFlight.push_back(QFuture<void>(answer));
    return answer;
  }
  QFuture<bridge::Result<bridge::PaymentDelayState>> paymentDelay() override {
    return real_->paymentDelay();
  }
  QFuture<bridge::Result<bridge::PaymentDelayState>> savePaymentDelay(quint16 days) override {
    return real_->savePaymentDelay(days);
  }

 private:
  const std::shared_ptr<repositories::AttentionRepository> real_;
};

// The session's background services are not under test here.
class NoService : public sync::BackgroundService {
 public:
  void start() override {}
  void stop() override {}
};

class NoSecrets : public security::DeviceSecretStore {
 public:
  QFuture<bridge::Result<std::optional<bridge::ByteList>>> read() override {
    return QtFuture::makeReadyFuture(bridge::Result<std::optional<bridge::ByteList>>(std::nullopt));
  }
  QFuture<bridge::Result<void>> write(const bridge::ByteList&) override {
    return QtFuture::makeReadyFuture(bridge::Result<void>());
  }
  QFuture<bridge::Result<void>> remove() override {
    return QtFuture::makeReadyFuture(bridge::Result<void>());
  }
  QFuture<bridge::Result<void>> check() override {
    return QtFuture::makeReadyFuture(bridge::Result<void>());
  }
};

// Remote changes the test announces; no status stream.
class FedSync : public sync::CoreSyncRepository {
 public:
  sync::Cancel watchStatus(std::function<void(const bridge::SyncStatus&)>) override {
    return [] {};
  }
  sync::Cancel watchRemoteChanges(std::function<void(const QString&)> onKey) override {
    onKey_ = std::move(onKey);
    return [this] { onKey_ = nullptr; };
  }
  void announce(const QString& key) {
    if (onKey_) onKey_(key);
  }

 private:
  std::function<void(const QString&)> onKey_;
};

inline bridge::CalendarDate day(int y, unsigned m, unsigned d) { return {y, m, d}; }

class TodoWorld : public ::testing::Test {
 protected:
  static constexpr auto kPin = "123456";

  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    openVault();
    if (HasFatalFailure()) return;
    monitor_->start();
    session_ = std::make_shared<session::AppSession>(
        std::make_shared<security::VaultService>(std::make_shared<security::CoreVaultRepository>(),
                                                 std::make_shared<NoSecrets>(),
                                                 std::make_shared<security::NoBiometricKeyStore>()),
        std::make_shared<NoService>(), std::make_shared<NoService>());
    catalogStore_ = std::make_unique<catalogs::CatalogStore>(catalogs_, realProcedures_);
    profileStore_ = std::make_unique<billing::BillingProfileStore>(realBilling_);
    settle();
    populate();
  }

  // Starts the core on the data folder and opens a vault there: by default
  // a new one made by the client call.
  virtual void openVault() {
    startCore();
    const auto created = await(bridge::createVault(QString::fromLatin1(kPin)));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
    enrollment_.emplace(*created);
  }
  void startCore() {
    const auto ready = await(bridge::CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << bridge::describe(ready.error()).toStdString();
    const auto initialised = await(bridge::initCore(
        bridge::CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << bridge::describe(initialised.error()).toStdString();
  }
  // What the case finds saved once the session runs: nothing by default.
  virtual void populate() {}

  void TearDown() override {
    if (catalogStore_) catalogStore_->dispose();
    if (profileStore_) profileStore_->dispose();
  }

  static void settle() { QTest::qWait(50); }

  // Waits for every attention answer asked so far (and those their
  // continuations ask), then lets the continuations run.
  void settleLoads() {
    for (int round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < attention_->inFlight.size(); ++i) {
        const QFuture<void> answer = attention_->inFlight[i];
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 30000));
      }
      settle();
    }
  }

  void lock() { ASSERT_TRUE(session_->lock().result()); }
  void unlock() {
    const auto opened =
        await(bridge::unlock(QString::fromLatin1(kPin), enrollment_->deviceSecret()));
    ASSERT_TRUE(opened) << bridge::describe(opened.error()).toStdString();
    ASSERT_TRUE(session_->refresh());
  }

  bridge::ProcedureInput blank() {
    auto input = await(realProcedures_->blank());
    EXPECT_TRUE(input);
    return *input;
  }

  // `input` with `field` set to `value`; the value must be accepted.
  static bridge::ProcedureInput with(const bridge::ProcedureInput& input,
                                     procedure_editor::ProcedureField field,
                                     const QVariant& value) {
    auto next = procedure_editor::withValue(input, field, value);
    EXPECT_TRUE(next) << "field " << int(field);
    return next ? *next : input;
  }

  // A patient operated on `date`, saved by the client call (announced as a
  // local change).
  bridge::ProcedureRecord save(
      const QString& lastName, const QDate& date,
      const std::function<bridge::ProcedureInput(bridge::ProcedureInput)>& more = {}) {
    using F = procedure_editor::ProcedureField;
    auto input = with(with(blank(), F::lastName, lastName), F::surgeryDate, date);
    if (more) input = more(input);
    auto record = await(realProcedures_->save(*realProcedures_->newProcedureId(), input));
    EXPECT_TRUE(record) << bridge::describe(record.error()).toStdString();
    return *record;
  }

  QTemporaryDir data_;
  std::optional<bridge::Enrollment> enrollment_;
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<FedSync> sync_ = std::make_shared<FedSync>();
  std::shared_ptr<sync::SyncMonitor> monitor_ = std::make_shared<sync::SyncMonitor>(sync_);
  std::shared_ptr<repositories::ProcedureLogRepository> realProcedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  std::shared_ptr<repositories::BillingRepository> realBilling_ =
      std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_);
  std::shared_ptr<repositories::CatalogRepository> catalogs_ =
      std::make_shared<repositories::CoreCatalogRepository>();
  std::shared_ptr<CountingProcedureLog> procedures_ =
      std::make_shared<CountingProcedureLog>(realProcedures_);
  std::shared_ptr<CountingBilling> billing_ = std::make_shared<CountingBilling>(realBilling_);
  std::shared_ptr<CountingAttention> attention_ = std::make_shared<CountingAttention>(
      std::make_shared<repositories::CoreAttentionRepository>(changes_));
  std::shared_ptr<session::AppSession> session_;
  std::unique_ptr<catalogs::CatalogStore> catalogStore_;
  std::unique_ptr<billing::BillingProfileStore> profileStore_;
  timing::ManualClock clock_;
};

}  // namespace tavrel::client::todo::testing
