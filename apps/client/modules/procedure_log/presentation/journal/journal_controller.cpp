/*
 * Wires the journal's parts to one repository and runs the sequences they need at the start, on a
 * remote change and at the end. The parts are built in member order, because later ones take
 * references to earlier ones. Reloads are asynchronous, so the continuations check for disposal
 * before going on.
 */
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"

#include <QPointer>

namespace tavrel::client::journal {

JournalController::JournalController(
    std::shared_ptr<repositories::ProcedureLogRepository> procedures,
    std::shared_ptr<ProcedureDraftInbox> inbox, JournalEditorFactory makeEditor,
    timing::Clock& clock, QObject* parent)
    : QObject(parent),
      procedures_(procedures),
      query_(clock, this),
      listing_(procedures, query_, this),
      quickFilters_(query_, listing_, this),
      selection_(listing_, this),
      templates_(procedures, this),
      editors_(procedures, std::move(makeEditor), clock, listing_, selection_, templates_, this) {
  connect(&query_, &JournalQuery::reloadWanted, this, [this] { listing_.reload(); });
  remote_ = procedures_->remoteChanges(this, [this] { onRemoteChange(); });
  listing_.reload();
  templates_.reload();
  if (inbox) {
    if (auto draft = inbox->take()) editors_.newFromDraft(std::move(*draft));
  }
}

JournalController::~JournalController() = default;

JournalController::Async<JournalController::Facets> JournalController::facets(
    bridge::JournalColumn column) {
  return procedures_->facets(column, query_.value());
}

void JournalController::onRemoteChange() {
  if (disposed_) return;
  // Rows, then templates, then the open editor, each step waiting for the one before. The last
  // needs no check here, as followRemote makes its own.
  listing_.reload().then(this, [this] {
    if (disposed_) return;
    templates_.reload().then(this, [this] { editors_.followRemote(); });
  });
}

void JournalController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  QObject::disconnect(remote_);
  query_.dispose();
  listing_.dispose();
  selection_.dispose();
  templates_.dispose();
  // The notice is copied at this point; one set after dispose is never used.
  editors_.dispose(lateNotice_);
}

void JournalController::showLateNoticesOn(QObject* overlays) {
  // The QPointer turns null when the registry is destroyed, so a later failure finds no board and
  // stays silent.
  lateNotice_ = [board = QPointer<QObject>(overlays)](const QString& message) {
    if (!board) return;
    auto* host = board->property("snackBarHost").value<QObject*>();
    if (!host) return;
    QMetaObject::invokeMethod(host, "present", Q_ARG(QVariant, message), Q_ARG(QVariant, QString()),
                              Q_ARG(QVariant, QVariant()));
  };
}

}  // namespace tavrel::client::journal
