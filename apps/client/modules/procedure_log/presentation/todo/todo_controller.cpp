/*
 * Keeps the list of procedures needing attention, and the editor of the one that is open, in step
 * with the repositories. reload() asks for the listing under the current filter, and only the
 * latest request may store its answer; keepInSight() then fits the editor, the pinned row and the
 * highlight to it. Readers go through rows(), a cache of the listing plus the pinned row, which
 * must be reset whenever either changes. Opening another procedure or closing the current one
 * first flushes its editor, and a failed save leaves it open. Asynchronous steps finish on the
 * application's thread and check that the controller still exists before using it.
 */
#include "client/modules/procedure_log/presentation/todo/todo_controller.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

#include "client/foundation/lifecycle/open_editors.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"

namespace tavrel::client::todo {
namespace {

using bridge::AttentionFilter;
using bridge::AttentionItem;
using bridge::AttentionRow;
using bridge::CallError;
using Done = bridge::Result<void>;
using procedure_editor::ProcedureEditorController;

QFuture<Done> ok() { return QtFuture::makeReadyFuture(Done()); }
QFuture<Done> failure(const CallError& error) {
  return QtFuture::makeReadyFuture(Done(make_unexpected(error)));
}

template <class>
struct FutureValue;
// Gives the value type of a future, so that then() can tell whether the body itself returned a
// future.
template <class T>
struct FutureValue<QFuture<T>> {
  using type = T;
};

// Runs `body` on the application's thread once `call` finishes; a body
// returning a future is waited for as well. Bodies guard the controller
// themselves (a route-scoped one may be gone by then).
template <class T, class F>
auto then(QFuture<T> call, F body) {
  // The context is the application and not the controller, so a body still runs after the
  // controller is gone. That lets an editor's last save end in its disposal.
  auto next = call.then(QCoreApplication::instance(), std::move(body));
  if constexpr (QtPrivate::isQFutureV<typename FutureValue<decltype(next)>::type>) {
    // Flattens QFuture<QFuture<T>> into QFuture<T>: whoever waits on the result also waits for the
    // inner call, for instance the reload at the end of close().
    return next.unwrap();
  } else {
    return next;
  }
}

template <class T>
std::vector<T> listOf(const bridge::List<T>& list) {
  // A null list reads as an empty one; otherwise the whole vector is copied.
  return list ? *list : std::vector<T>();
}

const QString& idOf(const AttentionRow& row) { return row.procedure().id(); }

int indexOf(const std::vector<AttentionRow>& rows, const QString& id) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (idOf(rows[i]) == id) return static_cast<int>(i);
  return -1;
}

// Whether the listing has the procedure's row (read in place: a listing
// holds thousands of rows).
bool lists(const bridge::List<AttentionRow>& rows, const QString& id) {
  return rows && std::any_of(rows->begin(), rows->end(),
                             [&id](const AttentionRow& row) { return idOf(row) == id; });
}

// The section the filter points at, if any.
std::optional<TodoSection> sectionOfFilter(AttentionFilter filter) {
  switch (filter) {
    case AttentionFilter::billing:
    // Two filters share the billing section, so there are fewer sections to point at than filters.
    case AttentionFilter::rules:
      return TodoSection::billing;
    case AttentionFilter::payment:
      return TodoSection::payment;
    case AttentionFilter::followUp:
      return TodoSection::followUp;
    case AttentionFilter::all:
    case AttentionFilter::ignored:
      break;
  }
  return std::nullopt;
}

}  // namespace

TodoController::TodoController(std::shared_ptr<repositories::AttentionRepository> attention,
                               std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                               catalogs::CatalogStore* catalog,
                               std::shared_ptr<repositories::BillingRepository> billing,
                               billing::BillingProfileStore* profiles, timing::Clock& clock,
                               QObject* parent)
    : ControllerBase(clock, parent),
      attention_(std::move(attention)),
      procedures_(std::move(procedures)),
      catalog_(catalog),
      billing_(std::move(billing)),
      profiles_(profiles) {
  // This subscription and the profile one below are cut in onDispose().
  remote_ = procedures_->remoteChanges(this, [this] {
    if (!disposed()) onRemoteChange();
  });
  // Read before listening, so that onProfileChanged() has a value to compare with.
  profile_ = currentProfile();
  profileListener_ = connect(profiles_, &billing::BillingProfileStore::changed, this,
                             [this] { onProfileChanged(); });
  reload();
}

