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
// the list. Each property is notified only when its value changed.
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

  Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
  Q_PROPERTY(bool profileMissing READ profileMissing NOTIFY profileMissingChanged FINAL)
  // The billing-profile store, for "Définir le profil".
  Q_PROPERTY(QObject* profiles READ profiles CONSTANT FINAL)
  // A TodoFilterChip each.
  Q_PROPERTY(QVariantList chips READ chips NOTIFY chipsChanged FINAL)
  Q_PROPERTY(ListState listState READ listState NOTIFY listStateChanged FINAL)
  // The empty list's title and note, both from the filter.
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyTextChanged FINAL)
  Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY emptyTextChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
  Q_PROPERTY(QObject* rows READ rowsObject CONSTANT FINAL)
  // Also notified when the rows were reset, which moves the list's
  // current item.
  Q_PROPERTY(int highlightIndex READ highlightIndex NOTIFY highlightIndexChanged FINAL)
  // The open procedure and its editor; empty and null without one.
  Q_PROPERTY(QString openId READ openId NOTIFY openChanged FINAL)
  Q_PROPERTY(QObject* editor READ editor NOTIFY openChanged FINAL)
  // The open procedure's patient and date, both from the editor's input.
  Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY panelChanged FINAL)
  Q_PROPERTY(QString panelCaption READ panelCaption NOTIFY panelChanged FINAL)
  // A TodoPanelSection per section shown; a section without any point has
  // the one notice "À jour".
  Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged FINAL)
  // Whether another procedure follows, and the footer's button from it.
  Q_PROPERTY(bool hasNext READ hasNext NOTIFY nextChanged FINAL)
  Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY nextChanged FINAL)
  Q_PROPERTY(QString nextTooltip READ nextTooltip NOTIFY nextChanged FINAL)
  Q_PROPERTY(bool settled READ settled NOTIFY settledChanged FINAL)

 public:
  enum ListState { Loading, Error, Empty, Rows };
  Q_ENUM(ListState)
  // The button under a notice of the panel.
  enum NoticeAction { NoAction, Ignore, Restore };
  Q_ENUM(NoticeAction)

  explicit TodoViewModel(std::shared_ptr<TodoController> controller, QObject* parent = nullptr);
  ~TodoViewModel() override;

  void dispose() override;
  TodoController& controller() const { return *controller_; }

  QString subtitle() const;
  bool profileMissing() const;
  QObject* profiles() const;
  QVariantList chips() const;
  ListState listState() const;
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
  void subtitleChanged();
  void profileMissingChanged();
  void chipsChanged();
  void listStateChanged();
  void emptyTextChanged();
  void errorTextChanged();
  void highlightIndexChanged();
  void openChanged();
  void panelChanged();
  void sectionsChanged();
  void nextChanged();
  void settledChanged();
  void failed(const QString& message);
  void deleted(const QString& id);
  void listFocus();

 private:
  void update();
  template <class T>
  void guard(QFuture<T> action, std::function<void()> after = {});

  // What the page was last told, to notify only what changed.
  struct Shown {
    QString subtitle;
    bool profileMissing = false;
    QVariantList chips;
    ListState listState = Loading;
    QString emptyTitle;
    QString emptyNote;
    QString errorText;
    int highlightIndex = -1;
    QObject* editor = nullptr;
    QString openId;
    QString panelTitle;
    QString panelCaption;
    QVariantList sections;
    bool hasNext = false;
    bool settled = false;
  };

  std::shared_ptr<TodoController> controller_;
  TodoRowsModel rows_;
  Shown shown_;
};

}  // namespace tavrel::client::todo
