#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"

// What the journal needs of the procedure editor it keeps open beside the
// list: the edited procedure, its pending changes and last save failure,
// and the steps that save, merge and drop it. The editor itself (its
// fields, quote and payments) is the panel's business; `object` is what
// the panel is given.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalEditor {
 public:
  virtual ~JournalEditor() = default;

  // The editor the panel shows; lives as long as this handle.
  virtual QObject* object() const = 0;
  virtual QString id() const = 0;
  virtual bridge::ProcedureInput input() const = 0;
  // The procedure exists in the core (opened, saved or received).
  virtual bool isPersisted() const = 0;
  virtual bool hasPendingChanges() const = 0;
  // The error of the last save when it failed and nothing saved since.
  virtual std::optional<bridge::CallError> saveFailure() const = 0;
  // Saves the pending changes now; ends when that save has ended, either
  // way (a failure is recorded as `saveFailure`).
  virtual QFuture<void> flush() = 0;
  // Merges another device's version into the unsaved edits.
  virtual void applyRemote(const bridge::ProcedureRecord& record) = 0;
  // Its views and the stores they read go while its last save may still
  // be under way: the editor tells nobody and reads no store any more, and
  // its saves go on.
  virtual void detach() = 0;
  // Stops its timers and answers; the handle may then go.
  virtual void dispose() = 0;
};

// Makes the editor of one procedure: its id, the input it starts from,
// whether the procedure is stored, and what to call after each save.
using JournalEditorFactory = std::function<std::shared_ptr<JournalEditor>(
    const QString& id, const bridge::ProcedureInput& input, bool persisted,
    std::function<void(const bridge::ProcedureRecord&)> onSaved)>;

}  // namespace tavrel::client::journal