TodoController::~TodoController() = default;

// ---- read side

const std::vector<AttentionRow>& TodoController::rows() const {
  // The reference returned lasts only until the next rows_.reset(). Code that goes on after a
  // reset or an asynchronous step must copy the row or its id first, as open() does.
  if (rows_) return *rows_;
  std::vector<AttentionRow>& rows =
      rows_.emplace(listing_ ? listOf(listing_->rows()) : std::vector<AttentionRow>());
  if (pinned_) {
    // The pinned row goes back to its last known place, held within the list: index 7 with 5 rows
    // inserts at 5, the end, and a negative index inserts at 0.
    const auto at =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(pinnedIndex_, 0)), rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), *pinned_);
  }
  return rows;
}

// Returns a copy, which stays valid when rows_ is reset. It is empty when nothing is open or when
// the open procedure is in neither the listing nor the pin.
std::optional<AttentionRow> TodoController::openRow() const {
  if (!editor_) return std::nullopt;
  const auto& all = rows();
  const int at = indexOf(all, editor_->id());
  if (at < 0) return std::nullopt;
  return all[static_cast<std::size_t>(at)];
}

std::vector<TodoSection> TodoController::sections() const {
  std::vector<TodoSection> shown;
  const auto first = sectionOfFilter(filter_);
  // The filter's section leads and the loop skips it. With the payment filter and billing and
  // payment open, payment comes first, then billing. Without such a section, `first` is empty and
  // equals none, so enum order holds.
  if (first && openSections_.has(*first)) shown.push_back(*first);
  for (int i = 0; i < kTodoSectionCount; ++i) {
    const auto section = static_cast<TodoSection>(i);
    if (openSections_.has(section) && section != first) shown.push_back(section);
  }
  return shown;
}

std::vector<AttentionItem> TodoController::itemsOf(TodoSection section) const {
  std::vector<AttentionItem> items;
  const auto row = openRow();
  if (!row) return items;
  // Dismissed items are left out here, though addSectionsOf() lets them open a section.
  for (const AttentionItem& item : listOf(row->items()))
    if (sectionOf(item.kind()) == section) items.push_back(item);
  return items;
}

bool TodoController::hasNext() const {
  if (!editor_) return false;
  const auto& all = rows();
  // The last row has a next one too, since next() wraps round; only a lone or unlisted row has
  // none.
  return indexOf(all, editor_->id()) >= 0 && all.size() > 1;
}

bool TodoController::isSettled() const {
  if (!editor_) return false;
  const auto row = openRow();
  // A row whose items are all dismissed counts as settled, and so does an open procedure with no
  // row.
  return !row || !row->items() || row->items()->empty();
}

// ---- loading

