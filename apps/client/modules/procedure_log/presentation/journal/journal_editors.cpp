/*
 * Keeps at most one procedure editor open beside the list, and lets the old one finish its saves
 * before it is replaced or closed. New procedures, whether blank, from a draft, from a template or
 * copied, go through create and stored ones through open; both end in replaceEditor, which
 * installs the new editor only once settle has succeeded on the old. The shared state is editor_,
 * which may change while an answer is awaited, so closing, deleting and following a remote change
 * compare it with the handle they started from. Results reach the views as signals, which stop
 * after dispose.
 */
#include "client/modules/procedure_log/presentation/journal/journal_editors.h"

#include <QStringList>
#include <algorithm>

#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/journal/journal_async.h"
#include "client/modules/procedure_log/presentation/journal/journal_listing.h"
#include "client/modules/procedure_log/presentation/journal/journal_selection.h"
#include "client/modules/procedure_log/presentation/journal/journal_templates.h"

namespace tavrel::client::journal {
namespace {

using bridge::ProcedureInput;
using bridge::ProcedureRecord;
using bridge::ProcedureTemplate;
using bridge::Result;

// Counted from the latest save, because each one replaces the waiting timer: saves at 0, 200 and
// 400 ms lead to one reload at 700 ms.
constexpr timing::Millis kReloadAfterSave{300};
// A save that leaves changes pending (typing during the save) is followed
// by another; this bounds the rounds should an editor never settle.
constexpr int kMaxSettleRounds = 8;

}  // namespace

JournalEditors::JournalEditors(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                               JournalEditorFactory makeEditor, timing::Clock& clock,
                               JournalListing& listing, JournalSelection& selection,
                               JournalTemplates& templates, QObject* parent)
    : QObject(parent),
      procedures_(std::move(procedures)),
      makeEditor_(std::move(makeEditor)),
      clock_(clock),
      listing_(listing),
      selection_(selection),
      templates_(templates) {}

JournalEditors::~JournalEditors() = default;

// Runs after a save of an editor made here and selects the saved procedure's row, which is how a
// new procedure gets selected. The early return matters because saves go on after dispose.
void JournalEditors::onSaved(const ProcedureRecord& record) {
  if (disposed_) return;
  selection_.select(record.id());
  reloadTimer_ = clock_.start(kReloadAfterSave, false, [this] {
    reloadTimer_.reset();
    listing_.reload();
  });
}

std::shared_ptr<JournalEditor> JournalEditors::makeEditor(const QString& id,
                                                          const ProcedureInput& input,
                                                          bool persisted) {
  return makeEditor_(id, input, persisted,
                     [this](const ProcedureRecord& record) { onSaved(record); });
}

// Flushes the editor until a save fails or leaves nothing pending. Starting with 8 rounds left
// allows a first flush and eight more, nine in all; after that the wait ends as a success even if
// changes are still pending.
JournalEditors::Async<void> JournalEditors::settle(std::shared_ptr<JournalEditor> editor) {
  // No context object: a journal disposed and gone still sees its last
  // editor's save through (the editor's own answers come on this thread).
  Pending<Result<void>> done;
  // The function refers to itself through a weak pointer, since a shared one in its own capture
  // would be a cycle that is never freed.
  auto round = std::make_shared<std::function<void(int)>>();
  *round = [editor, done, weak = std::weak_ptr(round)](int left) {
    editor->flush().then([editor, done, weak, left] {
      // The failure is looked at first: a failed save can leave changes pending too, and would
      // otherwise be tried again instead of reported.
      if (auto failed = editor->saveFailure()) {
        done.resolve(failure<void>(*failed));
      } else if (editor->hasPendingChanges() && left > 0) {
        if (auto next = weak.lock()) (*next)(left - 1);
      } else {
        done.resolve(Result<void>{});
      }
    });
  };
  (*round)(kMaxSettleRounds);
  // The rounds keep themselves alive until the last one has resolved.
  done.future().then([round](Result<void>) {});
  return done.future();
}

void JournalEditors::dropEditor(std::shared_ptr<JournalEditor> editor) {
  if (editor) editor->dispose();
}

// Puts `next` in the place of the open editor. With none open this happens at once and the
// returned future is already finished; otherwise the old editor has to settle first, and its error
// becomes the caller's. Telling the views is left to create and open, which call notify after a
// success.
JournalEditors::Async<void> JournalEditors::replaceEditor(std::shared_ptr<JournalEditor> next,
                                                          bool isNew) {
  auto old = editor_;
  auto install = [this, next, isNew, old]() {
    // The new editor is in place before the old one is disposed, so editor_ does not point to a
    // disposed editor. The reload then shows the old editor's last save without waiting for the
    // timer.
    editor_ = next;
    editorIsNew_ = isNew;
    if (old) {
      dropEditor(old);
      listing_.reload();
    }
  };
  if (!old) {
    install();
    return readyFuture(Result<void>{});
  }
  Pending<Result<void>> done;
  settle(old).then(this, [install, next, done](Result<void> settled) {
    if (!settled) {
      // The unsaved input stays on screen with its failure; the new editor
      // never shows.
      next->dispose();
      done.resolve(std::move(settled));
      return;
    }
    install();
    done.resolve(Result<void>{});
  });
  return done.future();
}

// A given draft is used as it is, while without one the repository is asked for a blank input
// first; both then meet in withDraft. The open editor is touched only in replaceEditor, so a
// failed blank or id leaves it as it was.
JournalEditors::Async<void> JournalEditors::create(std::optional<ProcedureInput> draft) {
  Pending<Result<void>> done;
  auto withDraft = [this, done](ProcedureInput input) {
    const auto id = procedures_->newProcedureId();
    if (!id) {
      done.resolve(failure<void>(id.error()));
      return;
    }
    // Made with persisted false, as only the id exists so far and nothing of the procedure is
    // stored.
    replaceEditor(makeEditor(*id, input, false), true)
        .then(this, [this, done](Result<void> replaced) {
          if (replaced) notify();
          done.resolve(std::move(replaced));
        });
  };
  if (draft) {
    withDraft(std::move(*draft));
  } else {
    procedures_->blank().then(this, [withDraft, done](Result<ProcedureInput> blank) {
      if (!blank) {
        done.resolve(failure<void>(blank.error()));
        return;
      }
      withDraft(std::move(*blank));
    });
  }
  return done.future();
}

JournalEditors::Async<void> JournalEditors::open(const QString& id) {
  // The procedure already open is not read again, which also leaves its unsaved edits alone.
  if (editor_ && editor_->id() == id) return readyFuture(Result<void>{});
  Pending<Result<void>> done;
  procedures_->get(id).then(this, [this, id, done](Result<std::optional<ProcedureRecord>> got) {
    if (!got) {
      done.resolve(failure<void>(got.error()));
      return;
    }
    // A procedure that no longer exists, or a journal left during the read, is a success that
    // opens nothing.
    if (!*got || disposed_) {
      done.resolve(Result<void>{});
      return;
    }
    const ProcedureRecord& record = **got;
    replaceEditor(makeEditor(record.id(), record.input(), true), false)
        .then(this, [this, id, done](Result<void> replaced) {
          if (replaced) {
            // Selected after the replacement on purpose: saves made while the old editor settles
            // go through onSaved, which selects the old procedure. The selection also precedes
            // notify, so a slot sees the editor and its row together.
            selection_.select(id);
            notify();
          }
          done.resolve(std::move(replaced));
        });
  });
  return done.future();
}

// Succeeds at once when no editor is open. When the last save fails the editor stays, with its
// input, and the caller gets the error.
JournalEditors::Async<void> JournalEditors::closeEditor() {
  auto old = editor_;
  if (!old) return readyFuture(Result<void>{});
  Pending<Result<void>> done;
  settle(old).then(this, [this, old, done](Result<void> settled) {
    if (!settled) {
      done.resolve(std::move(settled));
      return;
    }
    // Another call may have replaced or removed this editor during the wait, and then takes care
    // of dropping it. When it is still the current one, the views hear that it is gone before it
    // is disposed.
    if (editor_ == old) {
      editor_.reset();
      notify();
      dropEditor(old);
      listing_.reload();
    }
    done.resolve(Result<void>{});
  });
  return done.future();
}

JournalEditors::Async<void> JournalEditors::duplicateCurrent() {
  auto current = editor_;
  if (!current) return readyFuture(Result<void>{});
  Pending<Result<void>> done;
  // Settled first, so that the copy the repository makes from the stored procedure contains the
  // latest edits.
  settle(current).then(this, [this, current, done](Result<void> settled) {
    if (!settled) {
      done.resolve(std::move(settled));
      return;
    }
    auto forward = [done](Result<void> created) { done.resolve(std::move(created)); };
    // An editor that is still not stored after settling has no record to copy, so its input is
    // taken directly.
    if (!current->isPersisted()) {
      create(current->input()).then(this, forward);
      return;
    }
    procedures_->duplicate(current->id())
        .then(this, [this, done, forward](Result<ProcedureInput> copy) {
          if (!copy) {
            done.resolve(failure<void>(copy.error()));
            return;
          }
          create(std::move(*copy)).then(this, forward);
        });
  });
  return done.future();
}

// Answers true when a copy was opened, false when there was no procedure to copy, and otherwise
// the error. The copy is asked for before the open editor is settled, so edits not yet saved are
// not in it.
JournalEditors::Async<bool> JournalEditors::duplicateLast() {
  Pending<Result<bool>> done;
  procedures_->duplicateLast().then(this, [this, done](Result<std::optional<ProcedureInput>> copy) {
    if (!copy) {
      done.resolve(failure<bool>(copy.error()));
      return;
    }
    if (!*copy) {
      done.resolve(false);
      return;
    }
    create(std::move(**copy)).then(this, [done](Result<void> created) {
      done.resolve(created ? Result<bool>(true) : failure<bool>(created.error()));
    });
  });
  return done.future();
}

JournalEditors::Async<void> JournalEditors::createFromTemplate(const QString& templateId) {
  Pending<Result<void>> done;
  // The draft is fetched before the open editor is touched, so a template that can't be read
  // changes nothing on screen.
  procedures_->fromTemplate(templateId).then(this, [this, done](Result<ProcedureInput> draft) {
    if (!draft) {
      done.resolve(failure<void>(draft.error()));
      return;
    }
    create(std::move(*draft)).then(this, [done](Result<void> created) {
      done.resolve(std::move(created));
    });
  });
  return done.future();
}

// Answers the deleted id, which undoDelete takes, or nothing when no stored procedure is open.
JournalEditors::Async<std::optional<QString>> JournalEditors::deleteCurrent() {
  using Deleted = Result<std::optional<QString>>;
  auto current = editor_;
  if (!current || !current->isPersisted()) return readyFuture(Deleted(std::nullopt));
  Pending<Deleted> done;
  // A failed save is the editor's business: the procedure goes anyway.
  current->flush().then(this, [this, current, done] {
    const QString id = current->id();
    procedures_->remove(id).then(this, [this, current, id, done](Result<void> removed) {
      if (!removed) {
        done.resolve(failure<std::optional<QString>>(removed.error()));
        return;
      }
      // If another editor was opened meanwhile it stays in place, and only the deleted procedure's
      // editor is dropped.
      if (editor_ == current) {
        editor_.reset();
        notify();
      }
      dropEditor(current);
      // Resolved after the reload, so the deletion is announced once the rows have been read
      // again.
      listing_.reload().then(this, [id, done] { done.resolve(Deleted(id)); });
    });
  });
  return done.future();
}

// Brings the procedure back into the list but does not open an editor on it again.
JournalEditors::Async<void> JournalEditors::undoDelete(const QString& id) {
  Pending<Result<void>> done;
  procedures_->restore(id).then(this, [this, done](Result<ProcedureRecord> restored) {
    if (!restored) {
      done.resolve(failure<void>(restored.error()));
      return;
    }
    listing_.reload().then(this, [done] { done.resolve(Result<void>{}); });
  });
  return done.future();
}

JournalEditors::Async<std::optional<ProcedureTemplate>> JournalEditors::saveCurrentAsTemplate(
    const QString& name) {
  using Saved = Result<std::optional<ProcedureTemplate>>;
  if (!editor_) return readyFuture(Saved(std::nullopt));
  Pending<Saved> done;
  // Uses the editor's input as it stands, unsaved edits included, so no save has to come first.
  procedures_->saveTemplate(editor_->input(), name)
      .then(this, [this, done](Result<ProcedureTemplate> saved) {
        if (!saved) {
          done.resolve(failure<std::optional<ProcedureTemplate>>(saved.error()));
          return;
        }
        // The templates are read again before the answer, so whoever hears of the new one can
        // already find it in the list.
        templates_.reload().then(this, [done, t = *saved] { done.resolve(Saved(t)); });
      });
  return done.future();
}

void JournalEditors::followRemote() {
  auto remembered = editor_;
  // A procedure that was never stored can't have changed on another device, so there is nothing to
  // follow.
  if (disposed_ || !remembered || !remembered->isPersisted()) return;
  procedures_->get(remembered->id())
      .then(this, [this, remembered](Result<std::optional<ProcedureRecord>> got) {
        // The record read belongs to the remembered editor; merged into one opened since, it would
        // mix two procedures.
        if (disposed_ || editor_ != remembered) return;
        // A failed read says nothing about the procedure: the editor stays.
        if (!got) return;
        if (!*got) {
          // Deleted on the other device: its unsaved edits go with it.
          editor_.reset();
          notify();
          dropEditor(remembered);
          return;
        }
        remembered->applyRemote(**got);
      });
}

void JournalEditors::dispose(std::function<void(const QString&)> lateNotice) {
  if (disposed_) return;
  // Set before anything else, so that saves ending from here on find onSaved closed and neither
  // select nor reload. A second call returns above, and its notice is ignored.
  disposed_ = true;
  reloadTimer_.reset();
  if (auto old = std::move(editor_)) {
    // The pending changes are still saved after the journal is left; when
    // that fails, the message shows before the editor goes. The page and
    // the module's stores go meanwhile (the module's container is disposed
    // right after its last page): the saves must not reach them.
    old->detach();
    // This continuation has no context object and captures no member, so it runs even when the
    // journal is already destroyed. The captured handle keeps the editor alive until its saves
    // have ended.
    settle(old).then([old, notice = std::move(lateNotice)](Result<void> settled) {
      if (!settled && notice) notice(errors::errorMessage(settled.error()));
      old->dispose();
    });
  }
}

void JournalEditors::notify() {
  if (!disposed_) emit editorChanged();
}

template <class T>
void JournalEditors::report(Async<T> operation) {
  // Only failures are signalled here; a success shows through what the operation itself changed.
  operation.then(this, [this](Result<T> result) {
    if (!result && !disposed_) emit failed(errors::errorMessage(result.error()));
  });
}

// Builds a template name from the open procedure: surgery labels, then pathology labels. Surgeries
// "Suture" and "Greffe" with the pathology "Plaie" give "Suture, Greffe · Plaie". Ids without a
// label are left out, and with no label at all the result is empty.
QString JournalEditors::templateSuggestion() const {
  if (!editor_) return QString();
  const ProcedureInput input = editor_->input();
  auto labels = [this](const std::vector<QString>& ids) {
    QStringList parts;
    for (const QString& id : ids) {
      if (auto label = labelOf_ ? labelOf_(id) : std::nullopt) parts << *label;
    }
    return parts.join(QStringLiteral(", "));
  };
  std::vector<QString> surgeries;
  if (input.surgeryTypes()) {
    for (const auto& s : *input.surgeryTypes()) {
      // The same surgery type can occur more than once in a procedure; it is named once, at its
      // first place.
      if (std::find(surgeries.begin(), surgeries.end(), s.surgeryTypeId()) == surgeries.end()) {
        surgeries.push_back(s.surgeryTypeId());
      }
    }
  }
  const std::vector<QString> pathologies =
      input.pathologies() ? *input.pathologies() : std::vector<QString>{};
  QStringList parts;
  for (const QString& part : {labels(surgeries), labels(pathologies)}) {
    // Empty groups are skipped, so pathologies alone do not start with a separator.
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(QStringLiteral(" · "));
}

void JournalEditors::openProcedure(const QString& id) {
  // A failed read reports nothing (the row stays as it was); a failed save
  // of the open editor keeps that editor and says why.
  open(id).then(this, [this](Result<void> opened) {
    // The result does not say which step failed, so the open editor's own saveFailure tells a
    // failed save from a failed read.
    if (disposed_ || opened || !editor_ || !editor_->saveFailure()) return;
    emit failed(errors::errorMessage(opened.error()));
  });
}

void JournalEditors::newProcedure() { report(create()); }

void JournalEditors::newFromDraft(ProcedureInput draft) { report(create(std::move(draft))); }

void JournalEditors::duplicateLastProcedure() {
  duplicateLast().then(this, [this](Result<bool> found) {
    if (disposed_) return;
    // Two questions in turn: `found` tells whether the call worked, `*found` whether there was a
    // procedure to copy.
    if (!found) {
      emit failed(errors::errorMessage(found.error()));
    } else if (!*found) {
      emit duplicateLastFoundNothing();
    }
  });
}

void JournalEditors::newFromTemplate(const QString& templateId) {
  report(createFromTemplate(templateId));
}

void JournalEditors::closeOpenEditor() {
  closeEditor().then(this, [this](Result<void> closed) {
    if (disposed_) return;
    // With no editor open closeEditor succeeds as well, so editorClosed is emitted then too.
    if (closed) {
      emit editorClosed();
    } else {
      emit failed(errors::errorMessage(closed.error()));
    }
  });
}

void JournalEditors::duplicateOpenProcedure() { report(duplicateCurrent()); }

void JournalEditors::deleteOpenProcedure() {
  deleteCurrent().then(this, [this](Result<std::optional<QString>> deleted) {
    if (disposed_) return;
    if (!deleted) {
      emit failed(errors::errorMessage(deleted.error()));
    } else if (*deleted) {
      emit procedureDeleted(**deleted);
    }
  });
}

void JournalEditors::undoDeleteProcedure(const QString& id) {
  // The undo reports nothing when it fails.
  undoDelete(id);
}

void JournalEditors::saveOpenAsTemplate(const QString& name) {
  saveCurrentAsTemplate(name).then(this, [this](Result<std::optional<ProcedureTemplate>> saved) {
    if (disposed_) return;
    if (!saved) {
      emit failed(errors::errorMessage(saved.error()));
    } else if (*saved) {
      // The name is the one on the returned template, not the argument.
      emit templateSaved((*saved)->name());
    }
  });
}

}  // namespace tavrel::client::journal
