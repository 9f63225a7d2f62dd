#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QFuture>
#include <memory>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/repositories/procedure_log_repository.h"

// The procedure templates the journal offers, as rows of `templateId` and
// `name` in the core's order. A failed load keeps the rows as they were
// and shows nothing; a failed deletion from the views is told by `failed`
// in French. After `dispose` no answer changes anything.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalTemplates : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal")

  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  enum Role { TemplateIdRole = Qt::UserRole + 1, NameRole };

  explicit JournalTemplates(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                            QObject* parent = nullptr);

  const std::vector<bridge::ProcedureTemplate>& templates() const { return templates_; }
  int count() const { return static_cast<int>(templates_.size()); }

  QFuture<void> reload();
  // Deletes it, then reloads the rows.
  QFuture<bridge::Result<void>> remove(const QString& templateId);
  void dispose() { disposed_ = true; }

  Q_INVOKABLE void removeTemplate(const QString& templateId);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();
  void failed(const QString& message);

 private:
  std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  std::vector<bridge::ProcedureTemplate> templates_;
  bool disposed_ = false;
};

}  // namespace tavrel::client::journal