QFuture<void> TodoController::reload() {
  // This load already covers what the delayed reload after a save would fetch.
  saveTimer_.cancel();
  // Each reload makes the earlier tickets stale. If the filter changes twice quickly and the first
  // answer arrives last, it is thrown away.
  const auto ticket = generation_.advance();
  QPointer<TodoController> self(this);
  const auto finish = [self, ticket](std::optional<bridge::AttentionListing> listing,
                                     std::optional<AttentionRow> pinned,
                                     std::optional<CallError> error) {
    // A stale answer leaves loading_ alone, because the newer request clears it.
    if (self.isNull() || self->disposed() || !self->generation_.current(ticket)) return;
    if (error) {
      // On an error the previous listing and pin stay in place, so the page keeps its rows beside
      // the error.
      self->error_ = std::move(error);
    } else {
      self->listing_ = std::move(listing);
      self->pinned_ = std::move(pinned);
      // Must come before keepInSight(), which would otherwise read the rows of the old listing.
      self->rows_.reset();
      self->error_.reset();
      self->keepInSight();
    }
    self->loading_ = false;
    self->notify();
  };
  return then(
      attention_->list(filter_),
      [self, ticket, finish](bridge::Result<bridge::AttentionListing> listed) -> QFuture<void> {
        if (self.isNull() || self->disposed() || !self->generation_.current(ticket))
          return QtFuture::makeReadyFuture();
        if (!listed) {
          finish(std::nullopt, std::nullopt, listed.error());
          return QtFuture::makeReadyFuture();
        }
        // The editor is read when the listing arrives, not when it was asked for, so a procedure
        // opened or closed in between is taken into account.
        const auto* editor = self->editor_;
        if (!editor || lists(listed->rows(), editor->id())) {
          // Back in the listing, the procedure needs no pin; keeping one would show it twice.
          finish(std::move(*listed), std::nullopt, std::nullopt);
          return QtFuture::makeReadyFuture();
        }
        // The open procedure left the listing: its own row keeps it in sight.
        return then(self->attention_->forProcedure(editor->id()),
                    [listing = std::move(*listed),
                     finish](bridge::Result<std::optional<AttentionRow>> row) mutable {
                      if (!row) {
                        // The new listing is dropped along with the failed row: without its pin,
                        // the open procedure would lose its editor in keepInSight().
                        finish(std::nullopt, std::nullopt, row.error());
                      } else {
                        // The row may be empty when the procedure has none. Nothing is pinned
                        // then, and keepInSight() closes the editor.
                        finish(std::move(listing), std::move(*row), std::nullopt);
                      }
                    });
      });
}

void TodoController::keepInSight() {
  if (editor_ && !openRow()) {
    // The flush is called while editor_ is still set; dropEditor() clears the pointer at once and
    // disposes of the editor when that flush ends.
    dropEditor(editor_->flush());
  }
  if (const auto row = openRow()) {
    // Remembers the place in the fresh rows, so that if the next listing lacks the procedure its
    // pinned row appears where it was. With index 2 and a single other row left, it is inserted at
    // 1, and 1 is then remembered.
    pinnedIndex_ = indexOf(rows(), idOf(*row));
    rows_.reset();
    addSectionsOf(*row);
  }
  const auto& all = rows();
  // A highlight whose row has gone falls back to the first row, or to none in an empty list.
  if (!highlight_ || indexOf(all, *highlight_) < 0) {
    highlight_ = all.empty() ? std::nullopt : std::optional<QString>(idOf(all.front()));
  }
}

void TodoController::addSectionsOf(const AttentionRow& row) {
  // Sections are only added while a procedure is open, so one whose last item has been dealt with
  // stays in the panel. dropEditor() empties the set.
  for (const AttentionItem& item : listOf(row.items())) openSections_.add(sectionOf(item.kind()));
  for (const AttentionItem& item : listOf(row.dismissed()))
    openSections_.add(sectionOf(item.kind()));
}

// ---- the open procedure

QFuture<Done> TodoController::flushOpen() {
  if (!editor_) return ok();
  QPointer<ProcedureEditorController> editor(editor_);
  // flush() yields no outcome, so it is read from the editor's save state afterwards. An editor
  // destroyed meanwhile counts as success.
  return then(editor_->flush(), [editor]() -> Done {
    if (editor && editor->saveState() == procedure_editor::SaveState::failed && editor->saveError())
      return Done(make_unexpected(*editor->saveError()));
    return Done();
  });
}

void TodoController::dropEditor(QFuture<void> flushed) {
  ProcedureEditorController* gone = editor_;
  // The state is cleared at once, even with no editor, so that open() starts from empty sections
  // and no pin. Callers that pass no future have already flushed.
  editor_ = nullptr;
  openSections_ = {};
  pinned_.reset();
  rows_.reset();
  if (!gone) return;
  // Only once its last save is stored; the panel may still hold it.
  QPointer<ProcedureEditorController> held(gone);
  flushed.then(QCoreApplication::instance(), [held] {
    if (held.isNull()) return;
    held->dispose();
    held->deleteLater();
  });
}

