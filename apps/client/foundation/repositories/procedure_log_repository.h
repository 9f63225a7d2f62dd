#pragma once

#include <QFuture>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/remote_changes.h"
#include "repository_types.h"

// The procedure log: the journal's listing and facets, single procedures,
// templates, analytics and timeframes, and the three mutations that announce.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class ProcedureLogRepository {
 public:
  virtual ~ProcedureLogRepository() = default;
  // Remote changes of these documents, until `context` goes.
  virtual QMetaObject::Connection remoteChanges(QObject* context,
                                                std::function<void()> onChange) const = 0;
  virtual QFuture<Result<ProcedureListing>> list(const ProcedureQuery& query) = 0;
  virtual QFuture<Result<List<ColumnFacet>>> facets(JournalColumn column,
                                                    const ProcedureQuery& query) = 0;
  virtual QFuture<Result<std::optional<ProcedureRecord>>> get(const QString& id) = 0;
  virtual QFuture<Result<ProcedureInput>> blank() = 0;
  virtual QFuture<Result<ProcedureInput>> duplicate(const QString& id) = 0;
  virtual QFuture<Result<std::optional<ProcedureInput>>> duplicateLast() = 0;
  virtual QFuture<Result<List<ProcedureTemplate>>> templates() = 0;
  virtual QFuture<Result<ProcedureTemplate>> saveTemplate(const ProcedureInput& input,
                                                          const QString& name) = 0;
  virtual QFuture<Result<void>> deleteTemplate(const QString& templateId) = 0;
  virtual QFuture<Result<ProcedureInput>> fromTemplate(const QString& templateId) = 0;
  virtual Result<QString> newProcedureId() = 0;
  virtual Result<QString> newPaymentId() = 0;
  virtual QFuture<Result<AnalyticsReport>> analytics(const AnalyticsRequest& request) = 0;
  virtual QFuture<Result<DateRange>> resolveTimeframe(TimeframePreset preset) = 0;
  virtual QFuture<Result<ProcedureRecord>> save(const QString& id, const ProcedureInput& input) = 0;
  virtual QFuture<Result<void>> remove(const QString& id) = 0;
  virtual QFuture<Result<ProcedureRecord>> restore(const QString& id) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/procedure_log_repository_forwarding.h"

namespace tavrel::client::repositories {

class CoreProcedureLogRepository : public ProcedureLogRepositoryForwarding {
 public:
  CoreProcedureLogRepository(std::shared_ptr<sync::SyncMonitor> monitor,
                             std::shared_ptr<LocalChanges> changes)
      : remote_(std::move(monitor), prefixes::kProcedureLog), changes_(std::move(changes)) {}

  QMetaObject::Connection remoteChanges(QObject* context,
                                        std::function<void()> onChange) const override {
    return remote_.remoteChanges(context, std::move(onChange));
  }
  // The three announce.
  QFuture<Result<ProcedureRecord>> save(const QString& id, const ProcedureInput& input) override;
  QFuture<Result<void>> remove(const QString& id) override;
  QFuture<Result<ProcedureRecord>> restore(const QString& id) override;

 private:
  const RemoteChanges remote_;
  const std::shared_ptr<LocalChanges> changes_;
};

}  // namespace tavrel::client::repositories
