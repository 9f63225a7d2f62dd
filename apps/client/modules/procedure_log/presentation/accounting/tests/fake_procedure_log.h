/*
 * Replaces the procedure log repository in screen tests. A timeframe request parks in `timeframes`
 * until the test answers it by its index, payment ids are counted up locally, and firePeerChange
 * runs the callbacks registered through remoteChanges. The other requests answer with an
 * invalidInput failure, the asynchronous ones through a future that is already finished.
 */
#pragma once

#include <QFuture>

#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"

// A procedure log whose timeframes and remote changes the test drives;
// the calls the screens here never make fail at once.
namespace tavrel::client::testing {

using namespace bridge;

class FakeProcedureLog : public repositories::ProcedureLogRepository {
 public:
  HeldCalls<Result<DateRange>, TimeframePreset> timeframes;
  int paymentIds = 0;

  // A peer's change reaches the subscribers through the name signal of a
  // plain object, which needs no meta-object of its own.
  QMetaObject::Connection remoteChanges(QObject* context,
                                        std::function<void()> onChange) const override {
    // Counts subscriptions ever made; a later disconnect doesn't lower it. It is mutable because
    // this method is const.
    ++subscriptions;
    // With `context` as the receiver, Qt drops the connection when that object is destroyed, so
    // `onChange` can't run on a dead subscriber.
    return QObject::connect(&signal_, &QObject::objectNameChanged, context,
                            [onChange = std::move(onChange)](const QString&) { onChange(); });
  }
  // Qt emits objectNameChanged only when the name differs, hence the counter: the first call sets
  // "1", the next "2", and each one signals.
  void firePeerChange() { signal_.setObjectName(QString::number(++changes_)); }
  mutable int subscriptions = 0;

  QFuture<Result<DateRange>> resolveTimeframe(TimeframePreset preset) override {
    return timeframes.take(preset);
  }
  Result<QString> newPaymentId() override {
    // Pads the counter with zeros to 12 decimal digits: the first id ends in 000000000001, and
    // `paymentIds` then reads 1, the number of ids handed out.
    return QStringLiteral("0190f0e0-0000-7000-8000-%1").arg(++paymentIds, 12, 10, QChar(u'0'));
  }

  QFuture<Result<ProcedureListing>> list(const ProcedureQuery&) override {
    return no<ProcedureListing>();
  }
  QFuture<Result<List<ColumnFacet>>> facets(JournalColumn, const ProcedureQuery&) override {
    return no<List<ColumnFacet>>();
  }
  QFuture<Result<std::optional<ProcedureRecord>>> get(const QString&) override {
    return no<std::optional<ProcedureRecord>>();
  }
  QFuture<Result<ProcedureInput>> blank() override { return no<ProcedureInput>(); }
  QFuture<Result<ProcedureInput>> duplicate(const QString&) override {
    return no<ProcedureInput>();
  }
  QFuture<Result<std::optional<ProcedureInput>>> duplicateLast() override {
    return no<std::optional<ProcedureInput>>();
  }
  QFuture<Result<List<ProcedureTemplate>>> templates() override {
    return no<List<ProcedureTemplate>>();
  }
  QFuture<Result<ProcedureTemplate>> saveTemplate(const ProcedureInput&, const QString&) override {
    return no<ProcedureTemplate>();
  }
  QFuture<Result<void>> deleteTemplate(const QString&) override { return no<void>(); }
  QFuture<Result<ProcedureInput>> fromTemplate(const QString&) override {
    return no<ProcedureInput>();
  }
  Result<QString> newProcedureId() override { return failed<QString>(CoreErrorCode::invalidInput); }
  QFuture<Result<AnalyticsReport>> analytics(const AnalyticsRequest&) override {
    return no<AnalyticsReport>();
  }
  QFuture<Result<ProcedureRecord>> save(const QString&, const ProcedureInput&) override {
    return no<ProcedureRecord>();
  }
  QFuture<Result<void>> remove(const QString&) override { return no<void>(); }
  QFuture<Result<ProcedureRecord>> restore(const QString&) override {
    return no<ProcedureRecord>();
  }

 private:
  template <class T>
  static QFuture<Result<T>> no() {
    // The failure travels as a value inside a finished future, not as a cancelled one, so the
    // caller's ordinary error branch handles it.
    return QtFuture::makeReadyFuture(failed<T>(CoreErrorCode::invalidInput));
  }
  mutable QObject signal_;
  int changes_ = 0;
};

}  // namespace tavrel::client::testing