QFuture<Done> TodoController::open(const QString& procedureId) {
  if (editor_ && editor_->id() == procedureId) return ok();
  const auto& all = rows();
  const int at = indexOf(all, procedureId);
  // An id that is not in the rows opens nothing and still reports success.
  if (at < 0) return ok();
  // A copy, because rows_ may be rebuilt while the flush runs.
  const AttentionRow row = all[static_cast<std::size_t>(at)];
  const bool replacing = editor_ != nullptr;
  QPointer<TodoController> self(this);
  return then(flushOpen(), [self, row, at, replacing](Done flushed) -> QFuture<Done> {
    // The editor whose save failed stays open with its error, and the new one is not made.
    if (!flushed) return failure(flushed.error());
    if (self.isNull() || self->disposed()) return ok();
    TodoController& c = *self;
    QPointer<TodoController> owner(self);
    auto* made = new ProcedureEditorController(
        c.billing_, c.catalog_, idOf(row), row.procedure().input(),
        [owner](const bridge::ProcedureRecord&) {
          if (!owner.isNull()) owner->onSaved();
        },
        true, c.profiles_, c.procedures_, &c.clock());
    if (c.openEditors_) made->listIn(*c.openEditors_);
    // Comes before editor_ is set, or it would dispose of the new editor, and before
    // addSectionsOf(), whose sections it would erase.
    c.dropEditor();
    c.editor_ = made;
    c.pinnedIndex_ = at;
    c.rows_.reset();
    c.addSectionsOf(row);
    c.highlight_ = idOf(row);
    c.notify();
    // A first open leaves the listing as it was. Replacing an editor has just flushed the old one
    // and removed its pin, so the list is read again.
    if (!replacing) return ok();
    return then(c.reload(), [] { return Done(); });
  });
}

QFuture<Done> TodoController::close() {
  if (!editor_) return ok();
  QPointer<TodoController> self(this);
  return then(flushOpen(), [self](Done flushed) -> QFuture<Done> {
    if (!flushed) return failure(flushed.error());
    if (self.isNull() || self->disposed()) return ok();
    self->dropEditor();
    // Announced before the reload, so that the panel can go without waiting for the listing.
    self->notify();
    return then(self->reload(), [] { return Done(); });
  });
}

QFuture<Done> TodoController::next() {
  if (!editor_) return close();
  const auto& all = rows();
  const int at = indexOf(all, editor_->id());
  // With no other row to go to, moving on closes the panel.
  if (at < 0 || all.size() < 2) return close();
  const std::size_t following =
      static_cast<std::size_t>(at) + 1 < all.size() ? static_cast<std::size_t>(at) + 1 : 0;
  return open(idOf(all[following]));
}

void TodoController::moveHighlight(int step) {
  const auto& all = rows();
  if (all.empty()) return;
  const int found = highlight_ ? indexOf(all, *highlight_) : -1;
  // Stops at both ends: with 3 rows, a step of 1 from index 2 stays at 2. A missing highlight goes
  // to the first row whatever the step.
  const int at = found < 0 ? 0 : std::clamp(found + step, 0, static_cast<int>(all.size()) - 1);
  highlight_ = idOf(all[static_cast<std::size_t>(at)]);
  notify();
}

QFuture<Done> TodoController::setFilter(AttentionFilter filter) {
  if (filter == filter_) return ok();
  // Set before close() or reload(), because the listing request reads filter_.
  filter_ = filter;
  loading_ = true;
  notify();
  if (editor_) return close();
  return then(reload(), [] { return Done(); });
}

QFuture<Done> TodoController::ignore(const AttentionItem& item) {
  if (!editor_) return ok();
  editor_->ignoreAttention(item.key());
  QPointer<TodoController> self(this);
  // Unlike open() and close(), this reloads even after a failed save, and then returns the outcome
  // of the flush rather than that of the reload.
  return then(flushOpen(), [self](Done flushed) -> QFuture<Done> {
    if (self.isNull() || self->disposed()) return QtFuture::makeReadyFuture(flushed);
    return then(self->reload(), [flushed] { return flushed; });
  });
}

