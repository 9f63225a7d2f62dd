/*
 * Adapts a procedure editor controller to the journal's editor interface by forwarding each call
 * to it. The factory makes the controller, lists it among the open editors when there are any, and
 * hands it to a shared handle. The last owner to drop that handle schedules the controller's
 * deletion.
 */
#include "client/modules/procedure_log/presentation/journal/procedure_editor_handle.h"

#include "client/foundation/lifecycle/open_editors.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"

namespace tavrel::client::journal {
namespace {

using procedure_editor::ProcedureEditorController;

class ProcedureEditorHandle : public JournalEditor {
 public:
  explicit ProcedureEditorHandle(ProcedureEditorController* editor) : editor_(editor) {}
  // The panel may still hold the controller while this handle goes.
  ~ProcedureEditorHandle() override { editor_->deleteLater(); }

  QObject* object() const override { return editor_; }
  QString id() const override { return editor_->id(); }
  bridge::ProcedureInput input() const override { return editor_->input(); }
  bool isPersisted() const override { return editor_->isPersisted(); }
  bool hasPendingChanges() const override { return editor_->hasPendingChanges(); }
  std::optional<bridge::CallError> saveFailure() const override {
    // The error is passed on only while the last state is a failure; in other states the caller
    // gets none, whatever `saveError` holds.
    if (editor_->saveState() != procedure_editor::SaveState::failed) return std::nullopt;
    return editor_->saveError();
  }
  QFuture<void> flush() override { return editor_->flush(); }
  void applyRemote(const bridge::ProcedureRecord& record) override { editor_->applyRemote(record); }
  void detach() override { editor_->detach(); }
  void dispose() override { editor_->dispose(); }

 private:
  // Deleted through the event loop by the destructor, so the handle must be the only one to delete
  // it.
  ProcedureEditorController* editor_;
};

}  // namespace

JournalEditorFactory procedureEditorFactory(
    std::shared_ptr<repositories::BillingRepository> billing, catalogs::CatalogStore* catalog,
    billing::BillingProfileStore* profiles,
    std::shared_ptr<repositories::ProcedureLogRepository> procedures, timing::Clock* clock,
    std::shared_ptr<lifecycle::OpenEditors> openEditors) {
  // Captures by copy: the shared repositories and `openEditors` live as long as the factory does,
  // while `catalog`, `profiles` and `clock` are plain pointers it does not keep alive.
  return [=](const QString& id, const bridge::ProcedureInput& input, bool persisted,
             std::function<void(const bridge::ProcedureRecord&)> onSaved) {
    auto* editor = new ProcedureEditorController(billing, catalog, id, input, std::move(onSaved),
                                                 persisted, profiles, procedures, clock);
    if (openEditors) editor->listIn(*openEditors);
    return std::make_shared<ProcedureEditorHandle>(editor);
  };
}

}  // namespace tavrel::client::journal
