/*
 * Holds the last loaded templates as a flat list model and replaces them whole under a model
 * reset. A deletion runs through the repository first and, once it succeeds, through `reload`, so
 * rows leave the model only by a fresh load.
 */
#include "client/modules/procedure_log/presentation/journal/journal_templates.h"

#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/journal/journal_async.h"

namespace tavrel::client::journal {

using bridge::ProcedureTemplate;
using bridge::Result;

JournalTemplates::JournalTemplates(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                                   QObject* parent)
    : QAbstractListModel(parent), procedures_(std::move(procedures)) {}

QFuture<void> JournalTemplates::reload() {
  Pending<bool> done;
  // Tied to `this` as context, so the continuation does not run once the model is destroyed.
  procedures_->templates().then(this, [this, done](Result<bridge::List<ProcedureTemplate>> answer) {
    // A failure keeps the list as it was; nothing is shown for it.
    if (!disposed_ && answer) {
      const int before = count();
      beginResetModel();
      // A null list in a successful answer empties the rows.
      templates_ = *answer ? **answer : std::vector<ProcedureTemplate>{};
      endResetModel();
      if (count() != before) emit countChanged();
    }
    // Resolved after a failure or a `dispose` too, so that `remove`, which waits for it, can
    // finish.
    done.resolve(true);
  });
  return QFuture<void>(done.future());
}

QFuture<Result<void>> JournalTemplates::remove(const QString& templateId) {
  Pending<Result<void>> done;
  procedures_->deleteTemplate(templateId).then(this, [this, done](Result<void> deleted) {
    if (!deleted) {
      done.resolve(std::move(deleted));
      return;
    }
    // The deletion counts as done whatever the reload gives, since `reload` does not report its
    // failure.
    reload().then(this, [done] { done.resolve(Result<void>{}); });
  });
  return done.future();
}

void JournalTemplates::removeTemplate(const QString& templateId) {
  remove(templateId).then(this, [this](Result<void> removed) {
    if (!removed && !disposed_) emit failed(errors::errorMessage(removed.error()));
  });
}

int JournalTemplates::rowCount(const QModelIndex& parent) const {
  // A valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : count();
}

QVariant JournalTemplates::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const ProcedureTemplate& item = templates_[static_cast<size_t>(index.row())];
  switch (role) {
    case TemplateIdRole:
      return item.id();
    case NameRole:
      return item.name();
    default:
      return {};
  }
}

QHash<int, QByteArray> JournalTemplates::roleNames() const {
  return {{TemplateIdRole, "templateId"}, {NameRole, "name"}};
}

}  // namespace tavrel::client::journal
