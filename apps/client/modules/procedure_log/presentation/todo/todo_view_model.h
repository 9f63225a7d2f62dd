#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "client/foundation/routing/container.h"
#include "client/modules/procedure_log/presentation/todo/todo_rows_model.h"

// What the to-do page lays out, one per visit, over its TodoController:
// the header, the filter chips, the list's state and tiles, and the open
// procedure's panel (its sections' notices, the footer's button). Every
// action the page starts runs through one guard: a failure comes back as
// `failed` with its French text; a deletion as `deleted`, so the page can
// offer to undo it; `listFocus` asks the page to give the focus back to
// the list.
//
// Thread rules: the application's thread only.
namespace tavrel::client::todo {

// The name the page finds its model under.
inline constexpr auto kTodoObject = "todo";

class TodoController;

class TodoViewModel : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One per visit of the to-do page")

  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
  Q_PROPERTY(bool profileMissing READ profileMissing NOTIFY changed FINAL)
  // The billing-profile store, for "Définir le profil".
  Q_PROPERTY(QObject* profiles READ profiles CONSTANT FINAL)
  Q_PROPERTY(QVariantList chips READ chips NOTIFY changed FINAL)
  // "loading", "error", "empty" or "rows".
  Q_PROPERTY(QString listState READ listState NOTIFY changed FINAL)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed FINAL)
  Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY changed FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
  Q_PROPERTY(QObject* rows READ rowsObject CONSTANT FINAL)
  Q_PROPERTY(int highlightIndex READ highlightIndex NOTIFY changed FINAL)
  // The open procedure; empty without one.
  Q_PROPERTY(QString openId READ openId NOTIFY changed FINAL)
  Q_PROPERTY(QObject* editor READ editor NOTIFY changed FINAL)
  Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY changed FINAL)
  Q_PROPERTY(QString panelCaption READ panelCaption NOTIFY changed FINAL)
  // One entry per section shown: {section ("billing", "payment",
  // "followUp"), notices: [{text, tone, action ("ignore", "restore" or
  // ""), key}]}; a section without any point has the one notice "À jour".
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed FINAL)
  Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed FINAL)
  Q_PROPERTY(bool settled READ settled NOTIFY changed FINAL)
  Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed FINAL)
  Q_PROPERTY(QString nextTooltip READ nextTooltip NOTIFY changed FINAL)

 public:
  explicit TodoViewModel(std::shared_ptr<TodoController> controller, QObject* parent = nullptr);
  ~TodoViewModel() override;

  void dispose() override;
  TodoController& controller() const { return *controller_; }

  QString subtitle() const;
  bool profileMissing() const;
  QObject* profiles() const;
  QVariantList chips() const;
  QString listState() const;
  QString emptyTitle() const;
  QString emptyNote() const;
  QString errorText() const;
  TodoRowsModel* rows() { return &rows_; }
  QObject* rowsObject() { return &rows_; }
  int highlightIndex() const;
  QString openId() const;
  QObject* editor() const;
  QString panelTitle() const;
  QString panelCaption() const;
  QVariantList sections() const;
  bool hasNext() const;
  bool settled() const;
  QString nextLabel() const;
  QString nextTooltip() const;

  Q_INVOKABLE void selectFilter(int filter);
  Q_INVOKABLE void moveHighlight(int step);
  Q_INVOKABLE void openHighlighted();
  Q_INVOKABLE void openProcedure(const QString& id);
  Q_INVOKABLE void nextProcedure();
  Q_INVOKABLE void closeProcedure();
  Q_INVOKABLE void ignoreItem(const QString& key);
  Q_INVOKABLE void restoreItem(const QString& key);
  Q_INVOKABLE void deleteOpenProcedure();
  Q_INVOKABLE void undoDelete(const QString& id);

 signals:
  void changed();
  void failed(const QString& message);
  void deleted(const QString& id);
  void listFocus();

 private:
  void update();
  template <class T>
  void guard(QFuture<T> action, std::function<void()> after = {});

  std::shared_ptr<TodoController> controller_;
  TodoRowsModel rows_;
};

}  // namespace tavrel::client::todo
