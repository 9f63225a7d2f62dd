#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/timing/clock.h"
#include "client/modules/procedure_log/presentation/journal/journal_editor.h"

// The one procedure editor the journal keeps open beside its list, and the
// steps that hand a procedure to it: open, new (blank, from a draft, a
// template, a copy), close, delete and undo, save as a template.
//
// An open editor is saved before it is replaced, closed or dropped. When
// that save fails the editor stays open with its input and the operation
// fails with the save's error (also told by `failed`), so nothing typed is
// lost. An editor's save selects its procedure and reloads the listing
// 300 ms after the last save. After `dispose` no answer changes anything
// and nothing is told; the last editor's pending changes are still saved.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalListing;
class JournalSelection;
class JournalTemplates;

class JournalEditors : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal")

  // The editor, its procedure's id and whether it is new change as one.
  Q_PROPERTY(QObject* editor READ editorObject NOTIFY editorChanged FINAL)
  Q_PROPERTY(QString editorId READ editorId NOTIFY editorChanged FINAL)
  Q_PROPERTY(bool editorIsNew READ editorIsNew NOTIFY editorChanged FINAL)

 public:
  template <class T>
  using Async = QFuture<bridge::Result<T>>;
  // The label of a catalog item by id, or none when it is not known; the
  // template name's suggestion leaves unknown ids out.
  using LabelLookup = std::function<std::optional<QString>(const QString& id)>;

  // `clock`, `listing`, `selection` and `templates` outlive the editors.
  JournalEditors(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                 JournalEditorFactory makeEditor, timing::Clock& clock, JournalListing& listing,
                 JournalSelection& selection, JournalTemplates& templates,
                 QObject* parent = nullptr);
  ~JournalEditors() override;

  JournalEditor* editor() const { return editor_.get(); }
  bool editorIsNew() const { return editorIsNew_; }
  QObject* editorObject() const { return editor_ ? editor_->object() : nullptr; }
  QString editorId() const { return editor_ ? editor_->id() : QString(); }
  void setLabelLookup(LabelLookup lookup) { labelOf_ = std::move(lookup); }

  Async<void> open(const QString& id);
  Async<void> create(std::optional<bridge::ProcedureInput> draft = std::nullopt);
  Async<void> closeEditor();
  Async<void> duplicateCurrent();
  // False when the journal is empty.
  Async<bool> duplicateLast();
  Async<void> createFromTemplate(const QString& templateId);
  // The deleted procedure's id; none without a stored open procedure.
  Async<std::optional<QString>> deleteCurrent();
  Async<void> undoDelete(const QString& id);
  // None without an open editor.
  Async<std::optional<bridge::ProcedureTemplate>> saveCurrentAsTemplate(const QString& name);
  // Another device changed the journal: an open stored procedure takes
  // its new version, or closes when it is gone.
  void followRemote();
  // Failures after this are told by `lateNotice` (the page is gone then).
  void dispose(std::function<void(const QString&)> lateNotice);

  // The name suggested for a template of the open procedure: its surgery
  // types (each once, first seen first) joined by ", ", then " · " and its
  // pathologies joined by ", "; an empty part is left out. Empty without
  // an editor.
  Q_INVOKABLE QString templateSuggestion() const;

  // For the views: failures are told by `failed` with their French text.
  // Reports only a failed save of the editor it would replace.
  Q_INVOKABLE void openProcedure(const QString& id);
  Q_INVOKABLE void newProcedure();
  // Also used for the draft a journal starts with.
  void newFromDraft(bridge::ProcedureInput draft);
  Q_INVOKABLE void duplicateLastProcedure();
  Q_INVOKABLE void newFromTemplate(const QString& templateId);
  Q_INVOKABLE void closeOpenEditor();
  Q_INVOKABLE void duplicateOpenProcedure();
  Q_INVOKABLE void deleteOpenProcedure();
  Q_INVOKABLE void undoDeleteProcedure(const QString& id);
  Q_INVOKABLE void saveOpenAsTemplate(const QString& name);

 signals:
  void editorChanged();
  // A failure of an operation started from the views, in French.
  void failed(const QString& message);
  // Texts for the page's snack bar: "Aucune intervention à dupliquer.",
  // a template saved, a deletion with its undo.
  void duplicateLastFoundNothing();
  void templateSaved(const QString& name);
  void procedureDeleted(const QString& id);
  // The editor was closed from the views; the focus goes back to the table.
  void editorClosed();

 private:
  void onSaved(const bridge::ProcedureRecord& record);
  std::shared_ptr<JournalEditor> makeEditor(const QString& id, const bridge::ProcedureInput& input,
                                            bool persisted);
  // Saves the editor until it has nothing pending; fails with its save
  // error when a save fails.
  static Async<void> settle(std::shared_ptr<JournalEditor> editor);
  Async<void> replaceEditor(std::shared_ptr<JournalEditor> next, bool isNew);
  void dropEditor(std::shared_ptr<JournalEditor> editor);
  void notify();
  template <class T>
  void report(Async<T> operation);

  std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  JournalEditorFactory makeEditor_;
  timing::Clock& clock_;
  JournalListing& listing_;
  JournalSelection& selection_;
  JournalTemplates& templates_;
  std::shared_ptr<JournalEditor> editor_;
  bool editorIsNew_ = false;
  std::unique_ptr<timing::Timer> reloadTimer_;
  LabelLookup labelOf_;
  bool disposed_ = false;
};

}  // namespace tavrel::client::journal