QFuture<Done> TodoController::restore(const AttentionItem& item) {
  if (!editor_) return ok();
  editor_->restoreAttention(item.key());
  QPointer<TodoController> self(this);
  // As in ignore(), a failed flush is reported only after the reload.
  return then(flushOpen(), [self](Done flushed) -> QFuture<Done> {
    if (self.isNull() || self->disposed()) return QtFuture::makeReadyFuture(flushed);
    return then(self->reload(), [flushed] { return flushed; });
  });
}

QFuture<bridge::Result<std::optional<QString>>> TodoController::deleteOpen() {
  using Deleted = bridge::Result<std::optional<QString>>;
  // An empty value means nothing was deleted, an id names the deleted procedure, and an error
  // means the removal failed.
  if (!editor_) return QtFuture::makeReadyFuture(Deleted(std::nullopt));
  const QString id = editor_->id();
  QPointer<TodoController> self(this);
  // Flushing first keeps a pending save from landing after the removal.
  return then(editor_->flush(), [self, id]() -> QFuture<Deleted> {
    if (self.isNull()) return QtFuture::makeReadyFuture(Deleted(std::nullopt));
    return then(self->procedures_->remove(id), [self, id](Done removed) -> QFuture<Deleted> {
      // A failed deletion leaves the editor open.
      if (!removed) return QtFuture::makeReadyFuture(Deleted(make_unexpected(removed.error())));
      // The deletion is done even if the page has gone, so its id is still returned, ready for
      // undoDelete().
      if (self.isNull() || self->disposed()) return QtFuture::makeReadyFuture(Deleted(id));
      self->dropEditor();
      self->notify();
      return then(self->reload(), [id] { return Deleted(id); });
    });
  });
}

QFuture<Done> TodoController::undoDelete(const QString& procedureId) {
  QPointer<TodoController> self(this);
  return then(procedures_->restore(procedureId),
              [self](bridge::Result<bridge::ProcedureRecord> restored) -> QFuture<Done> {
                if (!restored) return failure(restored.error());
                if (self.isNull() || self->disposed()) return ok();
                // The procedure comes back through the listing only; its editor is not opened
                // again.
                return then(self->reload(), [] { return Done(); });
              });
}

// ---- what happens elsewhere

void TodoController::onSaved() {
  // An editor's last save may end after onDispose(), and must not start a timer then.
  if (disposed()) return;
  saveTimer_.start(kReloadAfterSave, [this] { reload(); });
}

QFuture<void> TodoController::onRemoteChange() {
  QPointer<TodoController> self(this);
  // The reload goes first since it may close the editor; the record is fetched only for one that
  // is still open.
  return then(reload(), [self]() -> QFuture<void> {
    if (self.isNull() || self->disposed() || !self->editor_) return QtFuture::makeReadyFuture();
    QPointer<ProcedureEditorController> editor(self->editor_);
    return then(self->procedures_->get(editor->id()),
                [self, editor](bridge::Result<std::optional<bridge::ProcedureRecord>> got) {
                  if (self.isNull() || self->disposed() || editor.isNull()) return;
                  // Another procedure may have been opened during the fetch, and its editor must
                  // not receive this record. A failed or empty answer changes nothing.
                  if (self->editor_ != editor.data() || !got || !*got) return;
                  editor->applyRemote(**got);
                });
  });
}

std::optional<bridge::BillingProfile> TodoController::currentProfile() const {
  const auto& state = profiles_->profile();
  // No state and a state without a profile both come out as empty.
  return state ? state->profile() : std::nullopt;
}

void TodoController::onProfileChanged() {
  if (disposed()) return;
  auto current = currentProfile();
  // A signal that brings the same profile causes no reload.
  if (current == profile_) return;
  profile_ = std::move(current);
  reload();
}

void TodoController::onDispose() {
  QObject::disconnect(remote_);
  QObject::disconnect(profileListener_);
  if (editor_) {
    // The page and the module's stores go now, its last save maybe later.
    editor_->detach();
    // The wait for this save holds only a guarded pointer to the editor and runs on the
    // application, so it does not need the controller to survive.
    dropEditor(editor_->flush());
  }
}

}  // namespace tavrel::client::todo
