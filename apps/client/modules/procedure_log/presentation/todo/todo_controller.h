#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/controllers/one_shot_timer.h"
#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/presentation/todo/todo_labels.h"

namespace tavrel::client::catalogs {
class CatalogStore;
}
namespace tavrel::client::billing {
class BillingProfileStore;
}
namespace tavrel::client::procedure_editor {
class ProcedureEditorController;
}
namespace tavrel::client::lifecycle {
class OpenEditors;
}

// The state of the to-do page: the procedures that need attention under
// one filter, a keyboard highlight among them, and at most one open
// procedure, edited in place by an embedded procedure editor so that its
// points can be fixed one after the other.
//
// The open procedure stays listed while it is being fixed, even once it
// no longer matches the filter (the pinned row, at the place it had), and
// the panel's sections only grow while it stays open, so that a section
// whose last point was fixed stays in sight with "À jour". Each save of
// the editor reloads the list 300 ms later; loads are numbered and only
// the latest one's answer applies.
//
// Before it drops or replaces the open editor (opening another procedure,
// closing, changing the filter), the controller saves its pending edits;
// when that save fails the editor stays open and the action fails with
// the save's error, so that no edit is lost.
//
// Thread rules: the application's thread only. The stores and the clock
// are borrowed and outlive the controller.
namespace tavrel::client::todo {

class TodoController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The to-do route makes its controller.")

 public:
  static constexpr timing::Millis kReloadAfterSave{300};

  TodoController(std::shared_ptr<repositories::AttentionRepository> attention,
                 std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                 catalogs::CatalogStore* catalog,
                 std::shared_ptr<repositories::BillingRepository> billing,
                 billing::BillingProfileStore* profiles,
                 timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~TodoController() override;

  bridge::AttentionFilter filter() const { return filter_; }
  const std::optional<bridge::AttentionListing>& listing() const { return listing_; }
  const std::optional<bridge::CallError>& error() const { return error_; }
  bool loading() const { return loading_; }
  procedure_editor::ProcedureEditorController* editor() const { return editor_; }
  const std::optional<QString>& highlight() const { return highlight_; }
  const std::optional<bridge::AttentionRow>& pinnedRow() const { return pinned_; }
  billing::BillingProfileStore* profiles() const { return profiles_; }

  // The listing's rows, with the pinned row at its place.
  const std::vector<bridge::AttentionRow>& rows() const;
  std::optional<bridge::AttentionRow> openRow() const;
  std::vector<TodoSection> sections() const;
  std::vector<bridge::AttentionItem> itemsOf(TodoSection section) const;
  bool hasNext() const;
  bool isSettled() const;

  // Completes when the list is loaded again (or the load failed, recorded
  // in `error`).
  QFuture<void> reload();
  QFuture<bridge::Result<void>> setFilter(bridge::AttentionFilter filter);
  void moveHighlight(int step);
  QFuture<bridge::Result<void>> open(const QString& procedureId);
  QFuture<bridge::Result<void>> close();
  QFuture<bridge::Result<void>> next();
  QFuture<bridge::Result<void>> ignore(const bridge::AttentionItem& item);
  QFuture<bridge::Result<void>> restore(const bridge::AttentionItem& item);
  // The deleted procedure's id; none without an open procedure.
  QFuture<bridge::Result<std::optional<QString>>> deleteOpen();
  QFuture<bridge::Result<void>> undoDelete(const QString& procedureId);
  // The editors opened from now on are listed there, for the lock and the
  // window's close to flush; none when never set. Set by the route.
  void setOpenEditors(std::shared_ptr<lifecycle::OpenEditors> editors) {
    openEditors_ = std::move(editors);
  }

 protected:
  void onDispose() override;

 private:
  struct OpenSections {
    bool on[kTodoSectionCount] = {false, false, false};
    bool has(TodoSection s) const { return on[static_cast<int>(s)]; }
    void add(TodoSection s) { on[static_cast<int>(s)] = true; }
  };

  void keepInSight();
  void addSectionsOf(const bridge::AttentionRow& row);
  // Saves the open editor's pending edits; fails with the save's error
  // when they could not be stored.
  QFuture<bridge::Result<void>> flushOpen();
  // Drops the open editor, disposing of it once `flushed` completes.
  void dropEditor(QFuture<void> flushed = QtFuture::makeReadyFuture());
  void onSaved();
  QFuture<void> onRemoteChange();
  void onProfileChanged();
  std::optional<bridge::BillingProfile> currentProfile() const;

  std::shared_ptr<lifecycle::OpenEditors> openEditors_;
  const std::shared_ptr<repositories::AttentionRepository> attention_;
  const std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  catalogs::CatalogStore* const catalog_;
  const std::shared_ptr<repositories::BillingRepository> billing_;
  billing::BillingProfileStore* const profiles_;

  bridge::AttentionFilter filter_ = bridge::AttentionFilter::all;
  std::optional<bridge::AttentionListing> listing_;
  std::optional<bridge::CallError> error_;
  bool loading_ = true;
  procedure_editor::ProcedureEditorController* editor_ = nullptr;
  std::optional<bridge::AttentionRow> pinned_;
  int pinnedIndex_ = 0;
  // `rows`, made on first read after the listing or the pinned row moved.
  mutable std::optional<std::vector<bridge::AttentionRow>> rows_;
  OpenSections openSections_;
  std::optional<QString> highlight_;
  std::optional<bridge::BillingProfile> profile_;
  controllers::Generation generation_;
  controllers::OneShotTimer saveTimer_{*this};
  QMetaObject::Connection remote_;
  QMetaObject::Connection profileListener_;
};

}  // namespace tavrel::client::todo
