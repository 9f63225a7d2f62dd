#include "procedure_log_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<ProcedureListing>> CoreProcedureLogRepository::list(const ProcedureQuery& query) {
  return bridge::listProcedures(query);
}

QFuture<Result<List<ColumnFacet>>> CoreProcedureLogRepository::facets(JournalColumn column,
                                                                      const ProcedureQuery& query) {
  return bridge::listProcedureFacets(query, column);
}

QFuture<Result<std::optional<ProcedureRecord>>> CoreProcedureLogRepository::get(const QString& id) {
  return bridge::getProcedure(id);
}

QFuture<Result<ProcedureInput>> CoreProcedureLogRepository::blank() {
  return bridge::blankProcedure();
}

QFuture<Result<ProcedureInput>> CoreProcedureLogRepository::duplicate(const QString& id) {
  return bridge::duplicateProcedure(id);
}

QFuture<Result<std::optional<ProcedureInput>>> CoreProcedureLogRepository::duplicateLast() {
  return bridge::duplicateLastProcedure();
}

QFuture<Result<List<ProcedureTemplate>>> CoreProcedureLogRepository::templates() {
  return bridge::listTemplates();
}

QFuture<Result<ProcedureTemplate>> CoreProcedureLogRepository::saveTemplate(
    const ProcedureInput& input, const QString& name) {
  return bridge::saveTemplateFromProcedure(name, input);
}

QFuture<Result<void>> CoreProcedureLogRepository::deleteTemplate(const QString& templateId) {
  return bridge::deleteTemplate(templateId);
}

QFuture<Result<ProcedureInput>> CoreProcedureLogRepository::fromTemplate(
    const QString& templateId) {
  return bridge::procedureFromTemplate(templateId);
}

Result<QString> CoreProcedureLogRepository::newProcedureId() { return bridge::newProcedureId(); }

Result<QString> CoreProcedureLogRepository::newPaymentId() { return bridge::newPaymentId(); }

QFuture<Result<AnalyticsReport>> CoreProcedureLogRepository::analytics(
    const AnalyticsRequest& request) {
  return bridge::analytics(request);
}

QFuture<Result<DateRange>> CoreProcedureLogRepository::resolveTimeframe(TimeframePreset preset) {
  return bridge::resolveTimeframe(preset);
}

QFuture<Result<ProcedureRecord>> CoreProcedureLogRepository::save(const QString& id,
                                                                  const ProcedureInput& input) {
  return changes_->after(bridge::saveProcedure(id, input));
}

QFuture<Result<void>> CoreProcedureLogRepository::remove(const QString& id) {
  return changes_->after(bridge::deleteProcedure(id));
}

QFuture<Result<ProcedureRecord>> CoreProcedureLogRepository::restore(const QString& id) {
  return changes_->after(bridge::restoreProcedure(id));
}

}  // namespace tavrel::client::repositories
